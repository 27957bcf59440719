// Timers on the virtual clock: at most one tick pending, replacement, clamping, phase, kill, thread timers, and a
// nested loop opened from a tick.
#include "WindowTestSupport.h"

#include "support/VirtualClock.h"
#include "win/modalloop.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include <gtest/gtest.h>

using namespace wintest;
using testsupport::VirtualClock;

namespace {

struct Tick {
    UINT_PTR id;
    ULONGLONG at; // ms since the test's start
    // Memberwise equality is what allows whole vectors of ticks to be compared in one check.
    bool operator==(const Tick&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tick& t) { return os << "{" << t.id << "@" << t.at << "}"; }

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start = VirtualClock::Now();
        Rec().messages = { WM_TIMER };
        Rec().handlers["w"] = [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
            if (msg == WM_TIMER) {
                // The tick is recorded before onTick runs, so a callback that looks at ticks
                // already finds its own tick there.
                ticks.push_back(Tick { wParam, VirtualClock::Now() - start });
                if (onTick)
                    onTick(hwnd, wParam);
            }
            // False also for WM_TIMER: the handler just watches and does not claim the message.
            return false;
        };
        w = Make("w", WS_POPUP, 0, 0, 10, 10);
    }

    ULONGLONG start = 0;
    HWND w = nullptr;
    std::vector<Tick> ticks;
    std::function<void(HWND, UINT_PTR)> onTick;
};

TEST_F(TimerTest, TicksAtItsPeriodAndTwoTimersInterleaveInDueOrder)
{
    SetTimer(w, 1, 30, nullptr);
    SetTimer(w, 2, 20, nullptr);
    VirtualClock::Advance(70);
    // In 70 ms the 20 ms timer is due at 20, 40 and 60 and the 30 ms timer at 30 and 60. At 60
    // both are due, and id 1 comes first.
    EXPECT_EQ(ticks, (std::vector<Tick> { { 2, 20 }, { 1, 30 }, { 2, 40 }, { 1, 60 }, { 2, 60 } }));
}

TEST_F(TimerTest, SettingARunningIdReplacesItAndShortPeriodsBecomeTen)
{
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    VirtualClock::Advance(50);
    // The new period counts from the moment of replacement, 50, so the ticks fall at 60, 70 and 80
    // within the 85 ms. The old due time of 100 is dropped.
    SetTimer(w, 7, 5, nullptr); // replaced, and clamped to 10 ms
    VirtualClock::Advance(35);
    EXPECT_EQ(ticks, (std::vector<Tick> { { 7, 60 }, { 7, 70 }, { 7, 80 } }));
}

TEST_F(TimerTest, ABlockedThreadGetsOneTickAndThePhaseIsKept)
{
    SetTimer(w, 1, 10, nullptr);
    // About 500 periods pass here, but they collapse into one pending tick, which is stamped 5005
    // when it is dispatched. The next comes at 5010 and not 5015, because due times stay on
    // multiples of the period.
    Sleep(5005); // the thread is busy: virtual time moves, nothing is dispatched
    testsupport::Pump();
    EXPECT_EQ(ticks.size(), 1u);
    VirtualClock::Advance(10);
    EXPECT_EQ(ticks, (std::vector<Tick> { { 1, 5005 }, { 1, 5010 } }));
}

TEST_F(TimerTest, KilledInsideItsHandlerItNeverTicksAgain)
{
    onTick = [](HWND hwnd, UINT_PTR id) { EXPECT_TRUE(KillTimer(hwnd, id)); };
    SetTimer(w, 1, 10, nullptr);
    VirtualClock::Advance(100);
    EXPECT_EQ(ticks.size(), 1u);
    // The handler has already removed the timer, so there is nothing left to kill.
    EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(TimerTest, ATickRetrievedBeforeTheKillIsNotDelivered)
{
    SetTimer(w, 1, 10, nullptr);
    // Moves the time without dispatching, so that the tick can be fetched by hand and held in msg
    // while its timer is killed.
    win::AdvanceVirtualClock(10);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(w, 1);
    DispatchMessage(&msg);
    EXPECT_TRUE(ticks.empty());
    // A WM_TIMER the program posts itself is an ordinary message.
    PostMessage(w, WM_TIMER, 9, 0);
    testsupport::Pump();
    // Id 9 was never set as a timer, yet the posted message arrives; it is stamped 10 because the
    // clock has not moved since.
    EXPECT_EQ(ticks, (std::vector<Tick> { { 9, 10 } }));
}

TEST_F(TimerTest, TimersOfADestroyedWindowGoWithIt)
{
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    ULONGLONG due = 0;
    // No due time is left at all, so the timer went when its window was destroyed and not when its
    // next tick came up.
    EXPECT_FALSE(win::NextTimerDue(due)) << due - start;
    VirtualClock::Advance(100);
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// A timer procedure is a plain function with no pointer to the test, so it reports through this
// global, which the test clears before use.
std::vector<std::pair<UINT_PTR, DWORD>> g_procCalls;

void CALLBACK CountProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time)
{
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
    g_procCalls.emplace_back(id, time);
}

TEST_F(TimerTest, ThreadTimerCallsItsTimerProc)
{
    g_procCalls.clear();
    // Without a window the id passed in does not name the timer; the returned one does, and it is
    // needed to kill it.
    const UINT_PTR id = SetTimer(nullptr, 0, 50, CountProc);
    ASSERT_NE(id, 0u);
    const UINT_PTR other = SetTimer(nullptr, 0, 50, CountProc);
    EXPECT_NE(other, id);
    // Killed before its first tick, so the two calls counted below, 50 ms apart, are both from the
    // first timer.
    KillTimer(nullptr, other);
    VirtualClock::Advance(100);
    ASSERT_EQ(g_procCalls.size(), 2u);
    EXPECT_EQ(g_procCalls[0].first, id);
    EXPECT_EQ(g_procCalls[1].second - g_procCalls[0].second, 50u);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, ANestedLoopOpenedFromATickSeesTheSameTimerTick)
{
    int nestedTicks = 0;
    onTick = [&](HWND, UINT_PTR) {
        // Ticks in the nested loop come through this same callback. Without this check each of
        // them would open yet another loop.
        if (ticks.size() != 1)
            return;
        const size_t before = ticks.size();
        win::ModalLoop loop;
        loop.kind = "nested";
        // The loop opens with one tick recorded and runs until there are four. The ticks at 20, 30
        // and 40 arrive inside it, so the time ends at 40 although the test asked to advance by
        // just 10.
        loop.done = [&] { return ticks.size() >= before + 3; };
        EXPECT_EQ(win::RunModalLoop(loop), win::ModalResult::Done);
        nestedTicks = static_cast<int>(ticks.size() - before);
    };
    SetTimer(w, 1, 10, nullptr);
    VirtualClock::Advance(10);
    EXPECT_EQ(nestedTicks, 3);
    EXPECT_EQ(ticks.back(), (Tick { 1, 40 }));
}

TEST(TickClock, WrapsAt32BitsAndTheCounterIsNeverZero)
{
    // The clock starts 6 ms before the 32-bit count wraps. After 30 ms the 64-bit count is 24 past
    // the wrap and the 32-bit one reads 24, and the three ticks due at 10, 20 and 30 ms all arrive
    // across it.
    VirtualClock::SetStart(0xFFFFFFFFull - 5);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu - 5);
    const HWND w = Make("w", WS_POPUP, 0, 0, 1, 1);
    int count = 0;
    Rec().handlers["w"] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) { count += msg == WM_TIMER; return false; };
    SetTimer(w, 1, 10, nullptr);
    VirtualClock::Advance(30);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(GetTickCount(), 24u);
    EXPECT_EQ(GetTickCount64(), 0x100000000ull + 24);

    // Even with the clock started at 0 the counter must not read 0.
    VirtualClock::SetStart(0);
    LARGE_INTEGER counter {}, frequency {};
    EXPECT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_NE(counter.QuadPart, 0);
    EXPECT_EQ(frequency.QuadPart, 10000000);
    win::AdvanceVirtualClock(3);
    LARGE_INTEGER later {};
    QueryPerformanceCounter(&later);
    // At 10000000 counts a second, 3 ms are 30000 counts.
    EXPECT_EQ(later.QuadPart - counter.QuadPart, 30000);
}

TEST(TickClock, TheFixedWallClockMovesWithVirtualTime)
{
    FILETIME before {}, after {};
    GetSystemTimeAsFileTime(&before);
    Sleep(1500);
    GetSystemTimeAsFileTime(&after);
    // A FILETIME is a 64-bit count of 100 ns units in two halves, so they are joined before
    // subtracting. 1500 ms are 15000000 such units.
    const auto ticks = [](const FILETIME& f) { return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    EXPECT_EQ(ticks(after) - ticks(before), 15000000u);
}

} // namespace

namespace {

TEST(SystemTimer, ComesAsWmSysTimerAndIsKeptApartFromTheProgramsTimers)
{
    Rec().messages = { WM_TIMER, WM_SYSTIMER };
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    // Both timers use id 1 on the same window and neither replaces the other. In 200 ms the system
    // timer ticks at 100 and 200 and the program's at 150, which gives the alternating order
    // below.
    SetSystemTimer(w, 1, 100, nullptr);
    SetTimer(w, 1, 150, nullptr);
    VirtualClock::Advance(200);
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> { "w WM_SYSTIMER", "w WM_TIMER", "w WM_SYSTIMER" }));
    // Each kind is killed by its own call, and the second still succeeds because the first did not
    // touch the other timer with the same id.
    EXPECT_TRUE(KillSystemTimer(w, 1));
    EXPECT_TRUE(KillTimer(w, 1));
}

} // namespace
