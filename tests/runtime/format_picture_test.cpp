/*
 * Tests FormatPicture, which writes numbers, currency, dates and text through a picture string.
 * ";" separates a positive, a negative and an optional zero section, "0" and "#" mark digit
 * places, and date letters are case-insensitive. Both tables run under the starting and the comma
 * locale, so the output must keep its point and grouping comma under both. The local helpers build
 * currency from decimal text and dates from their fields.
 */
#include "runtime/format/numbers.h"
#include "tests/runtime/format_testing.h"

#include <gtest/gtest.h>

using zq::Currency;
using zq::Date;
using zq::Value;

namespace {

Currency cur(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
// Time fields default to midnight, so the date-only cases carry no time.
Date at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *Date::fromYmdHms(y, m, d, h, mi, s); }

}  // namespace

TEST(FormatPicture, EveryPictureInUse) {
    struct Case { const char* picture; Value value; const char* expected; };
    // Rounding is half away from zero, and a value that rounds to zero takes the positive section.
    // Digits beyond the picture's places are still written, as 123456789.125 shows. A double wider
    // than 15 significant digits prints its first 15 followed by zeros. With the separated
    // picture, small values are padded with zeros: 3 gives "00-00000000-3". A negative value keeps
    // all its digits, even though the negative section has one fewer place.
    const Case cases[] = {
        // Amounts.
        {"######0.00;-#####0.00", 1234.5, "1234.50"},
        {"######0.00;-#####0.00", cur("-1234.5"), "-1234.50"},
        {"######0.00;-#####0.00", cur("0"), "0.00"},
        {"######0.00;-#####0.00", cur("0.005"), "0.01"},          // half away from zero
        {"######0.00;-#####0.00", cur("-0.004"), "0.00"},         // rounds to zero: no minus sign
        {"######0.00;-#####0.00", cur("922337203685477.5807"), "922337203685477.58"},
        {"#######0.00;-######0.00", cur("12345678.9"), "12345678.90"},
        {"#######0.00;-######0.00", 123456789.125, "123456789.13"},   // wider than the places
        {"#0.00;-0.00", 0.5, "0.50"},
        {"#0.00;-0.00", -3.255, "-3.26"},
        {"##0.00;-#0.00", 21, "21.00"},
        {"###0.00;-##0.00", -0.005, "-0.01"},
        // Counts, years, months, codes.
        {"#0;-0", 7, "7"},
        {"#0;-0", -7, "-7"},
        {"#0;-0", 0, "0"},
        {"##0;-#0", int16_t(123), "123"},
        {"###0;-##0", -3, "-3"},
        {"###0;-##0", 2024, "2024"},
        {"####0;-###0", 12345, "12345"},
        {"#####0;-####0", 0, "0"},
        {"#######0;-######0", 1234567.5, "1234568"},
        {"#########0;-########0", -2.5, "-3"},
        {"###########0;-##########0", cur("20123456789"), "20123456789"},
        {"############0;-###########0", cur("123456789012"), "123456789012"},
        {"#################0;-################0", cur("12345678901234"), "12345678901234"},
        {"#################0;-################0", 1.2345678901234567e17, "123456789012346000"},
        {"0", 5, "5"},
        {"0", 2.5, "3"},
        {"0", 0, "0"},
        // CUIT.
        {"00-00000000-0;-0-00000000-0", cur("20123456789"), "20-12345678-9"},
        {"00-00000000-0;-0-00000000-0", cur("30712345670"), "30-71234567-0"},
        {"00-00000000-0;-0-00000000-0", cur("0"), "00-00000000-0"},
        {"00-00000000-0;-0-00000000-0", cur("3"), "00-00000000-3"},
        {"00-00000000-0;-0-00000000-0", cur("-20123456789"), "-20-12345678-9"},
        {"00-00000000-0", 27123456780.0, "27-12345678-0"},
        // Dates.
        {"dd/mm/yyyy", at(2024, 3, 15), "15/03/2024"},
        {"dd/mm/yyyy", at(1925, 12, 1), "01/12/1925"},
        {"dd/mm/yy", at(2024, 3, 15), "15/03/24"},
        {"dd/mm/yy", at(1999, 1, 5), "05/01/99"},
        {"yyyymmdd", at(2024, 3, 5), "20240305"},
        {"hh:nn:ss", at(2024, 3, 15, 9, 5, 7), "09:05:07"},
        {"dd/mm/yyyy hh:nn", at(1899, 12, 29, 6, 0), "29/12/1899 06:00"},   // before day 0
        {"DD/MM/YYYY", at(2024, 3, 15), "15/03/2024"},
    };
    zqtest::underBothLocales([&](const char* where) {
        for (const auto& c : cases)
            EXPECT_EQ(zq_stdfu_mod::FormatPicture(c.value, c.picture), QString::fromLatin1(c.expected))
                << where << " " << c.picture << " " << c.value.toText().toStdString();
    });
}

TEST(FormatPicture, NullTextsAndOtherPictureRules) {
    // A null value gives empty text. Text that reads as a number is formatted, other text is
    // returned unchanged, and a plain number under a date picture is read as a day serial. In
    // "0.0#", the "#" place is written only when its digit is significant. An empty picture gives
    // the plain number.
    struct Case { const char* picture; Value value; const char* expected; };
    const Case cases[] = {
        {"######0.00;-#####0.00", Value(), ""},
        {"######0.00;-#####0.00", "abc", "abc"},                // a text that is no number stays
        {"######0.00;-#####0.00", "1234.5", "1234.50"},         // a number in text is formatted
        {"dd/mm/yyyy", Value(45366.0), "15/03/2024"},            // a serial number under a date picture
        {"#,##0.00", 1234567.891, "1,234,567.89"},              // grouping
        {"#,##0", -1234, "-1,234"},                             // one section: a leading minus
        {"0.0#", 1.5, "1.5"},                                   // "#" decimals only when significant
        {"0.0#", 1.25, "1.25"},
        {"0%", 0.256, "26%"},
        {"0;-0;\"cero\"", 0, "cero"},                           // a zero section
        {"\\$0.00", 3, "$3.00"},
        {"", 12.5, "12.5"},
        {"", cur("-3"), "-3"},
    };
    zqtest::underBothLocales([&](const char* where) {
        for (const auto& c : cases)
            EXPECT_EQ(zq_stdfu_mod::FormatPicture(c.value, c.picture), QString::fromLatin1(c.expected))
                << where << " " << c.picture << " " << c.value.toText().toStdString();
    });
}
