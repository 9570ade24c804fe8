// The special minimums: the special-units check, the fixed units of three
// codes, the unit generator and the roll-up.

#include "runtime/core/error.h"
#include "runtime/db/database.h"
#include "subrecords/minimums.h"
#include "tests/subrecords/subdb.h"
#include "tests/support/scriptedui.h"

#include <QTimer>
#include <array>
#include <gtest/gtest.h>

using namespace subtest;
using zq::Currency;
using zq::Seek;
using zq::Value;
using zqtest::ScriptedUi;

namespace {

const Currency kCuit = cuit(30500000001);
const Currency kOther = cuit(30500000002);

// Opens the table read-only on the index named "I" plus the table name ("IBUNIDAD" gives
// "IIBUNIDAD") and seeks the key. A missed key fails the test, but the recordset is still
// returned.
zq::TableRecordset row(SubDb& t, const char* table, const std::vector<Value>& key) {
    auto rs = t.db().openTable(table, zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("I") + table);
    EXPECT_TRUE(rs.seek(Seek::Eq, key)) << table;
    return rs;
}

// ---- PCONTROLACTIVESP_MOD

TEST(SpecialUnitsCheck, AnyFailingActivityGivesZeroWithOneMessageEach) {
    // Each case lists its expected messages in order and the ok flag. Any failing activity gives
    // 0, and so does having no activities at all.
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int16_t>> activities;  // code, total units, numbered 1, 2...
        std::vector<const char*> messages;
        int16_t ok;
    };
    // The code sits right-aligned in six places in the message, which is why 92491 is preceded by
    // two blanks.
    const Case cases[] = {
        {"failing first", {{551222, 0}, {100000, 0}}, {"Ha declarado la Actividad Especial 551222 y no declaro unidades."}, 0},
        {"failing last", {{100000, 0}, {551222, 0}}, {"Ha declarado la Actividad Especial 551222 y no declaro unidades."}, 0},
        {"two failing", {{551222, 0}, {92491, 0}},
         {"Ha declarado la Actividad Especial 551222 y no declaro unidades.",
          "Ha declarado la Actividad Especial  92491 y no declaro unidades."},
         0},
        {"units declared", {{551222, 3}, {100000, 0}}, {}, 1},
        {"602180 without units", {{602180, 0}}, {}, 1},
        {"no activities", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SubDb t;
        t.addCategory(1, 551222, "1");
        t.addCategory(2, 92491, "1");
        t.addCategory(3, 602180, "1");
        t.addActivity(kOther, 1, 551222, 0);  // another taxpayer's failing activity
        int16_t nro = 0;
        // Activities are numbered 1, 2 and so on for kCuit, in the order listed, each with its
        // given total of units.
        for (auto [code, total] : c.activities) t.addActivity(kCuit, ++nro, code, total);
        ScriptedUi ui;
        for (const char* m : c.messages) ui.expectMessage(QString::fromUtf8(m));
        Currency k = kCuit;
        // ok starts at -1 so that a case expecting 0 shows Execute wrote it.
        int16_t ok = -1;
        PCONTROLACTIVESP_MOD::Execute(k, ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        auto shown = ui.messages();
        // The size is asserted before the loop so that a short list is never indexed past its end.
        ASSERT_EQ(shown.size(), c.messages.size()) << c.name;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, QString::fromUtf8(c.messages[i])) << c.name;
            EXPECT_EQ(shown[i].icon, zq::MsgIcon::Information);
        }
    }
}

// ---- PPRC45_MOD

TEST(FixedUnits, TheCallersUnitsOfTheThreeCodesAndTheirActivities) {
    // Only kCuit's first activity has a code handled here; activity 2 (551222) and kOther's
    // activity of the same code show what is left alone.
    SubDb t;
    t.addActivity(kCuit, 1, 552120);
    t.addActivity(kCuit, 2, 551222);
    t.addActivity(kOther, 1, 552120);
    t.addUnit(kCuit, 1, 1, 0, 7);
    t.addUnit(kCuit, 1, 2, 0, 9);
    t.addUnit(kCuit, 2, 1, 0, 5);
    t.addUnit(kOther, 1, 1, 0, 4);
    Currency k = kCuit;
    EXPECT_TRUE(PPRC45_MOD::Execute(k));
    for (int16_t u : {1, 2}) {
        auto r = row(t, "IBUNIDAD", {kCuit, int16_t(1), u});
        // Each unit of the activity gets quantity 1 and the fixed values 200 and 300.
        EXPECT_EQ(r.integer("UniCant"), 1);
        EXPECT_EQ(r.currency("UniMinimo2016"), Currency::fromInt(200));
        EXPECT_EQ(r.currency("UniMinimo2017"), Currency::fromInt(300));
    }
    auto a = row(t, "IBACTIV", {kCuit, int16_t(1)});
    // The activity gets a total of 1 and twelve times one unit's value, 200 × 12 = 2400 and 300 ×
    // 12 = 3600, not a sum over its two units.
    EXPECT_EQ(a.integer("IbActivTotalUni"), 1);
    EXPECT_EQ(a.currency("IbActivMinAnual2016"), Currency::fromInt(2400));
    EXPECT_EQ(a.currency("IbActivMinAnual2017"), Currency::fromInt(3600));
    EXPECT_EQ(row(t, "IBUNIDAD", {kCuit, int16_t(2), int16_t(1)}).integer("UniCant"), 5) << "another code";
    auto theirs = row(t, "IBUNIDAD", {kOther, int16_t(1), int16_t(1)});
    EXPECT_EQ(theirs.integer("UniCant"), 4) << "another taxpayer's unit of the code";
    EXPECT_TRUE(theirs.isNull("UniMinimo2017"));
    EXPECT_EQ(row(t, "IBACTIV", {kOther, int16_t(1)}).integer("IbActivTotalUni"), 0);
}

TEST(FixedUnits, AFailureLeavesNothingWritten) {
    SubDb t;
    t.addActivity(kCuit, 1, 552113);
    t.addUnit(kCuit, 1, 1, 0, 7);
    t.addUnit(kCuit, 1, 2, 0, 9);
    // The trigger refuses the update of unit 2 only. Unit 1 keeping 7 and the activity keeping 0
    // show that the whole run is undone together.
    t.db().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON IBUNIDAD WHEN NEW.UniNro = 2 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error No."));
    Currency k = kCuit;
    EXPECT_FALSE(PPRC45_MOD::Execute(k));
    EXPECT_EQ(row(t, "IBUNIDAD", {kCuit, int16_t(1), int16_t(1)}).integer("UniCant"), 7);
    EXPECT_EQ(row(t, "IBACTIV", {kCuit, int16_t(1)}).integer("IbActivTotalUni"), 0);
}

TEST(FixedUnits, ALockedUnitIsWaitedForBeforeTheTransaction) {
    SubDb t;
    t.addActivity(kCuit, 1, 552290);
    t.addUnit(kCuit, 1, 1, 0, 7);
    ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 10)));
    zq::Database other = t.openAnother();
    auto theirs = other.openTable("IBUNIDAD");
    theirs.moveFirst();
    theirs.edit();
    int passes = 0;
    bool writerBlocked = false;
    QTimer release;
    // On the tenth turn the other user writes its row and so lets it go. An error there would mean
    // this side held the table while it waited.
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (++passes == 10) {
            // While this side waits, it holds no transaction: the other user can still write.
            theirs.set("UniCant", int16_t(8));
            try {
                theirs.update();
            } catch (const zq::Error&) {
                writerBlocked = true;
            }
        }
    });
    release.start(0);
    Currency k = kCuit;
    EXPECT_TRUE(PPRC45_MOD::Execute(k));
    EXPECT_FALSE(writerBlocked);
    // This side's 1 lands over the other user's 8, so the wait ended before this side wrote.
    EXPECT_EQ(row(t, "IBUNIDAD", {kCuit, int16_t(1), int16_t(1)}).integer("UniCant"), 1);
}

// ---- PAGREGAACTESP_MOD

TEST(UnitGenerator, OneUnitPerCategoryNumberedInCategoryOrder) {
    SubDb t;
    // Categories are added out of order, and category 5 belongs to another code.
    t.addCategory(9, 551222, "3");
    t.addCategory(4, 551222, "1");
    t.addCategory(5, 100000, "1");
    t.addCategory(7, 551222, "2");
    // Activity number 32767, the largest int16 value, is the activity the units go under.
    t.addActivity(kCuit, 32767, 551222);
    t.addUnit(kCuit, 1, 1, 4);  // another activity's unit
    t.addUnit(kOther, 32767, 1, 4);
    Currency k = kCuit;
    // The last argument chooses the work: 0 adds the units and 1 deletes them.
    int16_t nro = 32767, add = 0, del = 1;
    int32_t code = 551222;
    EXPECT_TRUE(PAGREGAACTESP_MOD::Execute(k, nro, code, add));
    const int16_t expected[][2] = {{1, 4}, {2, 7}, {3, 9}};
    // Units 1, 2 and 3 take categories 4, 7 and 9, with no quantity and no minimum yet.
    for (auto [u, minNro] : expected) {
        auto r = row(t, "IBUNIDAD", {kCuit, nro, u});
        EXPECT_EQ(r.integer("MinNro"), minNro);
        EXPECT_TRUE(r.isNull("UniCant"));
        EXPECT_TRUE(r.isNull("UniMinimo2017"));
        EXPECT_EQ(r.currency("UniMinimo2017"), Currency()) << "a Null minimum reads as 0";
    }
    // Three new units plus the two already there, of activity 1 and of kOther.
    EXPECT_EQ(t.count("IBUNIDAD"), 5);
    EXPECT_TRUE(PAGREGAACTESP_MOD::Execute(k, nro, code, add));
    EXPECT_EQ(t.count("IBUNIDAD"), 5) << "a second call adds nothing";
    EXPECT_TRUE(PAGREGAACTESP_MOD::Execute(k, nro, code, del));
    // Deleting removes only this taxpayer's units of activity 32767.
    EXPECT_EQ(t.count("IBUNIDAD"), 2) << "the units of other activities and taxpayers remain";
}

TEST(UnitGenerator, ExistingNumbersAreSkippedAndKept) {
    SubDb t;
    t.addCategory(4, 551222, "1");
    t.addCategory(7, 551222, "2");
    // Unit 1 already exists with MinNro 99, so it is kept as it is and category 7 goes to unit 2.
    t.addUnit(kCuit, 1, 1, 99, 3);
    Currency k = kCuit;
    int16_t nro = 1, add = 0;
    int32_t code = 551222;
    EXPECT_TRUE(PAGREGAACTESP_MOD::Execute(k, nro, code, add));
    EXPECT_EQ(row(t, "IBUNIDAD", {kCuit, nro, int16_t(1)}).integer("MinNro"), 99);
    EXPECT_EQ(row(t, "IBUNIDAD", {kCuit, nro, int16_t(2)}).integer("MinNro"), 7);
}

TEST(UnitGenerator, ACodeWithoutCategoriesAddsNothing) {
    SubDb t;
    t.addCategory(4, 551222, "1");
    Currency k = kCuit;
    int16_t nro = 1, add = 0;
    int32_t code = 123456;
    // A code with no categories still reports success.
    EXPECT_TRUE(PAGREGAACTESP_MOD::Execute(k, nro, code, add));
    EXPECT_EQ(t.count("IBUNIDAD"), 0);
}

TEST(UnitGenerator, AFailureAfterTheFirstUnitLeavesNoUnitAdded) {
    SubDb t;
    t.addCategory(4, 551222, "1");
    t.addCategory(7, 551222, "2");
    t.addCategory(9, 551222, "3");
    // The insert of unit 2 is refused. With no unit left at all, unit 1's insert is undone with
    // it.
    t.db().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON IBUNIDAD WHEN NEW.UniNro = 2 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error No."));
    Currency k = kCuit;
    int16_t nro = 1, add = 0;
    int32_t code = 551222;
    EXPECT_FALSE(PAGREGAACTESP_MOD::Execute(k, nro, code, add));
    EXPECT_EQ(t.count("IBUNIDAD"), 0);
}

// ---- PACTUALIZAMINIMO_MOD

void setUnit(SubDb& t, int16_t u, int16_t quantity, const char* m, const char* m2013, const char* m2016, const char* m2017) {
    auto rs = t.db().openTable("IBUNIDAD");
    rs.addNew();
    rs.set("IbCuit", kCuit);
    rs.set("IbActivNro", int16_t(1));
    rs.set("UniNro", u);
    rs.set("UniCant", quantity);
    rs.set("UniMinimo", money(m));
    rs.set("UNIMINIMO2013", money(m2013));
    rs.set("UniMinimo2016", money(m2016));
    rs.set("UniMinimo2017", money(m2017));
    rs.update();
}

TEST(RollUp, SumsAndFourDecimalQuotientsIntoTheActivity) {
    struct Case {
        const char* name;
        // Each array holds UniMinimo, UNIMINIMO2013, UniMinimo2016 and UniMinimo2017, in that
        // order.
        std::vector<std::array<const char*, 4>> units;  // quantity 2 each
        const char* minAnual;
        const char* minAnual2013;
        const char* minAnual2016;
        const char* minAnual2017;
    };
    // The first two sums are divided by 12 and are not multiplied by the quantity: one unit of
    // 1200 with quantity 2 gives 1200 / 12 = 100. For the thirds, (600 + 400) / 12 = 83.3333 after
    // rounding, while 0.0001 + 1000 = 1000.0001 is stored as summed.
    const Case cases[] = {
        // 2016 and 2017 are stored undivided.
        {"one unit", {{"1200", "2400", "2400", "3600"}}, "100", "200", "2400", "3600"},
        {"thirds", {{"600", "400", "0.0001", "400"}, {"400", "600", "1000", "600.5"}}, "83.3333", "83.3333", "1000.0001",
         "1000.5"},
        // Half to even at the fourth decimal: 0.0006 / 12 = 0.00005, 0.0018 / 12 = 0.00015.
        {"half", {{"0.0006", "0.0018", "0", "0.0030"}}, "0", "0.0002", "0", "0.003"},
        {"none", {}, "0", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        SubDb t;
        t.addActivity(kCuit, 1, 551222, 9);
        int16_t u = 0;
        for (const auto& m : c.units) setUnit(t, ++u, 2, m[0], m[1], m[2], m[3]);
        // Activity 2's unit, with quantity 50 and minimum 999, must stay out of activity 1's sums.
        t.addUnit(kCuit, 2, 1, 0, 50, money("999"));  // another activity
        Currency k = kCuit, minAnual, minAnual2013;
        // total starts at -1 so that the case with no units shows it set to 0.
        int16_t nro = 1, total = -1;
        EXPECT_TRUE(PACTUALIZAMINIMO_MOD::Execute(k, nro, total, minAnual, minAnual2013));
        EXPECT_EQ(total, 2 * u) << c.name;
        EXPECT_EQ(minAnual, money(c.minAnual)) << c.name;
        EXPECT_EQ(minAnual2013, money(c.minAnual2013)) << c.name;
        auto a = row(t, "IBACTIV", {kCuit, int16_t(1)});
        EXPECT_EQ(a.integer("IbActivTotalUni"), 2 * u) << c.name;
        EXPECT_EQ(a.currency("IbActivMinAnual"), money(c.minAnual)) << c.name;
        EXPECT_EQ(a.currency("IBACTIVMINANUAL2013"), money(c.minAnual2013)) << c.name;
        EXPECT_EQ(a.currency("IbActivMinAnual2016"), money(c.minAnual2016)) << c.name;
        EXPECT_EQ(a.currency("IbActivMinAnual2017"), money(c.minAnual2017)) << c.name;
    }
}

TEST(RollUp, WithoutAnActivityRowNothingIsWrittenAndTheSumsReturn) {
    SubDb t;
    setUnit(t, 1, 3, "1000", "12", "0", "0");
    Currency k = kCuit, minAnual, minAnual2013;
    int16_t nro = 1, total = 0;
    // With only a unit and no IBACTIV row, the sums still come back (3 units, 1000 / 12 = 83.3333
    // and 12 / 12 = 1), and no activity row is created.
    EXPECT_TRUE(PACTUALIZAMINIMO_MOD::Execute(k, nro, total, minAnual, minAnual2013));
    EXPECT_EQ(total, 3);
    EXPECT_EQ(minAnual, money("83.3333"));
    EXPECT_EQ(minAnual2013, money("1"));
    EXPECT_EQ(t.count("IBACTIV"), 0);
}

}  // namespace
