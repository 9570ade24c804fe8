#pragma once
// The revenue office writes dates as the eight digits YYYYMMDD (a number in
// the due-date and interest files, a text in the agents file) and periods as
// the six digits YYYYMM. These turn them into the program's dates and
// year-month pairs.

#include "runtime/core/serialdate.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace reference {

// The number written right-aligned in 8 characters (a longer one rounded and
// cut as StrNumber does), read as year (1-4), month (5-6) and day (7-8).
// The empty date when that is not a valid date (0, 30 February...).
zq::Date officeDate(double yyyymmdd);
// The same parts taken from the text itself; empty or invalid text gives the empty date.
zq::Date officeDate(const QString& yyyymmdd);
// The same read straight from the text's UTF-8 bytes where it is the usual
// case (blanks only, or eight digits of a date from the year 1000 on);
// nothing for any other text, which officeDate(QString) reads.
std::optional<zq::Date> plainOfficeDate(std::string_view utf8);

// The period written right-aligned in 6 characters: year from characters
// 1-4, month from 5-6, leading blanks ignored and a blank part 0
// (202103 -> 2021 and 3; 0 -> 0 and 0).
void splitPeriod(int32_t yyyymm, int16_t& year, int16_t& month);

}  // namespace reference
