#pragma once
// Interest for late payment over the published rate brackets (IBTASAS):
// each bracket numbered 1 to 6 gives the days of the delay that fall in it
// and its rate per 30 days; the interest is the sum of the brackets'
// rounded partial interests. No message.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <cstdint>

namespace declarations::settlement {

// The days from `start` to `end` as a whole number, 0 when negative. Wide
// enough for the empty date on either side.
int64_t daysBetween(const zq::Date& start, const zq::Date& end);

// One bracket's partial interest: Round(rate / 30 / 100 x days x amount, 2),
// computed in double in that order with the program's half-up rounding.
zq::Currency partialInterest(const zq::Currency& rate, int64_t days, const zq::Currency& amount);

}  // namespace declarations::settlement

namespace PPRC14_MOD {
// Interes := the interest on Saldo for a payment on FecPago of a period due
// on FecVen; 0 when every bracket is skipped; as passed when IBTASAS is
// empty. False when reading the brackets failed (reported; Interes as passed).
bool Execute(zq::Date& FecPago, zq::Date& FecVen, zq::Currency& Saldo, zq::Currency& Interes);
}  // namespace PPRC14_MOD
