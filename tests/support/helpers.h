#pragma once
// Child processes for tests that need a second process (another user of the
// database, a process that dies holding a lock): the test binary runs itself
// with "--zq-helper <name> <args...>" and the registered helper runs instead
// of the tests.

#include <QProcess>
#include <QStringList>
#include <functional>

namespace zqtest {

using HelperFn = std::function<int(const QStringList& args)>;

struct HelperRegistration {
    HelperRegistration(const char* name, HelperFn fn);
};

// Runs a registered helper if argv asks for one; returns true when it did
// (its exit code in `code`).
bool runHelperIfAsked(int argc, char** argv, int& code);

// Starts this test binary as the named helper; waits until it printed a line
// (its "ready" signal) and returns the running process.
QProcess* startHelper(const QString& name, const QStringList& args, int readyTimeoutMs = 10000);

}  // namespace zqtest
