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

void registerProcedure(const QString& name, std::function<void()> procedure);
void unregisterProcedure(const QString& name);
// Runs the registered procedure; false when none is registered.
bool runProcedure(const QString& name);

}  // namespace zq
