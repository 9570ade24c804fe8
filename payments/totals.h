#pragma once
// The two deduction totals this subsystem keeps in a monthly declaration
// (IBDJMAE): the payments on account of the declaration (DJMPagACta) and
// the tax credit used in its year and month (DJMCredFiscal). Each is summed
// from scratch and written, with the balance and amount due, under the
// master row's lock and in one transaction, as every declaration total is
// (declarations/creation/totals.h). A declaration without master row is
// no failure: nothing is written or shown.
//
// Each returns false only when a write failed (already reported once).

#include "runtime/core/currency.h"

#include <cstdint>

namespace zq { class TableRecordset; }

namespace payments {

// The sum of IbPagaCueImp over the payments with exactly that key (Null 0).
zq::Currency paymentsSum(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);
// What PTOTALPAGOCTA_MOD keeps in a master row in edit mode: DJMPagACta.
void setPaymentsSum(zq::TableRecordset& master);
// The sum of IbBenefSubTotal over the taxpayer's credit-use lines whose
// year and month of use are those given, whatever their origin year.
zq::Currency creditUseSum(const zq::Currency& cuit, int16_t yearOfUse, int16_t monthOfUse);

}  // namespace payments

namespace PTOTALPAGOCTA_MOD {
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PTOTALPAGOCTA_MOD

namespace PTOTALCREDFIS_MOD {
// Every sequence of the period gets the same total: the sequence picks the
// row written, not the lines summed.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PTOTALCREDFIS_MOD
