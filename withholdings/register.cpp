#include "withholdings/register.h"

#include "runtime/forms/registry.h"

namespace withholdings {

void registerForms() {}

}  // namespace withholdings
