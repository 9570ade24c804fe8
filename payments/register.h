#pragma once
// Payments on account and tax credits.
// Its forms and procedures are put in the form registry at start.

namespace payments {

void registerForms();

}  // namespace payments
