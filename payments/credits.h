#pragma once
// The procedures of a taxpayer's tax credits: the regime that covers an
// origin year, the deletion of one monthly line, the used total of a credit
// summed from its lines, and the credit totals of the declarations that
// the lines of one opening of the credit entry touched.

#include "runtime/core/currency.h"

#include <cstdint>
#include <set>
#include <utility>

namespace PTRAEBENEF_MOD {
// IbCredFisNro := the highest-numbered regime whose years cover the origin
// year (a last year of 0 covers every later year); 0 when none does.
void Execute(int16_t& IbBenefAno, int16_t& IbCredFisNro);
}  // namespace PTRAEBENEF_MOD

namespace PBORRACREDFIS_MOD {
// Deletes that monthly line when it exists, waiting while another user
// holds it. No message, no totals.
void Execute(zq::Currency& IbCuit, int16_t& IbBenefAno, int16_t& IbBenefMes);
}  // namespace PBORRACREDFIS_MOD

namespace payments {

// A year and month of use of credit lines: (year, month).
using UsePeriod = std::pair<int16_t, int16_t>;

// The sum of IbBenefSubTotal over the lines of one credit (Null 0).
zq::Currency creditLinesSum(const zq::Currency& cuit, int16_t originYear);

// PTOTALCREDFIS_MOD for the caller's declaration, then for every other
// declaration of the taxpayer (any sequence) whose year and month are one
// of `touched`, unless it is marked presented (DJMMarc1 "P"). False when
// one of the writes failed (each failure reported once).
bool recomputeCreditTotals(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                           const std::set<UsePeriod>& touched);

}  // namespace payments
