/*
 * Tests of the core value types. Currency parses and prints exact four-decimal text and rounds
 * half to even at the fifth decimal; its arithmetic is exact and throws on overflow. Date holds a
 * serial day count with day 0 on 1899-12-30 and a fraction for the time of day. Value converts
 * Null and its other kinds with range checks. errorOf runs a lambda and returns the number of the
 * Error it throws.
 */
#include "runtime/core/currency.h"
#include "runtime/core/error.h"
#include "runtime/core/serialdate.h"
#include "runtime/core/value.h"

#include <gtest/gtest.h>

#include "tests/support/errors.h"

using zqtest::errorOf;

#include <cmath>

using namespace zq;

namespace {


}  // namespace

TEST(Currency, ParsesAndWritesDecimalTextExactly) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"0", "0"},           {"12.5", "12.5"},       {"-0.0001", "-0.0001"},  {"  7 ", "7"},
        {"+3.10", "3.1"},     {".5", "0.5"},          {"1.00005", "1"},         // half to even: 1.0000|5 -> 1.0000
        {"1.00015", "1.0002"}, {"1.000051", "1.0001"}, {"-2.00025", "-2.0002"},
        {"922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(v.has_value()) << c.in;
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.out)) << c.in;
    }
    // A decimal comma, an exponent, a second point and one unit past the maximum are all rejected
    // rather than truncated.
    for (const char* bad : {"", "-", "1,5", "1e3", "abc", "1.2.3", "922337203685477.5808", "99999999999999999999"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Currency, FromDoubleRoundsHalfToEvenAtFourDecimals) {
    struct Case { double in; int64_t raw; };
    const Case cases[] = {
        {0.00005, 0},  {0.00015, 2},   {-0.00015, -2}, {2.5, 25000}, {1.23456, 12346},
        {-1.23454, -12345}, {100.0, 1000000}, {0.1 + 0.2, 3000},
    };
    for (const auto& c : cases) EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
    // 1e15 exceeds the largest Currency (about 9.22e14), and NaN or huge negatives are reported as
    // Overflow as well.
    EXPECT_EQ(errorOf([] { Currency::fromDouble(1e15); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Currency::fromDouble(std::nan("")); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Currency::fromDouble(-1e300); }), err::Overflow);
}

TEST(Currency, ArithmeticIsExactAndOverflowIsAnError) {
    auto c = [](const char* s) { return *Currency::parse(QString::fromLatin1(s)); };
    EXPECT_EQ((c("0.1") + c("0.2")).toString(), "0.3");
    EXPECT_EQ((c("10") - c("10.0001")).toString(), "-0.0001");
    EXPECT_EQ((c("1000.5") * c("3.5")).toString(), "3501.75");
    // 0.0001 × 0.5 is 0.00005, exactly half, and rounds to even 0. 0.0003 × 0.5 is 0.00015, which
    // rounds to even 0.0002.
    EXPECT_EQ((c("0.0001") * c("0.5")).toString(), "0");       // 0.00005 -> even
    EXPECT_EQ((c("0.0003") * c("0.5")).toString(), "0.0002");  // 0.00015 -> even
    EXPECT_EQ(Currency::divide(c("10"), c("3")).toString(), "3.3333");
    EXPECT_EQ(Currency::divide(c("-2"), c("3")).toString(), "-0.6667");
    EXPECT_EQ(errorOf([&] { Currency::divide(c("1"), Currency()); }), 11);
    EXPECT_EQ(errorOf([] { (void)(Currency::max() + Currency::fromRaw(1)); }), err::Overflow);
    // Negating the minimum has no positive counterpart in the range.
    EXPECT_EQ(errorOf([] { (void)(-Currency::min()); }), err::Overflow);
    EXPECT_EQ(errorOf([&] { (void)(c("900000000000000") * c("100")); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Currency::fromInt(922337203685478); }), err::Overflow);
    EXPECT_EQ(c("12.345").toFixed(2), "12.35");
    EXPECT_EQ(c("-12.345").toFixed(2), "-12.35");
    // -0.004 rounds to zero at two decimals and prints without a minus sign.
    EXPECT_EQ(c("-0.004").toFixed(2), "0.00");
    EXPECT_EQ(c("20123456789").toFixed(0), "20123456789");
}

TEST(SerialDate, DayZeroLeapYearsAndTheEmptyDate) {
    struct Case { int y, m, d; double serial; };
    const Case cases[] = {
        {1899, 12, 30, 0},  {1899, 12, 31, 1},  {1900, 1, 1, 2},     {1900, 3, 1, 61},
        {1899, 12, 29, -1}, {2000, 2, 29, 36585}, {2024, 2, 29, 45351}, {100, 1, 1, -657434},
        {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        auto d = Date::fromYmd(c.y, c.m, c.d);
        ASSERT_TRUE(d) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d->serial(), c.serial);
        EXPECT_EQ(d->year(), c.y);
        EXPECT_EQ(d->month(), c.m);
        EXPECT_EQ(d->day(), c.d);
    }
    EXPECT_FALSE(Date::fromYmd(1900, 2, 29));  // 1900 is not a leap year
    EXPECT_FALSE(Date::fromYmd(2023, 2, 29));
    EXPECT_FALSE(Date::fromYmd(99, 12, 31));
    EXPECT_FALSE(Date::fromYmd(10000, 1, 1));
    EXPECT_TRUE(Date().isEmpty());
    // The empty Date carries its own serial, kEmptyDateSerial, distinct from any real day.
    EXPECT_EQ(Date().serial(), kEmptyDateSerial);
    // Weekdays count 1 for Sunday through 7 for Saturday, and day 0 fell on a Saturday.
    EXPECT_EQ(Date(0).weekday(), 7);  // a Saturday
    EXPECT_EQ(Date(1).weekday(), 1);
}

TEST(SerialDate, NegativeSerialsCountTheTimeForwardFromTheDay) {
    // -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
    Date d(-1.25);
    EXPECT_EQ(d.day(), 29);
    int h, mi, s;
    d.hms(h, mi, s);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(Date::fromYmdHms(1899, 12, 29, 6, 0, 0)->serial(), -1.25);
    EXPECT_EQ(Date::fromYmdHms(1899, 12, 30, 12, 0, 0)->serial(), 0.5);
    EXPECT_EQ(Date::fromYmdHms(2000, 1, 1, 18, 0, 0)->serial(), 36526.75);
    EXPECT_EQ(Date(-0.5).day(), 30);  // same moment as 0.5
    // addDays moves the day part only: day -1 + 2 = 1 keeps the .25 time, giving 1.25 rather than
    // -1.25 + 2 = 0.75.
    EXPECT_EQ(Date(-1.25).addDays(2).serial(), 1.25);
}

TEST(Value, NullReadsAsZeroEmptyTextOrEmptyDate) {
    Value v;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.toInteger(), 0);
    EXPECT_EQ(v.toCurrency(), Currency());
    EXPECT_EQ(v.toText(), QString());
    EXPECT_TRUE(v.toDate().isEmpty());
}

TEST(Value, ConvertsBetweenKindsWithRangeChecks) {
    // 2.5 rounds to the even 2 and 3.5 to the even 4.
    EXPECT_EQ(Value(2.5).toInteger(), 2);  // half to even
    EXPECT_EQ(Value(3.5).toInteger(), 4);
    // Raw 25000 is 2.5, so it too rounds to 2.
    EXPECT_EQ(Value(Currency::fromRaw(25000)).toInteger(), 2);
    EXPECT_EQ(Value(QStringLiteral("12.5")).toCurrency().raw(), 125000);
    EXPECT_EQ(Value(int32_t(40000)).toLong(), 40000);
    // 40000 lies outside the 16-bit Integer range, though it fits a Long.
    EXPECT_EQ(errorOf([] { Value(int32_t(40000)).toInteger(); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Value(QStringLiteral("abc")).toCurrency(); }), err::TypeMismatch);
    // A long too big for 32 bits becomes a Currency value rather than a Long.
    EXPECT_EQ(Value(static_cast<long>(20123456789)).kind(), ValueKind::Currency);
    EXPECT_EQ(Value(Currency::fromRaw(15)).toText(), "0.0015");
}
