// Entry point of every test binary: a QApplication on the offscreen
// platform (unless the environment chose another), then the tests. Run as
// "--zq-helper <name>" it plays a registered helper process instead.

#include "runtime/ui/startup.h"
#include "tests/support/helpers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The offscreen platform's notices about window hints would hide what matters in the test log.
    zq::prepareQuietStart();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int code = 0;
    if (zqtest::runHelperIfAsked(argc, argv, code)) return code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
