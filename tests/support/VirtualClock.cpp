/*
 * Drives the layer's virtual clock for tests, moving time in jumps from one timer's due time to
 * the next. The hook switches to virtual time at the start of a test and back to real time at its
 * end.
 */
#include "support/VirtualClock.h"

#include "support/Harness.h"
#include "support/Pump.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

namespace testsupport {
namespace {

const PerTestHook clockHook(
    [] { win::UseVirtualClock(VirtualClock::kStartMs); },
    [] { win::UseRealClock(); });

} // namespace

void VirtualClock::SetStart(ULONGLONG startMs) { win::UseVirtualClock(startMs); }

ULONGLONG VirtualClock::Now() { return win::TickNow(); }

void VirtualClock::Advance(ULONGLONG ms)
{
    // The target is fixed before pumping. With a 200 ms timer just set, Advance(500) stops at +200
    // and +400, then jumps to +500.
    const ULONGLONG target = win::TickNow() + ms;
    Pump();
    for (;;) {
        const ULONGLONG now = win::TickNow();
        ULONGLONG due = 0;
        if (win::NextTimerDue(due) && due <= target) {
            // An overdue timer needs no jump, just the pump.
            if (due > now)
                win::AdvanceVirtualClock(due - now);
            if (!Pump())
                return;
            continue;
        }
        if (target > now)
            win::AdvanceVirtualClock(target - now);
        Pump();
        return;
    }
}

bool VirtualClock::AdvanceToNextTimer()
{
    ULONGLONG due = 0;
    if (!win::NextTimerDue(due))
        return false;
    const ULONGLONG now = win::TickNow();
    if (due > now)
        win::AdvanceVirtualClock(due - now);
    Pump();
    return true;
}

} // namespace testsupport
