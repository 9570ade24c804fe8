#pragma once
// Every form and procedure registered as the program registers them, for
// one test: taken out of the registry again when the test ends, so that the
// tests after it (whose stand-ins and menu form expect an empty registry)
// do not run the program's upgrade or open its real panels.

#include "runtime/forms/registry.h"
#include "shell/registerall.h"
#include "subrecords/upgrade.h"

namespace shelltest {

struct AllRegistered {
    AllRegistered() { shell::registerAllForms(); }
    ~AllRegistered() { clear(); }
    AllRegistered(const AllRegistered&) = delete;
    AllRegistered& operator=(const AllRegistered&) = delete;

    static void clear() {
        for (const QString& name : zq::registeredForms()) zq::unregisterForm(name);
        zq::unregisterProcedure(QString::fromLatin1(subrecords::kUpgradeProcedureName));
    }
};

}  // namespace shelltest
