// Position, size, z-order and visibility: SetWindowPos and the calls built on it.
#include "win/errors.h"
#include "win/windowcore.h"

#include <algorithm>

namespace win {
namespace {

// Keeps each window's rectangle, client area, z-order and visibility, with SetWindowPos as the
// central routine. ShowWindow turns a show command into Minimize, Maximize or Restore, and these
// set the style bits and then call SetWindowPos with the rectangle that fits the new state. The
// state they share is in the window record: rect in parent coordinates, client relative to the
// window's own corner, normalRect for the way back, and restoreToMaximized. Messages and hooks run
// program code in the middle of these steps, so the code tests Gone before it goes on with a
// window that a handler may have destroyed.
int FrameWidth(DWORD style, DWORD exStyle)
{
    int f = 0;
    // The order decides the result: a WS_CAPTION window carries both WS_BORDER and WS_DLGFRAME, so
    // the wider frames are tested first and such a window gets 3, or 4 with WS_THICKFRAME, rather
    // than 1.
    if (style & WS_THICKFRAME)
        f = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f = 3;
    else if (style & WS_BORDER)
        f = 1;
    return f;
}

SIZE ParentClientSize(const Window& w)
{
    // Both a missing parent record and the desktop itself fall back to the desktop size, so
    // callers get a usable area in either case.
    const WindowPtr parent = FindWindowRecord(w.parent);
    if (!parent || IsDesktop(parent->handle))
        return DesktopSize();
    return SIZE { parent->client.right - parent->client.left, parent->client.bottom - parent->client.top };
}

// The defaults go to the window procedure, which may overwrite them, and the rectangle is built
// from what comes back. The handler may also destroy the window, so Maximize checks Gone before
// using the result.
RECT MaximizedRect(const WindowPtr& w)
{
    MINMAXINFO info = DefaultMinMaxInfo(*w);
    SendTo(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return RECT { info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                  info.ptMaxPosition.y + info.ptMaxSize.y };
}

RECT MinimizedRect(const Window& w)
{
    if (IsTopLevel(w))
        return MinimizedSlotRect(w.handle);
    // A minimised child lies along its parent's bottom edge.
    const SIZE parent = ParentClientSize(w);
    // With a parent client area 600 high this gives top 573 and bottom 600, a strip 160 wide at
    // the left edge.
    return RECT { 0, parent.cy - 27, 160, parent.cy };
}

// The null insert-after handle equals HWND_TOP, so the window is also raised unless the caller's
// flags hold SWP_NOZORDER.
bool MoveTo(const WindowPtr& w, const RECT& r, UINT flags)
{
    return SetWindowPos(w->handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags) != FALSE;
}

BOOL Minimize(const WindowPtr& w, UINT showFlags)
{
    // An already minimised window is just shown. Going on would store its minimised rectangle as
    // normalRect and lose the real one.
    if (w->style & WS_MINIMIZE)
        return SetWindowPos(w->handle, nullptr, 0, 0, 0, 0, showFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // The rectangle of a maximised window is not its normal one, so normalRect keeps the value
    // saved when it was maximised, and the flag makes Restore go back to maximised first.
    if (w->style & WS_MAXIMIZE) {
        w->restoreToMaximized = true;
    } else {
        w->restoreToMaximized = false;
        w->normalRect = w->rect;
    }
    FocusLeaving(w->handle);
    if (Gone(w))
        return FALSE;
    // The style changes before the move, so handlers called from SetWindowPos already see the new
    // state. SWP_FRAMECHANGED forces WM_NCCALCSIZE even if the size happens to stay the same.
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    return MoveTo(w, MinimizedRect(*w), showFlags | SWP_FRAMECHANGED | SWP_NOCOPYBITS);
}

BOOL Maximize(const WindowPtr& w, UINT showFlags)
{
    // normalRect is taken from a window in its normal state alone. Restore can arrive here with
    // WS_MINIMIZE still set, and then rect is the minimised rectangle and must not be saved.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        w->normalRect = w->rect;
    const RECT r = MaximizedRect(w);
    if (Gone(w))
        return FALSE;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    return MoveTo(w, r, showFlags | SWP_FRAMECHANGED);
}

BOOL Restore(const WindowPtr& w, UINT showFlags)
{
    if (w->style & WS_MINIMIZE) {
        // A zero answer to WM_QUERYOPEN refuses the restore and leaves the window minimised.
        if (!SendTo(w, WM_QUERYOPEN, 0, 0) || Gone(w))
            return FALSE;
        if (w->restoreToMaximized)
            return Maximize(w, showFlags);
    }
    // With neither state set there is no rectangle to bring back, so this shows the window where
    // it is and raises it unless showFlags forbids that.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return SetWindowPos(w->handle, nullptr, 0, 0, 0, 0, showFlags | SWP_NOMOVE | SWP_NOSIZE);
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    return MoveTo(w, w->normalRect, showFlags | SWP_FRAMECHANGED);
}

bool CanActivate(const Window& w) { return IsTopLevel(w) && !(w.exStyle & WS_EX_NOACTIVATE); }

} // namespace

// Supplies the starting values for WM_GETMINMAXINFO. The maximised size exceeds the area by one
// frame on each side and starts at minus the frame width, which pushes the frame out of view: for
// a 1920 by 1080 desktop and a frame of 4, the size is 1928 by 1088 at (-4, -4).
MINMAXINFO DefaultMinMaxInfo(const Window& w)
{
    const SIZE area = IsTopLevel(w) ? DesktopSize() : ParentClientSize(w);
    const int f = FrameWidth(w.style, w.exStyle);
    MINMAXINFO info {};
    info.ptMaxSize = POINT { area.cx + 2 * f, area.cy + 2 * f };
    info.ptMaxPosition = POINT { -f, -f };
    info.ptMinTrackSize = POINT { 112, 27 };
    info.ptMaxTrackSize = POINT { area.cx + 12, area.cy + 12 };
    return info;
}

} // namespace win

// Works in a fixed order: let the procedure adjust the request, compute the new rectangles, store
// them, apply z-order and visibility, activate, repaint, and finally report with
// WM_WINDOWPOSCHANGED. Once the request is accepted it returns TRUE even if a handler destroys the
// window on the way.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    using namespace win;
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    if (IsDesktop(hWnd) || w == MessageRoot() || !IsCurrentThread(*w)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // When both flags are given, showing wins.
    if ((uFlags & SWP_SHOWWINDOW) && (uFlags & SWP_HIDEWINDOW))
        uFlags &= ~SWP_HIDEWINDOW;
    // The two client flags are results worked out at the end, so values passed in by the caller
    // are dropped. From here on the code reads pos.flags and not uFlags, because the
    // WM_WINDOWPOSCHANGING handler may edit pos.
    WINDOWPOS pos { hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE) };
    if (!(pos.flags & SWP_NOSENDCHANGING)) {
        SendTo(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (Gone(w))
            return TRUE;
    }
    // The old state is captured after WM_WINDOWPOSCHANGING, since that handler may itself have
    // moved or shown the window. The repaint and the client flags below compare against these
    // values.
    const RECT oldRect = w->rect;
    const RECT oldClient = w->client;
    const POINT oldOrigin = ClientOriginOnScreen(*w);
    const RECT oldScreen = WindowRectOnScreen(*w);
    const bool wasShown = IsShownOnScreen(*w);

    RECT rect = oldRect;
    // Moving shifts both corners and so keeps the size; the size step then works from the new
    // corner. From {10, 10, 110, 60}, a move to (30, 40) gives {30, 40, 130, 90}, and a size of
    // 200 by -5 then gives {30, 40, 230, 40}.
    if (!(pos.flags & SWP_NOMOVE))
        OffsetRect(&rect, pos.x - rect.left, pos.y - rect.top);
    if (!(pos.flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::clamp(pos.cx, 0, display::kMaxRasterSide);
        rect.bottom = rect.top + std::clamp(pos.cy, 0, display::kMaxRasterSide);
    }
    const bool sizeChanged = rect.right - rect.left != oldRect.right - oldRect.left
        || rect.bottom - rect.top != oldRect.bottom - oldRect.top;
    // Client coordinates are relative to the window's corner, so a plain move leaves them valid
    // and needs no WM_NCCALCSIZE.
    RECT client = RECT { oldClient.left, oldClient.top, oldClient.right, oldClient.bottom };
    if (sizeChanged || (pos.flags & SWP_FRAMECHANGED)) {
        // The message takes the new window rectangle, the old one and the old client area, all in
        // the coordinates of rect, hence the added offsets. The procedure answers by shrinking
        // rgrc[0] to the new client area.
        NCCALCSIZE_PARAMS params {};
        params.rgrc[0] = rect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = RECT { oldRect.left + oldClient.left, oldRect.top + oldClient.top,
                                oldRect.left + oldClient.right, oldRect.top + oldClient.bottom };
        params.lppos = &pos;
        // Until the procedure says otherwise the client area is the whole window.
        SendTo(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        if (Gone(w))
            return TRUE;
        RECT c = params.rgrc[0];
        // An inverted answer collapses to an empty client area, which keeps width and height from
        // going negative.
        c.right = std::max(c.right, c.left);
        c.bottom = std::max(c.bottom, c.top);
        // Back to window-relative form: with rect {100, 100, 500, 400} and an answer of {104, 127,
        // 496, 396}, client becomes {4, 27, 396, 296}.
        client = RECT { c.left - rect.left, c.top - rect.top, c.right - rect.left, c.bottom - rect.top };
    }
    w->rect = rect;
    w->client = client;
    if (IsTopLevel(*w) && (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST)
        && !(pos.flags & SWP_NOZORDER)) {
        if (hWndInsertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else
            w->exStyle &= ~WS_EX_TOPMOST;
    }
    if (!(pos.flags & SWP_NOZORDER))
        ApplyZOrder(*w, pos.hwndInsertAfter);
    // These are true just for a real change of WS_VISIBLE, so showing a visible window again does
    // not count as showing.
    const bool showing = (pos.flags & SWP_SHOWWINDOW) && !w->IsVisibleStyle();
    const bool hiding = (pos.flags & SWP_HIDEWINDOW) && w->IsVisibleStyle();
    // A top-level window's backing starts as what lies behind it: a part it never paints shows the desktop as it
    // was, and a program reading the desktop's pixels there (a drawn shadow) reads what is behind the window.
    std::shared_ptr<display::Raster> behind;
    if (showing && !wasShown && IsTopLevel(*w))
        behind = DesktopDrawingRaster(); // composed before the window counts as shown
    if (showing)
        w->style |= WS_VISIBLE;
    if (hiding)
        w->style &= ~WS_VISIBLE;
    if (sizeChanged)
        ResizeRaster(*w);
    // The test is repeated after WS_VISIBLE is set, because the saved background is wanted only if
    // the window really reached the screen. The raster gets its size before the copy into it.
    if (behind && IsShownOnScreen(*w)) {
        ResizeRaster(*w);
        CopyBehind(*w, *behind);
    }
    const bool isShown = IsShownOnScreen(*w);

    // Activation depends on the window being shown now, not on it having just appeared, so a plain
    // move without SWP_NOACTIVATE activates it too.
    if (!(pos.flags & SWP_NOACTIVATE) && isShown && CanActivate(*w)) {
        ActivateWindow(w, false, false);
        if (Gone(w))
            return TRUE;
    }
    // SWP_NOREDRAW is overridden when visibility changes, as the screen has to gain or lose the
    // window's pixels.
    if (!(pos.flags & SWP_NOREDRAW) || showing || hiding)
        RepaintAfterMove(*w, oldRect, sizeChanged || (pos.flags & SWP_FRAMECHANGED), wasShown, isShown);
    // Both the area left behind and the area now covered are reported, and a window that was off
    // screen before and after reports neither.
    if (IsTopLevel(*w) && (wasShown || isShown)) {
        NoteWindowAreaChanged(oldScreen);
        NoteWindowAreaChanged(WindowRectOnScreen(*w));
    }
    if (isShown && IsTopLevel(*w) && (showing || sizeChanged || (pos.flags & SWP_FRAMECHANGED))) {
        EraseNow(*w, false);
        if (Gone(w))
            return TRUE;
    }

    // The report is read back from the record, so it carries the clamped size and any change made
    // by handlers that ran during activation or erasing.
    pos.x = w->rect.left;
    pos.y = w->rect.top;
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
    if (w->client.right - w->client.left == oldClient.right - oldClient.left
        && w->client.bottom - w->client.top == oldClient.bottom - oldClient.top)
        pos.flags |= SWP_NOCLIENTSIZE;
    // The client origin is compared on screen, so a frame change that shifts the client area
    // counts as a client move even if the window stayed put.
    const POINT origin = ClientOriginOnScreen(*w);
    if (origin.x == oldOrigin.x && origin.y == oldOrigin.y)
        pos.flags |= SWP_NOCLIENTMOVE;
    SendTo(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (Gone(w))
        return TRUE;

    if (hiding) {
        // A hidden top-level window hands activation on first: the next window's activation takes the focus.
        if (IsTopLevel(*w))
            DeactivateFor(hWnd);
        FocusLeaving(hWnd);
        CaptureLeaving(hWnd);
    }
    return TRUE;
}

// The result is the visibility before the call, not success: showing a hidden window returns
// FALSE.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    using namespace win;
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasVisible = w->IsVisibleStyle() ? TRUE : FALSE;
    const bool child = w->IsChild() || !IsTopLevel(*w);
    const UINT noActivate = SWP_NOACTIVATE | (child ? SWP_NOZORDER : 0);
    // WM_SHOWWINDOW goes out only if visibility is about to flip. The result is false when the
    // handler destroyed the window, and the callers then stop.
    auto announce = [&](BOOL show) {
        if ((show != FALSE) != (wasVisible != FALSE))
            SendTo(w, WM_SHOWWINDOW, show, 0);
        return !Gone(w);
    };
    // A nonzero answer from a WH_CBT hook vetoes the change. It is asked before announce, so a
    // vetoed command sends no WM_SHOWWINDOW.
    auto minmaxAllowed = [&](int cmd) {
        return !(AnyHook(WH_CBT) && CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(hWnd), cmd));
    };
    switch (nCmdShow) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        if (!announce(FALSE))
            return wasVisible;
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    case SW_SHOWNA:
    case SW_SHOW:
        if (!announce(TRUE))
            return wasVisible;
        // For a top-level window SW_SHOW raises and activates, while SW_SHOWNA raises without
        // activating. A child keeps its place among its siblings in both cases.
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE
                         | (nCmdShow == SW_SHOWNA || child ? noActivate : 0));
        return wasVisible;
    case SW_SHOWMAXIMIZED:
        if (!minmaxAllowed(nCmdShow) || !announce(TRUE))
            return wasVisible;
        Maximize(w, SWP_SHOWWINDOW | (child ? noActivate : 0));
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        if (!minmaxAllowed(nCmdShow) || !announce(TRUE))
            return wasVisible;
        // Minimising itself does not activate. Afterwards SW_MINIMIZE passes activation on to
        // another window, SW_SHOWMINIMIZED activates this one, and the other two commands leave
        // activation as it is.
        Minimize(w, SWP_SHOWWINDOW | SWP_NOACTIVATE | (child ? SWP_NOZORDER : 0));
        if (!Gone(w) && nCmdShow == SW_MINIMIZE && IsTopLevel(*w))
            DeactivateFor(hWnd);
        else if (!Gone(w) && nCmdShow == SW_SHOWMINIMIZED && IsTopLevel(*w))
            ActivateWindow(w, false, true);
        return wasVisible;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWDEFAULT:
    default:
        // The hook is consulted here only when the window would leave the minimised or maximised
        // state; a plain show skips it.
        if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && !minmaxAllowed(nCmdShow))
            return wasVisible;
        if (!announce(TRUE))
            return wasVisible;
        Restore(w, SWP_SHOWWINDOW | (nCmdShow == SW_SHOWNOACTIVATE || child ? noActivate : 0));
        return wasVisible;
    }
}

BOOL ShowOwnedPopups(HWND hWnd, BOOL fShow)
{
    using namespace win;
    if (!WindowOrFail(hWnd))
        return FALSE;
    for (const WindowPtr& other : ChildrenOf(*DesktopWindow())) {
        // Windows of other threads are passed over, since SetWindowPos would refuse them with
        // ERROR_ACCESS_DENIED.
        if (other->owner != hWnd || !IsCurrentThread(*other))
            continue;
        if (!fShow && other->IsVisibleStyle())
            ShowWindow(other->handle, SW_HIDE);
        else if (fShow && !other->IsVisibleStyle())
            ShowWindow(other->handle, SW_SHOWNA);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

namespace {

// *out = make(window, *out), for a window found and a place to write.
template <class Found, class T, class Make>
BOOL WriteFor(const Found& w, T* out, Make make)
{
    // The old value of *out is handed to make as well: the point conversions use it as input,
    // while the rectangle queries ignore it.
    if (!w || out == nullptr)
        return FALSE;
    *out = make(*w, *out);
    return TRUE;
}

} // namespace

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    return WriteFor(
        win::WindowForCallOrFail(hWnd), lpRect, [](const auto& w, RECT) { return win::WindowRectOnScreen(w); });
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    return WriteFor(win::WindowForCallOrFail(hWnd), lpRect, [](const auto& w, RECT) {
        // The stored client rectangle starts at the frame offset; callers get it moved to zero, so
        // {4, 27, 396, 296} is returned as {0, 0, 392, 269}.
        return RECT { 0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top };
    });
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    return WriteFor(
        win::WindowOrFail(hWnd), lpPoint, [](const auto& w, POINT p) { return win::ClientPointToScreen(w, p); });
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    return WriteFor(
        win::WindowOrFail(hWnd), lpPoint, [](const auto& w, POINT p) { return win::ScreenPointToClient(w, p); });
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    win::WindowPtr from;
    win::WindowPtr to;
    // A null handle stands for the screen and leaves its pointer empty, which map treats as no
    // conversion on that side.
    if (hWndFrom != nullptr && !(from = win::WindowOrFail(hWndFrom)))
        return 0;
    if (hWndTo != nullptr && !(to = win::WindowOrFail(hWndTo)))
        return 0;
    const bool fromMirrored = from && win::IsMirrored(*from);
    const bool toMirrored = to && win::IsMirrored(*to);
    auto map = [&](POINT p) {
        if (from)
            p = win::ClientPointToScreen(*from, p);
        return to ? win::ScreenPointToClient(*to, p) : p;
    };
    // Every point maps as p.x' = sign * p.x + dx.
    const POINT origin = map(POINT { 0, 0 });
    // Two mirrored windows cancel out, so x is reversed only when exactly one side is mirrored.
    const bool reflected = fromMirrored != toMirrored;
    if (lpPoints != nullptr && cPoints == 2 && (fromMirrored || toMirrored)) {
        // Two points are a rectangle: its edges map, and left and right are swapped back into order.
        RECT& r = *reinterpret_cast<RECT*>(lpPoints);
        const POINT a = map(POINT { r.left, r.top });
        const POINT b = map(POINT { r.right, r.bottom });
        // The right edge is exclusive, so reversing needs the +1. If x maps to 99 - x, edges 10
        // and 30 map to 89 and 69, and the result {70, 90} covers the same 20 columns.
        if (reflected)
            r = RECT { b.x + 1, a.y, a.x + 1, b.y };
        else
            r = RECT { a.x, a.y, b.x, b.y };
    } else {
        for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i)
            lpPoints[i] = map(lpPoints[i]);
    }
    // Zero is also a valid offset, so the last error is cleared to let a caller tell it from a
    // failure.
    SetLastError(0);
    // Documented: the offset added to x, the result negated when exactly one side is mirrored.
    const LONG dx = reflected ? -origin.x : origin.x;
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(origin.y));
}

BOOL IsIconic(HWND hWnd)
{
    const win::WindowRef w = win::FindWindowForCall(hWnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd)
{
    const win::WindowRef w = win::FindWindowForCall(hWnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// The comma drops ShowWindow's result, which is the earlier visibility, and reports TRUE for a
// window that was minimised.
BOOL OpenIcon(HWND hWnd) { return IsIconic(hWnd) ? (ShowWindow(hWnd, SW_SHOWNORMAL), TRUE) : FALSE; }

// Minimises the window; it does not destroy it.
BOOL CloseWindow(HWND hWnd)
{
    if (!win::WindowOrFail(hWnd))
        return FALSE;
    ShowWindow(hWnd, SW_MINIMIZE);
    return TRUE;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w || lpwndpl == nullptr)
        return FALSE;
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = w->restoreToMaximized && (w->style & WS_MINIMIZE) ? WPF_RESTORETOMAXIMIZED : 0;
    // Hidden is tested first, so a hidden window reports SW_HIDE even while it is minimised or
    // maximised.
    if (!w->IsVisibleStyle())
        lpwndpl->showCmd = SW_HIDE;
    else if (w->style & WS_MINIMIZE)
        lpwndpl->showCmd = SW_SHOWMINIMIZED;
    else if (w->style & WS_MAXIMIZE)
        lpwndpl->showCmd = SW_SHOWMAXIMIZED;
    else
        lpwndpl->showCmd = SW_SHOWNORMAL;
    const bool minmax = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
    // While minimised or maximised, rect holds that state's rectangle and the normal one is in
    // normalRect; otherwise rect is the normal one.
    lpwndpl->rcNormalPosition = minmax ? w->normalRect : w->rect;
    lpwndpl->ptMinPosition = (w->style & WS_MINIMIZE) ? POINT { w->rect.left, w->rect.top } : POINT { -1, -1 };
    lpwndpl->ptMaxPosition = (w->style & WS_MAXIMIZE) ? POINT { w->rect.left, w->rect.top } : POINT { -1, -1 };
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w || lpwndpl == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT normal = lpwndpl->rcNormalPosition;
    normal.right = normal.left + std::clamp<LONG>(normal.right - normal.left, 0, display::kMaxRasterSide);
    normal.bottom = normal.top + std::clamp<LONG>(normal.bottom - normal.top, 0, display::kMaxRasterSide);
    // A minimised or maximised window stays where it is and just remembers the new rectangle for a
    // later restore. In the normal state it moves at once, which sends messages and may destroy
    // it.
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
        w->normalRect = normal;
    else
        SetWindowPos(hWnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (win::Gone(w))
        return TRUE;
    w->normalRect = normal;
    w->restoreToMaximized = (lpwndpl->flags & WPF_RESTORETOMAXIMIZED) != 0;
    ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
    return TRUE;
}
