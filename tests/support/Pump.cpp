#include "support/Pump.h"

#include "support/Harness.h"
#include "support/HangWatchdog.h"
#include "support/WindowDump.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"
#include "win/input.h"
#include "win/inputinternal.h"

#include "afx/WinThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

namespace testsupport {
namespace {

struct TraceRecord {
    bool sent;
    HWND hwnd;
    char cls[64];
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr size_t kTraceSize = 256;
constexpr int kOtherThreadsWaitMs = 2000;

// The last kTraceSize messages, oldest first from next once full: recorded for every message a test dispatches,
// so a record costs no allocation.
struct TraceRing {
    std::array<TraceRecord, kTraceSize> records {};
    size_t next = 0;
    size_t size = 0;
    void clear() { next = size = 0; }
    TraceRecord& Push()
    {
        TraceRecord& r = records[next];
        next = (next + 1) % kTraceSize;
        size = std::min(size + 1, kTraceSize);
        return r;
    }
    // The i-th oldest of the records kept.
    const TraceRecord& operator[](size_t i) const { return records[(next + kTraceSize - size + i) % kTraceSize]; }
};

TraceRing& Trace()
{
    static TraceRing trace;
    return trace;
}

struct Step {
    std::function<bool(const win::ModalLoop&)> matches;
    std::function<void(win::ModalLoop&)> run;
    std::string kind; // when given by kind: application loops take only the steps named for them
};

std::deque<Step>& Steps()
{
    static std::deque<Step> steps;
    return steps;
}

struct Standing {
    unsigned long long id;
    std::function<bool(const win::ModalLoop&)> matches;
    std::function<void(win::ModalLoop&)> run;
};

std::vector<Standing>& StandingSteps()
{
    static std::vector<Standing> steps;
    return steps;
}

// Virtual time moved by the idle hook per loop, so a loop waiting for nothing fails instead of running for ever.
std::map<const win::ModalLoop*, unsigned long long>& TimeUsed()
{
    static std::map<const win::ModalLoop*, unsigned long long> used;
    return used;
}

// An application loop (a handler's own PeekMessage loop) by its serial: the virtual time when it first went idle
// and its idle points since, so a loop that no input ever ends fails instead of spinning for ever.
struct ApplicationLoopUse {
    ULONGLONG since = 0;
    unsigned long long idlePoints = 0;
    bool failed = false;
};
std::map<unsigned long long, ApplicationLoopUse>& ApplicationLoops()
{
    static std::map<unsigned long long, ApplicationLoopUse> loops;
    return loops;
}
// A loop that never sleeps does not move the clock: it is stopped after this many idle points instead.
constexpr unsigned long long kApplicationLoopIdlePoints = 1000000;

std::atomic<unsigned long long> g_dispatched { 0 };
bool g_noIdleInModalLoops = false;

void Record(const win::TraceEntry& e)
{
    ++g_dispatched;
    TraceRecord& r = Trace().Push();
    r.sent = e.sent;
    r.hwnd = e.hwnd;
    r.cls[0] = '\0';
    GetClassName(e.hwnd, r.cls, sizeof r.cls);
    r.message = e.message;
    r.wParam = e.wParam;
    r.lParam = e.lParam;
}

bool ApplicationLoopIdle(win::ModalLoop& loop)
{
    auto& steps = Steps();
    auto [it, fresh] = ApplicationLoops().try_emplace(loop.serial);
    ApplicationLoopUse& use = it->second;
    if (fresh)
        use.since = win::TickNow();
    if (!steps.empty() && steps.front().kind == win::kApplicationLoopKind) {
        const Step step = std::move(steps.front());
        steps.pop_front();
        step.run(loop);
        use.since = win::TickNow();
        use.idlePoints = 0;
        return true;
    }
    ++use.idlePoints;
    if (win::TickNow() - use.since <= kModalTimeBudgetMs && use.idlePoints <= kApplicationLoopIdlePoints)
        return true;
    if (use.failed) {
        // The loop ignored the released button and WM_QUIT: stopping the process is all that is left.
        std::fprintf(stderr, "An application loop went on after the test failed it; stopping.\n");
        std::fflush(stderr);
        std::abort();
    }
    use.failed = true;
    ADD_FAILURE() << "An application's own message loop (in a handler of " << loop.window
                  << ") got no input within the time budget.\n"
                  << DumpWindowTree(nullptr) << "Last messages:\n"
                  << TraceTail();
    // What a user does when a program seems stuck in a drag: let go of the mouse.
    const POINT at = win::CursorScreenPos();
    constexpr struct {
        int vk;
        win::input::Button button;
    } buttons[] = { { VK_LBUTTON, win::input::Button::Left }, { VK_RBUTTON, win::input::Button::Right },
        { VK_MBUTTON, win::input::Button::Middle } };
    for (const auto& b : buttons)
        if (GetAsyncKeyState(b.vk) & 0x8000)
            win::input::MouseUp(at, b.button);
    ReleaseCapture();
    return false;
}

bool IdleWait(const win::ModalLoop* loop)
{
    if (loop != nullptr && loop->serial != 0 && std::string_view(loop->kind) == win::kApplicationLoopKind)
        return ApplicationLoopIdle(*const_cast<win::ModalLoop*>(loop));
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
    if (loop != nullptr) {
        // A copy: the step may open loops of its own, which stand up or drop standing steps.
        const std::vector<Standing> standing = StandingSteps();
        for (auto it = standing.rbegin(); it != standing.rend(); ++it)
            if (!it->matches || it->matches(*loop)) {
                it->run(*const_cast<win::ModalLoop*>(loop));
                return true;
            }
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
        ApplicationLoops().clear();
        win::SetTraceHook(Record);
        win::SetIdleWaitHook(IdleWait);
        g_noIdleInModalLoops = false;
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
        if (!g_noIdleInModalLoops || win::CurrentModalLoop() == nullptr)
            AfxRunIdlePass(any ? &last : nullptr);
        any = false;
        if (!win::HasPendingWork())
            return true;
    }
}

void PumpWithoutIdleInModalLoops() { g_noIdleInModalLoops = true; }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const HangWatchdog::Pause bounded;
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
    const size_t start = trace.size > count ? trace.size - count : 0;
    for (size_t i = start; i < trace.size; ++i) {
        const TraceRecord& r = trace[i];
        out << (r.sent ? "  sent " : "  disp ") << r.hwnd << " " << (r.cls[0] == '\0' ? "?" : r.cls) << " "
            << MessageName(r.message) << " wParam=0x" << std::hex << r.wParam << " lParam=0x" << r.lParam << std::dec
            << "\n";
    }
    return out.str();
}

void ScriptModalStep(std::function<bool(const win::ModalLoop&)> matches, std::function<void(win::ModalLoop&)> step)
{
    Steps().push_back(Step { std::move(matches), std::move(step), {} });
}

void ScriptModalStep(const std::string& kind, std::function<void(win::ModalLoop&)> step)
{
    Steps().push_back(
        Step { [kind](const win::ModalLoop& loop) { return kind == loop.kind; }, std::move(step), kind });
}

size_t PendingModalSteps() { return Steps().size(); }

unsigned long long DispatchedMessages() { return g_dispatched; }

StandingModalStep::StandingModalStep(std::function<bool(const win::ModalLoop&)> matches,
                                     std::function<void(win::ModalLoop&)> step)
{
    static unsigned long long next = 1;
    id_ = next++;
    StandingSteps().push_back(Standing { id_, std::move(matches), std::move(step) });
}

StandingModalStep::~StandingModalStep()
{
    auto& steps = StandingSteps();
    steps.erase(std::remove_if(steps.begin(), steps.end(), [this](const Standing& s) { return s.id == id_; }),
                steps.end());
}

} // namespace testsupport
