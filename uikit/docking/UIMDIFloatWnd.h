// A window inside the MDI client that holds a floating dock bar, so that a control bar floats among the documents
// ("Float as MDI Window"). Holding one resizable bar, its size is the bar's floating size; its close box hides the
// bar, or deletes a bar that is deleted on close. Holding several bars (CBRS_FLOAT_MULTI), closing hides them all.
#pragma once

#include "afx/DockBar.h"
#include "uikit/docking/UIMDIChildWndSizeDock.h"

class CUIMDIFloatWnd : public CUIMDIChildWndSizeDock {
    DECLARE_DYNCREATE(CUIMDIFloatWnd)
public:
    CUIMDIFloatWnd();

    // Creates the window in the main window's MDI client and its floating dock bar (listed among pFrame's dock
    // bars); the dock bar's side follows dwBarStyle. FALSE when either creation fails (a failed window creation
    // deletes the object).
    virtual BOOL Create(CWnd* pFrame, DWORD dwBarStyle);

    CDockBar& GetFloatingDockBar() { return m_wndDockBar; }
    // The first bar of the dock bar, or null.
    CControlBar* FirstBar() const { return m_wndDockBar.GetFirstDockedBar(); }
    // The window rectangle of a float window whose client area is *pRect (in place).
    static void CalcFloatWindowRect(CRect* pRect);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The float window offers no docking of its own.
    void AppendDockMenuItem(HMENU) override { }
    void AppendSystemMenuItems(CMenu*) override { }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCloseFloat();

    CDockBar m_wndDockBar;
    BOOL m_bCreating = FALSE;
};
