// Activation, keyboard focus, mouse capture and the enabled state.
#include "win/errors.h"
#include "win/windowcore.h"

#include <atomic>

namespace win {
namespace {

// One value for the process, while the active window is kept per queue; atomic because threads
// with different queues read and write it.
std::atomic<HWND> g_foreground { nullptr };

// The window has to belong to the calling thread because ActivateWindow records it in that
// thread's queue.
bool Activatable(const Window& w)
{
    return !w.destroying && IsTopLevel(w) && w.IsVisibleStyle() && w.IsEnabledStyle()
        && !(w.exStyle & WS_EX_NOACTIVATE) && IsCurrentThread(w);
}

// The window to activate when hwnd gives activation away: its owner, else the highest other window that can be.
WindowPtr NextToActivate(const Window& leaving)
{
    if (const WindowPtr owner = FindWindowRecord(leaving.owner); owner && Activatable(*owner) && !(owner->style & WS_MINIMIZE))
        return owner;
    // Windows owned by the leaving window, or by a window inside it, are passed over, as are
    // minimized ones.
    for (const WindowPtr& w : ChildrenOf(*DesktopWindow()))
        if (w->handle != leaving.handle && Activatable(*w) && !(w->style & WS_MINIMIZE) && !SameOrAncestor(leaving.handle, w->owner))
            return w;
    return nullptr;
}

// Climbs the owner chain to the window without an owner and records w there. Activating a dialog
// owned by a main window notes the dialog on the main window; activating the main window itself
// notes the main window again.
void NoteLastActivePopup(const Window& w)
{
    WindowPtr root = FindWindowRecord(w.handle);
    while (root && root->owner)
        root = FindWindowRecord(root->owner);
    if (root)
        root->lastActivePopup = w.handle;
}

} // namespace

// Runs in a fixed order: hook, z-order, stored state, messages to the old window, messages to the
// new one. Each message can run a handler that destroys w or activates something else, hence the
// repeated checks.
void ActivateWindow(const WindowPtr& w, bool mouse, bool changeZOrder)
{
    const auto q = CurrentQueue();
    const HWND old = q->active;
    if (Gone(w) || old == w->handle)
        return;
    CBTACTIVATESTRUCT cbt { mouse ? TRUE : FALSE, old };
    // The hook is asked before anything changes, so a nonzero answer leaves the old window active
    // with no message sent.
    if (AnyHook(WH_CBT) && CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(w->handle), reinterpret_cast<LPARAM>(&cbt)))
        return;
    if (changeZOrder) {
        // SWP_NOACTIVATE keeps the move to the top from starting an activation of its own inside
        // this one.
        SetWindowPos(w->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (Gone(w))
            return;
    }
    const WindowPtr previous = FindWindowRecord(old);
    // Stored before the messages go out, so a handler that calls GetActiveWindow already sees the
    // new window.
    q->active = w->handle;
    g_foreground.store(w->handle);
    NoteLastActivePopup(*w);
    if (previous) {
        SendTo(previous, WM_NCACTIVATE, FALSE, 0);
        SendTo(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (previous->style & WS_MINIMIZE) ? 1 : 0),
               reinterpret_cast<LPARAM>(w->handle));
    }
    // If a handler activated another window, that newer activation stands and w gets no activation
    // messages.
    if (Gone(w) || q->active != w->handle)
        return;
    // With no previous window the thread goes from inactive to active; DeactivateFor sends the
    // matching FALSE when nothing is left to activate.
    if (!previous)
        SendTo(w, WM_ACTIVATEAPP, TRUE, 0);
    SendTo(w, WM_NCACTIVATE, TRUE, 0);
    SendTo(w, WM_ACTIVATE, MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, (w->style & WS_MINIMIZE) ? 1 : 0),
           reinterpret_cast<LPARAM>(old));
    if (Gone(w) || q->active != w->handle)
        return;
    // A window that took activation without taking the focus (its handler skipped the default) leaves none
    // behind in the window it replaced.
    if (q->focus != nullptr && !SameOrAncestor(w->handle, q->focus))
        SetFocusInternal(nullptr);
}

void DeactivateFor(HWND hwnd)
{
    const auto q = CurrentQueue();
    const WindowPtr leaving = FindWindowRecord(hwnd);
    if (!leaving || q->active == nullptr)
        return;
    const WindowPtr active = FindWindowRecord(q->active);
    // Giving activation away is due when hwnd is the active window or owns it.
    bool affected = false;
    // Walks from the active window up through its owners, so a main window that goes away also
    // counts while a dialog it owns is active.
    for (WindowPtr cur = active; cur; cur = FindWindowRecord(cur->owner))
        affected |= cur->handle == hwnd;
    if (!affected)
        return;
    if (const WindowPtr next = NextToActivate(*leaving)) {
        ActivateWindow(next, false, true);
        return;
    }
    // Reached when no other window can take over; the state is cleared before the messages, as in
    // ActivateWindow.
    q->active = nullptr;
    g_foreground.store(nullptr);
    if (active) {
        SendTo(active, WM_NCACTIVATE, FALSE, 0);
        SendTo(active, WM_ACTIVATE, WA_INACTIVE, 0);
        SendTo(active, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (q->focus != nullptr && SameOrAncestor(hwnd, q->focus))
        SetFocusInternal(nullptr);
}

// Moves the focus without checking thread or activation, which SetFocus does first. Null clears
// the focus. Returns the previous focus window, or null when a hook refuses the change.
HWND SetFocusInternal(HWND hwnd)
{
    const auto q = CurrentQueue();
    const HWND old = q->focus;
    if (old == hwnd)
        return old;
    if (AnyHook(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old)))
        return nullptr;
    // Set before WM_KILLFOCUS is sent; the check after it relies on this to notice a handler that
    // moved the focus.
    q->focus = hwnd;
    if (const WindowPtr o = FindWindowRecord(old))
        SendTo(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // A WM_KILLFOCUS handler may have moved the focus on already; then that move stands.
    if (q->focus != hwnd)
        return old;
    if (const WindowPtr n = FindWindowRecord(hwnd))
        SendTo(n, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// Takes the focus out of hwnd and its descendants. A child passes it to its parent if that is
// shown and not being destroyed; otherwise no window has it.
void FocusLeaving(HWND hwnd)
{
    const auto q = CurrentQueue();
    if (q->focus == nullptr || !SameOrAncestor(hwnd, q->focus))
        return;
    const WindowPtr w = FindWindowRecord(hwnd);
    HWND next = nullptr;
    if (w && w->IsChild()) {
        const WindowPtr parent = FindWindowRecord(w->parent);
        if (parent && !parent->destroying && IsShownOnScreen(*parent))
            next = parent->handle;
    }
    SetFocusInternal(next);
}

void CaptureLeaving(HWND hwnd)
{
    const auto q = CurrentQueue();
    if (q->capture != nullptr && SameOrAncestor(hwnd, q->capture))
        ReleaseCapture();
}

} // namespace win

HWND SetActiveWindow(HWND hWnd)
{
    using namespace win;
    const auto q = CurrentQueue();
    const HWND old = q->active;
    // Null gives activation away, which may activate another window. The result is the window that
    // was active before the call.
    if (hWnd == nullptr) {
        if (const WindowPtr a = FindWindowRecord(old))
            DeactivateFor(a->handle);
        return old;
    }
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return nullptr;
    // A child window stands for its top-level window, since only that can be active.
    const WindowPtr root = FindWindowRecord(GetAncestor(hWnd, GA_ROOT));
    if (!root || !IsCurrentThread(*root))
        return nullptr;
    ActivateWindow(root, false, true);
    return old;
}

HWND GetActiveWindow() { return win::CurrentQueue()->active; }

HWND GetForegroundWindow()
{
    // The stored handle can outlive its window, so it is checked on each read.
    const HWND h = win::g_foreground.load();
    return IsWindow(h) ? h : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    const win::WindowPtr root = win::FindWindowRecord(GetAncestor(hWnd, GA_ROOT));
    if (!root || !win::IsCurrentThread(*root))
        return FALSE;
    win::ActivateWindow(root, false, true);
    return TRUE;
}

BOOL BringWindowToTop(HWND hWnd)
{
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND SetFocus(HWND hWnd)
{
    using namespace win;
    if (hWnd == nullptr)
        return SetFocusInternal(nullptr);
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return nullptr;
    if (!IsCurrentThread(*w)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const auto q = CurrentQueue();
    if (q->focus == hWnd)
        return hWnd;
    const WindowPtr root = FindWindowRecord(GetAncestor(hWnd, GA_ROOT));
    // Activation comes first because its handlers may set a focus of their own; the
    // SetFocusInternal call below then has the last word.
    if (root && root->handle != q->active && IsTopLevel(*root)) {
        ActivateWindow(root, false, true);
        if (Gone(w))
            return nullptr;
    }
    return SetFocusInternal(hWnd);
}

HWND GetFocus() { return win::CurrentQueue()->focus; }

HWND SetCapture(HWND hWnd)
{
    using namespace win;
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w || !IsCurrentThread(*w))
        return nullptr;
    const auto q = CurrentQueue();
    const HWND old = q->capture;
    if (old == hWnd)
        return old;
    // Stored before the message, so the old window's handler sees the new capture through
    // GetCapture.
    q->capture = hWnd;
    if (const WindowPtr o = FindWindowRecord(old))
        SendTo(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL ReleaseCapture()
{
    using namespace win;
    const auto q = CurrentQueue();
    const HWND old = q->capture;
    // Cleared first, so a handler that calls ReleaseCapture again finds no capture and the
    // messages don't repeat.
    q->capture = nullptr;
    if (const WindowPtr o = FindWindowRecord(old))
        SendTo(o, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return win::CurrentQueue()->capture; }

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    using namespace win;
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = w->IsEnabledStyle() ? FALSE : TRUE;
    // Nothing to do if the state already fits: enabling an enabled window has wasDisabled FALSE,
    // both sides are true, and no message is sent.
    if ((bEnable != FALSE) == !wasDisabled)
        return wasDisabled;
    if (!bEnable) {
        // Sent while the window is still enabled, so it can end a mode such as a drag before input
        // stops. The handler may destroy the window.
        SendTo(w, WM_CANCELMODE, 0, 0);
        if (Gone(w))
            return wasDisabled;
        w->style |= WS_DISABLED;
        const auto q = CurrentQueue();
        if (q->focus != nullptr && SameOrAncestor(hWnd, q->focus))
            SetFocusInternal(nullptr);
    } else {
        w->style &= ~WS_DISABLED;
    }
    // Clearing the focus above runs handlers too, so the window may be gone by now.
    if (!Gone(w))
        SendTo(w, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    const win::WindowRef w = win::WindowForCallOrFail(hWnd);
    return w && w->IsEnabledStyle() ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd)
{
    win::WindowRef cur = win::FindWindowForCall(hWnd);
    if (!cur)
        return FALSE;
    // Every window up to the desktop must have the visible style; a visible child of a hidden
    // parent counts as hidden.
    for (; cur && !win::IsDesktop(cur->handle); cur = win::FindWindowForCall(cur->parent))
        if (!cur->IsVisibleStyle())
            return FALSE;
    return TRUE;
}
