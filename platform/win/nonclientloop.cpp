// The non-client modal loops: a pressed caption button, and moving or sizing a window with the mouse. Both run
// the layer's one modal loop, so timers keep ticking and windows keep painting meanwhile.
#include "win/nonclient.h"

#include "win/gdi.h"
#include "win/input.h"
#include "win/modalloop.h"
#include "win/rect.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>

namespace win::nc {
namespace {

bool IsButtonUp(UINT m) { return m == WM_LBUTTONUP || m == WM_NCLBUTTONUP; }
// Covers the client and the non-client ranges, since either kind of message can arrive while a
// loop tracks the pointer.
bool IsMouse(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// Lays the window out again for each query, so the answer follows a window that changes during the
// loop. A window that is gone gives HTNOWHERE, which matches no button.
LRESULT HitAtScreen(HWND hwnd, POINT screen)
{
    Geometry g;
    if (!LayoutOf(hwnd, g) || !IsWindow(hwnd))
        return HTNOWHERE;
    return HitTest(hwnd, g, WindowPoint(hwnd, screen));
}

// The window's rectangle in its parent's client coordinates (the screen for top-level windows).
RECT RectInParent(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    // The rectangle is passed as two points, its top-left and bottom-right corners. SetWindowPos
    // takes a child's position in the parent's client coordinates, so the loop keeps its
    // rectangles in them too.
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Moves only the grabbed edges and keeps the opposite ones fixed. dx and dy are counted from the
// start of the drag. With a window from 100 to 300, HTLEFT, dx 150 and a minimum width of 120, the
// wanted width 50 is raised to 120 and left becomes 180.
RECT SizedRect(const RECT& start, LRESULT hit, int dx, int dy, const MINMAXINFO& mmi)
{
    RECT r = start;
    const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    // The upper limit is first raised to at least the lower one, so when the two contradict each
    // other the minimum wins.
    auto clampSize = [](LONG size, LONG lo, LONG hi) { return std::max(lo, std::min(size, std::max(lo, hi))); };
    if (left)
        r.left = r.right - clampSize(start.right - (start.left + dx), mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
    if (right)
        r.right = r.left + clampSize(start.right + dx - start.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
    if (top)
        r.top = r.bottom - clampSize(start.bottom - (start.top + dy), mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
    if (bottom)
        r.bottom = r.top + clampSize(start.bottom + dy - start.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
    return r;
}

// The outline of an outline drag: an inverted frame on the desktop, so drawing it again removes it.
void InvertDragFrame(HWND hwnd, RECT r)
{
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(GetParent(hwnd), nullptr, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = GetDC(nullptr);
    if (!dc)
        return;
    const int t = std::max(1, GetSystemMetrics(SM_CXFRAME) - 1);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    PatBlt(dc, r.left, r.top, w, t, DSTINVERT);
    PatBlt(dc, r.left, r.bottom - t, w, t, DSTINVERT);
    // The side strips leave out the rows of the top and bottom strips. If they overlapped, the
    // corners would be inverted twice and vanish from the outline.
    PatBlt(dc, r.left, r.top + t, t, h - 2 * t, DSTINVERT);
    PatBlt(dc, r.right - t, r.top + t, t, h - 2 * t, DSTINVERT);
    ReleaseDC(nullptr, dc);
}

// WM_SIZING numbers the edges from 1 in the same order as the hit codes from HTLEFT to
// HTBOTTOMRIGHT, so HTLEFT gives 1 and HTBOTTOMRIGHT gives 8. Other hits give 0.
WPARAM SizingEdge(LRESULT hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT ? static_cast<WPARAM>(hit - HTLEFT + 1) : 0; }

} // namespace

bool TrackCaptionButton(HWND hwnd, LRESULT hit)
{
    PaintCaptionButton(hwnd, hit, true);
    SetCapture(hwnd);
    bool inside = true;
    bool done = false;
    ModalLoop loop;
    loop.filterCode = MSGF_MAX;
    loop.window = hwnd;
    loop.kind = "captionbutton";
    // The loop also ends when the window is destroyed or loses the capture; done stays false then,
    // so the press does not count as a click.
    loop.done = [&] { return done || !IsWindow(hwnd) || GetCapture() != hwnd; };
    loop.filter = [&](MSG& msg) {
        if (!IsMouse(msg.message))
            return false;
        const bool now = HitAtScreen(hwnd, msg.pt) == hit;
        // Repaints only when the pointer crosses the button's edge: the button comes up when the
        // pointer leaves and goes down again when it returns.
        if (now != inside) {
            inside = now;
            PaintCaptionButton(hwnd, hit, inside);
        }
        if (IsButtonUp(msg.message))
            done = true;
        return true;
    };
    RunModalLoop(loop);
    // Messages handled during the loop may have destroyed the window, so it is checked before it
    // is painted or its capture released.
    if (!IsWindow(hwnd))
        return false;
    const bool released = done;
    // Another window may have taken the capture meanwhile; it must not be released on that
    // window's behalf.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // If the pointer is outside, the filter has already drawn the button released.
    if (inside)
        PaintCaptionButton(hwnd, hit, false);
    return released && inside;
}

void MoveSizeLoop(HWND hwnd, LRESULT hit, POINT start, bool mouse)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    if (!w || (w->style & WS_MAXIMIZE) || (w->style & WS_MINIMIZE))
        return;
    const bool moving = hit == HTCAPTION;
    const RECT original = RectInParent(hwnd);
    if (!mouse) {
        // From the keyboard: the mouse is put on the caption's centre (moving) or the grabbed edge.
        RECT screen {};
        GetWindowRect(hwnd, &screen);
        // start is the zero point from which the later mouse positions and arrow keys are
        // measured.
        start = POINT { (screen.left + screen.right) / 2, moving ? screen.top + GetSystemMetrics(SM_CYCAPTION) / 2
                                                                : (screen.top + screen.bottom) / 2 };
        SetCursorScreenPos(start);
    }
    // The defaults are filled in first, so a window that ignores WM_GETMINMAXINFO still has usable
    // limits and one that answers can change single fields.
    MINMAXINFO mmi = DefaultMinMaxInfo(*w);
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Preset to TRUE, so the window itself is dragged if the setting cannot be read.
    BOOL fullDrag = TRUE;
    SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);

    RECT current = original;
    POINT cursor = start;
    bool done = false;
    bool cancelled = false;
    bool outline = false; // an outline is on the desktop
    // Works from the original rectangle and the total distance, not from the last step. After a
    // size limit is reached, the edge therefore waits until the pointer comes back to it and does
    // not drift.
    auto follow = [&](POINT to) {
        cursor = to;
        RECT proposed = moving ? original : SizedRect(original, hit, 0, 0, mmi);
        const int dx = to.x - start.x;
        const int dy = to.y - start.y;
        if (moving)
            OffsetRect(&proposed, dx, dy);
        else
            proposed = SizedRect(original, hit, dx, dy, mmi);
        // The window may alter the proposed rectangle in its handler, so the comparison and the
        // move below must use the value as it stands after the message.
        SendMessage(hwnd, moving ? WM_MOVING : WM_SIZING, moving ? 0 : SizingEdge(hit),
            reinterpret_cast<LPARAM>(&proposed));
        if (EqualRect(&proposed, &current))
            return;
        // The old outline has to be inverted at exactly its old place before current changes, or
        // it would stay on the desktop.
        if (!fullDrag && outline)
            InvertDragFrame(hwnd, current);
        current = proposed;
        if (fullDrag) {
            SetWindowPos(hwnd, nullptr, current.left, current.top, current.right - current.left,
                current.bottom - current.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        InvertDragFrame(hwnd, current);
        outline = true;
    };

    ModalLoop loop;
    loop.filterCode = moving ? MSGF_MOVE : MSGF_SIZE;
    loop.window = hwnd;
    loop.kind = "movesize";
    loop.done = [&] { return done || !IsWindow(hwnd) || GetCapture() != hwnd; };
    loop.filter = [&](MSG& msg) {
        if (IsMouse(msg.message)) {
            // The button release is followed as well, so the window ends where the button came up
            // even if no move message came just before.
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE || IsButtonUp(msg.message))
                follow(msg.pt);
            if (IsButtonUp(msg.message))
                done = true;
            return true;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            switch (msg.wParam) {
            case VK_ESCAPE:
                cancelled = done = true;
                break;
            case VK_RETURN:
                done = true;
                break;
            case VK_LEFT:
                // Arrow keys shift the remembered position by 8 pixels and go through the same
                // path as the mouse, so size limits and WM_MOVING or WM_SIZING apply to them too.
                follow(POINT { cursor.x - 8, cursor.y });
                break;
            case VK_RIGHT:
                follow(POINT { cursor.x + 8, cursor.y });
                break;
            case VK_UP:
                follow(POINT { cursor.x, cursor.y - 8 });
                break;
            case VK_DOWN:
                follow(POINT { cursor.x, cursor.y + 8 });
                break;
            default:
                break;
            }
            return true;
        }
        // Key releases and characters belonging to the keys used here are claimed as well; other
        // messages are not.
        return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR
            || msg.message == WM_SYSCHAR;
    };
    RunModalLoop(loop);
    // The last outline is removed before anything else, even when the window no longer exists,
    // because it is drawn on the desktop.
    if (outline)
        InvertDragFrame(hwnd, current);
    if (!IsWindow(hwnd))
        return;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Only a button release or Enter keeps the result. Esc, or a loop that ended because the
    // capture was lost, goes back to the original rectangle.
    if (cancelled || !done)
        current = original;
    // With full dragging the window is usually in place already; after an outline drag this is
    // where it first moves.
    const RECT now = RectInParent(hwnd);
    if (!EqualRect(&now, &current))
        SetWindowPos(hwnd, nullptr, current.left, current.top, current.right - current.left,
            current.bottom - current.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Sent after a cancelled drag too, so it pairs with WM_ENTERSIZEMOVE as long as the window
    // still exists.
    SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace win::nc
