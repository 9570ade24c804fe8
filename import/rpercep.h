#pragma once
// The list "Listado de Cargas": every deduction loaded into one monthly
// declaration (retentions, perceptions, bank collections, prior balances
// and reliefs), each section with its count and amount, then the count and
// amount of all of them; on the screen viewer, the printer or a PDF file,
// as the user chooses.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace RPERCEP_MOD {

// Asks for the destination ("Percepciones") and prints the list of the
// declaration (IbCuit, DJMAno, DJMMes, DJMSec); IbRazon is printed in the
// page header. Cancel prints nothing. Reads only; the arguments are not
// changed. Rows of equal date (prior balances: equal description) come in
// the order of their item numbers.
void Execute(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);

}  // namespace RPERCEP_MOD

namespace withholdingimport {

// Puts RPERCEP_MOD in the form registry (CUIT, name, year, month,
// sequence), for the deductions panel and the withholding load panel.
void registerDeductionsList();

}  // namespace withholdingimport
