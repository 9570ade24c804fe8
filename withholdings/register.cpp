#include "withholdings/register.h"

#include "runtime/forms/registry.h"
#include "withholdings/wbancos.h"
#include "withholdings/wzq00z1.h"

namespace withholdings {

namespace {

void registerPrompts() {
    // Taxpayer, CBU, mode.
    zq::registerForm(QStringLiteral("WBANCOS"), [](std::vector<zq::Value>& a) {
        if (a.size() < 3) a.resize(3);
        zq::Currency cuit = a[0].toCurrency();
        QString cbu = a[1].toText();
        int16_t mode = a[2].toInteger();
        int16_t r = WBANCOS::ZQObjDsp(cuit, cbu, mode);
        a = {cuit, cbu, mode};
        return r;
    });
    // Taxpayer, CBU.
    zq::registerForm(QStringLiteral("WZQ00Z1"), [](std::vector<zq::Value>& a) {
        if (a.size() < 2) a.resize(2);
        zq::Currency cuit = a[0].toCurrency();
        QString cbu = a[1].toText();
        int16_t r = WZQ00Z1::ZQObjDsp(cuit, cbu);
        a = {cuit, cbu};
        return r;
    });
}

}  // namespace

void registerForms() { registerPrompts(); }

}  // namespace withholdings
