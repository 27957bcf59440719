// CDockContext: a bar's drag between docked and floating. StartDrag runs a tracking loop in which XOR rectangles
// show where the bar would go: thin ones over a dock bar it would dock in, thick halftone ones where it would float.
// Ctrl keeps it floating, Shift flips its orientation, Esc or the right button cancel; the release docks or floats
// the bar. ToggleDocking (a double click) swaps between the remembered dock and float positions.
#pragma once

#include "afx/Geometry.h"
#include "win/wintypes.h"

class CControlBar;
class CDockBar;
class CFrameWnd;

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    virtual void StartDrag(CPoint pt);
    void Move(CPoint pt);
    void EndDrag();
    void OnKey(int nChar, BOOL bDown);
    virtual void StartResize(int nHitTest, CPoint pt);
    void Stretch(CPoint pt);
    void EndResize();
    virtual void ToggleDocking();

    // ---- the drag's state ----
    CPoint m_ptLast;
    CRect m_rectLast;
    CSize m_sizeLast;
    BOOL m_bDitherLast = FALSE;
    BOOL m_bRectDrawn = FALSE; // a rectangle is on the screen (m_rectLast, m_sizeLast)
    CRect m_rectDragHorz;      // the bar docked horizontally, at the pointer
    CRect m_rectDragVert;
    CRect m_rectFrameDragHorz; // the floating frame, at the pointer
    CRect m_rectFrameDragVert;
    DWORD m_dwDockStyle = 0;     // the sides the bar may dock on
    DWORD m_dwOverDockStyle = 0; // the side under the pointer (0: it would float)
    DWORD m_dwStyle = 0;         // the bar's style when the drag began
    BOOL m_bFlip = FALSE;        // Shift: the other orientation
    BOOL m_bForceFrame = FALSE;  // Ctrl: float, never dock
    BOOL m_bDragging = FALSE;
    int m_nHitTest = 0;          // the edge being resized
    CPoint m_ptStart;
    CRect m_rectRequestedSize;
    CRect m_rectActualSize;
    CRect m_rectActualFrameSize;
    CRect m_rectFrameBorders;

    // ---- remembered positions ----
    UINT m_uMRUDockID = 0;     // the dock bar it last docked in
    CRect m_rectMRUDockPos;    // where in it (client coordinates of the dock bar)
    DWORD m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos;    // the floating frame's last top-left (screen)

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;

    void InitLoop();
    void CancelLoop();
    // The start of a drag at pt (FALSE without a dock site), and the rest of it once the four drag rectangles are
    // set: each shifted to contain pt, then the tracking loop.
    BOOL BeginDragAt(CPoint pt);
    void TrackFrom(CPoint pt);
    // Runs the tracking loop until the button is released (TRUE) or the drag is cancelled (FALSE).
    BOOL Track();
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    DWORD CanDock();
    CDockBar* GetDockBar(DWORD dwOverDockStyle);
    // Shifts rect just enough to contain pt.
    static void AdjustRectangle(CRect& rect, CPoint pt);

private:
    BOOL m_bCancelled = FALSE;
    BOOL m_bDone = FALSE;
};
