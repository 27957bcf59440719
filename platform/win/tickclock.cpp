// One elapsed-time clock for GetTickCount, the performance counter, Sleep and the timers.
#include "win/tickclock.h"

#include "win/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace win {
namespace {

// Constant-initialised so global constructors may read the clock.
constinit std::atomic<bool> g_virtual { false };
constinit std::atomic<ULONGLONG> g_virtualMs { 0 };
constinit std::atomic<std::thread::id*> g_virtualOwner { nullptr };

// The real clock counts from a boot-like origin so that values look like a running system's and the first
// performance-counter reading is far from 0.
constexpr ULONGLONG kRealOriginMs = 3600000;

ULONGLONG RealNowNs()
{
    using namespace std::chrono;
    return static_cast<ULONGLONG>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

ULONGLONG RealStartNs()
{
    static const ULONGLONG start = RealNowNs();
    return start;
}

// Elapsed time in 100 ns units.
ULONGLONG NowTicks100ns()
{
    if (g_virtual.load())
        return g_virtualMs.load() * 10000;
    return (kRealOriginMs * 1000000 + (RealNowNs() - RealStartNs())) / 100;
}

bool OnVirtualOwnerThread()
{
    static thread_local std::thread::id self = std::this_thread::get_id();
    std::thread::id* owner = g_virtualOwner.load();
    return owner != nullptr && *owner == self;
}

} // namespace

ULONGLONG TickNow() { return NowTicks100ns() / 10000; }

void UseVirtualClock(ULONGLONG startMs)
{
    static std::thread::id owner;
    owner = std::this_thread::get_id();
    g_virtualOwner.store(&owner);
    g_virtualMs.store(startMs);
    g_virtual.store(true);
}

void UseRealClock()
{
    g_virtual.store(false);
    g_virtualOwner.store(nullptr);
}

bool IsVirtualClock() { return g_virtual.load(); }

void AdvanceVirtualClock(ULONGLONG ms)
{
    if (!g_virtual.load() || ms == 0)
        return;
    g_virtualMs.fetch_add(ms);
    MoveFixedWallClock(static_cast<LONGLONG>(ms) * 10000);
}

} // namespace win

DWORD GetTickCount() { return static_cast<DWORD>(win::TickNow()); }

ULONGLONG GetTickCount64() { return win::TickNow(); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (lpFrequency == nullptr)
        return FALSE;
    lpFrequency->QuadPart = 10000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (lpPerformanceCount == nullptr)
        return FALSE;
    // One tick past the clock, so that even virtual time 0 never reads as 0 ("not armed" to callers).
    lpPerformanceCount->QuadPart = static_cast<LONGLONG>(win::NowTicks100ns() + 1);
    return TRUE;
}

void Sleep(DWORD dwMilliseconds)
{
    if (win::IsVirtualClock()) {
        // The user-interface thread of a test moves virtual time and dispatches nothing; other threads pause for
        // at most a millisecond, so a polling worker neither spins nor makes a test wait for real time.
        if (win::OnVirtualOwnerThread())
            win::AdvanceVirtualClock(dwMilliseconds);
        else if (dwMilliseconds == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
