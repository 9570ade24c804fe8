/*
 * Checks the due-date lookups against a reference database that SetUp fills with due dates and
 * taxpayers. cuitDigit takes the units digit of a CUIT. PPRC09 reads a taxpayer's category, and
 * PPRC08 finds the due date for a category, CUIT digit, year and month. PPRC13 sets an S or N
 * past-due flag. Results are read back from the variables passed in. A missing due date must
 * produce exactly one information message through the scripted UI, and every other case must show
 * none.
 */
#include "reference/duedates.h"
#include "tests/reference/refdb.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

using namespace reftest;
using zq::Currency;
using zq::Date;

namespace {

// The text expected when no due date is found, compared verbatim, including the CR LF between its
// two sentences.
const QString kNoDueDate = QStringLiteral("No existe Fecha de Vencimiento.\r\nActualize desde Nuestra SITE o ingrese en forma Manual");

class DueDates : public ::testing::Test {
protected:
    void SetUp() override {
        db.addDueDate(1, 6, 2016, 5, ymd(2016, 6, 15));
        db.addDueDate(1, 6, 2016, 7, ymd(2016, 8, 16));  // no row for 2016/06: a seek lands here
        db.addDueDate(1, 6, 2016, 8, std::nullopt);      // a row without its date
        db.addDueDate(1, 0, 2016, 5, ymd(2016, 6, 13));
        db.addDueDate(2, 9, 2016, 5, ymd(2016, 6, 20));
        db.addTaxpayer(cuit(20123456786), 1);
        db.addTaxpayer(cuit(30712345679), 2);
        db.addTaxpayer(cuit(27000000006), std::nullopt);
    }
    zqtest::ScriptedUi ui;
    RefDb db;
};

}  // namespace

TEST(CuitDigit, IsTheUnitsDigitOfTheCuitIn11Places) {
    struct Case { long long cuit; int16_t digit; };
    // Worked cases: 20123456786 gives 6 and 27000000010 gives 0. Short numbers such as 5 and 123
    // give their own last digit.
    const Case cases[] = {{20123456786, 6}, {30712345679, 9}, {0, 0}, {5, 5}, {123, 3}, {27000000010, 0}};
    for (const auto& c : cases) EXPECT_EQ(reference::cuitDigit(cuit(c.cuit)), c.digit) << c.cuit;
}

TEST_F(DueDates, CategoryOfATaxpayer) {
    struct Case { long long cuit; int16_t passed; int16_t expected; };
    const Case cases[] = {
        {20123456786, 9, 1},
        {30712345679, 9, 2},
        {27000000006, 9, 0},   // empty category reads as 0
        {20123456787, 9, 9},   // absent (the seek lands on the next taxpayer): left as passed
        {99999999999, 4, 4},   // absent, past the last taxpayer
    };
    for (const auto& c : cases) {
        Currency ibCuit = cuit(c.cuit);
        // category starts as the passed value, so an absent taxpayer can be seen to leave it
        // unchanged.
        int16_t category = c.passed;
        PPRC09_MOD::Execute(ibCuit, category);
        EXPECT_EQ(category, c.expected) << c.cuit;
    }
    EXPECT_TRUE(ui.log().empty()) << "no message";
}

TEST_F(DueDates, DueDateOfAPeriod) {
    const Date passed = ymd(2001, 1, 1);
    struct Case { const char* what; long long cuit; int16_t category, year, month; std::optional<Date> expected; };
    const Case cases[] = {
        {"present", 20123456786, 1, 2016, 5, ymd(2016, 6, 15)},
        {"CUIT of 0 selects digit 0", 0, 1, 2016, 5, ymd(2016, 6, 13)},
        {"check digit 9, category 2", 30712345679, 2, 2016, 5, ymd(2016, 6, 20)},
        {"row without its date", 20123456786, 1, 2016, 8, Date()},
        {"missing month, a later row exists", 20123456786, 1, 2016, 6, std::nullopt},
        {"category 0 (a taxpayer without one)", 20123456786, 0, 2016, 5, std::nullopt},
        {"digit without rows", 20123456781, 1, 2016, 5, std::nullopt},
        {"past the last row", 30712345679, 3, 2030, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The message is scripted only for the cases without a due date, and allAnswered then
        // checks that it was used.
        if (!c.expected) ui.expectMessage(kNoDueDate);
        Currency ibCuit = cuit(c.cuit);
        int16_t category = c.category, year = c.year, month = c.month;
        // due starts at 2001-01-01, so a case that finds nothing can be told apart from a row
        // whose date is empty.
        Date due = passed;
        size_t before = ui.log().size();
        PPRC08_MOD::Execute(ibCuit, category, year, month, due);
        EXPECT_EQ(due, c.expected.value_or(passed)) << "a missing due date leaves it as passed";
        // Exactly one new log entry is expected for a missing date, and none otherwise.
        ASSERT_EQ(ui.log().size(), before + (c.expected ? 0 : 1));
        if (!c.expected) {
            EXPECT_EQ(ui.log().back().icon, zq::MsgIcon::Information);
        }
        EXPECT_TRUE(ui.allAnswered());
    }
}

TEST_F(DueDates, CategoryThenDueDateAsTheDeclarationPanelsAsk) {
    // An absent taxpayer keeps the caller's category 0, which has no due dates.
    Currency absent = cuit(20999999996);
    // The absent CUIT leaves category at 0, and PPRC08 then finds no row for category 0, so due
    // stays empty.
    int16_t category = 0;
    PPRC09_MOD::Execute(absent, category);
    EXPECT_EQ(category, 0);
    ui.expectMessage("No existe Fecha de Vencimiento.");
    int16_t year = 2016, month = 5;
    Date due;
    PPRC08_MOD::Execute(absent, category, year, month, due);
    EXPECT_TRUE(due.isEmpty());
}

TEST_F(DueDates, PastDue) {
    struct Case { const char* what; int16_t category, digit, year, month; Date payment; const char* flag; };
    const Case cases[] = {
        {"on the due date", 1, 6, 2016, 5, ymd(2016, 6, 15), "N"},
        {"the day before", 1, 6, 2016, 5, ymd(2016, 6, 14), "N"},
        {"the day after", 1, 6, 2016, 5, ymd(2016, 6, 16), "S"},
        {"a year after", 1, 6, 2016, 5, ymd(2017, 6, 15), "S"},
        {"no due date for the period", 1, 6, 2016, 6, ymd(2020, 1, 1), "N"},
        {"empty due date, any later payment", 1, 6, 2016, 8, ymd(1900, 1, 1), "S"},
        {"empty due date, empty payment date", 1, 6, 2016, 8, Date(), "N"},
    };
    // Traced with a due date of 2016-06-15: payments on 06-14 or 06-15 give N and 06-16 gives S.
    // With an empty due date, the 1900 payment gives S and an empty payment gives N.
    for (const auto& c : cases) {
        int16_t category = c.category, digit = c.digit, year = c.year, month = c.month;
        Date payment = c.payment;
        // flag starts as X, so each case checks that the call actually writes S or N.
        QString flag = QStringLiteral("X");
        PPRC13_MOD::Execute(category, digit, year, month, payment, flag);
        EXPECT_EQ(flag, QString::fromLatin1(c.flag)) << c.what;
    }
    EXPECT_TRUE(ui.log().empty()) << "no message";
}
