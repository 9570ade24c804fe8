// Row locks held together for a batch, and the engine's count of the rows
// a Like pattern lets through.

#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/count.h"
#include "runtime/db/likefunction.h"
#include "runtime/db/rowlockset.h"
#include "tests/support/errors.h"
#include "tests/support/testdb.h"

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
