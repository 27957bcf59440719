// Pressing a window scroll bar: a modal loop that sends WM_HSCROLL / WM_VSCROLL while the mouse holds an arrow or
// the track (repeating on a timer), or drags the thumb, until the button is released.
#include "win/scrollbar.h"
#include "win/scrollbarimpl.h"

#include "win/gdi.h"
#include "win/input.h"
#include "win/modalloop.h"
#include "win/rect.h"

namespace win::sb {
namespace {

constexpr UINT_PTR kRepeatTimer = 0xFFF0;
// The longer first delay lets a short click scroll just once; holding the button then repeats at
// the shorter interval.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

// State of a single press. The part is fixed when the button goes down; inside says whether the
// mouse is still over it, and done ends the loop.
struct Tracking {
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    Part part = Part::None;
    bool inside = true;
    bool done = false;
    POINT grab {};      // where the thumb was grabbed, window coordinates
    int grabOffset = 0; // thumb start - grab point along the bar
};

// Laid out afresh on each call, because the window may change its range, size or bars while
// handling the scroll messages. Returns false, leaving the outputs untouched, when the window or
// its frame layout is gone.
bool CurrentLayout(const Tracking& t, BarLayout& out, ScrollBarState** state)
{
    const WindowPtr w = FindWindowRecord(t.hwnd);
    nc::Geometry g;
    if (!w || !nc::LayoutOf(t.hwnd, g))
        return false;
    ScrollBarState& s = t.bar == SB_HORZ ? w->hscroll : w->vscroll;
    out = Layout(s, t.bar == SB_HORZ ? g.hscroll : g.vscroll, t.bar == SB_VERT);
    if (state)
        *state = &s;
    return true;
}

POINT ToWindow(HWND hwnd, POINT screen)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    // Relative to the window's corner, not the client area's, to match the bar layouts.
    return POINT { screen.x - r.left, screen.y - r.top };
}

void Send(const Tracking& t, int code, int pos = 0)
{
    // Only the low 16 bits of pos fit: 70000 arrives as 4464, and GetScrollInfo with SIF_TRACKPOS
    // gives the whole value. The zero lParam marks a window's own bar rather than a control.
    SendMessage(t.hwnd, t.bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
        MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// The left and right codes have the same values as up and down, so one mapping serves both bars.
int CodeOf(Part part)
{
    switch (part) {
    case Part::Arrow1:
        return SB_LINEUP;
    case Part::Arrow2:
        return SB_LINEDOWN;
    case Part::PageUp:
        return SB_PAGEUP;
    case Part::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

void Repaint(const Tracking& t, bool pushed)
{
    BarLayout l;
    if (!CurrentLayout(t, l, nullptr))
        return;
    HDC dc = GetWindowDC(t.hwnd);
    if (!dc)
        return;
    PaintBar(dc, l, pushed ? t.part : Part::None);
    ReleaseDC(t.hwnd, dc);
}

void DragThumb(Tracking& t, POINT screen)
{
    BarLayout l;
    ScrollBarState* s = nullptr;
    if (!CurrentLayout(t, l, &s))
        return;
    const POINT p = ToWindow(t.hwnd, screen);
    // Adding grabOffset keeps the thumb under the same point of the mouse. Grabbed at 105 with its
    // start at 100, the offset is -5; at mouse 125 with the track starting at 20, the thumb's
    // offset is 100.
    const int offset = (t.bar == SB_VERT ? p.y - l.track.top : p.x - l.track.left) + t.grabOffset;
    const int pos = PosFromThumbOffset(*s, l, offset);
    // Mouse moves too small to change the position send nothing.
    if (pos == s->trackPos)
        return;
    // Stored before painting and sending: Layout draws the thumb from it, and the window can read
    // it while handling SB_THUMBTRACK. The position proper is left for the window to set.
    s->trackPos = pos;
    Repaint(t, false);
    Send(t, SB_THUMBTRACK, pos);
}

// A press on an arrow or the track counts while the mouse stays on the part it pressed.
void FollowMouse(Tracking& t, POINT screen)
{
    if (t.part == Part::Thumb) {
        DragThumb(t, screen);
        return;
    }
    BarLayout l;
    if (!CurrentLayout(t, l, nullptr))
        return;
    const bool inside = PartAt(l, ToWindow(t.hwnd, screen)) == t.part;
    // Repaints only when the mouse crosses the part's edge. The flag also pauses the repeat
    // timer's scrolling while the mouse is away.
    if (inside != t.inside) {
        t.inside = inside;
        Repaint(t, inside);
    }
}

bool IsButtonUp(UINT m) { return m == WM_LBUTTONUP || m == WM_NCLBUTTONUP; }

} // namespace

void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen)
{
    Tracking t;
    t.hwnd = hwnd;
    t.bar = bar;
    BarLayout l;
    ScrollBarState* s = nullptr;
    if (!CurrentLayout(t, l, &s))
        return;
    const POINT p = ToWindow(hwnd, screen);
    t.part = PartAt(l, p);
    if (t.part == Part::None)
        return;
    if ((t.part == Part::Arrow1 && l.disabled1) || (t.part == Part::Arrow2 && l.disabled2))
        return;
    // Capture brings in mouse messages from outside the window, and losing it is one of the
    // conditions that end the loop.
    SetCapture(hwnd);
    if (t.part == Part::Thumb) {
        s->tracking = true;
        // Starting from the current position keeps the thumb from jumping once tracking is set.
        s->trackPos = s->pos;
        t.grabOffset = bar == SB_VERT ? l.thumb.top - p.y : l.thumb.left - p.x;
    } else {
        Repaint(t, true);
        // The first step is sent at once; the timer supplies only the repeats.
        Send(t, CodeOf(t.part));
        SetSystemTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
    }

    ModalLoop loop;
    loop.filterCode = MSGF_SCROLLBAR;
    loop.window = hwnd;
    loop.kind = "scrollbar";
    // A scroll handler may destroy the window or move the capture, so both are checked besides the
    // button.
    loop.done = [&] { return t.done || !IsWindow(hwnd) || GetCapture() != hwnd; };
    loop.filter = [&](MSG& msg) {
        if (msg.message == WM_SYSTIMER && msg.hwnd == hwnd && msg.wParam == kRepeatTimer) {
            // Setting the same timer again replaces the first delay with the repeat delay.
            SetSystemTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
            if (t.inside && t.part != Part::Thumb) {
                // Paging stops once the thumb reaches the mouse.
                BarLayout now;
                // The layout is fetched again since the last message may have moved the thumb.
                // Arrows stay put, so only the track needs the new hit test.
                if (CurrentLayout(t, now, nullptr) && (t.part == Part::Arrow1 || t.part == Part::Arrow2
                                                          || PartAt(now, ToWindow(hwnd, msg.pt)) == t.part))
                    Send(t, CodeOf(t.part));
            }
            return true;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            FollowMouse(t, msg.pt);
            return true;
        }
        if (IsButtonUp(msg.message)) {
            t.done = true;
            return true;
        }
        // Other mouse messages are swallowed so that they do not act on windows during the press.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            return true;
        if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)
            return true;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            t.done = true;
            return true;
        }
        return false;
    };
    RunModalLoop(loop);

    if (!IsWindow(hwnd))
        return;
    KillSystemTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (t.part == Part::Thumb) {
        const int pos = s->trackPos;
        // Sent while tracking is still set, so SIF_TRACKPOS still reports the dragged position to
        // the handler. The record is then looked up again, as the handler may have destroyed the
        // window.
        Send(t, SB_THUMBPOSITION, pos);
        if (const WindowPtr w = FindWindowRecord(hwnd)) {
            ScrollBarState& state = bar == SB_HORZ ? w->hscroll : w->vscroll;
            state.tracking = false;
        }
    }
    // With tracking off the thumb is drawn at the stored position, so it springs back if the
    // window did not accept the drag.
    Repaint(t, false);
    Send(t, SB_ENDSCROLL);
}

} // namespace win::sb
