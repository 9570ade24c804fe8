/*
 * Tests the runtime's conversions between text and numbers: reading text into clamped integer,
 * long, currency and double fields, writing numbers as fixed-width text, rounding and truncating,
 * swapping separators, and a few small text helpers. Each case builds its own ScriptedUi, so the
 * beep count it checks belongs to that one call only. Most tables run twice through
 * underBothLocales, once under a decimal-comma locale, so every expected text must come out the
 * same under both.
 */
#include "runtime/core/error.h"
#include "runtime/format/numbers.h"
#include "tests/runtime/format_testing.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

#include <cmath>

using zq::Currency;
using zq::Value;

namespace {

// Builds currency expectations from decimal text, so the currency cases compare exact fixed-point
// values instead of doubles.
Currency cur(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

}  // namespace

TEST(FormatTextToNumber, IntegersClampToTheFieldWithABeepAndCutDecimals) {
    // digits is the field width. The minus sign takes one of its places, so width 4 allows 9999
    // down to -999. beeps counts the beeps the call makes: out-of-range text clamps with one beep,
    // while text that is not a number gives 0 silently.
    struct Case { int digits; const char* text; int expected; int beeps; };
    const Case cases[] = {
        {4, "10000", 9999, 1},   {4, "-1000", -999, 1},  {4, "-999", -999, 0},  {4, "9999", 9999, 0},
        {4, "abc", 0, 0},        {4, "", 0, 0},          {4, "   ", 0, 0},      {4, "12abc", 0, 0},
        {4, " 12 ", 12, 0},      {4, "1,234", 1234, 0},  {4, "12.9", 12, 0},    {4, "-12.9", -12, 0},
        {4, "1e3", 1000, 0},     {1, "10", 9, 1},        {1, "-1", 0, 1},       {2, "-9", -9, 0},
        // Beyond the 16-bit range the value is still above the field: clamped, not 0.
        {4, "40000", 9999, 1},   {4, "-99999999999", -999, 1},
        // A field wider than the type cannot exist: every text gives 0.
        {5, "1", 0, 0},          {0, "1", 0, 0},
    };
    // The body runs twice, and `where` names the run in each failure message.
    zqtest::underBothLocales([&](const char* where) {
        for (const auto& c : cases) {
            // A new ScriptedUi for each case starts the beep count at zero.
            zqtest::ScriptedUi ui;
            EXPECT_EQ(ZQ_AXFUN::TextToInt(c.text, c.digits), c.expected) << where << " " << c.text << " / " << c.digits;
            EXPECT_EQ(ui.beeps(), c.beeps) << where << " " << c.text << " / " << c.digits;
        }
    });
}

// The limits are the same as for integers, with wider fields: width 8 gives 99999999 down to
// -9999999. Width 10 is too wide for the type, so "5" reads as 0. Commas are read as grouping, so
// "1,000,000" exceeds width 6 and clamps with a beep. This table runs only under the starting
// locale.
TEST(FormatTextToNumber, LongsUseTheSameLimits) {
    struct Case { int digits; const char* text; int32_t expected; int beeps; };
    const Case cases[] = {
        {8, "123456789", 99999999, 1}, {8, "-10000000", -9999999, 1}, {8, "-9999999", -9999999, 0},
        {5, "12345", 12345, 0},        {6, "1,000,000", 999999, 1},   {9, "5000000000", 999999999, 1},
        {8, "x", 0, 0},                {10, "5", 0, 0},
    };
    for (const auto& c : cases) {
        zqtest::ScriptedUi ui;
        EXPECT_EQ(ZQ_AXFUN::TextToLong(c.text, c.digits), c.expected) << c.text;
        EXPECT_EQ(ui.beeps(), c.beeps) << c.text;
    }
}

TEST(FormatTextToNumber, CurrencyIsClampedOrCutNeverRounded) {
    // length counts the point and the decimals. (10,2) leaves 7 whole places, so the maximum is
    // 9999999.99, and a minus takes one of them, giving -999999.99. Extra decimals are cut, never
    // rounded. A value like 9999999.999 therefore fits after the cut and does not beep.
    struct Case { int length, decimals; const char* text; const char* expected; int beeps; };
    const Case cases[] = {
        {10, 2, "12345678", "9999999.99", 1},     {10, 2, "-1000000", "-999999.99", 1},
        {10, 2, "-999999.99", "-999999.99", 0},   {10, 2, "9999999.999", "9999999.99", 0},
        {10, 2, "1234.569", "1234.56", 0},        {10, 2, "-1234.569", "-1234.56", 0},
        {10, 2, "1,234.5", "1234.5", 0},          {10, 2, "1.99999", "1.99", 0},
        {10, 2, "abc", "0", 0},                   {10, 2, "", "0", 0},
        // The regional form is not the program's: "1.234,5" is no number.
        {10, 2, "1.234,5", "0", 0},
        {6, 2, "999.999", "999.99", 0},           {6, 2, "1000", "999.99", 1},
        {6, 2, "-100", "-99.99", 1},              {6, 2, "-99.99", "-99.99", 0},
        {11, 0, "99999999999", "99999999999", 0}, {11, 0, "100000000000", "99999999999", 1},
        {11, 0, "20123456789.9", "20123456789", 0},
        {13, 0, "1e20", "9999999999999", 1},      {12, 0, "-1e400", "-99999999999", 1}, {12, 0, "1e2000", "0", 0},
    };
    zqtest::underBothLocales([&](const char* where) {
        for (const auto& c : cases) {
            zqtest::ScriptedUi ui;
            EXPECT_EQ(ZQ_AXFUN::TextToCurrency(c.text, c.length, c.decimals), cur(c.expected))
                << where << " " << c.text << " (" << c.length << "," << c.decimals << ")";
            EXPECT_EQ(ui.beeps(), c.beeps) << where << " " << c.text;
        }
    });
}

// (5,2) allows 99.99, but a negative value leaves one whole place. -12.349 therefore clamps to
// -9.99 with a beep, while 12.349 fits and is cut to 12.34.
TEST(FormatTextToNumber, DoublesUseTheSameRules) {
    struct Case { int length, decimals; const char* text; double expected; int beeps; };
    const Case cases[] = {
        {18, 0, "4215551234", 4215551234.0, 0}, {18, 0, "12.7", 12.0, 0},
        {18, 0, "1e19", 1e18 - 1, 1},           {5, 2, "12.349", 12.34, 0},
        {5, 2, "-12.349", -9.99, 1},            {18, 0, "telefono", 0.0, 0},
    };
    zqtest::underBothLocales([&](const char* where) {
        for (const auto& c : cases) {
            zqtest::ScriptedUi ui;
            EXPECT_DOUBLE_EQ(ZQ_AXFUN::TextToDouble(c.text, c.length, c.decimals), c.expected) << where << " " << c.text;
            EXPECT_EQ(ui.beeps(), c.beeps) << where << " " << c.text;
        }
    });
}

TEST(FormatTextToNumber, PictureToNumberTakesTheCharactersUnderDigitPlaces) {
    // Text that already lacks the picture's separators gives the same number as the separated
    // form. A shorter text gives only the digits it has, and text without digits gives 0.
    struct Case { const char* text; const char* picture; double expected; };
    const Case cases[] = {
        {"20-12345678-9", "00-00000000-0", 20123456789.0},
        {"20123456789", "00-00000000-0", 20123456789.0},
        {"20-1234", "00-00000000-0", 201234.0},       // short text: empty characters at the end
        {"", "00-00000000-0", 0.0},
        {"1,234.50", "#,##0.00", 1234.5},
        {"ab", "00", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ZQ_AXFUN::PictureToNumber(c.text, c.picture), c.expected) << c.text;

    // The CUIT box: the digits under the picture, then an 11-digit field.
    zqtest::ScriptedUi ui;
    // The number read from the picture feeds an 11-place currency field with no decimals. All 11
    // digits fit, so nothing beeps.
    EXPECT_EQ(ZQ_AXFUN::TextToCurrency(ZQ_AXFUN::PictureToNumber("20-12345678-9", "00-00000000-0"), 11, 0),
              cur("20123456789"));
    EXPECT_EQ(ui.beeps(), 0);
}

TEST(FormatStrNumber, WritesFixedWidthTextWithPointDecimals) {
    // Values are right-aligned in `length` characters with a point for the decimals. When they do
    // not fit, decimals are dropped first: 1234.567 at width 6 keeps one decimal, "1234.6". A null
    // Value is written like 0, and text is returned as it is.
    struct Case { Value value; int length, decimals; const char* expected; };
    const Case cases[] = {
        {1234.567, 8, 2, " 1234.57"},
        {1234.567, 6, 2, "1234.6"},        // one place fewer fits
        {-1234.567, 8, 2, "-1234.57"},
        {-5, 3, 0, " -5"},
        {123456, 4, 0, "1235"},            // rounded to hundreds, then cut
        {987654321, 8, 0, "98765432"},
        {123, 4, 1, "123."},               // a whole value needs no room for the point
        {0, 4, 0, "   0"},
        {Value(), 4, 0, "   0"},
        {0.5, 3, 0, "  1"},
        {9.99, 3, 2, "10."},
        {5.015, 5, 2, " 5.02"},
        {-10.665, 7, 2, " -10.66"},
        {1e20, 10, 0, "1000000000"},
        {cur("20123456789"), 11, 0, "20123456789"},
        {cur("1234.5678"), 10, 2, "   1234.57"},
        {cur("-10.665"), 7, 2, " -10.66"},
        {int16_t(7), 2, 0, " 7"},
        {int32_t(20240315), 8, 0, "20240315"},
        {"abcdefgh", 4, 0, "abcdefgh"},    // text unchanged, even when longer
        {"ab", 5, 2, "ab"},
    };
    // The point is expected even under the comma locale.
    zqtest::underBothLocales([&](const char* where) {
        for (const auto& c : cases)
            EXPECT_EQ(zq_stdfu_mod::StrNumber(c.value, c.length, c.decimals), QString::fromLatin1(c.expected))
                << where << " " << c.value.toText().toStdString() << " (" << c.length << "," << c.decimals << ")";
    });
}

TEST(FormatRound, RoundsHalfUpOnFifteenDigitDecimals) {
    // Halves go up, toward positive infinity: 2.5 gives 3, -2.5 gives -2, and -1250 at -2 decimals
    // gives -1200. 1.005 is stored slightly below 1.005 in binary, yet it rounds to 1.01. Negative
    // decimals round to tens or hundreds.
    struct Case { double value; int decimals; double expected; };
    const Case cases[] = {
        {5.015, 2, 5.02},   {-10.665, 2, -10.66}, {2.5, 0, 3.0},     {-2.5, 0, -2.0},
        {1234, -2, 1200},   {1250, -2, 1300},     {-1250, -2, -1200}, {0.285, 2, 0.29},
        {1.005, 2, 1.01},   {123.456, 0, 123},    {-0.4, 0, 0},      {1234.5678, 3, 1234.568},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(zq_stdfu_mod::Round(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;

    struct CurCase { const char* value; int decimals; const char* expected; };
    const CurCase money[] = {
        {"5.015", 2, "5.02"},        {"-10.665", 2, "-10.66"}, {"2.5", 0, "3"},  {"-2.5", 0, "-2"},
        {"1234.5678", 4, "1234.5678"}, {"1234.5678", 3, "1234.568"}, {"1234", -2, "1200"},
        {"922337203685477.5807", 2, "922337203685477.58"},
    };
    // Currency values follow the same half-up rule on their exact decimal digits.
    for (const auto& c : money)
        EXPECT_EQ(zq_stdfu_mod::Round(cur(c.value), c.decimals), cur(c.expected)) << c.value;
    // errorOf returns the error number that the call raises. Rounding Currency::max() to whole
    // units is expected to raise Overflow.
    EXPECT_EQ(zqtest::errorOf([] { zq_stdfu_mod::Round(Currency::max(), 0); }), zq::err::Overflow);
}

TEST(FormatRound, TruncCutsTowardZeroOnDecimalDigits) {
    // Truncation cuts toward zero. 0.1 + 0.2 is slightly above 0.3 as a double and 1.13 slightly
    // below, yet they cut to 0.3 and 1.13. The cut works on decimal digits, not on the binary
    // value.
    struct Case { double value; int decimals; double expected; };
    const Case cases[] = {
        {1.2399, 2, 1.23}, {-12.5, 0, -12}, {-1.2399, 2, -1.23}, {1.13, 2, 1.13},
        {0.1 + 0.2, 1, 0.3}, {1234.5, -2, 1200}, {7, 2, 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(zq_stdfu_mod::TruncDecimals(c.value, c.decimals), c.expected) << c.value;
    EXPECT_EQ(zq_stdfu_mod::TruncDecimals(cur("1.2399"), 2), cur("1.23"));
    EXPECT_EQ(zq_stdfu_mod::TruncDecimals(cur("-12.5"), 0), cur("-12"));
    EXPECT_DOUBLE_EQ(zq_stdfu_mod::Trunc(1.2399, 2.9), 1.23);      // the whole part of the count
    EXPECT_DOUBLE_EQ(zq_stdfu_mod::Trunc(123.4, -0.5), 120.0);     // Int(-0.5) = -1: tens
    // A negative currency value is also cut toward zero, so -1.999 keeps -1.9.
    EXPECT_EQ(zq_stdfu_mod::Trunc(cur("-1.999"), 1.0), cur("-1.9"));
}

TEST(FormatSeparators, SwapConvertsThousandsThenOneDecimal) {
    // Converting from "." to "," turns every grouping comma into a point, then turns only the
    // first decimal point into a comma. When from and to are equal, the text is unchanged.
    struct Case { const char* from; const char* to; const char* text; const char* expected; };
    const Case cases[] = {
        {".", ",", "1,234.56", "1.234,56"},
        {",", ".", "1.234,56", "1,234.56"},
        {".", ",", "1,234,567.8", "1.234.567,8"},
        {".", ",", "12.5 y 3.5", "12,5 y 3.5"},   // only one decimal separator
        {".", ".", "1,234.56", "1,234.56"},
        {".", ",", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zq_stdfu_mod::SwapDecimalSep(c.from, c.to, c.text), QString::fromLatin1(c.expected)) << c.text;

    // "W" stands for the locale's decimal separator. Under the starting point locale it equals
    // ".", so nothing changes.
    EXPECT_EQ(zq_stdfu_mod::SwapDecimalSep("W", ".", "1,234.56"), "1,234.56") << "point locale";
    // The comma locale stays in force until the end of the test. From here on, "W" resolves to
    // ",".
    zqtest::CommaLocale comma;
    EXPECT_EQ(zq_stdfu_mod::LocaleDecimalSep(), ",");
    EXPECT_EQ(zq_stdfu_mod::SwapDecimalSep("W", ".", "1.234,56"), "1,234.56");
    EXPECT_EQ(zq_stdfu_mod::SwapDecimalSep(".", "W", "1,234.56"), "1.234,56");
}

TEST(FormatSmallHelpers, PatternsKeysModesAndLineEnds) {
    struct Case { const char* text; const char* pattern; };
    // The text is trimmed and wrapped in "*". "%" becomes "*" and "_" becomes "?", while "[" is
    // kept as written.
    const Case patterns[] = {
        {"ab%c_", "*ab*c?*"}, {"", "**"}, {"  juan perez  ", "*juan perez*"}, {"%", "***"}, {"[a", "*[a*"},
    };
    for (const auto& c : patterns) EXPECT_EQ(zq_stdfu_mod::LikePattern(c.text), QString::fromLatin1(c.pattern));

    // The sampled keys below 32 count as control keys, and the sampled printable codes from 32 up
    // do not.
    for (int key : {0, 8, 9, 13, 27, 31}) EXPECT_TRUE(zq_stdfu_mod::IsControlKey(key)) << key;
    for (int key : {32, 45, 46, 48, 57, 65}) EXPECT_FALSE(zq_stdfu_mod::IsControlKey(key)) << key;

    struct Mode { const char* code; const char* name; };
    // Only the three listed codes have their own names. Any other code, including the empty one,
    // gives "Visualizar".
    const Mode modes[] = {{"INS", "Inserta"}, {"UPD", "Actualiza"}, {"DLT", "Elimina"},
                          {"DSP", "Visualizar"}, {"XYZ", "Visualizar"}, {"", "Visualizar"}};
    for (const auto& m : modes) EXPECT_EQ(ZQ_AXFUN::ModeText(2, m.code), QString::fromLatin1(m.name));

    // Line ends are CR LF.
    EXPECT_EQ(zq_strf_mod::NewLine(), QString::fromLatin1("\r\n"));
}
