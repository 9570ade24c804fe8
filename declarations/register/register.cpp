#include "declarations/register/register.h"

#include "runtime/forms/registry.h"

namespace declarations::reg {

void registerForms() {}

}  // namespace declarations::reg
