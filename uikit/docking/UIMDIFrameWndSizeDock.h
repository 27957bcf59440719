// The multiple-document frame that hosts resizable bars: like CUIFrameWndSizeDock it puts sizing dock bars on the
// sides asked (EnableSizeDocking), answers WM_QUERYSIZEDOCKING and destroys its registered bars with itself; it
// keeps the resizable bar that holds the focus, so that the frame's activation activates it again, and closes as a
// main window does (the documents' save questions once, a second close ignored while the first runs).
#pragma once

#include "afx/MDIFrameWnd.h"

class CUIMDIChildWndSizeDock;
class CUISizeControlBar;

// The message registered at start-up whose value, masked to 16 bits, is the command id of the "Dock window" item of
// the docked-capable MDI children.
extern const UINT g_uiDockMDIChildMessage;
inline UINT DockMDIChildCommandId() { return g_uiDockMDIChildMessage & 0xFFFF; }

class CUIMDIFrameWndSizeDock : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CUIMDIFrameWndSizeDock)
public:
    void EnableSizeDocking(DWORD dwDockStyle);
    BOOL IsSizeDocking() const { return m_bSizeDocking; }

    // The docked child activated last, else the MDI client's active child; null when its window is gone.
    // maximized (optional) reports its state (FALSE for a docked child).
    CMDIChildWnd* GetActiveChild(BOOL* pbMaximized = nullptr);
    // Commands, keys, the title, the menu and the active frame go through GetActiveChild.
    CMDIChildWnd* GetRoutingChild(BOOL* pbMaximized = nullptr) override { return GetActiveChild(pbMaximized); }
    BOOL IsActiveChildMaximized();
    void SetDockedActiveChild(CUIMDIChildWndSizeDock* pChild);
    BOOL IsDockedChild(CWnd* pWnd) const;
    // A docked child becomes the docked active child, any other is activated in the MDI client; then
    // RefreshChildActivation.
    void ActivateChild(CMDIChildWnd* pChild);
    // Each docked-capable child shows active exactly when it is the active child, whose active view becomes the
    // frame's active view; the title follows.
    void RefreshChildActivation();
    // A child whose window goes is no longer the docked active child.
    void ForgetChild(CMDIChildWnd* pChild);

    // Floats the bar in a CUIMDIFloatWnd inside the MDI client at the screen point (kept inside the client); a bar
    // floating alone in one already only moves it. Throws the resource exception when the window cannot be made.
    void FloatBarInMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle, BOOL bShow);
    // Floats the bar in an ordinary floating frame at the top-left corner of its current frame.
    void FloatBarOutOfMDIChild(CControlBar* pBar, DWORD dwStyle);
    // Every docked child goes back into the MDI client without being shown.
    void UndockAllChildren();

    // The resizable bar that holds the focus (CUISizeControlBar::SetActive keeps it; its destruction clears it).
    CUISizeControlBar* GetActiveSizeBar() const { return m_pActiveSizeBar; }
    void SetActiveSizeBar(CUISizeControlBar* pBar) { m_pActiveSizeBar = pBar; }
    BOOL IsClosing() const { return m_bClosing; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnClose();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnBarCheckChild(UINT nID);
    afx_msg void OnWindowNewChild();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CUISizeControlBar* m_pActiveSizeBar = nullptr;
    CUIMDIChildWndSizeDock* m_pDockedActiveChild = nullptr;
    BOOL m_bClosing = FALSE;
    BOOL m_bSizeDocking = FALSE;

    DECLARE_MESSAGE_MAP()
};
