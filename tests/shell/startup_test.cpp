#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/startup.h"
#include "schema/maker.h"
#include "schema/tables.h"
#include "shell/disp.h"
#include "shell/registerall.h"
#include "shell/unorvek.h"
#include "schema/maker.h"
#include "tests/shell/allregistered.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zq;
using namespace zqtest;

namespace {

// Writes the program's configuration file into `folder`.
void writeIni(const QString& folder, const QString& body) {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".INI";
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body.toUtf8());
}

}  // namespace

TEST(IniFile, KeysDefaultsAndTheClosingSeparator) {
    TempFolder dir;
    QString folder = dir.path() + "/";
    // No file: the program folder for every key.
    EXPECT_EQ(zq_stdfu_mod::GetIniPath(dir.path(), "DataPath"), folder);
    writeIni(dir.path(),
             "; configuración\r\n[Otra]\r\nDataPath=/no/esta\r\n[ZQFiles]\r\nDataPath=/srv/datos\r\n"
             "GraphPath = /srv/graficos/ \r\nVacio=\r\nDbPassword=secreta\r\n");
    struct Case { const char* key; QString want; };
    const Case cases[] = {
        {"DataPath", "/srv/datos/"},   // a closing separator is added
        {"datapath", "/srv/datos/"},   // keys match without regard to case
        {"GraphPath", "/srv/graficos/"},
        {"Vacio", "/"},                // an empty value is the root
        {"Falta", folder},             // a missing key: the program folder
    };
    for (const auto& c : cases) EXPECT_EQ(zq_stdfu_mod::GetIniPath(dir.path(), c.key), c.want) << c.key;
    EXPECT_EQ(zq_stdfu_mod::GetIniValue(dir.path(), "DbPassword").value_or(""), "secreta");
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=C:\\Norvek\\Datos\r\n");
    EXPECT_EQ(zq_stdfu_mod::GetIniPath(dir.path(), "DataPath"), QDir::homePath() + "/Norvek/Datos/");
}

class Startup : public ::testing::Test {
protected:
    void TearDown() override {
        if (app().mainForm) {
            QList<QPointer<ZqForm>> open;
            for (ZqForm* f : app().mainForm->childForms()) open << f;
            for (const auto& f : open)
                if (f && f->isLoaded()) f->unloadForm();
            delete app().mainForm.data();
        }
        pump();
        app().objCount = 0;
        app().db = Database();
        shelltest::AllRegistered::clear();
    }
    // The main window active, as the window system makes it once shown, so
    // that keys go to it.
    static void waitUntilActive() {
        ASSERT_TRUE(app().mainForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(app().mainForm.data()));
    }
    ScriptedUi ui;
    Watchdog watchdog;
};

TEST_F(Startup, DatabaseThatCannotBeOpenedIsReportedAndTheProgramEnds) {
    TempFolder dir;
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "\r\n");
    ui.expectMessage(dir.path() + "/ZQ_DATA.MDB");
    EXPECT_NE(ZQ_DISP_MOD::Main(dir.path()), 0);
    EXPECT_TRUE(ui.programEnded());
    EXPECT_EQ(ui.messages().at(0).icon, MsgIcon::Critical);
    EXPECT_FALSE(app().mainForm) << "no window without a database";
    EXPECT_FALSE(QFile::exists(dir.file("ZQ_DATA.MDB")));
}

TEST_F(Startup, WrongPasswordIsRefused) {
    TempFolder dir;
    {
        DatabaseOptions o;
        o.password = "buena";
        Database::create(dir.file("ZQ_DATA.MDB"), o);
    }
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "\r\nDbPassword=mala\r\n");
    ui.expectMessage("contraseña");
    EXPECT_NE(ZQ_DISP_MOD::Main(dir.path()), 0);
    EXPECT_TRUE(ui.programEnded());
}

TEST_F(Startup, OpensTheDatabaseShowsTheMainWindowAndEscEnds) {
    TempFolder dir;
    // The program opens only a database of this system (with its tables).
    schema::makeDatabase(dir.file("ZQ_DATA.MDB"), schema::MakeOptions{"buena"});
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "/\r\nDbPassword=buena\r\n");
    // The forms and procedures registered as the program does (its upgrade
    // among them); an empty nomenclature lacks the current activity, which
    // the upgrade says on every start.
    shell::registerAllForms();
    ui.expectMessage("Debe Actualizar el Nomenclador!");
    ASSERT_EQ(ZQ_DISP_MOD::Main(dir.path()), 0);
    waitUntilActive();
    ASSERT_TRUE(app().mainForm);
    EXPECT_EQ(app().mainForm->windowTitle(), "R.U.D. VESTRA - Impuesto a los Ingresos Brutos -- Norvek Vs 4.07");
    EXPECT_TRUE(app().db.isOpen());
    EXPECT_EQ(app().objCount, 1) << "the main menu form is the one open form";
    UNORVEK* menu = FormSlot<UNORVEK>::current();
    ASSERT_TRUE(menu && menu->isRunning());
    EXPECT_TRUE(app().mainForm->toolBar()->isHidden());
    // The menu form's window holds the focus (no control of it takes it).
    EXPECT_EQ(app().mainForm->mdi()->activeSubWindow(), menu->subWindow());
    Drivers::focusKey(Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded()) << "Esc on the main menu form with no other form open ends the program";
    EXPECT_FALSE(app().db.isOpen());
}

// A file that is not a database of this system is refused at start and
// left as it was; a database with a password and an INI without one says so.
TEST_F(Startup, AForeignFileOrAMissingPasswordSettingIsRefusedWithItsReason) {
    TempFolder dir;
    {
        DatabaseOptions o;
        Database::create(dir.file("ZQ_DATA.MDB"), o);  // no delivered table
    }
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "\r\n");
    ui.expectMessage("no es una base de datos de este sistema");
    EXPECT_NE(ZQ_DISP_MOD::Main(dir.path()), 0);

    TempFolder locked;
    schema::makeDatabase(locked.file("ZQ_DATA.MDB"), schema::MakeOptions{"buena"});
    writeIni(locked.path(), "[ZQFiles]\r\nDataPath=" + locked.path() + "\r\n");
    ui.expectMessage("falta la clave DbPassword");
    EXPECT_NE(ZQ_DISP_MOD::Main(locked.path()), 0);
}

// An INI written by a Windows editor (Windows-1252) and one in UTF-8 read the same.
TEST(IniFile, ReadInEveryEncodingAWindowsEditorSaves) {
    TempFolder dir;
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".INI";
    const QString want = QString::fromUtf8("/srv/Año/datos/");
    const QString body = QString::fromUtf8("; configuración\r\n[ZQFiles]\r\nDataPath=/srv/Año/datos\r\n");
    auto utf16 = [&](bool little) {
        QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (QChar c : body) {
            char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out.append(little ? lo : hi).append(little ? hi : lo);
        }
        return out;
    };
    const struct {
        const char* encoding;
        QByteArray bytes;
    } cases[] = {
        {"Windows-1252", "[ZQFiles]\r\nDataPath=/srv/A\xF1o/datos\r\n"},
        {"UTF-8", body.toUtf8()},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + body.toUtf8()},
        {"UTF-16 little-endian with its mark", utf16(true)},
        {"UTF-16 big-endian with its mark", utf16(false)},
    };
    for (const auto& c : cases) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(zq_stdfu_mod::GetIniPath(dir.path(), "DataPath"), want) << c.encoding;
    }
}

TEST_F(Startup, QtsOwnDialogsSpeakSpanish) {
    if (!QFile::exists(qtTranslationsFolder() + "/qt_es.qm"))
        GTEST_SKIP() << "Qt's translations are not installed in " << qtTranslationsFolder().toStdString()
                     << " (scripts/setup installs qt6-translations-l10n)";
    TempFolder dir;
    schema::makeDatabase(dir.file("ZQ_DATA.MDB"));  // the program opens only a database of this system
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "/\r\n");
    shell::registerAllForms();
    ui.expectMessage("Debe Actualizar el Nomenclador!");  // an empty nomenclature
    ASSERT_EQ(ZQ_DISP_MOD::Main(dir.path()), 0);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar") << "Qt's Spanish translator is loaded";

    // The program's own file chooser, as the import dialogs open it: read what it shows, then close it.
    QStringList buttons, labels;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        poll.stop();
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->isVisible()) buttons << b->text();
        for (auto* l : d->findChildren<QLabel*>())
            if (l->isVisible()) labels << l->text();
        d->reject();
    });
    poll.start(20);
    QtUi qt;
    EXPECT_FALSE(qt.chooseFile({dir.path(), "TXT", "ACTUALIZACION DE TABLAS DE INTERESES"}).has_value());
    EXPECT_TRUE(buttons.contains("&Abrir") && buttons.contains("Cancelar")) << buttons.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("Ver en:")) << labels.join(" | ").toStdString();
    // A window system gives the activation back to the main window when its
    // dialog closes; the offscreen platform leaves no window active.
    app().mainForm->activateWindow();
    waitUntilActive();
    EXPECT_EQ(app().mainForm->mdi()->activeSubWindow(), FormSlot<UNORVEK>::current()->subWindow());
    Drivers::focusKey(Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded());
}

TEST_F(Startup, TheMainMenuFormsStartUpgradesTheOpenedDatabaseBeforeInputIsTaken) {
    TempFolder dir;
    schema::makeDatabase(dir.file("ZQ_DATA.MDB"), {"buena", schema::Shape::Original});
    {
        DatabaseOptions o;
        o.password = "buena";
        Database db = Database::open(dir.file("ZQ_DATA.MDB"), o);
        auto act = db.openTable("ACTIVIDADES");
        act.addNew();
        act.set("ActCod", int32_t(750000));
        act.update();
    }
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "/\r\nDbPassword=buena\r\n");
    shell::registerAllForms();
    ASSERT_EQ(ZQ_DISP_MOD::Main(dir.path()), 0);
    ASSERT_TRUE(FormSlot<UNORVEK>::current());
    EXPECT_EQ(schema::differences(app().db, schema::Shape::Current), QStringList());
    EXPECT_TRUE(QFile::exists(dir.file("ZQ_DATA_AntesAct17.MDB"))) << "the safety copy beside the database";
    EXPECT_TRUE(ui.messages().empty());
    waitUntilActive();
    EXPECT_EQ(app().mainForm->mdi()->activeSubWindow(), FormSlot<UNORVEK>::current()->subWindow());
    Drivers::focusKey(Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded());
}
