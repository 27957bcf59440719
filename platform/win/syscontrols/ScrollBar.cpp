// The "ScrollBar" control: the window scroll bars' geometry and look in a child window of its own. It reports
// every press and key to its parent as WM_HSCROLL / WM_VSCROLL and repeats while an arrow or the track is held,
// on the layer's clock; the parent moves the thumb.
#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/listcontrols.h"

#include "win/classicpainter.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/input.h"
#include "win/scrollbarimpl.h"
#include "win/sysparams.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace win {
namespace {

using sb::Part;

constexpr UINT_PTR kRepeatTimer = 0xFFF1;
// In milliseconds: the first repeat comes 400 after the press, later ones every 50.
constexpr UINT kFirstDelay = 400; // as the window scroll bars repeat
constexpr UINT kRepeatDelay = 50;

// One per window, allocated at WM_NCCREATE and freed at WM_NCDESTROY. While held is None no press
// is in progress, and over, last and grab mean nothing.
struct Bar {
    HWND hwnd = nullptr;
    ScrollBarState state;
    Part held = Part::None; // the part the left button went down on
    bool over = true;       // the pointer is still over the held part
    POINT last {};
    int grab = 0; // pointer offset inside the thumb while dragging it
};

// The pointer lives in the window's extra bytes at offset 0. It is null before WM_NCCREATE and
// after WM_NCDESTROY.
Bar* StateOf(HWND hwnd) { return reinterpret_cast<Bar*>(GetWindowLongPtr(hwnd, 0)); }
DWORD StyleOf(const Bar& b) { return static_cast<DWORD>(GetWindowLong(b.hwnd, GWL_STYLE)); }
bool Vertical(const Bar& b) { return (StyleOf(b) & SBS_VERT) != 0; }
bool IsGrip(const Bar& b) { return (StyleOf(b) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }

// The last page starts here: range 0 to 100 with page 10 ends at 91. A page of 0 or 1 allows the
// full range, and the result never falls below min.
int MaxPos(const ScrollBarState& s)
{
    const int page = s.page > 0 ? static_cast<int>(s.page) - 1 : 0;
    return std::max(s.min, s.max - page);
}

sb::BarLayout LayoutOf(const Bar& b)
{
    RECT rc {};
    GetClientRect(b.hwnd, &rc);
    // Works on a copy, so a disabled window shows both arrows disabled without losing the flags
    // stored for when it is enabled again.
    ScrollBarState s = b.state;
    if (!IsWindowEnabled(b.hwnd))
        s.disabledArrows = ESB_DISABLE_BOTH;
    return sb::Layout(s, rc, Vertical(b));
}

void Redraw(const Bar& b) { InvalidateRect(b.hwnd, nullptr, FALSE); }

// WM_HSCROLL / WM_VSCROLL to the parent; false when the bar did not survive it.
bool Report(const Bar& b, WORD code, int pos = 0)
{
    const HWND parent = GetParent(b.hwnd);
    // The handle is copied first: if the parent destroys the bar during the message, b is freed
    // and must not be read again. Callers stop on false for the same reason.
    const HWND self = b.hwnd;
    // The message has room for 16 bits of position, so 70000 arrives as 4464; a parent with larger
    // ranges reads nTrackPos through SBM_GETSCROLLINFO.
    if (parent)
        SendMessage(parent, Vertical(b) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(self));
    return IsWindow(self) != FALSE;
}

// The line and page codes have the same values for left and right, so one mapping serves both
// directions. The thumb is not asked for here, as callers handle it before.
WORD CodeOf(Part part)
{
    switch (part) {
    case Part::Arrow1: return SB_LINEUP;
    case Part::Arrow2: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The scroll information.

int Clamp(ScrollBarState& s)
{
    if (s.max >= s.min) {
        // A page is at most the whole range: 101 for 0 to 100, which leaves 0 as the only
        // position. In a reversed range the page becomes 0 and the position min.
        const long long range = static_cast<long long>(s.max) - s.min + 1;
        if (static_cast<long long>(s.page) > range)
            s.page = static_cast<UINT>(range);
    } else {
        s.page = 0;
    }
    s.pos = std::clamp(s.pos, s.min, MaxPos(s));
    return s.pos;
}

LRESULT SetInfo(Bar& b, BOOL redraw, const SCROLLINFO* si)
{
    if (!si)
        return b.state.pos;
    if (si->fMask & SIF_RANGE) {
        b.state.min = si->nMin;
        b.state.max = si->nMax;
    }
    if (si->fMask & SIF_PAGE)
        b.state.page = si->nPage;
    if (si->fMask & SIF_POS)
        b.state.pos = si->nPos;
    // Done once after all fields are stored, so a position sent together with a new range is
    // judged by the new limits and not by the old.
    Clamp(b.state);
    if ((si->fMask & SIF_DISABLENOSCROLL) && (si->fMask & (SIF_RANGE | SIF_PAGE))) {
        // The bar is not needed when one page shows everything: in 0 to 9 a page of 10 disables
        // both arrows, a page of 9 enables them again.
        const bool unneeded = b.state.max <= b.state.min
            || (b.state.page > 0 && static_cast<long long>(b.state.page) > static_cast<long long>(b.state.max) - b.state.min);
        b.state.disabledArrows = unneeded ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH;
    }
    if (redraw)
        Redraw(b);
    return b.state.pos;
}

// Fills just the fields named in fMask, and answers FALSE when none is named.
LRESULT GetInfo(const Bar& b, SCROLLINFO* si)
{
    if (!si || !(si->fMask & SIF_ALL))
        return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = b.state.min;
        si->nMax = b.state.max;
    }
    if (si->fMask & SIF_PAGE)
        si->nPage = b.state.page;
    if (si->fMask & SIF_POS)
        si->nPos = b.state.pos;
    // During a thumb drag this runs ahead of nPos, which stays put until the parent sets it.
    if (si->fMask & SIF_TRACKPOS)
        si->nTrackPos = b.state.tracking ? b.state.trackPos : b.state.pos;
    return TRUE;
}

LRESULT SetRange(Bar& b, int min, int max, bool redraw)
{
    // A range wider than an int can count is refused and nothing changes. The difference is taken
    // in 64 bits, since it could overflow itself.
    if (static_cast<long long>(max) - min > INT_MAX)
        return 0;
    const int previous = b.state.pos;
    b.state.min = min;
    b.state.max = max;
    Clamp(b.state);
    if (redraw)
        Redraw(b);
    // The old position is returned only if the new range moved it; otherwise the answer is 0.
    return b.state.pos != previous ? previous : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse.

int Along(const Bar& b, POINT p) { return Vertical(b) ? p.y : p.x; }

void OnButtonDown(Bar& b, POINT p)
{
    const HWND self = b.hwnd;
    if ((StyleOf(b) & WS_TABSTOP) && GetFocus() != self)
        SetFocus(self);
    // SetFocus runs other handlers, which may destroy the window, so it is tested before b is used
    // again.
    if (!IsWindow(self) || IsGrip(b))
        return;
    const sb::BarLayout layout = LayoutOf(b);
    const Part part = sb::PartAt(layout, p);
    if (part == Part::None)
        return;
    // The press is recorded and the mouse captured before the parent hears of it, so that its
    // handler finds a consistent bar. Capture also brings moves and the release from outside the
    // window.
    b.held = part;
    b.over = true;
    b.last = p;
    SetCapture(b.hwnd);
    Redraw(b);
    if (part == Part::Thumb) {
        // Remembering where the thumb was gripped keeps it from jumping: gripped at 47 with its
        // start at 40, it starts at 53 when the pointer is at 60.
        b.grab = Along(b, p) - (Vertical(b) ? layout.thumb.top : layout.thumb.left);
        b.state.tracking = true;
        b.state.trackPos = b.state.pos;
        return;
    }
    // The timer starts after the parent's handler returns, and not at all if the bar is gone.
    if (!Report(b, CodeOf(part)))
        return;
    SetSystemTimer(b.hwnd, kRepeatTimer, kFirstDelay, nullptr);
}

void OnMouseMove(Bar& b, POINT p)
{
    if (b.held == Part::None)
        return;
    b.last = p;
    const sb::BarLayout layout = LayoutOf(b);
    // For arrows and track, a move just changes whether the part looks pressed; the timer does the
    // reporting.
    if (b.held != Part::Thumb) {
        const bool over = sb::PartAt(layout, p) == b.held;
        if (over != b.over) {
            b.over = over;
            Redraw(b);
        }
        return;
    }
    const int start = Vertical(b) ? layout.track.top : layout.track.left;
    const int pos = sb::PosFromThumbOffset(b.state, layout, Along(b, p) - b.grab - start);
    if (pos == b.state.trackPos)
        return;
    // The drag position is kept apart from state.pos, which is the parent's to change. The report
    // comes last because b may not outlive it.
    b.state.trackPos = pos;
    Redraw(b);
    Report(b, SB_THUMBTRACK, pos);
}

void OnRepeat(Bar& b)
{
    if (b.held == Part::None || b.held == Part::Thumb)
        return;
    // Set before the report, after which b may be gone. Reusing the timer's id replaces the first
    // delay with the shorter one.
    SetSystemTimer(b.hwnd, kRepeatTimer, kRepeatDelay, nullptr);
    // A page press repeats only while the thumb has not reached the pointer.
    const Part now = sb::PartAt(LayoutOf(b), b.last);
    // With the pointer off the part nothing is sent, but the timer goes on, so repeating resumes
    // when it comes back.
    if (now == b.held)
        Report(b, CodeOf(b.held));
}

void EndTracking(Bar& b, bool report)
{
    if (b.held == Part::None)
        return;
    const Part held = b.held;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which enters
    // this method again and must find nothing held.
    b.held = Part::None;
    KillSystemTimer(b.hwnd, kRepeatTimer);
    const int trackPos = b.state.trackPos;
    if (GetCapture() == b.hwnd)
        ReleaseCapture();
    Redraw(b);
    // A cancelled press sends the parent nothing, and a dragged thumb goes back to state.pos.
    if (!report) {
        b.state.tracking = false;
        return;
    }
    // Tracking stays on during this message so that a parent asking for nTrackPos still gets the
    // final drag position; it ends before SB_ENDSCROLL.
    if (held == Part::Thumb && !Report(b, SB_THUMBPOSITION, trackPos))
        return;
    b.state.tracking = false;
    Report(b, SB_ENDSCROLL);
}

// Up and left share a code, as do down and right, so either pair of arrow keys works in either
// direction. 0xFFFF marks a key the bar does not use.
WORD KeyCode(WPARAM vk)
{
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return 0xFFFF;
    }
}

void Paint(Bar& b, HDC dc)
{
    if (IsGrip(b)) {
        RECT rc {};
        GetClientRect(b.hwnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        if (StyleOf(b) & SBS_SIZEGRIP)
            classic::DrawSizeGrip(dc, rc);
    } else {
        // Dragging off a held arrow shows it released. The thumb stays pressed, since moves leave
        // over alone while it is held.
        sb::PaintBar(dc, LayoutOf(b), b.over ? b.held : Part::None);
    }
}

// Aligned bars take the standard thickness along the named edge of the rectangle they were given.
void Align(const Bar& b, const CREATESTRUCT& cs)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    // The left and right alignment styles share their bits with top and bottom, so this test
    // covers vertical bars too.
    if (IsGrip(b) || !(style & (SBS_TOPALIGN | SBS_BOTTOMALIGN)))
        return;
    int x = cs.x;
    int y = cs.y;
    int cx = cs.cx;
    int cy = cs.cy;
    if (style & SBS_VERT) {
        cx = GetSystemMetrics(SM_CXVSCROLL);
        // A right-aligned bar at x 10 in a width of 100 moves to 93 when the standard thickness is
        // 17.
        if (style & SBS_RIGHTALIGN)
            x = cs.x + cs.cx - cx;
    } else {
        cy = GetSystemMetrics(SM_CYHSCROLL);
        if (style & SBS_BOTTOMALIGN)
            y = cs.y + cs.cy - cy;
    }
    SetWindowPos(b.hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* b = new Bar;
        b->hwnd = hwnd;
        b->state.max = 100;
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(b));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    Bar* b = StateOf(hwnd);
    if (!b)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (msg) {
    case WM_NCDESTROY:
        KillSystemTimer(hwnd, kRepeatTimer);
        // Cleared before the delete so that later messages find no state and take the default
        // path.
        SetWindowLongPtr(hwnd, 0, 0);
        delete b;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: Align(*b, *reinterpret_cast<const CREATESTRUCT*>(lParam)); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return controls::PaintMessage(hwnd, msg, wParam, [b](HWND, HDC dc) { Paint(*b, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE:
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(*b); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click and
    // has to count as a press.
    case WM_LBUTTONDBLCLK: OnButtonDown(*b, p); return 0;
    case WM_MOUSEMOVE: OnMouseMove(*b, p); return 0;
    case WM_LBUTTONUP: EndTracking(*b, true); return 0;
    case WM_CAPTURECHANGED:
        // Capture passing to this same window is not a loss.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            EndTracking(*b, false);
        return 0;
    case WM_CANCELMODE: EndTracking(*b, false); return 0;
    case WM_SYSTIMER:
        if (wParam == kRepeatTimer) {
            OnRepeat(*b);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN: {
        const WORD code = KeyCode(wParam);
        if (code != 0xFFFF)
            Report(*b, code);
        return 0;
    }
    case WM_KEYUP:
        if (KeyCode(wParam) != 0xFFFF)
            Report(*b, SB_ENDSCROLL);
        return 0;
    case SBM_SETSCROLLINFO: return SetInfo(*b, static_cast<BOOL>(wParam), reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO: return GetInfo(*b, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_SETPOS: {
        // Saved first, because SetInfo returns the new position while this message answers with
        // the old one.
        const int previous = b->state.pos;
        SCROLLINFO si { sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(static_cast<intptr_t>(wParam)), 0 };
        SetInfo(*b, static_cast<BOOL>(lParam), &si);
        return previous;
    }
    case SBM_GETPOS: return b->state.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        return SetRange(*b, static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam),
                        msg == SBM_SETRANGEREDRAW);
    case SBM_GETRANGE:
        if (int* min = reinterpret_cast<int*>(wParam))
            *min = b->state.min;
        if (int* max = reinterpret_cast<int*>(lParam))
            *max = b->state.max;
        return 0;
    case SBM_ENABLE_ARROWS: {
        // Other bits are dropped, and FALSE tells the caller that nothing changed.
        const UINT flags = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        if (flags == b->state.disabledArrows)
            return FALSE;
        b->state.disabledArrows = flags;
        Redraw(*b);
        return TRUE;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterScrollBarClass()
{
    static std::once_flag once;
    controls::RegisterControlClassOnce(once, "ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace win
