#include "taxpayers/register.h"

#include "runtime/forms/registry.h"
#include "taxpayers/wcontrib.h"

namespace taxpayers {

void registerForms() {
    zq::registerForm(QStringLiteral("WCONTRIB"), [](std::vector<zq::Value>&) { return WCONTRIB::ZQObjDsp(); });
}

}  // namespace taxpayers
