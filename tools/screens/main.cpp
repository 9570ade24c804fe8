// screens: pictures of the program's windows, taken without a screen.
// Starts the main window over a data folder, opens the main menu form and
// then each asked form, and saves what each shows as a PNG file. See
// kUsage for the command line; a form is added to the openings of
// shots.cpp with one line.

#include "runtime/core/error.h"
#include "runtime/core/paths.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/programstyle.h"
#include "runtime/ui/startup.h"
#include "shell/registerall.h"
#include "shell/unorvek.h"
#include "tools/screens/shots.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using screens::err, screens::settle, screens::Shot, screens::shots, screens::findShot;

// Help text printed by --help, kept as a UTF-16 raw literal so the accented letters need no
// escaping; it becomes a QString only when printed.
const char16_t* const kUsage = uR"(Uso: screens --data CARPETA [opciones] [NOMBRE...]
       screens --list

Abre la ventana principal sobre la base de datos de CARPETA (ZQ_DATA.MDB),
sin pantalla, con el formulario del menú principal, y guarda en PNG lo que
muestra cada formulario pedido (por omisión, todos los de la lista).

Opciones:
  --data CARPETA               carpeta de ZQ_DATA.MDB (si falta la base, los
                               formularios se abren igual, sin datos)
  --pictures CARPETA           carpeta de los dibujos (por omisión, la que
                               arma la compilación)
  --password-from-ini ARCHIVO  contraseña de la base: clave DbPassword de la
                               sección [ZQFiles] del archivo INI del programa
  --out CARPETA                dónde guardar las imágenes (por omisión, la
                               carpeta actual); cada una se llama NOMBRE.png
  --size ANCHOxALTO            tamaño de la ventana principal (1280x800)
  --list                       muestra los nombres que se pueden pedir
  -h, --help                   muestra esta ayuda
)";

// Lets pending events and painting finish before grabbing, so the PNG shows the laid-out form. A
// null grab or a failed write is reported and counts as a failure, and each saved path is echoed
// on stdout.
bool save(QWidget* w, const QString& file) {
    settle();
    QPixmap pm = w->grab();
    if (pm.isNull() || !pm.save(file, "PNG")) {
        err() << "screens: no se pudo guardar " << file << "\n";
        return false;
    }
    QTextStream(stdout) << file << "\n";
    return true;
}

// Defaults are the pictures folder from the build macro, output into the current folder and a
// 1280x800 window. An empty names list later means every shot.
struct Args {
    QString data, pictures = QStringLiteral(NORVEK_PICTURES_DIR), iniFile, out = QStringLiteral(".");
    QSize size{1280, 800};
    QStringList names;
    bool list = false, help = false;
};

// Walks argv from index 1, skipping the program name. It returns nullopt after printing a reason
// at the first missing value, bad size or unknown dash option. Any other word is taken as a shot
// name.
std::optional<Args> parse(const QStringList& argv) {
    Args a;
    for (int i = 1; i < argv.size(); ++i) {
        const QString arg = argv[i];
        // Takes the next argument by advancing i, so the loop skips it. At the end of argv it
        // reports the option as lacking a value.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= argv.size()) {
                err() << "screens: falta el valor de " << arg << "\n";
                return std::nullopt;
            }
            return argv[++i];
        };
        std::optional<QString> v;
        if (arg == u"-h" || arg == u"--help") a.help = true;
        else if (arg == u"--list") a.list = true;
        else if (arg == u"--data") { if (!(v = value())) return std::nullopt; a.data = *v; }
        else if (arg == u"--pictures") { if (!(v = value())) return std::nullopt; a.pictures = *v; }
        else if (arg == u"--password-from-ini") { if (!(v = value())) return std::nullopt; a.iniFile = *v; }
        else if (arg == u"--out") { if (!(v = value())) return std::nullopt; a.out = *v; }
        else if (arg == u"--size") {
            if (!(v = value())) return std::nullopt;
            // "1280x800" splits into two parts and passes. "800" alone, "1x2x3" or anything under
            // 200 by 150 is refused, and non-numbers read as 0 and so fail too.
            const QStringList wh = v->split(u'x');
            int w = wh.value(0).toInt(), h = wh.value(1).toInt();
            if (wh.size() != 2 || w < 200 || h < 150) {
                err() << "screens: tamaño inválido: " << *v << "\n";
                return std::nullopt;
            }
            a.size = {w, h};
        } else if (arg.startsWith(u'-')) {
            err() << "screens: opción desconocida: " << arg << "\n";
            return std::nullopt;
        } else {
            a.names << arg;
        }
    }
    // --data is needed only when shots will be taken; --help and --list work without it.
    if (!a.help && !a.list && a.data.isEmpty()) {
        err() << "screens: falta --data\n";
        return std::nullopt;
    }
    return a;
}

int run(const Args& a) {
    QTextStream out(stdout);
    // When both --help and --list are given, help wins.
    if (a.help) {
        out << QString::fromUtf16(kUsage);
        return 0;
    }
    if (a.list) {
        // The widest shot name plus two spaces sets the column where every description starts.
        qsizetype width = 0;
        for (const auto& s : shots()) width = std::max(width, qsizetype(qstrlen(s.name)));
        for (const auto& s : shots())
            out << QString::fromLatin1(s.name).leftJustified(width + 2) << QString::fromUtf8(s.what) << "\n";
        return 0;
    }
    std::vector<const Shot*> wanted;
    // Every asked name is checked before anything is opened, so one unknown name stops the run
    // with code 1 and nothing is saved.
    for (const QString& n : a.names) {
        const Shot* s = findShot(n);
        if (!s) {
            err() << "screens: no conozco " << n << " (screens --list)\n";
            return 1;
        }
        wanted.push_back(s);
    }
    if (wanted.empty())
        for (const auto& s : shots()) wanted.push_back(&s);
    if (!QDir().mkpath(a.out)) {
        err() << "screens: no se puede crear " << a.out << "\n";
        return 1;
    }

    auto& app = zq::app();
    // Both folders are made absolute and given a closing separator, because file names are
    // appended to them directly, as dbFile shows.
    app.dataPath = zq::withClosingSeparator(QFileInfo(a.data).absoluteFilePath());
    app.graphPath = zq::withClosingSeparator(QFileInfo(a.pictures).absoluteFilePath());
    const QString dbFile = app.dataPath + QStringLiteral("ZQ_DATA.MDB");
    // A missing database is only a warning, and the forms still open without data.
    if (QFileInfo::exists(dbFile)) {
        zq::DatabaseOptions options;
        // A key that is absent from the INI file gives an empty password.
        if (!a.iniFile.isEmpty()) options.password = zq::iniFileValue(a.iniFile, QStringLiteral("DbPassword")).value_or(QString());
        app.dbPassword = options.password;
        try {
            app.db = zq::Database::open(dbFile, options);
        } catch (const zq::Error& e) {
            err() << "screens: " << e.text() << "\n";
            return 1;
        }
    } else {
        err() << "screens: no hay " << dbFile << "; los formularios se abren sin datos\n";
    }

    shell::registerAllForms();
    // Never deleted; it goes when the process exits at the end of main.
    auto* main = new zq::MainForm;
    main->resize(a.size);
    main->show();
    ZQ_DISP_MOD::ObjCount(1);
    UNORVEK::ZQObjDsp();
    ZQ_DISP_MOD::ObjCount(-1);
    // Gives the main window time to finish showing before the first shot.
    settle(300);

    int failed = 0;
    // Every shot is tried even after one fails. Each lambda captures its own NAME.png path in the
    // out folder, and any failure makes the exit code 1.
    for (const Shot* s : wanted)
        if (!s->take(main, [file = QDir(a.out).filePath(QString::fromLatin1(s->name) + QStringLiteral(".png"))](QWidget* w) { return save(w, file); })) ++failed;
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    zq::prepareQuietStart();
    // Unless the caller already chose a Qt platform, the offscreen one is used so that no display
    // is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norvek"));
    zq::installSpanishQtTranslations();
    zq::installProgramStyle();
    // Lives for the whole of main, which ends in _Exit rather than returning, so the pointer
    // handed to setUi stays valid.
    screens::UnattendedUi ui;
    zq::setUi(&ui);
    const auto args = parse(QApplication::arguments());
    int code = args ? run(*args) : 1;
    if (!args) err() << "Pruebe 'screens --help'.\n";
    err().flush();
    // The forms and the connection go with the process.
    std::fflush(nullptr);
    // _Exit skips static destructors and atexit handlers, which is why the error stream and every
    // C stream are flushed by hand just before.
    std::_Exit(code);
}
