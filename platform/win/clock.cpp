/*
 * Supplies the current time and converts between FILETIME ticks of 100 ns, calendar dates and
 * local time. Readings start in WallClockNow, which returns either the system clock or a fixed
 * value, and pass through the public conversions to become dates. Those work on day counts from
 * 1970-01-01, shifted by kUnixEpochTicks to the FILETIME origin. The fixed clock also replaces the
 * time zone, so one atomic flag governs both the time and the local offset.
 */
#include "win/clock.h"

#include "win/errors.h"
#include "win/tickclock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace win {
namespace {

// Constant-initialised, so the clock is usable from any global constructor.
constinit std::atomic<bool> g_fixed { false };
// This and the offset below count only while g_fixed is true.
constinit std::atomic<LONGLONG> g_fixedTicks { 0 };
constinit std::atomic<int> g_fixedOffset { 0 };

constexpr LONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFLL;

// The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. Values
// with the top bit set come out negative, which the conversions reject.
LONGLONG ToTicks(const FILETIME& ft)
{
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME FromTicks(LONGLONG ticks)
{
    const ULONGLONG v = static_cast<ULONGLONG>(ticks);
    return FILETIME { static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32) };
}

bool IsLeap(LONGLONG y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table unchecked.
unsigned DaysInMonth(LONGLONG y, unsigned m)
{
    static const unsigned days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

BOOL Fail()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Rounds down where plain division rounds toward zero: -1 / 400 gives -1, not 0. Times before 1970
// thus fall in the right day, with a non-negative remainder.
LONGLONG FloorDiv(LONGLONG a, LONGLONG b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

// Days from 1970-01-01, negative before it. Years are counted from March, which puts the leap day
// at the end, and grouped in 400-year eras of 146097 days. For 2000-03-01, era is 5 and doe is 0,
// so the result is 730485 - 719468 = 11017.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const LONGLONG era = FloorDiv(y, 400);
    const LONGLONG yoe = y - era * 400;
    const LONGLONG doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const LONGLONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. Day 11016 gives era 4, doe 146096, yoe 399 and doy 365; mp is then
// 11, so the date is 29 February, and the year is 399 + 1600 + 1 = 2000.
void CivilFromDays(LONGLONG z, LONGLONG& year, unsigned& month, unsigned& day)
{
    z += 719468;
    const LONGLONG era = FloorDiv(z, 146097);
    const LONGLONG doe = z - era * 146097;
    const LONGLONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const LONGLONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const LONGLONG mp = (5 * doy + 2) / 153;
    day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2);
}

// Sunday is 0. Day -5 leaves remainder -1, which becomes 6, a Saturday.
int DayOfWeekFromDays(LONGLONG days)
{
    const LONGLONG w = (days + 4) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(w < 0 ? w + 7 : w);
}

void MoveFixedWallClock(LONGLONG ticks)
{
    // Tests fix the wall clock; virtual elapsed time moves it, so dates follow the timers.
    if (g_fixed.load())
        g_fixedTicks.fetch_add(ticks);
}

// Null returns to the system clock; an invalid date leaves the current setting as it was.
void SetFixedWallClock(const SYSTEMTIME* utc, int utcOffsetMinutes)
{
    if (utc == nullptr) {
        g_fixed.store(false);
        return;
    }
    FILETIME ft;
    if (!SystemTimeToFileTime(utc, &ft))
        return;
    g_fixedTicks.store(ToTicks(ft));
    g_fixedOffset.store(utcOffsetMinutes);
    // Set last, so a thread that sees the flag also finds the ticks and offset in place.
    g_fixed.store(true);
}

LONGLONG WallClockNow()
{
    if (g_fixed.load())
        return g_fixedTicks.load();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// Minutes to add to UTC, so 60 for a zone one hour ahead. A fixed clock uses one offset for every
// date; if the zone lookup fails, the result is 0.
int LocalOffsetMinutes(LONGLONG utcSeconds)
{
    if (g_fixed.load())
        return g_fixedOffset.load();
    const time_t t = static_cast<time_t>(utcSeconds);
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr)
        return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

LONGLONG LocalToUtcSeconds(LONGLONG localSeconds)
{
    // Two rounds settle on the offset in force at the result, also next to a change of daylight saving.
    LONGLONG utc = localSeconds - LocalOffsetMinutes(localSeconds) * 60LL;
    // Say the offset goes from 1 to 2 hours at 01:00 UTC. Local 01:30 first yields 23:30 with 2
    // hours, then 00:30 with the 1 hour in force at 23:30.
    utc = localSeconds - LocalOffsetMinutes(utc) * 60LL;
    return utc;
}

} // namespace win

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    if (lpSystemTimeAsFileTime != nullptr)
        *lpSystemTimeAsFileTime = win::FromTicks(win::WallClockNow());
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime == nullptr)
        return;
    const FILETIME now = win::FromTicks(win::WallClockNow());
    FileTimeToSystemTime(&now, lpSystemTime);
}

// If the shift to local time fails, the caller's structure is left untouched.
void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime == nullptr)
        return;
    const FILETIME now = win::FromTicks(win::WallClockNow());
    FILETIME local {};
    if (FileTimeToLocalFileTime(&now, &local))
        FileTimeToSystemTime(&local, lpSystemTime);
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    if (lpFileTime == nullptr || lpSystemTime == nullptr)
        return win::Fail();
    const LONGLONG ticks = win::ToTicks(*lpFileTime);
    if (ticks < 0)
        return win::Fail();
    const LONGLONG unixTicks = ticks - win::kUnixEpochTicks;
    const LONGLONG days = win::FloorDiv(unixTicks, 864000000000LL);
    // Ticks since midnight, never negative thanks to FloorDiv; the time fields below are cut from
    // it.
    const LONGLONG inDay = unixTicks - days * 864000000000LL;
    LONGLONG year;
    unsigned month, day;
    win::CivilFromDays(days, year, month, day);
    SYSTEMTIME& st = *lpSystemTime;
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wDayOfWeek = static_cast<WORD>(win::DayOfWeekFromDays(days));
    st.wHour = static_cast<WORD>(inDay / 36000000000LL);
    st.wMinute = static_cast<WORD>(inDay / 600000000LL % 60);
    st.wSecond = static_cast<WORD>(inDay / win::kTicksPerSecond % 60);
    st.wMilliseconds = static_cast<WORD>(inDay / 10000 % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    if (lpSystemTime == nullptr || lpFileTime == nullptr)
        return win::Fail();
    const SYSTEMTIME& st = *lpSystemTime;
    // The month is checked before DaysInMonth uses it as an index. wDayOfWeek is not read, so a
    // wrong weekday does no harm.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1
        || st.wDay > win::DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59
        || st.wMilliseconds > 999)
        return win::Fail();
    const LONGLONG days = win::DaysFromCivil(st.wYear, st.wMonth, st.wDay);
    const LONGLONG seconds = days * 86400 + st.wHour * 3600LL + st.wMinute * 60LL + st.wSecond;
    *lpFileTime = win::FromTicks(win::kUnixEpochTicks + seconds * win::kTicksPerSecond + st.wMilliseconds * 10000LL);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime)
{
    if (lpFileTime == nullptr || lpLocalFileTime == nullptr)
        return win::Fail();
    const LONGLONG ticks = win::ToTicks(*lpFileTime);
    // The offset lookup needs whole seconds, but the shift is added to the full ticks, so
    // fractions of a second survive.
    const LONGLONG seconds = win::FloorDiv(ticks - win::kUnixEpochTicks, win::kTicksPerSecond);
    const LONGLONG local = ticks + win::LocalOffsetMinutes(seconds) * 60LL * win::kTicksPerSecond;
    if (ticks < 0 || local < 0 || local > win::kMaxFileTime - 1)
        return win::Fail();
    *lpLocalFileTime = win::FromTicks(local);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime)
{
    if (lpLocalFileTime == nullptr || lpFileTime == nullptr)
        return win::Fail();
    const LONGLONG ticks = win::ToTicks(*lpLocalFileTime);
    const LONGLONG localSeconds = win::FloorDiv(ticks - win::kUnixEpochTicks, win::kTicksPerSecond);
    // The difference between UTC and local time, such as -3600 seconds for a zone one hour ahead.
    const LONGLONG shift = (win::LocalToUtcSeconds(localSeconds) - localSeconds) * win::kTicksPerSecond;
    const LONGLONG utc = ticks + shift;
    if (ticks < 0 || utc < 0)
        return win::Fail();
    *lpFileTime = win::FromTicks(utc);
    return TRUE;
}

// Returns 1, 0 or -1 from an unsigned comparison. Both pointers must be valid.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2)
{
    const ULONGLONG a = static_cast<ULONGLONG>(win::ToTicks(*lpFileTime1));
    const ULONGLONG b = static_cast<ULONGLONG>(win::ToTicks(*lpFileTime2));
    return (a > b) - (a < b);
}
