/*
 * Opens the calculator through the UI service and falls back to the starting value when it returns
 * nothing.
 */
#include "runtime/dialogs/zqcalc.h"

#include "runtime/core/error.h"
#include "runtime/ui/uiservices.h"

namespace ZQCALC_MOD {

double Calculator(double value) { return zq::ui().calculator(value).value_or(value); }

double Calculator(const zq::Value& value) {
    double start = 0;
    try {
        start = value.toDouble();
    } catch (const zq::Error&) {
        start = 0;
    }
    return Calculator(start);
}

}  // namespace ZQCALC_MOD
