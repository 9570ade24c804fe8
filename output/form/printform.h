#pragma once
// The monthly declaration form: printed (two copies per page, one above and
// one below a dashed cut line) or written as an RTF document. When the
// upper copy's activity lines leave no room for the whole lower copy below
// the cut line, the lower copy starts at the top of the next page, without
// a cut line, so that each copy stands on one page whenever it fits on one.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace RRPT02_MOD {

// Prints the form of the declaration (IbCuit, DJMAno, DJMMes, DJMSec) on
// the printer chosen in the print dialog. Reads only; the arguments are not
// changed. A refused print dialog prints nothing.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);

}  // namespace RRPT02_MOD

namespace RRPT03_MOD {

// Writes the same form as an RTF document to Document, a full path taken
// as given (".rtf" is added by the writer when it has no extension). A
// document that cannot be written is reported once by the report engine.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Document);

}  // namespace RRPT03_MOD
