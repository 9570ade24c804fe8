/*
 * Registers three forms by name so that callers can open them with a vector of values. Each
 * adapter turns the vector into the form's own arguments and, for forms with in-out arguments,
 * writes the values back into it.
 */
#include "output/file/register.h"

#include "output/file/wdjform16.h"
#include "output/file/wfrm04.h"
#include "output/file/wfrm04cp.h"
#include "runtime/forms/registry.h"

namespace output::file {

void registerForms() {
    zq::registerForm(QStringLiteral("WDJFORM16"), [](std::vector<zq::Value>& a) {
        // Resizing first means a caller may pass fewer values; the missing ones read as default
        // Values.
        a.resize(2);
        QString title = a[0].toText(), folder = a[1].toText();
        int16_t r = WDJFORM16::ZQObjDsp(title, folder);
        a[0] = zq::Value(title);
        a[1] = zq::Value(folder);
        return r;
    });
    zq::registerForm(QStringLiteral("WFRM04CP"), [](std::vector<zq::Value>& a) {
        a.resize(4);
        zq::Currency cuit = a[0].toCurrency();
        int16_t year = a[1].toInteger(), month = a[2].toInteger(), seq = a[3].toInteger();
        int16_t r = WFRM04CP::ZQObjDsp(cuit, year, month, seq);
        // All four values are written back, so the caller sees any change ZQObjDsp made to the
        // key.
        a = {zq::Value(cuit), zq::Value(year), zq::Value(month), zq::Value(seq)};
        return r;
    });
    zq::registerForm(QStringLiteral("WFRM04"), [](std::vector<zq::Value>&) { return WFRM04::ZQObjDsp(); });
}

}  // namespace output::file
