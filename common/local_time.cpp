/*
 * Calendar checks, day counts from 01/01/1970 and fixed-width text for LocalTime. The day count
 * works on plain integers; the minute count adds hour and minute to it without checking their
 * range.
 */
#include "local_time.h"

#include "numbers.h"

namespace lux {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Negative values are printed as zero; the width is a minimum, so year 12345 keeps all five
// digits.
std::string TwoDigits(int value) { return FormatZeroPadded(static_cast<std::uint64_t>(value < 0 ? 0 : value), 2); }
std::string FourDigits(int value) { return FormatZeroPadded(static_cast<std::uint64_t>(value < 0 ? 0 : value), 4); }

}  // namespace

bool IsCalendarDay(int year, int month, int day) {
    static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    // 2024 gives February 29 days; 1900 gives 28, since it divides by 100 but not by 400.
    const int last = kDaysIn[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last;
}

std::int64_t DaysSinceEpoch(int year, int month, int day) {
    // Howard Hinnant's days_from_civil: years counted from March, so the leap day ends a year.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Floors the division for negative years: y = -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // Months are counted from March as 0: March gives 0 days before it, February (index 11) gives
    // (153*11+2)/5 = 337.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Worked for 01/01/1970: y 1969, era 4, year of era 369, day of year 306, day of era 135080;
    // 4*146097 + 135080 = 719468, minus 719468 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t MinutesSinceEpoch(const LocalTime& time) {
    return DaysSinceEpoch(time.year, time.month, time.day) * 1440 + time.hour * 60 + time.minute;
}

std::string FormatDay(const LocalTime& time) {
    return TwoDigits(time.day) + "/" + TwoDigits(time.month) + "/" + FourDigits(time.year);
}

std::string FormatDayAndMinute(const LocalTime& time) {
    return FormatDay(time) + " " + TwoDigits(time.hour) + ":" + TwoDigits(time.minute);
}

std::string FormatSortable(const LocalTime& time) {
    return FourDigits(time.year) + "-" + TwoDigits(time.month) + "-" + TwoDigits(time.day) + " " + TwoDigits(time.hour) +
           ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

}  // namespace lux
