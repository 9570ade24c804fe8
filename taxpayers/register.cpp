#include "taxpayers/register.h"

#include "runtime/forms/registry.h"

namespace taxpayers {

void registerForms() {}

}  // namespace taxpayers
