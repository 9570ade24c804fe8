#include "reference/register.h"

#include "runtime/forms/registry.h"

namespace reference {

void registerForms() {}

}  // namespace reference
