#include "output/file/register.h"

#include "runtime/forms/registry.h"

namespace output::file {

void registerForms() {}

}  // namespace output::file
