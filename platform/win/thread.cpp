// Worker threads: std::thread under a waitable handle. A worker cannot be suspended once running or killed: it is
// asked to stop and joined, so it never dies holding a lock or half-way through a file.
#include "win/syncinternal.h"
#include "win/threadtesting.h"

#include "win/errors.h"
#include "win/handles.h"
#include "win/window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace win {
namespace {

struct ThreadObject : SyncObject {
    ThreadObject() : SyncObject(Kind::Thread) {}
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    DWORD id = 0;          // guarded by SyncLock, set once the thread runs
    DWORD exitCode = STILL_ACTIVE;
    DWORD suspendCount = 0; // before it starts only
    int priority = THREAD_PRIORITY_NORMAL;
    bool started = false;   // past its suspension: running its routine
};

// ExitThread unwinds the worker's stack to its start with this.
struct ThreadExitRequest {
    DWORD code;
};

thread_local std::shared_ptr<ThreadObject> t_self;

// The last thread_local to be destroyed on a worker (it is made first): the thread's queue and the rest of its
// thread state are gone before waiters see the thread as ended.
struct EndOfThread {
    std::shared_ptr<ThreadObject> object;
    DWORD code = 0;
    ~EndOfThread()
    {
        if (!object)
            return;
        std::lock_guard lock(SyncLock());
        object->exitCode = code;
        object->signaled = true;
        NotifyWaiters();
    }
};

void RunThread(std::shared_ptr<ThreadObject> object)
{
    thread_local EndOfThread end;
    end.object = object;
    t_self = object;
    const DWORD id = GetCurrentThreadId();
    {
        std::unique_lock lock(SyncLock());
        object->id = id;
        NotifyWaiters();
    }
    // A thread created suspended waits here until ResumeThread brings its count to 0.
    {
        std::unique_lock lock(SyncLock());
        SyncCondition().wait(lock, [&] { return object->suspendCount == 0; });
        object->started = true;
    }
    DWORD code = 0;
    try {
        code = object->start(object->parameter);
    } catch (const ThreadExitRequest& exit) {
        code = exit.code;
    }
    end.code = code;
    t_self.reset();
}

std::shared_ptr<ThreadObject> ThreadOf(HANDLE h)
{
    std::shared_ptr<ThreadObject> o;
    if (h == GetCurrentThread())
        o = t_self;
    else
        o = LookupHandle<ThreadObject>(h, HandleKind::Thread);
    if (!o)
        SetLastError(ERROR_INVALID_HANDLE);
    return o;
}

void LogRefusal(const char* what)
{
    std::fprintf(stderr, "veltrane: %s refused: a thread is asked to stop and joined, never %s\n", what,
                 what[0] == 'S' ? "suspended while it runs" : "killed");
}

} // namespace

bool IsWorkerThread() { return t_self != nullptr; }

void RefuseOnWorker(const char* call)
{
    std::fprintf(stderr, "veltrane: %s refused on a worker thread: windows belong to the user-interface thread\n",
                 call ? call : "call");
    SetLastError(ERROR_NOT_SUPPORTED);
}

std::shared_ptr<SyncObject> CurrentThreadObject() { return t_self; }

namespace {
std::atomic<int> g_failingCreations { 0 };

// TRUE when a failure set by FailThreadCreationsForTesting is due; it is then used up.
bool TakeCreationFailure()
{
    int left = g_failingCreations.load();
    while (left > 0)
        if (g_failingCreations.compare_exchange_weak(left, left - 1))
            return true;
    return false;
}
} // namespace

void FailThreadCreationsForTesting(int nCount) { g_failingCreations.store(nCount > 0 ? nCount : 0); }

} // namespace win

using namespace win;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (lpStartAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (TakeCreationFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    RegisterCloseHandleKind(HandleKind::Event);
    RegisterCloseHandleKind(HandleKind::Thread);
    auto object = std::make_shared<ThreadObject>();
    object->start = lpStartAddress;
    object->parameter = lpParameter;
    object->suspendCount = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
    HANDLE h = IssueHandle<HANDLE>(HandleKind::Thread, object);
    if (h == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        std::thread(RunThread, object).detach();
    } catch (const std::system_error&) {
        HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(h), HandleKind::Thread);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The id is the thread's own, known once it runs.
    {
        std::unique_lock lock(SyncLock());
        SyncCondition().wait(lock, [&] { return object->id != 0; });
        if (lpThreadId)
            *lpThreadId = object->id;
    }
    return h;
}

void ExitThread(DWORD dwExitCode)
{
    if (IsWorkerThread())
        throw ThreadExitRequest { dwExitCode };
    std::exit(static_cast<int>(dwExitCode));
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    const auto o = ThreadOf(hThread);
    if (!o)
        return FALSE;
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(SyncLock());
    *lpExitCode = o->exitCode;
    return TRUE;
}

DWORD ResumeThread(HANDLE hThread)
{
    const auto o = ThreadOf(hThread);
    if (!o)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(SyncLock());
    const DWORD previous = o->suspendCount;
    if (previous > 0 && --o->suspendCount == 0)
        NotifyWaiters();
    return previous;
}

DWORD SuspendThread(HANDLE hThread)
{
    const auto o = ThreadOf(hThread);
    if (!o)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(SyncLock());
    // Only a thread still held by CREATE_SUSPENDED (count above 0) has not run yet.
    if (o->suspendCount == 0 || o->started || o->signaled) {
        LogRefusal("SuspendThread");
        SetLastError(ERROR_NOT_SUPPORTED);
        return static_cast<DWORD>(-1);
    }
    return o->suspendCount++;
}

BOOL TerminateThread(HANDLE hThread, DWORD)
{
    if (!ThreadOf(hThread))
        return FALSE;
    LogRefusal("TerminateThread");
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

DWORD GetThreadId(HANDLE Thread)
{
    if (Thread == GetCurrentThread())
        return GetCurrentThreadId();
    const auto o = ThreadOf(Thread);
    if (!o)
        return 0;
    std::lock_guard lock(SyncLock());
    return o->id;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
    const auto o = ThreadOf(hThread);
    if (!o)
        return FALSE;
    std::lock_guard lock(SyncLock());
    o->priority = nPriority;
    return TRUE;
}

int GetThreadPriority(HANDLE hThread)
{
    const auto o = ThreadOf(hThread);
    if (!o)
        return THREAD_PRIORITY_NORMAL; // the user-interface thread, or an invalid handle
    std::lock_guard lock(SyncLock());
    return o->priority;
}
