#include "shell/disp.h"
#include "reference/register.h"
#include "shell/register.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norvek"));
    shell::registerForms();
    reference::registerForms();
    if (ZQ_DISP_MOD::Main() != 0) return 1;
    return QApplication::exec();
}
