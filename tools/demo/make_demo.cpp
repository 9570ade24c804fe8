// make_demo --data DIR --ini FILE --pictures DIR --samples DIR [--documents DIR] [--imports DIR]
// Makes the demo data folder once (an existing database is kept), the
// program's configuration file pointing at it, the stand-in legal
// documents (in the data folder, where the program runs, unless --documents
// says otherwise) and a copy of the sample files where the import dialogs
// open (the "Norvek" folder in the home folder unless --imports says otherwise).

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
    QCommandLineOption documents(QStringLiteral("documents"),
                                 QStringLiteral("Carpeta de los documentos legales (por omisión, la de datos)."),
                                 QStringLiteral("carpeta"));
    QCommandLineOption imports(QStringLiteral("imports"),
                               QStringLiteral("Carpeta donde abren los diálogos de importación (por omisión, %1).")
                                   .arg(demo::defaultImportFolder()),
                               QStringLiteral("carpeta"));
    p.addOptions({data, ini, pictures, samples, documents, imports});
    p.process(app);
    for (const auto& o : {data, ini, pictures, samples})
        if (!p.isSet(o)) {
            std::fprintf(stderr, "make_demo: falta --%s\n", qPrintable(o.names().first()));
            return 1;
        }
    QString error, log;
    const QString documentsFolder = p.isSet(documents) ? p.value(documents) : p.value(data);
    const QString importFolder = p.isSet(imports) ? p.value(imports) : demo::defaultImportFolder();
    bool ok = demo::build({p.value(data), p.value(ini), p.value(pictures), p.value(samples), documentsFolder, importFolder},
                          &error, &log);
    std::fputs(qPrintable(log), stdout);
    if (!ok) {
        std::fprintf(stderr, "make_demo: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
