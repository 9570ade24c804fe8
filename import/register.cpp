#include "import/register.h"

#include "import/rpercep.h"
#include "runtime/forms/registry.h"

namespace withholdingimport {

void registerForms() {
    // CUIT, name, year, month, sequence.
    zq::registerForm(QStringLiteral("RPERCEP_MOD"), [](std::vector<zq::Value>& a) {
        if (a.size() < 5) a.resize(5);
        zq::Currency cuit = a[0].toCurrency();
        QString name = a[1].toText();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), sequence = a[4].toInteger();
        RPERCEP_MOD::Execute(cuit, name, year, month, sequence);
        return int16_t(0);
    });
}

}  // namespace withholdingimport
