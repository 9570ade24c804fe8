#include "deductions/register.h"

#include "runtime/forms/registry.h"

namespace deductions {

void registerForms() {}

}  // namespace deductions
