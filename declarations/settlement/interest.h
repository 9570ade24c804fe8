#pragma once
// Interest for late payment over the published rate brackets (IBTASAS):
// each bracket numbered 1 to 6 gives the days of the delay that fall in it
// and its rate per 30 days; the interest is the sum of the brackets'
// rounded partial interests. No message.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <cstdint>
#include <optional>

namespace declarations::settlement {

// The days from `start` to `end` as a whole number, 0 when negative. Wide
// enough for the empty date on either side.
int64_t daysBetween(const zq::Date& start, const zq::Date& end);

// One bracket's partial interest: Round(rate / 30 / 100 x days x amount, 2),
// computed in double in that order with the program's half-up rounding.
zq::Currency partialInterest(const zq::Currency& rate, int64_t days, const zq::Currency& amount);

// What one settlement panel has told of the days of a delay that no stored
// bracket covers: the notice names the first such day, and it is shown once
// for that day for as long as the panel lives. It is shown again only when
// the first day without a rate is another one (the brackets were brought
// up to date in part meanwhile); a computation with every day covered
// changes nothing of it. A new panel has told nothing yet.
class MissingRateNotice {
public:
    // Shows the notice for the day `firstDay` (a day number) unless that is
    // the day this panel told last.
    void tell(long firstDay);

private:
    std::optional<long> told_;
};

// The interest of a payment as PPRC14_MOD::Execute works it out, for the
// settlement panels: when some days of the delay fall in no stored bracket
// (the table not brought up to date, or a bracket closed by a refused
// import), `notice` tells the first such day, and the interest is what the
// brackets give. The brackets are read and let go of before the message
// shows, so call it with no write transaction open. False when reading the
// brackets failed (reported; `interest` as passed).
bool lateInterest(zq::Date payment, zq::Date due, zq::Currency balance, zq::Currency& interest,
                  MissingRateNotice& notice);

}  // namespace declarations::settlement

namespace PPRC14_MOD {
// Interes := the interest on Saldo for a payment on FecPago of a period due
// on FecVen; 0 when every bracket is skipped; as passed when IBTASAS is
// empty. False when reading the brackets failed (reported; Interes as passed).
bool Execute(zq::Date& FecPago, zq::Date& FecVen, zq::Currency& Saldo, zq::Currency& Interes);
}  // namespace PPRC14_MOD
