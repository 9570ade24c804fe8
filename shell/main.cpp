#include "runtime/ui/startup.h"
#include "shell/disp.h"
#include "shell/registerall.h"

#include <QApplication>

int main(int argc, char** argv) {
    zq::prepareQuietStart();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norvek"));
    shell::registerAllForms();
    if (ZQ_DISP_MOD::Main() != 0) return 1;
    return QApplication::exec();
}
