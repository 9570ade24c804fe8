/*
 * Keeps a number as a sign, a string of significant digits and a power of ten, and does all
 * arithmetic on those digit strings. Each value enters through fromInt, fromCurrency, fromDouble,
 * parse or leadingNumber, and each of these ends in normalize. normalize keeps one form per value:
 * no leading or trailing zeros, and zero as empty digits with exponent 0 and no sign. The
 * comparison, cutting and text routines rely on that form, and arithmetic on the aligned digit
 * strings is done by the unnamed helpers.
 */
#include "runtime/format/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zq {

namespace {

// parse gives up once the written exponent passes this bound, which also keeps the running
// exponent far from int overflow.
constexpr int kMaxExponent = 1000;  // texts beyond 10^±1000 are not numbers of this program

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Magnitude arithmetic on digit strings aligned to the same exponent.
std::string addDigits(const std::string& a, const std::string& b) {
    // Adds from the rightmost digit with a carry, so "95" + "7" gives "102"; the result may need
    // normalize only when an input had leading zeros.
    std::string r;
    int carry = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int s = carry;
        if (i < a.size()) s += a[a.size() - 1 - i] - '0';
        if (i < b.size()) s += b[b.size() - 1 - i] - '0';
        r.push_back(static_cast<char>('0' + s % 10));
        carry = s / 10;
    }
    std::reverse(r.begin(), r.end());
    return r;
}

// a - b with a >= b.
std::string subDigits(const std::string& a, const std::string& b) {
    // The result keeps the length of a, so "100" - "1" gives "099"; the caller's normalize removes
    // the leading zero.
    std::string r;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int s = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = s < 0;
        r.push_back(static_cast<char>('0' + (s + 10) % 10));
    }
    std::reverse(r.begin(), r.end());
    return r;
}

// Leading zeros are skipped so that a longer digit string always means a larger magnitude; equal
// lengths then compare digit by digit.
int compareDigits(const std::string& a, const std::string& b) {
    std::string_view x(a), y(b);
    while (!x.empty() && x.front() == '0') x.remove_prefix(1);
    while (!y.empty() && y.front() == '0') y.remove_prefix(1);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Moves trailing zeros into the exponent ("1200", 0 becomes "12", 2) and gives zero one form, so a
// negative zero cannot arise.
void Decimal::normalize() {
    size_t lead = digits_.find_first_not_of('0');
    if (lead == std::string::npos) {
        digits_.clear();
        exponent_ = 0;
        negative_ = false;
        return;
    }
    digits_.erase(0, lead);
    size_t trail = digits_.find_last_not_of('0');
    exponent_ += static_cast<int>(digits_.size() - 1 - trail);
    digits_.erase(trail + 1);
}

// The magnitude is taken in unsigned arithmetic, so INT64_MIN yields its 19 digits without signed
// overflow.
Decimal Decimal::fromInt(int64_t v) {
    Decimal d;
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    d.digits_ = std::to_string(m);
    d.negative_ = v < 0;
    d.normalize();
    return d;
}

// raw() is read as ten-thousandths; zero is skipped so that it keeps exponent 0.
Decimal Decimal::fromCurrency(Currency c) {
    Decimal d = fromInt(c.raw());
    if (!d.isZero()) d.exponent_ -= 4;
    return d;
}

// Scientific form with 14 digits after the point gives 15 significant digits; 123.45 yields
// "123450000000000" with exponent 2 - 14 = -12, which normalize turns into "12345" and -2.
std::optional<Decimal> Decimal::fromDouble(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string_view s(buf, static_cast<size_t>(res.ptr - buf));  // "-1.23450000000000e+02"
    Decimal d;
    if (!s.empty() && s.front() == '-') {
        d.negative_ = true;
        s.remove_prefix(1);
    }
    size_t e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits_.push_back(c);
    int exp = 0;
    std::string_view es = s.substr(e + 1);
    if (!es.empty() && es.front() == '+') es.remove_prefix(1);
    // from_chars does not take a leading "+", hence its removal above.
    std::from_chars(es.data(), es.data() + es.size(), exp);
    d.exponent_ = exp - 14;
    d.normalize();
    return d;
}

Decimal Decimal::powerOfTen(int exponent) {
    Decimal d;
    d.digits_ = "1";
    d.exponent_ = exponent;
    return d;
}

// Blanks and tabs are trimmed at both ends, and commas are skipped wherever they stand among the
// integer digits; "5." and ".5" both count. Example: "1,234.50E-1" collects "123450" with 2
// decimals and exponent -1, so -3 in all, normalized to "12345" and -2, that is 123.45.
std::optional<Decimal> Decimal::parse(QStringView text) {
    qsizetype i = 0, n = text.size();
    auto blank = [&](qsizetype k) { return text[k] == u' ' || text[k] == u'\t'; };
    while (i < n && blank(i)) ++i;
    while (n > i && blank(n - 1)) --n;
    Decimal d;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) d.negative_ = text[i++] == u'-';
    bool anyDigit = false;
    int fractionDigits = 0;
    for (; i < n && (isDigit(text[i]) || text[i] == u','); ++i) {
        if (text[i] == u',') continue;
        d.digits_.push_back(static_cast<char>(text[i].unicode()));
        anyDigit = true;
    }
    if (i < n && text[i] == u'.') {
        for (++i; i < n && isDigit(text[i]); ++i) {
            d.digits_.push_back(static_cast<char>(text[i].unicode()));
            ++fractionDigits;
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    int exp = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) negExp = text[i++] == u'-';
        if (i >= n || !isDigit(text[i])) return std::nullopt;
        for (; i < n && isDigit(text[i]); ++i) {
            exp = exp * 10 + (text[i].unicode() - u'0');
            if (exp > kMaxExponent) return std::nullopt;
        }
        if (negExp) exp = -exp;
    }
    // Anything left after the number, such as "12ab", makes the whole text unreadable.
    if (i != n) return std::nullopt;
    d.exponent_ = exp - fractionDigits;
    d.normalize();
    return d;
}

// Stops at the first character that does not fit, with no commas, exponent or trailing trim; a
// lone "-" ends as zero because normalize clears the sign.
Decimal Decimal::leadingNumber(QStringView text) {
    qsizetype i = 0, n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    Decimal d;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) d.negative_ = text[i++] == u'-';
    int fractionDigits = 0;
    for (; i < n && isDigit(text[i]); ++i) d.digits_.push_back(static_cast<char>(text[i].unicode()));
    if (i < n && text[i] == u'.') {
        for (++i; i < n && isDigit(text[i]); ++i, ++fractionDigits)
            d.digits_.push_back(static_cast<char>(text[i].unicode()));
    }
    d.exponent_ = -fractionDigits;
    d.normalize();
    return d;
}

Decimal Decimal::negated() const {
    Decimal d = *this;
    if (!d.isZero()) d.negative_ = !d.negative_;
    return d;
}

// drop counts the digits right of the cut: 123.456 ("123456", -3) at 1 place drops 2, leaving
// "1234", -1 = 123.4. When every digit would go, the value is below one unit and the result is
// zero.
Decimal Decimal::truncated(int places) const {
    if (isZero() || exponent_ >= -places) return *this;
    Decimal d = *this;
    int drop = -places - exponent_;  // digits to remove from the right
    if (drop >= static_cast<int>(d.digits_.size())) return Decimal();
    d.digits_.erase(d.digits_.size() - static_cast<size_t>(drop));
    d.exponent_ = -places;
    d.normalize();
    return d;
}

// When drop exceeds the digit count, the first dropped position lies above the leading digit and
// counts as 0. Adding a unit with the value's own sign moves away from zero: -2.35 at 1 place cuts
// to -2.3, sees 5 and gives -2.4.
Decimal Decimal::roundedHalfAway(int places) const {
    if (isZero() || exponent_ >= -places) return *this;
    int drop = -places - exponent_;
    Decimal cut = truncated(places);
    // The first dropped digit decides.
    int size = static_cast<int>(digits_.size());
    char first = drop <= size ? digits_[static_cast<size_t>(size - drop)] : '0';
    if (first < '5') return cut;
    Decimal unit = powerOfTen(-places);
    if (negative_) unit.negative_ = true;
    return cut.minus(unit.negated());
}

Decimal Decimal::floor() const {
    Decimal t = truncated(0);
    if (negative_ && !isWhole()) return t.minus(powerOfTen(0));
    return t;
}

// Zero is left as is so it keeps exponent 0.
Decimal Decimal::scaled(int k) const {
    Decimal d = *this;
    if (!d.isZero()) d.exponent_ += k;
    return d;
}

Decimal Decimal::roundedHalfUp(int places) const {
    if (isZero() || exponent_ >= -places) return *this;
    Decimal half;
    half.digits_ = "5";
    half.exponent_ = -1;
    return scaled(places).plus(half).floor().scaled(-places);
}

// Works as this + (-other). Both digit strings are padded with zeros to the smaller exponent;
// equal signs add magnitudes, otherwise the smaller magnitude is taken from the larger and the
// result has the larger one's sign. Example: 1.5 - 0.25 aligns "150" and "25" at -2 and gives
// "125", that is 1.25.
Decimal Decimal::minus(const Decimal& other) const {
    Decimal b = other.negated();
    if (b.isZero()) return *this;
    if (isZero()) return b;
    int e = std::min(exponent_, b.exponent_);
    std::string x = digits_ + std::string(static_cast<size_t>(exponent_ - e), '0');
    std::string y = b.digits_ + std::string(static_cast<size_t>(b.exponent_ - e), '0');
    Decimal r;
    r.exponent_ = e;
    if (negative_ == b.negative_) {
        r.digits_ = addDigits(x, y);
        r.negative_ = negative_;
    } else if (compareDigits(x, y) >= 0) {
        r.digits_ = subDigits(x, y);
        r.negative_ = negative_;
    } else {
        r.digits_ = subDigits(y, x);
        r.negative_ = b.negative_;
    }
    r.normalize();
    return r;
}

// After the sign checks, digit count plus exponent places the leading digit. When those match,
// comparing the digit strings as text is exact because neither has leading or trailing zeros: "12"
// before "125" means 1.2 < 1.25.
int compare(const Decimal& a, const Decimal& b) {
    if (a.negative_ != b.negative_) {
        if (a.isZero() && b.isZero()) return 0;
        return a.negative_ ? -1 : 1;
    }
    int sign = a.negative_ ? -1 : 1;
    if (a.isZero() || b.isZero()) {
        if (a.isZero() && b.isZero()) return 0;
        return a.isZero() ? -sign : sign;
    }
    // Compare magnitudes: first by the position of the leading digit.
    long la = static_cast<long>(a.digits_.size()) + a.exponent_;
    long lb = static_cast<long>(b.digits_.size()) + b.exponent_;
    if (la != lb) return la < lb ? -sign : sign;
    int c = a.digits_.compare(b.digits_);
    return c == 0 ? 0 : (c < 0 ? -sign : sign);
}

// Lets from_chars round the text "digitsEexponent" to the nearest double. A value out of range
// there is set by hand, since from_chars then leaves v as it was.
double Decimal::toDouble() const {
    if (isZero()) return 0.0;
    std::string s = digits_ + "e" + std::to_string(exponent_);
    double v = 0.0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the double range: infinite when large, zero when tiny.
        v = (static_cast<long>(digits_.size()) + exponent_ > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative_ ? -v : v;
}

// Integers of more than 19 digits cannot fit, so they are refused before parsing. The negative
// bound is one larger, so -9223372036854775808 gives INT64_MIN.
std::optional<int64_t> Decimal::toInt64() const {
    if (isZero()) return 0;
    if (!isWhole() || static_cast<long>(digits_.size()) + exponent_ > 19) return std::nullopt;
    std::string s = digits_ + std::string(static_cast<size_t>(exponent_), '0');
    unsigned long long m = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), m);
    if (res.ec != std::errc()) return std::nullopt;
    if (negative_) {
        if (m > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max()) + 1) return std::nullopt;
        return static_cast<int64_t>(0 - m);
    }
    if (m > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(m);
}

// Only a bound of 20 integer digits is checked here; the finer range and rounding are left to
// Currency::parse reading the plain text.
std::optional<Currency> Decimal::toCurrency() const {
    if (static_cast<long>(digits_.size()) + exponent_ > 20) return std::nullopt;
    return Currency::parse(toPlain());
}

// 123.45 ("12345", -2) gives "123"; 1.2e3 ("12", 2) gives "1200".
std::string Decimal::integerDigits() const {
    if (isZero()) return {};
    long intLen = static_cast<long>(digits_.size()) + exponent_;
    if (intLen <= 0) return {};
    if (exponent_ >= 0) return digits_ + std::string(static_cast<size_t>(exponent_), '0');
    return digits_.substr(0, static_cast<size_t>(intLen));
}

// Zeros stand between the point and the first digit when needed, and the text is then cut or
// zero-padded to places. 0.005 gives "005" before resizing, so "00" at 2 places and "00500" at 5.
std::string Decimal::fractionDigits(int places) const {
    std::string f;
    if (places <= 0) return f;
    if (!isZero() && exponent_ < 0) {
        long fracLen = -exponent_;
        long have = static_cast<long>(digits_.size());
        if (fracLen > have) f.assign(static_cast<size_t>(fracLen - have), '0'), f += digits_;
        else f = digits_.substr(static_cast<size_t>(have - fracLen));
    }
    f.resize(static_cast<size_t>(places), '0');
    return f;
}

// Rounding first means a value such as -0.004 at 2 places ends as zero, and zero carries no sign,
// so the text is "0.00" and not "-0.00".
QString Decimal::toFixed(int places) const {
    if (places < 0) places = 0;
    Decimal r = roundedHalfAway(places);
    std::string s;
    if (r.negative_) s.push_back('-');
    std::string i = r.integerDigits();
    s += i.empty() ? "0" : i;
    if (places > 0) s += "." + r.fractionDigits(places);
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The exponent sets how many decimals are shown, so every digit the value holds appears and none
// is added.
QString Decimal::toPlain() const {
    int places = exponent_ < 0 ? -exponent_ : 0;
    std::string s;
    if (negative_) s.push_back('-');
    std::string i = integerDigits();
    s += i.empty() ? "0" : i;
    if (places > 0) s += "." + fractionDigits(places);
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace zq
