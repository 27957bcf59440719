// The multiple-document frame that hosts resizable bars: like CUIFrameWndSizeDock it puts sizing dock bars on the
// sides asked (EnableSizeDocking), answers WM_QUERYSIZEDOCKING and destroys its registered bars with itself; it
// keeps the resizable bar that holds the focus, so that the frame's activation activates it again, and closes as a
// main window does (the documents' save questions once, a second close ignored while the first runs).
#pragma once

#include "afx/MDIFrameWnd.h"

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

    // The MDI client's active child, null when its window is gone; maximized (optional) reports its state.
    CMDIChildWnd* GetActiveChild(BOOL* pbMaximized = nullptr);
    BOOL IsActiveChildMaximized();
    // Activates the child, then RefreshChildActivation.
    void ActivateChild(CMDIChildWnd* pChild);
    // The active child's active view becomes the frame's active view; the title follows.
    void RefreshChildActivation();

    // The resizable bar that holds the focus (CUISizeControlBar::SetActive keeps it; its destruction clears it).
    CUISizeControlBar* GetActiveSizeBar() const { return m_pActiveSizeBar; }
    void SetActiveSizeBar(CUISizeControlBar* pBar) { m_pActiveSizeBar = pBar; }
    BOOL IsClosing() const { return m_bClosing; }

    CFrameWnd* GetActiveFrame() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;

    afx_msg void OnClose();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnBarCheckChild(UINT nID);
    afx_msg void OnWindowNewChild();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CUISizeControlBar* m_pActiveSizeBar = nullptr;
    BOOL m_bClosing = FALSE;
    BOOL m_bSizeDocking = FALSE;

    DECLARE_MESSAGE_MAP()
};
