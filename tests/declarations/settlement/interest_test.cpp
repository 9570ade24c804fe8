// Interest over the rate brackets, and the declaration lookups.

#include "declarations/settlement/interest.h"
#include "declarations/settlement/lookups.h"
#include "runtime/format/numbers.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/declarations/settlement/printers.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace decltest;

namespace {

// Describes one IBTASAS row. Any field left unset is not inserted, so that column stays null in
// the stored row.
struct Bracket {
    int16_t nr;
    std::optional<zq::Date> from, to;
    std::optional<const char*> rate;
};

class Interest : public ::testing::Test {
protected:
    zqtest::ScriptedUi ui;
    DeclDb d;

    // IBTASAS is emptied first, so each case works only with its own brackets.
    void brackets(const std::vector<Bracket>& rows) {
        d.db().execute(QStringLiteral("DELETE FROM IBTASAS"));
        for (const Bracket& b : rows) {
            Fields f{{"TaTramo", b.nr}};
            if (b.from) f.push_back({"TaFTramoI", *b.from});
            if (b.to) f.push_back({"TaFTramoF", *b.to});
            if (b.rate) f.push_back({"TaTasa", money(*b.rate)});
            d.insert("IBTASAS", f);
        }
    }
    // The result starts at passed (999 by default), so each case shows whether the procedure
    // overwrote it. PPRC14_MOD::Execute must also return true.
    zq::Currency interest(zq::Date pay, zq::Date due, const char* balance, const char* passed = "999") {
        zq::Currency saldo = money(balance), result = money(passed);
        EXPECT_TRUE(PPRC14_MOD::Execute(pay, due, saldo, result));
        return result;
    }
};

const zq::Date kEmpty = zq::Date::empty();

}  // namespace

TEST_F(Interest, BracketsOverTheDelay) {
    // The worked example's brackets.
    const std::vector<Bracket> example = {
        {1, ymd(2015, 1, 1), ymd(2016, 3, 31), "2.00"},
        {2, ymd(2016, 4, 1), ymd(2016, 9, 30), "2.50"},
        {3, ymd(2016, 10, 1), ymd(2016, 12, 31), "3.00"},
        {6, ymd(2017, 1, 1), std::nullopt, "3.50"},
    };
    struct Case {
        const char* what;
        std::vector<Bracket> table;
        zq::Date pay, due;
        const char *balance, *expected;
    };
    // At a balance of 1000, a rate r gives r / 30 / 100 x 1000 a day. With a due date of
    // 2016-03-15 and payment on 2016-04-20, the 16 days to 03-31 at 2.00 give 10.67 and the 19
    // days in bracket 2 at 2.50 give 15.83, 26.50 in all. A bracket 1 that starts after the due
    // date still counts from it: 05-10 to 05-25 is 15 days at 1.00 a day.
    const Case cases[] = {
        {"worked example: 16 days at 2.00, 19 at 2.50", example, ymd(2016, 4, 20), ymd(2016, 3, 15), "1000", "26.5"},
        {"paid on the due date", example, ymd(2016, 3, 15), ymd(2016, 3, 15), "1000", "0"},
        {"paid before the due date", example, ymd(2016, 3, 1), ymd(2016, 3, 15), "1000", "0"},
        {"bracket 1 counts from the due date",
         {{1, ymd(2016, 5, 20), ymd(2016, 5, 31), "3.00"}}, ymd(2016, 5, 25), ymd(2016, 5, 10), "1000", "15"},
        {"bracket 6 without end runs to the payment",
         {{6, ymd(2017, 1, 1), std::nullopt, "3.00"}}, ymd(2017, 1, 31), ymd(2016, 12, 15), "1000", "30"},
        {"bracket 6 with an end", {{6, ymd(2017, 1, 1), ymd(2017, 1, 11), "3.00"}}, ymd(2017, 1, 31),
         ymd(2016, 12, 15), "1000", "10"},
        {"bracket 2 to 5 without end gives 0", {{4, ymd(2017, 1, 1), std::nullopt, "3.00"}}, ymd(2017, 1, 31),
         ymd(2016, 12, 15), "1000", "0"},
        {"overlapping brackets each count",
         {{2, ymd(2017, 1, 1), ymd(2017, 1, 31), "3.00"}, {3, ymd(2017, 1, 1), ymd(2017, 1, 31), "3.00"}},
         ymd(2017, 1, 11), ymd(2016, 12, 1), "1000", "20"},
        {"end before start gives 0", {{2, ymd(2017, 2, 1), ymd(2017, 1, 1), "3.00"}}, ymd(2017, 3, 1),
         ymd(2016, 12, 1), "1000", "0"},
        {"Null rate", {{1, std::nullopt, ymd(2017, 1, 31), std::nullopt}}, ymd(2017, 1, 11), ymd(2017, 1, 1), "1000",
         "0"},
        {"half cent rounds up: 3.00, 5 days, 1003", {{1, std::nullopt, ymd(2017, 1, 31), "3.00"}}, ymd(2017, 1, 6),
         ymd(2017, 1, 1), "1003", "5.02"},
        {"negative balance: -10.665 gives -10.66", {{1, std::nullopt, ymd(2017, 1, 31), "3.00"}}, ymd(2017, 1, 6),
         ymd(2017, 1, 1), "-2133", "-10.66"},
        {"all skipped: bracket 7 and 6 without start gives 0",
         {{7, ymd(2016, 1, 1), ymd(2018, 1, 1), "3.00"}, {6, std::nullopt, std::nullopt, "3.00"}}, ymd(2017, 1, 31),
         ymd(2016, 12, 15), "1000", "0"},
    };
    // Rounding: 3.00 over 5 days on 1003 is 5.015, which goes up to 5.02. On -2133 the same gives
    // -10.665, which goes to -10.66, so halves round upward rather than away from zero.
    // Overlapping brackets 2 and 3 each count their 10 days from 2017-01-01 to 01-11, 20 in all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        brackets(c.table);
        EXPECT_EQ(interest(c.pay, c.due, c.balance), money(c.expected));
    }
    // PPRC14_MOD showed no message in any case.
    EXPECT_TRUE(ui.log().empty());
}

// The settlement's interest tells, once, from which day of the delay no
// stored bracket has a rate, and still charges what the brackets give;
// delays the brackets cover (contiguous brackets that count one day fewer
// included) say nothing.
TEST_F(Interest, LateDaysInNoBracketAreToldOnceFromTheFirstOfThem) {
    // Brackets 1 to 5 up to the end of 2025, as a refused rates file can
    // leave them, with bracket 6 closed.
    const std::vector<Bracket> upTo2025 = {
        {1, ymd(2015, 1, 1), ymd(2024, 12, 31), "3.00"},
        {2, ymd(2025, 1, 1), ymd(2025, 3, 31), "3.00"},
        {3, ymd(2025, 4, 1), ymd(2025, 6, 30), "3.00"},
        {4, ymd(2025, 7, 1), ymd(2025, 9, 30), "3.00"},
        {5, ymd(2025, 10, 1), ymd(2025, 11, 30), "3.00"},
        {6, ymd(2025, 12, 1), ymd(2025, 12, 31), "3.00"},
    };
    // openEnded is upTo2025 with bracket 6's end cleared, so bracket 6 runs to any payment date.
    std::vector<Bracket> openEnded = upTo2025;
    openEnded.back().to.reset();
    struct Case {
        const char* what;
        std::vector<Bracket> table;
        zq::Date pay, due;
        const char* expected;
        const char* firstWithoutRate;  // nullptr: nothing to tell
    };
    // At 1.00 a day: due 2025-12-26 and paid 2026-01-20 gets only the 5 days bracket 6 reaches,
    // and the notice names 01/01/2026, the day after that bracket ends. Contiguous brackets 2 and
    // 3 give 16 plus 19, 35, with no notice. With two gaps, 9 days to 03-10 and 5 in bracket 2
    // give 14, and only the first gap, 11/03/2025, is named.
    const Case cases[] = {
        {"25 days late into 2026 after a closed bracket 6: its 5 days counted", upTo2025, ymd(2026, 1, 20),
         ymd(2025, 12, 26), "5", "01/01/2026"},
        {"wholly after the last bracket: nothing counted", upTo2025, ymd(2026, 2, 25), ymd(2026, 1, 31), "0",
         "01/02/2026"},
        {"bracket 6 without end covers 2026", openEnded, ymd(2026, 1, 20), ymd(2025, 12, 26), "25", nullptr},
        {"ending on the bracket's last day", upTo2025, ymd(2025, 12, 31), ymd(2025, 12, 26), "5", nullptr},
        {"contiguous brackets (a day fewer counted) leave no gap", upTo2025, ymd(2025, 4, 20), ymd(2025, 3, 15),
         "35", nullptr},
        {"two gaps: told once, from the first", {{1, std::nullopt, ymd(2025, 3, 10), "3.00"},
                                                 {2, ymd(2025, 3, 20), ymd(2025, 3, 25), "3.00"}},
         ymd(2025, 4, 10), ymd(2025, 3, 1), "14", "11/03/2025"},
        {"the first late day uncovered", {{3, ymd(2025, 3, 5), ymd(2025, 3, 31), "3.00"}}, ymd(2025, 3, 11),
         ymd(2025, 3, 1), "6", "02/03/2025"},
        {"bracket 1 reaches back to the due date", {{1, ymd(2025, 3, 20), ymd(2025, 3, 31), "3.00"}},
         ymd(2025, 3, 11), ymd(2025, 3, 1), "10", nullptr},
        {"a bracket 2 to 5 without end covers nothing", {{4, ymd(2025, 3, 1), std::nullopt, "3.00"}},
         ymd(2025, 3, 11), ymd(2025, 3, 1), "0", "02/03/2025"},
        {"bracket 6 without start and bracket 7 are no brackets",
         {{6, std::nullopt, std::nullopt, "3.00"}, {7, ymd(2025, 1, 1), ymd(2025, 12, 31), "3.00"}},
         ymd(2025, 3, 11), ymd(2025, 3, 1), "0", "02/03/2025"},
        {"an empty table keeps the value passed", {}, ymd(2025, 3, 11), ymd(2025, 3, 1), "999", "02/03/2025"},
        {"paid on the due date: no late day", {}, ymd(2025, 3, 1), ymd(2025, 3, 1), "999", nullptr},
        {"paid before the due date", upTo2025, ymd(2026, 1, 20), ymd(2026, 2, 1), "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        brackets(c.table);
        // The notice is built from the expected date so that the check below compares the whole
        // text.
        const QString notice = c.firstWithoutRate ? QStringLiteral("No hay tasa de interés cargada desde el ") +
                                                        QLatin1String(c.firstWithoutRate) +
                                                        QStringLiteral(". Actualice las tasas de interés.")
                                                  : QString();
        if (c.firstWithoutRate) ui.expectMessage(notice);
        // Messages are counted before the call, so the check below counts only this case's
        // messages.
        const size_t before = ui.messages().size();
        // 3.00 / 30 / 100 x days x 1,000.00: 1.00 a day. Each case as a panel's first computation.
        zq::Currency result = money("999");
        // A fresh MissingRateNotice for each case.
        declarations::settlement::MissingRateNotice told;
        EXPECT_TRUE(declarations::settlement::lateInterest(c.pay, c.due, money("1000"), result, told));
        EXPECT_EQ(result, money(c.expected));
        const std::vector<zqtest::Shown> shown = ui.messages();
        // Exactly one message when a day lacks a rate, and none otherwise.
        ASSERT_EQ(shown.size() - before, c.firstWithoutRate ? 1u : 0u);
        if (c.firstWithoutRate) {
            EXPECT_EQ(shown.back().text, notice);
            EXPECT_EQ(shown.back().icon, zq::MsgIcon::Information);
            EXPECT_EQ(shown.back().buttons, zq::MsgButtons::Ok);
        }
        // The procedure itself computes the same and says nothing.
        EXPECT_EQ(interest(c.pay, c.due, "1000"), money(c.expected));
        EXPECT_EQ(ui.messages().size(), shown.size());
    }
}

TEST_F(Interest, EmptyDueDateCountsWholeDaysWithoutOverflow) {
    // From the empty date to 2017 is more than 32767 days.
    const int64_t days = declarations::settlement::daysBetween(kEmpty, ymd(2017, 1, 1));
    // The count is the difference of the two day numbers, held in int64_t, over 600000 from the
    // empty date. Taken the other way round, it gives 0 rather than a negative count.
    EXPECT_EQ(days, ymd(2017, 1, 1).dayNumber() - kEmpty.dayNumber());
    EXPECT_GT(days, 600000);
    EXPECT_EQ(declarations::settlement::daysBetween(ymd(2017, 1, 1), kEmpty), 0);
    // The bracket has no start and ends after 2017-01-01, so the whole span from the empty due
    // date is counted.
    brackets({{1, std::nullopt, ymd(2017, 1, 31), "3.00"}});
    // 3 / 30 / 100 x days x 1: 0.001 a day.
    EXPECT_EQ(interest(ymd(2017, 1, 1), kEmpty, "1"), zq::Currency::fromDouble(zq_stdfu_mod::Round(days * 0.001, 2)));
}

TEST_F(Interest, EmptyTableKeepsTheValuePassed) {
    brackets({});
    // With no bracket at all, the 12.34 passed in comes back unchanged.
    EXPECT_EQ(interest(ymd(2017, 1, 31), ymd(2017, 1, 1), "1000", "12.34"), money("12.34"));
}

TEST_F(Interest, RoundingIsTheProgramsHalfUp) {
    // A plain floor of x * 100 + 0.5 in double would give 5.01 and -10.67 here.
    struct Case {
        const char *rate, *balance;
        int64_t days;
        const char* expected;
    };
    // 2.00 over 16 days on 1000 is 10.666..., which gives 10.67; 2.50 over 19 days is 15.833...,
    // which gives 15.83. A rate of 0 gives 0 over any number of days.
    const Case cases[] = {{"3.00", "1003", 5, "5.02"}, {"3.00", "-2133", 5, "-10.66"}, {"2.00", "1000", 16, "10.67"},
                          {"2.50", "1000", 19, "15.83"}, {"0", "1000", 30, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const zq::Currency got = declarations::settlement::partialInterest(money(c.rate), c.days, money(c.balance));
        EXPECT_EQ(got, money(c.expected));
    }
    // x is 3 / 30 / 100 x 5 x 1003, which is 5.015 in exact decimals.
    const double x = 3.0 / 30 / 100 * 5 * 1003;
    EXPECT_NE(std::floor(x * 100 + 0.5) / 100, 5.02) << "the case tells the two roundings apart";
}

TEST_F(Interest, DeclarationExistsOnlyWithItsSequence) {
    const zq::Currency cuit = kCuit;
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", int16_t(2017)}, {"DJMMes", int16_t(3)}, {"DJMSec", int16_t(0)}});
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", int16_t(2017)}, {"DJMMes", int16_t(3)}, {"DJMSec", int16_t(12)}});
    struct Case {
        zq::Currency cuit;
        int16_t year, month, seq;
        const char* flag;
    };
    // The flag starts at "?", so each case shows that it was written. "S" comes only for the exact
    // sequence: 0 and 12 exist, so 1 gives "N", and so do another month or another CUIT.
    const Case cases[] = {{cuit, 2017, 3, 0, "S"},      {cuit, 2017, 3, 1, "N"}, {cuit, 2017, 3, 12, "S"},
                          {cuit, 2017, 4, 0, "N"},      {kNeighbour, 2017, 3, 0, "N"}};
    for (Case c : cases) {
        QString flag = QStringLiteral("?");
        PPRC12_MOD::Execute(c.cuit, c.year, c.month, c.seq, flag);
        EXPECT_EQ(flag, c.flag) << c.month << " " << c.seq;
    }
}

TEST_F(Interest, CreditUseByYearAndMonthOfUse) {
    zq::Currency cuit = kCuit;
    auto use = [&](zq::Currency who, int16_t origin, int16_t month, int16_t useYear, const char* amount) {
        d.insert("IBBENEF1", {{"IbCuit", who}, {"IbBenefAno", origin}, {"IbBenefMes", month},
                              {"IbBenefMesAno", useYear}, {"IbBenefSubTotal", money(amount)}});
    };
    use(cuit, 2014, 5, 2017, "0");      // an older origin, amount 0
    use(cuit, 2016, 6, 2016, "10");     // June of another year
    use(kNeighbour, 2017, 7, 2017, "5");
    struct Case {
        int16_t year, month;
        const char* flag;
    };
    // The match is on the month and the year of use, not the year of origin. 2017/5 finds the
    // 2014-origin row used in 2017 even though its amount is 0, 2017/6 misses the June row used in
    // 2016, and 2017/7 has only the neighbour's row.
    const Case cases[] = {{2017, 5, "S"}, {2016, 6, "S"}, {2017, 6, "N"}, {2016, 5, "N"}, {2017, 7, "N"}};
    for (Case c : cases) {
        QString flag = QStringLiteral("?");
        PPRC26_MOD::Execute(cuit, c.year, c.month, flag);
        EXPECT_EQ(flag, c.flag) << c.year << "/" << c.month;
    }
}

TEST_F(Interest, NextSequenceOfAPeriod) {
    zq::Currency cuit = kCuit;
    auto add = [&](zq::Currency who, int16_t year, int16_t month, int16_t seq) {
        d.insert("IBDJMAE", {{"IbCuit", who}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq}});
    };
    for (int16_t s : {0, 1, 3}) add(cuit, 2017, 3, s);
    for (int16_t s : {0, 11}) add(cuit, 2017, 4, s);
    add(cuit, 2017, 2, 7);
    add(kNeighbour, 2017, 5, 9);
    struct Case {
        int16_t month, passedSeq, expected;
    };
    // next is one past the CUIT's highest sequence in the period, whatever sequence is passed.
    // 2017/03 holds 0, 1 and 3, so 0, 9 and -1 all give 4; 2017/04 holds 0 and 11, so it gives 12.
    // A month with no row for this CUIT gives 0, and next starts at -7 so that every case shows it
    // was written.
    const Case cases[] = {{3, 0, 4}, {3, 9, 4}, {3, -1, 4}, {4, 0, 12}, {5, 0, 0}, {1, 0, 0}};
    for (Case c : cases) {
        int16_t year = 2017, next = -7;
        PPRC27_MOD::Execute(cuit, year, c.month, c.passedSeq, next);
        EXPECT_EQ(next, c.expected) << c.month << " " << c.passedSeq;
    }
}
