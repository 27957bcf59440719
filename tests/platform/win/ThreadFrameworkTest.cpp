// The framework's worker threads and synchronisation objects.
#include "afx/Sync.h"
#include "afx/WinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The pointers lead to locals of the test, and so does the Work itself, so the worker must have
// ended before the test returns. The wait on the thread handle sees to that.
struct Work {
    CEvent* stop;
    CCriticalSection* lock;
    int* shared;
    CWinThread* seen = nullptr;
};

UINT Worker(LPVOID param)
{
    auto* work = static_cast<Work*>(param);
    work->seen = AfxGetThread();
    // Each round makes a temporary lock that waits up to 5 ms for the event. A time-out gives
    // FALSE and allows one more slice of work; once the event is set the loop ends and 3 becomes
    // the exit code.
    while (!CSingleLock(work->stop).Lock(5)) {
        CSingleLock guard(work->lock, TRUE);
        ++*work->shared;
    }
    return 3;
}

TEST(ThreadFramework, AfxBeginThreadWorkerIsStoppedByAnEventAndJoinedThroughItsHandle)
{
    CEvent stop(FALSE, TRUE);
    CCriticalSection lock;
    int shared = 0;
    Work work { &stop, &lock, &shared };
    // Started suspended so that m_bAutoDelete can be cleared before the worker runs. A running
    // worker could end first and delete the object under the test.
    CWinThread* thread = AfxBeginThread(&Worker, &work, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE; // kept, so its handle can be waited on after it ends
    EXPECT_NE(thread->m_nThreadID, 0u);
    EXPECT_NE(thread->m_hThread, nullptr);
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    // ResumeThread returns the suspend count from before the call, which is 1 for a thread created
    // suspended.
    EXPECT_EQ(thread->ResumeThread(), 1u);
    for (;;) { // wait until the worker has worked a little
        // The guard is made anew in each round, so the lock is free between two looks and the
        // worker can get in to raise the count.
        CSingleLock guard(&lock, TRUE);
        if (shared > 2)
            break;
    }
    // Suspending is refused with -1, and the worker goes on running until the event stops it.
    EXPECT_EQ(thread->SuspendThread(), DWORD(-1));
    EXPECT_TRUE(stop.SetEvent());
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(work.seen, thread);
    // With auto-delete off the object belongs to the test. It goes last because the checks above
    // still use its handle and its address.
    delete thread;
}

UINT Ends(LPVOID param)
{
    // The store is the last use of the test's local: the test may return as soon as it sees the 1.
    // AfxEndThread does not come back, so no return statement follows.
    static_cast<std::atomic<int>*>(param)->store(1);
    AfxEndThread(9);
}

TEST(ThreadFramework, AnAutoDeleteWorkerCleansUpAfterItselfAndAfxEndThreadEndsIt)
{
    std::atomic<int> ran { 0 };
    ASSERT_NE(AfxBeginThread(&Ends, &ran), nullptr);
    // Nothing of the object may be touched now; the leak checker sees whether it was deleted.
    while (ran.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
}

TEST(ThreadFramework, SingleAndMultiLocksTakeAndReleaseTheirObjects)
{
    CMutex mutex;
    CSemaphore semaphore(1, 2);
    CEvent event(FALSE, FALSE);
    {
        CSingleLock held(&mutex, TRUE);
        EXPECT_TRUE(held.IsLocked());
        BOOL other = TRUE;
        // A mutex is owned by a thread and can be taken again by its owner, so a refusal can be
        // seen only from a second thread.
        std::thread([&] { other = CSingleLock(&mutex).Lock(0); }).join();
        EXPECT_FALSE(other);
    }
    BOOL after = FALSE;
    std::thread([&] {
        CSingleLock l(&mutex);
        after = l.Lock(0);
    }).join();
    EXPECT_TRUE(after);

    CSyncObject* objects[] = { &mutex, &semaphore, &event };
    {
        CMultiLock any(objects, 3);
        // A failed wait for all takes none of the objects, so the mutex and the semaphore's single
        // count are still there for the next calls.
        EXPECT_EQ(any.Lock(0, TRUE), DWORD(WAIT_TIMEOUT)); // the event is not set
        // Waiting for any one takes the first signalled object in array order, here the mutex at
        // index 0, and leaves the semaphore alone.
        EXPECT_EQ(any.Lock(0, FALSE), DWORD(WAIT_OBJECT_0));
        EXPECT_TRUE(any.IsLocked(0));
        EXPECT_FALSE(any.IsLocked(1));
        any.Unlock();
        EXPECT_FALSE(any.IsLocked(0));
        event.SetEvent();
        EXPECT_EQ(any.Lock(0, TRUE), DWORD(WAIT_OBJECT_0));
        EXPECT_TRUE(any.IsLocked(1));
    } // released on leaving
    // The count went from 1 to 0 under the wait for all. This zero time-out succeeds only if
    // leaving the block gave it back.
    EXPECT_TRUE(CSingleLock(&semaphore).Lock(0));
    CCriticalSection cs;
    CSyncObject* withSection[] = { &mutex, &cs };
    CMultiLock refused(withSection, 2);
    // A critical section has no kernel handle to wait on, so a set that contains one is refused as
    // a whole.
    EXPECT_EQ(refused.Lock(0), DWORD(WAIT_FAILED));
}

} // namespace
