// Window and thread timers. A timer's tick is made when the thread looks for a message and finds nothing else
// waiting, so at most one tick of a timer is ever pending however long the thread was busy; the next due time keeps
// the timer's phase.
#include "win/errors.h"
#include "win/tickclock.h"
#include "win/windowcore.h"

#include <algorithm>

namespace win {
namespace {

// Keeps timers as entries in a thread's queue and makes their messages only on demand. Set adds or
// replaces an entry with a due time, its period clamped so that an elapse of 0 becomes
// USER_TIMER_MINIMUM. TakeDueTimer turns the earliest matching due entry into a message stamped
// with the entry's serial, and IsTimerTickLive uses that serial to tell whether the timer still
// exists unchanged. Ordinary and system timers share the list, told apart by a flag.
UINT ClampPeriod(UINT ms) { return std::clamp<UINT>(ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM); }

UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc, bool system)
{
    if (hwnd != nullptr) {
        const WindowPtr w = WindowOrFail(hwnd);
        if (!w)
            return 0;
        // The entry goes into the calling thread's queue, so a window of another thread is
        // refused.
        if (!IsCurrentThread(*w)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    const auto q = CurrentQueue();
    const UINT period = ClampPeriod(elapse);
    const ULONGLONG due = TickNow() + period;
    // Window, id and kind together identify a timer: SetTimer and SetSystemTimer with the same id
    // on one window do not replace each other.
    auto same = [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.system == system; };
    auto it = std::find_if(q->timers.begin(), q->timers.end(), same);
    if (it == q->timers.end() && hwnd == nullptr) {
        // A thread timer with an id not in use gets a new id.
        do
            id = q->nextThreadTimerId++;
        // Skips ids held by thread timers of either kind, and 0, which would read as failure to
        // the caller.
        while (std::any_of(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == nullptr && t.id == id; })
               || id == 0);
    }
    // A replacement gets a fresh serial too; that is what makes ticks of the old timer stale.
    Timer timer { hwnd, id, period, due, proc, system, q->nextTimerSerial++ };
    if (q->nextTimerSerial == 0)
        q->nextTimerSerial = 1;
    if (it != q->timers.end())
        *it = timer; // replaced: a tick of the old one already taken is dropped at dispatch
    else
        q->timers.push_back(timer);
    // 0 means failure, so a window timer with id 0 reports 1. It is still stored under 0, and
    // KillTimer needs 0 to find it.
    return id != 0 ? id : 1;
}

BOOL Kill(HWND hwnd, UINT_PTR id, bool system)
{
    if (hwnd != nullptr && !WindowOrFail(hwnd))
        return FALSE;
    // Only the calling thread's queue is searched; a timer set by another thread counts as not
    // found.
    const auto q = CurrentQueue();
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.system == system; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}

} // namespace

bool TakeDueTimer(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG& out)
{
    const ULONGLONG now = TickNow();
    Timer* best = nullptr;
    for (Timer& t : q.timers) {
        if (t.due > now)
            continue;
        const MSG probe { t.hwnd, t.system ? static_cast<UINT>(WM_SYSTIMER) : static_cast<UINT>(WM_TIMER), 0, 0, 0, {}, 0 };
        if (!MessageMatches(probe, filter, min, max))
            continue;
        // Strictly earlier, so of two timers due at the same time the one nearer the front of the
        // list wins.
        if (best == nullptr || t.due < best->due)
            best = &t;
    }
    if (best == nullptr)
        return false;
    out = MSG { best->hwnd, best->system ? static_cast<UINT>(WM_SYSTIMER) : static_cast<UINT>(WM_TIMER), best->id,
                reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), CursorScreenPos(), best->serial };
    // Steps by whole periods to the first due time after now. With period 100, due 1000 and now
    // 1350: 350 / 100 = 3, so due grows by 300 + 100 to 1400, and the missed ticks merge into this
    // one. Without remove the due time stays, and the same tick is found again.
    if (remove)
        best->due += (now - best->due) / best->period * best->period + best->period;
    return true;
}

void KillWindowTimers(ThreadQueue& q, HWND hwnd)
{
    // Drops ordinary and system timers alike.
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                   q.timers.end());
}

bool IsTimerTickLive(const ThreadQueue& q, const MSG& msg)
{
    return std::any_of(q.timers.begin(), q.timers.end(), [&](const Timer& t) {
        // Window and id alone would also accept a tick from before the timer was set again; the
        // serial rules that out.
        return t.serial == msg.lPrivate && t.hwnd == msg.hwnd && t.id == msg.wParam;
    });
}

// Leaves due untouched when there are no timers, so it may be read only after a true result. The
// time can already be past.
bool NextDue(const ThreadQueue& q, ULONGLONG& due)
{
    bool any = false;
    for (const Timer& t : q.timers) {
        if (!any || t.due < due)
            due = t.due;
        any = true;
    }
    return any;
}

} // namespace win

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    return win::Set(hWnd, nIDEvent, uElapse, lpTimerFunc, false);
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) { return win::Kill(hWnd, uIDEvent, false); }

UINT_PTR SetSystemTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    return win::Set(hWnd, nIDEvent, uElapse, lpTimerFunc, true);
}

BOOL KillSystemTimer(HWND hWnd, UINT_PTR uIDEvent) { return win::Kill(hWnd, uIDEvent, true); }
