#pragma once
// The monthly declaration register: a taxpayer's declarations and their actions.
// Its forms and procedures are put in the form registry at start.

namespace declarations::reg {

void registerForms();

}  // namespace declarations::reg
