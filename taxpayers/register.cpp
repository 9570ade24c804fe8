#include "taxpayers/register.h"

#include "runtime/forms/registry.h"
#include "taxpayers/wcontrib.h"
#include "taxpayers/wdatos.h"
#include "taxpayers/wdatos2.h"
#include "taxpayers/wmuestradatos.h"

namespace taxpayers {

namespace {

// The two taxpayer panels take the mode and a CUIT, both handed back.
template <typename Panel>
int16_t openPanel(std::vector<zq::Value>& a) {
    if (a.size() < 2) a.resize(2);
    int16_t mode = a[0].toInteger();
    zq::Currency cuit = a[1].toCurrency();
    int16_t r = Panel::ZQObjDsp(mode, cuit);
    a[0] = mode;
    a[1] = cuit;
    return r;
}

}  // namespace

void registerForms() {
    zq::registerForm(QStringLiteral("WCONTRIB"), [](std::vector<zq::Value>&) { return WCONTRIB::ZQObjDsp(); });
    zq::registerForm(QStringLiteral("WDATOS"), openPanel<WDATOS>);
    zq::registerForm(QStringLiteral("WDATOS2"), openPanel<WDATOS2>);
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
