/*
 * Implements Currency's conversions and arithmetic on the raw count of ten-thousandths. Each
 * arithmetic result is formed in 128 bits and passed through checked, which raises error 6 when it
 * leaves the 64-bit range, so products of two raw values never wrap. fromDouble, parse,
 * multiplication and division round to 4 decimals half to even, through nearbyint or divRoundEven;
 * toFixed rounds half away from zero.
 */
#include "runtime/core/currency.h"

#include "runtime/core/error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zq {

namespace {

[[noreturn]] void overflow() { throw Error(err::Overflow, QStringLiteral("Desbordamiento")); }

int64_t checked(__int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) overflow();
    return static_cast<int64_t>(v);
}

// n / d rounded half to even (d > 0).
__int128 divRoundEven(__int128 n, __int128 d) {
    // Division truncates toward zero and the remainder takes n's sign, so a rounding step moves q
    // away from zero. Example with d = 10: n = 15 gives q 1, r 5, a tie with odd q, so 2; n = 25
    // stays 2; n = -15 gives -2.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) { r = -r; }
    __int128 twice = r * 2;
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return q;
}

}  // namespace

// Example: fromInt(5) is raw 50000; the 128-bit product lets a whole part beyond 922337203685477
// reach checked instead of wrapping.
Currency Currency::fromInt(int64_t whole) { return fromRaw(checked(static_cast<__int128>(whole) * Scale)); }

Currency Currency::fromDouble(double value) {
    double scaled = value * Scale;
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0) overflow();
    // The binary product carries noise below the 15th significant digit
    // (0.00015 * 10^4 = 1.4999999999999998); take it as the decimal number
    // of 15 significant digits it stands for, then round half to even.
    if (std::fabs(scaled) < 1e15) {
        // From 1e15 up, rounding to 15 significant digits would drop whole ten-thousandths, so
        // such values skip this step.
        char buf[40];
        auto end = std::to_chars(buf, buf + sizeof buf, scaled, std::chars_format::general, 15).ptr;
        std::from_chars(buf, end, scaled);
    }
    double r = std::nearbyint(scaled);  // the default rounding mode rounds half to even
    if (r >= 9223372036854775808.0) overflow();
    return fromRaw(static_cast<int64_t>(r));
}

std::optional<Currency> Currency::parse(QStringView text) {
    qsizetype i = 0, n = text.size();
    while (i < n && text[i].isSpace()) ++i;
    while (n > i && text[n - 1].isSpace()) --n;
    bool neg = false;
    // The sign is applied only after rounding, so the tie test at the end sees the magnitude.
    if (i < n && (text[i] == u'-' || text[i] == u'+')) { neg = text[i] == u'-'; ++i; }
    __int128 whole = 0;
    int digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        whole = whole * 10 + (text[i].unicode() - u'0');
        // Bounding the whole part here keeps whole * Scale inside 128 bits for long digit strings;
        // the true range check comes after rounding.
        if (whole > static_cast<__int128>(INT64_MAX) + 1) return std::nullopt;
        ++i; ++digits;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false, sticky = false;
    int roundDigit = -1;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            int d = text[i].unicode() - u'0';
            // The fifth decimal decides the rounding and any later nonzero decimal marks it as
            // more than a tie.
            if (fracDigits < 4) { frac = frac * 10 + d; ++fracDigits; }
            else if (roundDigit < 0) roundDigit = d;
            else if (d != 0) sticky = true;
            ++i; ++digits;
        }
    }
    // Rejects trailing characters and texts with no digit at all, such as "", "-" or "."; "5." and
    // ".5" are accepted.
    if (i != n || digits == 0) return std::nullopt;
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    __int128 raw = whole * Scale + frac;
    // Example: "1.00015" gives raw 10001 with round digit 5 and no sticky digit; 10001 is odd, so
    // 10002. "1.00005" stays 10000. "-1.23456" rounds up to 12346, then becomes -12346.
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (raw % 2 != 0)))) roundUp = true;
    if (roundUp) raw += 1;
    if (neg) raw = -raw;
    if (raw > INT64_MAX || raw < INT64_MIN) return std::nullopt;
    return fromRaw(static_cast<int64_t>(raw));
}

QString Currency::toString() const {
    QString s = toFixed(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

QString Currency::toFixed(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    __int128 v = raw_;
    bool neg = v < 0;
    // The magnitude of INT64_MIN only fits in the 128-bit value.
    if (neg) v = -v;
    static constexpr int64_t pow10[] = {1, 10, 100, 1000, 10000};
    int64_t div = pow10[4 - decimals];
    __int128 q = v / div, r = v % div;
    // Example with 2 decimals: raw 12345 gives q 123, r 45, so "1.23"; raw 12350 gives r 50, a tie
    // rounded up to 124, so "1.24".
    if (r * 2 >= div && div > 1) ++q;
    __int128 whole = q / pow10[decimals];
    __int128 fr = q % pow10[decimals];
    // Print the (up to 20 digit) whole part.
    char buf[48];
    int p = 47;
    buf[p] = 0;
    do { buf[--p] = char('0' + int(whole % 10)); whole /= 10; } while (whole > 0);
    QString s = QString::fromLatin1(buf + p);
    // A negative amount that rounds to zero prints without a sign: raw -1 with 2 decimals gives
    // "0.00".
    if (neg && q != 0) s.prepend(u'-');
    if (decimals > 0) {
        QString f = QString::number(static_cast<qlonglong>(fr));
        s += u'.' + f.rightJustified(decimals, u'0');
    }
    return s;
}

Currency Currency::operator-() const { return fromRaw(checked(-static_cast<__int128>(raw_))); }
Currency Currency::operator+(Currency o) const { return fromRaw(checked(static_cast<__int128>(raw_) + o.raw_)); }
Currency Currency::operator-(Currency o) const { return fromRaw(checked(static_cast<__int128>(raw_) - o.raw_)); }
Currency Currency::operator*(Currency o) const {
    // The product of two raw values carries 8 decimals and is divided back by Scale. Example: 1.5
    // * 2.5 is 15000 * 25000 / 10000 = 37500, that is 3.75.
    return fromRaw(checked(divRoundEven(static_cast<__int128>(raw_) * o.raw_, Scale)));
}
Currency Currency::operator*(int64_t n) const { return fromRaw(checked(static_cast<__int128>(raw_) * n)); }

Currency Currency::divide(Currency a, Currency b) {
    if (b.raw_ == 0) throw Error(11, QStringLiteral("División por cero"));
    __int128 n = static_cast<__int128>(a.raw_) * Scale;
    __int128 d = b.raw_;
    // Moving the divisor's sign to the numerator meets divRoundEven's need for a positive divisor.
    // Example: 1 / 3 gives 100000000 / 30000, rounded to 3333, that is 0.3333.
    if (d < 0) { n = -n; d = -d; }
    return fromRaw(checked(divRoundEven(n, d)));
}

}  // namespace zq
