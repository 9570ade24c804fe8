/*
 * Implements Value's typed readers, each a visit over the variant in which Null reads as 0, the
 * empty text or the empty date. The two integer readers share toInt64In, which checks the target
 * range and rounds doubles, dates and currency half to even, reading text through Currency::parse.
 * The other readers convert directly. Out-of-range numbers raise error 6 and text that is not a
 * number raises error 13, both thrown as Error.
 */
#include "runtime/core/value.h"

#include "runtime/core/error.h"

#include <cmath>
#include <limits>

namespace zq {

namespace {
[[noreturn]] void overflow() { throw Error(err::Overflow, QStringLiteral("Desbordamiento")); }
[[noreturn]] void mismatch() { throw Error(err::TypeMismatch, QStringLiteral("No coinciden los tipos")); }

// Round half to even into an integer range.
int64_t roundToInt(double d, int64_t lo, int64_t hi) {
    // NaN and infinities have no integer value and count as overflow.
    if (!std::isfinite(d)) overflow();
    // In the default rounding mode nearbyint rounds ties to even: 2.5 gives 2, 3.5 gives 4.
    double r = std::nearbyint(d);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) overflow();
    return static_cast<int64_t>(r);
}

int64_t currencyToInt(Currency c, int64_t lo, int64_t hi) {
    // Half to even on the 4 decimals.
    int64_t q = c.raw() / Currency::Scale, r = c.raw() % Currency::Scale;
    // The remainder keeps the amount's sign, so a rounding step moves away from zero. Example: raw
    // -25000 gives q -2, a tie with even q, so -2; raw -35000 gives q -3, odd, so -4.
    int64_t ar = r < 0 ? -r : r;
    if (ar > Currency::Scale / 2 || (ar == Currency::Scale / 2 && (q % 2 != 0))) q += (r < 0) ? -1 : 1;
    if (q < lo || q > hi) overflow();
    return q;
}

int64_t toInt64In(const Value& v, int64_t lo, int64_t hi) {
    return std::visit(
        [&](const auto& x) -> int64_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return 0;
            else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) {
                if (x < lo || x > hi) overflow();
                return x;
            } else if constexpr (std::is_same_v<T, Currency>) return currencyToInt(x, lo, hi);
            else if constexpr (std::is_same_v<T, double>) return roundToInt(x, lo, hi);
            else if constexpr (std::is_same_v<T, Date>) return roundToInt(x.serial(), lo, hi);
            else {
                // Text must be a plain decimal number with "." decimals; "2.5" reads as 2, like
                // the currency 2.5.
                auto c = Currency::parse(x);
                if (!c) mismatch();
                return currencyToInt(*c, lo, hi);
            }
        },
        v.variant());
}
}  // namespace

Value::Value(long v) {
    // A long that fits 32 bits becomes Long; a wider one becomes Currency, whose whole part
    // reaches 922337203685477 before fromInt raises error 6.
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        v_ = static_cast<int32_t>(v);
    else
        v_ = Currency::fromInt(v);
}

bool Value::isNumeric() const {
    auto k = kind();
    return k == ValueKind::Integer || k == ValueKind::Long || k == ValueKind::Currency || k == ValueKind::Double;
}

// Example: 40000 raises error 6 here but reads as 40000 through toLong; 2.5 reads as 2.
int16_t Value::toInteger() const { return static_cast<int16_t>(toInt64In(*this, INT16_MIN, INT16_MAX)); }
int32_t Value::toLong() const { return static_cast<int32_t>(toInt64In(*this, INT32_MIN, INT32_MAX)); }

Currency Value::toCurrency() const {
    return std::visit(
        [](const auto& x) -> Currency {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return Currency();
            else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) return Currency::fromInt(x);
            else if constexpr (std::is_same_v<T, Currency>) return x;
            else if constexpr (std::is_same_v<T, double>) return Currency::fromDouble(x);
            else if constexpr (std::is_same_v<T, Date>) return Currency::fromDouble(x.serial());
            else {
                auto c = Currency::parse(x);
                if (!c) mismatch();
                return *c;
            }
        },
        v_);
}

double Value::toDouble() const {
    return std::visit(
        [](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return 0.0;
            else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) return x;
            else if constexpr (std::is_same_v<T, Currency>) return x.toDouble();
            else if constexpr (std::is_same_v<T, double>) return x;
            else if constexpr (std::is_same_v<T, Date>) return x.serial();
            else {
                bool ok = false;
                double d = x.trimmed().toDouble(&ok);  // QString::toDouble is locale-independent ("." decimals)
                if (!ok) mismatch();
                return d;
            }
        },
        v_);
}

Date Value::toDate() const {
    switch (kind()) {
    case ValueKind::Null: return Date();
    case ValueKind::Date: return std::get<Date>(v_);
    // Text never converts to a date; mismatch does not return, so there is no fall-through into
    // the number case.
    case ValueKind::Text: mismatch();
    // Numbers are read as serials: 1.5 is 1899-12-31 12:00.
    default: return Date(toDouble());
    }
}

QString Value::toText() const {
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return QString();
            else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) return QString::number(x);
            else if constexpr (std::is_same_v<T, Currency>) return x.toString();
            else if constexpr (std::is_same_v<T, double>) return QString::number(x, 'g', 15);
            else if constexpr (std::is_same_v<T, Date>) return x.toIso();
            else return x;
        },
        v_);
}

}  // namespace zq
