/*
 * Blocks a thread until its wake event, the host's descriptor or a descriptor it registered is
 * ready, or the timeout passes. WaitForWork builds one poll list, waits through the host or
 * through poll, then reports what fired and runs the callbacks of ready descriptors. Registrations
 * live in a per-thread list, so a descriptor must be watched, waited for and unwatched on the same
 * thread.
 */
#include "display/Wait.h"

#include "display/Host.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace display {
namespace {

struct Watch {
    int id;
    int fd;
    short events;
    std::function<void(int, short)> ready;
};

// Descriptors are watched by the thread that registered them: the socket wait runs on that thread.
std::vector<std::shared_ptr<Watch>>& Watches()
{
    thread_local std::vector<std::shared_ptr<Watch>> watches;
    return watches;
}

int HostFd() { return HostEventFd(); }

} // namespace

WakeEvent::WakeEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { }

WakeEvent::~WakeEvent()
{
    if (fd_ >= 0)
        close(fd_);
}

void WakeEvent::Signal()
{
    const uint64_t one = 1;
    if (fd_ >= 0)
        (void)!write(fd_, &one, sizeof one);
}

// One read resets the whole eventfd counter, so several signals are cleared together; being
// non-blocking, it returns at once when nothing was signalled.
void WakeEvent::Clear()
{
    uint64_t value = 0;
    if (fd_ >= 0)
        (void)!read(fd_, &value, sizeof value);
}

WaitResult WaitForWork(WakeEvent& wake, int timeoutMs)
{
    std::vector<pollfd> fds;
    fds.push_back(pollfd { wake.Fd(), POLLIN, 0 });
    const int host = HostFd();
    if (host >= 0)
        fds.push_back(pollfd { host, POLLIN, 0 });
    const size_t firstWatch = fds.size();
    // A copy, so callbacks that watch or unwatch cannot shift the indexes into fds, and a callback
    // that unwatches itself stays alive while it runs.
    const std::vector<std::shared_ptr<Watch>> watches = Watches();
    for (const auto& w : watches)
        fds.push_back(pollfd { w->fd, w->events, 0 });

    WaitResult result;
    const bool inHost = WaitsInHost();
    bool hostEvents = false;
    int n;
    do
        n = inHost ? WaitInHost(fds, timeoutMs < 0 ? -1 : timeoutMs, hostEvents)
                   : poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : timeoutMs);
    while (n < 0 && errno == EINTR);
    // A failed wait returns with timedOut false; only a wait that ended without events sets it.
    if (n < 0 || (n == 0 && !hostEvents)) {
        result.timedOut = n == 0;
        return result;
    }
    // The event is not cleared here; until Clear is called, the next wait returns at once.
    result.woken = fds[0].revents != 0;
    result.host = hostEvents || (host >= 0 && fds[1].revents != 0);
    for (size_t i = 0; i < watches.size(); ++i) {
        const short revents = fds[firstWatch + i].revents;
        if (revents == 0)
            continue;
        result.watched = true;
        // A callback may unwatch itself or others: run only those still registered.
        bool live = false;
        for (const auto& w : Watches())
            live |= w == watches[i];
        if (live)
            watches[i]->ready(watches[i]->fd, revents);
    }
    return result;
}

int WatchDescriptor(int fd, short events, std::function<void(int fd, short revents)> ready)
{
    static std::atomic<int> nextId { 1 };
    const int id = nextId.fetch_add(1);
    Watches().push_back(std::make_shared<Watch>(Watch { id, fd, events, std::move(ready) }));
    return id;
}

void UnwatchDescriptor(int id)
{
    auto& watches = Watches();
    for (auto it = watches.begin(); it != watches.end(); ++it) {
        if ((*it)->id == id) {
            watches.erase(it);
            return;
        }
    }
}

} // namespace display
