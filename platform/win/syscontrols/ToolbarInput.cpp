// The tool bar's mouse: hot tracking of flat bars, pressing and releasing buttons with the capture, check buttons
// and groups, drop-down arrows, and the tool tips' share of the mouse moves.
#include "win/syscontrols/toolbarimpl.h"
#include "win/input.h"
#include "win/tooltips.h"

namespace win::toolbar {

namespace {

constexpr UINT_PTR kHotTimer = 0x7E01; // clears the hot button once the pointer has left the bar
// A poll is used because mouse moves stop arriving once the pointer is over another window.
constexpr UINT kHotTimerMs = 100;

} // namespace

// Makes index the hot button, or none for -1. The parent is asked before anything changes, and a
// nonzero answer leaves the old button hot.
void SetHot(HWND hwnd, State& s, int index, DWORD flags)
{
    if (s.hot == index)
        return;
    NMTBHOTITEM nm {};
    nm.idOld = s.hot >= 0 ? s.buttons[static_cast<size_t>(s.hot)].id : 0;
    nm.idNew = index >= 0 ? s.buttons[static_cast<size_t>(index)].id : 0;
    // From none to button 2 is entering, from button 2 to none is leaving, and from 2 to 3 carries
    // neither flag.
    nm.dwFlags = flags | (s.hot < 0 ? HICF_ENTERING : 0) | (index < 0 ? HICF_LEAVING : 0);
    if (SendNotify(hwnd, TBN_HOTITEMCHANGE, &nm.hdr) != 0)
        return; // the parent refused the change
    // Either index may be -1 in these two calls, so RedrawButton has to accept that.
    RedrawButton(hwnd, s, s.hot);
    s.hot = index;
    RedrawButton(hwnd, s, s.hot);
    // One timer serves the whole stay on the bar; the flag keeps moves between buttons from
    // starting it again.
    if (index >= 0 && !s.hotTimer) {
        SetSystemTimer(hwnd, kHotTimer, kHotTimerMs, nullptr);
        s.hotTimer = true;
    }
}

namespace {

void OnMouseMove(HWND hwnd, State& s, POINT pt)
{
    // Relayed before the early returns below, so the tool tip also hears of moves during a press
    // and on bars that are not flat.
    if (s.tooltip != nullptr) {
        MSG m {hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), 0, {}, 0};
        SendMessage(s.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    const int hit = HitTest(s, pt);
    // During a press the button looks pressed only while the pointer is over it, and the hot
    // button is left as it was.
    if (s.tracking && s.pressed >= 0) {
        Button& b = s.buttons[static_cast<size_t>(s.pressed)];
        const bool inside = hit == s.pressed;
        const BYTE state = inside ? static_cast<BYTE>(b.state | TBSTATE_PRESSED)
                                  : static_cast<BYTE>(b.state & ~TBSTATE_PRESSED);
        if (state != b.state) {
            b.state = state;
            RedrawButton(hwnd, s, s.pressed);
        }
        return;
    }
    if (!(controls::StyleOf(hwnd) & TBSTYLE_FLAT))
        return;
    // HitTest is negative for separators and empty space, a separator at index 3 giving -4; these
    // and buttons that are not clickable clear the hot button.
    const bool over = hit >= 0 && Clickable(s.buttons[static_cast<size_t>(hit)]);
    SetHot(hwnd, s, over ? hit : -1, HICF_MOUSE);
}

// Without drawn arrows, or with BTNS_WHOLEDROPDOWN, the whole button counts as the arrow;
// otherwise only its rightmost kSplitArrowWidth pixels do.
bool OnDropDownArrow(const State& s, const Button& b, POINT pt)
{
    if (!(b.style & BTNS_DROPDOWN))
        return false;
    if (!(s.exStyle & TBSTYLE_EX_DRAWDDARROWS) || (b.style & BTNS_WHOLEDROPDOWN))
        return true;
    return pt.x >= b.rect.right - kSplitArrowWidth;
}

void OnButtonDown(HWND hwnd, State& s, POINT pt)
{
    const int hit = HitTest(s, pt);
    if (hit < 0)
        return;
    {
        // The parent may start dragging the button from here (customisation), disabled buttons included.
        NMTOOLBAR nm {};
        nm.iItem = s.buttons[static_cast<size_t>(hit)].id;
        ToTbButton(s.buttons[static_cast<size_t>(hit)], nm.tbButton);
        nm.rcButton = s.buttons[static_cast<size_t>(hit)].rect;
        SendNotify(hwnd, TBN_BEGINDRAG, &nm.hdr);
        // The handler may have destroyed the bar or deleted buttons, so the index is checked again
        // before use.
        if (!IsWindow(hwnd) || hit >= static_cast<int>(s.buttons.size()))
            return;
    }
    if (!Clickable(s.buttons[static_cast<size_t>(hit)]))
        return;
    Button& b = s.buttons[static_cast<size_t>(hit)];
    if (OnDropDownArrow(s, b, pt)) {
        NMTOOLBAR nm {};
        nm.iItem = b.id;
        ToTbButton(b, nm.tbButton);
        nm.rcButton = b.rect;
        b.state |= TBSTATE_PRESSED;
        RedrawButton(hwnd, s, hit);
        // Paints the pressed look now, because the parent may keep control for long inside
        // TBN_DROPDOWN, for instance with a menu open.
        UpdateWindow(hwnd);
        const LRESULT r = SendNotify(hwnd, TBN_DROPDOWN, &nm.hdr);
        if (!IsWindow(hwnd))
            return;
        // Found again by command id, since the parent may have rearranged the buttons meanwhile.
        const int again = IndexOf(s, nm.iItem);
        if (again >= 0 && r != TBDDRET_TREATPRESSED) {
            s.buttons[static_cast<size_t>(again)].state &= static_cast<BYTE>(~TBSTATE_PRESSED);
            RedrawButton(hwnd, s, again);
        }
        // Normally the drop-down ends the matter without a click; TBDDRET_TREATPRESSED goes on as
        // an ordinary press.
        if (r != TBDDRET_TREATPRESSED)
            return;
    }
    s.pressed = hit;
    s.tracking = true;
    b.state |= TBSTATE_PRESSED;
    RedrawButton(hwnd, s, hit);
    // With the capture, moves and the release reach the bar even outside its window.
    SetCapture(hwnd);
}

void StopTracking(HWND hwnd, State& s)
{
    if (s.pressed >= 0 && s.pressed < static_cast<int>(s.buttons.size())) {
        s.buttons[static_cast<size_t>(s.pressed)].state &= static_cast<BYTE>(~TBSTATE_PRESSED);
        RedrawButton(hwnd, s, s.pressed);
    }
    s.pressed = -1;
    const bool had = s.tracking;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to this window;
    // with the flag still set, that message would enter StopTracking again.
    s.tracking = false;
    if (had && GetCapture() == hwnd)
        ReleaseCapture();
}

void OnButtonUp(HWND hwnd, State& s, POINT pt)
{
    if (!s.tracking)
        return;
    // Index and hit are worked out first, because StopTracking resets s.pressed to -1.
    const int index = s.pressed;
    const bool click = index >= 0 && HitTest(s, pt) == index;
    StopTracking(hwnd, s);
    if (!click)
        return;
    Button& b = s.buttons[static_cast<size_t>(index)];
    // BTNS_CHECKGROUP combines two bits, so both are compared. It is tested before BTNS_CHECK,
    // which a group button carries as well.
    if ((b.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
        CheckInGroup(hwnd, s, index);
    else if (b.style & BTNS_CHECK) {
        b.state ^= TBSTATE_CHECKED;
        RedrawButton(hwnd, s, index);
    }
    // Copied because the NM_CLICK handler may remove the button before WM_COMMAND is sent.
    const int id = b.id;
    NMMOUSE nm {};
    nm.dwItemSpec = static_cast<DWORD_PTR>(id);
    nm.pt = pt;
    SendNotify(hwnd, NM_CLICK, &nm.hdr);
    if (!IsWindow(hwnd))
        return;
    SendMessage(NotifyWindow(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(hwnd));
}

void OnHotTimer(HWND hwnd, State& s)
{
    POINT pt {};
    GetCursorPos(&pt);
    // While the pointer is on the bar and a button is hot, the timer keeps running; otherwise it
    // is stopped and the hot button cleared.
    if (WindowFromPoint(pt) == hwnd && s.hot >= 0)
        return;
    KillSystemTimer(hwnd, kHotTimer);
    s.hotTimer = false;
    SetHot(hwnd, s, -1, HICF_MOUSE);
}

} // namespace

// True means the message is dealt with; false leaves it to the caller.
bool OnInputMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_MOUSEMOVE: OnMouseMove(hwnd, s, MAKEPOINT(lParam)); return true;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, s, MAKEPOINT(lParam)); return true;
    case WM_LBUTTONDBLCLK:
        // An adjustable bar opens its customise dialog.
        if (controls::StyleOf(hwnd) & CCS_ADJUSTABLE)
            Customize(hwnd);
        else
            OnButtonDown(hwnd, s, MAKEPOINT(lParam));
        return true;
    case WM_LBUTTONUP: OnButtonUp(hwnd, s, MAKEPOINT(lParam)); return true;
    case WM_CANCELMODE: StopTracking(hwnd, s); return true;
    // lParam is the window gaining the capture. Losing it to another window ends the press without
    // a click.
    case WM_CAPTURECHANGED:
        if (s.tracking && reinterpret_cast<HWND>(lParam) != hwnd)
            StopTracking(hwnd, s);
        return true;
    case WM_SYSTIMER:
        // Other system timers are not this code's business.
        if (wParam != kHotTimer)
            return false;
        OnHotTimer(hwnd, s);
        return true;
    default: return false;
    }
}

} // namespace win::toolbar
