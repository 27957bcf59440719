// The tracker of a splitter drag: a rectangle tracker whose moves stay inside a limit rectangle and that may move
// along one axis only.
#pragma once

#include "afx/RectTracker.h"

class CDockResizeTracker : public CRectTracker {
public:
    enum { moveHorzOnly = 0x100, moveVertOnly = 0x200 };
    // Tracks from a hit-test code (HTLEFT ... HTBOTTOMRIGHT a handle, anything else the whole rectangle).
    BOOL TrackFromHitTest(int nHitTest, CWnd* pWnd, CPoint point, CWnd* pWndClipTo = nullptr, BOOL bAllowInvert = FALSE);
    void AdjustRect(int nHandle, LPRECT lpRect) override;
    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override;

    CRect m_rectLimit;

private:
    CRect m_rectStart;
};
