// The wall clock: the date and time of day, in UTC and in the local zone. Real in the program; tests fix it to a
// chosen instant with a fixed zone offset (no daylight saving), so dates in files and texts are reproducible.
// (Elapsed time for timers and GetTickCount is another clock, owned by the windowing code.)
#pragma once

#include "win/wintypes.h"

typedef const FILETIME* LPCFILETIME;
typedef FILETIME* LPFILETIME;

void GetSystemTime(LPSYSTEMTIME lpSystemTime); // UTC
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);

// FILETIME counts 100 ns since 1601-01-01. Conversions fail with ERROR_INVALID_PARAMETER for a field out of range
// (month 1..12, day within the month, hour < 24 ...; years 1601..30827) or a FILETIME with its top bit set.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

namespace win {

// Fixes the wall clock at utc (NULL: back to the real clock) with the local zone utcOffsetMinutes east of UTC.
// The fixed clock does not advance until it is set again.
void SetFixedWallClock(const SYSTEMTIME* utc, int utcOffsetMinutes);

// Now, as 100 ns ticks since 1601-01-01 UTC.
LONGLONG WallClockNow();
// Minutes east of UTC of the local zone at the UTC instant given in seconds since 1970.
int LocalOffsetMinutes(LONGLONG utcSeconds);
// The UTC instant, in seconds since 1970, of a local time given in seconds since 1970 as if it were UTC.
LONGLONG LocalToUtcSeconds(LONGLONG localSeconds);

// Calendar arithmetic on the proleptic Gregorian calendar, valid for any year.
LONGLONG DaysFromCivil(LONGLONG year, unsigned month, unsigned day); // days since 1970-01-01
void CivilFromDays(LONGLONG days, LONGLONG& year, unsigned& month, unsigned& day);
int DayOfWeekFromDays(LONGLONG days); // 0 = Sunday

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kUnixEpochTicks = 116444736000000000LL; // 1970-01-01 in FILETIME ticks

} // namespace win
