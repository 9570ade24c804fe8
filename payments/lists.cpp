/*
 * Builds the two code lists once, on first use, as function-local statics. Both combo boxes and
 * code-to-text lookups are served from them.
 */
#include "payments/lists.h"

#include "reference/codelists.h"
#include "runtime/combo/zqdcjet.h"

#include <utility>
#include <vector>

namespace payments {

using Items = reference::CodeList;

const Items& paymentKinds() {
    static const Items items{{1, QStringLiteral("Anticipo de Impuesto")},
                             {2, QStringLiteral("Espectáculos Públicos")},
                             {3, QStringLiteral("Por Venta de Automotores")},
                             {kTaxPaidKind, QStringLiteral("Impuesto Ingresado")}};
    return items;
}

const Items& offices() {
    static const Items items = [] {
        Items o{{1, QStringLiteral("Casa Central")}};
        // Offices 2 to 12 are generated as "Delegación N". The list is therefore 1, 2…12, then 99:
        // thirteen items in that order.
        for (int16_t code = 2; code <= 12; ++code) o.push_back({code, QStringLiteral("Delegación %1").arg(code)});
        o.push_back({99, QStringLiteral("Sin Determinar")});
        return o;
    }();
    return items;
}

namespace {

void fill(ZQDCJET& list, const Items& items) {
    // Each pair is added in list order, which keeps the unsorted order the lists promise.
    for (const auto& [code, text] : items) list.AddItem(zq::Value(code), zq::Value(text));
}

}  // namespace

void addPaymentKinds(ZQDCJET& list) { fill(list, paymentKinds()); }
void addOffices(ZQDCJET& list) { fill(list, offices()); }
QString paymentKindText(int16_t code) { return reference::codeText(paymentKinds(), code); }
QString officeText(int16_t code) { return reference::codeText(offices(), code); }

}  // namespace payments
