// screens: pictures of the program's windows, taken without a screen.
// Starts the main window over a data folder, opens the main menu form and
// then each asked form, and saves what each shows as a PNG file. See
// kUsage for the command line; a form is added to kShots with one line.

#include "declarations/register/registerpanel.h"
#include "deductions/tibdesgra.h"
#include "deductions/tibsaldo.h"
#include "payments/tibbenef.h"
#include "reference/tfecvenci.h"
#include "runtime/core/error.h"
#include "runtime/core/paths.h"
#include "runtime/core/value.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/startup.h"
#include "shell/infopanels.h"
#include "shell/registerall.h"
#include "shell/unorvek.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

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

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Dialogs would wait for a person: each request is reported and answered
// with its default, and nothing is opened or run.
class UnattendedUi : public zq::QtUi {
public:
    zq::MsgResult message(const zq::MessageRequest& r) override {
        err() << "screens: mensaje: " << r.text << "\n";
        err().flush();
        using zq::MsgButtons, zq::MsgResult;
        switch (r.buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::OkCancel: return r.defaultButton == 1 ? MsgResult::Cancel : MsgResult::Ok;
        case MsgButtons::AbortRetryIgnore: {
            const MsgResult a[] = {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
            return a[qBound(0, r.defaultButton, 2)];
        }
        case MsgButtons::YesNoCancel: {
            const MsgResult a[] = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
            return a[qBound(0, r.defaultButton, 2)];
        }
        case MsgButtons::YesNo: return r.defaultButton == 1 ? MsgResult::No : MsgResult::Yes;
        case MsgButtons::RetryCancel: return r.defaultButton == 1 ? MsgResult::Cancel : MsgResult::Retry;
        }
        return MsgResult::Ok;
    }
    void beep() override {}
    std::optional<QString> chooseFile(const zq::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const zq::FolderRequest&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const zq::FileRequest&) override { return std::nullopt; }
    bool setupPrinter(QPrinter&, const QString&) override { return false; }
    std::optional<zq::Date> pickDate(const zq::CalendarRequest&) override { return std::nullopt; }
    std::optional<double> calculator(double) override { return std::nullopt; }
    std::optional<QStringList> ask(const zq::AskRequest&) override { return std::nullopt; }
    void showHelp(const QString&, const QString&) override {}
    bool openDocument(const QString&) override { return false; }
    bool runProgram(const QString&, const QStringList&, bool) override { return false; }
};

// Lets pending events run for a while, so that windows are laid out and painted.
void settle(int ms = 150) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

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

using Take = std::function<bool(zq::MainForm* main, const QString& file)>;

// The main window with the main menu form.
bool mainWindow(zq::MainForm* main, const QString& file) { return save(main, file); }

// A dialog outside the form frame, opened by `open`.
Take dialog(std::function<QWidget*()> open) {
    return [open](zq::MainForm*, const QString& file) {
        QWidget* w = open();
        if (!w) return false;
        bool ok = save(w, file);
        w->close();
        return ok;
    };
}

// The form called `name`, opened by `open` (false: it could not be). The
// picture is taken once the form runs (inside its wait, for the forms that
// wait); then the form is closed.
Take opened(const QString& name, std::function<bool()> open) {
    return [name, open](zq::MainForm* main, const QString& file) {
        std::optional<bool> result;
        auto attempt = [&] {
            if (result) return;
            for (zq::ZqForm* f : main->childForms()) {
                if (f->formName().compare(name, Qt::CaseInsensitive) != 0 || !f->isRunning()) continue;
                result = save(f->subWindow() ? static_cast<QWidget*>(f->subWindow()) : f, file);
                f->unloadForm();
                return;
            }
        };
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, attempt);
        poll.start();
        if (!open()) return false;
        QElapsedTimer t;
        t.start();
        while (!result && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!result) err() << "screens: " << name << " no llegó a mostrarse\n";
        return result.value_or(false);
    };
}

// A form registered under `name`, opened with `args` as the program opens it.
Take form(const QString& name, std::vector<zq::Value> args = {}) {
    return opened(name, [name, args] {
        if (!zq::isFormRegistered(name)) {
            err() << "screens: " << name << " no está registrado\n";
            return false;
        }
        std::vector<zq::Value> a = args;
        zq::openForm(name, a);
        return true;
    });
}

// The first taxpayer with declarations (0 when there is none).
zq::Currency firstDeclarant() {
    try {
        auto rs = zq::mainDb().openTable(QStringLiteral("IBDJMAE"), zq::OpenMode::ReadOnly);
        rs.setIndex(QStringLiteral("IIBDJMAE"));
        rs.moveFirst();
        return rs.eof() ? zq::Currency() : rs.currency("IbCuit");
    } catch (const zq::Error&) {
        return zq::Currency();  // no database
    }
}

// The key of the first stored tax credit, when there is one.
std::optional<std::pair<zq::Currency, int16_t>> firstCredit() {
    try {
        auto rs = zq::mainDb().openTable(QStringLiteral("IBBENEF"), zq::OpenMode::ReadOnly);
        rs.setIndex(QStringLiteral("IIBBENEF"));
        rs.moveFirst();
        if (rs.eof()) return std::nullopt;
        return std::pair{rs.currency("IbCuit"), rs.integer("IbBenefAno")};
    } catch (const zq::Error&) {
        return std::nullopt;  // no database
    }
}

// The declaration register with the first taxpayer that has declarations chosen.
bool declarationRegister(zq::MainForm*, const QString& file) {
    zq::openForm(QStringLiteral("WFRM01"));
    WFRM01* f = zq::FormSlot<WFRM01>::current();
    if (!f || !f->isRunning()) {
        err() << "screens: WFRM01 no llegó a mostrarse\n";
        return false;
    }
    f->chooseTaxpayer(firstDeclarant());
    bool ok = save(f->subWindow() ? static_cast<QWidget*>(f->subWindow()) : f, file);
    f->unloadForm();
    return ok;
}

// The register of one taxpayer, opened for the first that has declarations.
Take singleRegister() {
    return opened(QStringLiteral("WFRM01P"), [] {
        std::vector<zq::Value> a{zq::Value(firstDeclarant())};
        zq::openForm(QStringLiteral("WFRM01P"), a);
        return true;
    });
}

struct Shot {
    const char* name;
    const char* what;
    Take take;
};

// Everything that can be asked for, in the order taken by default.
const std::vector<Shot>& shots() {
    static const std::vector<Shot> all = {
        {"main", "ventana principal con el menú principal", mainWindow},
        {"WZQABOUT", "Acerca de (menú por omisión)", dialog([] {
             WZQABOUT::ZQObjDsp();
             return static_cast<QWidget*>(WZQABOUT::current());
         })},
        {"WACERCA", "Acerca de ...", form(QStringLiteral("WACERCA"))},
        {"WFRM03", "Enlaces WEB de Interes", form(QStringLiteral("WFRM03"))},
        {"WLEYES", "Consulta Legal", form(QStringLiteral("WLEYES"))},
        {"WVENCIMIENTOS", "Vencimientos", form(QStringLiteral("WVENCIMIENTOS"))},
        {"TFECVENCI", "Fecha de Vencimientos (nuevo)", opened(QStringLiteral("TFECVENCI"), [] {
             QString mode = QStringLiteral("INS");
             int16_t cat = 0, dig = 0, ano = 0, mes = 0;
             TFECVENCI::ZQObjDsp(mode, cat, dig, ano, mes);
             return true;
         })},
        {"WTABLAAGENTE", "Consulta de Agentes", form(QStringLiteral("WTABLAAGENTE"), {QString(), int16_t(0), int16_t(0)})},
        {"WLOCALIDAD", "Localidades", form(QStringLiteral("WLOCALIDAD"), {QString(), int16_t(0), int16_t(0), QString(), int16_t(0)})},
        {"WACTIVIDADES", "Nomenclador de Actividades", form(QStringLiteral("WACTIVIDADES"), {int32_t(0), int16_t(1)})},
        {"WACTUALTASA", "Actualiza Tasas de Interes", form(QStringLiteral("WACTUALTASA"))},
        {"WCONTRIB", "Padrón de Contribuyentes", form(QStringLiteral("WCONTRIB"))},
        {"WBANCOS2", "Consulta de Entidades Bancarias", form(QStringLiteral("WBANCOS2"), {QString()})},
        {"WBANCOS", "Consulta de Entidades Bancarias (cuentas)",
         form(QStringLiteral("WBANCOS"), {zq::Currency::fromInt(30500000017), QString(), int16_t(0)})},
        {"WZQ00Z1", "Lista de Selección IBCBU", form(QStringLiteral("WZQ00Z1"), {zq::Currency::fromInt(30500000017), QString()})},
        {"WRETENCIONES", "Carga de Retenciones",
         form(QStringLiteral("WRETENCIONES"), {zq::Currency::fromInt(20123456786LL), int16_t(2016), int16_t(3), int16_t(0),
                                               int16_t(0), int16_t(1), zq::Date()})},
        {"WPERCEPCIONES", "Carga de Percepciones",
         form(QStringLiteral("WPERCEPCIONES"), {zq::Currency::fromInt(20123456786LL), int16_t(2016), int16_t(3), int16_t(0),
                                                int16_t(0), int16_t(1), zq::Date(), int16_t(1)})},
        {"TIBCBU", "CBU del Contribuyente (nuevo)",
         form(QStringLiteral("TIBCBU"), {QStringLiteral("INS"), zq::Currency::fromInt(30500000017), QString()})},
        {"TIBACTIV", "Actividades del Contribuyente (nueva)",
         form(QStringLiteral("TIBACTIV"), {QStringLiteral("INS"), zq::Currency::fromInt(30500000017), int16_t(1), int16_t(0)})},
        {"TIBSOCIOS", "Socios (nuevo)",
         form(QStringLiteral("TIBSOCIOS"), {QStringLiteral("INS"), zq::Currency::fromInt(30500000017), int16_t(1)})},
        {"WDATOS", "Datos del Contribuyente (nuevo)", form(QStringLiteral("WDATOS"), {int16_t(1), zq::Currency()})},
        {"WDATOS2", "Datos del Contribuyente", form(QStringLiteral("WDATOS2"), {int16_t(2), zq::Currency::fromInt(30712345612)})},
        {"WMUESTRADATOS", "Eliminar Datos del Contribuyente",
         form(QStringLiteral("WMUESTRADATOS"), {zq::Currency::fromInt(30712345612LL)})},
        {"WNUESEC", "Nueva Secuencia", form(QStringLiteral("WNUESEC"), {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(2016), int16_t(3), int16_t(12), int16_t(1)})},
        {"WFRM01", "DDJJ Mensual", declarationRegister},
        {"WFRM01P", "DDJJ Mensual Gravadas", singleRegister()},
        {"TIBDJACT", "Determinación por Actividad", form(QStringLiteral("TIBDJACT"), {zq::Currency(), int16_t(2016), int16_t(3), int16_t(0), int16_t(1), int16_t(1), int16_t(2)})},
        {"TIBDJRETEN", "Retenciones (nueva)", form(QStringLiteral("TIBDJRETEN"), {QStringLiteral("INS"), zq::Currency::fromInt(20123456786LL), int16_t(2016), int16_t(3), int16_t(0), int16_t(99)})},
        {"TIBDJPERCEP", "Carga de Percepciónes (nueva)", form(QStringLiteral("TIBDJPERCEP"), {QStringLiteral("INS"), zq::Currency::fromInt(20123456786LL), int16_t(2016), int16_t(3), int16_t(0), int16_t(99), zq::Date()})},
        {"TIBDJBANCA", "Carga de Bancarización (nueva)", form(QStringLiteral("TIBDJBANCA"), {QStringLiteral("INS"), zq::Currency::fromInt(20123456786LL), int16_t(2016), int16_t(3), int16_t(0), int16_t(99)})},
        {"WFRM022", "Nueva DDJJ Mensual - Hecho Imponible", form(QStringLiteral("WFRM022"), {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(0), int16_t(0), int16_t(0), QStringLiteral("S")})},
        {"WFRM02", "Modifica DDJJ Mensual - Hecho Imponible", form(QStringLiteral("WFRM02"), {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(2016), int16_t(3), int16_t(0), QStringLiteral("N")})},
        // Opened without a declaration (year 0), so that no sequence is created in the data.
        {"WFRM02REC", "Rectificativa DDJJ Mensual (sin período)", form(QStringLiteral("WFRM02REC"), {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(0), int16_t(0), int16_t(0), QStringLiteral("S")})},
        {"WNUEVARPB", "Carga de Deducciones", form(QStringLiteral("WNUEVARPB"), {int16_t(1), zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(3), int16_t(2016), int16_t(0), int16_t(1), zq::Date(), int16_t(1)})},
        {"TIBSALDO", "Carga de Saldo Anterior", opened(QStringLiteral("TIBSALDO"), [] {
             QString mode = QStringLiteral("INS");
             zq::Currency cuit = zq::Currency::fromInt(20123456786LL);
             int16_t ano = 2016, mes = 3, sec = 0, nro = 99, avisa = 0, pri = 1;
             TIBSALDO::ZQObjDsp(mode, cuit, ano, mes, sec, nro, avisa, pri);
             return true;
         })},
        {"TIBDESGRA", "Carga de Desgravacion", opened(QStringLiteral("TIBDESGRA"), [] {
             QString mode = QStringLiteral("INS");
             zq::Currency cuit = zq::Currency::fromInt(20123456786LL);
             int16_t ano = 2016, mes = 3, sec = 0, nro = 99;
             TIBDESGRA::ZQObjDsp(mode, cuit, ano, mes, sec, nro);
             return true;
         })},
        // The first stored credit with its lines, in display; without one, a new
        // credit of the first taxpayer with declarations. Nothing is written.
        {"TIBBENEF", "Crédito Fiscal", opened(QStringLiteral("TIBBENEF"), [] {
             QString mode = QStringLiteral("INS");
             zq::Currency cuit = firstDeclarant();
             int16_t year = 0, ano = 2016, mes = 3, sec = 0;
             if (const auto credit = firstCredit()) {
                 mode = QStringLiteral("DSP");
                 std::tie(cuit, year) = *credit;
             }
             TIBBENEF::ZQObjDsp(mode, cuit, year, ano, mes, sec);
             return true;
         })},
        {"WCARGAPAGOACTACREDFIS", "Carga Pago a Cuenta y Crédito Fiscal", form(QStringLiteral("WCARGAPAGOACTACREDFIS"))},
        {"WNUEVOPC", "Carga Pago a Cuenta y Crédito Fiscal (de una DDJJ)", form(QStringLiteral("WNUEVOPC"), {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(3), int16_t(2016), int16_t(0), int16_t(1)})},
        {"WCARGARETPERBAN", "Carga de Retenciones/Percepciones/Bancarización", form(QStringLiteral("WCARGARETPERBAN"))},
        {"WIMPORTACION", "Importación de Retenciones y Percepciones (de una DDJJ)", form(QStringLiteral("WIMPORTACION"), {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(2016), int16_t(3), int16_t(0)})},
        {"WERRORES", "Errores de la importación", form(QStringLiteral("WERRORES"), {zq::Currency::fromInt(20123456786LL)})},
        {"WFRM04", "Generación de DDJJ", form(QStringLiteral("WFRM04"))},
    };
    return all;
}

struct Args {
    QString data, pictures = QStringLiteral(NORVEK_PICTURES_DIR), iniFile, out = QStringLiteral(".");
    QSize size{1280, 800};
    QStringList names;
    bool list = false, help = false;
};

std::optional<Args> parse(const QStringList& argv) {
    Args a;
    for (int i = 1; i < argv.size(); ++i) {
        const QString arg = argv[i];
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
    if (!a.help && !a.list && a.data.isEmpty()) {
        err() << "screens: falta --data\n";
        return std::nullopt;
    }
    return a;
}

const Shot* findShot(const QString& name) {
    for (const auto& s : shots())
        if (name.compare(QString::fromLatin1(s.name), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

int run(const Args& a) {
    QTextStream out(stdout);
    if (a.help) {
        out << QString::fromUtf16(kUsage);
        return 0;
    }
    if (a.list) {
        qsizetype width = 0;
        for (const auto& s : shots()) width = std::max(width, qsizetype(qstrlen(s.name)));
        for (const auto& s : shots())
            out << QString::fromLatin1(s.name).leftJustified(width + 2) << QString::fromUtf8(s.what) << "\n";
        return 0;
    }
    std::vector<const Shot*> wanted;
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
    app.dataPath = zq::withClosingSeparator(QFileInfo(a.data).absoluteFilePath());
    app.graphPath = zq::withClosingSeparator(QFileInfo(a.pictures).absoluteFilePath());
    const QString dbFile = app.dataPath + QStringLiteral("ZQ_DATA.MDB");
    if (QFileInfo::exists(dbFile)) {
        zq::DatabaseOptions options;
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
    auto* main = new zq::MainForm;
    main->resize(a.size);
    main->show();
    ZQ_DISP_MOD::ObjCount(1);
    UNORVEK::ZQObjDsp();
    ZQ_DISP_MOD::ObjCount(-1);
    settle(300);

    int failed = 0;
    for (const Shot* s : wanted)
        if (!s->take(main, QDir(a.out).filePath(QString::fromLatin1(s->name) + QStringLiteral(".png")))) ++failed;
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    zq::prepareQuietStart();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norvek"));
    zq::installSpanishQtTranslations();
    UnattendedUi ui;
    zq::setUi(&ui);
    const auto args = parse(QApplication::arguments());
    int code = args ? run(*args) : 1;
    if (!args) err() << "Pruebe 'screens --help'.\n";
    err().flush();
    // The forms and the connection go with the process.
    std::fflush(nullptr);
    std::_Exit(code);
}
