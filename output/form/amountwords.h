#pragma once
// An amount in Spanish words, in capitals, as the printed declaration form
// and its RTF document write it after "Son Pesos:": two lines, each
// starting with one blank, the words separated by one blank, for example
// " UN MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100". Neither routine reads a
// table, shows a message or keeps anything from one call to the next.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace PPESOS_MOD {

// The widest visible text of line 1 (and of line 2 whenever the words fit
// in two lines).
inline constexpr int LineWidth = 65;

// Line1 and Line2 := the words of Amount (both always overwritten).
// The amount is rounded to cents half up (10.005 -> 10.01, -10.005 ->
// -10.00) and read as its absolute value: a negative amount has the words
// of its magnitude. The integer part is read in groups of three digits
// ("UN MILLON", "VEINTIUN MIL", "VEINTIUNO"), then "CON" and the cents as
// "cc/100"; an integer part of 0 reads "CERO".
// The words fill line 1 up to 65 visible characters and go on in line 2;
// a line without words is a single blank. Empty groups can leave one or two
// trailing blanks at the end of line 1 (" ... CUATROCIENTOS  ").
// Beyond 999,999,999.99 the groups go on to the left: the thousands of
// millions read like the thousands ("UN MIL MILLONES", "DOS MIL QUINIENTOS
// MILLONES") and 10^12 is "UN BILLON", "DOS BILLONES", so every money value
// has its words. No word is ever lost: what does not fit in line 1 goes to
// line 2, which only then passes 65 characters (possible from
// 354,454,444.00 upward).
void Execute(const zq::Currency& Amount, QString& Line1, QString& Line2);

}  // namespace PPESOS_MOD

namespace PLETRA1_MOD {

// The words of one group of three characters (hundreds, tens, units), as
// PPESOS_MOD reads it from the right-aligned number text: a position left
// of the first digit holds a blank and the minus sign may stand in a group;
// neither gives a word. GroupNumber is 1 for the millions, 2 for the
// thousands and 3 for the units.
// - UnitsWord/UnitsLength are always written ("UNO" in the units group, "UN"
//   in the others; a single blank, length 0, when there is no units word).
// - HundredsWord and TensWord with their lengths are written only when the
//   character at their position is a digit ("0" gives a single blank,
//   length 0); otherwise they keep the caller's values.
// - ScaleWord/ScaleLength are written only for groups 1 ("MILLON",
//   "MILLONES") and 2 ("MIL"), a single blank of length 0 for a group
//   without a digit from 1 to 9; for group 3 they keep the caller's values.
// Every length is the number of characters of its word (0 for a blank).
void Execute(const QString& Group, QString& HundredsWord, QString& TensWord, QString& UnitsWord,
             QString& ScaleWord, const int16_t& GroupNumber, int16_t& HundredsLength,
             int16_t& TensLength, int16_t& UnitsLength, int16_t& ScaleLength);

}  // namespace PLETRA1_MOD
