// A window left open for a shift with its timers running: the dialog is run modally on the virtual clock for eight
// hours of its ticks (a few minutes in CI's brief run), time moving to the next timer whenever its loop runs dry, as
// it does in the program. The heap in use is read after the first minute and at the end.
#pragma once

#include "afx/afx.h"
#include "win/modalloop.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include "BriefRun.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace windowshift {

constexpr ULONGLONG kMinute = 60 * 1000;

// The bytes the program's allocations hold (under the address sanitizer, its allocator's count: freed blocks it
// keeps in quarantine are not in use).
inline double HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<double>(mallinfo2().uordblks);
#endif
}

struct Growth {
    double afterFirstMinute = 0;
    double atEnd = 0;
    bool ended = false;
};

// What a shift does at the idle points of its loops before it is left to run: true once the windows that stay open
// are open (it may open one over the dialog itself, which then stays open inside it). Given the innermost loop.
using SetUp = std::function<bool(const win::ModalLoop*)>;

// Runs the dialog that run() opens until `span` of virtual time has passed after its first minute, then ends it
// (the loop whose window it is, the innermost) with IDOK. setUp, when given, runs at its idle points until it says
// it is done; a dialog it opened over the first one is the one that stays open, and the one below then ends as the
// program's quit would end it. Virtual time goes on from the clock's present time (or an earlier shift's end), so
// the timers of a program started before keep their dues.
inline Growth RunForSpan(ULONGLONG span, const std::function<void()>& run, const SetUp& setUp = {})
{
    // Time never goes back: timers set in an earlier shift keep dues past the real clock's time.
    static ULONGLONG resume = 0;
    win::UseVirtualClock(std::max(win::TickNow(), resume));
    const ULONGLONG start = win::TickNow();
    Growth g;
    bool sampled = false;
    bool ready = !setUp;
    bool settingUp = false;
    win::SetIdleWaitHook([&](const win::ModalLoop* loop) {
        // A handler's own loop (an exchange waiting on its reply) goes on as it would: its Sleep moves the clock.
        if (loop != nullptr && std::strcmp(loop->kind, win::kApplicationLoopKind) == 0)
            return true;
        if (!ready && !settingUp) {
            settingUp = true;
            ready = setUp(loop);
            settingUp = false;
            if (ready)
                return true;
        }
        const ULONGLONG now = win::TickNow();
        // A set-up that opened the window that stays open runs inside it: its shift has begun.
        if ((ready || settingUp) && !sampled && now - start >= kMinute) {
            sampled = true;
            g.afterFirstMinute = HeapInUse();
        }
        if (g.ended)
            return false; // nothing of the dialog is left to wait for
        if (sampled && now - start >= kMinute + span) {
            g.atEnd = HeapInUse();
            g.ended = true;
            if (loop != nullptr && loop->window != nullptr)
                ::EndDialog(loop->window, IDOK);
            return true;
        }
        ULONGLONG due = 0;
        if (win::NextTimerDue(due) && due > now)
            win::AdvanceVirtualClock(due - now);
        return true;
    });
    run();
    win::SetIdleWaitHook(nullptr);
    resume = win::TickNow();
    win::UseRealClock();
    // A quit the hook asked for must not end the next run's loop at once.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return g;
}

inline ULONGLONG Span() { return FullOrBrief<ULONGLONG>(8 * 60 * kMinute, 3 * kMinute); }

// A shift of the window run() opens (with what setUp opens over it), and its counters.
inline void Shift(benchmark::State& state, const std::function<void()>& run, const SetUp& setUp = {})
{
    Growth g;
    for (auto _ : state)
        g = RunForSpan(Span(), run, setUp);
    if (!g.ended) {
        state.SkipWithError("the window closed before its time");
        return;
    }
    state.counters["heap_after_first_minute_KiB"] = g.afterFirstMinute / 1024.0;
    state.counters["heap_growth_KiB"] = (g.atEnd - g.afterFirstMinute) / 1024.0;
    state.counters["virtual_hours"] = static_cast<double>(Span()) / (60.0 * kMinute);
}

} // namespace windowshift
