/*
 * Tests the save and restore commands of PSALVABASE_MOD, and copyDatabase, against a real
 * password-protected database in a temporary data folder. The fixture builds that database, opens
 * it as app().db and adds two rows. Each test scripts the choosers and messages it expects on a
 * ScriptedUi, runs Execute with mode 1 to save or mode 2 to restore, and reads the resulting file
 * back through a separate connection with rows(). A successful restore is checked to end the
 * program; a refused or cancelled one must leave the open connection, recordsets and temporary
 * database working.
 */
#include "runtime/db/backup.h"
#include "runtime/forms/appcontext.h"
#include "schema/maker.h"
#include "shell/psalvabase.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zq;
using namespace zqtest;

namespace {

// A data folder with a small database of this system, open as the main connection.
class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        app().dataPath = data.path() + "/";
        app().dbPassword = "clave";
        DatabaseOptions o;
        o.password = "clave";
        // The file must be built with its schema, including the IBMAE table, before Database::open
        // can connect to it.
        schema::makeDatabase(data.file("ZQ_DATA.MDB"), schema::MakeOptions{"clave"});
        app().db = Database::open(data.file("ZQ_DATA.MDB"), o);
        addRow(app().db, "uno");
        addRow(app().db, "dos");
    }
    // Closing and then replacing app().db with an empty Database, and clearing the password, lets
    // the next test's SetUp start without a connection.
    void TearDown() override {
        app().db.close();
        app().db = Database();
        app().dbPassword.clear();
    }
    static void addRow(const Database& db, const QString& name) {
        // The counter is static, so it keeps rising across calls and tests and every row gets a
        // distinct IbCuit: the first call stores 20000000001, the second 20000000002.
        static int cuit = 0;
        auto rs = db.openTable("IBMAE");
        rs.addNew();
        rs.set("IbCuit", Currency::fromInt(20000000000LL + ++cuit));
        rs.set("IbRazon", name);
        rs.update();
    }
    // Each call opens its own connection and orders rows by IbRazon, so expectations are
    // alphabetical: "dos" comes before "uno".
    static QStringList rows(const QString& path) {
        DatabaseOptions o;
        o.password = "clave";
        Database db = Database::open(path, o);
        QStringList out;
        auto q = db.query("SELECT IbRazon FROM IBMAE ORDER BY IbRazon");
        for (; !q.eof(); q.moveNext()) out << q.text("IbRazon");
        return out;
    }
    TempFolder data, other;
    ScriptedUi ui;
};

}  // namespace

TEST_F(Backup, CopyGoesToTheChosenFolderEvenWithBlanksInItsName) {
    QString folder = other.file("mis copias & otras");
    QDir().mkpath(folder);
    ui.expectFolder(folder).expectMessage("Datos Salvados");
    int16_t mode = 1;
    PSALVABASE_MOD::Execute(mode);
    // The first logged entry is the folder chooser: it has no title, shows the prompt text, and
    // starts in the Norvek folder under the home path.
    EXPECT_EQ(ui.log()[0].title.isEmpty(), true);
    EXPECT_EQ(ui.log()[0].text, "Seleccione una Carpeta para SALVAR DATOS DEL SISTEMA");
    EXPECT_EQ(ui.log()[0].arguments.value(0), QDir::homePath() + "/Norvek");
    EXPECT_EQ(rows(folder + "/ZQ_DATABKP.MDB"), (QStringList{"dos", "uno"}));
    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
}

// The writer's row is still uncommitted while the copy runs, so the copy holds only the two
// fixture rows.
TEST_F(Backup, CopyWhileAnotherConnectionWritesIsConsistent) {
    Database writer = Database::open(data.file("ZQ_DATA.MDB"), DatabaseOptions{"clave"});
    writer.beginTrans();
    addRow(writer, "a medio escribir");
    copyDatabase(app().db, other.file("copia.MDB"));
    writer.commitTrans();
    EXPECT_EQ(rows(other.file("copia.MDB")), (QStringList{"dos", "uno"}));
}

TEST_F(Backup, CancelledChoosersChangeNothing) {
    // Save and restore are both cancelled at their chooser; neither ends the program nor closes
    // app().db.
    ui.expectFolder(std::nullopt).expectMessage("Cancelado");
    int16_t mode = 1;
    PSALVABASE_MOD::Execute(mode);
    ui.expectMessage("Para Restaurar la Base de Datos el aplicativo después se cerrará!")
        .expectFile(std::nullopt)
        .expectMessage("Cancela");
    mode = 2;
    PSALVABASE_MOD::Execute(mode);
    EXPECT_FALSE(ui.programEnded());
    EXPECT_TRUE(app().db.isOpen());
}

TEST_F(Backup, RestoreOfAFileThatIsNotOursIsRefused) {
    // A plain text file given an .MDB name must be refused, and the data file keeps its two rows.
    QFile text(other.file("x.MDB"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("esto no es una base de datos");
    text.close();
    ui.expectMessage("Para Restaurar").expectFile(other.file("x.MDB")).expectMessage("no es una copia de los datos del sistema");
    int16_t mode = 2;
    PSALVABASE_MOD::Execute(mode);
    EXPECT_FALSE(ui.programEnded());
    EXPECT_TRUE(app().db.isOpen());
    EXPECT_EQ(rows(data.file("ZQ_DATA.MDB")), (QStringList{"dos", "uno"}));
}

TEST_F(Backup, RestoreReplacesTheDataAndEndsTheProgram) {
    // The backup is taken before a third row is added, so after the restore that later row is gone
    // and only "dos" and "uno" remain.
    copyDatabase(app().db, other.file("ZQ_DATABKP.MDB"));
    addRow(app().db, "después de la copia");
    bool tempClosed = false;
    app().closeTempDatabase = [&] { tempClosed = true; };
    ui.expectMessage("Para Restaurar")
        .expectFile(other.file("ZQ_DATABKP.MDB"))
        .expectMessage("Datos Restaurados. El aplicativo se cerrará. Vuelva a ingresar!");
    int16_t mode = 2;
    PSALVABASE_MOD::Execute(mode);
    // The hook captures the local tempClosed by reference, so it is cleared before this test's
    // scope ends.
    app().closeTempDatabase = nullptr;
    EXPECT_TRUE(ui.programEnded());
    EXPECT_TRUE(tempClosed);
    EXPECT_FALSE(app().db.isOpen());
    EXPECT_EQ(rows(data.file("ZQ_DATA.MDB")), (QStringList{"dos", "uno"}));
}

TEST_F(Backup, RestoreWhileAnotherUserHasTheDatabaseOpenIsRefused) {
    copyDatabase(app().db, other.file("ZQ_DATABKP.MDB"));
    Database otherUser = Database::open(data.file("ZQ_DATA.MDB"), DatabaseOptions{"clave"});
    addRow(otherUser, "del otro puesto");
    ui.expectMessage("Para Restaurar").expectFile(other.file("ZQ_DATABKP.MDB")).expectMessage("No se restauraron los datos");
    int16_t mode = 2;
    PSALVABASE_MOD::Execute(mode);
    EXPECT_FALSE(ui.programEnded());
    EXPECT_TRUE(app().db.isOpen()) << "the program goes on with its database";
    // The count is three: the two fixture rows plus the other user's row, showing nothing was
    // replaced.
    EXPECT_EQ(rows(data.file("ZQ_DATA.MDB")).size(), 3);
}

namespace {

// A restore refused after the file was chosen leaves an open panel's
// recordset and the temporary work database as they were: the panel goes
// on reading and writing.
TEST_F(Backup, ARefusedRestoreLeavesOpenRecordsetsWorking) {
    copyDatabase(app().db, other.file("ZQ_DATABKP.MDB"));
    auto panel = app().db.openTable("IBMAE");
    panel.moveFirst();
    QString firstName = panel.text("IbRazon");
    bool tempClosed = false;
    app().closeTempDatabase = [&] { tempClosed = true; };
    {
        // Scoping the other connection to this block closes it right after Execute, before the
        // panel's recordset reads and writes again.
        Database otherUser = Database::open(data.file("ZQ_DATA.MDB"), DatabaseOptions{"clave"});
        ui.expectMessage("Para Restaurar").expectFile(other.file("ZQ_DATABKP.MDB")).expectMessage("No se restauraron los datos");
        int16_t mode = 2;
        PSALVABASE_MOD::Execute(mode);
    }
    app().closeTempDatabase = nullptr;
    EXPECT_FALSE(ui.programEnded());
    EXPECT_FALSE(tempClosed) << "the temporary work database stays";
    EXPECT_EQ(panel.text("IbRazon"), firstName);
    panel.moveNext();
    EXPECT_FALSE(panel.eof());
    panel.edit();
    panel.set("IbRazon", QStringLiteral("cambiado"));
    panel.update();
    // rows() reads the file through a separate connection, so finding "cambiado" shows the panel's
    // update reached the file.
    EXPECT_TRUE(rows(data.file("ZQ_DATA.MDB")).contains("cambiado"));
}

}  // namespace
