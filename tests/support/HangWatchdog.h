// A guard against a blocked test thread. The pump's budget catches a loop that dispatches for ever; a call that
// blocks (a socket read without a time-out, a lock never released) dispatches nothing and moves no time. While a
// HangWatchdog lives, a thread of its own watches the messages the test thread dispatches and the virtual clock:
// when neither moved for stallMs of real time, it prints the test thread's stack and ends the process with a
// failure. The harness's own bounded real-time waits (a child process starting, its answers) hold a Pause.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace testsupport {

class HangWatchdog {
public:
    static constexpr int kStallMs = 10000;

    explicit HangWatchdog(int stallMs = kStallMs);
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // While one lives (on any thread), real time passing does not count as a stall.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };

private:
    void Watch();

    const int stallMs_;
    const pthread_t watched_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

// Messages the test thread has dispatched since the process started (the pump's trace counts them).
unsigned long long DispatchedMessages();

} // namespace testsupport
