/*
 * Confines the dragging of a rectangle to a limit rectangle and, by style bit, to one axis.
 * TrackFromHitTest records the starting rectangle, from which AdjustRect takes the size and the
 * locked edges, so a drag has to begin there.
 */
#include "uikit/docking/DockResizeTracker.h"

#include "afx/Dc.h"

#include <algorithm>

BOOL CDockResizeTracker::TrackFromHitTest(int nHitTest, CWnd* pWnd, CPoint point, CWnd* pWndClipTo, BOOL bAllowInvert)
{
    m_rectStart = m_rect;
    m_bAllowInvert = bAllowInvert;
    int handle = hitMiddle;
    switch (nHitTest) {
    case HTLEFT: handle = hitLeft; break;
    case HTRIGHT: handle = hitRight; break;
    case HTTOP: handle = hitTop; break;
    case HTTOPLEFT: handle = hitTopLeft; break;
    case HTTOPRIGHT: handle = hitTopRight; break;
    case HTBOTTOM: handle = hitBottom; break;
    case HTBOTTOMLEFT: handle = hitBottomLeft; break;
    case HTBOTTOMRIGHT: handle = hitBottomRight; break;
    default: break;
    }
    return TrackHandle(handle, pWnd, point, pWndClipTo);
}

void CDockResizeTracker::AdjustRect(int nHandle, LPRECT lpRect)
{
    CRect r(lpRect);
    if (!m_rectLimit.IsRectEmpty()) {
        // A move of the whole rectangle clamps its top left corner and keeps the starting size, so
        // the far edges may pass the limit. With a limit from 0 to 500 downwards, top stays within
        // 0 to 490. An empty limit rectangle means no limit.
        if (nHandle == hitMiddle) {
            const CSize size = m_rectStart.Size();
            const LONG left = std::clamp(r.left, m_rectLimit.left, std::max(m_rectLimit.left, m_rectLimit.right));
            const LONG top = std::clamp(r.top, m_rectLimit.top, std::max(m_rectLimit.top, m_rectLimit.bottom - 10));
            r.SetRect(left, top, left + size.cx, top + size.cy);
        } else {
            r.IntersectRect(&r, &m_rectLimit);
        }
    }
    CRectTracker::AdjustRect(nHandle, &r);
    if (m_nStyle & moveHorzOnly) {
        r.top = m_rectStart.top;
        r.bottom = m_rectStart.bottom;
    }
    if (m_nStyle & moveVertOnly) {
        r.left = m_rectStart.left;
        r.right = m_rectStart.right;
    }
    *lpRect = r;
}

void CDockResizeTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    // Erase calls before the final one draw nothing; the final one passes a zero border size.
    if (!m_bFinalErase && m_bErase)
        return;
    DrawFrame(lpRect, pWndClipTo, pDC, pWnd, m_bFinalErase ? CSize(0, 0) : CSize(2, 2));
}
