/*
 * Checks the wall clock, the conversions between SYSTEMTIME and FILETIME, and the shift between
 * UTC and local file times. The tests expect to start on a fixed clock in a zone one hour ahead of
 * UTC. The first test ends on the real clock, so the last one, which expects that one-hour shift,
 * depends on the clock being set anew between tests.
 */
#include "win/win32.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::SystemTime;

namespace {

ULONGLONG Ticks(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

TEST(ClockTest, TestsStartFixedInAZoneAnHourEast)
{
    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_EQ(utc.wYear, 2024);
    EXPECT_EQ(utc.wHour, 10);
    EXPECT_EQ(local.wHour, 11);
    EXPECT_EQ(local.wMinute, 20);
    EXPECT_EQ(local.wSecond, 30);
    EXPECT_EQ(local.wDayOfWeek, 5);

    // The offset is in minutes, and -60 puts local time behind UTC: 00:30 on 1 January 2024
    // becomes 23:30 on 31 December 2023, which carries through day, month and year.
    testsupport::SetFixedClock(2024, 1, 1, 0, 30, 0, -60);
    GetLocalTime(&local);
    EXPECT_EQ(local.wYear, 2023);
    EXPECT_EQ(local.wMonth, 12);
    EXPECT_EQ(local.wDay, 31);
    EXPECT_EQ(local.wHour, 23);

    win::SetFixedWallClock(nullptr, 0); // the real clock again
    GetSystemTime(&utc);
    EXPECT_GE(utc.wYear, 2024);
}

TEST(ClockTest, ConvertsBetweenSystemAndFileTimes)
{
    struct Case {
        SYSTEMTIME st;
        ULONGLONG ticks;
        WORD dayOfWeek;
    };
    // Ticks are units of 100 nanoseconds since 1 January 1601, so the first row is 0. Weekdays
    // count from Sunday as 0.
    const Case cases[] = {
        { SystemTime(1601, 1, 1), 0, 1 },
        { SystemTime(1970, 1, 1), 116444736000000000ULL, 4 },
        { SystemTime(2024, 2, 29, 23, 59, 59, 999), 133537247999990000ULL, 4 },
        { SystemTime(2000, 3, 1, 12), 125963856000000000ULL, 3 },
    };
    for (const Case& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
        EXPECT_EQ(Ticks(ft), c.ticks) << c.st.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.st.wYear;
        // The conversion to ticks ignores the weekday and the way back fills it in, so it is
        // cleared before the structures are compared byte by byte.
        back.wDayOfWeek = 0;
        EXPECT_EQ(std::memcmp(&back, &c.st, sizeof back), 0) << c.st.wYear;
    }

    const SYSTEMTIME invalid[] = { SystemTime(2023, 2, 29), SystemTime(2024, 13, 1), SystemTime(2024, 4, 31),
                                   SystemTime(1600, 12, 31), SystemTime(2024, 1, 1, 24),
                                   SystemTime(2024, 1, 1, 0, 0, 0, 1000) };
    for (const SYSTEMTIME& st : invalid) {
        FILETIME ft;
        // Clears the code left by the previous round, which would otherwise satisfy the check
        // below.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The low half comes first, so this sets the top bit of the 64-bit value, which the conversion
    // refuses.
    const FILETIME top = { 0, 0x80000000u };
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&top, &st));
}

TEST(ClockTest, LocalFileTimesShiftByTheZone)
{
    FILETIME utc, local, back;
    GetSystemTimeAsFileTime(&utc);
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(Ticks(local) - Ticks(utc), 3600ULL * 10000000ULL);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(Ticks(back), Ticks(utc));
    EXPECT_EQ(CompareFileTime(&utc, &local), -1);
    EXPECT_EQ(CompareFileTime(&local, &utc), 1);
    EXPECT_EQ(CompareFileTime(&utc, &back), 0);
}

} // namespace
