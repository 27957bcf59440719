// Private to the window core's files: the thread queues, timers, hooks and the helpers the core's files share.
// The rest of the layer uses win/windowimpl.h and the public calls.
#pragma once

#include "display/Wait.h"
#include "win/crt.h"
#include "win/inputinternal.h"
#include "win/modalloop.h"
#include "win/windowimpl.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win {

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    ULONGLONG due = 0;
    TIMERPROC proc = nullptr;
    bool system = false; // WM_SYSTIMER
    DWORD serial = 0;    // carried in MSG::lPrivate of its ticks, so a killed or replaced timer's tick is dropped
};

struct ThreadQueue;

struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool notify = false; // SendNotifyMessage: nobody waits
    bool done = false;   // guarded by the sender's queue mutex
    std::shared_ptr<ThreadQueue> sender;
    std::function<LRESULT()> call; // set: the layer's own work run on the window's thread instead of its procedure
};

struct ThreadQueue {
    DWORD threadId = 0;
    display::WakeEvent wake;

    // Shared with other threads: guarded by mutex.
    std::mutex mutex;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<std::shared_ptr<Window>> retired; // records of its windows freed by another thread, released here
    bool quit = false;
    int quitCode = 0;
    bool ended = false; // its thread has ended: a send arriving now is answered 0 at once

    // The owning thread's alone.
    std::vector<Timer> timers;
    DWORD nextTimerSerial = 1;
    UINT_PTR nextThreadTimerId = 1;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    MSG last {};                                  // the last message retrieved (GetMessagePos, GetMessageTime)
    std::vector<std::shared_ptr<SentMessage>> receiving; // cross-thread sends being handled, innermost last
    std::vector<ModalLoop*> loops;
    size_t paintPending = 0; // windows of the thread with something to paint (a hint; rescanned when non-zero)
};

std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
bool IsCurrentThread(const Window& w);

// Queue helpers.
void PostToQueue(ThreadQueue& q, const MSG& msg, bool inputLane);
void DropQueuedMessages(HWND hwnd); // of a destroyed window: posted and input messages
// Runs the cross-thread sends waiting for this thread (and releases its retired records). TRUE when any ran.
bool ProcessSentMessages(ThreadQueue& q);
// The last reference to a record freed by a thread other than its own, for the window's thread to drop when it next
// looks at its queue, where no call of it can be borrowing the record (FindWindowForCall).
void RetireOnOwnerThread(const WindowPtr& w);
// Runs call on w's thread and returns its result: at once on that thread, else handed over like a sent message
// while the caller waits (answering what is sent to it meanwhile). 0 when w's thread has ended.
LRESULT CallOnWindowThread(const WindowPtr& w, std::function<LRESULT()> call);
// Blocks the calling thread until something may have arrived (or the next timer is due); in tests, asks the idle
// hook instead of sleeping. FALSE when the hook found nothing left to happen (WM_QUIT has been posted).
bool WaitForQueue(const ModalLoop* loop);
// Window procedures running on this thread, outermost first. A peek is an application loop's idle point only
// while more handlers run than when the innermost layer loop started (the floor); the setter returns the old one.
size_t HandlerDepth();
size_t SetApplicationLoopFloor(size_t depth);
bool MessageMatches(const MSG& msg, HWND filter, UINT min, UINT max);

// Timers (timer.cpp).
bool TakeDueTimer(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG& out);
void KillWindowTimers(ThreadQueue& q, HWND hwnd);
bool IsTimerTickLive(const ThreadQueue& q, const MSG& msg);
bool NextDue(const ThreadQueue& q, ULONGLONG& due);

// Hooks (hook.cpp).
// Hooks installed per type, from WH_MSGFILTER to WH_MOUSE_LL: every message sent asks, so the count is read here.
inline constexpr int kFirstHookType = WH_MSGFILTER;
inline constexpr int kLastHookType = WH_MOUSE_LL;
extern constinit std::atomic<int> g_hookCounts[kLastHookType - kFirstHookType + 1];
inline bool IsHookType(int idHook) { return idHook >= kFirstHookType && idHook <= kLastHookType; }
inline bool AnyHook(int idHook) { return IsHookType(idHook) && g_hookCounts[idHook - kFirstHookType].load() > 0; }
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam);

// Painting (paint.cpp).
bool NeedsPaint(const Window& w);
bool FindWindowToPaint(ThreadQueue& q, HWND filter, HWND& out);
void SetNeedsPaintFlags(Window& w, bool update, bool erase, bool frame, bool internal);
void ClearPaintState(Window& w);
void InvalidateWindowArea(Window& w, const RECT* clientRect, bool erase, bool frame, bool children);
// A shown, moved or resized window: its own area and what it uncovered in its parent (rectangles in the parent's
// client coordinates; oldRect may be empty).
void RepaintAfterMove(Window& w, const RECT& oldRect, bool sizeChanged, bool wasShown, bool isShown);
// WS_EX_LAYOUTRTL was switched on or off: what was due to be painted stays where it is on the screen, and the window
// with its children (now placed from the other edge) is repainted.
void MirroringChanged(Window& w);
// Sends WM_NCPAINT / WM_ERASEBKGND now to the window (and its children when children) if they are owed.
void EraseNow(Window& w, bool children);
void UpdateNow(Window& w, bool children);
// Keeps the top-level backing raster the size of the window.
void ResizeRaster(Window& w);
// Fills a top-level window's raster with the desktop's pixels under its rectangle.
void CopyBehind(Window& w, const display::Raster& desktop);

// Windows (window*.cpp).
std::vector<WindowPtr> ChildrenOf(const Window& w); // z-order snapshot, live records only
void UnlinkFromParent(Window& w);
void LinkToParent(Window& w, HWND parent, HWND insertAfter);
WindowPtr MessageRoot();
// The desktop's record, also when the handle table had no value left for it.
const WindowPtr& DesktopWindow();
bool SameOrAncestor(HWND ancestor, HWND hwnd); // hwnd == ancestor or a descendant of it
void SetWindowTextInternal(Window& w, const char* text);
// Places w in its parent's z-order. Top-level windows keep what they own above them; with bringOwners, a move to
// the top brings w's owners along below it.
void ApplyZOrder(Window& w, HWND insertAfter, bool bringOwners = true);

// Activation and focus (focus.cpp).
void ActivateWindow(const WindowPtr& w, bool mouse, bool changeZOrder);
void DeactivateFor(HWND hwnd);  // a hidden or destroyed top-level window gives activation away
void FocusLeaving(HWND hwnd);   // focus inside hwnd (hidden, disabled, destroyed) moves out
void CaptureLeaving(HWND hwnd);
HWND SetFocusInternal(HWND hwnd);

// GetDCEx: the update region clips the DC without validating it (the layer's own erase).
constexpr DWORD kDcxUpdateRegion = 0x40000000;

// The desktop (desktop.cpp).
std::shared_ptr<display::Raster> DesktopDrawingRaster();
void NoteWindowAreaChanged(const RECT& screenRect);
void EnsureDesktop();

// Classes (classregistry.cpp).
std::shared_ptr<WindowClass> FindWindowClass(LPCSTR name);
void CountClassWindow(WindowClass& c, int delta);

// Text helpers (EqualNoCase is win/crt.h's).
std::string ClassNameOf(LPCSTR name); // "#<atom>" for an atom

// Sends through the procedure when the window is alive on this thread; 0 otherwise.
LRESULT SendTo(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE once the record is gone (destroyed inside a handler).
inline bool Gone(const WindowPtr& w) { return !w || w->destroyed; }

} // namespace win
