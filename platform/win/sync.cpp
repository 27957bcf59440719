// The waits and the objects they wait on: events, mutexes and semaphores. Thread objects live in thread.cpp.
#include "win/syncinternal.h"

#include "win/errors.h"
#include "win/handles.h"
#include "win/tickclock.h"
#include "win/window.h"
#include "win/windowcore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <vector>

namespace win {
namespace {

// Queues' wake events of threads inside MsgWaitForMultipleObjects; guarded by SyncLock.
std::set<display::WakeEvent*>& QueueWaiters()
{
    static auto* waiters = new std::set<display::WakeEvent*>;
    return *waiters;
}

void RegisterKinds()
{
    static const bool once = [] {
        RegisterCloseHandleKind(HandleKind::Event);
        RegisterCloseHandleKind(HandleKind::Thread);
        return true;
    }();
    (void)once;
}

// Events, mutexes and semaphores all get handles of HandleKind::Event; the object's own kind tells
// them apart, and ObjectOfKind checks it. A null handle means the table gave none, with the last
// error set.
HANDLE IssueSync(std::shared_ptr<SyncObject> object)
{
    RegisterKinds();
    HANDLE h = IssueHandle<HANDLE>(HandleKind::Event, std::move(object));
    if (h == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

std::shared_ptr<SyncObject> ObjectOfKind(HANDLE h, SyncObject::Kind kind)
{
    auto o = LookupHandle<SyncObject>(h, HandleKind::Event);
    if (!o || o->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return o;
}

// One object of a wait. The shared pointer keeps the object alive until the wait ends, even if its
// handle is closed meanwhile; EnterWait fills pulsesSeen.
struct Waited {
    std::shared_ptr<SyncObject> object;
    unsigned pulsesSeen = 0;
};

// Call under SyncLock. An unsignaled event still counts as ready when it was pulsed after this
// wait began. With pulsesSeen 4, a pulse makes pulses 5: every waiter of a manual-reset event that
// noted 4 is let through, but for an auto-reset event only the first, since Take then sets
// pulseTaken.
bool Ready(const Waited& w, DWORD self)
{
    const SyncObject& o = *w.object;
    switch (o.kind) {
    case SyncObject::Kind::Event:
        return o.signaled || (o.pulses != w.pulsesSeen && (o.manualReset || !o.pulseTaken));
    case SyncObject::Kind::Mutex:
        return o.owner == 0 || o.owner == self;
    case SyncObject::Kind::Semaphore:
        return o.count > 0;
    case SyncObject::Kind::Thread:
        return o.signaled;
    }
    return false;
}

// Must follow a true Ready under the same hold of SyncLock, or another thread could take the
// object in between. A mutex gains one recursion per wait, to be matched by one ReleaseMutex each;
// a finished thread stays signaled for later waits.
void Take(const Waited& w, DWORD self)
{
    SyncObject& o = *w.object;
    switch (o.kind) {
    case SyncObject::Kind::Event:
        if (o.signaled) {
            if (!o.manualReset)
                o.signaled = false;
        } else if (!o.manualReset) {
            o.pulseTaken = true;
        }
        return;
    case SyncObject::Kind::Mutex:
        o.owner = self;
        ++o.recursion;
        return;
    case SyncObject::Kind::Semaphore:
        --o.count;
        return;
    case SyncObject::Kind::Thread:
        return;
    }
}

// Under SyncLock: takes what the wait is satisfied by and returns its result, or WAIT_TIMEOUT when not satisfied.
DWORD TryTake(std::vector<Waited>& objects, bool waitAll, DWORD self)
{
    // Two passes, so that nothing is taken until every object is ready; a failed attempt leaves
    // them all unchanged.
    if (waitAll) {
        for (const Waited& w : objects)
            if (!Ready(w, self))
                return WAIT_TIMEOUT;
        for (const Waited& w : objects)
            Take(w, self);
        return WAIT_OBJECT_0;
    }
    // The lowest ready index wins and only that object is taken: with objects 1 and 2 ready, 1 is
    // taken and object 2 stays ready for another wait.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!Ready(objects[i], self))
            continue;
        Take(objects[i], self);
        return WAIT_OBJECT_0 + static_cast<DWORD>(i);
    }
    return WAIT_TIMEOUT;
}

bool Resolve(DWORD nCount, const HANDLE* handles, std::vector<Waited>& out)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    for (DWORD i = 0; i < nCount; ++i) {
        auto o = SyncObjectOf(handles[i]);
        if (!o) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        out.push_back(Waited { std::move(o), 0 });
    }
    return true;
}

// Counts the wait's threads in (and out of) each object, and notes the pulses already seen.
void EnterWait(std::vector<Waited>& objects)
{
    // Runs once per wait, under SyncLock. PulseEvent does nothing for an event whose waiting count
    // is 0, and the noted pulse number keeps earlier pulses from ending this wait. Each call needs
    // a matching LeaveWait.
    for (Waited& w : objects) {
        ++w.object->waiting;
        w.pulsesSeen = w.object->pulses;
    }
}

void LeaveWait(std::vector<Waited>& objects)
{
    for (Waited& w : objects)
        --w.object->waiting;
}

DWORD WaitObjects(std::vector<Waited>& objects, bool waitAll, DWORD timeoutMs)
{
    const DWORD self = GetCurrentThreadId();
    const WaitDeadline deadline(timeoutMs);
    std::unique_lock lock(SyncLock());
    EnterWait(objects);
    for (;;) {
        // Tried before the deadline is asked, so a timeout of 0 still polls the objects once, and
        // a last look follows the final slice. The lock is held from here until the condition wait
        // releases it, so no signal slips in between.
        const DWORD result = TryTake(objects, waitAll, self);
        if (result != WAIT_TIMEOUT) {
            LeaveWait(objects);
            return result;
        }
        const int slice = deadline.NextSlice();
        if (slice == 0)
            break;
        if (slice < 0)
            SyncCondition().wait(lock);
        else
            SyncCondition().wait_for(lock, std::chrono::milliseconds(slice));
    }
    LeaveWait(objects);
    lock.unlock();
    deadline.Expire();
    return WAIT_TIMEOUT;
}

} // namespace

std::condition_variable& SyncCondition()
{
    static auto* cv = new std::condition_variable; // outlives threads still waiting at exit
    return *cv;
}

namespace {
// Number of live WaitDeadline objects for which Counted() holds; atomic because they are built and
// destroyed without SyncLock.
std::atomic<int> g_timedWaits { 0 };
} // namespace

// Notes both clocks: the tick gives the due time, while the real start bounds the wait when ticks
// are virtual and may stand still.
WaitDeadline::WaitDeadline(DWORD timeoutMs)
    : timeout_(timeoutMs), startTick_(TickNow()), startReal_(std::chrono::steady_clock::now())
{
    if (Counted())
        ++g_timedWaits;
}

WaitDeadline::~WaitDeadline()
{
    if (Counted())
        --g_timedWaits;
}

int TimedWaits() { return g_timedWaits.load(); }

// Milliseconds to block before looking again: -1 for an endless wait, 0 when the time is up. On
// the real clock, a start at tick 1000 with a timeout of 5000 is due at 6000, so at tick 4000 the
// answer is 2000; longer rests are capped to fit an int.
int WaitDeadline::NextSlice() const
{
    if (timeout_ == INFINITE)
        return -1;
    if (timeout_ == 0)
        return 0;
    const ULONGLONG due = startTick_ + timeout_;
    const ULONGLONG now = TickNow();
    if (now >= due)
        return 0;
    if (!IsVirtualClock())
        return static_cast<int>(std::min<ULONGLONG>(due - now, 0x7FFFFFFF));
    // Virtual time may not move while this thread blocks, so real time ends the wait too: a worker
    // gets its full timeout, any other thread at most kGraceMs. Slices of at most kSliceMs make
    // the caller come back and read the virtual clock again.
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                              - startReal_).count();
    const long long limit = IsWorkerThread() ? static_cast<long long>(timeout_)
                                             : std::min<long long>(timeout_, kGraceMs);
    if (real >= limit)
        return 0;
    return static_cast<int>(std::min<long long>(limit - real, kSliceMs));
}

// After a timeout on the virtual clock, moves it to the due time, so the caller sees the whole
// timeout as passed: start 1000, timeout 250 and now 1100 advance it by 150. Workers have waited
// in real time and leave the clock alone. Both callers release SyncLock first.
void WaitDeadline::Expire() const
{
    if (!IsVirtualClock() || IsWorkerThread() || timeout_ == INFINITE)
        return;
    const ULONGLONG due = startTick_ + timeout_;
    const ULONGLONG now = TickNow();
    if (due > now)
        AdvanceVirtualClock(due - now);
}

std::mutex& SyncLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// Call with SyncLock held, after changing an object's state. All waits share one condition, so
// every waiter is woken and tests its own objects; waking just one could pick a thread that waits
// for something else. Threads in MsgWaitForObjects block on their queue's wake event instead and
// are signaled one by one.
void NotifyWaiters()
{
    SyncCondition().notify_all();
    for (display::WakeEvent* wake : QueueWaiters())
        wake->Signal();
}

// Returns null for an unknown handle without setting the last error; Resolve does that. The
// current-thread pseudo-handle is answered first, by comparison, without a look-up.
std::shared_ptr<SyncObject> SyncObjectOf(HANDLE h)
{
    if (h == GetCurrentThread())
        return CurrentThreadObject();
    if (auto o = LookupHandle<SyncObject>(h, HandleKind::Event))
        return o;
    return LookupHandle<SyncObject>(h, HandleKind::Thread);
}

// Answers WAIT_OBJECT_0 plus the index for an object and WAIT_OBJECT_0 + nCount for a message, so
// with two handles a message gives WAIT_OBJECT_0 + 2. Objects are tried first on each turn, so a
// ready object wins over a waiting message.
DWORD MsgWaitForObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds, DWORD dwWakeMask)
{
    std::vector<Waited> objects;
    if (!Resolve(nCount, pHandles, objects))
        return WAIT_FAILED;
    const DWORD self = GetCurrentThreadId();
    const WaitDeadline deadline(dwMilliseconds);
    // Any message kind of the mask ends the wait; WaitForWork's wake event is the queue's, raised by posts and
    // sends, and by NotifyWaiters while this thread is registered.
    const auto queue = CurrentQueue();
    display::WakeEvent& wake = queue->wake;
    const auto queueReady = [&] { return (GetQueueStatus(dwWakeMask) & 0xFFFF) != 0; };
    std::unique_lock lock(SyncLock());
    // Registered before the first attempt, under the same lock: a signal that comes while the lock
    // is released below then raises the wake event instead of being missed.
    QueueWaiters().insert(&wake);
    EnterWait(objects);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        result = TryTake(objects, fWaitAll != FALSE, self);
        if (result != WAIT_TIMEOUT)
            break;
        // SyncLock is not recursive, and a window procedure run for a sent message may call
        // SetEvent or wait itself, which would deadlock if the lock were still held.
        lock.unlock();
        ProcessSentMessages(*queue); // sends from other threads are delivered while this thread waits
        if (queueReady()) {
            // Each way out of the loop holds the lock again, because LeaveWait and the erase after
            // it change shared state.
            lock.lock();
            result = WAIT_OBJECT_0 + nCount;
            break;
        }
        const int slice = deadline.NextSlice();
        if (slice == 0) {
            lock.lock();
            break;
        }
        // Under virtual time an endless wait asks the harness's idle hook, as the message loops do, instead of
        // blocking for ever: it moves time to the next timer, waits briefly for other threads, or gives up (and the
        // WM_QUIT it posts is the message that ends this wait).
        if (slice < 0 && IsVirtualClock() && !IsWorkerThread()) {
            const bool more = WaitForQueue(nullptr);
            lock.lock();
            if (!more) {
                result = WAIT_OBJECT_0 + nCount;
                break;
            }
            continue;
        }
        const display::WaitResult woke = display::WaitForWork(wake, slice);
        // Cleared before the objects are tried again, so a signal raised from here on still ends
        // the next WaitForWork.
        wake.Clear();
        if (woke.host)
            PumpHostEvents(); // the host's events become input messages, or the next wait returns at once again
        lock.lock();
    }
    LeaveWait(objects);
    // Must happen before returning: NotifyWaiters would otherwise go on signaling the wake event
    // of a queue that no longer waits here, or no longer exists.
    QueueWaiters().erase(&wake);
    lock.unlock();
    if (result == WAIT_TIMEOUT)
        deadline.Expire();
    return result;
}

} // namespace win

using namespace win;

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

// The check for repeats compares objects, not handle values, so two handles to one object count as
// a repeat.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds)
{
    std::vector<Waited> objects;
    if (!Resolve(nCount, lpHandles, objects))
        return WAIT_FAILED;
    if (bWaitAll) {
        // Windows refuses the same object twice in one wait-all.
        for (size_t i = 0; i < objects.size(); ++i)
            for (size_t j = i + 1; j < objects.size(); ++j)
                if (objects[i].object == objects[j].object) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
    }
    return WaitObjects(objects, bWaitAll != FALSE, dwMilliseconds);
}

// The security attributes and the name are ignored: two calls with the same name make two separate
// events.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCTSTR)
{
    auto o = std::make_shared<SyncObject>(SyncObject::Kind::Event);
    o->manualReset = bManualReset != FALSE;
    o->signaled = bInitialState != FALSE;
    return IssueSync(std::move(o));
}

// The signal is a flag, not a count: setting an auto-reset event twice before anyone waits lets a
// single wait through.
BOOL SetEvent(HANDLE hEvent)
{
    const auto o = ObjectOfKind(hEvent, SyncObject::Kind::Event);
    if (!o)
        return FALSE;
    std::lock_guard lock(SyncLock());
    o->signaled = true;
    NotifyWaiters();
    return TRUE;
}

// Nobody is notified, since clearing a signal cannot satisfy a wait. A thread already woken but
// not yet running finds the event unsignaled and waits on.
BOOL ResetEvent(HANDLE hEvent)
{
    const auto o = ObjectOfKind(hEvent, SyncObject::Kind::Event);
    if (!o)
        return FALSE;
    std::lock_guard lock(SyncLock());
    o->signaled = false;
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent)
{
    const auto o = ObjectOfKind(hEvent, SyncObject::Kind::Event);
    if (!o)
        return FALSE;
    std::lock_guard lock(SyncLock());
    o->signaled = false;
    // The event itself ends unsignaled, so the pulse is left as a new number for the waits already
    // counted in; with none, it is lost. Clearing pulseTaken lets one auto-reset waiter claim it.
    if (o->waiting > 0) {
        ++o->pulses;
        o->pulseTaken = false;
        NotifyWaiters();
    }
    return TRUE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCTSTR)
{
    auto o = std::make_shared<SyncObject>(SyncObject::Kind::Mutex);
    if (bInitialOwner) {
        o->owner = GetCurrentThreadId();
        o->recursion = 1;
    }
    return IssueSync(std::move(o));
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    const auto o = ObjectOfKind(hMutex, SyncObject::Kind::Mutex);
    if (!o)
        return FALSE;
    std::lock_guard lock(SyncLock());
    if (o->owner != GetCurrentThreadId() || o->recursion <= 0) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    // Waiters are woken only when the last hold goes: at recursion 2 the first release leaves 1
    // and the thread still owns the mutex, the second frees it.
    if (--o->recursion == 0) {
        o->owner = 0;
        NotifyWaiters();
    }
    return TRUE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCTSTR)
{
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_shared<SyncObject>(SyncObject::Kind::Semaphore);
    o->count = lInitialCount;
    o->maximum = lMaximumCount;
    return IssueSync(std::move(o));
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount)
{
    const auto o = ObjectOfKind(hSemaphore, SyncObject::Kind::Semaphore);
    if (!o)
        return FALSE;
    if (lReleaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(SyncLock());
    // Compared by subtraction because count plus release could overflow a LONG. With maximum 10
    // and count 8, releasing 3 exceeds the 2 left and fails, changing neither the count nor
    // lpPreviousCount.
    if (lReleaseCount > o->maximum - o->count) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (lpPreviousCount)
        *lpPreviousCount = o->count;
    o->count += lReleaseCount;
    NotifyWaiters();
    return TRUE;
}
