#include "payments/register.h"

#include "runtime/forms/registry.h"

namespace payments {

void registerForms() {}

}  // namespace payments
