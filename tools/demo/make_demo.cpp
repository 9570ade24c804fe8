// make_demo: prepares a demo data folder (see kUsage). An existing database,
// configuration file, document or sample copy is kept as it is.

#include "runtime/ui/startup.h"
#include "tools/demo/demo.h"

#include <QApplication>
#include <QTextStream>

namespace {

// %1 is replaced with defaultImportFolder() when the text is printed.
const char16_t* const kUsage = uR"(Uso: make_demo --data CARPETA --ini ARCHIVO --pictures CARPETA --samples CARPETA [opciones]

Prepara la carpeta de datos de demostración: la base de datos ZQ_DATA.MDB
cargada con los archivos de muestra por las importaciones del programa, el
archivo de configuración que apunta a ella, documentos legales de muestra
(ficticios) y una copia de los archivos de muestra en la carpeta donde abren
los diálogos de importación. Lo que ya existe se conserva.

Opciones:
  --data CARPETA       carpeta de datos (ZQ_DATA.MDB)
  --ini ARCHIVO        archivo de configuración a escribir (DataPath,
                       GraphPath, DbPassword)
  --pictures CARPETA   carpeta de los dibujos (GraphPath)
  --samples CARPETA    carpeta de los archivos de muestra
  --documents CARPETA  dónde escribir los documentos legales (por omisión, la
                       carpeta de datos, donde corre el programa)
  --imports CARPETA    dónde copiar los archivos de muestra (por omisión,
                       %1)
  --limites            una base nueva con sus datos en los límites: cada
                       texto del largo de su campo, cada importe en
                       999.999.999,99 (positivo o negativo; los que se
                       cargan en una caja de 10 caracteres, en lo más que
                       ésta muestra), cada código de una lista fija en su
                       texto más ancho y filas de cada clase, para mirar
                       los formularios
  -h, --help           muestra esta ayuda
)";

}  // namespace

int main(int argc, char** argv) {
    zq::prepareQuietStart();
    // Unless a platform is already set, the offscreen one lets the QApplication that the PDF
    // painting uses start without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = QApplication::arguments();
    QString data, ini, pictures, samples, documents, imports = demo::defaultImportFolder();
    bool atBounds = false;
    struct Option {
        const char* name;
        QString* value;
    };
    const Option options[] = {{"--data", &data},           {"--ini", &ini},           {"--pictures", &pictures},
                              {"--samples", &samples},     {"--documents", &documents}, {"--imports", &imports}};
    // Arguments are read left to right; a repeated option keeps its last value, and the word after
    // an option is taken as its value even if it begins with a dash.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Help prints the usage and exits at once, whatever came before it.
        if (arg == u"-h" || arg == u"--help") {
            out << QString::fromUtf16(kUsage).arg(demo::defaultImportFolder());
            return 0;
        }
        if (arg == u"--limites") {
            atBounds = true;
            continue;
        }
        const Option* o = nullptr;
        for (const auto& candidate : options)
            if (arg == QLatin1String(candidate.name)) o = &candidate;
        if (!o) {
            err << "make_demo: opción desconocida: " << arg << "\nPruebe 'make_demo --help'.\n";
            return 1;
        }
        if (++i >= args.size()) {
            err << "make_demo: falta el valor de " << arg << "\n";
            return 1;
        }
        *o->value = args[i];
    }
    for (const auto& o : options)
        if (o.value->isEmpty() && o.value != &documents) {
            err << "make_demo: falta " << o.name << "\nPruebe 'make_demo --help'.\n";
            return 1;
        }
    // Documents go into the data folder unless --documents names another one.
    if (documents.isEmpty()) documents = data;
    QString error, log;
    bool ok = demo::build({data, ini, pictures, samples, documents, imports, atBounds}, &error, &log);
    // The log is printed even when the build failed, so the steps done before the failure are
    // shown.
    out << log;
    out.flush();
    if (!ok) {
        err << "make_demo: " << error << "\n";
        return 1;
    }
    return 0;
}
