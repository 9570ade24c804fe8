/*
 * Registers the prior-balance and relief panel under "WNUEVARPB", turning its generic argument
 * list into typed values and writing them back after the panel returns.
 */
#include "deductions/register.h"

#include "deductions/wnuevarpb.h"
#include "runtime/forms/registry.h"

namespace deductions {

void registerForms() {
    // Xtipo, Ibcuit, Ibrazon, Djmmes, Djmano, Djmsec, Pagina, Fecven, Ibsiti; copied back on return.
    zq::registerForm(QStringLiteral("WNUEVARPB"), [](std::vector<zq::Value>& a) -> int16_t {
        // Short lists are padded to nine values, so missing arguments come through as whatever a
        // default Value converts to.
        a.resize(std::max<size_t>(a.size(), 9));
        int16_t xtipo = a[0].toInteger(), mes = a[3].toInteger(), ano = a[4].toInteger(), sec = a[5].toInteger(),
                pagina = a[6].toInteger(), siti = a[8].toInteger();
        zq::Currency cuit = a[1].toCurrency();
        QString razon = a[2].toText();
        // A null due date becomes an empty date instead of being converted.
        zq::Date fecven = a[7].isNull() ? zq::Date::empty() : a[7].toDate();
        const int16_t r = WNUEVARPB::ZQObjDsp(xtipo, cuit, razon, mes, ano, sec, pagina, fecven, siti);
        // All nine values are written back in the same order, including ones the panel may have
        // changed.
        a = {xtipo, cuit, razon, mes, ano, sec, pagina, fecven, siti};
        return r;
    });
}

}  // namespace deductions
