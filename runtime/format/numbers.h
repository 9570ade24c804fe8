#pragma once
// Numbers and text: what every form, file and report uses where typed text
// becomes a number and a number becomes fixed-width or pictured text.
//
// Number text of the program always has "." as decimal separator and ","
// as thousands separator, whatever the locale of the process: nothing
// here reads or writes numbers through the locale.
//
// A field of `length` characters with `decimals` decimals holds n integer
// digits, n = length when decimals < 1 and length - decimals - 1 otherwise;
// its values run from -(10^(n-1) - 10^-decimals) to 10^n - 10^-decimals.

#include "runtime/core/currency.h"
#include "runtime/core/value.h"

#include <QString>
#include <cstdint>

namespace ZQ_AXFUN {

// Text of a box to a number of a field. Never raise an error and never
// show a message. A text that is not a number (letters, empty) gives 0
// silently. A value at or above 10^n gives the field's largest value, one at
// or below -10^(n-1) its smallest, each time with a beep. Otherwise the
// value is cut (never rounded) after the field's decimals.
// `text` is normally a text; a number (for example the result of
// PictureToNumber) is read as its 15-significant-digit text.
//
// digits 1..4; with any other count every text gives 0.
int16_t TextToInt(const zq::Value& text, int digits);
// digits 1..9; with any other count every text gives 0.
int32_t TextToLong(const zq::Value& text, int digits);
// decimals 0..4 (a negative count counts as 0).
zq::Currency TextToCurrency(const zq::Value& text, int length, int decimals);
double TextToDouble(const zq::Value& text, int length, int decimals);

// Reads back a number shown through a picture ("00-00000000-0"): the text's
// characters that stand under the picture's "0", "." and "#" positions, read
// as a number ("." decimals) up to the first character that cannot continue
// it; 0 when there is none.
double PictureToNumber(const QString& text, const QString& picture);

// The name of a transaction mode: "INS" "Inserta", "UPD" "Actualiza", "DLT"
// "Elimina", anything else "Visualizar". The program speaks Spanish only;
// every language gets these names.
QString ModeText(int language, const QString& mode);

}  // namespace ZQ_AXFUN

namespace zq_stdfu_mod {

// The value right-aligned in `length` characters with "." decimals and no
// grouping. When the value with `decimals` places does not fit, fewer places
// are shown (rounded half up), then none, then it is rounded to tens,
// hundreds...; a text still too long keeps its leftmost `length`
// characters. A text value is returned unchanged; Null counts as 0.
QString StrNumber(const zq::Value& value, int length, int decimals);

// Half up: Int(value x 10^decimals + 0.5) / 10^decimals, the sum taken as a
// decimal of 15 significant digits before Int (the largest whole number not
// above it). 2.5 -> 3, -2.5 -> -2, 5.015 (2) -> 5.02, -10.665 (2) -> -10.66;
// a negative count rounds to tens (-1), hundreds (-2)...
double Round(double value, int decimals);
// The same rule computed exactly on money (error 6 when the result leaves
// the money range).
zq::Currency Round(zq::Currency value, int decimals);

// Cut toward zero after `decimals` places, on the value's decimal digits
// (1.2399 -> 1.23, -12.5 (0) -> -12); a negative count cuts tens, hundreds...
double TruncDecimals(double value, int decimals);
zq::Currency TruncDecimals(zq::Currency value, int decimals);
// TruncDecimals with the whole part (Int) of `decimals`.
double Trunc(double value, double decimals);
zq::Currency Trunc(zq::Currency value, double decimals);

// The value formatted with a picture ("######0.00;-#####0.00",
// "00-00000000-0;-0-00000000-0", "dd/mm/yyyy"...), with "." decimals and ","
// thousands. Null gives an empty text; a text that is not a number is
// returned unchanged. Defined in picture.cpp.
QString FormatPicture(const zq::Value& value, const QString& picture);

// Converts the separators of number text from one form to another: `from`
// and `to` are "." (point decimals, comma thousands), "," (the reverse) or
// "W" (the form of the process locale). Every thousands separator is
// converted, then the first decimal separator after the last of them.
QString SwapDecimalSep(const QString& from, const QString& to, const QString& text);
// The decimal separator of the process locale (Qt's default locale).
QString LocaleDecimalSep();

// The pattern of a search box: "*" + the text without leading and trailing
// blanks + "*", with "%" turned into "*" and "_" into "?". Match it with
// zq::likeMatch (like.h).
QString LikePattern(const QString& text);

// True for character codes below 32 (Backspace, Tab, Enter, Esc...).
bool IsControlKey(int keyCode);

}  // namespace zq_stdfu_mod

namespace zq_strf_mod {

// Carriage return and line feed.
QString NewLine();

}  // namespace zq_strf_mod
