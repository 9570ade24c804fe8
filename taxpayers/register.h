#pragma once
// Taxpayer registry: the taxpayer list, the new-taxpayer and data panels.
// Its forms and procedures are put in the form registry at start.

namespace taxpayers {

void registerForms();

}  // namespace taxpayers
