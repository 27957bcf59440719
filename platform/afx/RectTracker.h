// CRectTracker: a rectangle the user moves or resizes with the mouse. Track and TrackHandle run a modal loop with
// the capture until the left button is released (accepted) or Esc or the right button cancel; the rectangle follows
// the pointer through AdjustRect (the place to limit it) and is shown as a drag frame on the screen.
#pragma once

#include "afx/Geometry.h"
#include "win/wintypes.h"

class CDC;
class CWnd;

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16, hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1, hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
        hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8,
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(lpSrcRect), m_nStyle(nStyle) { }
    virtual ~CRectTracker() = default;

    // The handle under a client point of the tracked window: a corner or side handle, hitMiddle inside, or
    // hitNothing.
    int HitTest(CPoint point) const;
    // Tracks from a press at point: a handle under it resizes, the inside moves; FALSE when nothing was hit, the
    // drag was cancelled or the rectangle did not change.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
    void GetTrueRect(LPRECT lpTrueRect) const;

    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
    // Called with each new rectangle before it is shown: the place to keep it within limits.
    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    virtual void OnChangedRect(const CRect& rectOld);
    // Which of the eight handles exist (bit n for handle n): all of them for resizable styles.
    virtual UINT GetHandleMask() const;

    CRect m_rect;     // in the client coordinates of the tracked window
    UINT m_nStyle = 0;
    CSize m_sizeMin;  // smallest size a resize leaves
    int m_nHandleSize = 4;

protected:
    // Draws the frame of lpRect (the tracked window's client coordinates) size wide on the screen, taking the last
    // one away; a zero size only takes it away.
    void DrawFrame(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd, CSize size);

    BOOL m_bAllowInvert = FALSE;
    BOOL m_bFinalErase = FALSE; // the drawing that takes the last frame away
    BOOL m_bErase = FALSE;      // DrawTrackerRect is erasing the previous frame
    CRect m_rectLast;
    CSize m_sizeLast;

private:
    CRect HandleRect(int nHandle) const;
};
