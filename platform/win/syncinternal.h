// Shared by the synchronisation files: the waitable objects behind event, mutex, semaphore and thread handles.
// One lock guards every object's state, so a wait on several objects sees and takes them all at once.
#pragma once

#include "win/synch.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace win {

struct SyncObject {
    enum class Kind { Event, Mutex, Semaphore, Thread } kind = Kind::Event;
    bool manualReset = false;
    bool signaled = false; // events; threads once ended
    DWORD owner = 0;       // mutexes: the owning thread, 0 when free
    LONG recursion = 0;
    LONG count = 0; // semaphores
    LONG maximum = 0;
    int waiting = 0;        // threads in a wait on this object (PulseEvent releases those)
    unsigned pulses = 0;    // PulseEvent count; a waiter that saw an older count is released
    bool pulseTaken = false; // an auto-reset pulse went to one waiter already

    explicit SyncObject(Kind k) : kind(k) {}
    virtual ~SyncObject() = default;
};

std::mutex& SyncLock();
std::condition_variable& SyncCondition();
// Wakes every thread waiting on any object (and the queues of threads in MsgWaitForMultipleObjects).
void NotifyWaiters();

// The object behind a handle of kind Event (events, mutexes, semaphores) or Thread; null when not live.
std::shared_ptr<SyncObject> SyncObjectOf(HANDLE h);
// The thread object behind GetCurrentThread's pseudo handle (null for threads not made by CreateThread).
std::shared_ptr<SyncObject> CurrentThreadObject();

// The time-out of one wait on the layer's clock. Under virtual time the user-interface thread gives other threads a
// brief real grace, then moves virtual time to the deadline (as its Sleep does); a worker's wait ends at the virtual
// deadline or after as much real time, whichever comes first, so it never hangs on a clock nobody moves.
class WaitDeadline {
public:
    explicit WaitDeadline(DWORD timeoutMs);
    ~WaitDeadline();
    WaitDeadline(const WaitDeadline&) = delete;
    WaitDeadline& operator=(const WaitDeadline&) = delete;
    // Milliseconds of real time to wait before looking again: -1 without limit, 0 once expired.
    int NextSlice() const;
    // Once the wait timed out: the user-interface thread moves virtual time to the deadline.
    void Expire() const;

private:
    static constexpr long long kGraceMs = 20;
    static constexpr long long kSliceMs = 5;
    bool Counted() const { return timeout_ != 0 && timeout_ != INFINITE; }
    DWORD timeout_;
    ULONGLONG startTick_;
    std::chrono::steady_clock::time_point startReal_;
};

} // namespace win
