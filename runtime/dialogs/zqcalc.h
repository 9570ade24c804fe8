#pragma once
// The calculator the numeric boxes open with the right mouse button.

#include "runtime/core/value.h"

namespace ZQCALC_MOD {

// Shows the calculator with `value` in its memory and returns the number the
// user selects, or `value` itself when the calculator is cancelled.
double Calculator(double value);
// The same for a box's value: a number, or a text holding a plain decimal
// number ("." decimals); anything else starts from 0.
double Calculator(const zq::Value& value);

}  // namespace ZQCALC_MOD
