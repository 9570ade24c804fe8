// Creation of a declaration and of the period made on its first deduction:
// lines and rates, the existing key, the copy of the previous sequence and
// the new-sequence panel it opens, and the all-or-nothing write.

#include "declarations/creation/creation.h"
#include "runtime/db/database.h"
#include "runtime/forms/registry.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/formtest.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>
#include <map>

using namespace decltest;

namespace {

// One IBACTIV row. A start or end left as nullopt is never written, and units default to 0.
struct Activity {
    int16_t nr;
    int32_t code;
    std::optional<zq::Date> start, end;
    int16_t units = 0;
};

void addActivity(DeclDb& d, const zq::Currency& cuit, const Activity& a) {
    Fields f{{"IbCuit", cuit}, {"IbActivNro", a.nr}, {"ActCod", a.code}, {"IbActivTotalUni", a.units}};
    if (a.start) f.push_back({"IbActivFecIni", *a.start});
    if (a.end) f.push_back({"IbActivFecFin", *a.end});
    d.insert("IBACTIV", f);
}

void addCode(DeclDb& d, int32_t code, const QString& mark, int base) {
    // Each rate column gets base plus a fixed step from 1 to 5. For example, code 200 with base 10
    // holds 11, 12, 13, 14 and 15, so the rate a line shows tells which column the year chose.
    Fields f{{"ActCod", code},
             {"ActDes", QStringLiteral("Actividad %1").arg(code)},
             {"ActAlic", zq::Currency::fromInt(base + 1)},
             {"ActAlic09", zq::Currency::fromInt(base + 2)},
             {"ActAlic10", zq::Currency::fromInt(base + 3)},
             {"ActAlic12", zq::Currency::fromInt(base + 4)},
             {"ACTALIC17", double(base + 5)}};
    // A null mark leaves ActMarca unwritten. An empty but non-null mark would still be written.
    if (!mark.isNull()) f.push_back({"ActMarca", mark});
    d.insert("ACTIVIDADES", f);
}

// Activity number -> (rate, units) of the lines of one declaration.
std::map<int, std::pair<QString, int>> linesOf(DeclDb& d, const zq::Currency& cuit, int16_t y, int16_t m, int16_t s) {
    std::map<int, std::pair<QString, int>> out;
    auto rs = d.db().openTable("IBDJACT", zq::OpenMode::ReadOnly);
    rs.setIndex("IIBDJACT");
    const std::vector<zq::Value> key{cuit, y, m, s};
    // Seeks the first key at or after the prefix and stops at the first row whose key no longer
    // starts with it.
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext()) {
        EXPECT_EQ(rs.integer("DJANro"), rs.integer("IbActivNro"));
        // Lines made by creation carry a rate and units but no base or tax.
        EXPECT_TRUE(rs.isNull("DJAImp"));
        EXPECT_TRUE(rs.isNull("DJAImpDet"));
        out[rs.integer("IbActivNro")] = {rs.currency("DJAAlic").toString(), rs.integer("DJACantUni")};
    }
    return out;
}

// Records the calls of the new-sequence panel. The panel waits for a
// person: it opens once the creation has committed, never while its write
// transaction (and every other user's write) waits for it.
struct PanelStandIn {
    std::vector<std::vector<zq::Value>> calls;
    PanelStandIn() {
        zq::registerForm(QStringLiteral("WNUESEC"), [this](std::vector<zq::Value>& a) {
            // The list of open write transactions must be empty at the moment the panel is called.
            EXPECT_EQ(zq::openWriteTransactions(), QStringList()) << "the new-sequence panel opened inside a write transaction";
            calls.push_back(a);
            return int16_t(0);
        });
    }
    ~PanelStandIn() { zq::unregisterForm(QStringLiteral("WNUESEC")); }
};

class Creation : public ::testing::Test {
protected:
    void SetUp() override {
        addCode(d, 100, QStringLiteral("A "), 0);  // marked "A", with a trailing blank
        addCode(d, 200, QString(), 10);
        addCode(d, 300, QStringLiteral("a"), 20);   // not "A": the mark compares exactly
        addActivity(d, kCuit, {1, 100, ymd(2000, 1, 1), std::nullopt, 0});
        addActivity(d, kCuit, {2, 200, ymd(2008, 3, 31), ymd(2030, 5, 1), 2});
        // Activity 3 never gets a line in any year, which is why the period tests count four lines
        // (activities 1, 2, 4 and 5).
        addActivity(d, kCuit, {3, 999, ymd(2000, 1, 1), std::nullopt, 0});  // code not in the nomenclature
        addActivity(d, kCuit, {4, 200, std::nullopt, std::nullopt, 7});
        addActivity(d, kCuit, {5, 300, ymd(2000, 1, 1), std::nullopt, 0});
        addActivity(d, kNeighbour, {1, 200, ymd(2000, 1, 1), std::nullopt, 0});
    }
    // Members are built in this order and destroyed in reverse, so the panel registration is
    // removed before DeclDb closes the database.
    zqtest::ScriptedUi ui;
    DeclDb d;
    PanelStandIn panel;
    zq::Currency cuit = kCuit;
};

}  // namespace

// The year picks the rate column. 2008 reads ActAlic (code 200 gives 11) and drops activity 1,
// marked "A ", while activity 5, marked "a", stays. 2009 and 2010 read ActAlic09 and ActAlic10,
// 2012 reads ActAlic again, 2016 reads ActAlic12, and 2017 on read ACTALIC17. Units come from
// IBACTIV.
TEST_F(Creation, LinesAndRatesOfTheYearForBothProcedures) {
    using Lines = std::map<int, std::pair<QString, int>>;
    struct Case {
        int16_t year;
        Lines lines;
    };
    const Case cases[] = {
        {2008, {{2, {"11", 2}}, {4, {"11", 7}}, {5, {"21", 0}}}},
        {2009, {{1, {"2", 0}}, {2, {"11", 2}}, {4, {"11", 7}}, {5, {"21", 0}}}},
        {2010, {{1, {"3", 0}}, {2, {"11", 2}}, {4, {"11", 7}}, {5, {"21", 0}}}},
        {2012, {{1, {"1", 0}}, {2, {"11", 2}}, {4, {"11", 7}}, {5, {"21", 0}}}},
        {2016, {{1, {"4", 0}}, {2, {"14", 2}}, {4, {"14", 7}}, {5, {"24", 0}}}},
        {2017, {{1, {"5", 0}}, {2, {"15", 2}}, {4, {"15", 7}}, {5, {"25", 0}}}},
        {2025, {{1, {"5", 0}}, {2, {"15", 2}}, {4, {"15", 7}}, {5, {"25", 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        int16_t y = c.year, m = 4, s = 0;
        QString flag = QStringLiteral("?");
        // PPRC02 clears the flag it is given ("?" becomes "") and leaves DJMTotal null.
        EXPECT_TRUE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
        EXPECT_EQ(flag, "");
        EXPECT_EQ(linesOf(d, cuit, y, m, 0), c.lines);
        auto master = d.find("IBDJMAE", {cuit, y, m, s});
        ASSERT_TRUE(master);
        EXPECT_EQ(master->text("DJMCP01"), "X");
        EXPECT_TRUE(master->isNull("DJMTotal"));

        int16_t m2 = 5;
        // PAGREGAPERYSEC makes sequence 0 of another month with the same lines, but it writes
        // DJMTotal as zero instead of leaving it null.
        EXPECT_TRUE(PAGREGAPERYSEC_MOD::Execute(cuit, y, m2));
        EXPECT_EQ(linesOf(d, cuit, y, m2, 0), c.lines) << "the same rates from 2017 on";
        master = d.find("IBDJMAE", {cuit, y, m2, int16_t(0)});
        ASSERT_TRUE(master);
        EXPECT_EQ(master->text("DJMCP01"), "X");
        EXPECT_FALSE(master->isNull("DJMTotal"));
        EXPECT_EQ(master->currency("DJMTotal"), zq::Currency());
    }
    EXPECT_TRUE(panel.calls.empty());
    // Only kCuit's activities are used, so the neighbour sharing code 200 gets no declaration.
    EXPECT_EQ(d.count("IBDJMAE", {kNeighbour}), 0);
}

TEST_F(Creation, ActivityInTheMonthComparesMonthsOnly) {
    struct Case {
        std::optional<zq::Date> start, end;
        int16_t year, month;
        const char* flag;
    };
    // "N" means active in the month and "S" means not. Only year and month count: a start on 31
    // March is active in March, an end on 1 May is active in May but not June, and a missing date
    // leaves that side open (year 1000 is still active).
    const Case cases[] = {
        {ymd(2016, 3, 31), std::nullopt, 2016, 3, "N"},
        {ymd(2016, 3, 31), std::nullopt, 2016, 2, "S"},
        {ymd(2016, 3, 31), std::nullopt, 2099, 12, "N"},
        {ymd(2010, 1, 1), ymd(2016, 5, 1), 2016, 5, "N"},
        {ymd(2010, 1, 1), ymd(2016, 5, 1), 2016, 6, "S"},
        {std::nullopt, ymd(2016, 5, 1), 1000, 1, "N"},
        {std::nullopt, ymd(2016, 5, 1), 2017, 1, "S"},
        {std::nullopt, std::nullopt, 2016, 5, "N"},
    };
    for (const Case& c : cases) {
        // Emptying IBACTIV leaves activity 1 as the only row for each case.
        d.db().execute(QStringLiteral("DELETE FROM IBACTIV"));
        addActivity(d, cuit, {1, 200, c.start, c.end});
        int16_t nr = 1, y = c.year, m = c.month;
        QString flag;
        PPRC16_MOD::Execute(cuit, nr, y, m, flag);
        EXPECT_EQ(flag, c.flag) << c.year << "/" << c.month;
        // activeInMonth receives an empty Date for a missing bound and must agree with the
        // procedure's flag.
        EXPECT_EQ(declarations::creation::activeInMonth(c.start.value_or(zq::Date()), c.end.value_or(zq::Date()), y, m),
                  QString(c.flag) == "N");
    }
    // Activity 9 does not exist, so the flag keeps whatever the caller passed.
    int16_t missing = 9, y = 2016, m = 1;
    QString flag = QStringLiteral("unchanged");
    PPRC16_MOD::Execute(cuit, missing, y, m, flag);
    EXPECT_EQ(flag, "unchanged");
}

TEST_F(Creation, ExistingKeyIsRefusedWithItsNotice) {
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", int16_t(2016)}, {"DJMMes", int16_t(3)}, {"DJMSec", int16_t(1)},
                         {"DJMIDet", money("10")}});
    ui.expectMessage("Cuidado ... existe la Secuencia. Se Cancela el Proceso");
    int16_t y = 2016, m = 3, s = 1;
    QString flag = QStringLiteral("N");
    // An existing key makes PPRC02 return false with flag " S" (leading blank). It shows one
    // Information message, writes no lines, and leaves the stored DJMIDet of 10 untouched.
    EXPECT_FALSE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    EXPECT_EQ(flag, " S");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, zq::MsgIcon::Information);
    EXPECT_EQ(d.db().openTable("IBDJACT").recordCount(), 0);
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 1);
    EXPECT_EQ(d.find("IBDJMAE", {cuit, y, m, s})->currency("DJMIDet"), money("10"));
    EXPECT_TRUE(panel.calls.empty());
}

TEST_F(Creation, RectifyingSequenceTakesThePreviousAmountsAndOpensThePanel) {
    d.insert("IBMAE", {{"IbCuit", cuit}, {"IbRazon", QStringLiteral("Lopez y Cia")}});
    int16_t y = 2016, m = 3;
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", int16_t(0)},
                         {"DJMExenta", money("5")}, {"DJMBImp", money("1000")}, {"DJMIDet", money("40.1234")},
                         {"DJMTotal", money("30")}, {"DJMReten", money("10.1234")}, {"DJMInteres", money("3")}});
    auto line = [&](int16_t nr, const char* base, const char* rate, const char* tax, int16_t units) {
        d.insert("IBDJACT", {{"IbCuit", cuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", int16_t(0)}, {"IbActivNro", nr},
                             {"DJANro", nr}, {"DJAImp", money(base)}, {"DJAAlic", money(rate)},
                             {"DJAImpDet", money(tax)}, {"DJACantUni", units}});
    };
    line(1, "100", "3.5", "3.5", 0);  // in both sequences
    line(2, "200", "2.5", "5", 9);    // in both
    line(6, "300", "1", "3", 0);      // an activity ended since: not carried
    // Activity 4 and 5 are new in sequence 1.
    int16_t s = 1;
    QString flag;
    EXPECT_TRUE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    auto master = d.find("IBDJMAE", {cuit, y, m, int16_t(1)});
    ASSERT_TRUE(master);
    EXPECT_EQ(master->currency("DJMExenta"), money("5"));
    EXPECT_EQ(master->currency("DJMBImp"), money("1000"));
    EXPECT_EQ(master->currency("DJMIDet"), money("40.1234"));
    EXPECT_EQ(master->currency("DJMTotal"), money("30"));
    EXPECT_TRUE(master->isNull("DJMReten")) << "only the four amounts are carried";
    EXPECT_EQ(master->text("DJMCP01"), "X");

    struct LineCase {
        int16_t nr;
        bool present;
        const char *base, *rate, *tax;
        int16_t units;
    };
    const LineCase lines[] = {
        {1, true, "100", "3.5", "3.5", 0},
        {2, true, "200", "2.5", "5", 9},
        {4, true, "0", "14", "0", 7},  // new: rate and units of the year, no base
        {5, true, "0", "24", "0", 0},
        {6, false, "", "", "", 0},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.nr);
        auto l = d.find("IBDJACT", {cuit, y, m, int16_t(1), c.nr, c.nr});
        ASSERT_EQ(bool(l), c.present);
        if (!l) continue;
        EXPECT_EQ(l->currency("DJAImp"), money(c.base));
        EXPECT_EQ(l->currency("DJAAlic"), money(c.rate));
        EXPECT_EQ(l->currency("DJAImpDet"), money(c.tax));
        EXPECT_EQ(l->integer("DJACantUni"), c.units);
    }
    // The panel gets six values: CUIT, IbRazon, year, month, the previous sequence (0) and the new
    // one (1).
    ASSERT_EQ(panel.calls.size(), 1u);
    const auto& a = panel.calls[0];
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].toCurrency(), cuit);
    EXPECT_EQ(a[1].toText(), "Lopez y Cia");
    EXPECT_EQ(a[2].toInteger(), 2016);
    EXPECT_EQ(a[3].toInteger(), 3);
    EXPECT_EQ(a[4].toInteger(), 0);
    EXPECT_EQ(a[5].toInteger(), 1);
}

TEST_F(Creation, SequenceWithoutItsPredecessorAndWithoutTaxpayer) {
    int16_t y = 2016, m = 3, s = 2;
    QString flag;
    EXPECT_TRUE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    auto master = d.find("IBDJMAE", {cuit, y, m, s});
    ASSERT_TRUE(master);
    // With no sequence 1 to copy from, the four amounts are zero. The panel is still given 1 as
    // the previous sequence.
    for (const char* f : {"DJMExenta", "DJMBImp", "DJMIDet", "DJMTotal"}) EXPECT_EQ(master->currency(f), zq::Currency()) << f;
    ASSERT_EQ(panel.calls.size(), 1u);
    EXPECT_EQ(panel.calls[0][1].toText(), "") << "no IBMAE row: an empty name";
    EXPECT_EQ(panel.calls[0][4].toInteger(), 1);

    // Sequences of 10 and more stay whole.
    s = 12;
    EXPECT_TRUE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    ASSERT_EQ(panel.calls.size(), 2u);
    // s = 12 gives 11 as the previous sequence, and the row is keyed 12.
    EXPECT_EQ(panel.calls[1][4].toInteger(), 11);
    EXPECT_TRUE(d.find("IBDJMAE", {cuit, y, m, int16_t(12)}));
}

TEST_F(Creation, PeriodCreatedOnceAndOnlyWhenEmpty) {
    int16_t y = 2016, m = 3;
    EXPECT_TRUE(PAGREGAPERYSEC_MOD::Execute(cuit, y, m));
    // A later change to the declaration must survive the second call.
    d.db().execute(QStringLiteral("UPDATE IBDJACT SET DJAImp = 50000"));
    // Raw column values are in ten-thousandths: the 50000 written above reads back as 5. The
    // second call returns false and keeps it.
    EXPECT_FALSE(PAGREGAPERYSEC_MOD::Execute(cuit, y, m));
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 1);
    EXPECT_EQ(d.count("IBDJACT", {cuit, y, m, int16_t(0)}), 4);
    EXPECT_EQ(d.find("IBDJACT", {cuit, y, m, int16_t(0), int16_t(2), int16_t(2)})->currency("DJAImp"), money("5"));

    // A period holding only sequence 1.
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", y}, {"DJMMes", int16_t(7)}, {"DJMSec", int16_t(1)}});
    int16_t july = 7;
    EXPECT_FALSE(PAGREGAPERYSEC_MOD::Execute(cuit, y, july));
    // Any existing sequence in the period, here only sequence 1 of July, stops sequence 0 from
    // being made.
    EXPECT_FALSE(d.find("IBDJMAE", {cuit, y, july, int16_t(0)}));

    // Periods that are none: nothing, silently.
    for (auto [py, pm] : {std::pair<int16_t, int16_t>{0, 0}, {2016, 13}, {999, 5}, {2016, 0}}) {
        EXPECT_FALSE(PAGREGAPERYSEC_MOD::Execute(cuit, py, pm));
        QString flag = QStringLiteral("x");
        int16_t s = 0;
        EXPECT_FALSE(PPRC02_MOD::Execute(cuit, py, pm, s, flag));
        EXPECT_EQ(flag, "");
    }
    // The two rows are March's sequence 0 and July's inserted sequence 1.
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 2);
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Creation, FailureAfterTheSecondLineLeavesNothing) {
    // The trigger aborts the insert of activity 4's line, after the lines of activities 1 and 2.
    d.failOn("IBDJACT", "INSERT", "NEW.IbActivNro = 4");
    int16_t y = 2016, m = 3, s = 0;
    ui.expectMessage("forced failure");
    EXPECT_FALSE(PAGREGAPERYSEC_MOD::Execute(cuit, y, m));
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 0);
    EXPECT_EQ(d.count("IBDJACT", {cuit}), 0);
    ui.expectMessage("forced failure");
    QString flag;
    EXPECT_FALSE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 0);
    EXPECT_EQ(d.count("IBDJACT", {cuit}), 0);
    // Each procedure reports "forced failure" once, and neither leaves a row or an open
    // transaction behind.
    EXPECT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(d.db().transactionLevel(), 0);
}

// A rectifying sequence whose copy of the previous amounts fails: the
// failure is reported once the creation's transaction is undone, and
// nothing of the new sequence stays.
TEST_F(Creation, FailedCopyOfThePreviousSequenceLeavesNothing) {
    int16_t y = 2016, m = 3, s = 0;
    QString flag;
    ASSERT_TRUE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    // The trigger fires on an UPDATE of the new sequence 1 master row, so the failure falls after
    // that row was inserted.
    d.failOn("IBDJMAE", "UPDATE", "NEW.DJMSec = 1");
    ui.expectMessage("forced failure");
    s = 1;
    EXPECT_FALSE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_FALSE(d.find("IBDJMAE", {cuit, y, m, int16_t(1)}));
    EXPECT_EQ(d.count("IBDJACT", {cuit, y, m, int16_t(1)}), 0);
    EXPECT_TRUE(panel.calls.empty()) << "no panel for a sequence not made";
    EXPECT_EQ(d.db().transactionLevel(), 0);
}

TEST_F(Creation, CopyOfThePreviousSequenceAloneWaitsForALockedLine) {
    int16_t y = 2016, m = 3;
    int16_t s = 0;
    QString flag;
    ASSERT_TRUE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    // In ten-thousandths, these give a base of 123450, a tax of 1 and DJMIDet 7 once read back as
    // currency.
    d.db().execute(QStringLiteral("UPDATE IBDJACT SET DJAImp = 1234500000, DJAImpDet = 10000"));
    d.db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMIDet = 70000"));
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", int16_t(1)}});
    d.insert("IBDJACT", {{"IbCuit", cuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", int16_t(1)}, {"IbActivNro", int16_t(2)},
                         {"DJANro", int16_t(2)}});
    zq::Database other = d.openAnother();
    auto held = other.openTable("IBDJACT");
    held.setIndex("IIBDJACT");
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {cuit, y, m, int16_t(1), int16_t(2), int16_t(2)}));
    held.edit();
    zqtest::later([&] { held.cancelUpdate(); }, 20);
    int16_t one = 1;
    // PPRC29 must wait for the lock to be released and then overwrite the held line with sequence
    // 0's values, including activity 2's 2 units.
    EXPECT_TRUE(PPRC29_MOD::Execute(cuit, y, m, one));
    EXPECT_EQ(d.find("IBDJMAE", {cuit, y, m, one})->currency("DJMIDet"), money("7"));
    auto l = d.find("IBDJACT", {cuit, y, m, one, int16_t(2), int16_t(2)});
    EXPECT_EQ(l->currency("DJAImp"), money("123450"));
    EXPECT_EQ(l->currency("DJAImpDet"), money("1"));
    EXPECT_EQ(l->integer("DJACantUni"), 2);
}
