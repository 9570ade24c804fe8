#pragma once
// Declaration settlement: the settlement panels and their computation steps.
// Its forms and procedures are put in the form registry at start.

namespace declarations::settlement {

void registerForms();

}  // namespace declarations::settlement
