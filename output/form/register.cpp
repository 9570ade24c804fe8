/*
 * Puts the two declaration-form entries in the form registry. Each lambda pads the argument vector
 * to the count it reads, converts the values, calls the printing or RTF procedure and returns 0.
 */
#include "output/form/register.h"

#include "output/form/printform.h"
#include "runtime/forms/registry.h"

namespace output::form {

void registerForms() {
    // CUIT, year, month, sequence (and the document's path for the RTF form).
    zq::registerForm(QStringLiteral("RRPT02_MOD"), [](std::vector<zq::Value>& a) {
        // A short argument list is padded with empty values, so the fixed indexes below stay in
        // range.
        if (a.size() < 4) a.resize(4);
        zq::Currency cuit = a[0].toCurrency();
        int16_t ano = a[1].toInteger(), mes = a[2].toInteger(), sec = a[3].toInteger();
        RRPT02_MOD::Execute(cuit, ano, mes, sec);
        return int16_t(0);
    });
    zq::registerForm(QStringLiteral("RRPT03_MOD"), [](std::vector<zq::Value>& a) {
        if (a.size() < 5) a.resize(5);
        zq::Currency cuit = a[0].toCurrency();
        int16_t ano = a[1].toInteger(), mes = a[2].toInteger(), sec = a[3].toInteger();
        QString document = a[4].toText();
        RRPT03_MOD::Execute(cuit, ano, mes, sec, document);
        return int16_t(0);
    });
}

}  // namespace output::form
