/*
 * Tests of the database layer over SQLite. They cover table definitions in the catalog, recordsets
 * opened by openTable with setIndex, seek and moves, and the addNew/edit, update, cancelUpdate
 * cycle. They also cover SQL queries with bound values, nested transactions, row locks between
 * connections and processes, the case- and accent-aware collation, and failures when opening
 * files. The RecordLayer fixture creates IBDJRETEN in a fresh TestDb before each test, and
 * addRetention writes one row through its own recordset. Tests that need a second connection get
 * it from openAnother, on the same file.
 */
#include "runtime/core/error.h"
#include "runtime/db/collation.h"
#include "runtime/db/database.h"
#include "tests/support/helpers.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <sqlite3.h>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>

#include "tests/support/errors.h"

using zqtest::errorOf;
#include <sys/stat.h>

using namespace zq;
using zqtest::TestDb;

namespace {


// A per-declaration table: key (cuit, year, month, seq, nro).
TableDef retentions() {
    // The unique index covers the five declaration fields in order, and the second index on
    // AGAgente allows duplicates and Nulls.
    TableDef t;
    t.name = "IBDJRETEN";
    t.fields = {{"IbCuit", FieldType::Currency, 0}, {"DJMAno", FieldType::Integer, 0}, {"DJMMes", FieldType::Integer, 0},
                {"DJMSec", FieldType::Integer, 0},  {"DJRETNro", FieldType::Integer, 0}, {"DJRETImp", FieldType::Currency, 0},
                {"DJRETFec", FieldType::Date, 0},  {"AGAgente", FieldType::Text, 10}, {"DJRETCoef", FieldType::Double, 0},
                {"DJRETNum", FieldType::Long, 0}};
    t.indexes = {{"IIBDJRETEN", {"IbCuit", "DJMAno", "DJMMes", "DJMSec", "DJRETNro"}, true},
                 {"IIBDJRETEN1", {"AGAgente"}, false}};
    return t;
}

// The Currency is parsed once; the literal holds only digits, so the optional is filled.
const Currency kCuit = *Currency::parse(u"20123456786");

// Each call opens its own recordset and writes one row. update throws DuplicateKey when the five
// key fields repeat and FieldTooSmall when the agent text is longer than 10, and no row is written
// in either case.
void addRetention(Database& db, int16_t year, int16_t month, int16_t seq, int16_t nro, const char* amount,
                  const QString& agent = "A1") {
    auto rs = db.openTable("IBDJRETEN");
    rs.addNew();
    rs.set("IbCuit", kCuit);
    rs.set("DJMAno", year);
    rs.set("DJMMes", month);
    rs.set("DJMSec", seq);
    rs.set("DJRETNro", nro);
    rs.set("DJRETImp", *Currency::parse(QString::fromLatin1(amount)));
    rs.set("AGAgente", agent);
    rs.update();
}

class RecordLayer : public ::testing::Test {
protected:
    void SetUp() override { t.db().createTable(retentions()); }
    TestDb t;
};

}  // namespace

TEST_F(RecordLayer, CatalogReadsBackWhatWasCreated) {
    // The lookup ignores case, and the definition comes back in the created spelling with fields
    // and indexes in their created order.
    TableDef back = t.db().tableDef("ibdjreten");
    TableDef want = retentions();
    EXPECT_EQ(back.name, want.name);
    ASSERT_EQ(back.fields.size(), want.fields.size());
    for (size_t i = 0; i < want.fields.size(); ++i) EXPECT_EQ(back.fields[i], want.fields[i]) << i;
    ASSERT_EQ(back.indexes.size(), 2u);
    EXPECT_EQ(back.indexes[0], want.indexes[0]);
    EXPECT_EQ(back.indexes[1], want.indexes[1]);
    EXPECT_EQ(t.db().tableNames(), QStringList{"IBDJRETEN"});

    t.db().addField("IBDJRETEN", {"ACTALIC17", FieldType::Double, 0});
    EXPECT_EQ(t.db().tableDef("IBDJRETEN").fields.back().name, "ACTALIC17");
    // Field names clash regardless of case.
    EXPECT_EQ(errorOf([&] { t.db().addField("IBDJRETEN", {"actalic17", FieldType::Double, 0}); }), err::FieldExists);
    EXPECT_EQ(errorOf([&] { t.db().tableDef("NOPE"); }), err::TableNotFound);
    EXPECT_EQ(errorOf([&] { t.db().openTable("NOPE"); }), err::TableNotFound);
    // An unknown index name gives error 3015, distinct from the unknown-field error on the next
    // line.
    EXPECT_EQ(errorOf([&] { t.db().openTable("IBDJRETEN").setIndex("INOPE"); }), 3015);
    EXPECT_EQ(errorOf([&] { t.db().openTable("IBDJRETEN").value("NOPE"); }), err::ItemNotFoundInCollection);
}

TEST_F(RecordLayer, WalkOverOneDeclarationStopsAtItsPrefix) {
    addRetention(t.db(), 2024, 5, 0, 1, "10");
    addRetention(t.db(), 2024, 5, 0, 2, "20");
    // In the index this seq 1 row follows the three seq 0 rows of May, so the prefix walk must
    // stop before it.
    addRetention(t.db(), 2024, 5, 1, 1, "400");  // the rectifying sequence: must not be summed
    addRetention(t.db(), 2024, 4, 0, 1, "8000");
    addRetention(t.db(), 2024, 5, 0, 3, "30.5");

    auto rs = t.db().openTable("IBDJRETEN", OpenMode::ReadOnly);
    rs.setIndex("IIBDJRETEN");
    std::vector<Value> key{kCuit, int16_t(2024), int16_t(5), int16_t(0)};
    Currency total;
    int n = 0;
    // Seek Ge lands on the first row whose first four key fields are at least the prefix, and
    // matchesPrefix ends the walk at the first row that differs. Rows 1, 2 and 3 give 10 + 20 +
    // 30.5 = 60.5.
    for (rs.seek(Seek::Ge, key); rs.matchesPrefix(key); rs.moveNext()) {
        total += rs.currency("DJRETImp");
        ++n;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(total.toString(), "60.5");

    // "=" on the whole key finds one row; a missing key sets noMatch.
    EXPECT_TRUE(rs.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(5), int16_t(1), int16_t(1)}));
    EXPECT_EQ(rs.currency("DJRETImp").toString(), "400");
    // A failed Eq leaves no current row. matchesPrefix is then false even for a one-value prefix,
    // and moving throws NoCurrentRecord.
    EXPECT_FALSE(rs.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(5), int16_t(2), int16_t(1)}));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_FALSE(rs.matchesPrefix({kCuit}));
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), err::NoCurrentRecord);

    // "<=" finds the last row at or before the key; walking back crosses into the earlier month.
    EXPECT_TRUE(rs.seek(Seek::Le, {kCuit, int16_t(2024), int16_t(5), int16_t(0)}));
    EXPECT_EQ(rs.integer("DJRETNro"), 3);
    // Lt on (cuit, 2024, 5) goes to the last April row, the first row in key order, so one step
    // back reaches bof.
    EXPECT_TRUE(rs.seek(Seek::Lt, {kCuit, int16_t(2024), int16_t(5)}));
    EXPECT_EQ(rs.currency("DJRETImp").toString(), "8000");
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());

    // Whole-table walks both ways in key order.
    QStringList order;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) order << rs.currency("DJRETImp").toString();
    EXPECT_EQ(order, (QStringList{"8000", "10", "20", "30.5", "400"}));
    order.clear();
    for (rs.moveLast(); !rs.bof(); rs.movePrevious()) order << rs.currency("DJRETImp").toString();
    EXPECT_EQ(order, (QStringList{"400", "30.5", "20", "10", "8000"}));
}

TEST_F(RecordLayer, PrefixMatchesReadKeysAsTheirFieldsTypesWhateverTheStorage) {
    addRetention(t.db(), 2024, 5, 0, 1, "10");
    {
        auto rs = t.db().openTable("IBDJRETEN");
        rs.addNew();
        rs.set("IbCuit", kCuit);
        rs.set("DJMAno", int16_t(2024));
        rs.set("DJMMes", int16_t(6));
        rs.set("DJRETNro", int16_t(1));
        // DJMSec is never set, so this row's key holds a Null at its fourth level.
        rs.update();  // DJMSec left Null
    }
    // A row written by another program, its amount stored as a real (the
    // fraction of a ten-thousandth keeps it one).
    ASSERT_EQ(sqlite3_exec(t.db().handle(),
                           "INSERT INTO IBDJRETEN (IbCuit, DJMAno, DJMMes, DJMSec, DJRETNro) "
                           "VALUES (201234567860000.25, 2024, 7, 0, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto rs = t.db().openTable("IBDJRETEN", OpenMode::ReadOnly);
    rs.setIndex("IIBDJRETEN");
    const Currency other = *Currency::parse(u"20123456787");
    struct Case {
        int month;
        std::vector<Value> key;
        bool matches;
    };
    const std::vector<Case> cases = {
        {5, {kCuit, int16_t(2024), int16_t(5), int16_t(0)}, true},
        {5, {kCuit, int32_t(2024), 5.0}, true},  // other kinds, converted as the field's type
        {5, {other}, false},
        {5, {kCuit, int16_t(2023)}, false},
        {5, {kCuit, Value()}, false},                                  // a Null key reads as 0
        {6, {kCuit, int16_t(2024), int16_t(6), Value()}, true},         // Null against Null
        {6, {kCuit, int16_t(2024), int16_t(6), int16_t(0)}, true},      // a stored Null reads as 0
        {6, {kCuit, int16_t(2024), int16_t(6), int16_t(1)}, false},
        {7, {kCuit, int16_t(2024), int16_t(7), int16_t(0)}, true},      // stored as a real
        {7, {other, int16_t(2024)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "month " << c.month << ", " << c.key.size() << " values");
        // Each case positions on its row by the first three key fields, which are unique per month
        // here.
        ASSERT_TRUE(rs.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(c.month)}));
        EXPECT_EQ(rs.matchesPrefix(c.key), c.matches);
        // The same row copied out of the open cursor, and during an edit.
        auto copy = t.db().openTable("IBDJRETEN");
        copy.setIndex("IIBDJRETEN");
        ASSERT_TRUE(copy.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(c.month)}));
        copy.edit();
        EXPECT_EQ(copy.matchesPrefix(c.key), c.matches);
        copy.cancelUpdate();
        EXPECT_EQ(rs.matchesPrefix(c.key), c.matches);
    }
}

TEST_F(RecordLayer, FieldNamesAreKnownByTheirSpellingNotByWhereTheyAreHeld) {
    addRetention(t.db(), 2024, 5, 1, 3, "10");
    auto rs = t.db().openTable("IBDJRETEN");
    rs.setIndex("IIBDJRETEN");
    rs.moveFirst();
    // One buffer spelling one field after another.
    char name[16];
    const std::vector<std::pair<const char*, int>> spellings = {
        {"DJMAno", 2024}, {"DJMMes", 5}, {"djmsec", 1}, {"DJRETNro", 3}, {"DjmAno", 2024}, {"DJMMes", 5}};
    for (int round = 0; round < 2; ++round)
        for (const auto& [spelling, value] : spellings) {
            std::strcpy(name, spelling);
            EXPECT_EQ(rs.integer(name), value) << spelling;
        }
    std::strcpy(name, "DJMAnoX");
    EXPECT_EQ(errorOf([&] { rs.integer(name); }), err::ItemNotFoundInCollection);
    // The same through UTF-16 text, and through QStrings built on the spot.
    char16_t wide[] = u"DJMMes";
    EXPECT_EQ(rs.integer(QStringView(wide)), 5);
    // The six characters are overwritten in place, changing the view's text from DJMMes to DJMAno.
    std::copy_n(u"DJMAno", 6, wide);
    EXPECT_EQ(rs.integer(QStringView(wide)), 2024);
    for (const QString& n : {QStringLiteral("DJMSec"), QStringLiteral("DJRETNro"), QStringLiteral("DJMMES")})
        EXPECT_EQ(rs.integer(QString(n)), n == u"DJMSec" ? 1 : n == u"DJRETNro" ? 3 : 5) << n.toStdString();
}

TEST_F(RecordLayer, RecordsetsOpenedAfterATableChangesShapeUseTheNewShape) {
    addRetention(t.db(), 2024, 5, 0, 1, "10");
    {
        auto rs = t.db().openTable("IBDJRETEN");
        rs.setIndex("IIBDJRETEN");
        ASSERT_TRUE(rs.seek(Seek::Ge, {kCuit}));
        EXPECT_EQ(rs.currency("DJRETImp").toString(), "10");
    }
    // A new field: the next recordset reads and writes it.
    t.db().addField("IBDJRETEN", {"DJRETObs", FieldType::Text, 20});
    {
        auto rs = t.db().openTable("IBDJRETEN");
        rs.setIndex("IIBDJRETEN");
        ASSERT_TRUE(rs.seek(Seek::Ge, {kCuit}));
        // The row written before the field existed reads the new text field as the empty text.
        EXPECT_EQ(rs.text("DJRETObs"), QString());
        rs.addNew();
        rs.set("IbCuit", kCuit);
        rs.set("DJMAno", int16_t(2024));
        rs.set("DJMMes", int16_t(5));
        rs.set("DJMSec", int16_t(0));
        rs.set("DJRETNro", int16_t(2));
        rs.set("DJRETObs", QStringLiteral("nueva"));
        rs.update();
        ASSERT_TRUE(rs.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(5), int16_t(0), int16_t(2)}));
        EXPECT_EQ(rs.text("DJRETObs"), QStringLiteral("nueva"));
    }
    // The table made again with its fields in another order and another key.
    t.db().dropTable("IBDJRETEN");
    TableDef again;
    again.name = "IBDJRETEN";
    again.fields = {{"DJRETNro", FieldType::Integer, 0}, {"IbCuit", FieldType::Currency, 0}, {"DJRETImp", FieldType::Currency, 0}};
    again.indexes = {{"IIBDJRETEN", {"DJRETNro"}, true}};
    t.db().createTable(again);
    for (int16_t n : {int16_t(7), int16_t(4)}) {
        auto rs = t.db().openTable("IBDJRETEN");
        rs.addNew();
        rs.set("DJRETNro", n);
        rs.set("IbCuit", kCuit);
        rs.set("DJRETImp", Currency::fromInt(n * 10));
        rs.update();
    }
    auto rs = t.db().openTable("IBDJRETEN");
    rs.setIndex("IIBDJRETEN");
    QStringList seen;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) seen << QString("%1:%2").arg(rs.integer("DJRETNro")).arg(rs.currency("DJRETImp").toString());
    // Walking the new key orders the rows by DJRETNro, so 4 comes before 7 despite being added
    // second.
    EXPECT_EQ(seen, (QStringList{"4:40", "7:70"}));
    ASSERT_TRUE(rs.seek(Seek::Eq, {int16_t(7)}));
    EXPECT_EQ(rs.currency("IbCuit"), kCuit);
    // DJMAno no longer exists in the rebuilt table.
    EXPECT_EQ(errorOf([&] { rs.integer("DJMAno"); }), err::ItemNotFoundInCollection);
}

TEST_F(RecordLayer, NonUniqueIndexWalksDuplicatesAndNullKeys) {
    // Odd numbers get "B" and even numbers "a", giving agents B1, a2, B3, a4 and B5.
    for (int i = 1; i <= 5; ++i) addRetention(t.db(), 2024, 1, 0, int16_t(i), "1", i % 2 ? "B" : "a");
    {
        auto rs = t.db().openTable("IBDJRETEN");
        rs.addNew();
        rs.set("IbCuit", kCuit);
        rs.set("DJMAno", int16_t(2024));
        rs.set("DJMMes", int16_t(1));
        rs.set("DJMSec", int16_t(0));
        rs.set("DJRETNro", int16_t(9));
        rs.update();  // AGAgente left Null
    }
    auto rs = t.db().openTable("IBDJRETEN");
    rs.setIndex("IIBDJRETEN1");
    QStringList seen;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) seen << QString("%1%2").arg(rs.text("AGAgente")).arg(rs.integer("DJRETNro"));
    EXPECT_EQ(seen, (QStringList{"9", "a2", "a4", "B1", "B3", "B5"}));  // Null first, then case-insensitive
    // With case ignored, "A" equals the "a" rows, so Ge stops at the first of them, number 2.
    EXPECT_TRUE(rs.seek(Seek::Ge, {QStringLiteral("A")}));
    EXPECT_EQ(rs.integer("DJRETNro"), 2);
    // Seeking a Null key is allowed and finds the row whose AGAgente is Null.
    EXPECT_TRUE(rs.seek(Seek::Eq, {Value()}));
    EXPECT_EQ(rs.integer("DJRETNro"), 9);
    rs.moveNext();
    EXPECT_EQ(rs.integer("DJRETNro"), 2);
}

// A walk whose every move comes after a write (so that each move finds its
// place again from the current row) meets the rows of a walk without
// writes, in the same order, forward and backward: first key values that
// repeat and change, Null key values at either level, texts equal but for
// their case.
TEST_F(RecordLayer, AWalkFindingItsPlaceAgainAfterEachWriteMeetsEveryRowOnce) {
    const Currency other = *Currency::parse(u"20999999990"), third = *Currency::parse(u"27000000001");
    int16_t nro = 0;
    // Each row numbered apart; a field given no value is left Null.
    auto add = [&](std::optional<Currency> cuit, std::optional<int16_t> seq, std::optional<QString> agent) {
        auto rs = t.db().openTable("IBDJRETEN");
        rs.addNew();
        if (cuit) rs.set("IbCuit", *cuit);
        rs.set("DJMAno", int16_t(2024));
        rs.set("DJMMes", int16_t(1));
        if (seq) rs.set("DJMSec", *seq);
        rs.set("DJRETNro", ++nro);
        if (agent) rs.set("AGAgente", *agent);
        rs.update();
    };
    // Twelve rows: cuits third, kCuit and other in turn, each with seq 1 then 0 and agents b then
    // A, numbered 1..12 in that order.
    for (const Currency& c : {third, kCuit, other})
        for (int16_t seq : {int16_t(1), int16_t(0)}) {
            add(c, seq, QStringLiteral("b"));
            add(c, seq, QStringLiteral("A"));
        }
    // Rows 13, 14 and 15 put Nulls at the first key level, the second key level and in the agent
    // index.
    add(std::nullopt, int16_t(0), QStringLiteral("a"));
    add(kCuit, std::nullopt, std::nullopt);
    add(other, std::nullopt, QStringLiteral("B"));
    // Bump is a table outside IBDJRETEN, so the writes change the database without touching the
    // walked rows.
    t.db().execute("CREATE TABLE Bump (x INTEGER)");
    auto walk = [&](const char* index, bool forward, bool writes) {
        auto rs = t.db().openTable("IBDJRETEN", OpenMode::ReadOnly);
        rs.setIndex(index);
        QStringList seen;
        for (forward ? rs.moveFirst() : rs.moveLast(); !(forward ? rs.eof() : rs.bof());
             forward ? rs.moveNext() : rs.movePrevious()) {
            seen << QString::number(rs.integer("DJRETNro"));
            // A walk that repeats rows would otherwise never reach eof or bof; more than 2 × 15
            // entries means it has looped.
            if (seen.size() > 2 * nro) break;  // a walk that goes round again ends here
            if (writes) t.db().execute("INSERT INTO Bump VALUES (1)");
        }
        return seen;
    };
    for (const char* index : {"IIBDJRETEN", "IIBDJRETEN1"})
        for (bool forward : {true, false}) {
            SCOPED_TRACE(std::string(index) + (forward ? " forward" : " backward"));
            const QStringList plain = walk(index, forward, false);
            EXPECT_EQ(plain.size(), nro);
            // The joined strings make a failure print both orders in full.
            EXPECT_EQ(walk(index, forward, true).join(u' ').toStdString(), plain.join(u' ').toStdString());
        }
    // The order itself, forward on the main key: Null first at each level.
    EXPECT_EQ(walk("IIBDJRETEN", true, false).join(u' ').toStdString(), "13 14 7 8 5 6 15 11 12 9 10 3 4 1 2");
}

TEST_F(RecordLayer, DuplicateKeyOrTooLongTextWritesNothing) {
    addRetention(t.db(), 2024, 5, 0, 1, "10");
    EXPECT_EQ(errorOf([&] { addRetention(t.db(), 2024, 5, 0, 1, "99"); }), err::DuplicateKey);
    // "ABCDEFGHIJK" is 11 characters against AGAgente's 10.
    EXPECT_EQ(errorOf([&] { addRetention(t.db(), 2024, 5, 0, 2, "99", "ABCDEFGHIJK"); }), err::FieldTooSmall);
    auto rs = t.db().openTable("IBDJRETEN");
    EXPECT_EQ(rs.recordCount(), 1);
    rs.setIndex("IIBDJRETEN");
    rs.moveFirst();
    // Only the first row exists, with its amount 10 rather than either 99.
    EXPECT_EQ(rs.currency("DJRETImp").toString(), "10");

    // A failed update keeps the buffer so the caller can cancel.
    addRetention(t.db(), 2024, 5, 0, 2, "20");
    rs.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(5), int16_t(0), int16_t(2)});
    rs.edit();
    // Changing DJRETNro to 1 makes the key equal to the first row's.
    rs.set("DJRETNro", int16_t(1));
    EXPECT_EQ(errorOf([&] { rs.update(); }), err::DuplicateKey);
    // The buffer is kept in edit mode after the failure, so cancelUpdate can restore the stored
    // number 2.
    EXPECT_EQ(rs.editMode(), EditMode::Editing);
    rs.cancelUpdate();
    EXPECT_EQ(rs.integer("DJRETNro"), 2);
    // Outside an edit, set is refused before the value is even range-checked; inside one, 40000
    // overflows the Integer field.
    EXPECT_EQ(errorOf([&] { rs.set("DJMAno", int32_t(40000)); }), err::UpdateWithoutEdit);
    rs.edit();
    EXPECT_EQ(errorOf([&] { rs.set("DJMAno", int32_t(40000)); }), err::Overflow);
    rs.cancelUpdate();
}

TEST_F(RecordLayer, NullFieldsReadAsTypeDefaults) {
    auto rs = t.db().openTable("IBDJRETEN");
    rs.addNew();
    rs.set("IbCuit", kCuit);
    rs.update();
    // The bookmark of the last modified row moves the recordset onto the row just added before its
    // fields are read.
    rs.setBookmark(rs.lastModified());
    EXPECT_TRUE(rs.isNull("DJRETImp"));
    EXPECT_EQ(rs.currency("DJRETImp"), Currency());
    EXPECT_EQ(rs.integer("DJMAno"), 0);
    EXPECT_EQ(rs.longValue("DJRETNum"), 0);
    EXPECT_EQ(rs.doubleValue("DJRETCoef"), 0.0);
    EXPECT_EQ(rs.text("AGAgente"), QString());
    EXPECT_TRUE(rs.date("DJRETFec").isEmpty());
}

TEST_F(RecordLayer, ValuesRoundTripThroughEveryType) {
    auto rs = t.db().openTable("IBDJRETEN");
    rs.addNew();
    rs.set("IbCuit", kCuit);
    // Raw -123456789 ten-thousandths is -12345.6789.
    rs.set("DJRETImp", Currency::fromRaw(-123456789));
    // A negative serial with a time, -1.25, must come back unchanged.
    rs.set("DJRETFec", *Date::fromYmdHms(1899, 12, 29, 6, 0, 0));
    rs.set("DJRETCoef", 0.1);
    rs.set("DJRETNum", int32_t(-2000000000));
    rs.set("AGAgente", QStringLiteral("Ñandú ü"));
    rs.set("DJMAno", 3.5);  // a double into an Integer field rounds half to even
    rs.update();
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.currency("IbCuit"), kCuit);
    EXPECT_EQ(rs.currency("DJRETImp").toString(), "-12345.6789");
    EXPECT_EQ(rs.date("DJRETFec").serial(), -1.25);
    EXPECT_EQ(rs.doubleValue("DJRETCoef"), 0.1);
    EXPECT_EQ(rs.longValue("DJRETNum"), -2000000000);
    EXPECT_EQ(rs.text("AGAgente"), QStringLiteral("Ñandú ü"));
    EXPECT_EQ(rs.integer("DJMAno"), 4);
}

// Rows added one after the other through one recordset: each text is
// stored as its own UTF-8, whatever the text of the row before was.
TEST_F(RecordLayer, TextsAddedRowAfterRowAreStoredAsTheirOwnUtf8) {
    TableDef notes;
    notes.name = "NOTAS";
    notes.fields = {{"Nro", FieldType::Long, 0}, {"Nota", FieldType::Text, 0}};
    notes.indexes = {{"INOTAS", {"Nro"}, true}};
    t.db().createTable(notes);
    const QString texts[] = {
        QStringLiteral("Una nota bastante más larga que las que vienen después, con ñandú y cigüeña"),
        QStringLiteral("corta"),
        QString(),                             // the empty text, not Null
        QStringLiteral("\u20AC y \U0001D11E"),  // three and four bytes
        QString(QChar(0xD834)) + u'x',         // half a surrogate pair
        QString(QChar(0xDD1E)),
        QStringLiteral("fin"),
    };
    {
        Transaction tr(t.db());
        auto rs = t.db().openTable("NOTAS");
        // One recordset adds every row, so a buffer left from a longer earlier text must not leak
        // into a shorter later one.
        for (int32_t i = 0; i < int32_t(std::size(texts)); ++i) {
            rs.addNew();
            rs.set("Nro", i);
            rs.set("Nota", texts[i]);
            rs.update();
        }
        tr.commit();
    }
    for (int32_t i = 0; i < int32_t(std::size(texts)); ++i) {
        SCOPED_TRACE(i);
        // The stored bytes are compared in hex against what QString::toUtf8 produces for the same
        // text.
        auto q = t.db().query("SELECT hex(Nota), typeof(Nota) FROM NOTAS WHERE Nro = ?", {Value(i)});
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.value(0).toText(), QString::fromLatin1(texts[i].toUtf8().toHex().toUpper()));
        // typeof is "text" for every row, including the empty text, so it was not stored as Null.
        EXPECT_EQ(q.value(1).toText(), "text");
    }
}

TEST_F(RecordLayer, SeesRowsCommittedByAnotherConnection) {
    addRetention(t.db(), 2024, 5, 0, 1, "10");
    addRetention(t.db(), 2024, 5, 0, 3, "30");
    Database other = t.openAnother();
    auto rs = t.db().openTable("IBDJRETEN");
    rs.setIndex("IIBDJRETEN");
    rs.moveFirst();
    ASSERT_EQ(rs.integer("DJRETNro"), 1);
    // This row is committed by the other connection after the walk has started.
    addRetention(other, 2024, 5, 0, 2, "20");  // lands between the current row and the next
    rs.moveNext();
    // The move finds row 2, which was not there when the walk began, so it looks for its next row
    // afresh rather than from a saved list.
    EXPECT_EQ(rs.integer("DJRETNro"), 2);
    // A deletion by the other connection: the walk survives it.
    {
        auto o = other.openTable("IBDJRETEN");
        o.setIndex("IIBDJRETEN");
        ASSERT_TRUE(o.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(5), int16_t(0), int16_t(2)}));
        // The other connection deletes row 2, which is this recordset's current row.
        o.deleteRow();
    }
    rs.moveNext();
    // Moving on from the deleted row still reaches row 3.
    EXPECT_EQ(rs.integer("DJRETNro"), 3);
    // Edit reads the row afresh.
    {
        auto o = other.openTable("IBDJRETEN");
        o.setIndex("IIBDJRETEN");
        o.seek(Seek::Eq, {kCuit, int16_t(2024), int16_t(5), int16_t(0), int16_t(3)});
        o.edit();
        o.set("DJRETImp", Currency::fromInt(33));
        o.update();
    }
    rs.edit();
    // edit shows 33, the other connection's committed value, rather than the 30 seen before.
    EXPECT_EQ(rs.currency("DJRETImp").toString(), "33");
    rs.cancelUpdate();
}

TEST_F(RecordLayer, DeletingTheCurrentRowKeepsThePlaceForTheNextMove) {
    for (int i = 1; i <= 3; ++i) addRetention(t.db(), 2024, 5, 0, int16_t(i), "1");
    auto rs = t.db().openTable("IBDJRETEN");
    rs.setIndex("IIBDJRETEN");
    rs.moveFirst();
    rs.moveNext();
    // After deleteRow there is no current row, and reading a field throws error 3167.
    rs.deleteRow();
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_EQ(errorOf([&] { rs.currency("DJRETImp"); }), 3167);
    // The next move continues from the deleted row's place, reaching row 3, and the count drops
    // from 3 to 2.
    rs.moveNext();
    EXPECT_EQ(rs.integer("DJRETNro"), 3);
    EXPECT_EQ(rs.recordCount(), 2);
}

TEST_F(RecordLayer, RowLockedByAnotherConnectionUntilReleased) {
    addRetention(t.db(), 2024, 5, 0, 1, "10");
    Database other = t.openAnother();
    auto mine = t.db().openTable("IBDJRETEN");
    mine.moveFirst();
    mine.edit();

    auto theirs = other.openTable("IBDJRETEN");
    theirs.moveFirst();
    // Both edit and deleteRow are refused while the first connection edits the row, and the
    // refused recordset stays out of edit mode.
    EXPECT_EQ(errorOf([&] { theirs.edit(); }), err::RowLocked);
    EXPECT_EQ(errorOf([&] { theirs.deleteRow(); }), err::RowLocked);
    EXPECT_EQ(theirs.editMode(), EditMode::None);
    EXPECT_TRUE(other.rowLocksHeldElsewhere());
    EXPECT_FALSE(t.db().rowLocksHeldElsewhere());  // its own lock does not count

    mine.set("DJRETImp", Currency::fromInt(11));
    // The lock ends with update, with a move, or with closing the connection, and the other
    // connection's edit succeeds after each one.
    mine.update();  // releases
    EXPECT_FALSE(other.rowLocksHeldElsewhere());
    theirs.edit();
    theirs.cancelUpdate();

    mine.edit();
    mine.moveFirst();  // a move releases too
    theirs.edit();
    theirs.cancelUpdate();

    mine.edit();
    t.db().close();  // closing the connection releases
    theirs.edit();
    theirs.cancelUpdate();
}

// The helper process opens the database, locks the first row by editing it and reports "locked".
// It then sleeps without end so the lock lasts until the process is killed.
static zqtest::HelperRegistration lockRowHelper("lock-first-row", [](const QStringList& args) {
    Database db = Database::open(args.value(0));
    auto rs = db.openTable(args.value(1));
    rs.moveFirst();
    rs.edit();
    std::printf("locked\n");
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
    return 0;
});

TEST_F(RecordLayer, LockOfAKilledProcessVanishes) {
    addRetention(t.db(), 2024, 5, 0, 1, "10");
    std::unique_ptr<QProcess> p(zqtest::startHelper("lock-first-row", {t.path(), "IBDJRETEN"}));
    // The test waits for the line so that the row is locked before it tries to edit.
    ASSERT_EQ(p->readLine().trimmed(), "locked");
    auto rs = t.db().openTable("IBDJRETEN");
    rs.moveFirst();
    EXPECT_EQ(errorOf([&] { rs.edit(); }), err::RowLocked);
    p->kill();
    p->waitForFinished();
    // Once the process is gone its lock no longer blocks the edit.
    rs.edit();
    EXPECT_EQ(rs.editMode(), EditMode::Editing);
    rs.cancelUpdate();
}

TEST_F(RecordLayer, TransactionRollsBackUnlessCommitted) {
    {
        // The transaction is destroyed without commit, so the added row is discarded.
        Transaction tr(t.db());
        addRetention(t.db(), 2024, 5, 0, 1, "10");
    }
    EXPECT_EQ(t.db().openTable("IBDJRETEN").recordCount(), 0);
    {
        Transaction outer(t.db());
        addRetention(t.db(), 2024, 5, 0, 1, "10");
        {
            // Destroying the inner level rolls back only row 2. The outer commit keeps row 1 and
            // leaves the level at 0.
            Transaction inner(t.db());
            addRetention(t.db(), 2024, 5, 0, 2, "20");
        }  // the nested level alone rolls back
        outer.commit();
    }
    EXPECT_EQ(t.db().openTable("IBDJRETEN").recordCount(), 1);
    EXPECT_EQ(t.db().transactionLevel(), 0);
}

TEST_F(RecordLayer, SqlQueriesBindEveryValue) {
    // The agent text holds a quote and SQL text; it is stored and read back verbatim because
    // values are bound, not spliced into the statement.
    addRetention(t.db(), 2024, 5, 0, 1, "10.25", "X';DROP--");
    addRetention(t.db(), 2024, 5, 0, 2, "20");
    addRetention(t.db(), 2024, 6, 0, 1, "99");
    auto q = t.db().query("SELECT DJRETNro, AGAgente, DJRETImp FROM IBDJRETEN WHERE IbCuit = ? AND DJMMes = ? "
                          "ORDER BY DJRETNro DESC",
                          {kCuit, int16_t(5)});
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.integer("DJRETNro"), 2);
    q.moveNext();
    EXPECT_EQ(q.text("AGAgente"), "X';DROP--");
    EXPECT_EQ(q.currency("DJRETImp").toString(), "10.25");
    q.moveNext();
    EXPECT_TRUE(q.eof());

    auto s = t.db().query("SELECT SUM(DJRETImp) AS Total, COUNT(*) AS N FROM IBDJRETEN WHERE DJMMes = ?", {int16_t(5)});
    EXPECT_EQ(s.currency("Total").toString(), "30.25");
    EXPECT_EQ(s.longValue("N"), 2);
    // The "DELETE *" form is accepted and returns the number of rows deleted, the one June row.
    EXPECT_EQ(t.db().execute("DELETE * FROM IBDJRETEN WHERE DJMMes = ?", {int16_t(6)}), 1);
    // An unknown column gives ItemNotFoundInCollection and an unknown table gives TableNotFound.
    EXPECT_EQ(errorOf([&] { t.db().query("SELECT Nope FROM IBDJRETEN"); }), err::ItemNotFoundInCollection);
    EXPECT_EQ(errorOf([&] { t.db().query("SELECT * FROM Nope"); }), err::TableNotFound);
}

TEST(Collation, CaseInsensitiveWithAccentsNextToTheirLetter) {
    EXPECT_EQ(collate(u"abc", u"ABC"), 0);
    EXPECT_LT(collate(u"e", u"é"), 0);
    EXPECT_LT(collate(u"é", u"f"), 0);
    // Letters are first compared without accents or case, so "nandu" < "nube". The accent only
    // breaks ties, putting "Nandu" before "Ñandú", and "Ñandú" < "Nandv" because u < v.
    EXPECT_LT(collate(u"Ñandú", u"Nube"), 0);  // "nandu" < "nube"
    EXPECT_LT(collate(u"Nandu", u"Ñandú"), 0);
    EXPECT_LT(collate(u"Ñandú", u"Nandv"), 0);
    EXPECT_LT(collate(u"ab", u"abc"), 0);
    EXPECT_EQ(collate(u"ÁRBOL", u"árbol"), 0);
    // The UTF-8 form takes byte lengths; each of these letters is 2 bytes.
    EXPECT_EQ(collateUtf8("Ñ", 2, "ñ", 2), 0);

    // The same order in the database, on every connection.
    TestDb t;
    // The unique index uses the same collation, so "ZETA" collides with "zeta".
    t.db().createTable({"T", {{"Name", FieldType::Text, 20}}, {{"IT", {"Name"}, true}}});
    for (const char* n : {"zeta", "Élite", "elite", "Ñandú", "nube", "Oso", "abeja"}) {
        auto rs = t.db().openTable("T");
        rs.addNew();
        rs.set("Name", QString::fromUtf8(n));
        rs.update();
    }
    auto dup = t.db().openTable("T");
    dup.addNew();
    dup.set("Name", QStringLiteral("ZETA"));
    EXPECT_EQ(errorOf([&] { dup.update(); }), err::DuplicateKey);
    Database other = t.openAnother();
    // A second connection sorts ORDER BY with the same collation, putting "elite" just before
    // "Élite".
    auto q = other.query("SELECT Name FROM T ORDER BY Name");
    QStringList names;
    for (; !q.eof(); q.moveNext()) names << q.text("Name");
    EXPECT_EQ(names, (QStringList{"abeja", "elite", "Élite", "Ñandú", "nube", "Oso", "zeta"}));
}

TEST(DatabaseOpen, BadFilesGiveAClearErrorAndCreateNothing) {
    zqtest::TempFolder dir;
    struct Case { QString path; int number; const char* reasonPart; };
    QFile text(dir.file("text.MDB"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all, just text\n");
    text.close();
    QFile empty(dir.file("empty.MDB"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Each failure must carry its error number plus a text holding the path and a part of the
    // Spanish reason.
    const Case cases[] = {
        {dir.file("missing.MDB"), err::FileNotFound, "no existe"},
        {dir.file("nofolder/x.MDB"), err::InvalidPath, "carpeta"},
        {dir.file("text.MDB"), err::NotADatabase, "no es una base de datos"},
        {dir.file("empty.MDB"), err::NotADatabase, "no es una base de datos"},
        {dir.path(), err::CannotOpenFile, "carpeta"},
    };
    for (const auto& c : cases) {
        try {
            Database::open(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
            EXPECT_TRUE(e.text().contains(c.path)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.reasonPart))) << e.text().toStdString();
        }
    }
    // A failed open neither creates the missing file nor changes the 33 bytes of the text file.
    EXPECT_FALSE(QFile::exists(dir.file("missing.MDB")));
    EXPECT_EQ(QFile(dir.file("text.MDB")).size(), 33);
    // Creating over an existing file is refused with error 3204.
    EXPECT_EQ(errorOf([&] { Database::create(dir.file("text.MDB")); }), 3204);
}

TEST(DatabaseOpen, FileLockedByAnotherProgramIsRefused) {
    TestDb t;
    t.db().close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(t.path().toUtf8().constData(), &raw), SQLITE_OK);
    // An exclusive lock held through a raw SQLite handle makes the open fail with FileInUse.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        Database::open(t.path());
        ADD_FAILURE() << "opened a locked file";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::FileInUse);
        EXPECT_TRUE(e.text().contains(t.path()));
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

TEST(DatabaseOpen, ReadOnlyFileIsRefused) {
    // Root is skipped because it bypasses the read-only mode set below.
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    TestDb t;
    t.db().close();
    ASSERT_EQ(chmod(t.path().toLocal8Bit().constData(), 0444), 0);
    EXPECT_EQ(errorOf([&] { Database::open(t.path()); }), err::CannotOpenFile);
}

TEST(DatabaseOpen, PasswordIsCheckedAndNeverStoredInTheClear) {
    zqtest::TempFolder dir;
    QString path = dir.file("ZQ_DATA.MDB");
    {
        DatabaseOptions o;
        o.password = "s3cret-Pw";
        Database db = Database::create(path, o);
        EXPECT_TRUE(db.hasPassword());
    }
    DatabaseOptions good;
    good.password = "s3cret-Pw";
    EXPECT_TRUE(Database::open(path, good).isOpen());
    EXPECT_EQ(errorOf([&] { Database::open(path); }), err::InvalidPassword);
    DatabaseOptions bad;
    bad.password = "s3cret-pw";
    // The password is compared with case, and opening with no password is refused.
    EXPECT_EQ(errorOf([&] { Database::open(path, bad); }), err::InvalidPassword);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes must not contain the password text.
    EXPECT_FALSE(f.readAll().contains("s3cret-Pw"));
}
