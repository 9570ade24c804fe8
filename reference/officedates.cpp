#include "reference/officedates.h"

#include "runtime/format/format.h"

#include <optional>

namespace reference {

namespace {

// The character at `i` of either of a text's forms: UTF-16, or the stored
// UTF-8 bytes, where a byte of a character beyond ASCII is never a blank or
// a digit (such a text is left to the date reader).
char16_t unitAt(QStringView text, qsizetype i) { return text[i].unicode(); }
char16_t unitAt(std::string_view text, qsizetype i) { return static_cast<unsigned char>(text[size_t(i)]); }

// The usual cases of the office's files read directly, as the date reader
// reads them: no date (an empty or blank text) and eight digits of a valid
// date from the year 1000 on. Anything else goes through the reader.
template <typename Text>
std::optional<zq::Date> plainDate(Text text) {
    const auto size = static_cast<qsizetype>(text.size());
    bool blank = true;
    for (qsizetype i = 0; i < size && blank; ++i) blank = unitAt(text, i) == u' ';
    if (blank) return zq::Date();
    if (size != 8) return std::nullopt;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        char16_t c = unitAt(text, i);
        if (c < u'0' || c > u'9') return std::nullopt;
        v[i] = c - u'0';
    }
    int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    if (year < 1000) return std::nullopt;
    return zq::Date::fromYmd(year, v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

zq::Date fromParts(const QString& text) {
    if (std::optional<zq::Date> d = plainDate(QStringView(text))) return *d;
    QString dmy = text.mid(6, 2) + u'/' + text.mid(4, 2) + u'/' + text.left(4);
    bool error = false;
    return zq_stdfu_mod::TextToDate(dmy, QStringLiteral("dd/mm/yy"), error);
}

// The whole number a part of a period stands for: leading blanks ignored,
// an optional sign and the digits after it; 0 when there are none.
int16_t partValue(QStringView part) {
    qsizetype i = 0;
    while (i < part.size() && part[i] == u' ') ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == u'-' || part[i] == u'+')) negative = part[i++] == u'-';
    int v = 0;
    for (; i < part.size() && part[i].isDigit(); ++i) v = v * 10 + part[i].digitValue();
    return static_cast<int16_t>(negative ? -v : v);
}

}  // namespace

zq::Date officeDate(double yyyymmdd) { return fromParts(zq_stdfu_mod::StrNumber(yyyymmdd, 8, 0)); }

zq::Date officeDate(const QString& yyyymmdd) { return fromParts(yyyymmdd); }

std::optional<zq::Date> plainOfficeDate(std::string_view utf8) { return plainDate(utf8); }

void splitPeriod(int32_t yyyymm, int16_t& year, int16_t& month) {
    QString text = zq_stdfu_mod::StrNumber(yyyymm, 6, 0);
    year = partValue(QStringView(text).left(4));
    month = partValue(QStringView(text).mid(4, 2));
}

}  // namespace reference
