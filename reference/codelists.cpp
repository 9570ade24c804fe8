/*
 * Each list is a function-local static, built on its first call and then returned by reference, so
 * every caller shares the same list. codeText finds a code by a linear search. widestCodeText
 * measures each text in the metrics it is given, so the result depends on the font.
 */
#include "reference/codelists.h"

#include <QFontMetrics>

namespace reference {

const CodeList& controlSystems() {
    static const CodeList list{{1, QStringLiteral("SITI")}, {2, QStringLiteral("SIR")}};
    return list;
}

const CodeList& activityTypes() {
    static const CodeList list{{1, QStringLiteral("PRINCIPAL")}, {2, QStringLiteral("SECUNDARIA")}};
    return list;
}

const CodeList& activityExemptions() {
    // The codes are 0 and 2, with no 1, so codeText on this list returns an empty text for code 1.
    static const CodeList list{{0, QStringLiteral("Gravada")}, {2, QStringLiteral("Exenta")}};
    return list;
}

const CodeList& voucherTypes() {
    static const CodeList list{
        {1, QStringLiteral("Con Constancia")}, {2, QStringLiteral("De Proveedor")}, {3, QStringLiteral("De Servicio")}};
    return list;
}

QString codeText(const CodeList& list, int code) {
    for (const auto& [c, text] : list)
        if (c == code) return text;
    return QString();
}

QString widestCodeText(const CodeList& list, const QFontMetrics& metrics) {
    QString widest;
    for (const auto& item : list)
        if (metrics.horizontalAdvance(item.second) > metrics.horizontalAdvance(widest)) widest = item.second;
    return widest;
}

}  // namespace reference
