#pragma once
// The output panels and the declaration file.
// Its forms and procedures are put in the form registry at start.

namespace output::file {

void registerForms();

}  // namespace output::file
