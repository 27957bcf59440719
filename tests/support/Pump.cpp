#include "support/Pump.h"

#include "support/Harness.h"
#include "support/WindowDump.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include "afx/WinThread.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <sstream>

namespace testsupport {
namespace {

struct TraceRecord {
    bool sent;
    HWND hwnd;
    std::string cls;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr size_t kTraceSize = 256;
constexpr int kOtherThreadsWaitMs = 2000;

std::deque<TraceRecord>& Trace()
{
    static std::deque<TraceRecord> trace;
    return trace;
}

struct Step {
    std::function<bool(const win::ModalLoop&)> matches;
    std::function<void(win::ModalLoop&)> run;
};

std::deque<Step>& Steps()
{
    static std::deque<Step> steps;
    return steps;
}

// Virtual time moved by the idle hook per loop, so a loop waiting for nothing fails instead of running for ever.
std::map<const win::ModalLoop*, unsigned long long>& TimeUsed()
{
    static std::map<const win::ModalLoop*, unsigned long long> used;
    return used;
}

void Record(const win::TraceEntry& e)
{
    char cls[64] = "";
    GetClassName(e.hwnd, cls, sizeof cls);
    auto& trace = Trace();
    trace.push_back(TraceRecord { e.sent, e.hwnd, cls, e.message, e.wParam, e.lParam });
    if (trace.size() > kTraceSize)
        trace.pop_front();
}

bool IdleWait(const win::ModalLoop* loop)
{
    // Work the caller's filter does not let through (GetMessage for one window) must not keep it spinning here.
    static int pendingInARow = 0;
    if (win::HasPendingWork() && ++pendingInARow < 1000)
        return true;
    pendingInARow = 0;
    auto& steps = Steps();
    if (loop != nullptr && !steps.empty() && (!steps.front().matches || steps.front().matches(*loop))) {
        const Step step = std::move(steps.front());
        steps.pop_front();
        step.run(*const_cast<win::ModalLoop*>(loop));
        return true;
    }
    ULONGLONG due = 0;
    if (win::NextTimerDue(due)) {
        const ULONGLONG now = win::TickNow();
        const unsigned long long step = due > now ? due - now : 0;
        unsigned long long& used = TimeUsed()[loop];
        if (used + step <= kModalTimeBudgetMs) {
            used += step;
            win::AdvanceVirtualClock(step);
            return true;
        }
    }
    // Another thread (a worker, a socket) may still be about to post: give it a moment of real time.
    if (win::WaitForOtherThreads(kOtherThreadsWaitMs))
        return true;
    const std::string what = loop ? std::string("modal loop \"") + loop->kind + "\"" : std::string("message loop");
    ADD_FAILURE() << "The " << what << " is idle with nothing scripted and no timer to wait for.\n"
                  << (loop && loop->window ? DumpWindowTree(loop->window) : DumpWindowTree(nullptr))
                  << "Last messages:\n"
                  << TraceTail();
    return false;
}

const PerTestHook pumpHook(
    [] {
        Trace().clear();
        Steps().clear();
        TimeUsed().clear();
        win::SetTraceHook(Record);
        win::SetIdleWaitHook(IdleWait);
    },
    [] {
        if (!Steps().empty())
            ADD_FAILURE() << Steps().size() << " scripted modal step(s) never ran";
        win::SetTraceHook(nullptr);
        win::SetIdleWaitHook(nullptr);
        Steps().clear();
        win::ResetThreadForTesting();
    });

} // namespace

bool Pump(int budget)
{
    int count = 0;
    MSG last {};
    bool any = false;
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            if (++count > budget) {
                ADD_FAILURE() << "The queue did not run empty within " << budget << " messages. Last messages:\n"
                              << TraceTail();
                return false;
            }
            AfxPumpRetrievedMessage(msg);
            last = msg;
            any = true;
        }
        AfxRunIdlePass(any ? &last : nullptr);
        any = false;
        if (!win::HasPendingWork())
            return true;
    }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        win::WaitForOtherThreads(20);
    }
}

std::string TraceTail(size_t count)
{
    const auto& trace = Trace();
    std::ostringstream out;
    const size_t start = trace.size() > count ? trace.size() - count : 0;
    for (size_t i = start; i < trace.size(); ++i) {
        const TraceRecord& r = trace[i];
        out << (r.sent ? "  sent " : "  disp ") << r.hwnd << " " << (r.cls.empty() ? "?" : r.cls) << " "
            << MessageName(r.message) << " wParam=0x" << std::hex << r.wParam << " lParam=0x" << r.lParam << std::dec
            << "\n";
    }
    return out.str();
}

void ScriptModalStep(std::function<bool(const win::ModalLoop&)> matches, std::function<void(win::ModalLoop&)> step)
{
    Steps().push_back(Step { std::move(matches), std::move(step) });
}

void ScriptModalStep(const std::string& kind, std::function<void(win::ModalLoop&)> step)
{
    ScriptModalStep([kind](const win::ModalLoop& loop) { return kind == loop.kind; }, std::move(step));
}

size_t PendingModalSteps() { return Steps().size(); }

} // namespace testsupport
