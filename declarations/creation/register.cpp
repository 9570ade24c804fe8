#include "declarations/creation/register.h"

#include "declarations/creation/tibdjact.h"
#include "declarations/creation/wnuesec.h"
#include "runtime/forms/registry.h"

namespace declarations::creation {

void registerForms() {
    // The line's key (CUIT, year, month, sequence, activity, line) and the
    // activity's exemption code, all handed back unchanged.
    zq::registerForm(QStringLiteral("TIBDJACT"), [](std::vector<zq::Value>& a) {
        if (a.size() < 7) a.resize(7);
        zq::Currency cuit = a[0].toCurrency();
        int16_t year = a[1].toInteger(), month = a[2].toInteger(), seq = a[3].toInteger(), act = a[4].toInteger(),
                line = a[5].toInteger(), exen = a[6].toInteger();
        int16_t r = TIBDJACT::ZQObjDsp(cuit, year, month, seq, act, line, exen);
        a = {cuit, year, month, seq, act, line, exen};
        return r;
    });
    // The selected sequence's key, the taxpayer's name and Xstop, all handed back.
    zq::registerForm(QStringLiteral("WNUESEC"), [](std::vector<zq::Value>& a) {
        if (a.size() < 6) a.resize(6);
        zq::Currency cuit = a[0].toCurrency();
        QString name = a[1].toText();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), seq = a[4].toInteger(), xstop = a[5].toInteger();
        int16_t r = WNUESEC::ZQObjDsp(cuit, name, year, month, seq, xstop);
        a = {cuit, name, year, month, seq, xstop};
        return r;
    });
}

}  // namespace declarations::creation
