/*
 * Puts the three information panels in the form registry under their own names and gives the
 * about-box opener to the menus. Each lambda ignores its argument vector.
 */
#include "shell/register.h"

#include "runtime/forms/menus.h"
#include "runtime/forms/registry.h"
#include "shell/infopanels.h"

namespace shell {

void registerForms() {
    zq::registerForm(QStringLiteral("WACERCA"), [](std::vector<zq::Value>&) { return WACERCA::ZQObjDsp(); });
    zq::registerForm(QStringLiteral("WFRM03"), [](std::vector<zq::Value>&) { return WFRM03::ZQObjDsp(); });
    zq::registerForm(QStringLiteral("WLEYES"), [](std::vector<zq::Value>&) { return WLEYES::ZQObjDsp(); });
    zq::setAboutBoxOpener([] { WZQABOUT::ZQObjDsp(); });
}

}  // namespace shell
