#pragma once
// The picture engine behind zq_stdfu_mod::FormatPicture and
// zqdtfun_mod::FormatDate.
//
// Number pictures: up to three sections separated by ";" (positive and zero;
// negative; zero). "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal point, "," between digit places groups
// thousands, "%" multiplies by 100, "\x" and "text" are shown as they stand,
// any other character too. Integer digits that exceed the picture's places
// go to its leftmost place. A negative value uses the negative section
// without an added sign, or the first section with a leading "-". A value
// that rounds to zero at the picture's decimals shows as zero, never "-0".
//
// Date pictures (any of d, m, y, h, n, s outside quotes): "d"/"dd" day,
// "m"/"mm" month (minutes right after an hour or before seconds), "yy" and
// "yyyy" year, "y" day of the year, "h"/"hh" hour, "n"/"nn" minutes,
// "s"/"ss" seconds; everything else as it stands.

#include "runtime/core/serialdate.h"
#include "runtime/format/decimal.h"

#include <QString>

namespace zq {

bool isDatePicture(const QString& picture);
QString formatNumberPicture(const Decimal& value, const QString& picture);
// An empty text for a date outside the years 100..9999.
QString formatDatePicture(Date date, const QString& picture);

}  // namespace zq
