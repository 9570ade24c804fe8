/*
 * Puts the upgrade procedure and five subrecord forms into the form registry. Each form adapter
 * takes the registry's argument vector and pads it to the count the form expects, so a short call
 * reads empty values. It then converts each slot to the form's own type and calls the form's
 * ZQObjDsp. Finally it writes every argument back, so changes the form made reach the caller, and
 * returns the form's result.
 */
#include "subrecords/register.h"

#include "runtime/forms/registry.h"
#include "subrecords/tibactiv.h"
#include "subrecords/tibcbu.h"
#include "subrecords/tibsocios.h"
#include "subrecords/tibunidad.h"
#include "subrecords/upgrade.h"
#include "subrecords/wbancos2.h"

namespace subrecords {

void registerForms() {
    // The main menu form's start step runs the upgrade by this name.
    zq::registerProcedure(QString::fromLatin1(kUpgradeProcedureName), [] { upgradeDatabase(); });
    // Agent code, handed back.
    zq::registerForm(QStringLiteral("WBANCOS2"), [](std::vector<zq::Value>& a) {
        // An empty call gets one empty slot, so a[0] reads as empty text instead of past the end.
        if (a.empty()) a.resize(1);
        QString agent = a[0].toText();
        int16_t r = WBANCOS2::ZQObjDsp(agent);
        // The agent code the form chose goes back in the first slot.
        a[0] = agent;
        return r;
    });
    // Mode, CUIT (currency), CBU.
    zq::registerForm(QStringLiteral("TIBCBU"), [](std::vector<zq::Value>& a) {
        if (a.size() < 3) a.resize(3);
        QString mode = a[0].toText(), cbu = a[2].toText();
        zq::Currency cuit = a[1].toCurrency();
        int16_t r = TIBCBU::ZQObjDsp(mode, cuit, cbu);
        // The whole vector is replaced, so a caller that passed more than three arguments gets
        // exactly three back.
        a = {mode, cuit, cbu};
        return r;
    });
    // Mode, CUIT (currency), activity number, default type.
    zq::registerForm(QStringLiteral("TIBACTIV"), [](std::vector<zq::Value>& a) {
        if (a.size() < 4) a.resize(4);
        QString mode = a[0].toText();
        zq::Currency cuit = a[1].toCurrency();
        int16_t nro = a[2].toInteger(), type = a[3].toInteger();
        int16_t r = TIBACTIV::ZQObjDsp(mode, cuit, nro, type);
        a = {mode, cuit, nro, type};
        return r;
    });
    // Mode, CUIT (currency), activity number, unit number.
    zq::registerForm(QStringLiteral("TIBUNIDAD"), [](std::vector<zq::Value>& a) {
        if (a.size() < 4) a.resize(4);
        QString mode = a[0].toText();
        zq::Currency cuit = a[1].toCurrency();
        int16_t nro = a[2].toInteger(), unit = a[3].toInteger();
        int16_t r = TIBUNIDAD::ZQObjDsp(mode, cuit, nro, unit);
        a = {mode, cuit, nro, unit};
        return r;
    });
    // Mode, CUIT (currency), partner number.
    zq::registerForm(QStringLiteral("TIBSOCIOS"), [](std::vector<zq::Value>& a) {
        if (a.size() < 3) a.resize(3);
        QString mode = a[0].toText();
        zq::Currency cuit = a[1].toCurrency();
        int16_t nro = a[2].toInteger();
        int16_t r = TIBSOCIOS::ZQObjDsp(mode, cuit, nro);
        a = {mode, cuit, nro};
        return r;
    });
}

}  // namespace subrecords
