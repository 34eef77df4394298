/*
 * Tests the calendar check, the day and minute counts from 1 January 1970, and the three text
 * formats of LocalTime. The fields are given as year, month, day, hour, minute, second.
 */
#include "local_time.h"

#include <gtest/gtest.h>

#include <string>

namespace lux {
namespace {

TEST(LocalTime, KnowsTheCalendar) {
    // The cases cover the century rule (2000 is a leap year, 1900 is not), month lengths, months 0
    // and 13, day 0 and year 0.
    const struct {
        int year, month, day;
        bool real;
    } cases[] = {
        {2024, 2, 29, true},  {2023, 2, 29, false}, {2000, 2, 29, true},  {1900, 2, 29, false},
        {2026, 4, 30, true},  {2026, 4, 31, false}, {2026, 12, 31, true}, {2026, 13, 1, false},
        {2026, 0, 10, false}, {2026, 1, 0, false},  {0, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.month) + "/" + std::to_string(c.year));
        EXPECT_EQ(IsCalendarDay(c.year, c.month, c.day), c.real);
    }
}

TEST(LocalTime, CountsDaysAndMinutesAcrossMonthsAndLeapDays) {
    EXPECT_EQ(DaysSinceEpoch(1970, 1, 1), 0);
    EXPECT_EQ(DaysSinceEpoch(1969, 12, 31), -1);
    // 2000 is a leap year, so 28 February to 1 March is 2 days. 2100 is not, so the same span is 1
    // day.
    EXPECT_EQ(DaysSinceEpoch(2000, 3, 1) - DaysSinceEpoch(2000, 2, 28), 2);
    EXPECT_EQ(DaysSinceEpoch(2100, 3, 1) - DaysSinceEpoch(2100, 2, 28), 1);
    EXPECT_EQ(DaysSinceEpoch(2026, 12, 13), 20800);
    // Seconds are dropped before subtracting: 23:59:00 to 00:00:59 across the new year counts as
    // one minute.
    EXPECT_EQ(MinutesSinceEpoch({2026, 1, 1, 0, 0, 59}) - MinutesSinceEpoch({2025, 12, 31, 23, 59, 0}), 1);
}

TEST(LocalTime, FormatsDaysAndTimes) {
    const LocalTime time{2002, 1, 5, 7, 3, 9};
    // Day comes first, then month. Only the sortable form carries the seconds.
    EXPECT_EQ(FormatDay(time), "05/01/2002");
    EXPECT_EQ(FormatDayAndMinute(time), "05/01/2002 07:03");
    EXPECT_EQ(FormatSortable(time), "2002-01-05 07:03:09");
}

}  // namespace
}  // namespace lux
