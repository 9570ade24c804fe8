#pragma once
// The procedures of the deductions panel and of its prior-balance and
// relief entries: whether a period has a declaration, the numbering of a
// new prior balance or relief (each first makes sure the period has a
// declaration), the prefill of a prior balance from the month before, the
// determined tax of a declaration and the amount of a relief.

#include "runtime/core/currency.h"

#include <cstdint>

namespace deductions {

// The amount of a relief: the determined tax times the percentage (exact,
// half to even at four decimals) divided by 100 (exact quotient, half to
// even at four decimals). A percentage of 0 leaves `current` as it is.
zq::Currency reliefAmount(const zq::Currency& determinedTax, const zq::Currency& percentage,
                          const zq::Currency& current);

}  // namespace deductions

namespace PNUEVOPERI_MOD {
// Flag := 1 when the taxpayer has a declaration of that year and month
// under any sequence, else 0.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& Flag);
}  // namespace PNUEVOPERI_MOD

namespace PSALDOTRAE_MOD {
// Makes sure the period has a declaration, then: IbSaldoNro := the highest
// prior-balance number of the declaration + 1 (1 without any); Existe := 1
// when the declaration has a prior balance; Pri := 1 when the taxpayer has
// two or more declarations (any period and sequence, the one just made
// counting), else 0.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbSaldoNro,
             int16_t& Pri, int16_t& Existe);
}  // namespace PSALDOTRAE_MOD

namespace PBUSCAMESANT_MOD {
// The prefill of a prior balance from the month before (December of the
// year before for January): IbSaldoAntAno and IbSaldoAntMes name that month;
// IbSaldoImp := the negative balance DJMTotal, made positive, of its highest
// sequence whose balance is negative (0 when none is); Avisa := 1 when that
// month has a declaration, 2 when not. IbSaldoAntSec and DJMSec play no part.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbSaldoAntAno,
             int16_t& IbSaldoAntMes, int16_t& IbSaldoAntSec, zq::Currency& IbSaldoImp, int16_t& Avisa);
}  // namespace PBUSCAMESANT_MOD

namespace PDESGRAVTRAE_MOD {
// Makes sure the period has a declaration, then IbDesgraNro := the highest
// relief number of the declaration + 1 (1 without any; gaps are not reused).
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbDesgraNro);
}  // namespace PDESGRAVTRAE_MOD

namespace PTRAEIMPDETER_MOD {
// DJMIDet := the declaration's determined tax (Null as 0); unchanged when
// the declaration does not exist.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& DJMIDet);
}  // namespace PTRAEIMPDETER_MOD
