// CMFCToolBar: the thin base of the library's tool bars. It adds a virtual creation that forwards to the
// framework's, so derived bars can take part in their own creation.
#pragma once

#include "afx/ToolBar.h"

class CMFCToolBar : public CToolBar {
    DECLARE_DYNAMIC(CMFCToolBar)
public:
    CMFCToolBar() = default;
    ~CMFCToolBar() override = default;

    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
        UINT nID = AFX_IDW_TOOLBAR);
    void SetBarStyle(DWORD dwStyle);
};
