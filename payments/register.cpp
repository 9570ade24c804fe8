/*
 * Registers the payment forms. WNUEVOPC reads six arguments, padding when fewer are given, and
 * writes all six back into the vector after the dialog so the caller sees any change.
 * WCARGAPAGOACTACREDFIS takes no arguments.
 */
#include "payments/register.h"

#include "payments/wcargapagoactacredfis.h"
#include "payments/wnuevopc.h"
#include "runtime/forms/registry.h"

namespace payments {

void registerForms() {
    // CUIT, name, month, year, sequence, page; all handed back.
    zq::registerForm(QStringLiteral("WNUEVOPC"), [](std::vector<zq::Value>& a) {
        if (a.size() < 6) a.resize(6);
        zq::Currency cuit = a[0].toCurrency();
        QString name = a[1].toText();
        int16_t month = a[2].toInteger(), year = a[3].toInteger(), sequence = a[4].toInteger(), page = a[5].toInteger();
        int16_t r = WNUEVOPC::ZQObjDsp(cuit, name, month, year, sequence, page);
        a = {cuit, name, month, year, sequence, page};
        return r;
    });
    zq::registerForm(QStringLiteral("WCARGAPAGOACTACREDFIS"),
                     [](std::vector<zq::Value>&) { return WCARGAPAGOACTACREDFIS::ZQObjDsp(); });
}

}  // namespace payments
