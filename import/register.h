#pragma once
// The withholding load panel, the withholding import and its reports.
// Its forms and procedures are put in the form registry at start.

namespace withholdingimport {

void registerForms();

}  // namespace withholdingimport
