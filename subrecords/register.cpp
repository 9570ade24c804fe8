#include "subrecords/register.h"

#include "runtime/forms/registry.h"

namespace subrecords {

void registerForms() {}

}  // namespace subrecords
