// make_samples: writes the sample reference files of the revenue office.
//   make_samples CARPETA                  the six sample files
//   make_samples --agentes N ARCHIVO      an agents file of N records (for benchmarks)

#include "tools/demo/samples.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

const char16_t* const kUsage = uR"(Uso: make_samples CARPETA
       make_samples --agentes N ARCHIVO

La primera forma escribe en CARPETA los seis archivos de ejemplo de la
Dirección (vencimientos, agentes, tasas de interés, rubros, subrubros y
nomenclador de actividades), con datos inventados, en el formato de cada
importación: texto Windows-1252 con fin de línea CR LF.
La segunda escribe en ARCHIVO un archivo de agentes de N registros, para
medir la importación con archivos grandes.
)";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = QCoreApplication::arguments();
    QString error;
    // Help is recognised only as the sole argument.
    if (args.size() == 2 && (args[1] == u"-h" || args[1] == u"--help")) {
        out << QString::fromUtf16(kUsage);
        return 0;
    }
    // mkpath(".") creates the folder itself and any missing parents; the sample files are then
    // written in the order samples::all() gives, and the first one that fails stops the run.
    if (args.size() == 2 && !args[1].startsWith(u'-')) {
        QDir dir(args[1]);
        if (!dir.mkpath(QStringLiteral("."))) {
            err << "make_samples: no se puede crear la carpeta " << args[1] << "\n";
            return 1;
        }
        for (const auto& f : samples::all()) {
            if (!samples::writeFile(dir.filePath(f.name), f.bytes, &error)) {
                err << "make_samples: " << error << "\n";
                return 1;
            }
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == u"--agentes") {
        bool ok = false;
        int n = args[2].toInt(&ok);
        // toInt must read the whole argument, and 0 is accepted, giving an agents file with no
        // records.
        if (!ok || n < 0) {
            err << "make_samples: cantidad de agentes inválida: " << args[2] << "\n";
            return 1;
        }
        if (!samples::writeFile(args[3], samples::agents(n), &error)) {
            err << "make_samples: " << error << "\n";
            return 1;
        }
        return 0;
    }
    // Any other argument shape prints the usage to standard error and exits with 1.
    err << QString::fromUtf16(kUsage);
    return 1;
}
