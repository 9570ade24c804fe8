#include "payments/lists.h"

#include "runtime/combo/zqdcjet.h"

#include <utility>
#include <vector>

namespace payments {

namespace {

using Items = std::vector<std::pair<int16_t, QString>>;

const Items& kinds() {
    static const Items items{{1, QStringLiteral("Anticipo de Impuesto")},
                             {2, QStringLiteral("Espectáculos Públicos")},
                             {3, QStringLiteral("Por Venta de Automotores")},
                             {kTaxPaidKind, QStringLiteral("Impuesto Ingresado")}};
    return items;
}

const Items& offices() {
    static const Items items = [] {
        Items o{{1, QStringLiteral("Casa Central")}};
        for (int16_t code = 2; code <= 12; ++code) o.push_back({code, QStringLiteral("Delegación %1").arg(code)});
        o.push_back({99, QStringLiteral("Sin Determinar")});
        return o;
    }();
    return items;
}

void fill(ZQDCJET& list, const Items& items) {
    for (const auto& [code, text] : items) list.AddItem(zq::Value(code), zq::Value(text));
}

QString textOf(const Items& items, int16_t code) {
    for (const auto& [c, text] : items)
        if (c == code) return text;
    return {};
}

}  // namespace

void addPaymentKinds(ZQDCJET& list) { fill(list, kinds()); }
void addOffices(ZQDCJET& list) { fill(list, offices()); }
QString paymentKindText(int16_t code) { return textOf(kinds(), code); }
QString officeText(int16_t code) { return textOf(offices(), code); }

}  // namespace payments
