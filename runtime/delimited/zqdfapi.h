#pragma once
// The field getters the importers use on the open delimited file
// (ZQDFROpen / ZQDFRNext): each call takes the next field of the current
// record.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace zqdfapi_mod {

// The field's text, at most `length` characters. A missing field gives the
// empty text and a negative status.
int16_t GetText(QString& text, int32_t length);

// The field's number converted to the variable's type: integers round to the
// nearest whole number (a half to the even one), currency to four decimals;
// a value out of the type's range raises zq::Error 6 and leaves the variable
// as it was. A missing or unreadable field gives 0 and a negative status.
int32_t GetNumber(int16_t& value);
int32_t GetNumber(int32_t& value);
int32_t GetNumber(zq::Currency& value);
int32_t GetNumber(double& value);

}  // namespace zqdfapi_mod
