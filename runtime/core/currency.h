#pragma once
// Money: a fixed-point number with 4 decimals in 64 bits (the stored raw
// value is the amount times 10^4). Arithmetic is exact; results that leave
// the 64-bit range raise error 6 (overflow) instead of wrapping.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace zq {

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
    // Whole units (error 6 when out of range).
    static Currency fromInt(int64_t whole);
    // Rounds half to even at 4 decimals; error 6 for NaN, infinities and out-of-range values.
    static Currency fromDouble(double value);
    // Decimal text: optional blanks, sign, digits, "." and decimals. More than
    // 4 decimals round half to even. Nothing else is accepted (no thousands
    // separators, no exponent). Out of range or malformed: nullopt.
    static std::optional<Currency> parse(QStringView text);
    static Currency max() { return fromRaw(INT64_MAX); }
    static Currency min() { return fromRaw(INT64_MIN); }

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    // The whole part, truncated toward zero.
    int64_t wholePart() const { return raw_ / Scale; }
    bool isZero() const { return raw_ == 0; }
    // Plain decimal text with "." and no trailing zeros: "12.5", "-0.0001", "3".
    QString toString() const;
    // Decimal text with exactly `decimals` (0..4) decimals, rounded half away from zero.
    QString toFixed(int decimals) const;

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    // Exact product rounded half to even at 4 decimals.
    Currency operator*(Currency o) const;
    Currency operator*(int64_t n) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    // Exact quotient rounded half to even at 4 decimals; error 11 for a zero divisor.
    static Currency divide(Currency a, Currency b);

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t raw_ = 0;
};

}  // namespace zq
