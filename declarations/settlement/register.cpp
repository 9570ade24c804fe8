#include "declarations/settlement/register.h"

#include "runtime/forms/registry.h"

namespace declarations::settlement {

void registerForms() {}

}  // namespace declarations::settlement
