#include "import/register.h"

#include "runtime/forms/registry.h"

namespace withholdingimport {

void registerForms() {}

}  // namespace withholdingimport
