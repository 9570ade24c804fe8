#pragma once
// A taxpayer's activities, special units, partners and bank accounts.
// Its forms and procedures are put in the form registry at start.

namespace subrecords {

void registerForms();

}  // namespace subrecords
