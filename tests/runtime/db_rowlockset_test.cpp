// Row locks held together for a batch, and the engine's count of the rows
// a Like pattern lets through.

#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/count.h"
#include "runtime/db/dbimpl.h"
#include "runtime/db/likefunction.h"
#include "runtime/db/rowlockset.h"
#include "runtime/forms/batchrun.h"
#include "tests/support/errors.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace zq;
using zqtest::TestDb;

namespace {

void makeNames(Database& db, const std::vector<std::optional<QString>>& names) {
    TableDef t;
    t.name = "NOMBRES";
    t.fields = {{"Nro", FieldType::Long, 0}, {"Nombre", FieldType::Text, 30}};
    t.indexes = {{"INOMBRES", {"Nro"}, true}};
    db.createTable(t);
    auto rs = db.openTable("NOMBRES");
    int32_t n = 0;
    for (const auto& name : names) {
        rs.addNew();
        rs.set("Nro", ++n);
        if (name) rs.set("Nombre", *name);
        rs.update();
    }
}

}  // namespace

TEST(RowLockSet, HeldRowsRefuseOtherEditsUntilReleased) {
    TestDb t;
    makeNames(t.db(), {QString("A"), QString("B"), QString("C")});
    Database other = t.openAnother();
    auto mine = t.db().openTable("NOMBRES");
    mine.setIndex("INOMBRES");
    auto theirs = other.openTable("NOMBRES");
    theirs.setIndex("INOMBRES");
    {
        RowLockSet locks(t.db());
        for (mine.moveFirst(); !mine.eof(); mine.moveNext()) ASSERT_TRUE(locks.lockCurrent(mine));
        EXPECT_EQ(locks.size(), 3u);
        // Moving on does not let a row go, and this connection's own edits and deletes still work.
        theirs.seek(Seek::Eq, {Value(int32_t(2))});
        EXPECT_EQ(zqtest::errorOf([&] { theirs.edit(); }), err::RowLocked);
        mine.seek(Seek::Eq, {Value(int32_t(3))});
        mine.deleteRow();
        theirs.seek(Seek::Eq, {Value(int32_t(1))});
        EXPECT_EQ(zqtest::errorOf([&] { theirs.deleteRow(); }), err::RowLocked);
        // A row the other connection edits is refused to the set.
        RowLockSet theirLocks(other);
        mine.seek(Seek::Eq, {Value(int32_t(2))});
        theirs.seek(Seek::Eq, {Value(int32_t(2))});
        EXPECT_FALSE(theirLocks.lockCurrent(theirs));
        EXPECT_EQ(theirLocks.size(), 0u);
        EXPECT_EQ(zqtest::errorOf([&] { theirLocks.lockCurrent(mine); }), err::InvalidArgument)
            << "a row of another connection";
    }
    theirs.seek(Seek::Eq, {Value(int32_t(2))});
    theirs.edit();
    theirs.cancelUpdate();
    other.close();
}

namespace {

// Two tables keyed like a taxpayer's and a declaration's rows, with `lines`
// rows in declaration (cuit, 2024, 1, 0) and one in (cuit, 2024, 2, 0) for
// each of the two taxpayers 20 and 30.
void makeKeyed(Database& db, int lines) {
    TableDef t;
    t.name = "PERSONA";
    t.fields = {{"IbCuit", FieldType::Currency, 0}, {"Nombre", FieldType::Text, 30}};
    t.indexes = {{"IPERSONA", {"IbCuit"}, true}};
    db.createTable(t);
    TableDef l;
    l.name = "LINEA";
    l.fields = {{"IbCuit", FieldType::Currency, 0}, {"DJMAno", FieldType::Integer, 0}, {"DJMMes", FieldType::Integer, 0},
                {"DJMSec", FieldType::Integer, 0}, {"Nro", FieldType::Long, 0}};
    l.indexes = {{"ILINEA", {"IbCuit", "DJMAno", "DJMMes", "DJMSec", "Nro"}, true}};
    db.createTable(l);
    Transaction tr(db);
    auto p = db.openTable("PERSONA");
    auto rs = db.openTable("LINEA");
    for (int cuit : {20, 30}) {
        p.addNew();
        p.set("IbCuit", Currency::fromInt(cuit));
        p.update();
        for (int month : {1, 2})
            for (int n = 1; n <= (month == 1 ? lines : 1); ++n) {
                rs.addNew();
                rs.set("IbCuit", Currency::fromInt(cuit));
                rs.set("DJMAno", int16_t(2024));
                rs.set("DJMMes", int16_t(month));
                rs.set("DJMSec", int16_t(0));
                rs.set("Nro", int32_t(n));
                rs.update();
            }
    }
    tr.commit();
}

std::vector<Value> declaration(int cuit, int month) {
    return {Value(Currency::fromInt(cuit)), Value(int16_t(2024)), Value(int16_t(month)), Value(int16_t(0))};
}

TableRecordset lineOf(Database& db, int cuit, int month) {
    auto rs = db.openTable("LINEA");
    rs.setIndex("ILINEA");
    EXPECT_TRUE(rs.seek(Seek::Ge, declaration(cuit, month)));
    return rs;
}

}  // namespace

// A key's lock stands for every row of the key: while one connection holds
// it, nobody else edits, deletes or holds those rows, nor the key (or the
// taxpayer enclosing a declaration); rows of other keys stay free; and the
// other way round, a row being edited keeps the key's lock from being taken.
TEST(KeyLocks, AKeyLockAndTheRowLocksOfItsRowsExcludeEachOther) {
    TestDb t;
    makeKeyed(t.db(), 3);
    Database other = t.openAnother();
    {
        RowLockSet mine(t.db());
        ASSERT_TRUE(mine.lockKey(u"declaracion", declaration(20, 1)));
        auto theirs = lineOf(other, 20, 1);
        EXPECT_EQ(zqtest::errorOf([&] { theirs.edit(); }), err::RowLocked);
        EXPECT_EQ(zqtest::errorOf([&] { theirs.deleteRow(); }), err::RowLocked);
        RowLockSet theirLocks(other);
        EXPECT_FALSE(theirLocks.lockCurrent(theirs));
        EXPECT_FALSE(theirLocks.lockKey(u"declaracion", declaration(20, 1)));
        EXPECT_FALSE(theirLocks.lockKey(u"contribuyente", {Value(Currency::fromInt(20))}))
            << "the taxpayer of a declaration in bulk work";
        // Another declaration, the taxpayer's own row and another taxpayer stay free.
        auto second = lineOf(other, 20, 2);
        second.edit();
        second.cancelUpdate();
        auto person = other.openTable("PERSONA");
        person.setIndex("IPERSONA");
        ASSERT_TRUE(person.seek(Seek::Eq, {Value(Currency::fromInt(20))}));
        person.edit();
        person.cancelUpdate();
        EXPECT_TRUE(theirLocks.lockKey(u"declaracion", declaration(30, 1)));
        theirLocks.releaseAll();
        // This connection's own rows of the key need no row lock of their own.
        auto own = lineOf(t.db(), 20, 1);
        own.edit();
        own.set("Nro", int32_t(99));
        own.update();
    }
    {
        // A row being edited keeps its declaration and its taxpayer from bulk work.
        auto theirs = lineOf(other, 20, 1);
        theirs.edit();
        RowLockSet mine(t.db());
        EXPECT_FALSE(mine.lockKey(u"declaracion", declaration(20, 1)));
        EXPECT_FALSE(mine.lockKey(u"contribuyente", {Value(Currency::fromInt(20))}));
        EXPECT_EQ(mine.size(), 0u);
        theirs.cancelUpdate();
        EXPECT_TRUE(mine.lockKey(u"contribuyente", {Value(Currency::fromInt(20))}));
        auto person = other.openTable("PERSONA");
        person.setIndex("IPERSONA");
        ASSERT_TRUE(person.seek(Seek::Eq, {Value(Currency::fromInt(20))}));
        EXPECT_EQ(zqtest::errorOf([&] { person.edit(); }), err::RowLocked) << "the taxpayer's own rows too";
    }
    {
        // A holder that goes away frees the key at once.
        RowLockSet theirs(other);
        ASSERT_TRUE(theirs.lockKey(u"contribuyente", {Value(Currency::fromInt(30))}));
        other.close();
        RowLockSet mine(t.db());
        EXPECT_TRUE(mine.lockKey(u"contribuyente", {Value(Currency::fromInt(30))}));
    }
    RowLockSet mine(t.db());
    EXPECT_EQ(zqtest::errorOf([&] { mine.lockKey(u"nada", {}); }), err::InvalidArgument);
    EXPECT_EQ(zqtest::errorOf([&] { mine.lockKey(u"declaracion", {Value(1)}); }), err::InvalidArgument);
}

// Deleting every row of a declaration or a taxpayer takes a fixed number of
// locks whatever the number of rows (one lock per row costs the kernel time
// that grows with their square), and still waits for a row another user
// edits, deleting it too once it is free.
TEST(KeyLocks, ABulkDeleteTakesOneLockAndWaitsForAnEditedRow) {
    zqtest::ScriptedUi ui;
    TestDb t;
    makeKeyed(t.db(), 2000);
    Database other = t.openAnother();
    auto theirs = lineOf(other, 20, 1);
    theirs.moveNext();
    theirs.edit();
    int turns = 0;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (++turns == 10) theirs.cancelUpdate();
    });
    release.start(0);
    std::vector<TableRecordset> tables;
    tables.push_back(t.db().openTable("LINEA"));
    tables.back().setIndex("ILINEA");
    const uint64_t before = t.db().impl()->locks.lockCalls();
    deleteRowsLocked(t.db(), tables, declaration(20, 1));
    release.stop();
    EXPECT_GE(turns, 10) << "it waited for the edited row";
    EXPECT_LE(t.db().impl()->locks.lockCalls() - before, 20u);
    EXPECT_EQ(countEqual(t.db(), u"LINEA", {}), 2002) << "the other declarations' rows stay";

    tables.clear();
    tables.push_back(t.db().openTable("LINEA"));
    tables.back().setIndex("ILINEA");
    tables.push_back(t.db().openTable("PERSONA"));
    tables.back().setIndex("IPERSONA");
    // A long delete lets the event loop turn between its steps, input held
    // back as in a batch; `each` still sees every row.
    ui.setTickPerRead(20);
    int heldTurns = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (batchRunning()) ++heldTurns;
    });
    watch.start(0);
    const uint64_t again = t.db().impl()->locks.lockCalls();
    long seen = 0;
    const std::vector<long> deleted =
        deleteRowsLocked(t.db(), tables, {Value(Currency::fromInt(30))}, [&](const TableRecordset&) { ++seen; });
    watch.stop();
    EXPECT_LE(t.db().impl()->locks.lockCalls() - again, 20u);
    EXPECT_GE(heldTurns, 2);
    EXPECT_EQ(seen, 2002);
    EXPECT_EQ(deleted, (std::vector<long>{2001, 1}));
    EXPECT_FALSE(batchRunning());
    EXPECT_EQ(countEqual(t.db(), u"LINEA", {}), 1);
    EXPECT_EQ(countEqual(t.db(), u"PERSONA", {}), 1);
    // Nothing stays held.
    auto person = other.openTable("PERSONA");
    person.moveFirst();
    person.edit();
    person.cancelUpdate();
    other.close();
}

TEST(CountLike, AgreesWithTheMatcherRowByRow) {
    TestDb t;
    const std::vector<std::optional<QString>> names{QString("PEREZ JUAN"), QString("perez ana  "), QString("GOMEZ"),
                                                    std::nullopt, QString(""), QString("DIAZ 2"), QString("ÑANDÚ SA")};
    makeNames(t.db(), names);
    const QString patterns[] = {"**", "*PEREZ*", "*perez*", "*ANA", "*#*", "*[!A-Z]*", "*ñ*", "[", "?*"};
    for (const QString& p : patterns)
        for (LikeCompare c : {LikeCompare::Binary, LikeCompare::Text}) {
            long expected = 0;
            for (const auto& n : names) {
                QString text = n.value_or(QString());
                while (text.endsWith(u' ')) text.chop(1);
                if (likeMatch(text, p, c)) ++expected;
            }
            EXPECT_EQ(countLike(t.db(), u"NOMBRES", u"Nombre", p, c), expected) << p.toStdString() << int(c);
        }
    EXPECT_EQ(countLike(t.db(), u"nombres", u"NOMBRE", "*", LikeCompare::Text), 7) << "names in any case";
    EXPECT_EQ(zqtest::errorOf([&] { countLike(t.db(), u"NADA", u"Nombre", "*"); }), err::TableNotFound);
    EXPECT_EQ(zqtest::errorOf([&] { countLike(t.db(), u"NOMBRES", u"Nada", "*"); }), err::ItemNotFoundInCollection);
}

TEST(CountEach, CountsTheRowsAndEachConditionInOnePass) {
    TestDb t;
    makeNames(t.db(), {QString("PEREZ JUAN"), QString("perez juan"), QString("GOMEZ"), std::nullopt});
    using Cond = std::vector<std::pair<QString, Value>>;
    EXPECT_EQ(countEach(t.db(), u"NOMBRES", {}, Cond{{"Nombre", Value(QString("Perez Juan"))}, {"Nombre", Value(QString("NADIE"))}}),
              (std::vector<long>{4, 2, 0}))
        << "texts compared in any case; a null is no match";
    EXPECT_EQ(countEach(t.db(), u"NOMBRES", Cond{{"Nombre", Value(QString("NADIE"))}}, Cond{{"Nombre", Value(QString("NADIE"))}}),
              (std::vector<long>{0, 0}))
        << "no rows: zero, not null";
    EXPECT_EQ(countEach(t.db(), u"NOMBRES", {}, Cond{{"Nombre", Value(QString("PEREZ JUAN"))}}, TextMatch::Exact),
              (std::vector<long>{4, 1}))
        << "exactly: letter case counts";
    EXPECT_EQ(countEqual(t.db(), u"NOMBRES", Cond{{"Nombre", Value(QString("gomez"))}}), 1);
    EXPECT_EQ(zqtest::errorOf([&] { countEach(t.db(), u"NOMBRES", {}, Cond{{"Nada", Value(1)}}); }),
              err::ItemNotFoundInCollection);
}
