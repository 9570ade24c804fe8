// make_pictures: draws the program's pictures into a folder.
//   make_pictures FOLDER

#include "runtime/ui/startup.h"
#include "tools/pictures/pictures.h"

#include <QGuiApplication>
#include <QTextStream>

// Exactly one argument, the folder, is accepted. An argument starting with a dash is treated as an
// option: "-h" or "--help" prints the usage and exits with 0, while any other dash or a wrong
// argument count prints it and exits with 1.
int main(int argc, char** argv) {
    // Drawing text needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    zq::prepareQuietStart();
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(u'-')) {
        err << "Uso: make_pictures CARPETA\n"
               "Dibuja en CARPETA los dibujos de botones, fondos, logos e iconos del programa.\n";
        return args.size() == 2 && (args[1] == u"-h" || args[1] == u"--help") ? 0 : 1;
    }
    QString error;
    // writeAll stops at the first picture it cannot write and fills `error` with that file's path
    // and the reason, which is printed before exiting with 1.
    if (!pictures::writeAll(args[1], &error)) {
        err << "make_pictures: " << error << "\n";
        return 1;
    }
    return 0;
}
