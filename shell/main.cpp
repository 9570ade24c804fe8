#include "runtime/ui/startup.h"
#include "shell/disp.h"
#include "shell/registerall.h"

#include <QApplication>

#ifdef NORVEK_CLOSE_WHEN_STARTED
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "shell/unorvek.h"

#include <QLabel>
#include <QTimer>
#include <cstdio>
#endif

int main(int argc, char** argv) {
    zq::prepareQuietStart();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norvek"));
    shell::registerAllForms();
    if (ZQ_DISP_MOD::Main() != 0) return 1;
#ifdef NORVEK_CLOSE_WHEN_STARTED
    // The start-up benchmark's build of the program: once the event loop
    // runs with the main menu form shown, the main window is closed, as a
    // person closing it at once would, and the program ends its own way.
    QTimer::singleShot(0, [] {
        UNORVEK* menu = zq::FormSlot<UNORVEK>::current();
        const QLabel* picture = menu ? menu->findChild<QLabel*>(QStringLiteral("bmp2")) : nullptr;
        const bool shown = menu && menu->isRunning() && menu->isVisible();
        std::printf("%s\n", !shown                                   ? "no main menu form"
                             : picture && !picture->pixmap().isNull() ? "main menu form shown with its picture"
                                                                      : "main menu form shown without its picture");
        std::fflush(stdout);
        if (zq::MainForm* main = zq::app().mainForm.data()) main->close();
    });
#endif
    return QApplication::exec();
}
