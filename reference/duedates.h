#pragma once
// The due-date questions of the declaration panels: a taxpayer's due-date
// category, the due date of a period, and whether a payment was late.
// Due dates (FECVENCI) are kept per category (1 "S.I.T.I.", 2 "S.I.R.",
// 3 "RESTO"), CUIT digit, year and month. Every argument is passed by
// reference; database errors reach the caller.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <QString>
#include <cstdint>

namespace reference {

// The digit of a CUIT that selects its due dates: the 11th character of the
// CUIT written right-aligned in 11 positions without decimals, read as a
// number. For an 11-digit CUIT that is its check digit, for a smaller one
// its units digit (0 for a CUIT of 0).
int16_t cuitDigit(const zq::Currency& cuit);

}  // namespace reference

namespace PPRC09_MOD {
// IbSiti := the due-date category (IBMAE.IbSiti, 0 when empty) of the
// taxpayer with that CUIT; unchanged, without a message, when there is none.
void Execute(zq::Currency& IbCuit, int16_t& IbSiti);
}  // namespace PPRC09_MOD

namespace PPRC08_MOD {
// FecVen := the due date of the period for the category and the CUIT's
// digit (the empty date when the row has none). When the period has no
// row, FecVen is left as passed and the user is told ("No existe Fecha de
// Vencimiento."); callers that must tell that apart pass the empty date.
void Execute(zq::Currency& IbCuit, int16_t& FecCat, int16_t& FecPAno, int16_t& FecPMes, zq::Date& FecVen);
}  // namespace PPRC08_MOD

namespace PPRC13_MOD {
// PastDue := "S" when the period has a due date and it lies before
// PaymentDate (a payment on the due date itself is in time), "N" otherwise,
// also when the period has none (silently). FecDig is the CUIT's digit
// (reference::cuitDigit).
void Execute(int16_t& FecCat, int16_t& FecDig, int16_t& FecPAno, int16_t& FecPMes, zq::Date& PaymentDate,
             QString& PastDue);
}  // namespace PPRC13_MOD
