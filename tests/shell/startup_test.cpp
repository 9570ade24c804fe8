#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/startup.h"
#include "shell/disp.h"
#include "shell/unorvek.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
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
    {
        DatabaseOptions o;
        o.password = "buena";
        Database::create(dir.file("ZQ_DATA.MDB"), o);
    }
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "/\r\nDbPassword=buena\r\n");
    ASSERT_EQ(ZQ_DISP_MOD::Main(dir.path()), 0);
    ASSERT_TRUE(app().mainForm);
    EXPECT_EQ(app().mainForm->windowTitle(), "R.U.D. VESTRA - Impuesto a los Ingresos Brutos -- Norvek Vs 4.07");
    EXPECT_TRUE(app().db.isOpen());
    EXPECT_EQ(app().objCount, 1) << "the main menu form is the one open form";
    UNORVEK* menu = FormSlot<UNORVEK>::current();
    ASSERT_TRUE(menu && menu->isRunning());
    EXPECT_TRUE(app().mainForm->toolBar()->isHidden());
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded()) << "Esc on the main menu form with no other form open ends the program";
    EXPECT_FALSE(app().db.isOpen());
}

TEST_F(Startup, QtsOwnDialogsSpeakSpanish) {
    if (!QFile::exists(qtTranslationsFolder() + "/qt_es.qm"))
        GTEST_SKIP() << "Qt's translations are not installed in " << qtTranslationsFolder().toStdString()
                     << " (scripts/setup installs qt6-translations-l10n)";
    TempFolder dir;
    Database::create(dir.file("ZQ_DATA.MDB"), DatabaseOptions{});
    writeIni(dir.path(), "[ZQFiles]\r\nDataPath=" + dir.path() + "/\r\n");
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

    QTest::keyClick(FormSlot<UNORVEK>::current(), Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded());
}
