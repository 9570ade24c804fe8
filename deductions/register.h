#pragma once
// The deductions panel of a declaration, prior balance and relief.
// Its forms and procedures are put in the form registry at start.

namespace deductions {

void registerForms();

}  // namespace deductions
