#pragma once
// How one subsystem reaches the forms and procedures of another without
// linking to it: each subsystem registers its openers under the form's
// name when the program starts; a command whose form is not registered
// does nothing.

#include "runtime/core/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zq {

// Opens a form with its by-reference arguments (copied back on return).
using FormOpener = std::function<int16_t(std::vector<Value>& args)>;

void registerForm(const QString& name, FormOpener opener);
void unregisterForm(const QString& name);
bool isFormRegistered(const QString& name);
// The names of every registered form (upper case, in alphabetical order).
QStringList registeredForms();
// Opens the registered form; 0 and nothing else when none is registered.
int16_t openForm(const QString& name, std::vector<Value>& args);
int16_t openForm(const QString& name);

// Every window of the program registers itself, whether or not a command
// opens it by name: the registered forms above, and the forms that only
// their callers open and the dialogs, each registered where it is defined
// (a WindowRegistration at namespace scope) with an opener that shows it
// with default arguments. Whatever looks at every window walks this list.
struct WindowRegistration {
    WindowRegistration(const char* name, FormOpener opener);
};
// The names of every registered form and window (upper case, in alphabetical order).
QStringList registeredWindows();
// Opens the window registered under `name` (a registered form else a
// registered window); 0 and nothing else when none is registered.
int16_t openWindow(const QString& name, std::vector<Value>& args);

void registerProcedure(const QString& name, std::function<void()> procedure);
void unregisterProcedure(const QString& name);
// Runs the registered procedure; false when none is registered.
bool runProcedure(const QString& name);

}  // namespace zq
