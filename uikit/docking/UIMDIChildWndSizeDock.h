// An MDI child that can leave the MDI client and live in a docking bar: its system menu and context menu carry
// "Dock window" (checked while docked). Docking moves the child's active view into its own CUISizeViewBar and hides
// the child; undocking moves the view back and shows it. Outside a CUIMDIFrameWndSizeDock it is a plain MDI child.
#pragma once

#include "afx/MDIFrameWnd.h"
#include "uikit/docking/UISizeViewBar.h"

class CMenu;

class CUIMDIChildWndSizeDock : public CMDIChildWnd {
    DECLARE_DYNCREATE(CUIMDIChildWndSizeDock)
public:
    CUIMDIChildWndSizeDock();

    BOOL IsInSizeDockFrame() const;
    BOOL IsDocked() const { return m_bDocked; }
    // FALSE outside a size-docking MDI frame; TRUE at once when already in that state.
    BOOL SetDocked(BOOL bDock);
    void ToggleDocked() { SetDocked(!m_bDocked); }
    // The MDI frame's active child (the docked one when that was activated), null when its window is gone.
    CMDIChildWnd* GetDockedWindow(BOOL* pbMaximized = nullptr) const;
    CUISizeViewBar& GetViewBar() { return m_wndViewBar; }
    BOOL IsClosing() const { return m_bClosing; }

    // The sides the view bar may dock on; the first of top, bottom, left, right is where it docks first.
    DWORD m_dwAllowedDockStyle = CBRS_ALIGN_ANY;

    // "Dock window" with the registered command id, checked while docked.
    virtual void AppendDockMenuItem(HMENU hMenu);
    // A separator and "Dock window" (the system menu).
    virtual void AppendSystemMenuItems(CMenu* pMenu);

    void MDIActivateSelf();
    void MDIRestoreSelf(); // nothing while docked
    void MDIMaximizeSelf(); // nothing while docked
    void MDIDestroySelf();

    // The framework's creation; a visible child is activated through the size-docking frame, and its system menu
    // gets "Dock window".
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    // The "Dock window" command is the child's own: enabled, checked while docked.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The document already agreed to the close (the view bar asked): the next WM_CLOSE does not ask again.
    void SetCloseAgreed() { m_bCloseAgreed = TRUE; }

    // Set for the moment by the view bar so that activation treats the child as docked.
    void SetDockedFlag(BOOL bDocked) { m_bDocked = bDocked; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCloseChild();
    void TrackDockMenu(CPoint point);

    CUISizeViewBar m_wndViewBar;
    BOOL m_bDocked = FALSE;
    CString m_strDockMenu;
    BOOL m_bClosing = FALSE;
    BOOL m_bCloseAgreed = FALSE;
};
