/*
 * Replaces the wall clock with a fixed instant for tests. SetFixedClock moves it within a test,
 * and a per-test hook puts the default back.
 */
#include "support/FixedClock.h"

#include "support/Harness.h"
#include "win/clock.h"

namespace testsupport {

SYSTEMTIME FixedClockDefaultUtc()
{
    SYSTEMTIME st {};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 15;
    // Counted from Sunday as 0, so 5 is Friday; it must be changed along with the date.
    st.wDayOfWeek = 5;
    st.wHour = 10;
    st.wMinute = 20;
    st.wSecond = 30;
    return st;
}

SYSTEMTIME SystemTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD milliseconds)
{
    SYSTEMTIME st {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = milliseconds;
    return st;
}

void SetFixedClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, int utcOffsetMinutes)
{
    const SYSTEMTIME st = SystemTime(year, month, day, hour, minute, second);
    win::SetFixedWallClock(&st, utcOffsetMinutes);
}

namespace {

// The default is set both before and after a test, so a clock one test moved is not still in force
// between tests.
const PerTestHook fixedClock(
    [] {
        const SYSTEMTIME st = FixedClockDefaultUtc();
        win::SetFixedWallClock(&st, kFixedClockOffsetMinutes);
    },
    [] {
        const SYSTEMTIME st = FixedClockDefaultUtc();
        win::SetFixedWallClock(&st, kFixedClockOffsetMinutes);
    });

} // namespace
} // namespace testsupport
