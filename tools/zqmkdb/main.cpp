// zqmkdb: creates a new, empty ZQ_DATA.MDB with every table, index and
// delivered row. See usage() for the command line.

#include "runtime/core/error.h"
#include "runtime/forms/appcontext.h"
#include "schema/maker.h"
#include "subrecords/upgrade.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

// Printed unchanged for -h/--help. It describes the options that parse accepts and the 0/1 exit
// status that run returns.
const char16_t* const kUsage = uR"(Uso: zqmkdb [--original-shape] [--password CLAVE | --password-from-ini ARCHIVO [--ini-key NOMBRE]] RUTA

Crea en RUTA una base de datos nueva (normalmente .../ZQ_DATA.MDB) con todas
sus tablas e índices y con las filas que se entregan con ella: las formas
jurídicas (PERJURI) y los tipos de cuenta bancaria (TIPOCUENTA). Luego le
aplica una vez la actualización que el programa hace al iniciar (columnas
nuevas, categorías de mínimos especiales, caracteres, regímenes), de modo que
queda como una base actualizada. Nunca reemplaza un archivo existente.

Opciones:
  --password CLAVE             la contraseña de la base de datos; se guarda
                               como hash con sal, nunca tal cual. La línea de
                               comandos puede ser visible para otros usuarios
                               del equipo: es preferible --password-from-ini.
  --password-from-ini ARCHIVO  lee la contraseña del archivo INI del programa:
                               sección [ZQFiles], clave "DbPassword" (u otra
                               indicada con --ini-key), la misma que lee el
                               programa al abrir la base.
  --ini-key NOMBRE             la clave de la sección [ZQFiles] que tiene la
                               contraseña (por omisión "DbPassword").
  --original-shape             crea la base con la forma que tenía antes de la
                               actualización que el programa hace al iniciar:
                               sin las columnas que esa actualización agrega
                               y sin la tabla IBANOS.
  -h, --help                   muestra esta ayuda.

Sin --password ni --password-from-ini la base de datos queda sin contraseña.
Estado de salida: 0 cuando la base quedó creada; 1 cuando no (se muestra el
motivo y no queda ningún archivo a medio hacer).
)";

// The parsed command line. An empty password means the database gets none, since parse rejects an
// empty --password value.
struct Args {
    QString path;
    QString password;
    QString iniFile;
    QString iniKey = QStringLiteral("DbPassword");
    bool passwordGiven = false;
    bool originalShape = false;
    bool help = false;
};

// Thrown only by parse, for command-line mistakes. run reports it with a hint to --help, while a
// zq::Error during creation is reported without the hint.
struct UsageError {
    QString text;
};

// Starts at index 1 to skip the program name. An option's value may be joined ("--password=abc"
// gives arg "--password" and the value "abc") or come as the next argument.
Args parse(const QStringList& argv) {
    Args a;
    bool iniKeyGiven = false;
    for (int i = 1; i < argv.size(); ++i) {
        QString arg = argv[i];
        std::optional<QString> inlineValue;
        // Only arguments starting with "--" are split, at their first '='. A path containing '='
        // therefore stays whole.
        if (arg.startsWith(QStringLiteral("--")) && arg.contains(u'=')) {
            inlineValue = arg.mid(arg.indexOf(u'=') + 1);
            arg = arg.left(arg.indexOf(u'='));
        }
        // Without a joined value, this takes the next argument and advances i, so that argument is
        // not read again as the path. "zqmkdb --password" with nothing after it throws here.
        auto value = [&]() -> QString {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= argv.size()) throw UsageError{QStringLiteral("Falta el valor de %1").arg(arg)};
            return argv[++i];
        };
        if (arg == u"-h" || arg == u"--help") a.help = true;
        else if (arg == u"--original-shape") a.originalShape = true;
        else if (arg == u"--password") {
            // The two password sources exclude each other and themselves: a second --password, or
            // --password after --password-from-ini, is rejected. "--password=" gives an empty
            // joined value and fails the emptiness check below.
            if (a.passwordGiven || !a.iniFile.isEmpty()) throw UsageError{QStringLiteral("La contraseña se indica una sola vez")};
            a.password = value();
            a.passwordGiven = true;
            if (a.password.isEmpty()) throw UsageError{QStringLiteral("La contraseña no puede estar vacía")};
        } else if (arg == u"--password-from-ini") {
            if (a.passwordGiven || !a.iniFile.isEmpty()) throw UsageError{QStringLiteral("La contraseña se indica una sola vez")};
            a.iniFile = value();
            if (a.iniFile.isEmpty()) throw UsageError{QStringLiteral("Falta el archivo INI")};
        } else if (arg == u"--ini-key") {
            a.iniKey = value();
            iniKeyGiven = true;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            throw UsageError{QStringLiteral("Opción desconocida: %1").arg(arg)};
        } else {
            if (!a.path.isEmpty()) throw UsageError{QStringLiteral("Se indicó más de una ruta")};
            a.path = arg;
        }
    }
    // Help returns before the path check, so "zqmkdb --help" needs no path. A mistake met earlier
    // in the loop still throws.
    if (a.help) return a;
    if (a.path.isEmpty()) throw UsageError{QStringLiteral("Falta la ruta de la base de datos")};
    // Checked after the loop, so the order of options does not matter: "--ini-key K
    // --password-from-ini f.ini" is accepted.
    if (iniKeyGiven && a.iniFile.isEmpty()) throw UsageError{QStringLiteral("--ini-key sólo vale con --password-from-ini")};
    return a;
}

// Returns the exit status. Usage errors and creation errors each print one message to err and
// return 1.
int run(const QStringList& argv, QTextStream& out, QTextStream& err) {
    Args a;
    try {
        a = parse(argv);
    } catch (const UsageError& e) {
        err << "zqmkdb: " << e.text << "\n" << "Pruebe 'zqmkdb --help'.\n";
        return 1;
    }
    if (a.help) {
        out << QString::fromUtf16(kUsage);
        return 0;
    }
    try {
        schema::MakeOptions options;
        options.shape = a.originalShape ? schema::Shape::Original : schema::Shape::Current;
        options.password = a.password;
        // The file is checked first, so a missing or unreadable file reports FileNotFound rather
        // than a missing key. A key that is absent or empty reports InvalidArgument. The INI value
        // then takes the place of options.password, which is empty because the two sources exclude
        // each other.
        if (!a.iniFile.isEmpty()) {
            if (!QFileInfo(a.iniFile).isFile() || !QFileInfo(a.iniFile).isReadable())
                throw zq::Error(zq::err::FileNotFound, QStringLiteral("No se puede leer el archivo '%1'").arg(a.iniFile));
            auto v = zq::iniFileValue(a.iniFile, a.iniKey);
            if (!v || v->isEmpty())
                throw zq::Error(zq::err::InvalidArgument, QStringLiteral("El archivo '%1' no tiene un valor para la clave '%2' de la sección [ZQFiles]")
                                                              .arg(a.iniFile, a.iniKey));
            options.password = *v;
        }
        // The current shape is the delivered one brought up to date by the
        // start-up upgrade, done before the file takes its name.
        if (a.originalShape) schema::makeDatabase(a.path, options);
        else subrecords::makeCurrentDatabase(a.path, options);
    } catch (const zq::Error& e) {
        err << "zqmkdb: " << e.text() << "\n";
        return 1;
    }
    // Printed only when creation threw nothing.
    out << QStringLiteral("Base de datos creada: %1\n").arg(a.path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing is shown; the upgrade's code needs the application object.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Element 0 of the list is the program name, which parse skips.
    int code = run(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return code;
}
