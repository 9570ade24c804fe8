#pragma once
// Retentions, perceptions and bank collections of a declaration.
// Its forms and procedures are put in the form registry at start.

namespace withholdings {

void registerForms();

}  // namespace withholdings
