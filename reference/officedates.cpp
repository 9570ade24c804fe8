#include "reference/officedates.h"

#include "runtime/format/format.h"

namespace reference {

namespace {

zq::Date fromParts(const QString& text) {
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

void splitPeriod(int32_t yyyymm, int16_t& year, int16_t& month) {
    QString text = zq_stdfu_mod::StrNumber(yyyymm, 6, 0);
    year = partValue(QStringView(text).left(4));
    month = partValue(QStringView(text).mid(4, 2));
}

}  // namespace reference
