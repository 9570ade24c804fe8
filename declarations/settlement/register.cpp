#include "declarations/settlement/register.h"

#include "declarations/settlement/wfrm02.h"
#include "declarations/settlement/wfrm022.h"
#include "runtime/forms/registry.h"

namespace declarations::settlement {

namespace {

// The six arguments of a settlement panel (the CUIT, the name, the period
// and "S" or "N"), all handed back as the panel leaves them.
template <typename Panel>
void registerPanel(const QString& name) {
    zq::registerForm(name, [](std::vector<zq::Value>& a) {
        if (a.size() < 6) a.resize(6);
        zq::Currency cuit = a[0].toCurrency();
        QString razon = a[1].toText();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), seq = a[4].toInteger();
        QString nueva = a[5].toText();
        int16_t r = Panel::ZQObjDsp(cuit, razon, year, month, seq, nueva);
        a = {cuit, razon, year, month, seq, nueva};
        return r;
    });
}

}  // namespace

void registerForms() {
    registerPanel<WFRM022>(QStringLiteral("WFRM022"));    // a new declaration: 0, 0, 0 and "S"
    registerPanel<WFRM02>(QStringLiteral("WFRM02"));      // the selected declaration and "N"
    registerPanel<WFRM02REC>(QStringLiteral("WFRM02REC"));  // the selected declaration and "S"
}

}  // namespace declarations::settlement
