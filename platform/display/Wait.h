// The one wait of the window layer: a thread sleeps until another thread wakes it (a posted or sent message), the
// host has events, a watched descriptor is ready, or a timeout (the next timer) runs out. It never spins.
#pragma once

#include <functional>

namespace display {

// A wake-up signal one thread waits on and any thread raises (an eventfd).
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void Signal();
    // Consumes pending signals (the waiter does this before looking at its queue again).
    void Clear();
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

struct WaitResult {
    bool woken = false;    // the WakeEvent was signalled
    bool host = false;     // the host has events to take
    bool watched = false;  // a watched descriptor's callback ran
    bool timedOut = false;
};

// Waits as described above; timeoutMs < 0 waits without limit. Watched descriptors of the calling thread are
// included; the callbacks of those that are ready run on the calling thread before the call returns.
WaitResult WaitForWork(WakeEvent& wake, int timeoutMs);

// Adds fd (poll events, e.g. POLLIN) to the waits of the calling thread; ready runs with the returned events each
// time a wait of that thread finds it ready. Returns an id for UnwatchDescriptor (> 0).
int WatchDescriptor(int fd, short events, std::function<void(int fd, short revents)> ready);
void UnwatchDescriptor(int id);

} // namespace display
