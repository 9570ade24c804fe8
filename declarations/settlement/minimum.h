#pragma once
// The minimum tax of a monthly declaration, by the year regime of its
// period: the general minimum by number of employees, the minimum of the
// activities taxed by units, the raise of a system-made declaration's
// determined tax to the minimum of its year, the minimum of each activity
// line without base and tax, and the kind of taxpayer for the minimum.
// None of them clears its in/out amount (callers pass 0 for the minimum
// alone) and none shows a message of its own.

#include "declarations/settlement/steps.h"
#include "runtime/core/currency.h"

#include <cstdint>

namespace declarations::settlement {

// The year regimes every minimum rule distinguishes.
enum class Regime { UpTo2012, From2013To2015, Year2016, From2017 };
Regime regimeOf(int year);

// The fixed minimum of a year: 23 up to 2012, 50 from 2013 to 2015, 75 in
// 2016, 150 from 2017 (a declaration's floor, and a line's minimum without units).
zq::Currency yearMinimum(int year);

// The minimum of one declaration line taxed by units of activity
// `activity`: from the activity's units for the year (the fixed amount of
// a listed code, else the twelfth of their sum, replaced by the set amount
// of a listed code); 0 without units.
zq::Currency unitsLineMinimum(const zq::Currency& cuit, int16_t year, int16_t activity);

}  // namespace declarations::settlement

namespace PPRC06_MOD {
// MinGen := the general minimum by IbEmp and year (left as passed from
// 2016 and for a negative number of employees); 0 when the taxpayer's only
// activity is taxed by units.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, zq::Currency& MinGen);
}  // namespace PPRC06_MOD

namespace PPRC07_MOD {
// For each activity taxed by units, in order: up to 2015 MinUni := its
// monthly amount (the last one decides); from 2016 MinUni += a twelfth of
// its yearly amount.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, zq::Currency& MinUni);
}  // namespace PPRC07_MOD

namespace PPRC23_MOD {
// IDet := the DJMIDet stored before the call. For a system-made ("X")
// declaration the determined tax raised to the minimum of its year is
// stored through PPRC05N_MOD (also when unchanged); its result is returned
// (Failed: nothing was stored). NoRow for a missing declaration, Done when
// nothing needed storing.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& IDet);
}  // namespace PPRC23_MOD

namespace PPRC42_MOD {
// Every line of the declaration without base, without tax and subject to
// the tax gets the minimum of its year (fixed, or from its units) in
// DJAImpDet; then TotalIDet += the sum of DJAImpDet of all its lines. The
// lines are locked first and written in one transaction; on a failure no
// line changes, it is reported once, TotalIDet stays as passed and the
// result is Failed.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& TotalIDet);
}  // namespace PPRC42_MOD

namespace PPRC37_MOD {
// Kind := 0 without activities, 1 when the only activity is exempt in the
// year, 2 when one is not exempt in the year, and the number of activities
// when two or more are all exempt in the year.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& Kind);
}  // namespace PPRC37_MOD
