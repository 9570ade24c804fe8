/*
 * Registers the two register forms by name; each is opened through its own ZQObjDsp.
 */
#include "declarations/register/register.h"

#include "declarations/register/registerpanel.h"
#include "runtime/forms/registry.h"

namespace declarations::reg {

void registerForms() {
    zq::registerForm(QStringLiteral("WFRM01"), [](std::vector<zq::Value>&) { return WFRM01::ZQObjDsp(); });
    // The taxpayer's CUIT, handed back.
    zq::registerForm(QStringLiteral("WFRM01P"), [](std::vector<zq::Value>& a) {
        // An empty argument list gets one slot, so the CUIT, zero when null, can be written back
        // into a[0].
        if (a.empty()) a.resize(1);
        zq::Currency cuit = a[0].isNull() ? zq::Currency() : a[0].toCurrency();
        int16_t r = WFRM01P::ZQObjDsp(cuit);
        a[0] = zq::Value(cuit);
        return r;
    });
}

}  // namespace declarations::reg
