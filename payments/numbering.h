#pragma once
// The number of a new payment on account of a declaration, and the search
// for a settlement already recorded among the taxpayer's payments.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace PPAGOACTATRAE_MOD {
// IbPagaCueNro := the highest number of the declaration (exactly that key)
// + 1; 1 without payments. Numbers freed below the highest are not reused.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbPagaCueNro);
}  // namespace PPAGOACTATRAE_MOD

namespace PBUSCALIQ_MOD {
// Found := 1 when another payment of the taxpayer holds the same office,
// year and number of settlement: one of another period, or one of the same
// declaration. Another sequence of the same period may hold it. In "UPD"
// the payment being edited (`IbPagaCueNro` of that declaration) is the one
// row skipped.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbPagaCueLiqDel,
             int16_t& IbPagaCueLiqAno, int32_t& IbPagaCueLiqNro, int16_t& found, QString& mode,
             int16_t IbPagaCueNro = 0);
}  // namespace PBUSCALIQ_MOD
