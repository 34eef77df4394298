// A moment of the PC's local clock, to the second, as the journal, the punch archive's names
// and the date checks use it; and the two facts of the running process that the journal
// stamps each line with. NowLocal and CurrentProcessId come from the platform (posix/,
// win32/ local_clock.cpp); everything else here is plain arithmetic on the calendar.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace lux {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend auto operator<=>(const LocalTime&, const LocalTime&) = default;
};

// True for a real day of the Gregorian calendar (29/02 only in a leap year).
bool IsCalendarDay(int year, int month, int day);

// Days since 01/01/1970 of a calendar day (negative before it).
std::int64_t DaysSinceEpoch(int year, int month, int day);

// Minutes since 01/01/1970 00:00 of a local time, seconds left out.
std::int64_t MinutesSinceEpoch(const LocalTime& time);

// "dd/mm/aaaa", "dd/mm/aaaa hh:mm" and "aaaa-mm-dd hh:mm:ss".
std::string FormatDay(const LocalTime& time);
std::string FormatDayAndMinute(const LocalTime& time);
std::string FormatSortable(const LocalTime& time);

// The PC's local date and time now.
LocalTime NowLocal();

// The running process's id, as Windows' Task Manager shows it.
std::uint32_t CurrentProcessId();

}  // namespace lux
