/*
 * Compares two progress counters, the dispatched messages and the virtual clock, about every 100
 * ms on a second thread, and restarts a real-time stall timer whenever either changed or a Pause
 * is alive. When the timer runs out, that thread signals the watched one, whose handler prints its
 * own stack and sets g_printed, and then ends the process with code 3.
 */
#include "support/HangWatchdog.h"

#include "win/tickclock.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

// The sanitizers' symbolising stack printer, when the test is built with them.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace testsupport {
namespace {

std::atomic<int> g_pauses { 0 };
std::atomic<bool> g_printed { false };

void PrintStack(int)
{
    std::fprintf(stderr, "Stack of the test thread:\n");
    std::fflush(stderr);
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    g_printed = true;
}

} // namespace

// Construct it on the thread to be watched, because pthread_self() is taken here. The handler goes
// in before the thread starts: without one, SIGUSR2 would end the process with no stack printed.
HangWatchdog::HangWatchdog(int stallMs) : stallMs_(stallMs), watched_(pthread_self())
{
    struct sigaction action {};
    action.sa_handler = PrintStack;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    thread_ = std::thread([this] { Watch(); });
}

HangWatchdog::~HangWatchdog()
{
    {
        // Set under the mutex so that the notification cannot slip between the waiter's test of
        // the flag and its sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

void HangWatchdog::Watch()
{
    using clock = std::chrono::steady_clock;
    unsigned long long messages = DispatchedMessages();
    ULONGLONG ticks = win::TickNow();
    auto since = clock::now();
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; })) {
        const unsigned long long nowMessages = DispatchedMessages();
        const ULONGLONG nowTicks = win::TickNow();
        if (nowMessages != messages || nowTicks != ticks || g_pauses > 0) {
            messages = nowMessages;
            ticks = nowTicks;
            since = clock::now();
            continue;
        }
        if (clock::now() - since < std::chrono::milliseconds(stallMs_))
            continue;
        std::fprintf(stderr, "Hang: the test thread dispatched no message and moved no virtual time for %d ms.\n",
                     stallMs_);
        std::fflush(stderr);
        pthread_kill(watched_, SIGUSR2);
        // Gives the handler up to 5 seconds (50 waits of 100 ms) to finish printing.
        for (int i = 0; i < 50 && !g_printed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::fprintf(stderr, "[  FAILED  ] the test hung\n");
        std::fflush(stderr);
        // Skips destructors and exit handlers, which could block on something the hung thread
        // holds.
        std::_Exit(3);
    }
}

HangWatchdog::Pause::Pause() { ++g_pauses; }
HangWatchdog::Pause::~Pause() { --g_pauses; }

} // namespace testsupport
