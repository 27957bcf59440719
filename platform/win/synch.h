// Threads and synchronisation: worker threads, the waits, events, mutexes, semaphores, critical sections and the
// interlocked operations. Waits time out on the layer's clock (win/tickclock.h). A thread cannot be killed or
// suspended from outside: a worker is asked to stop (an event) and joined (a wait on its handle).
#pragma once

#include "win/fileapi.h"
#include "win/waitcodes.h"
#include "win/wintypes.h"

typedef LONG* LPLONG;
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef LPTHREAD_START_ROUTINE PTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STILL_ACTIVE 259
#define MAXIMUM_WAIT_OBJECTS 64
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#ifndef ERROR_TOO_MANY_POSTS
#define ERROR_TOO_MANY_POSTS 298L
#endif

// Threads. The handle is waitable and signalled once the thread has ended; close it with CloseHandle.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
// Ends a thread of CreateThread with its exit code (its stack unwinds); the program's own thread ends the process.
[[noreturn]] void ExitThread(DWORD dwExitCode);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode); // STILL_ACTIVE while it runs
DWORD ResumeThread(HANDLE hThread);                         // the previous suspend count; (DWORD)-1 on failure
// Only a thread that has not started yet can be suspended (again); a running thread is refused with
// ERROR_NOT_SUPPORTED and a log line, and so is every TerminateThread.
DWORD SuspendThread(HANDLE hThread);
BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode);
HANDLE GetCurrentThread(); // a pseudo handle standing for the calling thread
// Priorities are recorded and reported, never given to the host's scheduler.
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_TIME_CRITICAL 15
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
DWORD GetThreadId(HANDLE Thread);

// Waits. WAIT_OBJECT_0 + n, WAIT_ABANDONED_0 + n, WAIT_TIMEOUT or WAIT_FAILED (invalid handle or count).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

// Events, mutexes and semaphores. Names are accepted and ignored: objects are never shared between processes.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
// Releases the threads waiting now (one for an auto-reset event) and leaves the event non-signalled.
BOOL PulseEvent(HANDLE hEvent);
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCTSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex); // ERROR_NOT_OWNER from a thread that does not own it
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                       LPCTSTR lpName);
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount); // ERROR_TOO_MANY_POSTS

// Critical sections: recursive locks of one process.
struct CRITICAL_SECTION {
    void* impl = nullptr;
    LONG spinCount = 0;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Interlocked operations (full barriers). Each returns what Windows documents: the new value for Increment and
// Decrement, the previous value for the others.
LONG InterlockedIncrement(LONG volatile* Addend);
LONG InterlockedDecrement(LONG volatile* Addend);
LONG InterlockedExchange(LONG volatile* Target, LONG Value);
LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value);
LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comperand);
PVOID InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);
PVOID InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange, PVOID Comperand);

namespace win {

// TRUE on a thread started by CreateThread: such a worker may post and send messages but owns no windows.
bool IsWorkerThread();
// Writes the refusal of a user-interface call on a worker to the log (stderr) and sets ERROR_NOT_SUPPORTED.
void RefuseOnWorker(const char* call);
// MsgWaitForMultipleObjects with handles: the objects or the thread's queue (dwWakeMask), whichever comes first.
DWORD MsgWaitForObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds, DWORD dwWakeMask);

} // namespace win
