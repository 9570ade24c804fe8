#pragma once
// What follows the creation of a rectifying sequence S+1 from sequence S:
// the reset of the new sequence's settlement amounts, and the copy of the
// chosen kinds of deduction of S into it with their totals.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace declarations::creation {
// The "Periodo:" text of the copy: year, month, source and target sequence,
// each right-aligned in its width (4, 2, 1, 2) and whole when wider.
QString periodText(int year, int month, int source, int target);
}  // namespace declarations::creation

namespace PNUEVASEC_MOD {
// Copies into sequence DJMSec+1 the deductions of DJMSec of each kind whose
// flag is 1 (retentions, perceptions, bank collections, prior balances,
// reliefs) when XopcImport is 1, numbered 1, 2, 3... in source order, with
// the totals each chosen kind keeps, and shows each kind's status text.
// When XopcImport is not 1 only the retention, perception and bank totals
// run. The new sequence's master row is locked first (waiting while another
// user holds it, nothing written meanwhile); then all copies of a call and
// their totals are one transaction: a copy whose key exists in the target
// is left out with its gap; any other failure rolls back every copy and
// every total and is reported once. No argument is changed.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& XopcNone,
             int16_t& XopcImport, int16_t& XopcReten, int16_t& XopcPercep, int16_t& XopcBanca, int16_t& XopcSaldo,
             int16_t& XopcDesgra, int16_t& Xstop);
}  // namespace PNUEVASEC_MOD

namespace PPRC34_MOD {
// On the row of sequence DJMSec+1: DJMTotal := its DJMIDet, DJMInteres and
// DJMDepTotal := 0, under the row's lock in one transaction (a failure
// rolled back and reported). Nothing without the row. DJMSec is unchanged.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PPRC34_MOD
