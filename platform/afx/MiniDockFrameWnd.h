// CMiniDockFrameWnd: the floating frame of a control bar: a mini frame holding a floating dock bar
// (AFX_IDW_DOCKBAR_FLOAT). Its caption drags the bar (a double click docks it back); closing it hides the bar.
#pragma once

#include "afx/DockBar.h"
#include "afx/MiniFrameWnd.h"

class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    // dwBarStyle: the bar's style (its CBRS_ALIGN_ side and CBRS_FLOAT_MULTI, CBRS_SIZE_DYNAMIC).
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CDockBar m_wndDockBar;

    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

protected:
    // The first bar of the dock bar, the one the caption drags.
    CControlBar* FirstBar() const { return m_wndDockBar.GetFirstDockedBar(); }

    DECLARE_MESSAGE_MAP()
};
