// CSizeDockContext: the dock context of the resizable bars. The drag follows the framework's loop, with the
// library's rectangles: a bar about as wide (or high) as the frame's inside area shows a docking rectangle a third
// of that size, and dropping into a sizing dock bar row already holding n bars shows a rectangle of 1/(n + 1) of
// the row. Ctrl keeps the bar floating, Esc or a right press cancel. While the drag runs the desktop is locked
// against updates and the status bar asks for Ctrl; whatever ends the drag passes through CancelLoop, which unlocks
// the desktop, releases the capture and the desktop DC and puts "Ready" back.
#pragma once

#include "afx/DockContext.h"

class CSizeDockContext : public CDockContext {
public:
    explicit CSizeDockContext(CControlBar* pBar);
    ~CSizeDockContext() override;

    void StartDrag(CPoint pt) override;
    // The framework's toggle, except for a bar floating in an MDI float window, which stays there.
    void ToggleDocking() override;

    void Move(CPoint pt);
    void OnKey(int nChar, BOOL bDown);
    void EndDrag();
    void CancelLoop();
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    DWORD CanDock();
    CDockBar* GetDockBar();
    BOOL Track();

    // TRUE while a drag runs (from StartDrag to CancelLoop).
    BOOL IsTracking() const { return m_bTracking; }

    CRect m_rectDrop;    // where the bar would dock
    CRect m_rectRow;     // the frame's inside width at the bar's top, the bar's horizontal docked height
    CRect m_rectColumn;  // the frame's inside height at the bar's left, the bar's vertical docked width
    CDockBar* m_pOverDockBar = nullptr;
    CPoint m_ptDragStart;

private:
    // The frame's inside area in screen coordinates, widened by its visible left and right dock bars.
    CRect InsideArea() const;
    // The floating frame's window rectangle around a bar rectangle.
    CRect FloatingFrameRect(CRect rect, DWORD dwAlign) const;
    void SetStatusText(UINT nID) const;

    HDC m_hDesktopDC = nullptr;
    BOOL m_bLocked = FALSE;
    BOOL m_bTracking = FALSE;
    BOOL m_bLoopDone = FALSE;
    BOOL m_bLoopCancelled = FALSE;
    BOOL* m_pLoopGone = nullptr; // set when the context goes while its loop runs
};
