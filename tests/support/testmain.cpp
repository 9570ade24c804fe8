// Entry point of every test binary: a QApplication on the offscreen
// platform (unless the environment chose another), then the tests. Run as
// "--zq-helper <name>" it plays a registered helper process instead.

#include "tests/support/helpers.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// The offscreen platform warns about window hints it cannot pass on; that
// noise hides what matters in the test log.
QtMessageHandler g_standard = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (msg.contains(QStringLiteral("does not support propagateSizeHints"))) return;
    if (g_standard) g_standard(type, context, msg);
}
}  // namespace

int main(int argc, char** argv) {
    g_standard = qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int code = 0;
    if (zqtest::runHelperIfAsked(argc, argv, code)) return code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
