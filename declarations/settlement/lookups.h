#pragma once
// Questions the settlement panels ask about declarations: whether one
// exists, whether the taxpayer used a tax credit in a month, and the
// sequence a new declaration of a period gets. Read only, no message; the
// output is always set.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace PPRC12_MOD {
// Flag := "S" when the declaration with exactly this key exists, else "N".
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Flag);
}  // namespace PPRC12_MOD

namespace PPRC26_MOD {
// Flag := "S" when a tax-credit use of the taxpayer (IBBENEF1) falls in
// this year and month of use, whatever its origin year or amount; else "N".
void Execute(zq::Currency& IbCuit, int16_t& Year, int16_t& Month, QString& Flag);
}  // namespace PPRC26_MOD

namespace PPRC27_MOD {
// NextSec := the period's highest sequence + 1 (gaps are not filled), 0
// for a period without declarations. DJMSec is not read.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& NextSec);
}  // namespace PPRC27_MOD
