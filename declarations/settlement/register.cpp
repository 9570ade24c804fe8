#include "declarations/settlement/register.h"

#include "declarations/settlement/wfrm02.h"
#include "declarations/settlement/wfrm022.h"
#include "runtime/forms/registry.h"

namespace declarations::settlement {

void registerForms() {
    // The taxpayer, the period (0, 0, 0 for a new declaration) and "S"; all handed back.
    zq::registerForm(QStringLiteral("WFRM022"), [](std::vector<zq::Value>& a) {
        if (a.size() < 6) a.resize(6);
        zq::Currency cuit = a[0].toCurrency();
        QString name = a[1].toText();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), seq = a[4].toInteger();
        QString nueva = a[5].toText();
        int16_t r = WFRM022::ZQObjDsp(cuit, name, year, month, seq, nueva);
        a = {cuit, name, year, month, seq, nueva};
        return r;
    });
    // The selected declaration's key and "N"; all handed back.
    zq::registerForm(QStringLiteral("WFRM02"), [](std::vector<zq::Value>& a) {
        if (a.size() < 6) a.resize(6);
        zq::Currency cuit = a[0].toCurrency();
        QString name = a[1].toText();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), seq = a[4].toInteger();
        QString nueva = a[5].toText();
        int16_t r = WFRM02::ZQObjDsp(cuit, name, year, month, seq, nueva);
        a = {cuit, name, year, month, seq, nueva};
        return r;
    });
}

}  // namespace declarations::settlement
