// Mouse input: from a desktop point to the messages Windows would queue, with hit testing, activation on a press,
// the cursor, capture and double clicks by class style.
#include "win/inputinternal.h"
#include "win/inputstate.h"

#include "win/image.h"
#include "win/input.h"
#include "win/mdi.h"
#include "win/mousetrack.h"
#include "win/nonclient.h"
#include "win/rect.h"
#include "win/sysparams.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include <cstdlib>
#include <deque>

namespace win::input {

MouseState& Mouse()
{
    static MouseState state;
    return state;
}

WPARAM MouseKeyFlags()
{
    const auto& k = Keyboard().async;
    WPARAM flags = 0;
    if (k[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (AsyncDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (AsyncDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

namespace {

constexpr UINT kClientDown[] = { 0, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN };
constexpr UINT kNonClientDown[] = { 0, WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN };
constexpr int kButtonKey[] = { 0, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON };

// The deepest visible, enabled child of parent under pt whose hit test is not HTTRANSPARENT, with its hit code; a
// transparent child (a group box) lets its own children, then the siblings beneath it take the point, as Windows
// does. Null when no child takes it.
HWND ChildAt(HWND parent, POINT pt, LRESULT& hit)
{
    POINT local = pt;
    ScreenToClient(parent, &local);
    RECT client;
    if (!GetClientRect(parent, &client) || !PtInRect(&client, local))
        return nullptr;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        if (!IsWindowVisible(child) || !IsWindowEnabled(child) || !GetWindowRect(child, &r) || !PtInRect(&r, pt))
            continue;
        // The child's own children come first, as Windows hit-tests them: controls placed on a transparent
        // window (a static used as a container) still take the point.
        if (HWND deeper = ChildAt(child, pt, hit))
            return deeper;
        if (!IsWindow(child) || !IsWindow(parent))
            return nullptr;
        const LRESULT code = SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        if (!IsWindow(child) || !IsWindow(parent))
            return nullptr;
        if (code == HTTRANSPARENT)
            continue;
        hit = code;
        return child;
    }
    return nullptr;
}

// The deepest visible window at pt whose hit test is not HTTRANSPARENT; disabled children pass the point on, a
// disabled top-level window takes it for its whole area (and the caller drops the input).
HWND WindowAt(POINT pt, LRESULT& hit)
{
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        RECT r;
        if (!IsWindowVisible(top) || !GetWindowRect(top, &r) || !PtInRect(&r, pt))
            continue;
        HWND target = top;
        if (!IsIconic(top) && IsWindowEnabled(top)) {
            if (HWND child = ChildAt(top, pt, hit))
                return child;
        }
        for (HWND w = target; w;) {
            hit = SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            if (!IsWindow(w))
                return nullptr;
            if (hit != HTTRANSPARENT)
                return w;
            w = (GetWindowLongPtr(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr;
        }
    }
    hit = HTNOWHERE;
    return nullptr;
}

HWND TopLevel(HWND hwnd)
{
    HWND root = GetAncestor(hwnd, GA_ROOT);
    return root ? root : hwnd;
}

bool ClassHasDoubleClicks(HWND hwnd) { return (GetClassLong(hwnd, GCL_STYLE) & CS_DBLCLKS) != 0; }

LPARAM ClientPoint(HWND hwnd, POINT screen)
{
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

void SendSetCursor(HWND hwnd, LRESULT hit, UINT mouseMessage)
{
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
        MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(hit)), mouseMessage));
}

// The window of target's owner group that takes the input its disabled owners refuse: the group's last active
// window when it is shown and enabled, else the highest such window of the group.
HWND EnabledPopupOf(HWND target)
{
    const HWND top = TopLevel(target);
    const HWND root = GetAncestor(top, GA_ROOTOWNER);
    if (!root)
        return nullptr;
    auto takes = [&](HWND w) {
        if (!w || w == top || !IsWindowVisible(w) || !IsWindowEnabled(w))
            return false;
        if (GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_NOACTIVATE)
            return false;
        return GetAncestor(w, GA_ROOTOWNER) == root;
    };
    if (const HWND last = GetLastActivePopup(root); takes(last))
        return last;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (takes(w))
            return w;
    }
    return nullptr;
}

void ActivateEnabledPopup(HWND target)
{
    const HWND popup = EnabledPopupOf(target);
    if (!popup)
        return;
    BringWindowToTop(popup);
    if (IsWindow(popup))
        nc::StartCaptionFlash(popup);
}

// WM_MOUSEACTIVATE for a press in an inactive top-level window; false when the press is to be eaten.
bool ActivateOnPress(HWND target, LRESULT hit, UINT message)
{
    HWND top = TopLevel(target);
    if (top == GetActiveWindow())
        return true;
    const LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
        MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(hit)), message));
    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(top) && IsWindowEnabled(top))
        SetActiveWindow(top);
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// The message for a press: a double click when the previous press of the same button was on the same window
// within the double-click time and rectangle (client presses only for CS_DBLCLKS classes).
UINT PressMessage(HWND hwnd, int button, bool nonClient, POINT pt, DWORD now)
{
    ClickRecord& last = Mouse().lastClick;
    const bool near = std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2
        && std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    const bool pair = last.valid && last.hwnd == hwnd && last.button == button && last.nonClient == nonClient
        && now - last.time <= GetDoubleClickTime() && near;
    const UINT down = nonClient ? kNonClientDown[button] : kClientDown[button];
    if (pair) {
        last.valid = false;
        if (nonClient || ClassHasDoubleClicks(hwnd))
            return down + 2;
        return down;
    }
    last = ClickRecord { hwnd, button, nonClient, now, pt, true };
    return down;
}

// The window a wheel turn goes to: the one under the pointer (the one holding the capture, while one does), or the
// focus when the system routes the wheel by focus.
HWND WheelTarget(POINT pt)
{
    DWORD routing = MOUSEWHEEL_ROUTING_MOUSE_POS;
    SystemParametersInfo(SPI_GETMOUSEWHEELROUTING, 0, &routing, 0);
    if (routing == MOUSEWHEEL_ROUTING_MOUSE_POS) {
        if (HWND capture = GetCapture())
            return capture;
        LRESULT hit = HTNOWHERE;
        const HWND under = WindowAt(pt, hit);
        return hit == HTERROR ? nullptr : under;
    }
    const HWND focus = GetFocus();
    return focus ? focus : GetActiveWindow();
}

} // namespace

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt, DWORD time)
{
    PostInputMessage(MSG { hwnd, message, wParam, lParam, time, pt, 0 });
}

void ProduceMouse(const RawEvent& e)
{
    using Kind = RawEvent::Kind;
    const POINT pt = e.pt;
    if (e.kind == Kind::Wheel) {
        const HWND target = WheelTarget(pt);
        if (!target || !IsWindowEnabled(target))
            return;
        const WPARAM wParam = MAKEWPARAM(e.flags, static_cast<WORD>(static_cast<SHORT>(e.delta)));
        PostInput(target, e.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, MAKELPARAM(pt.x, pt.y), pt, e.time);
        return;
    }
    const bool move = e.kind == Kind::Move;
    const bool down = e.kind == Kind::Down;
    const int button = e.button;
    // Leaving is told whoever holds the capture.
    if (move)
        win::CheckMouseLeave(pt);
    if (HWND capture = GetCapture()) {
        const UINT message = move ? WM_MOUSEMOVE
            : down                ? PressMessage(capture, button, false, pt, e.time)
                                  : kClientDown[button] + 1;
        PostInput(capture, message, e.flags, ClientPoint(capture, pt), pt, e.time);
        return;
    }
    LRESULT hit = HTNOWHERE;
    HWND target = WindowAt(pt, hit);
    if (!target) {
        if (move)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    const bool enabled = IsWindowEnabled(target) != FALSE;
    const bool nonClient = hit != HTCLIENT;
    const UINT plainDown = nonClient ? kNonClientDown[button] : kClientDown[button];
    const UINT mouseMessage = move ? WM_MOUSEMOVE : down ? plainDown : plainDown + 1;
    if (!enabled || hit == HTERROR || hit == HTNOWHERE) {
        // A disabled window gets no input; it only decides the cursor. A press on one that a modal window keeps
        // disabled brings that window forward instead.
        SendSetCursor(target, HTERROR, mouseMessage);
        if (down && !enabled && IsWindow(target))
            ActivateEnabledPopup(target);
        return;
    }
    if (down && (!ActivateOnPress(target, hit, plainDown) || !IsWindow(target)))
        return;
    if (down && (ActivateMDIChildForPress(target), !IsWindow(target)))
        return;
    SendSetCursor(target, hit, mouseMessage);
    if (!IsWindow(target))
        return;
    UINT message = mouseMessage;
    if (move)
        message = nonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE;
    else if (down)
        message = PressMessage(target, button, nonClient, pt, e.time);
    if (nonClient)
        PostInput(target, message, static_cast<WPARAM>(hit), MAKELPARAM(pt.x, pt.y), pt, e.time);
    else
        PostInput(target, message, e.flags, ClientPoint(target, pt), pt, e.time);
}

namespace {

// A mouse event at pt with the mouse keys held now; the caller adds what the kind carries.
RawEvent MouseEvent(RawEvent::Kind kind, POINT pt)
{
    RawEvent e;
    e.kind = kind;
    e.pt = pt;
    e.flags = MouseKeyFlags();
    e.time = GetTickCount();
    return e;
}

void QueueButton(POINT pt, Button which, bool down)
{
    const int button = static_cast<int>(which);
    BYTE& key = Keyboard().async[kButtonKey[button]];
    if (down) {
        key |= 0x80;
        Keyboard().pressed[kButtonKey[button]] = 1;
    } else {
        key &= static_cast<BYTE>(~0x80);
    }
    RawEvent e = MouseEvent(down ? RawEvent::Kind::Down : RawEvent::Kind::Up, pt);
    e.button = button;
    QueueRaw(e);
}

} // namespace

void MouseMove(POINT pt)
{
    MouseState& mouse = Mouse();
    if (mouse.hasLast && mouse.last.x == pt.x && mouse.last.y == pt.y)
        return; // a move that does not move makes no message
    mouse.last = pt;
    mouse.hasLast = true;
    SetCursorScreenPos(pt);
    QueueRaw(MouseEvent(RawEvent::Kind::Move, pt));
}

void MouseDown(POINT pt, Button button)
{
    MouseMove(pt);
    QueueButton(pt, button, true);
}

void MouseUp(POINT pt, Button button)
{
    MouseMove(pt);
    QueueButton(pt, button, false);
}

void MouseWheel(POINT pt, int delta, bool horizontal)
{
    MouseMove(pt);
    RawEvent e = MouseEvent(RawEvent::Kind::Wheel, pt);
    e.delta = delta;
    e.horizontal = horizontal;
    QueueRaw(e);
}

namespace {

std::deque<RawEvent>& RawQueue()
{
    static std::deque<RawEvent> queue;
    return queue;
}

} // namespace

void QueueRaw(RawEvent event) { RawQueue().push_back(std::move(event)); }

void ClearRawInput() { RawQueue().clear(); }

} // namespace win::input

namespace win {

bool HasRawInput() { return !input::RawQueue().empty(); }

bool ProduceInput()
{
    auto& queue = input::RawQueue();
    if (queue.empty())
        return false;
    const input::RawEvent event = std::move(queue.front());
    queue.pop_front();
    using Kind = input::RawEvent::Kind;
    if (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp || event.kind == Kind::Char)
        input::ProduceKey(event);
    else
        input::ProduceMouse(event);
    return true;
}

} // namespace win

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = win::CursorScreenPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    win::input::MouseMove(POINT { x, y });
    win::SetCursorScreenPos(POINT { x, y });
    return TRUE;
}

UINT GetDoubleClickTime() { return win::input::DoubleClickTime(); }

BOOL SetDoubleClickTime(UINT ms)
{
    win::input::DoubleClickTime() = ms == 0 ? 500 : ms;
    return TRUE;
}
