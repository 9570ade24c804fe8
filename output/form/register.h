#pragma once
// The printed declaration form, its RTF document and the amount in words.
// Its forms and procedures are put in the form registry at start.

namespace output::form {

void registerForms();

}  // namespace output::form
