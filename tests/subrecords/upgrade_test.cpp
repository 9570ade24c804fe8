// The start-up upgrade on databases made in the original shape (as
// "zqmkdb --original-shape" makes them) and in the current one.

#include "runtime/core/error.h"
#include "runtime/db/count.h"
#include "runtime/db/database.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "subrecords/batch.h"
#include "runtime/forms/registry.h"
#include "schema/tables.h"
#include "subrecords/register.h"
#include "subrecords/upgrade.h"
#include "tests/subrecords/subdb.h"
#include "tests/support/drivers.h"
#include "tests/support/scriptedui.h"

#include <QDir>
#include <chrono>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace subtest;
using schema::Shape;
using zq::Currency;
using zq::Seek;
using zq::Value;
using zqtest::ScriptedUi;

namespace {

const Currency kCuit = cuit(30500000001);

// An original-shape database with a few rows of the tables the upgrade reads.
void fill(SubDb& t) {
    // One row in each table: an activity, a role, category 1 of code 551210 with amount 9, and a
    // unit of quantity 2 in that category. These are the values the checks below read back.
    auto act = t.db().openTable("ACTIVIDADES");
    act.addNew();
    act.set("ActCod", int32_t(750000));
    act.set("ActDes", QStringLiteral("SERVICIOS VETERINARIOS"));
    act.update();
    auto roles = t.db().openTable("CARACTER");
    roles.addNew();
    roles.set("CarCod", int16_t(1));
    roles.set("CarDes", QStringLiteral("Administrador Judicial"));
    roles.update();
    auto m = t.db().openTable("MINESP");
    m.addNew();
    m.set("MinNro", int16_t(1));
    m.set("MinAct", int32_t(551210));
    m.set("MinCateg", QStringLiteral("1"));
    m.set("MinImp", Currency::fromInt(9));
    m.update();
    auto u = t.db().openTable("IBUNIDAD");
    u.addNew();
    u.set("IbCuit", kCuit);
    u.set("IbActivNro", int16_t(1));
    u.set("UniNro", int16_t(1));
    u.set("MinNro", int16_t(1));
    u.set("UniCant", int16_t(2));
    u.update();
}

// The safety copy's file name, inside the opened database's folder.
QString copyPath(SubDb& t) { return t.folder().file(QString::fromLatin1(subrecords::kSafetyCopyName)); }

TEST(Upgrade, OriginalShapeGetsEveryColumnOnceWithItsLetterCase) {
    SubDb t(Shape::Original);
    fill(t);
    ScriptedUi ui;
    // The original shape lacks columns, so this run copies the file, adds the columns and runs the
    // 2017 update.
    auto r = subrecords::upgradeDatabase();
    EXPECT_TRUE(r.copied);
    EXPECT_TRUE(r.updated2017);
    EXPECT_FALSE(r.schemaFailed);
    EXPECT_EQ(schema::differences(t.db(), Shape::Current), QStringList()) << "names, letter case and types as schema/ says";
    // Added in the schema's order within each table.
    int at = r.added.indexOf("MINESP.MINIMP2013");
    ASSERT_GE(at, 0);
    // The seven MINESP columns come out together, in this order.
    EXPECT_EQ(r.added.mid(at, 7), (QStringList{"MINESP.MINIMP2013", "MINESP.MINIMP2016", "MINESP.MINIMP16",
                                              "MINESP.MINIMP2017", "MINESP.MINIMP17", "MINESP.MINCONCE", "MINESP.MINCONCE5"}));
    EXPECT_TRUE(r.added.contains("IBDJMAE.IIBDJMAE1"));
    EXPECT_EQ(r.added.size(), 14 + 1 + 1);

    // IBANOS with both indexes; the primary one refuses a second row of one key.
    auto years = t.db().openTable("IBANOS");
    years.setIndex("IIBANOS1");
    years.setIndex("IIBANOS");
    // The first row is stored. The second, with the same IBCUIT and IBANOSAN, must be refused with
    // error 3022.
    for (int i = 0; i < 2; ++i) {
        years.addNew();
        years.set("IBCUIT", 30500000001.0);
        years.set("IBANOSAN", 2017.0);
        if (i == 0) years.update();
        else {
            try {
                years.update();
                ADD_FAILURE() << "a duplicate key was stored";
            } catch (const zq::Error& e) {
                EXPECT_EQ(e.number(), 3022);
            }
        }
    }

    // The 2017 update ran; the seeding and the fill-in too.
    auto m = t.db().openTable("MINESP", zq::OpenMode::ReadOnly);
    m.setIndex("IMINESP");
    ASSERT_TRUE(m.seek(Seek::Eq, {int16_t(1)}));
    // Category 1 gets the 2017 update's amounts in the new columns: 600 for 2017 and 4360 for
    // 2013.
    EXPECT_EQ(m.currency("MinImp2017"), Currency::fromInt(600));
    EXPECT_EQ(m.currency("MinImp2013"), Currency::fromInt(4360));
    // The filled row, plus 19 rows of the 2017 update and 13 seeded rows; the current-shape test,
    // which has no 2017 update, counts 1 + 13.
    EXPECT_EQ(t.count("MINESP"), 1 + 19 + 13);
    // Seeding takes the single filled role to 17 rows.
    EXPECT_EQ(t.count("CARACTER"), 17);
    auto u = t.db().openTable("IBUNIDAD", zq::OpenMode::ReadOnly);
    u.moveFirst();
    // The fill-in gives the unit quantity 2 × 600 × 12 = 14400.
    EXPECT_EQ(u.currency("UniMinimo2017"), Currency::fromInt(2 * 600 * 12));

    // The copy opens as the database it was before the start.
    zq::Database copy = zq::Database::open(copyPath(t));
    // The copy keeps the original shape and the filled values, the amount 9 and the role's
    // description.
    EXPECT_EQ(schema::differences(copy, Shape::Original), QStringList());
    auto cm = copy.openTable("MINESP", zq::OpenMode::ReadOnly);
    EXPECT_EQ(cm.recordCount(), 1);
    cm.moveFirst();
    EXPECT_EQ(cm.currency("MinImp"), Currency::fromInt(9));
    auto cr = copy.openTable("CARACTER", zq::OpenMode::ReadOnly);
    cr.moveFirst();
    EXPECT_EQ(cr.text("CarDes"), "Administrador Judicial");
    copy.close();

    // A second start changes nothing and makes no copy.
    ASSERT_TRUE(QFile::remove(copyPath(t)));
    auto again = subrecords::upgradeDatabase();
    EXPECT_FALSE(again.copied);
    EXPECT_FALSE(again.updated2017);
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_FALSE(QFile::exists(copyPath(t)));
    EXPECT_EQ(t.count("MINESP"), 1 + 19 + 13);
    EXPECT_EQ(ui.messages().size(), 0u);
}

TEST(Upgrade, CurrentDatabaseNoCopyNo2017UpdateSeedingStillRuns) {
    SubDb t(Shape::Current);
    fill(t);
    ScriptedUi ui;
    // A current-shape file needs no copy and no 2017 update, yet its categories and roles are
    // still seeded.
    auto r = subrecords::upgradeDatabase();
    EXPECT_FALSE(r.copied);
    EXPECT_FALSE(r.updated2017);
    EXPECT_TRUE(r.added.isEmpty());
    EXPECT_FALSE(QFile::exists(copyPath(t)));
    EXPECT_EQ(t.count("MINESP"), 1 + 13) << "no category of the 2017 update";
    EXPECT_EQ(t.count("CARACTER"), 17) << "the roles are seeded";
}

// The plans of the statements that the declaration register's counters of
// one taxpayer run, as the engine would carry them out.
QStringList counterPlans(const zq::Database& db) {
    QStringList statements;
    // With SQLITE_TRACE_STMT the third argument is the prepared statement, so sqlite3_sql gives
    // its text with the ? placeholders still in it.
    auto note = [](unsigned, void* to, void* stmt, void*) {
        static_cast<QStringList*>(to)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
        return 0;
    };
    // From here on, every statement this connection starts is appended to statements.
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, note, &statements);
    const std::vector<long> n =
        zq::countEach(db, u"IBDJMAE", {{QStringLiteral("IbCuit"), Value(kCuit)}},
                      {{QStringLiteral("DJMAno"), Value(int16_t(2024))}, {QStringLiteral("DJMMarc1"), Value(QStringLiteral("P"))}},
                      zq::TextMatch::Exact);
    // The callback holds the address of statements, so the trace is removed before statements goes
    // out of scope.
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    EXPECT_EQ(n, (std::vector<long>{3, 2, 1})) << "all, of the year, presented";
    QStringList plans;
    for (const QString& sql : statements) {
        if (!sql.contains(u"IBDJMAE")) continue;
        // Every ? is bound to a small integer so the statement can be explained. EXPLAIN QUERY
        // PLAN reports the access path in its fourth column, detail.
        std::vector<Value> params(static_cast<size_t>(sql.count(u'?')), Value(int16_t(0)));
        zq::SqlRecordset q = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        for (; !q.eof(); q.moveNext()) plans << q.value(3).toText();
    }
    return plans;
}

TEST(Upgrade, ACurrentFileMadeBeforeTheCountersIndexGainsItAndTheCountersReadItAlone) {
    SubDb t(Shape::Current);
    fill(t);
    // Three rows of kCuit: 2024 with mark P, 2024 with mark N, and 2023 with no mark. They give
    // the counts 3, 2 and 1.
    for (auto [year, mark] : {std::pair{2024, "P"}, {2024, "N"}, {2023, ""}}) {
        auto dj = t.db().openTable("IBDJMAE");
        dj.addNew();
        dj.set("IbCuit", kCuit);
        dj.set("DJMAno", int16_t(year));
        dj.set("DJMMes", int16_t(year == 2024 && *mark == 'N' ? 2 : 1));
        dj.set("DJMSec", int16_t(0));
        // The 2023 row leaves DJMMarc1 unset.
        if (*mark) dj.set("DJMMarc1", QString::fromLatin1(mark));
        dj.update();
    }
    ScriptedUi ui;
    subrecords::upgradeDatabase();  // seeded once, as any start of a current file
    // Without this index the file is one difference away from the current shape, like a file made
    // before the index existed.
    t.db().dropIndex("IBDJMAE", "IIBDJMAE1");
    ASSERT_EQ(schema::differences(t.db(), Shape::Current).size(), 1);

    // Opened read-only it starts silently without the index.
    {
        zq::DatabaseOptions o;
        o.readOnly = true;
        zq::Database ro = zq::Database::open(t.path(), o);
        // upgradeDatabase works on zq::app().db, so the read-only connection is put there and the
        // writable one is put back afterwards.
        zq::app().db = ro;
        auto r = subrecords::upgradeDatabase();
        EXPECT_FALSE(r.schemaFailed);
        EXPECT_TRUE(r.added.isEmpty());
        zq::app().db = t.db();
        ro.close();
    }
    EXPECT_EQ(ui.messages().size(), 0u);
    const QStringList before = counterPlans(t.db());
    // Without the index, no step of the counters' plans uses a covering index.
    EXPECT_FALSE(before.join(u'\n').contains(u"COVERING INDEX")) << before.join(u'\n').toStdString();

    auto r = subrecords::upgradeDatabase();
    EXPECT_FALSE(r.schemaFailed);
    EXPECT_FALSE(r.copied) << "an index alone needs no safety copy";
    EXPECT_FALSE(r.updated2017);
    EXPECT_EQ(r.added, QStringList{"IBDJMAE.IIBDJMAE1"});
    EXPECT_EQ(schema::differences(t.db(), Shape::Current), QStringList());
    EXPECT_FALSE(QFile::exists(copyPath(t)));
    EXPECT_EQ(ui.messages().size(), 0u);
    const QStringList after = counterPlans(t.db());
    ASSERT_FALSE(after.isEmpty());
    // After the upgrade, every step of the counters' plans reads the new index alone, by IbCuit.
    for (const QString& step : after)
        EXPECT_TRUE(step.contains(u"USING COVERING INDEX IBDJMAE$IIBDJMAE1 (IbCuit=?)")) << step.toStdString();
    EXPECT_TRUE(subrecords::upgradeDatabase().added.isEmpty()) << "added once";
}

TEST(Upgrade, AFailureInThe2017UpdateLeavesTheFileAsBefore) {
    SubDb t(Shape::Original);
    fill(t);
    // The trigger aborts the insert of category 45, so the 2017 update fails partway through.
    t.db().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON MINESP WHEN NEW.MinNro = 45 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error No."));
    auto r = subrecords::upgradeDatabase();
    EXPECT_TRUE(r.schemaFailed);
    EXPECT_FALSE(r.updated2017);
    EXPECT_EQ(schema::differences(t.db(), Shape::Original), QStringList()) << "no column added";
    // The inserts before the failing one are undone as well, and MINESP keeps its one row.
    EXPECT_EQ(t.count("MINESP"), 1);
    EXPECT_EQ(t.count("CARACTER"), 1) << "the seeding needs the columns: skipped";
    // The next start does it all.
    t.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    // With the trigger gone, the next start copies the file, runs the update and reaches the
    // current shape.
    auto next = subrecords::upgradeDatabase();
    EXPECT_TRUE(next.copied);
    EXPECT_TRUE(next.updated2017);
    EXPECT_EQ(schema::differences(t.db(), Shape::Current), QStringList());
}

TEST(Upgrade, ColumnsAndTablesInAnotherLetterCaseAreFound) {
    SubDb t(Shape::Original);
    fill(t);
    // Two columns and a table already exist under names in another letter case.
    t.db().addField("IBUNIDAD", {"uniminimo2016", zq::FieldType::Double, 0});
    t.db().addField("MINESP", {"MinImp2013", zq::FieldType::Double, 0});
    t.db().createTable({"ibanos", {{"x", zq::FieldType::Integer, 0}}, {}});
    ScriptedUi ui;
    auto r = subrecords::upgradeDatabase();
    EXPECT_FALSE(r.schemaFailed);
    EXPECT_TRUE(r.copied) << "UniMinimo2017 was still missing";
    EXPECT_FALSE(r.added.contains("IBANOS"));
    EXPECT_FALSE(r.added.contains("IBUNIDAD.UniMinimo2016"));
    EXPECT_FALSE(r.added.contains("MINESP.MINIMP2013"));
    EXPECT_TRUE(r.added.contains("IBUNIDAD.UniMinimo2017"));
    EXPECT_EQ(t.db().tableDef("IBUNIDAD").field("UniMinimo2016")->name, "uniminimo2016") << "an existing column is never changed";
    QStringList names = t.db().tableNames();
    // Exactly one IBANOS table exists: the lowercase one made above.
    EXPECT_EQ(names.filter("ibanos", Qt::CaseInsensitive).size(), 1);
}

TEST(Upgrade, WithoutUnitsNoCopyAndThe2017UpdateRunsAtEveryStart) {
    SubDb t(Shape::Original);
    fill(t);
    // Without IBUNIDAD no copy is made, and the 2017 update runs at each start. MINESP still ends
    // with the same 1 + 19 + 13 rows.
    t.db().dropTable("IBUNIDAD");
    ScriptedUi ui;
    auto r = subrecords::upgradeDatabase();
    EXPECT_FALSE(r.copied);
    EXPECT_TRUE(r.updated2017);
    auto again = subrecords::upgradeDatabase();
    EXPECT_TRUE(again.updated2017);
    EXPECT_EQ(t.count("MINESP"), 1 + 19 + 13);
    EXPECT_FALSE(QFile::exists(copyPath(t)));
}

TEST(Upgrade, ACopyThatCannotBeWrittenIsReportedAndNothingIsAdded) {
    SubDb t(Shape::Original);
    fill(t);
    // A folder stands where the copy would go.
    ASSERT_TRUE(QDir().mkpath(copyPath(t) + "/dentro"));
    ScriptedUi ui;
    // The warning names the copy's path with native separators and has the exclamation icon.
    ui.expectMessage(QDir::toNativeSeparators(copyPath(t)));
    auto r = subrecords::upgradeDatabase();
    EXPECT_TRUE(r.copyFailed);
    // With no copy, nothing is added and the roles are not seeded.
    EXPECT_TRUE(r.added.isEmpty());
    EXPECT_EQ(ui.messages().at(0).icon, zq::MsgIcon::Exclamation);
    EXPECT_EQ(schema::differences(t.db(), Shape::Original), QStringList());
    EXPECT_EQ(t.count("CARACTER"), 1);
    // The next start tries again.
    ASSERT_TRUE(QDir(copyPath(t)).removeRecursively());
    auto next = subrecords::upgradeDatabase();
    EXPECT_TRUE(next.copied);
    EXPECT_EQ(schema::differences(t.db(), Shape::Current), QStringList());
}

TEST(Upgrade, InputTypedWhileItRunsReachesNoWindowAndItsMessageComesAfter) {
    SubDb t(Shape::Original);  // without activity 750000: the upgrade warns
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    ScriptedUi ui;
    ui.advance(1000);
    ui.setStepPerEvent(20);  // every yield of the upgrade takes a turn of the event loop
    bool typed = false;
    QTimer typer;
    typer.setSingleShot(true);
    // Fires from the event loop that the upgrade turns while it runs; typed records whether the
    // keys arrived during the batch.
    QObject::connect(&typer, &QTimer::timeout, [&] {
        zqtest::Drivers::keys(&edit, "ABC");
        typed = zq::batchRunning();
    });
    typer.start(0);
    // The warning about the missing activity has to wait until the upgrade has ended and no
    // transaction is open.
    ui.expectMessage(QStringLiteral("Debe Actualizar el Nomenclador!")).whenShown([&] {
        EXPECT_EQ(t.db().transactionLevel(), 0) << "no transaction waits on the user";
        EXPECT_FALSE(zq::batchRunning()) << "the message is answered after the upgrade";
    });
    subrecords::upgradeDatabase();
    EXPECT_TRUE(typed) << "the keys were typed while the upgrade ran";
    // The keys typed during the upgrade are dropped.
    EXPECT_EQ(edit.text(), QString());
    zqtest::Drivers::keys(&edit, "D");
    EXPECT_EQ(edit.text(), "D") << "input reaches the window once the upgrade has ended";
}

TEST(Upgrade, AReadOnlyDatabaseStartsSilentlyWhenCurrentAndSaysWhyWhenNot) {
    for (Shape shape : {Shape::Current, Shape::Original}) {
        SubDb t(shape);
        fill(t);
        ScriptedUi ui;
        if (shape == Shape::Current) subrecords::upgradeDatabase();  // seeded once
        zq::DatabaseOptions o;
        o.readOnly = true;
        zq::Database ro = zq::Database::open(t.path(), o);
        zq::app().db = ro;
        // An original-shape file cannot be upgraded read-only, so one message of any text is
        // expected; a current file shows none.
        if (shape == Shape::Original) ui.expectMessage(QString());
        auto r = subrecords::upgradeDatabase();
        EXPECT_EQ(r.schemaFailed, shape == Shape::Original);
        EXPECT_TRUE(ui.allAnswered());
        zq::app().db = t.db();
        ro.close();
        if (shape == Shape::Original) {
            // The refused upgrade leaves the file in its original shape.
            EXPECT_EQ(schema::differences(t.db(), Shape::Original), QStringList());
        }
    }
}

// The database's write lock held by another program: the upgrade's writes
// wait for it as long as it is held (as every write does), and do it all
// once it is free, without a message.
TEST(Upgrade, ADatabaseLockedByAnotherProgramIsWaitedForUntilFree) {
    SubDb t(Shape::Original);
    fill(t);
    zq::Database other = t.openAnother();
    other.beginTrans();  // holds the write lock of the whole file
    ScriptedUi ui;
    // The other connection releases its lock after 3000 ms, so the upgrade cannot finish sooner.
    // The check below asks for at least 2500 ms.
    QTimer::singleShot(3000, [&] { other.rollback(); });
    auto t0 = std::chrono::steady_clock::now();
    auto r = subrecords::upgradeDatabase();
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2500)) << "waited for the other program";
    EXPECT_EQ(other.transactionLevel(), 0);
    EXPECT_FALSE(r.schemaFailed);
    EXPECT_TRUE(r.updated2017);
    // Waiting shows no message.
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(schema::differences(t.db(), Shape::Current), QStringList());
}

TEST(Upgrade, RegisteredUnderTheNameTheMainMenuFormRuns) {
    SubDb t(Shape::Original);
    fill(t);
    ScriptedUi ui;
    subrecords::registerForms();
    // The procedure added by registerForms runs the upgrade and reports success.
    EXPECT_TRUE(zq::runProcedure(QStringLiteral("UNORVEK.UpgradeDatabase")));
    EXPECT_EQ(schema::differences(t.db(), Shape::Current), QStringList());
    // Removed again so that later tests start without it.
    zq::unregisterProcedure(QStringLiteral("UNORVEK.UpgradeDatabase"));
}

TEST(SafetyCopy, GoesBesideTheOpenedDatabaseWhateverTheCurrentFolder) {
    SubDb t(Shape::Original);
    fill(t);
    zqtest::TempFolder elsewhere;
    QString was = QDir::currentPath();
    // The current folder points somewhere other than the database's folder while the copy is made.
    QDir::setCurrent(elsewhere.path());
    ScriptedUi ui;
    EXPECT_TRUE(PSALVA_MOD::Execute());
    QDir::setCurrent(was);
    EXPECT_TRUE(QFile::exists(copyPath(t)));
    EXPECT_FALSE(QFile::exists(elsewhere.file(QString::fromLatin1(subrecords::kSafetyCopyName))));
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty()) << "nothing created in the current folder";
}

}  // namespace

namespace {

// A new database in the current shape is upgraded under its temporary name:
// when it is about to take its real name it is already whole and upgraded,
// and one that fails at that point leaves nothing behind.
TEST(MakeCurrent, TheUpgradeRunsBeforeTheFileTakesItsName) {
    zqtest::TempFolder dir;
    const QString path = dir.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::MakeOptions options;
    options.password = QStringLiteral("clave");
    bool sawUpgraded = false;
    // Called with the temporary file before it takes the real name. It opens that file with the
    // same password and looks for IBANOS, a table the upgrade adds to files that lack it.
    options.beforePlacing = [&](const QString& made) {
        EXPECT_FALSE(QFileInfo::exists(path)) << "nothing under the real name yet";
        zq::DatabaseOptions o;
        o.password = QStringLiteral("clave");
        o.rowLocks = false;
        sawUpgraded = zq::Database::open(made, o).hasTable(u"IBANOS");
    };
    subrecords::makeCurrentDatabase(path, options);
    EXPECT_TRUE(sawUpgraded) << "the temporary file was upgraded before it was put in place";
    // The main database is closed once the make has ended.
    EXPECT_FALSE(zq::mainDb().isOpen());
    // Hidden files are listed too, so no temporary file is left beside the made one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("ZQ_DATA.MDB"))
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

    const QString second = dir.file(QStringLiteral("OTRA.MDB"));
    schema::MakeOptions failing;
    // A failure thrown at the last step reaches the caller as a zq::Error.
    failing.beforePlacing = [](const QString&) { throw zq::Error(zq::err::DiskFull, QStringLiteral("disco lleno")); };
    EXPECT_THROW(subrecords::makeCurrentDatabase(second, failing), zq::Error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("ZQ_DATA.MDB"))
        << "a make that fails at the end leaves nothing of its own behind";
    // The same name can then be made with default options.
    subrecords::makeCurrentDatabase(second, schema::MakeOptions());
    EXPECT_TRUE(zq::Database::open(second).hasTable(u"IBANOS"));
}

}  // namespace
