#pragma once
// The minimums of a declaration's activity lines: the status of an
// activity in a period, the special minimum of an activity from its units
// for the declared year, and the writes of a final tax into every line of
// the activity (IBDJACT.DJAImpDet). Each write locks the activity's lines
// first and then writes them in one transaction; a failure is rolled back
// and reported once, and the procedure returns false.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace declarations::creation {

// The activity codes whose special minimum is fixed (not computed from
// their units) and those whose computed minimum has a floor, by declared
// year. The settlement's minimum step reads the same lists.
struct MinimumRule {
    int fromYear, toYear;        // the declared years the rule covers
    zq::Currency amount;         // the fixed minimum, or the floor
    const int32_t* codes;
    int codeCount;
};
// The fixed minimum of a code in a year (75 in 2016, 150 from 2017), if listed.
std::optional<zq::Currency> fixedMinimum(int32_t actCod, int year);
// The floor of a code's computed minimum (200 in 2016, 300 from 2017), if any.
std::optional<zq::Currency> minimumFloor(int32_t actCod, int year);

// The general minimum of an activity without units in a year from 2016
// (75 in 2016, 150 from 2017); 0 before.
zq::Currency generalMinimum(int year);

}  // namespace declarations::creation

namespace PPRC17_MOD {
// Status := "S" (subject), "N" (not active in the period, or a code marked
// "A" before 2009) or "E" (exemption code 2 with the period inside its
// exemption range); unchanged when the taxpayer has no such activity.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& IbActivNro, QString& Status);
}  // namespace PPRC17_MOD

namespace PPRC40_MOD {
// Minimum := the special minimum of the activity for the year (0 without
// units), written into DJAImpDet of every line of the activity in the
// declaration, also when 0. `base` is not read. False when the write failed.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbActivNro,
             const zq::Currency& base, zq::Currency& Minimum);
// The special minimum alone, without writing.
zq::Currency Compute(const zq::Currency& IbCuit, int16_t DJMAno, int16_t IbActivNro);
}  // namespace PPRC40_MOD

namespace PPRC41_MOD {
// Amount into DJAImpDet of every line of the activity in the declaration.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbActivNro,
             const zq::Currency& base, zq::Currency& Amount);
}  // namespace PPRC41_MOD

namespace PPRC43_MOD {
// The same as PPRC41_MOD::Execute.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbActivNro,
             const zq::Currency& base, zq::Currency& Amount);
}  // namespace PPRC43_MOD
