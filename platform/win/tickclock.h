// The elapsed-time clock behind GetTickCount, QueryPerformanceCounter, Sleep and the timers. Real (monotonic) in the
// program; virtual in tests, where it stands still until a test advances it, and the fixed wall clock of win/clock.h
// moves with it.
#pragma once

#include "win/wintypes.h"

DWORD GetTickCount(); // milliseconds, wrapping every 49.7 days
ULONGLONG GetTickCount64();
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency); // 10 MHz
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount); // never 0
void Sleep(DWORD dwMilliseconds);

namespace win {

// Milliseconds on the clock, never wrapping (GetTickCount64).
ULONGLONG TickNow();

// Switches the clock to virtual time starting at startMs (GetTickCount64's value); the calling thread becomes the
// one whose Sleep moves virtual time. Calling it again restarts virtual time.
void UseVirtualClock(ULONGLONG startMs);
// Back to the real clock (the program never leaves it).
void UseRealClock();
bool IsVirtualClock();
// Moves virtual time forward by ms (nothing on the real clock), and the fixed wall clock with it. Dispatches nothing:
// timers that fall due are delivered by the next message retrieval.
void AdvanceVirtualClock(ULONGLONG ms);

// Waits with a finite, non-zero time-out now under way in any thread (each counts from its start on this clock).
// Under virtual time a test moves the clock once a worker's wait has begun, so that the wait ends on schedule.
// (Defined in sync.cpp, which owns the waits.)
int TimedWaits();

// Moves the fixed wall clock of win/clock.h by ticks (100 ns); nothing when the wall clock is real.
// (Defined in clock.cpp, which owns the wall clock.)
void MoveFixedWallClock(LONGLONG ticks);

} // namespace win
