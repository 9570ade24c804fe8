#include "output/form/register.h"

#include "runtime/forms/registry.h"

namespace output::form {

void registerForms() {}

}  // namespace output::form
