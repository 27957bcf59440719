/*
 * Lets the user move or resize a rectangle with the mouse while a frame follows on the screen.
 * Track finds the handle under the point and passes it to TrackHandle, which captures the mouse
 * and runs a modal loop until the drag is accepted or given up. Each mouse move derives a new
 * m_rect from the starting one, lets AdjustRect change it and draws it. m_rectLast and m_sizeLast
 * remember the frame on the screen, so that the next draw can replace it.
 */
#include "afx/RectTracker.h"

#include "afx/Dc.h"
#include "afx/Wnd.h"
#include "win/hooks.h"
#include "win/modalloop.h"
#include "win/window.h"

#include <algorithm>

// Normalised first, because m_rect may be inverted. For (10, 10, 110, 60) and handle size 6, the
// middle handles start at x = 57 or y = 32; the left ones start at x = 4 outside or 10 inside, the
// right ones at 110 or 104.
CRect CRectTracker::HandleRect(int nHandle) const
{
    CRect r(m_rect);
    r.NormalizeRect();
    const int s = m_nHandleSize;
    const int midX = r.left + r.Width() / 2 - s / 2;
    const int midY = r.top + r.Height() / 2 - s / 2;
    const int left = (m_nStyle & resizeOutside) ? r.left - s : r.left;
    const int top = (m_nStyle & resizeOutside) ? r.top - s : r.top;
    const int right = (m_nStyle & resizeOutside) ? r.right : r.right - s;
    const int bottom = (m_nStyle & resizeOutside) ? r.bottom : r.bottom - s;
    switch (nHandle) {
    case hitTopLeft: return CRect(left, top, left + s, top + s);
    case hitTopRight: return CRect(right, top, right + s, top + s);
    case hitBottomRight: return CRect(right, bottom, right + s, bottom + s);
    case hitBottomLeft: return CRect(left, bottom, left + s, bottom + s);
    case hitTop: return CRect(midX, top, midX + s, top + s);
    case hitRight: return CRect(right, midY, right + s, midY + s);
    case hitBottom: return CRect(midX, bottom, midX + s, bottom + s);
    case hitLeft: return CRect(left, midY, left + s, midY + s);
    default: return CRect(0, 0, 0, 0);
    }
}

// One bit for each handle, tested by HitTest as 1 << handle. Without a resize style the mask is 0
// and the rectangle can only be moved.
UINT CRectTracker::GetHandleMask() const { return (m_nStyle & (resizeInside | resizeOutside)) ? 0xFF : 0; }

int CRectTracker::HitTest(CPoint point) const
{
    const UINT mask = GetHandleMask();
    // Handles are tried before the body, because inside handles lie within the rectangle and would
    // otherwise count as the middle.
    for (int h = hitTopLeft; h <= hitLeft; ++h)
        if ((mask & (1u << h)) && HandleRect(h).PtInRect(point))
            return h;
    CRect r(m_rect);
    r.NormalizeRect();
    return r.PtInRect(point) ? hitMiddle : hitNothing;
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const
{
    CRect r(m_rect);
    r.NormalizeRect();
    // Outside handles extend one handle size beyond each edge, so the true area grows by that
    // much.
    if (m_nStyle & resizeOutside)
        r.InflateRect(m_nHandleSize, m_nHandleSize);
    *lpTrueRect = r;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo)
{
    const int handle = HitTest(point);
    if (handle == hitNothing)
        return FALSE;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(handle, pWnd, point, pWndClipTo);
}

void CRectTracker::AdjustRect(int, LPRECT) { }
// Called after m_rect has changed and the frame is drawn; the argument is the rectangle before the
// change.
void CRectTracker::OnChangedRect(const CRect&) { }

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    // A frame of zero thickness draws nothing new, so the final call only takes the last frame off
    // the screen.
    DrawFrame(lpRect, pWndClipTo, pDC, pWnd, m_bFinalErase ? CSize(0, 0) : CSize(1, 1));
}

void CRectTracker::DrawFrame(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd, CSize size)
{
    CRect rect(lpRect);
    rect.NormalizeRect();
    // A rectangle of the tracked window's client area, clipped to the clip window's, drawn on the screen.
    if (pWndClipTo != nullptr && pWnd != nullptr) {
        pWnd->ClientToScreen(&rect);
        pWndClipTo->ScreenToClient(&rect);
    }
    // TrackHandle passes a device context of the whole screen, so the rectangle must end in screen
    // coordinates whichever window it was relative to.
    if (CWnd* pSpace = pWndClipTo != nullptr ? pWndClipTo : pWnd)
        pSpace->ClientToScreen(&rect);
    pDC->DrawDragRect(&rect, size, m_rectLast.IsRectNull() ? nullptr : &m_rectLast, m_sizeLast);
    m_rectLast = rect;
    m_sizeLast = size;
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo)
{
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr || nHandle == hitNothing)
        return FALSE;
    const HWND hwnd = pWnd->m_hWnd;
    // Capture held by another window means the mouse is in use there, so no drag starts.
    if (::GetCapture() != nullptr && ::GetCapture() != hwnd)
        return FALSE;
    // rectSave is the exact original, perhaps inverted, and is restored on cancel. The normalised
    // rectStart is the base for each move and for the final comparison.
    const CRect rectSave(m_rect);
    m_rect.NormalizeRect();
    const CRect rectStart(m_rect);
    const CPoint start(point);
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bFinalErase = FALSE;
    bool moved = false;
    bool accepted = false;
    bool done = false;

    const HDC hdc = ::GetDC(nullptr);
    CDC* pDC = CDC::FromHandle(hdc);
    const auto follow = [&](CPoint at) {
        // Measured from the start of the drag, not from the last move, so a limit applied on one
        // move leaves no error in the next.
        const CSize d = at - start;
        CRect r(rectStart);
        const bool left = nHandle == hitTopLeft || nHandle == hitBottomLeft || nHandle == hitLeft;
        const bool right = nHandle == hitTopRight || nHandle == hitBottomRight || nHandle == hitRight;
        const bool top = nHandle == hitTopLeft || nHandle == hitTopRight || nHandle == hitTop;
        const bool bottom = nHandle == hitBottomLeft || nHandle == hitBottomRight || nHandle == hitBottom;
        if (nHandle == hitMiddle) {
            r.OffsetRect(d);
        } else {
            // Without inversion an edge stops where the rectangle would become smaller than the minimum size.
            const auto below = [&](long v, long limit) { return m_bAllowInvert ? v : std::min(v, limit); };
            // From (10, 10, 110, 60) with a minimum width of 20, dragging the right edge by -120
            // asks for -10: it stops at 10 + 20 = 30 without inversion and goes to -10 with it.
            const auto above = [&](long v, long limit) { return m_bAllowInvert ? v : std::max(v, limit); };
            if (left)
                r.left = below(rectStart.left + d.cx, r.right - m_sizeMin.cx);
            if (right)
                r.right = above(rectStart.right + d.cx, r.left + m_sizeMin.cx);
            if (top)
                r.top = below(rectStart.top + d.cy, r.bottom - m_sizeMin.cy);
            if (bottom)
                r.bottom = above(rectStart.bottom + d.cy, r.top + m_sizeMin.cy);
        }
        AdjustRect(nHandle, &r);
        // An unchanged rectangle is not redrawn, except on the first move, which must draw the
        // frame and set moved.
        if (r == m_rect && moved)
            return;
        const CRect old(m_rect);
        m_bErase = TRUE;
        m_rect = r;
        m_bErase = FALSE;
        DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
        moved = true;
        OnChangedRect(old);
    };

    ::SetCapture(hwnd);
    win::ModalLoop loop;
    loop.filterCode = MSGF_SIZE;
    loop.window = hwnd;
    loop.kind = "tracker";
    // The drag also ends when the window is destroyed or loses the capture. accepted is then still
    // false, so it counts as cancelled.
    loop.done = [&] { return done || !::IsWindow(hwnd) || ::GetCapture() != hwnd; };
    // Answers true for the mouse and keyboard input that belongs to the drag and false for the
    // rest. Only releasing the left button accepts; Escape and the right button end the drag
    // without accepting.
    loop.filter = [&](MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            // msg.pt is in screen coordinates, while the starting point is in the window's client
            // coordinates.
            CPoint at(msg.pt);
            pWnd->ScreenToClient(&at);
            follow(at);
            return true;
        }
        case WM_LBUTTONUP:
            accepted = true;
            done = true;
            return true;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                done = true;
            return true;
        case WM_RBUTTONDOWN:
            done = true;
            return true;
        case WM_KEYUP:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONUP:
            return true;
        default:
            return false;
        }
    };
    win::RunModalLoop(loop);
    if (moved) {
        m_bFinalErase = TRUE;
        DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
        m_bFinalErase = FALSE;
    }
    ::ReleaseDC(nullptr, hdc);
    // The window may be gone or the capture taken by another one, which must not be released here.
    if (::IsWindow(hwnd) && ::GetCapture() == hwnd)
        ::ReleaseCapture();
    if (!accepted) {
        m_rect = rectSave;
        return FALSE;
    }
    // A click without movement, or a drag that returns to its start, gives FALSE although the
    // button was released normally; m_rect then stays normalised.
    return m_rect != rectStart;
}
