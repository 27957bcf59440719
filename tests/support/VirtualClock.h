// Virtual time in tests: every test starts on the virtual clock at kStartMs. Advance moves it, stepping to each
// timer that falls due on the way, in order, and pumping the queue until idle between steps.
#pragma once

#include "win/wintypes.h"

namespace testsupport {

class VirtualClock {
public:
    static constexpr ULONGLONG kStartMs = 1000000;

    // Restarts virtual time at startMs (GetTickCount64's value); e.g. just below 2^32 to see GetTickCount wrap.
    static void SetStart(ULONGLONG startMs);
    static ULONGLONG Now();
    // Moves time forward by ms, delivering every timer due on the way (each tick at its due time).
    static void Advance(ULONGLONG ms);
    // Moves time to the next timer due on this thread and pumps; false when no timer is set.
    static bool AdvanceToNextTimer();
};

} // namespace testsupport
