#pragma once
// An exact decimal number for the conversions between numbers and text:
// sign, significant digits and a power of ten. Doubles enter it through
// their 15 significant digits (what the program shows of a double), money
// and whole numbers exactly, so cutting and rounding work on the decimal
// digits a person sees and never on binary fractions.

#include "runtime/core/currency.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>

namespace zq {

class Decimal {
public:
    Decimal() = default;
    static Decimal fromInt(int64_t v);
    static Decimal fromCurrency(Currency c);
    // The double rounded to 15 significant digits; NaN and infinities give nullopt.
    static std::optional<Decimal> fromDouble(double v);
    // 10^exponent.
    static Decimal powerOfTen(int exponent);
    // Number text in the program's own form: optional blanks around it, an
    // optional sign, digits in which "," groups thousands (ignored), an
    // optional "." with decimals and an optional exponent ("1.5E+3"). At
    // least one digit. Anything else: nullopt.
    static std::optional<Decimal> parse(QStringView text);
    // The longest number at the start of the text ("12ab" is 12, "" and
    // "x" are 0): an optional sign, digits, an optional "." and decimals.
    static Decimal leadingNumber(QStringView text);

    bool isZero() const { return digits_.empty(); }
    bool isNegative() const { return negative_; }
    bool isWhole() const { return exponent_ >= 0; }
    Decimal abs() const { Decimal d = *this; d.negative_ = false; return d; }
    Decimal negated() const;

    // Cut toward zero after `places` decimals (a negative count cuts tens,
    // hundreds...).
    Decimal truncated(int places) const;
    // Rounded half away from zero at `places` decimals.
    Decimal roundedHalfAway(int places) const;
    // The largest whole number not above the value.
    Decimal floor() const;

    // Exact sum and difference.
    Decimal plus(const Decimal& other) const { return minus(other.negated()); }
    Decimal minus(const Decimal& other) const;
    // The value times 10^k.
    Decimal scaled(int k) const;
    // Half up as the program rounds: the largest whole number not above
    // value x 10^places + 0.5, divided by 10^places.
    Decimal roundedHalfUp(int places) const;

    // The nearest double (infinite when beyond the double range).
    double toDouble() const;
    // The whole value as a 64-bit integer when it is whole and fits.
    std::optional<int64_t> toInt64() const;
    // The value as money, rounded half to even at 4 decimals; nullopt when out of range.
    std::optional<Currency> toCurrency() const;

    // "-1234.50": no grouping, at least one integer digit, exactly `places`
    // decimals (the value is rounded half away from zero to them first).
    QString toFixed(int places) const;
    // Plain text with only the decimals the value has ("12.5", "-3", "0.001").
    QString toPlain() const;
    // The integer digits of the absolute value ("" for a value below 1) and
    // its decimal digits up to `places`, zero-padded; no rounding.
    std::string integerDigits() const;
    std::string fractionDigits(int places) const;

    friend int compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return compare(a, b) <= 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return compare(a, b) >= 0; }

private:
    void normalize();

    bool negative_ = false;
    std::string digits_;  // no leading or trailing zeros; empty for zero
    int exponent_ = 0;    // value = digits x 10^exponent
};

}  // namespace zq
