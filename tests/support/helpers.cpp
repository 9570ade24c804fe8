/*
 * Lets a test binary act as its own helper process: helpers register by name at static
 * initialisation, main hands argv to runHelperIfAsked, and startHelper relaunches the binary with
 * that name.
 */
#include "tests/support/helpers.h"

#include <QCoreApplication>
#include <map>
#include <string>

namespace zqtest {

namespace {
std::map<std::string, HelperFn>& registry() {
    // A function-local static exists before any registration uses it, whatever the order in which
    // the translation units initialise; registering a name twice keeps the later function.
    static std::map<std::string, HelperFn> r;
    return r;
}
}  // namespace

HelperRegistration::HelperRegistration(const char* name, HelperFn fn) { registry()[name] = std::move(fn); }

bool runHelperIfAsked(int argc, char** argv, int& code) {
    if (argc < 3 || std::string(argv[1]) != "--zq-helper") return false;
    auto it = registry().find(argv[2]);
    // An unknown helper name still counts as handled, with exit code 99.
    if (it == registry().end()) { code = 99; return true; }
    QStringList args;
    for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    code = it->second(args);
    return true;
}

QProcess* startHelper(const QString& name, const QStringList& args, int readyTimeoutMs) {
    // The process has no parent, so the caller owns it.
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--zq-helper"), name} + args);
    if (!p->waitForStarted(readyTimeoutMs)) return p;
    while (!p->canReadLine() && p->state() == QProcess::Running) p->waitForReadyRead(readyTimeoutMs);
    return p;
}

}  // namespace zqtest
