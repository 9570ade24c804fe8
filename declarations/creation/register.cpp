#include "declarations/creation/register.h"

#include "runtime/forms/registry.h"

namespace declarations::creation {

void registerForms() {}

}  // namespace declarations::creation
