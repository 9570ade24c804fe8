// The special minimum of an activity by year, the writes into the
// activity's lines, and the status of an activity in a period.

#include "declarations/creation/minimums.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

using namespace decltest;

namespace {

// One unit row for IBUNIDAD: `cant` goes to UniCant, and `amount`, parsed by money, goes to
// whichever minimum column the case names.
struct Unit {
    int16_t cant;
    const char* amount;
};

// Each case rebuilds the activity, its units and the tax lines, then reads the minimum and the
// lines back from the same database. A case must therefore leave no row that the next case could
// find.
class Minimums : public ::testing::Test {
protected:
    // Activity 1 of the CUIT with `code` (none when 0 and `withActivity` is false) and its units.
    void setUp(int32_t code, const std::vector<Unit>& units, const char* column, bool withActivity = true) {
        // Both tables are emptied first because setUp runs once per case inside a loop, and the
        // unit numbers restart at 1 on every call.
        d.db().execute(QStringLiteral("DELETE FROM IBUNIDAD"));
        d.db().execute(QStringLiteral("DELETE FROM IBACTIV"));
        if (withActivity) d.insert("IBACTIV", {{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"ActCod", code}});
        int16_t nr = 0;
        for (const Unit& u : units) {
            // UniNro counts 1, 2, ... in the order of `units`, so every unit row of a case has its
            // own key.
            Fields f{{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"UniNro", ++nr}, {"UniCant", u.cant}};
            // UniMinimo is stored as a currency and the year columns as a double, so the amount is
            // converted to suit the column named.
            if (QString(column) == "UniMinimo") f.push_back({column, money(u.amount)});
            else f.push_back({column, money(u.amount).toDouble()});
            // Another column that the year must not read.
            if (QString(column) != "UniMinimo2016") f.push_back({"UniMinimo2016", 99999.0});
            d.insert("IBUNIDAD", f);
        }
    }
    // The line is keyed on the fixture's `year` and `month`, so `year` must already hold the
    // case's year when this is called.
    void addLine(int16_t seq, int16_t activity, int16_t nr, const char* tax) {
        d.insert("IBDJACT", {{"IbCuit", kCuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq},
                             {"IbActivNro", activity}, {"DJANro", nr}, {"DJAImpDet", money(tax)}});
    }
    // A missing line fails the test through EXPECT_TRUE and yields an empty currency, so the
    // comparisons that follow still run.
    zq::Currency tax(int16_t seq, int16_t activity, int16_t nr) {
        auto l = d.find("IBDJACT", {kCuit, year, month, seq, activity, nr});
        EXPECT_TRUE(l);
        return l ? l->currency("DJAImpDet") : zq::Currency();
    }
    zqtest::ScriptedUi ui;
    DeclDb d;
    // These are plain fields because the Execute calls take them as variables. Activity 1 in
    // sequence 0 is the pair whose lines must receive the minimum.
    zq::Currency cuit = kCuit;
    int16_t year = 2016, month = 3, seq = 0, activity = 1;
};

}  // namespace

TEST_F(Minimums, SpecialMinimumByYear) {
    struct Case {
        int16_t year;
        int32_t code;
        std::vector<Unit> units;
        const char* column;
        const char* minimum;
        bool withActivity = true;
    };
    // Where no floor applies, the expected minimums are the unit amounts over twelve. In 2016,
    // code 100 gives 1200 + 600 = 1800 and so 150; in 2017, code 552290 with 3600 gives 300; a
    // missing activity with 1200 gives 100. At the floors, 2399.9988 / 12 = 199.9999 is raised to
    // 200, while 2400.0012 / 12 = 200.0001 stays above it.
    const Case cases[] = {
        // The worked values.
        {2016, 924920, {{1, "10"}, {3, "5000"}}, "UniMinimo2016", "75"},
        {2016, 552113, {{1, "200"}}, "UniMinimo2016", "200"},
        {2016, 100, {{1, "1200"}, {1, "600"}}, "UniMinimo2016", "150"},
        {2017, 921913, {{1, "10"}}, "UniMinimo2017", "150"},
        {2017, 552290, {{1, "3600"}}, "UniMinimo2017", "300"},
        {2014, 100, {{2, "1000"}, {0, "500"}}, "UNIMINIMO2013", "83.3333"},
        {2012, 100, {{1, "600"}, {0, "300"}}, "UniMinimo", "75"},
        {2017, 552120, {}, "UniMinimo2017", "0"},
        // A listed code without units, and a code listed only from 2017.
        {2016, 924920, {}, "UniMinimo2016", "0"},
        {2016, 921913, {{1, "120"}}, "UniMinimo2016", "10"},
        // Floors met exactly, and missed by the least amount.
        {2016, 552290, {{1, "2400"}}, "UniMinimo2016", "200"},
        {2016, 552290, {{1, "2399.9988"}}, "UniMinimo2016", "200"},
        {2016, 552290, {{1, "2400.0012"}}, "UniMinimo2016", "200.0001"},
        {2017, 552113, {{1, "3599.9988"}}, "UniMinimo2017", "300"},
        // No floor before 2016; 2015 reads the 2013 column, 2030 the 2017 one.
        {2015, 552113, {{1, "1200"}, {0, "1200"}}, "UNIMINIMO2013", "100"},
        {2030, 100, {{1, "1800"}}, "UniMinimo2017", "150"},
        {2030, 924993, {{1, "1"}}, "UniMinimo2017", "150"},
        // Units whose activity is missing: code 0, summed, no floor.
        {2017, 0, {{1, "1200"}}, "UniMinimo2017", "100", false},
    };
    for (const Case& c : cases) {
        // The trace labels each failure with the year, code and expected minimum of its case.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.year).arg(c.code).arg(c.minimum).toStdString());
        setUp(c.code, c.units, c.column, c.withActivity);
        // The year is set before addLine and Execute, because both read it.
        year = c.year;
        // The lines are rebuilt for each case so that one case's writes cannot be mistaken for the
        // next one's.
        d.db().execute(QStringLiteral("DELETE FROM IBDJACT"));
        addLine(0, 1, 1, "5");
        addLine(0, 1, 2, "6");
        addLine(0, 2, 2, "7");   // another activity
        addLine(1, 1, 1, "8");   // another sequence
        // The minimum starts at 999 so that a result never written fails the comparison, including
        // in the cases that expect 0.
        zq::Currency minimum = money("999");
        EXPECT_TRUE(PPRC40_MOD::Execute(cuit, year, month, seq, activity, money("1"), minimum));
        // The comparison is made at four decimals, the precision of results such as 83.3333.
        EXPECT_EQ(minimum.toFixed(4), money(c.minimum).toFixed(4));
        EXPECT_EQ(tax(0, 1, 1), minimum);
        EXPECT_EQ(tax(0, 1, 2), minimum);
        EXPECT_EQ(tax(0, 2, 2), money("7"));
        EXPECT_EQ(tax(1, 1, 1), money("8"));
    }
}

// PPRC41 and PPRC43 each copy the amount they are given into DJAImpDet on every line of the
// activity in the sequence. Line number 3 leaves a gap, and activity 2's line must keep its 7.
TEST_F(Minimums, AmountWrittenIntoEveryLineOfTheActivity) {
    addLine(0, 1, 1, "5");
    addLine(0, 1, 3, "6");
    addLine(0, 2, 1, "7");
    zq::Currency amount = money("12.3456");
    EXPECT_TRUE(PPRC41_MOD::Execute(cuit, year, month, seq, activity, {}, amount));
    EXPECT_EQ(tax(0, 1, 1), amount);
    EXPECT_EQ(tax(0, 1, 3), amount);
    EXPECT_EQ(tax(0, 2, 1), money("7"));
    amount = money("0.5");
    // The second call overwrites the first, so 12.3456 becomes 0.5 on both lines of activity 1.
    EXPECT_TRUE(PPRC43_MOD::Execute(cuit, year, month, seq, activity, {}, amount));
    EXPECT_EQ(tax(0, 1, 1), amount);
    EXPECT_EQ(tax(0, 1, 3), amount);
    // No line of the activity: nothing written, no failure.
    int16_t other = 5;
    // Activity 5 has no lines. The call still returns true and shows no message.
    EXPECT_TRUE(PPRC41_MOD::Execute(cuit, year, month, seq, other, {}, amount));
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Minimums, FailedLineRollsBackEveryLine) {
    addLine(0, 1, 1, "5");
    addLine(0, 1, 2, "6");
    d.failOn("IBDJACT", "UPDATE", "NEW.DJANro = 2");
    // The forced error is expected as one message, and Execute then returns false.
    ui.expectMessage("forced failure");
    zq::Currency amount = money("40");
    EXPECT_FALSE(PPRC41_MOD::Execute(cuit, year, month, seq, activity, {}, amount));
    EXPECT_EQ(tax(0, 1, 1), money("5"));
    EXPECT_EQ(tax(0, 1, 2), money("6"));
}

// The cases read E inside the exemption range of an activity with exemption code 2. They read S
// for an active period outside that range, and N before the start month or after the end month.
TEST_F(Minimums, StatusOfAnActivityInAPeriod) {
    // Code 100 carries the mark "A " and code 200 has no mark. Activity 4 uses code 999, which is
    // absent from ACTIVIDADES.
    d.insert("ACTIVIDADES", {{"ActCod", int32_t(100)}, {"ActMarca", QStringLiteral("A ")}});
    d.insert("ACTIVIDADES", {{"ActCod", int32_t(200)}});
    // Every activity starts on 2005-06-15. The end date is stored only when one is given, and the
    // from and to year/month pairs set the exemption range.
    auto activity = [&](int16_t nr, int32_t code, int16_t exen, std::optional<zq::Date> end, int16_t fromY, int16_t fromM,
                        int16_t toY, int16_t toM) {
        Fields f{{"IbCuit", kCuit}, {"IbActivNro", nr}, {"ActCod", code}, {"IbActivExen", exen},
                 {"IbActivFecIni", ymd(2005, 6, 15)}, {"IbActivEDesAno", fromY}, {"IbActivEDesMes", fromM},
                 {"IbActivEHasAno", toY}, {"IbActivEHasMes", toM}};
        if (end) f.push_back({"IbActivFecFin", *end});
        d.insert("IBACTIV", f);
    };
    activity(1, 200, 2, std::nullopt, 2015, 1, 2015, 12);
    activity(2, 200, 0, std::nullopt, 2015, 1, 2015, 12);  // not code 2: never "E"
    // Activity 3 has an end date of 2020-02-01 and an all-zero exemption range. Its cases check
    // the months on both sides of the end date, where 2020/2 reads S and 2020/3 reads N.
    activity(3, 100, 0, ymd(2020, 2, 1), 0, 0, 0, 0);
    activity(4, 999, 2, std::nullopt, 2015, 1, 2015, 12);  // code not in the nomenclature
    struct Case {
        int16_t nr, year, month;
        const char* status;
    };
    const Case cases[] = {
        {1, 2015, 1, "E"},  {1, 2015, 12, "E"}, {1, 2014, 12, "S"}, {1, 2016, 1, "S"}, {1, 2005, 6, "S"},
        {1, 2005, 5, "N"},  {1, 2099, 12, "S"}, {2, 2015, 6, "S"},  {3, 2008, 6, "N"}, {3, 2009, 1, "S"},
        {3, 2020, 2, "S"},  {3, 2020, 3, "N"},  {4, 2015, 6, "E"},
    };
    for (const Case& c : cases) {
        int16_t nr = c.nr, y = c.year, m = c.month;
        // The status starts as "?" so that every case shows it was written.
        QString status = QStringLiteral("?");
        PPRC17_MOD::Execute(cuit, y, m, nr, status);
        EXPECT_EQ(status, c.status) << c.nr << " " << c.year << "/" << c.month;
    }
    // Activity 9 does not exist, so the status passed in is left as it was.
    int16_t missing = 9, y = 2015, m = 1;
    QString status = QStringLiteral("unchanged");
    PPRC17_MOD::Execute(cuit, y, m, missing, status);
    EXPECT_EQ(status, "unchanged");
}
