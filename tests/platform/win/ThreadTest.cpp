// Worker threads, the waits and the objects they wait on, and messages between threads.
#include "WindowTestSupport.h"

#include "win/synch.h"
#include "win/threadtesting.h"
#include "win/tickclock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace wintest;

namespace {

struct PostJob {
    HWND target;
    int count;
};

DWORD PostResults(LPVOID param)
{
    const auto* job = static_cast<PostJob*>(param);
    // A count of 4 posts the squares 1, 4, 9 and 16, in that order.
    for (int i = 1; i <= job->count; ++i)
        PostMessage(job->target, WM_USER + 10, static_cast<WPARAM>(i * i), 0);
    return 77;
}

TEST(Thread, WorkerPostsItsResultsAndEndsWithItsCode)
{
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    std::vector<WPARAM> got;
    Rec().handlers["w"] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
        if (msg == WM_USER + 10)
            got.push_back(wParam);
        return msg == WM_USER + 10;
    };
    PostJob job { w, 4 };
    DWORD id = 0;
    // Suspended, so that the id, STILL_ACTIVE and the time-out can be checked before the worker
    // has any chance to finish.
    const HANDLE h = CreateThread(nullptr, 0, &PostResults, &job, CREATE_SUSPENDED, &id);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetThreadId(h), id);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(ResumeThread(h), 1u);
    // The join comes before the message loop. By then all four posts are in the queue, so a
    // PeekMessage loop that stops at an empty queue cannot miss one.
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 77u);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(got, (std::vector<WPARAM> { 1, 4, 9, 16 }));
    EXPECT_TRUE(CloseHandle(h));
    // The first close ended the handle's life, so closing the same value again must fail.
    EXPECT_FALSE(CloseHandle(h));
}

DWORD WaitForStop(LPVOID param)
{
    // A worker polls its stop event between slices of work; it is never killed.
    const HANDLE stop = static_cast<HANDLE>(param);
    DWORD rounds = 0;
    // Time-out is the one result that keeps the loop going; a set event ends it, and so would a
    // failed wait.
    while (WaitForSingleObject(stop, 10) == WAIT_TIMEOUT)
        ++rounds;
    // The code is 5 even when the event was set before the first wait and rounds is 0. A 6 would
    // mean a million time-outs without being stopped.
    return rounds < 1000000 ? 5 : 6;
}

TEST(Thread, AWorkerIsAskedToStopAndJoinedNeverKilledOrSuspended)
{
    // Manual-reset, so it stays set after the first worker has seen it. The worker created at the
    // end of the test relies on this: it finds the event set and ends at once.
    const HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE h = CreateThread(nullptr, 0, &WaitForStop, stop, 0, nullptr);
    ASSERT_NE(h, nullptr);
    // The last error is cleared before each refused call, so the code checked afterwards must come
    // from that call and not from an earlier one.
    SetLastError(0);
    EXPECT_FALSE(TerminateThread(h, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    SetLastError(0);
    EXPECT_EQ(SuspendThread(h), DWORD(-1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(SetEvent(stop));
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 5u);
    CloseHandle(h);

    // The test switch refuses the next creations, then creation works again.
    win::FailThreadCreationsForTesting(2);
    // Both refused creations use up the 2 set above, so the creation after the loop is the first
    // to succeed again.
    for (int k = 0; k < 2; ++k) {
        SetLastError(0);
        EXPECT_EQ(CreateThread(nullptr, 0, &WaitForStop, stop, 0, nullptr), nullptr) << k;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    }
    const HANDLE again = CreateThread(nullptr, 0, &WaitForStop, stop, 0, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(WaitForSingleObject(again, INFINITE), DWORD(WAIT_OBJECT_0));
    CloseHandle(again);
    CloseHandle(stop);
}

DWORD ExitEarly(LPVOID)
{
    // ExitThread does not return, so the function needs no return value; 12 becomes the thread's
    // exit code.
    ExitThread(12);
}

DWORD TryWindowAndBox(LPVOID param)
{
    auto* errors = static_cast<DWORD*>(param);
    const HWND w = CreateWindowEx(0, RecClass(), "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    // The last error belongs to the calling thread, so the worker has to read it itself, straight
    // after the failed call. A 0 stored here means that the call succeeded.
    errors[0] = w == nullptr ? GetLastError() : 0;
    errors[1] = MessageBox(nullptr, "from a worker", "Worker", MB_OK) == 0 ? GetLastError() : 0;
    return 0;
}

TEST(Thread, WindowsAndBoxesAreRefusedOnAWorkerAndExitThreadEndsIt)
{
    // Both slots start at 1, which is neither the 0 for success nor the expected error, so a slot
    // the worker did not write would show up.
    DWORD errors[2] = { 1, 1 };
    const HANDLE h = CreateThread(nullptr, 0, &TryWindowAndBox, errors, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(errors[0], DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(errors[1], DWORD(ERROR_NOT_SUPPORTED));
    CloseHandle(h);

    const HANDLE e = CreateThread(nullptr, 0, &ExitEarly, nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(e, INFINITE), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(e, &code));
    EXPECT_EQ(code, 12u);
    CloseHandle(e);
}

TEST(Wait, TimeOutsRunOnTheLayersClockAndObjectsAreTakenAsDocumented)
{
    const HANDLE autoEvent = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    const HANDLE manualEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    const HANDLE unset = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE semaphore = CreateSemaphore(nullptr, 2, 3, nullptr);
    const HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    struct Case {
        const char* what;
        HANDLE h;
        DWORD expected;
    };
    // The rows run in order and each builds on the state the row before left: the first wait uses
    // up the auto-reset event, the semaphore goes from 2 to 1 to 0, and the mutex ends up owned
    // twice by this thread.
    const Case cases[] = {
        { "auto-reset event, set", autoEvent, WAIT_OBJECT_0 },
        { "auto-reset event, taken", autoEvent, WAIT_TIMEOUT },
        { "manual event", manualEvent, WAIT_OBJECT_0 },
        { "manual event stays set", manualEvent, WAIT_OBJECT_0 },
        { "unset event", unset, WAIT_TIMEOUT },
        { "semaphore 2", semaphore, WAIT_OBJECT_0 },
        { "semaphore 1", semaphore, WAIT_OBJECT_0 },
        { "semaphore 0", semaphore, WAIT_TIMEOUT },
        { "mutex", mutex, WAIT_OBJECT_0 },
        { "mutex again, same thread", mutex, WAIT_OBJECT_0 },
        { "closed-over garbage", reinterpret_cast<HANDLE>(0x7777), WAIT_FAILED },
    };
    for (const Case& c : cases) {
        const ULONGLONG before = GetTickCount64();
        EXPECT_EQ(WaitForSingleObject(c.h, 250), c.expected) << c.what;
        const ULONGLONG moved = GetTickCount64() - before;
        // A time-out moves the tick clock by exactly the 250 ms asked for, while a wait that
        // succeeds or fails at once moves it by 0. The exact comparison works because the clock is
        // virtual.
        EXPECT_EQ(moved, c.expected == WAIT_TIMEOUT ? 250u : 0u) << c.what;
    }
    LONG previous = -1;
    // The table left the count at 0, so adding 3 reaches the maximum of 3 and reports 0 as the
    // previous count. One more would pass the maximum and is refused.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 3, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TOO_MANY_POSTS));

    // The mutex was taken twice: another thread can take it only after two releases, and cannot release it.
    std::atomic<DWORD> other { 0 };
    BOOL foreignRelease = TRUE;
    std::thread t([&] {
        // This fails whichever thread runs first: the mutex is either still owned by the test's
        // thread or owned by nobody, and never by this one.
        foreignRelease = ReleaseMutex(mutex);
        other = WaitForSingleObject(mutex, INFINITE);
        ReleaseMutex(mutex);
    });
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Two takes were matched by two releases, so this thread no longer owns the mutex, whether or
    // not the other thread has it by now.
    EXPECT_FALSE(ReleaseMutex(mutex));
    // The join must come before foreignRelease is read, since that is a plain variable written by
    // the other thread.
    t.join();
    EXPECT_FALSE(foreignRelease);
    EXPECT_EQ(other.load(), DWORD(WAIT_OBJECT_0));

    // Any: the first signalled in order; all: only when every one is.
    ResetEvent(manualEvent);
    // The position in this array decides the result: manualEvent is at index 1, so when it alone
    // is set a wait for any gives WAIT_OBJECT_0 + 1.
    const HANDLE pair[2] = { unset, manualEvent };
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), DWORD(WAIT_TIMEOUT));
    SetEvent(manualEvent);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), DWORD(WAIT_OBJECT_0 + 1));
    EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 0), DWORD(WAIT_TIMEOUT));
    SetEvent(unset);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 0), DWORD(WAIT_OBJECT_0));
    // A count of 0 is an error even though the array pointer is valid; it does not pass as a wait
    // for all of nothing.
    EXPECT_EQ(WaitForMultipleObjects(0, pair, TRUE, 0), DWORD(WAIT_FAILED));

    // A pulse with nobody waiting leaves the event unset.
    ResetEvent(unset);
    EXPECT_TRUE(PulseEvent(unset));
    EXPECT_EQ(WaitForSingleObject(unset, 0), DWORD(WAIT_TIMEOUT));
    for (HANDLE h : { autoEvent, manualEvent, unset, semaphore, mutex })
        EXPECT_TRUE(CloseHandle(h));
}

TEST(Wait, PulseReleasesTheWaiterAndMsgWaitWakesOnMessagesAndObjects)
{
    const HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // 0xDEAD stands for no result yet. The pulsing loop below ends when the waiter has replaced
    // it.
    std::atomic<DWORD> result { 0xDEAD };
    std::thread waiter([&] { result = WaitForSingleObject(ev, INFINITE); });
    // The waiter must be waiting for the pulse to reach it: pulse until it does.
    while (result.load() == 0xDEAD) {
        // A pulse leaves nothing behind for a waiter that arrives later, so a single one could
        // come before the other thread waits and leave it waiting for ever.
        PulseEvent(ev);
        std::this_thread::yield();
    }
    waiter.join();
    EXPECT_EQ(result.load(), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(ev, 0), DWORD(WAIT_TIMEOUT));

    const DWORD self = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists before anyone posts to it
    std::thread poster([&] { PostThreadMessage(self, WM_USER + 3, 0, 0); });
    // A message is reported as the index one past the last handle, so with one handle it is
    // WAIT_OBJECT_0 + 1. This holds whether the post comes before or during the wait.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, INFINITE, QS_ALLINPUT), DWORD(WAIT_OBJECT_0 + 1));
    poster.join();
    // The message is taken out of the queue so that the next wait ends because of the event and
    // not because of input.
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 3));
    std::thread setter([&] { SetEvent(ev); });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, INFINITE, QS_ALLINPUT), DWORD(WAIT_OBJECT_0));
    setter.join();
    // The wait before this one used up the auto-reset event and the queue is empty, so nothing can
    // end this wait but its 40 ms.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 40, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
    CloseHandle(ev);
}

TEST(Sync, CriticalSectionsAndInterlockedOperations)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The owner now holds the section twice and has to leave it twice. Until then the attempt from
    // the other thread fails.
    EXPECT_TRUE(TryEnterCriticalSection(&cs)); // recursive on the owning thread
    BOOL fromOther = TRUE;
    std::thread([&] { fromOther = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(fromOther);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        fromOther = TryEnterCriticalSection(&cs);
        // The section must be left on the thread that entered it, and before
        // DeleteCriticalSection, which must not meet a section that is still owned.
        if (fromOther)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(fromOther);
    DeleteCriticalSection(&cs);

    volatile LONG v = 5;
    // Increment and decrement return the new value, while the exchange calls return the old one:
    // adding 10 to 5 returns 5 and leaves 15, and the exchange then returns 15 and leaves 1.
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 10), 5);
    EXPECT_EQ(InterlockedExchange(&v, 1), 15);
    EXPECT_EQ(InterlockedCompareExchange(&v, 9, 2), 1); // no match: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&v, 9, 1), 1);
    EXPECT_EQ(v, 9);
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads with 10000 steps each must give exactly 40000; an increment that was
            // not atomic could lose updates and end lower.
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&counter);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

// A second thread with a window of its own (a user-interface thread, not a worker), pumping until told to stop.
class WindowThread {
public:
    // With pump false the thread owns a window but handles no messages, which lets a test send to
    // a thread that does not answer.
    explicit WindowThread(bool pump) : pump_(pump)
    {
        ready_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        stop_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] { Run(); });
        // The constructor returns only after Run has signalled ready_, so hwnd_ and id_ are set
        // before a caller or the destructor can read them.
        WaitForSingleObject(ready_, INFINITE);
    }
    ~WindowThread()
    {
        // The stop event ends Run in both modes, since the blocked wait and the pumping wait each
        // include it.
        SetEvent(stop_);
        PostThreadMessage(id_, WM_NULL, 0, 0);
        // The join comes before the handles are closed, because Run may still be waiting on stop_.
        thread_.join();
        CloseHandle(ready_);
        CloseHandle(stop_);
    }
    HWND hwnd() const { return hwnd_; }
    // Runs on the window's thread when it gets WM_USER.
    std::function<LRESULT(WPARAM)> onUser;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        // The user data is 0 until Run stores the pointer after creation, so messages that arrive
        // while the window is being created fall through to DefWindowProc. The same goes for
        // another window of this class that was given no pointer.
        auto* self = reinterpret_cast<WindowThread*>(GetWindowLongPtr(h, GWLP_USERDATA));
        if (m == WM_USER && self && self->onUser)
            return self->onUser(w);
        return DefWindowProc(h, m, w, l);
    }
    void Run()
    {
        WNDCLASSEX wc {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "ThreadTestWindow";
        RegisterClassEx(&wc);
        hwnd_ = CreateWindowEx(0, "ThreadTestWindow", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
        SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        id_ = GetCurrentThreadId();
        // Signalled last, after the window, its user data and id_ are in place, because the
        // constructor goes on from here.
        SetEvent(ready_);
        if (!pump_) {
            WaitForSingleObject(stop_, INFINITE); // blocked: answers nothing
        } else {
            // Not GetMessage: the test harness's idle hook belongs to the test's own thread.
            MSG msg;
            // The stop event is index 0, so WAIT_OBJECT_0 means stop and a message gives the next
            // value. The inner loop empties the queue before waiting again, as this wait does not
            // return for input that was already seen.
            while (MsgWaitForMultipleObjects(1, &stop_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
                while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessage(&msg);
        }
        // A window can be destroyed only by the thread that created it, so this happens here and
        // not in the destructor.
        DestroyWindow(hwnd_);
    }

    bool pump_;
    HANDLE ready_ = nullptr;
    HANDLE stop_ = nullptr;
    HWND hwnd_ = nullptr;
    DWORD id_ = 0;
    std::thread thread_;
};

TEST(AcrossThreads, TwoThreadsSendingToEachOtherAtOnceBothGetTheirAnswers)
{
    const HWND mine = Make("mine", WS_POPUP, 0, 0, 10, 10);
    WindowThread other(true);
    const DWORD self = GetCurrentThreadId();
    DWORD handledOn = 0;
    Rec().handlers["mine"] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != WM_USER)
            return false;
        // Recorded to show that the nested send runs on the thread that owns the window, even
        // while that thread is itself inside SendMessage.
        handledOn = GetCurrentThreadId();
        *result = static_cast<LRESULT>(wParam + 1000);
        return true;
    };
    std::atomic<LRESULT> theirs { 0 };
    const HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    other.onUser = [&](WPARAM wParam) {
        if (wParam == 1) {
            // From inside a handler: send back while the first thread waits for this very handler.
            WaitForSingleObject(go, INFINITE);
            theirs = SendMessage(mine, WM_USER, 2, 0);
        }
        return static_cast<LRESULT>(wParam + 2000);
    };
    SetEvent(go);
    // The 1 reaches the other thread, whose handler sends 2 back. This thread answers 2 + 1000 =
    // 1002 while it waits, and then the handler returns 1 + 2000 = 2001. If a waiting sender took
    // no incoming sends, both would wait for ever.
    EXPECT_EQ(SendMessage(other.hwnd(), WM_USER, 1, 0), 2001);
    EXPECT_EQ(theirs.load(), 1002);
    EXPECT_EQ(handledOn, self);
    CloseHandle(go);
}

TEST(AcrossThreads, SendMessageTimeoutToAThreadThatDoesNotPumpFailsAfterItsTimeOut)
{
    WindowThread blocked(false);
    // 99 is a marker: it must still be there afterwards, which shows that a timed-out send does
    // not write the result.
    DWORD_PTR result = 99;
    const ULONGLONG before = GetTickCount64();
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeout(blocked.hwnd(), WM_USER, 1, 0, SMTO_NORMAL, 300, &result), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
    // The whole time-out, and no more, passes on the tick clock.
    EXPECT_EQ(GetTickCount64() - before, 300u);
    EXPECT_EQ(result, 99u);
    // Notifications do not wait at all.
    EXPECT_TRUE(SendNotifyMessage(blocked.hwnd(), WM_USER, 2, 0));
}

// A child made by another thread under this thread's window goes with its parent. Its own thread read it just before
// (calls on a thread's own windows skip the reference count), and sees it gone at once afterwards.
TEST(AcrossThreads, AChildOfAnotherThreadDestroyedWithItsParentIsGoneForItsOwnThread)
{
    const HWND parent = Make("parent", WS_POPUP, 0, 0, 40, 40);
    WindowThread other(true);
    HWND child = nullptr;
    // The answer packs several checks into one number: the control id, 10 if the window exists
    // and, in the second call, 100 if the handle was reported invalid. A living child gives 7 + 10
    // = 17, a destroyed one 0 + 0 + 100 = 100.
    other.onUser = [&](WPARAM wParam) -> LRESULT {
        if (wParam == 1) {
            // Created inside the handler so that the child belongs to the other thread while its
            // parent belongs to the test's thread.
            child = CreateWindowEx(0, "ThreadTestWindow", "child", WS_CHILD, 0, 0, 5, 5, parent,
                                   reinterpret_cast<HMENU>(7), nullptr, nullptr);
            return GetDlgCtrlID(child) + 10 * IsWindow(child);
        }
        SetLastError(0);
        const int id = GetDlgCtrlID(child);
        return id + 10 * IsWindow(child) + 100 * (GetLastError() == ERROR_INVALID_WINDOW_HANDLE);
    };
    ASSERT_EQ(SendMessage(other.hwnd(), WM_USER, 1, 0), 17);
    EXPECT_TRUE(IsChild(parent, child));
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(SendMessage(other.hwnd(), WM_USER, 2, 0), 100) << "the child's own thread still found it";
}

TEST(AcrossThreads, ASenderWaitingOnAThreadThatEndsGetsZero)
{
    LRESULT answer = -1;
    // Declared outside the block so that it outlives the WindowThread: leaving the block ends the
    // target thread, and only then is the sender joined.
    std::thread sender;
    {
        WindowThread other(false);
        // The window handle is copied into the lambda, because the sender may first run when the
        // WindowThread object is already gone.
        sender = std::thread([&answer, target = other.hwnd()] { answer = SendMessage(target, WM_USER, 1, 0); });
        // The window's thread ends without answering: the send is answered 0 by its ended queue, or fails at once
        // on the destroyed window.
    }
    sender.join();
    EXPECT_EQ(answer, 0);
}

} // namespace
