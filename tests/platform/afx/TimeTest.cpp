/*
 * Pins down CTime and CTimeSpan against a fixed clock, so that instants, fields and formatted
 * texts can be compared with constants. The first test reads the clock through several routes and
 * expects them to name one instant, the second formats that instant, and the third covers
 * constructors and arithmetic. The clock is shared state: the first test moves it at its end,
 * while the later ones count on the harness's starting instant.
 */
#include "afx/afx.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

namespace {

// The harness fixes the clock at 2024-03-15 10:20:30 UTC, local zone UTC+01:00: 11:20:30 local, a Friday.
TEST(CTimeTest, ReadsTheLayersClockInItsZone)
{
    const CTime now = CTime::GetCurrentTime();
    EXPECT_EQ(now.GetTime(), 1710498030);
    EXPECT_EQ(now.GetYear(), 2024);
    EXPECT_EQ(now.GetMonth(), 3);
    EXPECT_EQ(now.GetDay(), 15);
    EXPECT_EQ(now.GetHour(), 11);
    EXPECT_EQ(now.GetMinute(), 20);
    EXPECT_EQ(now.GetSecond(), 30);
    // CTime counts weekdays from Sunday as 1, so Friday is 6; SYSTEMTIME counts from 0, hence the
    // 5 further down.
    EXPECT_EQ(now.GetDayOfWeek(), 6);
    EXPECT_EQ(CTime(2024, 3, 15, 11, 20, 30), now);

    SYSTEMTIME local;
    GetLocalTime(&local);
    EXPECT_EQ(CTime(local), now);
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    EXPECT_EQ(CTime(utc), now);
    SYSTEMTIME back;
    ASSERT_TRUE(now.GetAsSystemTime(back));
    EXPECT_EQ(back.wHour, 11);
    EXPECT_EQ(back.wDayOfWeek, 5);

    // The last argument is the zone offset in minutes: -300 puts local time five hours behind, so
    // 23:30 UTC formats as 18:30.
    testsupport::SetFixedClock(2023, 12, 31, 23, 30, 0, -300);
    const CTime later = CTime::GetCurrentTime();
    EXPECT_STREQ(later.Format("%Y-%m-%d %H:%M %z"), "2023-12-31 18:30 -0500");
    EXPECT_STREQ(later.FormatGmt("%Y-%m-%d %H:%M"), "2023-12-31 23:30");
}

TEST(CTimeTest, FormatsAsTheWindowsRunTime)
{
    const CTime t = CTime::GetCurrentTime();
    struct Case {
        const char* format;
        const char* expected;
    };
    // Day 75 is 31 + 29 + 15. Weeks starting on Sunday give (74 + 7 - 5) / 7 = 10, weeks starting
    // on Monday (74 + 7 - 4) / 7 = 11.
    const Case cases[] = {
        { "%c", "03/15/24 11:20:30" },
        { "%#c", "Friday, March 15, 2024 11:20:30" },
        { "%x|%X", "03/15/24|11:20:30" },
        { "%#x", "Friday, March 15, 2024" },
        { "%a %A %b %B", "Fri Friday Mar March" },
        { "%d.%m.%y %j %w", "15.03.24 075 5" },
        { "%I%p %#I %#m/%#d", "11AM 11 3/15" },
        { "%U %W", "10 11" },
        { "100%% %q", "100% %q" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(t.Format(c.format), c.expected) << c.format;
}

TEST(CTimeTest, ConstructorsCarryOverAndSpansMeasure)
{
    EXPECT_EQ(CTime(2024, 13, 1, 0, 0, 0), CTime(2025, 1, 1, 0, 0, 0));
    // Day 0 of March is 29 February, and hour 24 carries into the next day.
    EXPECT_EQ(CTime(2024, 3, 0, 24, 0, 0), CTime(2024, 3, 1, 0, 0, 0));
    // 0x5862 packs year 44 after 1980, month 3, day 2; 0x5A8F packs hour 11, minute 20 and 15
    // two-second units.
    EXPECT_EQ(CTime(0x5862, 0x5A8F).GetTime(), CTime(2024, 3, 2, 11, 20, 30).GetTime()); // DOS date and time

    const CTimeSpan span = CTime(2024, 3, 17, 13, 25, 40) - CTime(2024, 3, 15, 11, 20, 30);
    // GetDays counts whole days, while the hours, minutes and seconds are the remainders below the
    // next larger unit.
    EXPECT_EQ(span.GetDays(), 2);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 5);
    EXPECT_EQ(span.GetSeconds(), 10);
    EXPECT_EQ(span.GetTotalSeconds(), 2 * 86400 + 2 * 3600 + 5 * 60 + 10);
    EXPECT_STREQ(span.Format("%D days %H:%M:%S %%"), "2 days 02:05:10 %");
    EXPECT_EQ(CTimeSpan(1, 2, 3, 4).GetTotalSeconds(), 93784);

    CTime t = CTime::GetCurrentTime();
    t += CTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(t.GetDayOfWeek(), 7);
    EXPECT_LT(CTime::GetCurrentTime(), t);
    EXPECT_EQ(t - CTimeSpan(0, 24, 0, 0), CTime::GetCurrentTime());
}

} // namespace
