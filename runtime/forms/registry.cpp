/*
 * Keeps three name-keyed tables, for forms, windows and procedures, as function-local statics, so
 * each exists when a WindowRegistration at namespace scope first uses it. Every name is
 * upper-cased on insert and on lookup, which makes names case-insensitive, and registering a name
 * again replaces the earlier entry. Openers and procedures are copied out of their table before
 * they are called.
 */
#include "runtime/forms/registry.h"

#include <QHash>

namespace zq {

namespace {
QHash<QString, FormOpener>& forms() {
    static QHash<QString, FormOpener> f;
    return f;
}
QHash<QString, FormOpener>& windows() {
    static QHash<QString, FormOpener> w;
    return w;
}
QHash<QString, std::function<void()>>& procedures() {
    static QHash<QString, std::function<void()>> p;
    return p;
}
}  // namespace

void registerForm(const QString& name, FormOpener opener) { forms().insert(name.toUpper(), std::move(opener)); }
void unregisterForm(const QString& name) { forms().remove(name.toUpper()); }
bool isFormRegistered(const QString& name) { return forms().contains(name.toUpper()); }

QStringList registeredForms() {
    QStringList names = forms().keys();
    names.sort();
    return names;
}

int16_t openForm(const QString& name, std::vector<Value>& args) {
    auto it = forms().find(name.toUpper());
    if (it == forms().end()) return 0;
    FormOpener opener = *it;  // a copy: the opener may run for long while the table changes
    return opener(args);
}

int16_t openForm(const QString& name) {
    std::vector<Value> none;
    return openForm(name, none);
}

WindowRegistration::WindowRegistration(const char* name, FormOpener opener) {
    windows().insert(QString::fromUtf8(name).toUpper(), std::move(opener));
}

QStringList registeredWindows() {
    // A name registered both as a form and as a window is listed once.
    QStringList names = forms().keys() + windows().keys();
    names.sort();
    names.removeDuplicates();
    return names;
}

int16_t openWindow(const QString& name, std::vector<Value>& args) {
    // A form takes precedence: a window registered under a form's name is not opened here.
    if (isFormRegistered(name)) return openForm(name, args);
    auto it = windows().find(name.toUpper());
    if (it == windows().end()) return 0;
    FormOpener opener = *it;
    return opener(args);
}

void registerProcedure(const QString& name, std::function<void()> procedure) {
    procedures().insert(name.toUpper(), std::move(procedure));
}
void unregisterProcedure(const QString& name) { procedures().remove(name.toUpper()); }

bool runProcedure(const QString& name) {
    auto it = procedures().find(name.toUpper());
    if (it == procedures().end()) return false;
    // Copied like the openers, so the procedure may register or unregister procedures while it
    // runs.
    auto p = *it;
    p();
    return true;
}

}  // namespace zq
