#pragma once
// Dates read from text, built from numbers, moved and shown. The empty date
// (zq::Date(), 0100-01-01) marks a date that is not entered: the routines
// return it for empty or unreadable input and show it as an empty text.
//
// Two-digit years: 0..39 are 2000..2039, 40..99 are 1940..1999. Date and
// time texts separate their parts with "/", "-", ".", ":" or blanks.
// Pictures name the parts with "DD", "MM", "YYYY", "YY", "HH", "NN", "SS"
// in any letter case; "A" or "P" in a time text mean morning or afternoon.

#include "runtime/core/serialdate.h"
#include "runtime/core/value.h"

#include <QString>

namespace zqdtfun_mod {

// The date of three numbers; the empty date when day or month are out of
// range (day <= 0 or > 31, month <= 0 or > 12, day > 29 in February, day >
// 30 in a 30-day month). Years 0..99 are widened as above. 29 February of a
// common year is 1 March. A year outside 100..9999 after widening raises
// zq::Error 5 (invalid argument).
zq::Date YMDToD(int year, int month, int day);
// YMDToD joined with the time (counted away from zero before 1899-12-30).
zq::Date YMDHMSToDate(int year, int month, int day, int hour, int minute, int second);
// The same day at midnight.
zq::Date DatePart(const zq::Value& date);
// The date moved by `number` intervals: "m" months (the day cut back to the
// end of a shorter month), "d" days. Null and the empty date stay the empty
// date. Another interval, or a result outside the years 100..9999, raises
// zq::Error 5.
zq::Date DateAdd(const QString& interval, int number, const zq::Value& date);
// 1..12; 0 for Null and the empty date.
int Month(const zq::Value& date);
// The last day of the date's month at 23:59:59; the empty date stays empty.
zq::Date EndOfMonth(const zq::Value& date);
// The date shown with a picture ("dd/mm/yyyy", "dd/mm/yy", "yyyymmdd");
// an empty text for Null and the empty date unless the picture begins with
// "hh". A text that is not a number is returned unchanged.
QString FormatDate(const zq::Value& value, const QString& picture);

}  // namespace zqdtfun_mod

namespace zq_stdfu_mod {

// Reads a date and/or time from text by a picture. Empty text (or only
// blanks and separators): the empty date, error false. Not a valid date or
// time for the picture: the empty date, error true. A two-digit year whose
// day, month and last two digits agree with `defaultDate` (the value the
// field held) takes defaultDate's century. When the picture has neither a
// full date nor a time, `error` keeps what it held.
zq::Date ParseDateTime(const QString& text, const QString& picture, zq::Date defaultDate, bool& error);
// A more forgiving reader: one-digit day or month, a four-digit year under
// a "yy" picture, a time alone, a trailing time after a blank; then
// ParseDateTime with the empty date as default.
zq::Date TextToDate(const QString& text, const QString& picture, bool& error);

}  // namespace zq_stdfu_mod
