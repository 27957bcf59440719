// The queue: retrieval order, filters, WM_QUIT through nested loops, cross-thread sends, registered messages, hooks.
#include "WindowTestSupport.h"

#include "display/Wait.h"
#include "support/VirtualClock.h"
#include "win/modalloop.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace wintest;
using Lines = std::vector<std::string>;

namespace {

// Builds a message stamped with the current tick count, ready for win::PostInputMessage, with
// lParam and the point left at zero.
MSG Input(HWND hwnd, UINT message, WPARAM wParam)
{
    return MSG { hwnd, message, wParam, 0, GetTickCount(), POINT { 0, 0 }, 0 };
}

// The work is made ready in almost the reverse of the expected order, timer first and posted
// messages last, so the result shows the queue's priorities rather than order of arrival.
TEST(Queue, PostedThenInputThenPaintThenTimers)
{
    const HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    testsupport::Pump();
    Rec().messages = { WM_USER, WM_USER + 1, WM_KEYUP, WM_PAINT, WM_TIMER };
    Rec().Take();
    SetTimer(w, 1, 10, nullptr);
    // The timer becomes due only when the virtual clock has moved by its 10 ms.
    win::AdvanceVirtualClock(10);
    InvalidateRect(w, nullptr, FALSE);
    win::PostInputMessage(Input(w, WM_KEYUP, VK_SHIFT));
    PostMessage(w, WM_USER, 0, 0);
    PostMessage(w, WM_USER + 1, 0, 0);
    testsupport::Pump();
    EXPECT_EQ(Rec().Take(), (Lines { "w WM_USER+0", "w WM_USER+1", "w WM_KEYUP", "w WM_PAINT", "w WM_TIMER" }));
}

TEST(Queue, PeekingForPaintLeavesTimersAndInputQueued)
{
    const HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    testsupport::Pump();
    SetTimer(w, 1, 10, nullptr);
    win::AdvanceVirtualClock(10);
    win::PostInputMessage(Input(w, WM_KEYUP, VK_SHIFT));
    InvalidateRect(w, nullptr, TRUE);
    MSG msg;
    // With both ends of the filter at WM_PAINT, the key message and the due timer are passed over
    // although they are ready.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, w);
    DispatchMessage(&msg); // validates
    // Dispatching validated the window, so there is no second paint to find.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    // PM_NOREMOVE shows the key message without taking it, so the next peek fetches the same one
    // and only the peek after that reaches the timer.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
}

TEST(Queue, WindowFilterTakesDescendantsAndMinusOneTakesThreadMessages)
{
    const HWND parent = Make("parent", WS_POPUP, 0, 0, 50, 50);
    const HWND child = Make("child", WS_CHILD, 0, 0, 5, 5, parent, 1);
    const HWND other = Make("other", WS_POPUP, 0, 0, 50, 50);
    PostMessage(other, WM_USER, 1, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER, 2, 0);
    PostMessage(child, WM_USER, 3, 0);
    MSG msg;
    // The child's message was posted last but is the first one that matches, since a filter on the
    // parent covers its children too.
    ASSERT_TRUE(PeekMessage(&msg, parent, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, parent, 0, 0, PM_REMOVE));
    // A filter of -1 matches only messages without a window, so it skips the message for "other"
    // that was posted earlier.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
}

TEST(Queue, QuitEndsNestedLoopsAndReachesTheOuterOne)
{
    std::vector<win::ModalResult> results;
    win::ModalLoop inner;
    inner.kind = "inner";
    win::ModalLoop outer;
    outer.kind = "outer";
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    // The outer loop dispatches WM_USER to this handler, which blocks in the inner loop until
    // WM_USER + 1 posts the quit. The inner result is therefore stored before the outer one.
    Rec().handlers["w"] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
        if (msg == WM_USER) {
            results.push_back(win::RunModalLoop(inner));
        }
        if (msg == WM_USER + 1)
            PostQuitMessage(5);
        return false;
    };
    PostMessage(w, WM_USER, 0, 0);
    // The step is scripted before the outer loop starts, because RunModalLoop does not return
    // until the loop has ended.
    testsupport::ScriptModalStep("inner", [w](win::ModalLoop&) { PostMessage(w, WM_USER + 1, 0, 0); });
    results.push_back(win::RunModalLoop(outer));
    EXPECT_EQ(results, (std::vector<win::ModalResult> { win::ModalResult::Quit, win::ModalResult::Quit }));
    MSG msg;
    // GetMessage returns FALSE for WM_QUIT. That it still arrives here with exit code 5 shows that
    // both loops ended on it and passed it on.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 5u);
}

TEST(Queue, ModalLoopsCallTheMessageFilterHookWithTheirCode)
{
    // Static because a hook procedure is a plain function pointer, so the lambda cannot capture a
    // local. Clearing it keeps results of an earlier run in the same process out.
    static std::vector<int> codes;
    codes.clear();
    auto filter = [](int code, WPARAM, LPARAM lParam) -> LRESULT {
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m->message == WM_USER + 7) {
            codes.push_back(code);
            return 1; // eaten: the window never sees it
        }
        return 0;
    };
    const HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, filter, nullptr, GetCurrentThreadId());
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    Rec().messages = { WM_USER + 7 };
    Rec().Take();
    bool done = false;
    win::ModalLoop loop;
    loop.kind = "menu";
    loop.filterCode = MSGF_MENU;
    // The loop has no other way to end here: the scripted step sets the flag that this predicate
    // reads.
    loop.done = [&] { return done; };
    PostMessage(w, WM_USER + 7, 0, 0);
    testsupport::ScriptModalStep("menu", [&](win::ModalLoop&) { done = true; });
    win::RunModalLoop(loop);
    EXPECT_EQ(codes, (std::vector<int> { MSGF_MENU }));
    EXPECT_TRUE(Rec().Take().empty());
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // A hook handle is good for one removal; the second attempt fails and sets the error checked
    // next.
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
}

TEST(Queue, KeyboardHookEatsInputInEveryLoop)
{
    // A nonzero result removes the key message before it reaches the window; other keys yield 0
    // and pass.
    auto eatShift = [](int code, WPARAM wParam, LPARAM) -> LRESULT { return code == HC_ACTION && wParam == VK_SHIFT; };
    const HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, eatShift, nullptr, GetCurrentThreadId());
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    Rec().messages = { WM_KEYUP };
    Rec().Take();
    win::PostInputMessage(Input(w, WM_KEYUP, VK_SHIFT));
    win::PostInputMessage(Input(w, WM_KEYUP, VK_CONTROL));
    testsupport::Pump();
    // The recorded line does not name the key, so the proof is the count: two were posted and one
    // arrived.
    EXPECT_EQ(Rec().Take(), (Lines { "w WM_KEYUP" }));
    UnhookWindowsHookEx(hook);
}

TEST(Queue, HookChainsRunNewestFirstAndCallNextHookExGoesOn)
{
    static std::vector<std::string> calls;
    // The hook lambdas cannot capture, yet each needs its own handle for CallNextHookEx, hence the
    // statics.
    static HHOOK first = nullptr, second = nullptr;
    calls.clear();
    first = SetWindowsHookEx(WH_CBT, [](int code, WPARAM w, LPARAM l) -> LRESULT {
        calls.push_back("first");
        return CallNextHookEx(first, code, w, l);
    }, nullptr, GetCurrentThreadId());
    second = SetWindowsHookEx(WH_CBT, [](int code, WPARAM w, LPARAM l) -> LRESULT {
        calls.push_back("second");
        UnhookWindowsHookEx(second); // a hook may remove itself while it runs
        // The handle has just been unhooked, but the chain must still go on from it to the older
        // hook, as the "first" entry shows.
        return CallNextHookEx(second, code, w, l);
    }, nullptr, GetCurrentThreadId());
    Make("w", WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(calls, (std::vector<std::string> { "second", "first" }));
    calls.clear();
    Make("v", WS_POPUP, 0, 0, 10, 10);
    // The second hook removed itself during the first creation, so only the older one sees this
    // window.
    EXPECT_EQ(calls, (std::vector<std::string> { "first" }));
    UnhookWindowsHookEx(first);
}

// A WH_CALLWNDPROC hook installed by a window procedure in the middle of a run of sends sees every message sent after
// it, before the procedure does; a hook that destroys the target leaves the send to end cleanly and the handle stale;
// once unhooked it sees nothing more.
TEST(Queue, CallWndProcHookInstalledMidwaySeesTheSendsAfterIt)
{
    static std::vector<std::string> seen;
    static HHOOK hook = nullptr;
    seen.clear();
    hook = nullptr;
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    Rec().messages = { WM_USER, WM_USER + 1, WM_USER + 2 };
    Rec().Take();
    Rec().handlers["w"] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg < WM_USER || msg > WM_USER + 9)
            return false;
        // Installed while WM_USER + 1 is already being handled, so that message is not seen by the
        // hook and the list starts with WM_USER + 2.
        if (msg == WM_USER + 1)
            hook = SetWindowsHookEx(WH_CALLWNDPROC, [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
                const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
                // The hook also sees messages the system sends, such as those caused by
                // DestroyWindow below; the range keeps them out of the list.
                if (cwp->message >= WM_USER && cwp->message <= WM_USER + 9) {
                    seen.push_back("hook WM_USER+" + std::to_string(cwp->message - WM_USER));
                    // The hook runs before the window procedure, so the target is gone by the time
                    // the message would be delivered.
                    if (cwp->message == WM_USER + 3)
                        DestroyWindow(cwp->hwnd);
                }
                return CallNextHookEx(hook, code, wParam, lParam);
            }, nullptr, GetCurrentThreadId());
        *result = static_cast<LRESULT>(msg - WM_USER + 10);
        return true;
    };
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 10);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 11);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(SendMessage(w, WM_USER + 2, 0, 0), 12);
    SendMessage(w, WM_USER + 3, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    // Clearing the last error ties the one checked below to the send that follows.
    SetLastError(0);
    EXPECT_EQ(SendMessage(w, WM_USER + 4, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // WM_USER + 4 is absent because a send to a stale handle fails before any hook is called.
    EXPECT_EQ(seen, (std::vector<std::string> { "hook WM_USER+2", "hook WM_USER+3" }));
    EXPECT_EQ(Rec().Take(), (Lines { "w WM_USER+0", "w WM_USER+1", "w WM_USER+2" }));

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    const HWND v = Make("v", WS_POPUP, 0, 0, 10, 10);
    Rec().messages = { WM_USER + 5 };
    Rec().Take();
    SendMessage(v, WM_USER + 5, 0, 0);
    EXPECT_EQ(Rec().Take(), (Lines { "v WM_USER+5" }));
    EXPECT_EQ(seen.size(), 2u) << "an unhooked hook was called";
    // Rec() outlives this test, so the handler is removed before another test creates a window of
    // the same name.
    Rec().handlers.erase("w");
}

TEST(Queue, CbtCreateHookCanRefuseAWindow)
{
    // A nonzero result for HCBT_CREATEWND refuses the window. Creation then returns null, and
    // WM_NCCREATE is not sent.
    const HHOOK hook = SetWindowsHookEx(WH_CBT, [](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_CREATEWND; },
                                        nullptr, GetCurrentThreadId());
    Rec().messages = { WM_NCCREATE };
    EXPECT_EQ(Make("w", WS_POPUP, 0, 0, 10, 10), nullptr);
    EXPECT_TRUE(Rec().Take().empty());
    UnhookWindowsHookEx(hook);
}

TEST(Queue, SendFromAnotherThreadRunsOnTheWindowsThread)
{
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> done { false };
    DWORD handlerThread = 0;
    BOOL inSend = FALSE;
    Rec().handlers["w"] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != WM_USER)
            return false;
        handlerThread = GetCurrentThreadId();
        inSend = InSendMessage();
        *result = static_cast<LRESULT>(wParam * 2);
        return true;
    };
    LRESULT answer = 0;
    // SendMessage blocks the worker until the window's thread has handled the message, so this
    // thread must retrieve messages before it joins; joining first would leave both waiting. The
    // message posted after the answer, WM_USER + 1, ends the loop below.
    std::thread worker([&] {
        answer = SendMessage(w, WM_USER, 21, 0);
        PostMessage(w, WM_USER + 1, 0, 0);
        done = true;
    });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
        if (msg.message == WM_USER + 1)
            break;
    }
    // Joining first makes it sound to read answer, a plain variable written by the worker.
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(handlerThread, uiThread);
    EXPECT_TRUE(inSend);
    // InSendMessage is true only while a message sent by another thread is being handled, and the
    // handler has returned by now.
    EXPECT_FALSE(InSendMessage());
}

TEST(Queue, RegisteredMessagesAreCaseInsensitiveAndShareTheAtomsOfClipboardFormats)
{
    const UINT a = RegisterWindowMessage("Veltrane.Test");
    // Registered messages get their numbers from 0xC000 to 0xFFFF, apart from the WM_USER and
    // WM_APP ranges.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage("VELTRANE.test"), a);
    EXPECT_NE(RegisterWindowMessage("Veltrane.Other"), a);
    EXPECT_EQ(RegisterClipboardFormat("veltrane.TEST"), a);
    char name[64];
    // The length leaves out the terminator, and the spelling is that of the first registration,
    // although other spellings found the same number.
    EXPECT_EQ(GetClipboardFormatName(a, name, sizeof name), 13);
    EXPECT_STREQ(name, "Veltrane.Test");
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(Queue, MessageTimeAndPositionComeFromTheLastRetrievedMessage)
{
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    // The cursor is placed before posting, since the message carries the position of that moment.
    // The negative y checks that the packed coordinate is read as signed.
    win::SetCursorScreenPos(POINT { 300, -20 });
    PostMessage(w, WM_USER, 0, 0);
    const DWORD posted = GetTickCount();
    // With 25 ms between posting and retrieval, the two times differ, and GetMessageTime must give
    // the earlier one.
    win::AdvanceVirtualClock(25);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), posted);
    EXPECT_EQ(GET_X_LPARAM(GetMessagePos()), 300);
    EXPECT_EQ(GET_Y_LPARAM(GetMessagePos()), -20);
}

TEST(Queue, PostingHasALimitAndStaleTargetsFail)
{
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    int accepted = 0;
    // The bound of 20000 ends the loop even if posting never fails. A refused post is not counted,
    // so the total is the number of messages the queue accepted.
    while (PostMessage(w, WM_USER, 0, 0) && accepted < 20000)
        ++accepted;
    EXPECT_EQ(accepted, 10000);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    DestroyWindow(w); // its queued messages go with it
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_FALSE(PostThreadMessage(0xDEAD, WM_USER, 0, 0));
}

} // namespace

namespace {

TEST(Wait, WakesForPostsFromOtherThreadsAndForWatchedDescriptors)
{
    display::WakeEvent wake;
    // The signal may come before or after the wait begins, so it has to stay set until it is
    // cleared for the wait to notice it either way.
    std::thread poster([&] { wake.Signal(); });
    const display::WaitResult woken = display::WaitForWork(wake, 5000);
    poster.join();
    EXPECT_TRUE(woken.woken);
    // Without this the signal would still be set and the next wait would report a wake instead of
    // a timeout.
    wake.Clear();
    EXPECT_TRUE(display::WaitForWork(wake, 0).timedOut);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    short seen = 0;
    const int id = display::WatchDescriptor(fds[0], POLLIN, [&](int, short revents) { seen = revents; });
    // The byte is never read, so the pipe stays readable. The later timeout is thus due to
    // unwatching the descriptor, not to a lack of data.
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    const display::WaitResult ready = display::WaitForWork(wake, 5000);
    EXPECT_TRUE(ready.watched);
    EXPECT_TRUE(seen & POLLIN);
    display::UnwatchDescriptor(id);
    // Reset so that a callback after unwatching would show up as a nonzero value.
    seen = 0;
    EXPECT_TRUE(display::WaitForWork(wake, 0).timedOut); // no longer watched
    EXPECT_EQ(seen, 0);
    close(fds[0]);
    close(fds[1]);
}

} // namespace
