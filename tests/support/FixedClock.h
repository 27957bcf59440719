// The wall clock in tests: every test starts with it fixed at 2024-03-15 10:20:30 UTC (a Friday) in a zone one
// hour east of UTC, so local time is 11:20:30. A test may move it; the next test starts from the default again.
#pragma once

#include "win/wintypes.h"

namespace testsupport {

constexpr int kFixedClockOffsetMinutes = 60;
SYSTEMTIME FixedClockDefaultUtc();
// A date and time, the day of the week left 0.
SYSTEMTIME SystemTime(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                      WORD milliseconds = 0);

// Fixes the clock at the given UTC instant with the local zone utcOffsetMinutes east of UTC.
void SetFixedClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                   int utcOffsetMinutes = kFixedClockOffsetMinutes);

} // namespace testsupport
