/*
 * Converts between calendar dates and the serial day numbers Date stores, and takes a serial apart
 * into date, time of day and weekday. The calendar arithmetic counts days from 1970-01-01 and is
 * shifted by kEpochOffset to the 1899-12-30 origin. Date's readers split a serial through
 * dayNumber, which truncates toward zero, and timeOfDay, which reads a negative serial's fraction
 * as a forward time.
 */
#include "runtime/core/serialdate.h"

#include <cmath>

namespace zq {

namespace {
// Days from 1970-01-01 (H. Hinnant's civil calendar algorithms).
long long daysFromEpoch(long long y, unsigned m, unsigned d) {
    // Years are counted from March so the leap day ends the counted year; January and February
    // belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
void civilFromEpoch(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
// 1899-12-30 is day -25569 of the 1970 count; subtracting it makes 1899-12-30 day 0 and 1970-01-01
// day 25569.
const long long kEpochOffset = daysFromEpoch(1899, 12, 30);
}  // namespace

long daysFromCivil(int year, int month, int day) {
    return static_cast<long>(daysFromEpoch(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset);
}

void civilFromDays(long days, int& year, int& month, int& day) { civilFromEpoch(days + kEpochOffset, year, month, day); }

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return (m == 2 && isLeapYear(y)) ? 29 : dm[m - 1];
}

std::optional<Date> Date::fromYmd(int y, int m, int d) {
    // daysInMonth gives 29 for February only in leap years, so 1900-02-29 is refused and
    // 2000-02-29 accepted.
    if (y < kMinDateYear || y > kMaxDateYear || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
    return Date(static_cast<double>(daysFromCivil(y, m, d)));
}

std::optional<Date> Date::fromYmdHms(int y, int mo, int d, int h, int mi, int s) {
    auto date = fromYmd(y, mo, d);
    if (!date || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    // The time is the share of an 86400-second day: 06:00:00 gives 0.25.
    return fromDayAndTime(date->dayNumber(), (h * 3600 + mi * 60 + s) / 86400.0);
}

Date Date::fromDayAndTime(long day, double t) {
    // Before day 0 the time is subtracted so the fraction still counts forward: day -2 with 0.5
    // gives -2.5, which reads back as 1899-12-28 12:00.
    return Date(day >= 0 ? static_cast<double>(day) + t : static_cast<double>(day) - t);
}

long Date::dayNumber() const { return static_cast<long>(std::trunc(serial_)); }

double Date::timeOfDay() const { return std::fabs(serial_ - std::trunc(serial_)); }

void Date::ymd(int& y, int& m, int& d) const { civilFromDays(dayNumber(), y, m, d); }
int Date::year() const { int y, m, d; ymd(y, m, d); return y; }
int Date::month() const { int y, m, d; ymd(y, m, d); return m; }
int Date::day() const { int y, m, d; ymd(y, m, d); return d; }

void Date::hms(int& h, int& mi, int& s) const {
    long secs = std::lround(timeOfDay() * 86400.0);
    // Rounding to whole seconds can reach 86400 just before midnight; it is held at 23:59:59
    // instead of moving into the next day.
    if (secs >= 86400) secs = 86399;
    h = static_cast<int>(secs / 3600);
    mi = static_cast<int>(secs / 60 % 60);
    s = static_cast<int>(secs % 60);
}

int Date::weekday() const {
    // 1899-12-30 was a Saturday (7).
    long w = (dayNumber() + 6) % 7;
    // C++ % keeps a negative sign: day -7 gives -1, corrected to 6, so Saturday like day 0.
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

bool Date::isInRange() const {
    // The open bounds admit every serial whose day lies from 0100-01-01 (-657434) through
    // 9999-12-31 (2958465), with any time of day.
    return std::isfinite(serial_) && serial_ > -657435.0 && serial_ < 2958466.0;
}

QString Date::toIso() const {
    int y, m, d, h, mi, s;
    ymd(y, m, d);
    hms(h, mi, s);
    QString out = QString("%1-%2-%3").arg(y, 4, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(d, 2, 10, QChar('0'));
    // A time of exactly midnight prints the date alone.
    if (h || mi || s)
        out += QString(" %1:%2:%3").arg(h, 2, 10, QChar('0')).arg(mi, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return out;
}

}  // namespace zq
