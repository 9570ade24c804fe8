#include "import/register.h"

#include "import/loadpanel.h"
#include "runtime/forms/registry.h"

namespace withholdingimport {

void registerForms() {
    zq::registerForm(QStringLiteral("WCARGARETPERBAN"),
                     [](std::vector<zq::Value>&) { return WCARGARETPERBAN::ZQObjDsp(); });
}

}  // namespace withholdingimport
