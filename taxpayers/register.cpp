/*
 * Registers the two taxpayer forms by name. The WMUESTRADATOS entry pads an empty argument list to
 * one slot, reads the CUIT from that slot, and writes it back once the panel returns.
 */
#include "taxpayers/register.h"

#include "runtime/forms/registry.h"
#include "taxpayers/wcontrib.h"
#include "taxpayers/wmuestradatos.h"

namespace taxpayers {

void registerForms() {
    zq::registerForm(QStringLiteral("WCONTRIB"), [](std::vector<zq::Value>&) { return WCONTRIB::ZQObjDsp(); });
    // The CUIT, handed back.
    zq::registerForm(QStringLiteral("WMUESTRADATOS"), [](std::vector<zq::Value>& a) {
        if (a.empty()) a.resize(1);
        zq::Currency cuit = a[0].toCurrency();
        int16_t r = WMUESTRADATOS::ZQObjDsp(cuit);
        a[0] = cuit;
        return r;
    });
}

}  // namespace taxpayers
