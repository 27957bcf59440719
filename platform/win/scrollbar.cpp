// Window scroll bars: the scroll information a window keeps for each bar, the calls that set and read it, and
// the bars' geometry and painting in the non-client area. SB_CTL goes to scroll bar controls as SBM_* messages.
#include "win/scrollbar.h"
#include "win/scrollbarimpl.h"

#include "win/classicpainter.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/rect.h"
#include "win/sysparams.h"

#include <algorithm>
#include <climits>

namespace win::sb {
namespace {

// Highest position the bar can hold: the page shown there ends exactly at max. With 0..99 and page
// 10 that is 99 - 9 = 90; with page 0 it is max itself. The outer max keeps the result from
// falling below min, which the std::clamp calls on positions depend on.
int MaxPos(const ScrollBarState& s)
{
    const int page = s.page > 0 ? static_cast<int>(s.page) - 1 : 0;
    return std::max(s.min, s.max - page);
}

// The bar needs no scrolling: an empty range, or a page that holds it all.
bool Unneeded(const ScrollBarState& s)
{
    // For 0..9 a page of 10 gives 10 > 9, so nothing scrolls; a page of 9 still leaves positions 0
    // and 1. The 64-bit arithmetic keeps max - min from overflowing when the ends have opposite
    // signs.
    return s.max <= s.min || (s.page > 0 && static_cast<long long>(s.page) > static_cast<long long>(s.max) - s.min);
}

// Points into the window's own record, so writes through it change the live bar. SB_BOTH and
// unknown values give null, which SetScrollInfo, GetScrollInfo and SetScrollPos turn into
// ERROR_INVALID_PARAMETER.
ScrollBarState* StateOf(const WindowPtr& w, int bar)
{
    if (bar == SB_HORZ)
        return &w->hscroll;
    if (bar == SB_VERT)
        return &w->vscroll;
    return nullptr;
}

// Any value other than SB_HORZ or SB_VERT selects both bars, so callers must reject bad bar
// numbers first.
DWORD StyleBit(int bar) { return bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL; }

// Shows or hides bars; the client area changes, so the frame is recalculated.
void SetBarsVisible(Window& w, DWORD bits, bool show)
{
    const HWND hwnd = w.handle;
    const DWORD old = w.style;
    // Scroll-bar visibility is not a style change the window is told about.
    w.style = show ? (old | bits) : (old & ~bits);
    // Only a real change of style pays for a new frame layout, so setting the same range
    // repeatedly does not send the window a stream of size and frame messages.
    if (w.style != old)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

BarLayout Layout(const ScrollBarState& s, const RECT& bar, bool vertical)
{
    BarLayout l;
    l.bar = bar;
    l.vertical = vertical;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    // Each arrow gets at most half the bar. At length 20 with a metric of 16, both arrows shrink
    // to 10 and the track between them is empty.
    const int arrow = std::min(vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), length / 2);
    if (vertical) {
        l.arrow1 = { bar.left, bar.top, bar.right, bar.top + arrow };
        l.arrow2 = { bar.left, bar.bottom - arrow, bar.right, bar.bottom };
        l.track = { bar.left, l.arrow1.bottom, bar.right, l.arrow2.top };
    } else {
        l.arrow1 = { bar.left, bar.top, bar.left + arrow, bar.bottom };
        l.arrow2 = { bar.right - arrow, bar.top, bar.right, bar.bottom };
        l.track = { l.arrow1.right, bar.top, l.arrow2.left, bar.bottom };
    }
    const bool unneeded = Unneeded(s);
    // A bar with nothing to scroll greys both arrows whatever disabledArrows holds; otherwise each
    // bit greys its own arrow.
    l.disabled1 = unneeded || (s.disabledArrows & ESB_DISABLE_LTUP);
    l.disabled2 = unneeded || (s.disabledArrows & ESB_DISABLE_RTDN);
    // The thumb otherwise stays the empty rectangle, which PartAt and PaintBar read as a bar that
    // cannot be dragged or paged. One disabled arrow alone keeps the thumb. During a drag it is
    // drawn at trackPos, since pos changes only when SetScrollInfo stores a new one.
    if (!unneeded && (s.disabledArrows & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH)
        l.thumb = ThumbAt(s, l, s.tracking ? s.trackPos : s.pos);
    return l;
}

RECT ThumbAt(const ScrollBarState& s, const BarLayout& l, int pos)
{
    const int track = l.vertical ? l.track.bottom - l.track.top : l.track.right - l.track.left;
    const int square = l.vertical ? GetSystemMetrics(SM_CYVTHUMB) : GetSystemMetrics(SM_CXHTHUMB);
    const long long range = static_cast<long long>(s.max) - s.min + 1;
    // The thumb takes the share of the track that the page takes of the range: track 200, range
    // 0..99 and page 10 give 200 * 10 / 100 = 20 pixels. Without a page it has the system's fixed
    // size.
    int thumb = s.page > 0 ? static_cast<int>(track * static_cast<long long>(s.page) / std::max(range, 1LL)) : square;
    thumb = std::max(thumb, 8);
    // A track that cannot hold the thumb gets none, so the travel track - thumb below is never
    // negative.
    if (thumb > track || track < 8)
        return RECT {};
    const long long span = static_cast<long long>(MaxPos(s)) - s.min;
    // Maps min..MaxPos onto the travel left beside the thumb. In the same example position 45
    // lands at 45 * 180 / 90 = 90 pixels. A span of zero would divide by zero, so it pins the
    // thumb to the start.
    const int offset = span > 0
        ? static_cast<int>((static_cast<long long>(std::clamp(pos, s.min, MaxPos(s))) - s.min) * (track - thumb) / span)
        : 0;
    if (l.vertical)
        return RECT { l.track.left, l.track.top + offset, l.track.right, l.track.top + offset + thumb };
    return RECT { l.track.left + offset, l.track.top, l.track.left + offset + thumb, l.track.bottom };
}

// The inverse of the offset calculation in ThumbAt, using the thumb length already in the layout.
// Offsets outside the travel are clamped, so dragging past an end gives min or MaxPos.
int PosFromThumbOffset(const ScrollBarState& s, const BarLayout& l, int offset)
{
    const int track = l.vertical ? l.track.bottom - l.track.top : l.track.right - l.track.left;
    const int thumb = l.vertical ? l.thumb.bottom - l.thumb.top : l.thumb.right - l.thumb.left;
    const int room = track - thumb;
    const long long span = static_cast<long long>(MaxPos(s)) - s.min;
    if (room <= 0 || span <= 0)
        return s.min;
    offset = std::clamp(offset, 0, room);
    // Adding room / 2 rounds to the nearest position instead of down. With span 90 and room 180,
    // offset 91 gives (8190 + 90) / 180 = 46, where plain division would give 45.
    return static_cast<int>(s.min + (span * offset + room / 2) / room);
}

Part PartAt(const BarLayout& l, POINT p)
{
    // Arrows are reported even when disabled; the tracking code checks disabled1 and disabled2
    // itself.
    if (PtInRect(&l.arrow1, p))
        return Part::Arrow1;
    if (PtInRect(&l.arrow2, p))
        return Part::Arrow2;
    if (!PtInRect(&l.track, p))
        return Part::None;
    if (IsRectEmpty(&l.thumb))
        return Part::None;
    if (PtInRect(&l.thumb, p))
        return Part::Thumb;
    // The point is in the track but off the thumb, and the thumb spans the track's full thickness,
    // so one comparison along the bar decides the side.
    const bool before = l.vertical ? p.y < l.thumb.top : p.x < l.thumb.left;
    return before ? Part::PageUp : Part::PageDown;
}

void PaintBar(HDC dc, const BarLayout& l, Part pushed)
{
    using classic::ScrollArrow;
    classic::DrawScrollArrow(dc, l.arrow1, l.vertical ? ScrollArrow::Up : ScrollArrow::Left, pushed == Part::Arrow1,
        l.disabled1);
    classic::DrawScrollArrow(dc, l.arrow2, l.vertical ? ScrollArrow::Down : ScrollArrow::Right,
        pushed == Part::Arrow2, l.disabled2);
    if (IsRectEmpty(&l.track))
        return;
    if (IsRectEmpty(&l.thumb)) {
        classic::DrawScrollTrack(dc, l.track, false);
        return;
    }
    // The track is painted as two pieces around the thumb so that only the paged side looks
    // pushed. A thumb resting at an end leaves one piece empty.
    RECT before = l.track;
    RECT after = l.track;
    if (l.vertical) {
        before.bottom = l.thumb.top;
        after.top = l.thumb.bottom;
    } else {
        before.right = l.thumb.left;
        after.left = l.thumb.right;
    }
    if (!IsRectEmpty(&before))
        classic::DrawScrollTrack(dc, before, pushed == Part::PageUp);
    if (!IsRectEmpty(&after))
        classic::DrawScrollTrack(dc, after, pushed == Part::PageDown);
    classic::DrawScrollThumb(dc, l.thumb);
}

void PaintWindowScrollBars(HWND hwnd, HDC dc, const nc::Geometry& g)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return;
    if (!IsRectEmpty(&g.vscroll))
        PaintBar(dc, Layout(w->vscroll, g.vscroll, true), Part::None);
    if (!IsRectEmpty(&g.hscroll))
        PaintBar(dc, Layout(w->hscroll, g.hscroll, false), Part::None);
}

void RedrawWindowScrollBar(HWND hwnd, int bar)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    // A hidden window (a log filling in the background) needs no frame layout.
    if (!w || !IsWindowVisible(hwnd))
        return;
    nc::Geometry g;
    if (!nc::LayoutOf(hwnd, g))
        return;
    const RECT& rect = bar == SB_HORZ ? g.hscroll : g.vscroll;
    if (IsRectEmpty(&rect))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    // Paints at once through the window DC instead of invalidating; the layout is in window
    // coordinates, which is what that DC uses.
    PaintBar(dc, Layout(bar == SB_HORZ ? w->hscroll : w->vscroll, rect, bar == SB_VERT), Part::None);
    ReleaseDC(hwnd, dc);
}

} // namespace win::sb

using win::sb::StateOf;

// Stores the fields named in fMask, then brings page and position back into range, then settles
// the bar's visibility, and paints last so that the drawing uses the final state.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw)
{
    if (nBar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(lpsi)));
    const win::WindowPtr w = win::WindowOrFail(hwnd);
    if (!w)
        return 0;
    win::ScrollBarState* s = StateOf(w, nBar);
    if (!s || !lpsi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT mask = lpsi->fMask;
    if (mask & SIF_RANGE) {
        s->min = lpsi->nMin;
        s->max = lpsi->nMax;
    }
    if (mask & SIF_PAGE)
        s->page = lpsi->nPage;
    // A page may not exceed the number of positions: 0..9 with page 50 is stored as page 10. An
    // inverted range has no page, and MaxPos then returns min.
    if (s->max >= s->min) {
        const long long range = static_cast<long long>(s->max) - s->min + 1;
        if (static_cast<long long>(s->page) > range)
            s->page = static_cast<UINT>(range);
    } else {
        s->page = 0;
    }
    if (mask & SIF_POS)
        s->pos = lpsi->nPos;
    // Must follow the range and page updates, and runs even without SIF_POS: a bar at 90 with page
    // 10 whose range shrinks to 0..49 is pulled back to 40.
    s->pos = std::clamp(s->pos, s->min, win::sb::MaxPos(*s));
    // A call that sets only the position leaves visibility and arrow state alone.
    if (mask & (SIF_RANGE | SIF_PAGE)) {
        const bool unneeded = win::sb::Unneeded(*s);
        if (mask & SIF_DISABLENOSCROLL) {
            // This overwrites what EnableScrollBar set earlier; the branch without
            // SIF_DISABLENOSCROLL keeps it.
            s->disabledArrows = unneeded ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH;
            win::sb::SetBarsVisible(*w, win::sb::StyleBit(nBar), true);
        } else {
            win::sb::SetBarsVisible(*w, win::sb::StyleBit(nBar), !unneeded);
        }
    }
    if (redraw)
        win::sb::RedrawWindowScrollBar(hwnd, nBar);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi)
{
    if (nBar == SB_CTL)
        return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
    const win::WindowPtr w = win::WindowOrFail(hwnd);
    if (!w)
        return FALSE;
    const win::ScrollBarState* s = StateOf(w, nBar);
    // SIF_ALL does not include SIF_DISABLENOSCROLL, so a mask holding only that flag is refused
    // too.
    if (!s || !lpsi || !(lpsi->fMask & SIF_ALL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = s->min;
        lpsi->nMax = s->max;
    }
    if (lpsi->fMask & SIF_PAGE)
        lpsi->nPage = s->page;
    if (lpsi->fMask & SIF_POS)
        lpsi->nPos = s->pos;
    // Gives the full int during a drag, while the scroll message itself carries only 16 bits of
    // the position.
    if (lpsi->fMask & SIF_TRACKPOS)
        lpsi->nTrackPos = s->tracking ? s->trackPos : s->pos;
    return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    if (nBar == SB_CTL)
        return static_cast<int>(SendMessage(hWnd, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w)
        return 0;
    win::ScrollBarState* s = StateOf(w, nBar);
    if (!s) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Read before SetScrollInfo overwrites it. The new position may be clamped there.
    const int previous = s->pos;
    SCROLLINFO si { sizeof si, SIF_POS, 0, 0, 0, nPos, 0 };
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return previous;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    SCROLLINFO si { sizeof si, SIF_POS, 0, 0, 0, 0, 0 };
    // Failure also yields 0, so the result alone does not tell it from a real position 0.
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    // The span must fit an int: INT_MIN..0 is refused because its span is INT_MAX + 1. An inverted
    // range has a negative span and passes.
    if (static_cast<long long>(nMaxPos) - nMinPos > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (nBar == SB_CTL)
    {
        if (!IsWindow(hWnd))
            return FALSE;
        SendMessage(hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos),
            static_cast<LPARAM>(nMaxPos));
        return TRUE;
    }
    if (!win::WindowOrFail(hWnd))
        return FALSE;
    SCROLLINFO si { sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0 };
    // Setting a range can also trim the page, move the position and show or hide the bar.
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos)
{
    if (!lpMinPos || !lpMaxPos)
        return FALSE;
    SCROLLINFO si { sizeof si, SIF_RANGE, 0, 0, 0, 0, 0 };
    if (!GetScrollInfo(hWnd, nBar, &si)) {
        *lpMinPos = *lpMaxPos = 0;
        return FALSE;
    }
    *lpMinPos = si.nMin;
    *lpMaxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
    if (wBar == SB_CTL) {
        if (!IsWindow(hWnd))
            return FALSE;
        // A scroll bar control is a window of its own, so it is shown or hidden whole.
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    // Needed because StyleBit would take an unknown value to mean both bars.
    if (wBar != SB_HORZ && wBar != SB_VERT && wBar != SB_BOTH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the style changes; range, page and position survive hiding. A later SetScrollInfo with
    // a range or page decides visibility anew.
    win::sb::SetBarsVisible(*w, win::sb::StyleBit(wBar), bShow != FALSE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
    if (wSBflags == SB_CTL)
        return static_cast<BOOL>(SendMessage(hWnd, SBM_ENABLE_ARROWS, wArrows, 0));
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    bool changed = false;
    for (const int bar : { SB_HORZ, SB_VERT }) {
        if (wSBflags != SB_BOTH && static_cast<int>(wSBflags) != bar)
            continue;
        win::ScrollBarState* s = StateOf(w, bar);
        // Only bars whose arrow bits differ are stored and redrawn, so a repeated call returns
        // FALSE.
        if (s->disabledArrows != (wArrows & ESB_DISABLE_BOTH)) {
            s->disabledArrows = wArrows & ESB_DISABLE_BOTH;
            changed = true;
            win::sb::RedrawWindowScrollBar(hWnd, bar);
        }
    }
    return changed ? TRUE : FALSE;
}
