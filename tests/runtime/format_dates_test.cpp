/*
 * These tests cover the date helpers: ParseDateTime and TextToDate, which read text by a picture,
 * and the zqdtfun_mod functions that build, move and format Date values. A default-constructed
 * Date is the empty date, and the tests expect it for refused or blank input. timeAlone places a
 * time of day on the empty date's serial. show prints a Date in failure messages, either as an ISO
 * text or as "empty".
 */
#include "runtime/core/error.h"
#include "runtime/format/dates.h"
#include "tests/runtime/format_testing.h"

#include <gtest/gtest.h>

#include <functional>

using zq::Date;
using zq::Value;

namespace {

// Dereferences the optional from fromYmdHms, so only valid dates may be passed here.
Date at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *Date::fromYmdHms(y, m, d, h, mi, s); }
const Date kEmpty;
// A time of day on the empty date (counted away from zero, as before day 0).
Date timeAlone(int h, int mi) { return Date(zq::kEmptyDateSerial - (h * 60 + mi) / 1440.0); }

// Prints "empty" instead of an ISO text, so failures on refused input read plainly.
std::string show(Date d) { return d.isEmpty() ? "empty" : d.toIso().toStdString(); }

}  // namespace

TEST(FormatDates, ParseDateTimeReadsByThePicture) {
    // byDefault is the value held before parsing. The cases show that its century is kept for a
    // two-digit year only when the rest of the parsed date equals it: a held 1925-03-15 keeps
    // "15/03/25" in 1925, but a held 1925-03-16 lets it fall to 2025.
    struct Case { const char* text; const char* picture; Date expected; bool error; Date byDefault = Date(); };
    const Case cases[] = {
        {"1/2/3", "dd/mm/yy", at(2003, 2, 1), false},
        {"15/3/24", "dd/mm/yyyy", at(2024, 3, 15), false},
        {"15032024", "dd/mm/yyyy", at(2024, 3, 15), false},
        {"15-03-24", "dd/mm/yy", at(2024, 3, 15), false},
        {"15.03.1939", "dd/mm/yyyy", at(1939, 3, 15), false},
        {" 15/03/2024 ", "DD/MM/YYYY", at(2024, 3, 15), false},
        {"15/03/2024", "dd/mm/yy", kEmpty, true},          // four-digit year under "yy"
        // Impossible dates.
        {"31/04/2024", "dd/mm/yyyy", kEmpty, true},
        {"29/02/2023", "dd/mm/yyyy", kEmpty, true},
        {"29/02/1900", "dd/mm/yyyy", kEmpty, true},
        {"29/02/2024", "dd/mm/yyyy", at(2024, 2, 29), false},
        {"29/02/2000", "dd/mm/yyyy", at(2000, 2, 29), false},
        {"00/01/2024", "dd/mm/yyyy", kEmpty, true},
        {"32/01/2024", "dd/mm/yyyy", kEmpty, true},
        {"15/13/2024", "dd/mm/yyyy", kEmpty, true},
        {"/5/2003", "dd/mm/yyyy", kEmpty, true},           // a leading separator
        {"5 3 2024", "dd/mm/yyyy", kEmpty, true},          // blanks are dropped: 532024
        {"abc", "dd/mm/yyyy", kEmpty, true},
        {"ab/cd/efgh", "dd/mm/yyyy", kEmpty, true},
        // Years above 9999, or with more digits than the picture's year, are refused.
        {"01/01/10000", "dd/mm/yyyy", kEmpty, true},
        {"01/01/245", "dd/mm/yy", kEmpty, true},
        // Two-digit years and the century of the value held before.
        {"01/01/39", "dd/mm/yy", at(2039, 1, 1), false},
        {"01/01/40", "dd/mm/yy", at(1940, 1, 1), false},
        {"01/01/00", "dd/mm/yy", at(2000, 1, 1), false},
        {"31/12/99", "dd/mm/yy", at(1999, 12, 31), false},
        {"15/03/25", "dd/mm/yy", at(1925, 3, 15), false, at(1925, 3, 15)},
        {"15/03/25", "dd/mm/yy", at(2025, 3, 15), false, at(1925, 3, 16)},
        {"15/03/25", "dd/mm/yy", at(2025, 3, 15), false},
        {"15/03/0025", "dd/mm/yyyy", at(1925, 3, 15), false, at(1925, 3, 15)},
        // Nothing entered.
        {"", "dd/mm/yyyy", kEmpty, false},
        {"  /  /    ", "dd/mm/yyyy", kEmpty, false},
        {"01/01/0100", "dd/mm/yyyy", kEmpty, false},       // the empty date itself
        // Times.
        {"15/03/2024 10:30", "dd/mm/yyyy hh:nn", at(2024, 3, 15, 10, 30), false},
        {"10:30", "hh:nn", timeAlone(10, 30), false},
        {"10:30P", "hh:nn", timeAlone(22, 30), false},
        {"12:15 AM", "hh:nn", timeAlone(0, 15), false},
        {"25:00", "hh:nn", kEmpty, true},
        {"10:60", "hh:nn", kEmpty, true},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected value, so each case proves that
        // ParseDateTime writes it, in both directions.
        bool error = !c.error;
        Date d = zq_stdfu_mod::ParseDateTime(c.text, c.picture, c.byDefault, error);
        EXPECT_EQ(d, c.expected) << c.text << " / " << c.picture << ": " << show(d);
        EXPECT_EQ(error, c.error) << c.text << " / " << c.picture;
    }
}

// A picture with no date or time parts yields the empty date and leaves the flag exactly as it
// came in, whether true or false.
TEST(FormatDates, ParseDateTimeLeavesTheFlagWithoutDateOrTimeParts) {
    for (bool before : {false, true}) {
        bool error = before;
        EXPECT_EQ(zq_stdfu_mod::ParseDateTime("15/03/2024", "xx", kEmpty, error), kEmpty);
        EXPECT_EQ(error, before);
    }
}

// Each date is shown with a two-digit year and then read back with itself as the held value. For
// example, 1800-05-05 shows as "05/05/00" and must come back as 1800, not 2000.
TEST(FormatDates, DatesShownWithTwoDigitYearsKeepTheirCenturyWhenReadBack) {
    for (Date d : {at(1925, 3, 15), at(1939, 12, 31), at(2040, 1, 1), at(1999, 6, 30), at(2024, 2, 29), at(1800, 5, 5)}) {
        const QString shown = zqdtfun_mod::FormatDate(d, "dd/mm/yy");
        bool error = true;
        EXPECT_EQ(zq_stdfu_mod::ParseDateTime(shown, "dd/mm/yy", d, error), d) << show(d);
        EXPECT_FALSE(error);
    }
}

// TextToDate accepts a four-digit year under "yy", a bare time, and extra text after a blank. Text
// longer than 10 characters with no blank that is not a time gives the empty date and leaves the
// flag as it was. The two "abc" cases, started true and started false, show this.
TEST(FormatDates, TextToDateIsForgiving) {
    struct Case { const char* text; const char* picture; Date expected; bool error; bool errorBefore = false; };
    const Case cases[] = {
        {"15/03/2024", "dd/mm/yy", at(2024, 3, 15), false},
        {"31/12/2015", "dd/mm/yy", at(2015, 12, 31), false},
        {"1/2/2003", "dd/mm/yyyy", at(2003, 2, 1), false},
        {"1-2-03", "dd/mm/yy", at(2003, 2, 1), false},
        {"01-03-24", "dd/mm/yy", at(2024, 3, 1), false},
        {"15032024", "dd/mm/yy", at(2024, 3, 15), false},
        {"150324", "dd/mm/yy", at(2024, 3, 15), false},
        {"29/02/2023", "dd/mm/yy", kEmpty, true},
        {"10:30", "dd/mm/yyyy", timeAlone(10, 30), false},
        {"25:00", "dd/mm/yyyy", kEmpty, true},
        {"15/03/2024 10:30:00", "dd/mm/yyyy hh:nn:ss", at(2024, 3, 15, 10, 30), false},
        {"15/03/2024 xyz", "dd/mm/yyyy hh:nn", at(2024, 3, 15), false},
        // Longer than 10 characters, no blank, not a time: the picture is lost.
        {"15/03/2024abc", "dd/mm/yyyy", kEmpty, true, true},
        {"15/03/2024abc", "dd/mm/yyyy", kEmpty, false, false},
        // The dates of the office's files: YYYYMMDD cut into DD/MM/YYYY.
        {"05/07/2019", "dd/mm/yy", at(2019, 7, 5), false},
        {" 0/  /    ", "dd/mm/yy", kEmpty, true},           // from the number 0
        {"  /  /    ", "dd/mm/yy", kEmpty, false},          // from an empty text
    };
    for (const auto& c : cases) {
        // Starts at errorBefore so the cases can show when TextToDate leaves the flag untouched.
        bool error = c.errorBefore;
        Date d = zq_stdfu_mod::TextToDate(c.text, c.picture, error);
        EXPECT_EQ(d, c.expected) << c.text << " / " << c.picture << ": " << show(d);
        EXPECT_EQ(error, c.error) << c.text << " / " << c.picture;
    }
}

// Two-digit years 0 to 39 land in the 2000s and 40 to 99 in the 1900s. Year 100 and impossible
// months or days give the empty date. Years above 9999 and negative years raise InvalidCall.
TEST(FormatDates, BuildingDatesFromNumbers) {
    struct Case { int y, m, d; Date expected; };
    const Case cases[] = {
        {2023, 2, 29, at(2023, 3, 1)},   {2024, 2, 29, at(2024, 2, 29)}, {2024, 2, 30, kEmpty},
        {24, 3, 15, at(2024, 3, 15)},    {0, 1, 1, at(2000, 1, 1)},      {39, 12, 31, at(2039, 12, 31)},
        {40, 1, 1, at(1940, 1, 1)},      {99, 6, 1, at(1999, 6, 1)},     {2024, 4, 31, kEmpty},
        {2024, 0, 1, kEmpty},            {2024, 13, 1, kEmpty},          {2024, 1, 0, kEmpty},
        {2024, 1, 32, kEmpty},           {100, 1, 1, kEmpty},            {9999, 12, 31, at(9999, 12, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zqdtfun_mod::YMDToD(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(zqtest::errorOf([] { zqdtfun_mod::YMDToD(10000, 1, 1); }), zq::err::InvalidCall);
    EXPECT_EQ(zqtest::errorOf([] { zqdtfun_mod::YMDToD(-1, 1, 1); }), zq::err::InvalidCall);

    EXPECT_EQ(zqdtfun_mod::YMDHMSToDate(2024, 3, 15, 10, 30, 0), at(2024, 3, 15, 10, 30));
    // Day -1 is 1899-12-29. Six hours is 0.25 of a day, counted away from zero, which gives -1.25.
    EXPECT_DOUBLE_EQ(zqdtfun_mod::YMDHMSToDate(1899, 12, 29, 6, 0, 0).serial(), -1.25);
    EXPECT_EQ(zqdtfun_mod::DatePart(at(2024, 3, 15, 10, 30)), at(2024, 3, 15));
    // DatePart drops only the time, and the empty date passes through unchanged.
    EXPECT_EQ(zqdtfun_mod::DatePart(kEmpty), kEmpty);
}

// Adding months keeps the day when the target month has it and otherwise clamps to the month's
// last day: 2024-01-31 plus one month is 2024-02-29, and in 2023 it is 2023-02-28. The time of day
// is kept. An empty or null date gives the empty date. A result past year 9999 or an unknown
// interval raises InvalidCall.
TEST(FormatDates, MovingDatesAndMonthEnds) {
    struct Case { const char* interval; int n; Value date; Date expected; };
    const Case cases[] = {
        {"m", 1, at(2024, 1, 31), at(2024, 2, 29)},
        {"m", 1, at(2023, 1, 31), at(2023, 2, 28)},
        {"m", -1, at(2024, 3, 31), at(2024, 2, 29)},
        {"m", 12, at(2023, 5, 10), at(2024, 5, 10)},
        {"m", -13, at(2024, 1, 15), at(2022, 12, 15)},
        {"m", 1, at(2024, 1, 31, 10, 0), at(2024, 2, 29, 10, 0)},
        {"d", 1, at(2024, 2, 28), at(2024, 2, 29)},
        {"m", 1, Value(kEmpty), kEmpty},
        {"m", 1, Value(), kEmpty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zqdtfun_mod::DateAdd(c.interval, c.n, c.date), c.expected) << c.interval << c.n;
    EXPECT_EQ(zqtest::errorOf([] { zqdtfun_mod::DateAdd("m", 1, at(9999, 12, 15)); }), zq::err::InvalidCall);
    EXPECT_EQ(zqtest::errorOf([] { zqdtfun_mod::DateAdd("x", 1, at(2024, 1, 1)); }), zq::err::InvalidCall);

    EXPECT_EQ(zqdtfun_mod::Month(at(2024, 3, 15)), 3);
    // Month of the empty date, or of a null value, is 0, not a month number.
    EXPECT_EQ(zqdtfun_mod::Month(kEmpty), 0);
    EXPECT_EQ(zqdtfun_mod::Month(Value()), 0);

    // EndOfMonth moves to the month's last day at 23:59:59, counting leap years.
    EXPECT_EQ(zqdtfun_mod::EndOfMonth(at(2024, 2, 15)), at(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(zqdtfun_mod::EndOfMonth(at(2023, 2, 15)), at(2023, 2, 28, 23, 59, 59));
    EXPECT_EQ(zqdtfun_mod::EndOfMonth(at(2024, 12, 5, 8, 0)), at(2024, 12, 31, 23, 59, 59));
    EXPECT_EQ(zqdtfun_mod::EndOfMonth(kEmpty), kEmpty);
}

// The empty date shows as nothing under most pictures. A picture that begins with lowercase "hh"
// shows it as "00:00", while "HH:nn" still shows nothing. underBothLocales runs every case twice,
// and where names the run in the failure message.
TEST(FormatDates, FormatDateShowsTheEmptyDateAsNothing) {
    struct Case { Value value; const char* picture; const char* expected; };
    const Case cases[] = {
        {kEmpty, "dd/mm/yyyy", ""},
        {Value(), "dd/mm/yyyy", ""},
        {kEmpty, "HH:nn", ""},
        {kEmpty, "hh:nn", "00:00"},                 // a picture beginning "hh" shows it
        {timeAlone(10, 30), "hh:nn", "10:30"},
        {at(2024, 3, 15), "dd/mm/yyyy", "15/03/2024"},
        {at(2024, 3, 15), "dd/mm/yy", "15/03/24"},
        {at(2024, 3, 15), "yyyymmdd", "20240315"},
        {at(1925, 3, 15), "dd/mm/yy", "15/03/25"},
    };
    zqtest::underBothLocales([&](const char* where) {
        for (const auto& c : cases)
            EXPECT_EQ(zqdtfun_mod::FormatDate(c.value, c.picture), QString::fromLatin1(c.expected))
                << where << " " << c.picture << " " << c.value.toText().toStdString();
    });
}
