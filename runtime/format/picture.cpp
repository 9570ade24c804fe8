/*
 * Formats numbers and dates through pictures. For numbers, sectionsOf splits the picture into
 * positive, negative and zero sections, and layoutOf turns a section into tokens and place counts.
 * roundedFor rounds the absolute value for that layout, and render lays its digits into the
 * places. isDatePicture picks the date path, where formatDatePicture groups letters into runs.
 * FormatPicture chooses between the two paths by the value's kind.
 */
#include "runtime/format/picture.h"

#include "runtime/format/numbers.h"

#include <QStringList>
#include <vector>

namespace zq {

namespace {

// The picture split at ";" outside quotes and escapes.
QStringList sectionsOf(const QString& picture) {
    // The list starts with one empty section, so even an empty picture has sections[0].
    // Backslashes and quotes stay in the text for tokensOf, and a ";" inside quotes or after a
    // backslash does not split.
    QStringList out{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        QChar c = picture[i];
        if (c == u'"') quoted = !quoted;
        else if (c == u'\\' && !quoted && i + 1 < picture.size()) {
            out.back() += c;
            c = picture[++i];
        } else if (c == u';' && !quoted) {
            out.append(QString());
            continue;
        }
        out.back() += c;
    }
    return out;
}

struct Token {
    enum Kind { Zero, Hash, Point, Comma, Percent, Literal } kind;
    QString text;  // of a literal
    bool isDigit() const { return kind == Zero || kind == Hash; }
};

std::vector<Token> tokensOf(const QString& section) {
    std::vector<Token> out;
    // A quoted run becomes one literal without its quotes, running to the end when unclosed. Only
    // the first "." is the point; later ones become literals.
    bool point = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        QChar c = section[i];
        if (c == u'"') {
            qsizetype end = section.indexOf(u'"', i + 1);
            if (end < 0) end = section.size();
            out.push_back({Token::Literal, section.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == u'\\') {
            if (i + 1 < section.size()) out.push_back({Token::Literal, QString(section[++i])});
        } else if (c == u'0') out.push_back({Token::Zero, {}});
        else if (c == u'#') out.push_back({Token::Hash, {}});
        else if (c == u'.' && !point) {
            point = true;
            out.push_back({Token::Point, {}});
        } else if (c == u',') out.push_back({Token::Comma, {}});
        else if (c == u'%') out.push_back({Token::Percent, {}});
        else out.push_back({Token::Literal, QString(c)});
    }
    return out;
}

// "," tokens are never drawn themselves; they only switch grouping on.
struct Layout {
    std::vector<Token> tokens;
    size_t point;         // index of the point token, or tokens.size()
    int intPlaces = 0;
    int decimals = 0;
    bool grouping = false;
    bool percent = false;
};

Layout layoutOf(const QString& section) {
    Layout l;
    l.tokens = tokensOf(section);
    l.point = l.tokens.size();
    for (size_t i = 0; i < l.tokens.size(); ++i) {
        const Token& t = l.tokens[i];
        if (t.kind == Token::Point) l.point = i;
        else if (t.kind == Token::Percent) l.percent = true;
        else if (t.isDigit()) (i < l.point ? l.intPlaces : l.decimals)++;
    }
    // "," groups thousands when digit places stand on both sides of it in the integer part.
    int before = 0;
    // In "#,##0.00" the comma follows one of four digit places, so it groups. In "0," it follows
    // every place, so it does not.
    for (size_t i = 0; i < l.point; ++i) {
        if (l.tokens[i].isDigit()) ++before;
        else if (l.tokens[i].kind == Token::Comma && before > 0 && before < l.intPlaces) l.grouping = true;
    }
    return l;
}

// The absolute value rounded for a section (after the "%" scaling).
Decimal roundedFor(const Layout& l, const Decimal& absValue) {
    return (l.percent ? absValue.scaled(2) : absValue).roundedHalfAway(l.decimals);
}

QString render(const Layout& l, const Decimal& rounded) {
    const std::string digits = rounded.integerDigits();
    const std::string fraction = rounded.fractionDigits(l.decimals);

    // Integer part, built from the right.
    std::vector<QString> rev;
    size_t left = digits.size();  // digits not yet placed
    int emitted = 0;
    auto emitDigit = [&](char c) {
        // "#,##0" with 1234567 gives "1,234,567", a comma before each further group of three.
        if (l.grouping && emitted > 0 && emitted % 3 == 0) rev.push_back(QStringLiteral(","));
        rev.push_back(QString(QChar(c)));
        ++emitted;
    };
    // Places are filled from the point leftward. A place with no digit left shows "0" under "0"
    // and nothing under "#". Once the leftmost place is filled, the remaining digits spill there,
    // so a wide number is never cut. With no integer places, all digits are emitted first.
    int placesLeft = l.intPlaces;
    if (l.intPlaces == 0)
        while (left > 0) emitDigit(digits[--left]);
    for (size_t i = l.point; i-- > 0;) {
        const Token& t = l.tokens[i];
        if (t.isDigit()) {
            if (left > 0) emitDigit(digits[--left]);
            else if (t.kind == Token::Zero) emitDigit('0');
            if (--placesLeft == 0)
                while (left > 0) emitDigit(digits[--left]);
        } else if (t.kind == Token::Literal) rev.push_back(t.text);
        else if (t.kind == Token::Percent) rev.push_back(QStringLiteral("%"));
    }
    QString out;
    for (auto it = rev.rbegin(); it != rev.rend(); ++it) out += *it;

    if (l.point == l.tokens.size()) return out;
    // Decimals: trailing zeros under "#" are not shown.
    int shown = l.decimals;
    {
        // Trailing "#" places whose digit is 0 are hidden, scanning back to a "0" place or a
        // nonzero digit. For example, "0.0##" with 2.5 shows "2.5". fraction must hold l.decimals
        // digits.
        int k = l.decimals;
        for (size_t i = l.tokens.size(); i-- > l.point + 1;) {
            const Token& t = l.tokens[i];
            if (!t.isDigit()) continue;
            --k;
            if (t.kind == Token::Hash && fraction[static_cast<size_t>(k)] == '0') shown = k;
            else break;
        }
    }
    out += u'.';
    int k = 0;
    for (size_t i = l.point + 1; i < l.tokens.size(); ++i) {
        const Token& t = l.tokens[i];
        if (t.isDigit()) {
            if (k < shown) out += QChar(fraction[static_cast<size_t>(k)]);
            ++k;
        } else if (t.kind == Token::Literal) out += t.text;
        else if (t.kind == Token::Percent) out += u'%';
    }
    return out;
}

bool isDateLetter(QChar c) {
    switch (c.toLower().unicode()) {
    case u'd': case u'm': case u'y': case u'h': case u'n': case u's': return true;
    default: return false;
    }
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

}  // namespace

bool isDatePicture(const QString& picture) {
    // Any d, m, y, h, n or s in either case, outside quotes and not escaped, makes a date picture.
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        QChar c = picture[i];
        if (c == u'"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == u'\\') ++i;
        else if (isDateLetter(c)) return true;
    }
    return false;
}

QString formatNumberPicture(const Decimal& value, const QString& picture) {
    const QStringList sections = sectionsOf(picture);
    const Layout first = layoutOf(sections[0]);
    // The zero section, when present and not empty, takes zero and any value that rounds to zero.
    // Without it, the first section renders 0.
    auto zero = [&] {
        if (sections.size() >= 3 && !sections[2].isEmpty()) return render(layoutOf(sections[2]), Decimal());
        return render(first, Decimal());
    };
    if (value.isZero()) return zero();
    const Decimal a = value.abs();
    // The sign is read before rounding, so -0.004 under "0.00" gives "0.00" with no minus.
    if (!value.isNegative()) {
        Decimal r = roundedFor(first, a);
        return r.isZero() ? zero() : render(first, r);
    }
    // A negative section gets the absolute value and draws its own sign, as "(0.00)" gives
    // "(3.46)" for -3.456.
    if (sections.size() >= 2 && !sections[1].isEmpty()) {
        const Layout negative = layoutOf(sections[1]);
        Decimal r = roundedFor(negative, a);
        return r.isZero() ? zero() : render(negative, r);
    }
    Decimal r = roundedFor(first, a);
    return r.isZero() ? zero() : u'-' + render(first, r);
}

QString formatDatePicture(Date date, const QString& picture) {
    if (!date.isInRange()) return QString();
    int year, month, day, hour, minute, second;
    date.ymd(year, month, day);
    date.hms(hour, minute, second);

    // Runs of one letter, so that "m" can look at its neighbours.
    struct Run { QChar letter; int count; QString literal; };
    std::vector<Run> runs;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        QChar c = picture[i];
        if (c == u'"') { quoted = !quoted; continue; }
        if (quoted) { runs.push_back({QChar(), 0, QString(c)}); continue; }
        if (c == u'\\') {
            if (i + 1 < picture.size()) runs.push_back({QChar(), 0, QString(picture[++i])});
            continue;
        }
        QChar l = c.toLower();
        if (isDateLetter(c)) {
            if (!runs.empty() && runs.back().letter == l) ++runs.back().count;
            else runs.push_back({l, 1, {}});
        } else runs.push_back({QChar(), 0, QString(c)});
    }
    // Steps to the nearest letter run before or after, skipping literals. Going back past index 0
    // wraps the unsigned index beyond runs.size(), which ends the loop.
    auto neighbour = [&](size_t i, int step) -> QChar {
        for (size_t k = i + step; k < runs.size(); k += step)
            if (!runs[k].letter.isNull()) return runs[k].letter;
        return QChar();
    };
    QString out;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        switch (r.letter.unicode()) {
        case 0: out += r.literal; break;
        case u'd': out += r.count >= 2 ? twoDigits(day) : QString::number(day); break;
        case u'm': {
            // With "hh:mm:ss", "m" gives minutes; with "dd/mm/yyyy" it gives the month.
            bool minutes = neighbour(i, -1) == u'h' || neighbour(i, 1) == u's';
            int v = minutes ? minute : month;
            out += r.count >= 2 ? twoDigits(v) : QString::number(v);
            break;
        }
        // A single "y" gives the day of the year, 1 on 1 January. Two or three give the last two
        // digits of the year.
        case u'y':
            if (r.count >= 4) out += QString::number(year).rightJustified(4, u'0');
            else if (r.count >= 2) out += twoDigits(year % 100);
            else out += QString::number(date.dayNumber() - daysFromCivil(year, 1, 1) + 1);
            break;
        case u'h': out += r.count >= 2 ? twoDigits(hour) : QString::number(hour); break;
        case u'n': out += r.count >= 2 ? twoDigits(minute) : QString::number(minute); break;
        case u's': out += r.count >= 2 ? twoDigits(second) : QString::number(second); break;
        default: break;
        }
    }
    return out;
}

}  // namespace zq

namespace zq_stdfu_mod {

QString FormatPicture(const zq::Value& value, const QString& picture) {
    using zq::ValueKind;
    if (value.isNull()) return QString();
    const bool datePicture = zq::isDatePicture(picture);
    std::optional<zq::Decimal> number;
    switch (value.kind()) {
    case ValueKind::Text:
        number = zq::Decimal::parse(value.toText());
        if (!number) return value.toText();
        break;
    case ValueKind::Date:
        // A date under a date picture or no picture is written as a date, with the time added when
        // it has one. Under a number picture its serial is formatted.
        if (datePicture || picture.isEmpty()) {
            zq::Date d = value.toDate();
            if (!picture.isEmpty()) return zq::formatDatePicture(d, picture);
            return zq::formatDatePicture(d, d.timeOfDay() != 0.0 ? QStringLiteral("dd/mm/yyyy hh:nn:ss")
                                                                 : QStringLiteral("dd/mm/yyyy"));
        }
        number = zq::Decimal::fromDouble(value.toDate().serial());
        break;
    case ValueKind::Double:
        number = zq::Decimal::fromDouble(value.toDouble());
        break;
    case ValueKind::Currency: number = zq::Decimal::fromCurrency(value.toCurrency()); break;
    default: number = zq::Decimal::fromInt(value.toLong()); break;
    }
    if (!number) return QString();  // an infinite or undefined double
    // With no picture a number comes back as plain text. Under a date picture a number is read as
    // a date serial.
    if (picture.isEmpty()) return number->toPlain();
    if (datePicture) return zq::formatDatePicture(zq::Date(number->toDouble()), picture);
    return zq::formatNumberPicture(*number, picture);
}

}  // namespace zq_stdfu_mod
