/*
 * Gives applications the Windows message calls on top of the per-thread queues. A send runs the
 * window procedure directly when the window belongs to the calling thread and otherwise goes
 * through the owner's queue and waits; a post is stamped with time and cursor position and queued.
 * Retrieval goes through PeekInternal, which also runs the messages other threads have sent, so a
 * thread that stops retrieving or waiting here leaves its senders waiting. DispatchMessage then
 * hands a retrieved message to its window. Handles unknown in this process are tried as windows of
 * another process by the send and post calls that support it.
 */
#include "win/crossprocess.h" // cross-process windows
#include "win/queueimpl.h"
#include "win/errors.h"
#include "win/syncinternal.h"
#include "win/tickclock.h"
#include "win/windowcore.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <unistd.h>

using namespace win::queueimpl;

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    using namespace win;
    // A broadcast sends to the desktop's child windows one after another, waiting for each, and
    // drops their answers.
    if (hWnd == HWND_BROADCAST) {
        for (const WindowPtr& w : ChildrenOf(*DesktopWindow()))
            SendMessage(w->handle, Msg, wParam, lParam);
        return 0;
    }
    // A window of this thread goes to its procedure without a reference taken (it may destroy itself there; nothing
    // reads the record after it), unless a hook or the trace, which could destroy it, runs before that procedure.
    const bool borrow = !Tracer() && !AnyHook(WH_CALLWNDPROC);
    const WindowRef w = borrow ? FindWindowForCall(hWnd) : WindowRef(FindWindowRecord(hWnd));
    if (!w && IsForeignWindowHandle(hWnd)) { // cross-process windows
        LRESULT result = 0;
        SendToForeignWindow(hWnd, Msg, wParam, lParam, INFINITE, result, nullptr);
        return result;
    }
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return SendToWindow(*w, Msg, wParam, lParam);
}

// Takes a record the caller has already found, possibly a borrowed one, so w must not be read
// after the procedure has run.
LRESULT win::SendToWindow(const Window& w, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (IsCurrentThread(w))
        return CallWindowProcedure(w, Msg, wParam, lParam);
    const auto target = QueueOfThread(w.threadId);
    if (!target)
        return 0;
    return SendAcrossThreads(target, w.handle, Msg, wParam, lParam, false, INFINITE, nullptr);
}

// Returns 1 when the message was answered and puts the answer in lpdwResult; the answer itself may
// be 0. The time limit applies to windows of other threads or processes, as a window of the
// calling thread is called directly.
LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT, UINT uTimeout,
                           PDWORD_PTR lpdwResult)
{
    using namespace win;
    const WindowPtr w = FindWindowRecord(hWnd);
    if (!w && IsForeignWindowHandle(hWnd)) { // cross-process windows
        LRESULT result = 0;
        if (!SendToForeignWindow(hWnd, Msg, wParam, lParam, uTimeout, result, nullptr))
            return 0;
        if (lpdwResult)
            *lpdwResult = static_cast<DWORD_PTR>(result);
        return 1;
    }
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT result = 0;
    if (IsCurrentThread(*w)) {
        result = CallWindowProcedure(*w, Msg, wParam, lParam);
    } else {
        const auto target = QueueOfThread(w->threadId);
        bool timedOut = false;
        if (target)
            result = SendAcrossThreads(target, hWnd, Msg, wParam, lParam, false, uTimeout, &timedOut);
        // An owner thread without a queue cannot answer, so it is reported in the same way as a
        // time-out.
        if (!target || timedOut) {
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
    }
    if (lpdwResult)
        *lpdwResult = static_cast<DWORD_PTR>(result);
    return 1;
}

// Differs from SendMessage just across threads, where it returns once the message is queued.
// Within the thread the procedure has finished before the return.
BOOL SendNotifyMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    using namespace win;
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    if (IsCurrentThread(*w)) {
        CallWindowProcedure(*w, Msg, wParam, lParam);
        return TRUE;
    }
    const auto target = QueueOfThread(w->threadId);
    if (!target)
        return FALSE;
    SendAcrossThreads(target, hWnd, Msg, wParam, lParam, true, 0, nullptr);
    return TRUE;
}

namespace {

// A posted message goes to its thread's queue unless the thread has none or its queue is full, as the system's
// quota of posted messages refuses it.
BOOL PostWithinQuota(const std::shared_ptr<win::ThreadQueue>& q, const MSG& msg)
{
    using namespace win;
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    {
        std::lock_guard lock(q->mutex);
        if (q->posted.size() >= kMaxPosted) {
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        }
    }
    PostToQueue(*q, msg, false);
    return TRUE;
}

} // namespace

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    using namespace win;
    // Without a window the message goes to the calling thread itself and comes back from
    // GetMessage with a null hwnd, which DispatchMessage does not deliver to any procedure.
    if (hWnd == nullptr)
        return PostThreadMessage(GetCurrentThreadId(), Msg, wParam, lParam);
    if (hWnd == HWND_BROADCAST) {
        for (const WindowPtr& w : ChildrenOf(*DesktopWindow()))
            PostMessage(w->handle, Msg, wParam, lParam);
        return TRUE;
    }
    const WindowPtr w = FindWindowRecord(hWnd);
    if (!w && IsForeignWindowHandle(hWnd)) // cross-process windows
        return PostToForeignWindow(hWnd, Msg, wParam, lParam);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The stamp is taken at posting, so GetMessageTime later tells when the message was posted,
    // not when it was retrieved.
    return PostWithinQuota(QueueOfThread(w->threadId), Stamp(hWnd, Msg, wParam, lParam));
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    using namespace win;
    return PostWithinQuota(QueueOfThread(idThread), Stamp(nullptr, Msg, wParam, lParam));
}

// Sets a flag instead of queuing a message, so the quota does not apply and messages already
// posted are still retrieved first. A second call before retrieval replaces the exit code.
void PostQuitMessage(int nExitCode)
{
    const auto q = win::CurrentQueue();
    {
        std::lock_guard lock(q->mutex);
        q->quit = true;
        q->quitCode = nExitCode;
    }
    q->wake.Signal();
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    using namespace win;
    if (lpMsg == nullptr)
        return FALSE;
    if (hWnd != nullptr && hWnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !WindowOrFail(hWnd))
        return FALSE;
    const auto q = CurrentQueue();
    if (PeekInternal(*q, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg))
        return TRUE;
    // Nothing was found. In tests the idle hook may now bring input, and a second look lets the
    // application's loop see it in this same call.
    if (!ApplicationLoopIdlePoint())
        return FALSE;
    return PeekInternal(*q, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg) ? TRUE : FALSE;
}

// Returns -1 on a bad pointer or window, 0 for WM_QUIT and 1 otherwise, so a loop that tests just
// for non-zero keeps running on an error.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    using namespace win;
    if (lpMsg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd != nullptr && hWnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !WindowOrFail(hWnd))
        return -1;
    const auto q = CurrentQueue();
    for (;;) {
        // The message number is read after the WH_GETMESSAGE hooks have run; they get the caller's
        // MSG by address and can change it.
        if (PeekInternal(*q, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE))
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        WaitForQueue(nullptr);
    }
}

BOOL WaitMessage()
{
    if (win::HasPendingWork())
        return TRUE;
    win::WaitForQueue(nullptr);
    return TRUE;
}

DWORD GetQueueStatus(UINT flags)
{
    using namespace win;
    const auto q = CurrentQueue();
    DWORD status = 0;
    {
        std::lock_guard lock(q->mutex);
        if (!q->posted.empty())
            status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
        if (!q->sent.empty())
            status |= QS_SENDMESSAGE;
        for (const MSG& m : q->input)
            status |= IsKeyMessage(m.message) ? QS_KEY : (m.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
    }
    HWND paint = nullptr;
    if (FindWindowToPaint(*q, nullptr, paint))
        status |= QS_PAINT;
    ULONGLONG due = 0;
    if (NextDue(*q, due) && due <= TickNow())
        status |= QS_TIMER;
    // Both halves carry the same bits, limited to those asked for. With one posted message and
    // flags of QS_POSTMESSAGE (8) the result is 0x00080008.
    status &= flags;
    return (status << 16) | status;
}

BOOL GetInputState()
{
    const auto q = win::CurrentQueue();
    std::lock_guard lock(q->mutex);
    return q->input.empty() ? FALSE : TRUE;
}

// Returns TRUE for the four key messages, whether or not a character comes of them; key-up
// messages need no further work.
BOOL TranslateMessage(const MSG* lpMsg)
{
    if (lpMsg == nullptr)
        return FALSE;
    switch (lpMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        win::TranslateKeyMessage(*lpMsg);
        return TRUE;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    using namespace win;
    if (lpMsg == nullptr)
        return 0;
    const auto q = CurrentQueue();
    // A non-zero lPrivate marks a tick made by the timers. Without that test, the lParam of a
    // WM_TIMER posted by an application would be called as a function below.
    if ((lpMsg->message == WM_TIMER || lpMsg->message == WM_SYSTIMER) && lpMsg->lPrivate != 0) {
        // A tick of a timer killed or replaced since it was retrieved is never delivered.
        if (!IsTimerTickLive(*q, *lpMsg))
            return 0;
        if (lpMsg->lParam != 0) {
            const auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
            proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, GetTickCount());
            return 0;
        }
    }
    if (lpMsg->hwnd == nullptr)
        return 0;
    const WindowPtr w = WindowOrFail(lpMsg->hwnd);
    if (!w)
        return 0;
    // A procedure runs on the thread that owns its window, so a message copied to another thread
    // is refused rather than dispatched there.
    if (!IsCurrentThread(*w)) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return DispatchToWindow(w, *lpMsg);
}

DWORD GetMessagePos()
{
    const MSG& last = win::CurrentQueue()->last;
    // x goes in the low word and y in the high word, cut to 16 bits: (300, -5) gives 0xFFFB012C.
    // Callers must read the halves as signed values.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(last.pt.x), static_cast<WORD>(last.pt.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(win::CurrentQueue()->last.time); }

LPARAM GetMessageExtraInfo() { return 0; }

BOOL InSendMessage() { return win::CurrentQueue()->receiving.empty() ? FALSE : TRUE; }

DWORD InSendMessageEx(LPVOID)
{
    const auto q = win::CurrentQueue();
    if (q->receiving.empty())
        return ISMEX_NOSEND;
    const auto& s = q->receiving.back();
    return s->notify ? ISMEX_NOTIFY : ISMEX_SEND;
}

// Answers the innermost message being received, so its sender goes on while the procedure is still
// running. ProcessSentMessages sees done and keeps this result. Fails when nobody waits or an
// answer was already given.
BOOL ReplyMessage(LRESULT lResult)
{
    const auto q = win::CurrentQueue();
    if (q->receiving.empty())
        return FALSE;
    const auto& s = q->receiving.back();
    if (s->notify || !s->sender)
        return FALSE;
    std::lock_guard lock(s->sender->mutex);
    if (s->done)
        return FALSE;
    s->result = lResult;
    s->done = true;
    s->sender->wake.Signal();
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask)
{
    using namespace win;
    if (nCount != 0)
        return MsgWaitForObjects(nCount, pHandles, fWaitAll, dwMilliseconds, dwWakeMask);
    // The low half of the status is tested against the wake mask, so messages of other kinds do
    // not end the wait.
    auto ready = [&] { return (GetQueueStatus(dwWakeMask) & 0xFFFF) != 0; };
    if (ready())
        return WAIT_OBJECT_0 + nCount;
    if (dwMilliseconds == 0)
        return WAIT_TIMEOUT;
    if (IsVirtualClock() || dwMilliseconds == INFINITE) {
        WaitForQueue(nullptr);
        return ready() ? WAIT_OBJECT_0 + nCount : WAIT_TIMEOUT;
    }
    const auto q = CurrentQueue();
    const ULONGLONG end = TickNow() + dwMilliseconds;
    // Being woken does not mean that a wanted message came, so the status is tested again and the
    // wait goes on for what is left until end.
    while (!ready()) {
        const ULONGLONG now = TickNow();
        if (now >= end)
            return WAIT_TIMEOUT;
        const display::WaitResult r = display::WaitForWork(q->wake, static_cast<int>(end - now));
        q->wake.Clear();
        if (r.host)
            PumpHostEvents();
    }
    return WAIT_OBJECT_0 + nCount;
}
