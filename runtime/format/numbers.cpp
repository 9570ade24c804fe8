/*
 * Turns typed field text into numbers and numbers into fixed-width text, with every rounding and
 * cut done on exact decimals rather than on doubles. numberOf brings a value to a Decimal.
 * fieldValue clamps it to a field's range and cuts its decimals, and the TextTo functions only
 * bound their counts and convert what it returns. Round, TruncDecimals and StrNumber also go
 * through Decimal, and StrNumber rounds doubles and dates with Round. LocaleDecimalSep is the only
 * code here that reads the process locale.
 */
#include "runtime/format/numbers.h"

#include "runtime/core/error.h"
#include "runtime/format/decimal.h"
#include "runtime/ui/uiservices.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

using zq::Currency;
using zq::Decimal;
using zq::Value;
using zq::ValueKind;

namespace {

// The number a value stands for: a text is read in the program's number
// form, a number is taken as it is (a double by its 15 significant
// digits). Null, dates and texts that are no number give nullopt.
std::optional<Decimal> numberOf(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Text: return Decimal::parse(v.toText());
    case ValueKind::Integer:
    case ValueKind::Long: return Decimal::fromInt(v.toLong());
    case ValueKind::Currency: return Decimal::fromCurrency(v.toCurrency());
    case ValueKind::Double: return Decimal::fromDouble(v.toDouble());
    default: return std::nullopt;
    }
}

// The value of a field of n integer digits and `decimals` decimals typed as
// `text`: clamped to the field's limits with a beep, else cut after the
// decimals. nullopt for a text that is no number.
std::optional<Decimal> fieldValue(const Value& text, int n, int decimals) {
    auto v = numberOf(text);
    if (!v) return std::nullopt;
    // For n = 3 and 2 decimals: step is 0.01, upper 1000 and lower -100. So 1000 gives 999.99,
    // -100 gives -99.99, and 12.349 is cut to 12.34.
    const Decimal step = Decimal::powerOfTen(-decimals);
    const Decimal upper = Decimal::powerOfTen(n);
    if (*v >= upper) {
        zq::beep();
        return upper.minus(step);
    }
    const Decimal lower = Decimal::powerOfTen(n - 1).negated();
    if (*v <= lower) {
        zq::beep();
        return lower.plus(step);
    }
    return v->truncated(decimals);
}

// One character goes to the point when there are decimals, so length 7 with 2 decimals leaves 4
// integer digits. A short length can give zero or a negative count, which the callers clamp.
int integerDigitsOf(int length, int decimals) { return decimals < 1 ? length : length - decimals - 1; }

// Keeps a power of ten well inside what the exact arithmetic should ever see.
int boundedPlaces(int places) { return std::clamp(places, -400, 400); }

}  // namespace

namespace ZQ_AXFUN {

int16_t TextToInt(const Value& text, int digits) {
    // At most 4 digits keeps the range at 9999 down to -999, which fits int16_t.
    if (digits < 1 || digits > 4) return 0;
    auto v = fieldValue(text, digits, 0);
    return v ? static_cast<int16_t>(*v->toInt64()) : 0;
}

int32_t TextToLong(const Value& text, int digits) {
    if (digits < 1 || digits > 9) return 0;
    auto v = fieldValue(text, digits, 0);
    return v ? static_cast<int32_t>(*v->toInt64()) : 0;
}

Currency TextToCurrency(const Value& text, int length, int decimals) {
    // Decimals above 4 count as 4. A length too short for its decimals gives a negative digit
    // count, which is bounded like the other powers of ten.
    decimals = std::clamp(decimals, 0, 4);
    auto v = fieldValue(text, std::clamp(integerDigitsOf(length, decimals), -400, 400), decimals);
    if (!v) return Currency();
    return v->toCurrency().value_or(Currency());  // beyond the money range: 0
}

double TextToDouble(const Value& text, int length, int decimals) {
    decimals = std::clamp(decimals, 0, 400);
    auto v = fieldValue(text, std::clamp(integerDigitsOf(length, decimals), -400, 400), decimals);
    if (!v) return 0.0;
    double d = v->toDouble();
    return std::isfinite(d) ? d : 0.0;
}

double PictureToNumber(const QString& text, const QString& picture) {
    QString collected;
    qsizetype pos = 0;  // into text
    // Past the end the character is empty, and an empty character counts as a digit.
    auto digitOrEnd = [&](qsizetype i) { return i >= text.size() || (text[i] >= u'0' && text[i] <= u'9'); };
    // Each picture character may take one text character. "0" and "." take it whatever it is, "#"
    // only a digit or the end, "," skips a typed non-digit separator, and a literal skips an equal
    // text character. For "00-00000000-0" and "20-12345678-9" both dashes are skipped and
    // "20123456789" is collected.
    for (QChar p : picture) {
        if (p == u'0' || p == u'.') {
            if (pos < text.size()) collected += text[pos];
            ++pos;
        } else if (p == u'#') {
            if (digitOrEnd(pos)) {
                if (pos < text.size()) collected += text[pos];
                ++pos;
            }
        } else if (p == u',') {
            if (!digitOrEnd(pos)) ++pos;
        } else if (p == u'\\') {
            // takes nothing
        } else if (pos < text.size() && text[pos] == p) {
            ++pos;
        }
    }
    return Decimal::leadingNumber(collected).toDouble();
}

QString ModeText(int /*language*/, const QString& mode) {
    if (mode == u"INS") return QStringLiteral("Inserta");
    if (mode == u"UPD") return QStringLiteral("Actualiza");
    if (mode == u"DLT") return QStringLiteral("Elimina");
    return QStringLiteral("Visualizar");
}

}  // namespace ZQ_AXFUN

namespace zq_stdfu_mod {

double Round(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    decimals = std::clamp(decimals, -308, 308);
    const double p = std::pow(10.0, std::abs(decimals));  // exact up to 10^22
    // 5.015 with 2 decimals is 501.49999999999994 as a double, and adding 0.5 gives
    // 501.99999999999994. As a 15-digit decimal that is 502, so the result is 5.02. A negative
    // count divides instead: 1234.5 with -1 gives floor(123.95) x 10 = 1230.
    const double scaled = (decimals >= 0 ? value * p : value / p) + 0.5;
    auto d = Decimal::fromDouble(scaled);
    if (!d) return value;
    const double whole = d->floor().toDouble();
    return decimals >= 0 ? whole / p : whole * p;
}

Currency Round(Currency value, int decimals) {
    // Counts of 4 or more return the value as it is, and counts below -40 round as -40. A result
    // outside the money range raises the overflow error.
    if (decimals >= 4) return value;
    auto c = Decimal::fromCurrency(value).roundedHalfUp(std::max(decimals, -40)).toCurrency();
    if (!c) throw zq::Error(zq::err::Overflow, QStringLiteral("Desbordamiento"));
    return *c;
}

double TruncDecimals(double value, int decimals) {
    auto d = Decimal::fromDouble(value);
    if (!d) return value;
    return d->truncated(boundedPlaces(decimals)).toDouble();
}

Currency TruncDecimals(Currency value, int decimals) {
    if (decimals >= 4) return value;
    return *Decimal::fromCurrency(value).truncated(std::max(decimals, -40)).toCurrency();
}

namespace {
int wholePlaces(double decimals) {
    // NaN and infinities count as 0 places. Otherwise the floor is taken, so 2.7 gives 2 and -0.5
    // gives -1.
    if (!std::isfinite(decimals)) return 0;
    return static_cast<int>(std::clamp(std::floor(decimals), -400.0, 400.0));
}
}  // namespace

double Trunc(double value, double decimals) { return TruncDecimals(value, wholePlaces(decimals)); }
Currency Trunc(Currency value, double decimals) { return TruncDecimals(value, wholePlaces(decimals)); }

QString StrNumber(const Value& value, int length, int decimals) {
    if (value.kind() == ValueKind::Text) return value.toText();
    // Dates are handled like doubles. Null and kinds that numberOf cannot read stay at the default
    // Decimal.
    const bool isDouble = value.kind() == ValueKind::Double || value.kind() == ValueKind::Date;
    const double asDouble = isDouble ? value.toDouble() : 0.0;
    Decimal v;
    if (isDouble) v = Decimal::fromDouble(asDouble).value_or(Decimal());
    else if (auto n = numberOf(value)) v = *n;

    decimals = boundedPlaces(decimals);
    const int intWidth = static_cast<int>(v.floor().toPlain().size());
    const int needed = v.isWhole() ? intWidth + decimals : intWidth + 1 + decimals;
    // 1234.567 with length 6 and 3 decimals has intWidth 4 and needs 8, so places = 6 - 4 - 1 = 1,
    // giving "1234.6". With length 3, places is -1, which rounds to tens, "1230", and the left cut
    // keeps "123".
    int places = decimals;
    if (length < needed) {
        if (length >= intWidth + 2) places = length - intWidth - 1;
        else if (length == intWidth || length == intWidth + 1) places = 0;
        else places = length - intWidth;
    }
    Decimal rounded = isDouble ? Decimal::fromDouble(Round(asDouble, places)).value_or(Decimal())
                               : v.roundedHalfUp(boundedPlaces(places));
    QString out = rounded.toFixed(std::max(places, 0));
    if (length <= 0) return QString();
    if (out.size() > length) return out.left(length);
    return out.rightJustified(length, u' ');
}

QString LocaleDecimalSep() {
    QString sep = QLocale().decimalPoint();
    return sep.isEmpty() ? QStringLiteral(".") : sep.left(1);
}

QString SwapDecimalSep(const QString& from, const QString& to, const QString& text) {
    auto resolve = [](const QString& s) {
        return s.compare(u"W", Qt::CaseInsensitive) == 0 ? LocaleDecimalSep() : s.left(1);
    };
    // Only the first character of each form counts. Going from "." to ",", "1,234.5" first becomes
    // "1.234.5" with after = 2. The decimal search starts there, so only the "." at index 5 turns
    // into ",", giving "1.234,5".
    const QString f = resolve(from), t = resolve(to);
    if (f.isEmpty() || t.isEmpty() || f == t) return text;
    const QChar fromDecimal = f[0], toDecimal = t[0];
    const QChar fromThousands = fromDecimal == u'.' ? u',' : u'.';
    const QChar toThousands = toDecimal == u'.' ? u',' : u'.';
    QString out = text;
    qsizetype after = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == fromThousands) {
            out[i] = toThousands;
            after = i + 1;
        }
    }
    for (qsizetype i = after; i < out.size(); ++i) {
        if (out[i] == fromDecimal) {
            out[i] = toDecimal;
            break;
        }
    }
    return out;
}

QString LikePattern(const QString& text) {
    // Only spaces are trimmed. An all-blank text gives "**", which matches every text, and "  ab_c
    // " gives "*ab?c*".
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    QString core = text.mid(b, e - b);
    core.replace(u'%', u'*').replace(u'_', u'?');
    return u'*' + core + u'*';
}

bool IsControlKey(int keyCode) { return keyCode < 32; }

}  // namespace zq_stdfu_mod

namespace zq_strf_mod {

QString NewLine() { return QStringLiteral("\r\n"); }

}  // namespace zq_strf_mod
