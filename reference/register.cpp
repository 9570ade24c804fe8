/*
 * Maps each panel name to a function that turns the caller's value list into the panel's
 * by-reference arguments and writes the results back into the list.
 */
#include "reference/register.h"

#include "reference/wactividades.h"
#include "reference/wactualtasa.h"
#include "reference/wlocalidad.h"
#include "reference/wtablaagente.h"
#include "reference/wvencimientos.h"
#include "runtime/forms/registry.h"

namespace reference {

void registerForms() {
    // Postal code, mode, locality code, name, province.
    zq::registerForm(QStringLiteral("WLOCALIDAD"), [](std::vector<zq::Value>& a) {
        // A short list is padded so every index below is valid, and the list is rebuilt after the
        // call, which drops any extra entries.
        if (a.size() < 5) a.resize(5);
        QString pos = a[0].toText(), des = a[3].toText();
        int16_t mode = a[1].toInteger(), code = a[2].toInteger(), province = a[4].toInteger();
        int16_t r = WLOCALIDAD::ZQObjDsp(pos, mode, code, des, province);
        a = {pos, mode, code, des, province};
        return r;
    });
    // Takes no arguments, and the list passed is left as it is.
    zq::registerForm(QStringLiteral("WVENCIMIENTOS"), [](std::vector<zq::Value>&) { return WVENCIMIENTOS::ZQObjDsp(); });
    // Agent code, kind (0 consultation, else selection), group.
    zq::registerForm(QStringLiteral("WTABLAAGENTE"), [](std::vector<zq::Value>& a) {
        if (a.size() < 3) a.resize(3);
        QString agent = a[0].toText();
        int16_t kind = a[1].toInteger(), group = a[2].toInteger();
        int16_t r = WTABLAAGENTE::ZQObjDsp(agent, kind, group);
        a = {agent, kind, group};
        return r;
    });
    // Activity code (Long) and option (Integer), both handed back.
    zq::registerForm(QStringLiteral("WACTIVIDADES"), [](std::vector<zq::Value>& args) {
        // Unlike the other two lists, the results go back in place, so any entries past the second
        // survive.
        if (args.size() < 2) args.resize(2);
        int32_t code = args[0].toLong();
        int16_t option = args[1].toInteger();
        int16_t r = WACTIVIDADES::ZQObjDsp(code, option);
        args[0] = code;
        args[1] = option;
        return r;
    });
    zq::registerForm(QStringLiteral("WACTUALTASA"), [](std::vector<zq::Value>&) { return WACTUALTASA::ZQObjDsp(); });
}

}  // namespace reference
