#pragma once
// The demo data at its bounds, for looking at the forms: every text the
// demo shows filled to its field's length with its widest character (the
// widest capital for names, addresses and descriptions; nines for the
// numbers kept as text: agent numbers, CBUs), every number to its digits,
// every amount at 999,999,999.99 one way or the other (positive and
// negative rows alternate; the rows typed in an entry's box of 10
// characters, retentions, perceptions, bank collections, prior balances,
// reliefs and payments on account, at 9,999,999.99 and -999,999.99, the
// most such a box shows), a locality and an agent of their own at
// their lengths, every code of a fixed list (account types, legal forms,
// signers' roles, control systems, provinces, activity kinds, voucher
// types, kinds of payment, offices, tax-credit regimes) at the item whose
// text is widest in the forms' face (rows that show every item of a list
// start with the widest), and rows of every kind the forms list
// (activities and their units, partners, bank accounts, the deductions
// and payments of one period, a tax credit, import errors) for the
// taxpayers with declarations and the legal persons. Acts on the main
// connection of a database the demo made, in a program with its fonts.

#include <QString>

namespace demo {

// A name, an address or a description of `length` characters at its widest.
QString widestText(int length);

// False with `error` set when a step failed.
bool fillToBounds(QString* error);

}  // namespace demo
