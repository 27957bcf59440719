// The thread queues: posting, sending across threads, retrieval in Windows' order, and the wait. The message
// functions of the API over them are in queuemessages.cpp.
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

namespace win {
namespace queueimpl {

// Finds a queue by thread number. The entries are weak, so the map does not keep a queue alive:
// the thread's own QueueHolder owns it, and a sender borrows it for as long as a call lasts.
struct ThreadRegistry {
    // Guards the map alone; what is inside a queue is guarded by that queue's own mutex.
    std::mutex mutex;
    std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

ThreadRegistry& Registry()
{
    static ThreadRegistry* registry = new ThreadRegistry; // outlives every thread's exit
    return *registry;
}

// Ends the calling thread's queue when the thread ends: senders waiting on it get 0.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder()
    {
        if (!queue)
            return;
        {
            // Leaving the registry comes first, so new senders stop finding the queue. A sender
            // that already holds it is stopped by the ended flag, which is set under the same lock
            // as its push.
            ThreadRegistry& r = Registry();
            std::lock_guard lock(r.mutex);
            r.queues.erase(queue->threadId);
        }
        // The unanswered messages are moved out under this queue's lock and answered after it is
        // released, so two queue locks are not held at once here.
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard lock(queue->mutex);
            pending.swap(queue->sent);
            queue->ended = true;
        }
        for (const auto& s : pending) {
            if (s->notify || !s->sender)
                continue;
            std::lock_guard lock(s->sender->mutex);
            // done belongs to the sender's mutex, not this queue's: the wait in SendAcrossThreads
            // reads it under that lock.
            s->done = true;
            s->sender->wake.Signal();
        }
    }
};

IdleWaitHook& IdleHook()
{
    static IdleWaitHook hook;
    return hook;
}

TraceHook& Tracer()
{
    static TraceHook hook;
    return hook;
}

// True just between DispatchToWindow and the start of CallWindowProcedure, which reads it for the
// trace and clears it, so that messages sent from inside the handler count as sent.
thread_local bool t_dispatching = false;

// The handlers running on this thread (window and serial), for the idle points of an application's own loops.
struct RunningHandler {
    HWND hwnd;
    unsigned long long serial;
};
thread_local std::vector<RunningHandler> t_handlers;
thread_local unsigned long long t_handlerSerial = 0;
// Handlers up to this depth do not count as running a loop of their own. With a floor of 2, two
// running handlers give no idle point and a third one does.
thread_local size_t t_loopFloor = 0;

// A handler's own PeekMessage loop found nothing: in tests the idle hook gets its turn (a scripted step, or the
// time budget). A real thread simply goes on: the loop sleeps or spins as it would on Windows.
// True when the hook had its turn (and may have brought input).
bool ApplicationLoopIdlePoint()
{
    if (!IsVirtualClock() || !IdleHook() || t_handlers.size() <= t_loopFloor || HasPendingWork())
        return false;
    ModalLoop loop;
    loop.kind = kApplicationLoopKind;
    loop.window = t_handlers.back().hwnd;
    loop.serial = t_handlers.back().serial;
    // A hook that returns false has nothing more to give, so a quit message ends the application's
    // loop. The result is still true, and PeekMessage looks again and can find that quit.
    if (!IdleHook()(&loop))
        PostQuitMessage(1);
    return true;
}

// A range of 0 to 0 means no filter, as in PeekMessage; otherwise both ends are included.
bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

bool IsMouseMessage(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
}

bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

// The WH_MOUSE / WH_KEYBOARD hooks for an input message; true when a hook ate it.
bool InputEaten(const MSG& msg, bool remove)
{
    const int code = remove ? HC_ACTION : HC_NOREMOVE;
    if (IsMouseMessage(msg.message) && AnyHook(WH_MOUSE)) {
        // A client-area message has the hit code HTCLIENT, while a non-client one carries its hit
        // code in wParam. The non-client numbers lie below WM_MOUSEFIRST, so one comparison tells
        // them apart.
        MOUSEHOOKSTRUCT info { msg.pt, msg.hwnd,
                               static_cast<UINT>(msg.message >= WM_MOUSEFIRST ? HTCLIENT : msg.wParam), 0 };
        return CallHooks(WH_MOUSE, code, msg.message, reinterpret_cast<LPARAM>(&info)) != 0;
    }
    if (IsKeyMessage(msg.message) && AnyHook(WH_KEYBOARD))
        return CallHooks(WH_KEYBOARD, code, msg.wParam, msg.lParam) != 0;
    return false;
}

MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The last field, lPrivate, stays 0. DispatchMessage takes a non-zero value there as the sign
    // of a tick from a real timer, so a WM_TIMER posted by hand is handled as an ordinary message.
    return MSG { hwnd, message, wParam, lParam, GetTickCount(), CursorScreenPos(), 0 };
}

// Takes the oldest message that passes the filter, leaving those before it in place. Without
// remove it stays queued, and the next call finds it again.
bool TakePosted(ThreadQueue& q, std::deque<MSG>& list, HWND filter, UINT min, UINT max, bool remove, MSG& out)
{
    std::lock_guard lock(q.mutex);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!MessageMatches(*it, filter, min, max))
            continue;
        out = *it;
        if (remove)
            list.erase(it);
        return true;
    }
    return false;
}

// Looks for the oldest matching input message, turns raw host input into messages when there is
// none, and shows the find to the input hooks. It loops until a message survives the hooks or no
// more input can be produced.
bool TakeInput(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG& out)
{
    for (;;) {
        MSG msg {};
        size_t index = 0;
        {
            std::lock_guard lock(q.mutex);
            auto it = std::find_if(q.input.begin(), q.input.end(),
                                   [&](const MSG& m) { return MessageMatches(m, filter, min, max); });
            if (it != q.input.end()) {
                msg = *it;
                index = static_cast<size_t>(it - q.input.begin());
            } else {
                index = q.input.size();
            }
        }
        if (index == q.input.size()) {
            // Raw host input turns into messages only when it is retrieved, so hit testing sees the windows as
            // the messages before it left them.
            if (ProduceInput())
                continue;
            return false;
        }
        // Called without the queue's lock, because a hook procedure may itself post to this queue
        // or read messages from it.
        const bool eaten = InputEaten(msg, remove);
        // An eaten message goes even when the caller is just peeking; left in place, the loop
        // would find it and offer it to the hooks again without end.
        if (eaten || remove) {
            // Only this thread removes input, so the message is still where it was.
            std::lock_guard lock(q.mutex);
            if (index < q.input.size())
                q.input.erase(q.input.begin() + static_cast<std::ptrdiff_t>(index));
        }
        if (eaten)
            continue;
        if (remove)
            NoteInputRetrieved(msg);
        out = msg;
        return true;
    }
}

// Tries the sources one after another and stops at the first that gives a message. The order of
// the blocks is the priority the application sees, so moving one changes which message wins.
bool PeekInternal(ThreadQueue& q, MSG& out, HWND filter, UINT min, UINT max, UINT flags)
{
    const bool remove = (flags & PM_REMOVE) != 0;
    // The high word of the flags may limit the kinds looked at: PM_REMOVE with QS_PAINT shifted up
    // is 0x00200001, which leaves kinds at 0x20 and skips posted, input and timer messages. Sent
    // messages and the quit flag are handled whatever the kinds.
    UINT kinds = flags >> 16;
    if (kinds == 0)
        kinds = QS_ALLINPUT | QS_ALLPOSTMESSAGE;
    // Sent messages run their window procedures here and are not returned to the caller. They may
    // post or destroy, so they come before the queues are searched.
    ProcessSentMessages(q);
    bool found = false;
    if (kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE))
        found = TakePosted(q, q.posted, filter, min, max, remove, out);
    if (!found && (kinds & QS_INPUT))
        found = TakeInput(q, filter, min, max, remove, out);
    // Quit is a flag, not a queued message, so posted and input messages that match are delivered
    // before it. It belongs to no window, hence the need for an empty window filter.
    if (!found && filter == nullptr && InRange(WM_QUIT, min, max)) {
        std::lock_guard lock(q.mutex);
        if (q.quit) {
            out = Stamp(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
            if (remove)
                q.quit = false;
            found = true;
        }
    }
    HWND paint = nullptr;
    // Nothing is taken off a list here, with or without PM_REMOVE: a window is found again for as
    // long as it still needs painting.
    if (!found && (kinds & QS_PAINT) && InRange(WM_PAINT, min, max) && FindWindowToPaint(q, filter, paint)) {
        out = Stamp(paint, WM_PAINT, 0, 0);
        found = true;
    }
    if (!found && (kinds & QS_TIMER))
        found = TakeDueTimer(q, filter, min, max, remove, out);
    if (!found)
        return false;
    // Kept for GetMessagePos and GetMessageTime, also after a mere peek. It is copied before the
    // hooks run, so what they change in out does not reach it.
    q.last = out;
    if (AnyHook(WH_GETMESSAGE))
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&out));
    return true;
}

// Puts a shared record on the target's queue, wakes that thread and, unless notify, waits on its
// own queue until the record is marked done. The answer comes from ProcessSentMessages or
// ReplyMessage on the target thread, or from QueueHolder when that thread ends.
LRESULT SendAcrossThreads(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT msg, WPARAM wParam,
                          LPARAM lParam, bool notify, DWORD timeoutMs, bool* timedOut,
                          std::function<LRESULT()> call)
{
    auto sent = std::make_shared<SentMessage>();
    sent->call = std::move(call);
    sent->hwnd = hwnd;
    sent->message = msg;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->notify = notify;
    const auto self = CurrentQueue();
    // A record without a sender is one nobody waits for; the answering code checks for this before
    // it touches the sender's lock.
    if (!notify)
        sent->sender = self;
    {
        std::lock_guard lock(target->mutex);
        if (target->ended) // the thread ended after the sender found its queue
            return 0;
        target->sent.push_back(sent);
    }
    target->wake.Signal();
    if (notify)
        return 0;
    // The time-out runs on the layer's clock; under virtual time nobody else moves it (win/syncinternal.h).
    const WaitDeadline deadline(timeoutMs);
    for (;;) {
        {
            std::lock_guard lock(self->mutex);
            if (sent->done)
                return sent->result;
        }
        // While waiting, this thread still answers messages sent to it, so two threads sending to each other
        // never deadlock.
        ProcessSentMessages(*self);
        const int wait = deadline.NextSlice();
        // On time-out the record stays in the target's queue and may still be delivered later.
        // Shared ownership keeps it valid when the target then writes an answer nobody reads.
        if (wait == 0) {
            deadline.Expire();
            if (timedOut)
                *timedOut = true;
            return 0;
        }
        display::WaitForWork(self->wake, wait);
        // Cleared before done is looked at again. An answer is marked done before its signal, so
        // one that arrives ahead of the clear is seen by the check, and a later one ends the next
        // wait.
        self->wake.Clear();
    }
}

} // namespace queueimpl

using namespace queueimpl;

// Creates the calling thread's queue on first use and registers it. The holder is thread-local, so
// its destructor runs as the thread exits and closes the queue.
std::shared_ptr<ThreadQueue> CurrentQueue()
{
    thread_local QueueHolder holder;
    if (!holder.queue) {
        holder.queue = std::make_shared<ThreadQueue>();
        holder.queue->threadId = GetCurrentThreadId();
        ThreadRegistry& r = Registry();
        std::lock_guard lock(r.mutex);
        r.queues[holder.queue->threadId] = holder.queue;
    }
    return holder.queue;
}

// Gives null for a thread that has ended or has not yet used its queue; just the calling thread
// gets one made on demand. Callers must check, as a post or send to such a thread fails.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId)
{
    if (threadId == GetCurrentThreadId())
        return CurrentQueue();
    ThreadRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.queues.find(threadId);
    return it == r.queues.end() ? nullptr : it->second.lock();
}

bool IsCurrentThread(const Window& w) { return w.threadId == GetCurrentThreadId(); }

bool MessageMatches(const MSG& msg, HWND filter, UINT min, UINT max)
{
    if (!InRange(msg.message, min, max))
        return false;
    if (filter == nullptr)
        return true;
    // The handle value -1 asks for messages that belong to no window, such as those of
    // PostThreadMessage.
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return msg.hwnd == nullptr;
    // A window filter also lets through messages for the windows below it.
    return msg.hwnd == filter || (msg.hwnd != nullptr && SameOrAncestor(filter, msg.hwnd));
}

void PostToQueue(ThreadQueue& q, const MSG& msg, bool inputLane)
{
    {
        std::lock_guard lock(q.mutex);
        (inputLane ? q.input : q.posted).push_back(msg);
    }
    q.wake.Signal();
}

// Needs the window's record to be still findable, since the record names the thread whose queue is
// cleaned. Sent messages are left in place: ProcessSentMessages looks their window up on delivery
// and answers 0 when it is gone.
void DropQueuedMessages(HWND hwnd)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    const auto q = w ? QueueOfThread(w->threadId) : nullptr;
    if (!q)
        return;
    std::lock_guard lock(q->mutex);
    const auto of = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), of), q->posted.end());
    q->input.erase(std::remove_if(q->input.begin(), q->input.end(), of), q->input.end());
}

// Hands the last references to the owner thread, which may be running a procedure on a borrowed
// record. ProcessSentMessages lets them go there.
void RetireOnOwnerThread(const WindowPtr& w)
{
    const auto q = QueueOfThread(w->threadId);
    if (!q)
        return; // its thread has ended: nothing of it can be borrowing
    std::lock_guard lock(q->mutex);
    q->retired.push_back(w);
}

// Delivers the waiting sent messages one at a time, oldest first, and returns whether there were
// any. The lock is dropped around each delivery, so a procedure can send, post or come back into
// this function.
bool ProcessSentMessages(ThreadQueue& q)
{
    bool any = false;
    // Declared outside the loop so that the retired windows are released on return, after the
    // queue's lock has been let go.
    std::vector<WindowPtr> released;
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lock(q.mutex);
            if (released.empty())
                released.swap(q.retired);
            if (q.sent.empty())
                return any;
            s = q.sent.front();
            q.sent.pop_front();
        }
        any = true;
        // A stack, not a single slot: a procedure that pumps messages can receive another one
        // inside the first. InSendMessage and ReplyMessage look at the innermost.
        q.receiving.push_back(s);
        LRESULT result = 0;
        // The handle is looked up at delivery, since the window may have been destroyed while the
        // message waited. In that case neither call nor the procedure runs, and the sender gets 0.
        if (const WindowPtr w = FindWindowRecord(s->hwnd); w && IsCurrentThread(*w))
            result = s->call ? s->call() : CallWindowProcedure(*w, s->message, s->wParam, s->lParam);
        q.receiving.pop_back();
        if (s->notify || !s->sender)
            continue;
        std::lock_guard lock(s->sender->mutex);
        // ReplyMessage may have answered already; its result stands, and the procedure's own
        // return value is dropped.
        if (!s->done) {
            s->result = result;
            s->done = true;
        }
        s->sender->wake.Signal();
    }
}

// Runs a function where the window's procedure would run, directly or through the owner's sent
// messages. WM_NULL merely fills the record, as call takes the procedure's place. Gives 0 when the
// owner thread has no queue.
LRESULT CallOnWindowThread(const WindowPtr& w, std::function<LRESULT()> call)
{
    if (IsCurrentThread(*w))
        return call();
    const auto target = QueueOfThread(w->threadId);
    if (!target)
        return 0;
    return SendAcrossThreads(target, w->handle, WM_NULL, 0, 0, false, INFINITE, nullptr, std::move(call));
}

// Blocks until there may be something to do; callers must look again, because a return does not
// promise a message. False means that the idle hook ended the run and a quit was posted.
bool WaitForQueue(const ModalLoop* loop)
{
    const auto q = CurrentQueue();
    if (IsVirtualClock()) {
        if (IdleHook()) {
            if (IdleHook()(loop))
                return true;
            PostQuitMessage(1);
            return false;
        }
        ULONGLONG due = 0;
        // Without an idle hook, virtual time jumps straight to the next due timer. With none due,
        // the code falls through to the real wait.
        if (NextDue(*q, due)) {
            const ULONGLONG now = TickNow();
            if (due > now)
                AdvanceVirtualClock(due - now);
            return true;
        }
    }
    FlushDesktop();
    int timeout = -1;
    ULONGLONG due = 0;
    if (NextDue(*q, due)) {
        const ULONGLONG now = TickNow();
        // A timer due at 1500 with the clock at 1200 gives 300 ms, and one already due gives 0.
        // The cap keeps a distant one within int, since a negative timeout stands for no limit.
        timeout = due <= now ? 0 : static_cast<int>(std::min<ULONGLONG>(due - now, 0x7FFFFFFF));
    }
    // A modal loop can ask to be woken sooner: a slice of 50 cuts those 300 ms to 50, and stands
    // alone when no timer is set.
    if (loop != nullptr && loop->sliceMs != INFINITE)
        timeout = timeout < 0 ? static_cast<int>(std::min<DWORD>(loop->sliceMs, 0x7FFFFFFF))
                              : std::min(timeout, static_cast<int>(std::min<DWORD>(loop->sliceMs, 0x7FFFFFFF)));
    const display::WaitResult result = display::WaitForWork(q->wake, timeout);
    q->wake.Clear();
    if (result.host)
        PumpHostEvents();
    return true;
}

// Covers what PeekInternal could deliver without a filter, but takes nothing and calls no hooks.
// The tests needing more than the queue's lists come after its lock is released.
bool HasPendingWork()
{
    const auto q = CurrentQueue();
    {
        std::lock_guard lock(q->mutex);
        if (!q->posted.empty() || !q->input.empty() || !q->sent.empty() || q->quit)
            return true;
    }
    if (HasRawInput())
        return true;
    HWND paint = nullptr;
    if (FindWindowToPaint(*q, nullptr, paint))
        return true;
    ULONGLONG due = 0;
    return NextDue(*q, due) && due <= TickNow();
}

namespace {
// x in the low half and y in the high half of one atomic, so a reader on another thread cannot
// pair the x of one move with the y of the next.
constinit std::atomic<uint64_t> g_cursor { 0 };
} // namespace

POINT CursorScreenPos()
{
    const uint64_t v = g_cursor.load();
    return POINT { static_cast<LONG>(static_cast<uint32_t>(v)), static_cast<LONG>(static_cast<uint32_t>(v >> 32)) };
}

void SetCursorScreenPos(POINT pt)
{
    // Going through uint32_t stops a negative x from spreading its sign bits over y: (-1, 2) is
    // stored as 0x00000002FFFFFFFF and reads back as (-1, 2).
    g_cursor.store(static_cast<uint32_t>(pt.x) | (static_cast<uint64_t>(static_cast<uint32_t>(pt.y)) << 32));
}

bool NextTimerDue(ULONGLONG& dueMs) { return NextDue(*CurrentQueue(), dueMs); }

bool WaitForOtherThreads(int timeoutMs)
{
    const auto q = CurrentQueue();
    const display::WaitResult result = display::WaitForWork(q->wake, timeoutMs);
    q->wake.Clear();
    return result.woken || result.watched;
}

void ResetThreadForTesting()
{
    for (const WindowPtr& w : ChildrenOf(*DesktopWindow()))
        if (IsCurrentThread(*w))
            DestroyWindow(w->handle);
    for (const WindowPtr& w : ChildrenOf(*MessageRoot()))
        if (IsCurrentThread(*w))
            DestroyWindow(w->handle);
    // The queue is emptied after the windows are destroyed, so messages posted by their
    // destruction go too.
    const auto q = CurrentQueue();
    {
        std::lock_guard lock(q->mutex);
        q->posted.clear();
        q->input.clear();
        q->quit = false;
    }
    q->timers.clear();
    q->focus = q->active = q->capture = nullptr;
    q->paintPending = 0;
}

void SetTraceHook(TraceHook hook) { Tracer() = std::move(hook); }

void SetIdleWaitHook(IdleWaitHook hook) { IdleHook() = std::move(hook); }

// Queues a finished input message in the input lane, where the mouse and keyboard hooks see it on
// retrieval. Fails when the window or its thread's queue is gone.
BOOL PostInputMessage(const MSG& msg)
{
    const WindowPtr w = FindWindowRecord(msg.hwnd);
    const auto q = w ? QueueOfThread(w->threadId) : nullptr;
    if (!q)
        return FALSE;
    PostToQueue(*q, msg, true);
    return TRUE;
}

// The one place in these queues where a window procedure is called, for sent and dispatched
// messages alike. It must run on the window's own thread: the dispatch mark and the handler stack
// are thread-local.
LRESULT CallWindowProcedure(const Window& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = w.handle; // the procedure may destroy the window: w is not read once it runs
    if (Tracer())
        Tracer()(TraceEntry { hwnd, msg, wParam, lParam, !t_dispatching });
    const bool wasDispatching = t_dispatching;
    t_dispatching = false;
    // The serial tells two runs of a handler on the same window apart, which the handle alone
    // could not.
    t_handlers.push_back(RunningHandler { hwnd, ++t_handlerSerial });
    if (AnyHook(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp { lParam, wParam, msg, hwnd };
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    }
    // Read after the WH_CALLWNDPROC hooks, so a procedure they replaced is already the new one.
    const WNDPROC proc = w.wndProc;
    const LRESULT result = proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
    if (AnyHook(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret { result, lParam, wParam, msg, hwnd };
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret));
    }
    t_handlers.pop_back();
    t_dispatching = wasDispatching;
    return result;
}

size_t HandlerDepth() { return t_handlers.size(); }

// Returns the old floor, so a caller can put it back after its own loop; HandlerDepth gives the
// value that shuts out the handlers running now.
size_t SetApplicationLoopFloor(size_t depth) { return std::exchange(t_loopFloor, depth); }

// The dispatch of one message: DispatchMessage marks it so the trace tells dispatched from sent messages.
LRESULT queueimpl::DispatchToWindow(const WindowPtr& w, const MSG& msg)
{
    t_dispatching = true;
    const LRESULT result = CallWindowProcedure(*w, msg.message, msg.wParam, msg.lParam);
    t_dispatching = false;
    return result;
}

} // namespace win

DWORD GetCurrentThreadId()
{
    // Asked for every window look-up and every message sent: the thread's number is issued on its first call and
    // kept where reading it needs no initialisation check.
    static constinit std::atomic<DWORD> next { 0x1000 };
    thread_local constinit DWORD id = 0;
    // 0 means not issued yet, which works because numbers start at 0x1000: the first thread to ask
    // gets 4096, the next 4100.
    if (id == 0) [[unlikely]]
        id = next.fetch_add(4);
    return id;
}
