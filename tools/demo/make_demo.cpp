// make_demo --data DIR --ini FILE --pictures DIR --samples DIR
// Makes the demo data folder once (an existing database is kept) and the
// program's configuration file pointing at it.

#include "tools/demo/demo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Prepara la carpeta de datos de demostración."));
    p.addHelpOption();
    QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Carpeta de datos."), QStringLiteral("carpeta"));
    QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Archivo de configuración a escribir."), QStringLiteral("archivo"));
    QCommandLineOption pictures(QStringLiteral("pictures"), QStringLiteral("Carpeta de imágenes."), QStringLiteral("carpeta"));
    QCommandLineOption samples(QStringLiteral("samples"), QStringLiteral("Carpeta de archivos de muestra."), QStringLiteral("carpeta"));
    p.addOptions({data, ini, pictures, samples});
    p.process(app);
    for (const auto& o : {data, ini, pictures, samples})
        if (!p.isSet(o)) {
            std::fprintf(stderr, "make_demo: falta --%s\n", qPrintable(o.names().first()));
            return 1;
        }
    QString error, log;
    bool ok = demo::build({p.value(data), p.value(ini), p.value(pictures), p.value(samples)}, &error, &log);
    std::fputs(qPrintable(log), stdout);
    if (!ok) {
        std::fprintf(stderr, "make_demo: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
