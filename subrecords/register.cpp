#include "subrecords/register.h"

#include "runtime/forms/registry.h"
#include "subrecords/upgrade.h"

namespace subrecords {

void registerForms() {
    // The main menu form's start step runs the upgrade by this name.
    zq::registerProcedure(QString::fromLatin1(kUpgradeProcedureName), [] { upgradeDatabase(); });
}

}  // namespace subrecords
