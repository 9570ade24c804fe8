#pragma once
// Dates as serial day numbers: day 0 is 1899-12-30, the fraction is the time
// of day. Before day 0 the whole part gives the day and the fraction is the
// time counted forward from that day's start, although the number is
// negative: -1.25 is 1899-12-29 06:00. The empty date, 0100-01-01 (serial
// -657434), marks a date that is not entered.

#include <QString>
#include <compare>
#include <optional>

namespace zq {

constexpr double kEmptyDateSerial = -657434.0;
constexpr int kMinDateYear = 100;
constexpr int kMaxDateYear = 9999;

// Days since 1899-12-30 of a proleptic Gregorian date (no range check).
long daysFromCivil(int year, int month, int day);
// The date of a day number (no range check).
void civilFromDays(long days, int& year, int& month, int& day);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

class Date {
public:
    // The empty date.
    constexpr Date() = default;
    constexpr explicit Date(double serial) : serial_(serial) {}
    static constexpr Date empty() { return Date(); }
    // A valid calendar date in the years 100..9999, else nullopt.
    static std::optional<Date> fromYmd(int year, int month, int day);
    static std::optional<Date> fromYmdHms(int year, int month, int day, int hour, int minute, int second);
    // The serial of a day number and a time of day (0 <= time < 1).
    static Date fromDayAndTime(long day, double timeOfDay);

    constexpr double serial() const { return serial_; }
    bool isEmpty() const { return serial_ == kEmptyDateSerial; }
    // The day number (the integer part, toward zero) and the time of day.
    long dayNumber() const;
    double timeOfDay() const;
    int year() const;
    int month() const;
    int day() const;
    void ymd(int& year, int& month, int& day) const;
    void hms(int& hour, int& minute, int& second) const;
    // 1 = Sunday .. 7 = Saturday.
    int weekday() const;
    // Whether the serial lies in the years 100..9999.
    bool isInRange() const;
    // "yyyy-mm-dd" (with " hh:mm:ss" when there is a time), for logs and tests.
    QString toIso() const;

    Date addDays(long days) const { return Date::fromDayAndTime(dayNumber() + days, timeOfDay()); }

    constexpr auto operator<=>(const Date& o) const = default;

private:
    double serial_ = kEmptyDateSerial;
};

}  // namespace zq
