// The minimum rules by year regime: general, units, the raise of a
// system-made declaration, the per-line minimum and the kind of taxpayer.

#include "declarations/settlement/minimum.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/declarations/settlement/printers.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

#include <optional>

using namespace decltest;
using declarations::settlement::Step;

namespace {

// Fields in the order the cases' brace lists fill them: number, activity code, unit total,
// exemption code and its from and to years, then the values stored as IbActivMinAnual and its
// 2013, 2016 and 2017 columns. Unset fields default to code 111111, no units, exemption 0 and "0".
struct Activity {
    int16_t nr;
    int32_t code = 111111;
    int16_t units = 0;
    int16_t exen = 0, exFrom = 0, exTo = 0;
    const char *min = "0", *min2013 = "0", *min2016 = "0", *min2017 = "0";
};

class Minimum : public ::testing::Test {
protected:
    zqtest::ScriptedUi ui;
    DeclDb d;
    zq::Currency cuit = kCuit;

    // Without a count, IbEmp is left out of the row; the cases also pass negative counts.
    void taxpayer(std::optional<int16_t> employees) {
        Fields f{{"IbCuit", cuit}, {"IbRazon", "EMPRESA"}};
        if (employees) f.push_back({"IbEmp", *employees});
        d.insert("IBMAE", f);
    }
    // min is stored as a currency, while the three year columns go in as doubles.
    void activity(const Activity& a) {
        d.insert("IBACTIV", {{"IbCuit", cuit}, {"IbActivNro", a.nr}, {"ActCod", a.code}, {"IbActivTotalUni", a.units},
                             {"IbActivExen", a.exen}, {"IbActivEDesAno", a.exFrom}, {"IbActivEHasAno", a.exTo},
                             {"IbActivMinAnual", money(a.min)}, {"IbActivMinAnual2013", money(a.min2013).toDouble()},
                             {"IbActivMinAnual2016", money(a.min2016).toDouble()},
                             {"IbActivMinAnual2017", money(a.min2017).toDouble()}});
    }
    // Every unit is stored with UniCant 1.
    void unit(int16_t act, int16_t nr, double m2013, double m2016, double m2017) {
        d.insert("IBUNIDAD", {{"IbCuit", cuit}, {"IbActivNro", act}, {"UniNro", nr}, {"UniMinimo2013", m2013},
                              {"UniMinimo2016", m2016}, {"UniMinimo2017", m2017}, {"UniCant", int16_t(1)}});
    }
    // Every declaration is for month 4. DJMReten 10, DJMTotal -1 and DJMDepTotal 77 are set so
    // that a test can tell whether the balance fields were rewritten.
    void declaration(int16_t year, const char* idet, const char* cp01, int16_t seq = 0) {
        d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", int16_t(4)}, {"DJMSec", seq},
                             {"DJMIDet", money(idet)}, {"DJMCP01", cp01}, {"DJMReten", money("10")},
                             {"DJMTotal", money("-1")}, {"DJMDepTotal", money("77")}});
    }
    void line(int16_t year, int16_t act, const char* base, const char* tax, int16_t units, int16_t seq = 0) {
        d.insert("IBDJACT", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", int16_t(4)}, {"DJMSec", seq},
                             {"IbActivNro", act}, {"DJANro", int16_t(1)}, {"DJAImp", money(base)},
                             {"DJAImpDet", money(tax)}, {"DJACantUni", units}});
    }
    // Looks the line up by CUIT, year, month 4, sequence, activity and DJANro 1. If the row is
    // missing it records a failure and returns a default Currency.
    zq::Currency lineTax(int16_t year, int16_t act, int16_t seq = 0) {
        auto rs = d.find("IBDJACT", {cuit, year, int16_t(4), seq, act, int16_t(1)});
        EXPECT_TRUE(rs);
        return rs ? rs->currency("DJAImpDet") : zq::Currency();
    }
    // Empties the five tables so that each case starts from its own rows.
    void clear() {
        for (const char* t : {"IBMAE", "IBACTIV", "IBUNIDAD", "IBDJMAE", "IBDJACT"})
            d.db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
};

}  // namespace

TEST_F(Minimum, GeneralMinimumByEmployeesAndYear) {
    struct Case {
        int16_t year, employees;
        const char* expected;  // "7" is the value passed, unchanged
    };
    // In 2012, 0 employees give 23, 1 or 2 give 30, and 3 or 40 give 50. In 2013 and 2014, 0 give
    // 50 and 2 give 65, and 2015 gives 110 for 3. Negative counts, and every year tried from 2016
    // on, leave the 7 passed unchanged.
    const Case cases[] = {
        {2012, 0, "23"},  {2012, 1, "30"},  {2012, 2, "30"},  {2012, 3, "50"},   {2012, 40, "50"}, {2012, -1, "7"},
        {2013, 0, "50"},  {2013, 2, "65"},  {2014, 2, "65"},  {2015, 3, "110"},  {2015, -2, "7"},
        {2016, 0, "7"},   {2016, 5, "7"},   {2017, 0, "7"},   {2017, 3, "7"},    {2025, 1, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " employees " << c.employees);
        clear();
        taxpayer(c.employees);
        // One plain activity without units, so the units exception of the next test does not
        // apply.
        activity({1});
        zq::Currency min = money("7");
        int16_t year = c.year;
        PPRC06_MOD::Execute(cuit, year, min);
        EXPECT_EQ(min, money(c.expected));
    }
}

TEST_F(Minimum, GeneralMinimumUnitsExceptions) {
    struct Case {
        const char* what;
        bool withTaxpayer;
        std::vector<Activity> activities;
        int16_t year;
        const char* expected;
    };
    // A taxpayer whose only activity has units gets 0 in every year tried, even without an IBMAE
    // row. A second activity without units brings back the table's 65 for 2 employees in 2014.
    // With no IBMAE row and no units the 7 passed stays, and with no activity the table still
    // applies, giving 30 in 2012.
    const Case cases[] = {
        {"only activity with units gives 0 in 2012", true, {{1, 111111, 2}}, 2012, "0"},
        {"only activity with units gives 0 in 2017", true, {{1, 111111, 2}}, 2017, "0"},
        {"only activity with units, no taxpayer row", false, {{1, 111111, 2}}, 2014, "0"},
        {"two activities, one with units: the table", true, {{1, 111111, 2}, {2}}, 2014, "65"},
        {"no taxpayer row: as passed", false, {{1}}, 2014, "7"},
        {"no activity: the table", true, {}, 2012, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        if (c.withTaxpayer) taxpayer(int16_t(2));
        for (const Activity& a : c.activities) activity(a);
        zq::Currency min = money("7");
        int16_t year = c.year;
        PPRC06_MOD::Execute(cuit, year, min);
        EXPECT_EQ(min, money(c.expected));
    }
}

TEST_F(Minimum, UnitsMinimumByYear) {
    struct Case {
        const char* what;
        std::vector<Activity> activities;
        int16_t year;
        const char *passed, *expected;
    };
    // a has 3 units and 1200 for 2016 and 2017, and b has 1 unit and 600. noUnits has no units,
    // and its large amounts never show in any result.
    const Activity a{1, 111111, 3, 0, 0, 0, "11", "40", "1200", "1200"};
    const Activity b{2, 111111, 1, 2, 2000, 2030, "12", "25", "600", "600"};
    const Activity noUnits{3, 111111, 0, 0, 0, 0, "99", "99", "9999", "9999"};
    // Through 2015 the result is replaced by the amount of the last activity with units. 2012
    // reads min (b's 12 after a's 11), and 2014 reads the 2013 column (b's 25). From 2016 a
    // twelfth of each activity's amount is added to the value passed: 1200/12 + 600/12 = 150, plus
    // the 10 passed, gives 160. 2020 uses the 2017 column, 100 plus 1, and a twelfth of 100 keeps
    // four decimals, 8.3333.
    const Case cases[] = {
        {"2012 takes the monthly amount", {a}, 2012, "5", "11"},
        {"2012, the last activity decides", {a, b, noUnits}, 2012, "5", "12"},
        {"2014, the last decides: 40 then 25", {a, b}, 2014, "5", "25"},
        {"2015 one activity", {a}, 2015, "0", "40"},
        {"2016 twelfths add to the value passed", {a, b}, 2016, "10", "160"},
        {"2017 twelfths add: 100 + 50", {a, b, noUnits}, 2017, "0", "150"},
        {"2017 one activity", {a}, 2020, "1", "101"},
        {"no activity with units: as passed", {noUnits}, 2017, "5", "5"},
        {"a twelfth to four decimals", {{1, 111111, 1, 0, 0, 0, "0", "0", "0", "100"}}, 2018, "0", "8.3333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        for (const Activity& act : c.activities) activity(act);
        zq::Currency min = money(c.passed);
        int16_t year = c.year;
        PPRC07_MOD::Execute(cuit, year, min);
        EXPECT_EQ(min, money(c.expected));
    }
}

TEST_F(Minimum, RaisedDeterminedTaxOfASystemMadeDeclaration) {
    struct Case {
        const char* what;
        int16_t year;
        int16_t employees;
        std::vector<Activity> activities;
        const char *stored, *cp01;
        std::vector<const char*> lines;
        const char* expected;  // stored DJMIDet after the call
    };
    const Activity plain{1};
    // One unit with 480 in the 2017 column, a twelfth of which is 40.
    const Activity units40{1, 111111, 1, 0, 0, 0, "0", "0", "0", "480"};
    // For a system-made declaration, the stored tax is raised to the minimum unless the stored tax
    // or the lines' taxes already reach it. In 2014 a single 30 line gives 50, but lines adding to
    // 60 leave the stored 30. In 2012, 10 is raised to 23 and 40 is kept. 2016 has a floor of 75
    // and 2017 one of 150, while a 2017 units minimum of 40 stands below that floor.
    const Case cases[] = {
        {"2014, minimum 50 not below the lines' 30", 2014, 0, {plain}, "30", "X", {"30"}, "50"},
        {"2014, minimum below the lines' 60: the stored tax", 2014, 0, {plain}, "30", "X", {"40", "20"}, "30"},
        {"2014, two employees, 65", 2014, 2, {plain}, "0", "X", {}, "65"},
        {"2012, minimum 23 below the stored 40", 2012, 0, {plain}, "40", "X", {}, "40"},
        {"2012, minimum 23", 2012, 0, {plain}, "10", "X", {}, "23"},
        {"2016, floor 75", 2016, 5, {plain}, "20", "X", {}, "75"},
        {"2017, stored 120 raised to 150", 2017, 0, {plain}, "120", "X", {}, "150"},
        {"2017, stored 180 kept", 2017, 0, {plain}, "180", "X", {}, "180"},
        {"2017, units minimum 40 without floor", 2017, 0, {units40}, "0", "X", {}, "40"},
        {"2017, equal: stored again", 2017, 0, {plain}, "150", "X", {}, "150"},
        {"not system-made: nothing stored", 2017, 0, {plain}, "20", "", {}, "20"},
        {"lower-case x: nothing stored", 2017, 0, {plain}, "20", "x", {}, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        taxpayer(c.employees);
        for (const Activity& a : c.activities) activity(a);
        declaration(c.year, c.stored, c.cp01);
        int16_t nr = 0;
        for (const char* tax : c.lines) {
            // Lines are numbered from 1 under sequence 0, and only DJAImpDet is set on them.
            d.insert("IBDJACT", {{"IbCuit", cuit}, {"DJMAno", c.year}, {"DJMMes", int16_t(4)}, {"DJMSec", int16_t(0)},
                                 {"IbActivNro", ++nr}, {"DJANro", int16_t(1)}, {"DJAImpDet", money(tax)}});
        }
        int16_t year = c.year, month = 4, seq = 0;
        // idet starts at -5, so the check below shows it is overwritten with the tax stored before
        // the call.
        zq::Currency idet = money("-5");
        // System-made means DJMCP01 reads exactly "X" after trimming, so a lower-case "x" does not
        // count.
        const bool madeBySystem = QString::fromLatin1(c.cp01).trimmed() == u"X";
        EXPECT_EQ(PPRC23_MOD::Execute(cuit, year, month, seq, idet), Step::Done);
        EXPECT_EQ(idet, money(c.stored)) << "the tax stored before the call";
        auto rs = d.find("IBDJMAE", {cuit, year, month, seq});
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->currency("DJMIDet"), money(c.expected));
        // The balance is rewritten even when the tax is kept: the 2014 case with lines of 60 keeps
        // 30 and gets a DJMTotal of 20. Other declarations keep the -1 and 77 set by
        // declaration().
        if (madeBySystem) {
            // Stored through the balance rule of the new determined tax: less the retention of 10.
            EXPECT_EQ(rs->currency("DJMTotal"), money(c.expected) - money("10"));
            EXPECT_EQ(rs->currency("DJMDepTotal"), zq::Currency());
        } else {
            EXPECT_EQ(rs->currency("DJMTotal"), money("-1"));
            EXPECT_EQ(rs->currency("DJMDepTotal"), money("77"));
        }
    }
    // A missing declaration: the value passed stays, nothing shown.
    clear();
    int16_t year = 2017, month = 4, seq = 0;
    zq::Currency idet = money("-5");
    // With no declaration row the call reports NoRow and leaves idet as passed.
    EXPECT_EQ(PPRC23_MOD::Execute(cuit, year, month, seq, idet), Step::NoRow);
    EXPECT_EQ(idet, money("-5"));
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Minimum, RaisedTaxStoreFailureIsTold) {
    taxpayer(int16_t(0));
    declaration(2017, "20", "X");
    // The declaration's update is forced to fail, so the call reports Failed, DJMIDet stays at 20
    // rather than being raised to 150, and exactly one message is shown.
    d.failOn("IBDJMAE", "UPDATE", "1");
    ui.expectMessage("forced failure");
    int16_t year = 2017, month = 4, seq = 0;
    zq::Currency idet;
    EXPECT_EQ(PPRC23_MOD::Execute(cuit, year, month, seq, idet), Step::Failed);
    EXPECT_EQ(d.find("IBDJMAE", {cuit, year, month, seq})->currency("DJMIDet"), money("20"));
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(Minimum, LineMinimumByKindOfLine) {
    struct Case {
        const char* what;
        int16_t year;
        Activity activity;
        std::vector<std::array<double, 3>> units;  // UniMinimo2013, 2016, 2017 of each unit
        const char *base, *tax;
        int16_t lineUnits;
        const char* expected;
    };
    // total starts at 10, and each call adds the taxes it sets. Units: 400 + 200 = 600 in 2014
    // gives a twelfth of 50, and 700 + 500 in 2016 gives 100. Codes 924992 in 2016 and 921919 in
    // 2017 take that year's plain minimum, 75 or 150, whatever their units hold, while 921919 in
    // 2016 gets a twelfth of 120, which is 10. Codes 552113, 552290 and 552120 get a set amount
    // (300 from 2017, 200 in 2016), but 552120 in 2014 gets a twelfth again.
    const Case cases[] = {
        {"2012 without units", 2012, {1}, {}, "0", "0", 0, "23"},
        {"2014 without units", 2014, {1}, {}, "0", "0", 0, "50"},
        {"2016 without units", 2016, {1}, {}, "0", "0", 0, "75"},
        {"2017 without units", 2017, {1}, {}, "0", "0", 0, "150"},
        {"2014 units: a twelfth of 600", 2014, {1, 111111, 2}, {{400, 0, 0}, {200, 0, 0}}, "0", "0", 2, "50"},
        {"2016 units: a twelfth of 1200", 2016, {1, 111111, 2}, {{0, 700, 0}, {0, 500, 0}}, "0", "0", 2, "100"},
        {"2016 fixed list", 2016, {1, 924992, 1}, {{0, 9999, 0}}, "0", "0", 1, "75"},
        {"2017 fixed list", 2017, {1, 921919, 1}, {{0, 0, 9999}}, "0", "0", 1, "150"},
        {"2016 code of the 2017 list only: a twelfth", 2016, {1, 921919, 1}, {{0, 120, 0}}, "0", "0", 1, "10"},
        {"2017 set amount replaces 50", 2017, {1, 552113, 1}, {{0, 0, 600}}, "0", "0", 1, "300"},
        {"2019 set amount", 2019, {1, 552290, 1}, {{0, 0, 6000}}, "0", "0", 1, "300"},
        {"2016 set amount", 2016, {1, 552120, 1}, {{0, 100, 0}}, "0", "0", 1, "200"},
        {"2014 set-amount code: a twelfth", 2014, {1, 552120, 1}, {{120, 0, 0}}, "0", "0", 1, "10"},
        {"a twelfth not a whole cent", 2017, {1, 111111, 1}, {{0, 0, 100}}, "0", "0", 1, "8.3333"},
        {"units on the line, none stored", 2017, {1, 111111, 1}, {}, "0", "0", 1, "0"},
        {"negative unit count", 2017, {1}, {{0, 0, 1200}}, "0", "0", -1, "0"},
        {"exempt activity", 2016, {1, 111111, 0, 2, 2010, 2020}, {}, "0", "0", 0, "0"},
        {"a line with a tax keeps it", 2016, {1}, {}, "0", "10", 0, "10"},
        {"a line with a base keeps its tax", 2016, {1}, {}, "100", "0", 0, "0"},
        {"missing activity counts as subject", 2017, {0}, {}, "0", "0", 0, "150"},
    };
    // A line keeps any tax it already has, and a line with a base keeps its 0 tax. No stored
    // units, a negative unit count or an exempt activity give 0, while a line with no IBACTIV row
    // is taxed like a plain activity.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        // Activity number 0 means no IBACTIV row is inserted, but the line below still names
        // activity 1.
        if (c.activity.nr != 0) activity(c.activity);
        int16_t unitNr = 0;
        for (const auto& u : c.units) unit(1, ++unitNr, u[0], u[1], u[2]);
        declaration(c.year, "0", "X");
        line(c.year, 1, c.base, c.tax, c.lineUnits);
        int16_t year = c.year, month = 4, seq = 0;
        zq::Currency total = money("10");
        EXPECT_EQ(PPRC42_MOD::Execute(cuit, year, month, seq, total), Step::Done);
        EXPECT_EQ(lineTax(c.year, 1), money(c.expected));
        EXPECT_EQ(total, money("10") + money(c.expected)) << "added to the value passed";
    }
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Minimum, LineMinimumOverSeveralLinesAndSequences) {
    // 2016: a fixed-list line (75), a unit-taxed line of 1200 a year (100), a
    // plain line (75), an exempt line; the next sequence is not touched.
    activity({1, 924992, 1});
    activity({2, 111111, 2});
    activity({3});
    activity({4, 111111, 0, 2, 2016, 2016});
    unit(1, 1, 0, 10, 0);
    unit(2, 1, 0, 700, 0);
    unit(2, 2, 0, 500, 0);
    declaration(2016, "0", "X");
    declaration(2016, "0", "X", 1);
    line(2016, 1, "0", "0", 1);
    line(2016, 2, "0", "0", 2);
    line(2016, 3, "0", "0", 0);
    line(2016, 4, "0", "0", 0);
    // This line belongs to sequence 1, which a call on sequence 0 must leave alone.
    line(2016, 3, "0", "0", 0, 1);
    int16_t year = 2016, month = 4, seq = 0;
    zq::Currency total = money("10");
    EXPECT_EQ(PPRC42_MOD::Execute(cuit, year, month, seq, total), Step::Done);
    EXPECT_EQ(lineTax(2016, 1), money("75"));
    EXPECT_EQ(lineTax(2016, 2), money("100"));
    EXPECT_EQ(lineTax(2016, 3), money("75"));
    EXPECT_EQ(lineTax(2016, 4), zq::Currency());
    EXPECT_EQ(lineTax(2016, 3, 1), zq::Currency());
    // 75 + 100 + 75 + 0 = 250 for the four lines, added to the 10 passed.
    EXPECT_EQ(total, money("260"));
    // Again: the lines hold their minimums now and keep them; the sum is added again.
    EXPECT_EQ(PPRC42_MOD::Execute(cuit, year, month, seq, total), Step::Done);
    // 260 plus the same 250 again.
    EXPECT_EQ(total, money("510"));
    // A declaration without lines adds nothing.
    int16_t other = 5;
    zq::Currency none = money("3");
    // Month 5 has no lines, so the call reports NoRow and the 3 passed stays.
    EXPECT_EQ(PPRC42_MOD::Execute(cuit, year, other, seq, none), Step::NoRow);
    EXPECT_EQ(none, money("3"));
}

TEST_F(Minimum, LineMinimumFailureChangesNoLine) {
    activity({1});
    activity({2});
    declaration(2017, "0", "X");
    line(2017, 1, "0", "0", 0);
    line(2017, 2, "0", "0", 0);
    // The condition limits the forced failure to activity 2's line.
    d.failOn("IBDJACT", "UPDATE", "NEW.IbActivNro = 2");
    ui.expectMessage("forced failure");
    int16_t year = 2017, month = 4, seq = 0;
    zq::Currency total = money("10");
    EXPECT_EQ(PPRC42_MOD::Execute(cuit, year, month, seq, total), Step::Failed);
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(total, money("10"));
    EXPECT_EQ(lineTax(2017, 1), zq::Currency()) << "the first line's write rolled back with the second";
    EXPECT_EQ(lineTax(2017, 2), zq::Currency());
    // After the failure, no transaction is left open.
    EXPECT_EQ(d.db().transactionLevel(), 0);
}

TEST_F(Minimum, KindOfTaxpayer) {
    struct Case {
        const char* what;
        std::vector<Activity> activities;
        int16_t year, expected;
    };
    const Activity exempt1{1, 111111, 0, 2, 2010, 2020};
    const Activity exempt2{2, 111111, 0, 2, 2010, 2020};
    const Activity exempt3{3, 111111, 0, 2, 2015, 2015};
    // Kind 1 comes only from a single activity with exemption code 2 in range for the year. Two
    // exempt activities give 2 and three give 3, any activity not exempt that year gives 2, and no
    // activity gives 0; exemption code 1 counts as not exempt.
    const Case cases[] = {
        {"one activity exempt in the year", {exempt1}, 2015, 1},
        {"the same after its exemption", {exempt1}, 2021, 2},
        {"one activity, exemption code 1 is not exempt", {{1, 111111, 0, 1, 2010, 2020}}, 2015, 2},
        {"two, both exempt", {exempt1, exempt2}, 2015, 2},
        {"three, all exempt", {exempt1, exempt2, exempt3}, 2015, 3},
        {"three, one not exempt in the year", {exempt1, exempt2, exempt3}, 2016, 2},
        {"one subject", {{1}}, 2015, 2},
        {"none", {}, 2015, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        for (const Activity& a : c.activities) activity(a);
        // kind starts at -9, so each case shows it was written.
        int16_t year = c.year, kind = -9;
        PPRC37_MOD::Execute(cuit, year, kind);
        EXPECT_EQ(kind, c.expected);
    }
}
