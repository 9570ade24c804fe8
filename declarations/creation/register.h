#pragma once
// Declaration creation, determination and totals.
// Its forms and procedures are put in the form registry at start.

namespace declarations::creation {

void registerForms();

}  // namespace declarations::creation
