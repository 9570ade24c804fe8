#include "runtime/format/dates.h"

#include "runtime/core/error.h"
#include "runtime/format/decimal.h"
#include "runtime/format/like.h"
#include "runtime/format/picture.h"

#include <QStringList>
#include <algorithm>

using zq::Date;
using zq::Value;
using zq::ValueKind;

namespace {

[[noreturn]] void invalidArgument() {
    throw zq::Error(zq::err::InvalidCall, QStringLiteral("Llamada a procedimiento o argumento no válido"));
}

bool isSeparator(QChar c) { return c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u' '; }

QString withoutBlanks(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c != u' ') out += c;
    return out;
}

// Leading and trailing blanks removed (tabs and other spaces stay, as typed).
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

// The whole number at the start of a text; 0 when there is none.
int leadingInt(const QString& s) {
    auto v = zq::Decimal::leadingNumber(s).truncated(0).toInt64();
    if (!v) return s.startsWith(u'-') ? -1000000 : 1000000;  // absurdly long: out of every range
    return static_cast<int>(std::clamp<int64_t>(*v, -1000000, 1000000));
}

// The part of `text` under a part of the picture, read as a whole number.
int partAt(const QString& text, qsizetype pos, qsizetype width) {
    return pos < 0 ? 0 : leadingInt(text.mid(pos, width));
}

// The time picture of a text that is a time alone, or an empty text.
QString timePictureOf(const QString& text) {
    const QString t = trimBlanks(text);
    if (zq::likeMatch(t, QStringLiteral("#*:#*:#*"))) return QStringLiteral("hh:nn:ss");
    if (zq::likeMatch(t, QStringLiteral("#*:#*"))) return QStringLiteral("hh:nn");
    if (zq::likeMatch(t, QStringLiteral("##")) || zq::likeMatch(t, QStringLiteral("## [AapP]*")) ||
        zq::likeMatch(t, QStringLiteral("##[AapP]*")))
        return QStringLiteral("hh");
    return QString();
}

QStringList partsOf(const QString& s) {
    QStringList parts{QString()};
    for (QChar c : trimBlanks(s).toUpper()) {
        if (isSeparator(c)) {
            if (!parts.back().isEmpty()) parts.append(QString());
        } else {
            parts.back() += c;
        }
    }
    if (parts.back().isEmpty()) parts.removeLast();
    return parts;
}

// Whether the text, written with separators like its picture, has more
// digits in its year than the picture's year part ("01/01/10000" under
// "dd/mm/yyyy"): such a year would otherwise be read by its first digits.
bool yearPartTooLong(const QString& text, const QString& picture) {
    const QStringList pic = partsOf(picture), txt = partsOf(text);
    for (qsizetype i = 0; i < pic.size() && i < txt.size(); ++i)
        if ((pic[i] == u"YYYY" || pic[i] == u"YY") && txt[i].size() > pic[i].size()) return true;
    return false;
}

int widenYear(int year) { return year + (year < 40 ? 2000 : 1900); }

bool isNoDate(const Value& v) {
    if (v.isNull()) return true;
    if (v.kind() == ValueKind::Date) return v.toDate().isEmpty();
    return v.isNumeric() && v.toDouble() == zq::kEmptyDateSerial;
}

// The date of a value that is one (a date or its serial number).
Date dateOf(const Value& v) { return v.isNull() ? Date() : v.toDate(); }

void checkRange(const Date& d) {
    if (!d.isInRange()) invalidArgument();
}

}  // namespace

namespace zqdtfun_mod {

Date YMDToD(int year, int month, int day) {
    if (day <= 0 || month <= 0 || day > 31 || month > 12) return Date();
    if (month == 2 && day > 29) return Date();
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return Date();
    if (year >= 0 && year <= 99) year = widenYear(year);
    if (year < zq::kMinDateYear || year > zq::kMaxDateYear) invalidArgument();
    // A day past the end of the month runs into the next one (29 February of a common year is 1 March).
    return Date(static_cast<double>(zq::daysFromCivil(year, month, 1) + day - 1));
}

Date YMDHMSToDate(int year, int month, int day, int hour, int minute, int second) {
    const Date d = YMDToD(year, month, day);
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return Date::fromDayAndTime(d.dayNumber(), time);
}

Date DatePart(const Value& date) {
    const Date d = dateOf(date);
    checkRange(d);
    int y, m, dd;
    d.ymd(y, m, dd);
    return YMDToD(y, m, dd);
}

Date DateAdd(const QString& interval, int number, const Value& date) {
    if (isNoDate(date)) return Date();
    const Date d = dateOf(date);
    checkRange(d);
    const QString what = interval.toLower();
    Date out;
    if (what == u"d") {
        out = d.addDays(number);
    } else if (what == u"m") {
        int y, m, dd;
        d.ymd(y, m, dd);
        long months = static_cast<long>(y) * 12 + (m - 1) + number;
        long ny = months >= 0 ? months / 12 : (months - 11) / 12;
        int nm = static_cast<int>(months - ny * 12) + 1;
        if (ny < zq::kMinDateYear || ny > zq::kMaxDateYear) invalidArgument();
        int nd = std::min(dd, zq::daysInMonth(static_cast<int>(ny), nm));
        out = Date::fromDayAndTime(zq::daysFromCivil(static_cast<int>(ny), nm, nd), d.timeOfDay());
    } else {
        invalidArgument();
    }
    checkRange(out);
    return out;
}

int Month(const Value& date) {
    if (isNoDate(date)) return 0;
    const Date d = dateOf(date);
    checkRange(d);
    return d.month();
}

Date EndOfMonth(const Value& date) {
    if (isNoDate(date)) return Date();
    const Date d = dateOf(date);
    checkRange(d);
    int y, m, dd;
    d.ymd(y, m, dd);
    return YMDHMSToDate(y, m, zq::daysInMonth(y, m), 23, 59, 59);
}

QString FormatDate(const Value& value, const QString& picture) {
    if (isNoDate(value) && !picture.startsWith(QStringLiteral("hh"))) return QString();
    if (value.kind() == ValueKind::Text) {
        auto n = zq::Decimal::parse(value.toText());
        if (!n) return value.toText();
        return zq::formatDatePicture(Date(n->toDouble()), picture);
    }
    return zq::formatDatePicture(dateOf(value), picture);
}

}  // namespace zqdtfun_mod

namespace zq_stdfu_mod {

Date ParseDateTime(const QString& text, const QString& picture, Date defaultDate, bool& error) {
    // 1. Nothing but blanks and separators: no date, and no error.
    {
        const QString t = withoutBlanks(text);
        qsizetype i = 0;
        while (i < t.size() && isSeparator(t[i])) ++i;
        if (i == t.size()) {
            error = false;
            return Date();
        }
    }

    // 2. The picture without separators; the text with every one-character
    // part given a leading "0" (an empty part becomes "0"), then without separators.
    QString pic;
    for (QChar c : trimBlanks(picture).toUpper())
        if (!isSeparator(c)) pic += c;
    QString tx;
    {
        const QString t = withoutBlanks(trimBlanks(text).toUpper());
        qsizetype runStart = 0, run = 0;
        for (QChar c : t) {
            if (isSeparator(c)) {
                if (run == 1) tx.insert(runStart, u'0');
                else if (run == 0) tx += u'0';
                runStart = tx.size();
                run = 0;
            } else {
                tx += c;
                ++run;
            }
        }
        if (run == 1) tx.insert(runStart, u'0');
    }

    // 3. A four-digit year under a two-digit picture.
    const bool hasYear4 = pic.contains(QStringLiteral("YYYY"));
    const qsizetype posYear2 = pic.indexOf(QStringLiteral("YY"));
    if (tx.size() == pic.size() + 2 && posYear2 >= 0 && !hasYear4) {
        error = true;
        return Date();
    }

    // 4. The parts.
    const qsizetype posDay = pic.indexOf(QStringLiteral("DD"));
    const qsizetype posMonth = pic.indexOf(QStringLiteral("MM"));
    const int day = partAt(tx, posDay, 2);
    const int month = partAt(tx, posMonth, 2);
    const int year0 = hasYear4 ? partAt(tx, pic.indexOf(QStringLiteral("YYYY")), 4) : partAt(tx, posYear2, 2);
    const bool yearTooLong = yearPartTooLong(text, picture);

    // 5. The date.
    Date date;
    if (posDay >= 0 && posMonth >= 0 && posYear2 >= 0) {
        int year = year0;
        const bool widened = year >= 0 && year <= 99;
        if (widened) year = widenYear(year);
        auto valid = (day > 31 || month > 12 || yearTooLong) ? std::nullopt : Date::fromYmd(year, month, day);
        if (!valid) {
            error = true;
            return Date();
        }
        if (widened && !defaultDate.isEmpty() && defaultDate.isInRange()) {
            int dy, dm, dd;
            defaultDate.ymd(dy, dm, dd);
            if (dd == day && dm == month && dy % 100 == year % 100) year = dy;
        }
        date = *Date::fromYmd(year, month, day);
        error = false;
    }

    // 6. The time.
    double time = 0.0;
    const qsizetype posHour = pic.indexOf(QStringLiteral("HH"));
    if (posHour >= 0) {
        int hour = partAt(tx, posHour, 2);
        const int minute = partAt(tx, pic.indexOf(QStringLiteral("NN")), 2);
        const int second = partAt(tx, pic.indexOf(QStringLiteral("SS")), 2);
        if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60) {
            if (tx.contains(u'P') && hour < 12) hour += 12;
            if (tx.contains(u'A') && hour == 12) hour = 0;
            time = (hour * 3600 + minute * 60 + second) / 86400.0;
            error = false;
        } else {
            error = true;
        }
    }

    // 7. Date and time together.
    if (error) return Date();
    return Date::fromDayAndTime(date.dayNumber(), time);
}

Date TextToDate(const QString& text, const QString& picture, bool& error) {
    QString t = text;
    QString pic = picture;
    if (t.size() > 10) {
        // A long text may carry a time after its first blank; without one the
        // picture keeps only what stands before that blank.
        t = trimBlanks(t);
        const qsizetype blank = t.indexOf(u' ');
        const QString tail = blank >= 0 ? t.mid(blank + 1) : t;
        if (timePictureOf(tail).isEmpty()) pic = pic.left(blank >= 0 ? blank + 1 : 0);
    } else if (QString timePic = timePictureOf(t); !timePic.isEmpty()) {
        return ParseDateTime(t, timePic, Date(), error);
    }

    const QChar sep = t.contains(u'/') ? u'/' : t.contains(u'-') ? u'-' : t.contains(u'.') ? u'.' : QChar();
    pic = pic.toUpper();
    const qsizetype posDay = pic.indexOf(QStringLiteral("DD"));
    const qsizetype posMonth = pic.indexOf(QStringLiteral("MM"));
    const qsizetype posYear = pic.indexOf(QStringLiteral("YY"));
    // A picture with a four-digit year already reads every year as written.
    const bool widen = posYear >= 0 && !pic.contains(QStringLiteral("YYYY"));
    if (!sep.isNull()) {
        auto padOneDigit = [&](qsizetype pos) {
            if (pos >= 0 && pos + 1 < t.size() && t[pos + 1] == sep) t.insert(pos, u'0');
        };
        padOneDigit(posDay);
        padOneDigit(posMonth);
        if (widen && leadingInt(t.mid(posYear, 5)) >= 100) pic.insert(posYear, QStringLiteral("YY"));
    } else if (widen) {
        const qsizetype at = posYear == 6 ? 4 : posYear;
        if (leadingInt(t.mid(at, 4)) >= 100) pic.insert(posYear, QStringLiteral("YY"));
    }
    return ParseDateTime(t, pic, Date(), error);
}

}  // namespace zq_stdfu_mod
