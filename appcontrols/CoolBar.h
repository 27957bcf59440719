// CCoolBar: a sizing control bar with a gripper and a close button in its non-client area. The gripper (two raised
// lines) runs along the bar's leading side and moves the bar; the button's cross hides it. Its one child window
// fills the client area.
#pragma once

#include "appcontrols/SizingControlBar.h"

// The close button of a cool bar: 13 x 13 pixels at a position relative to the bar window's top-left.
class CBarCloseButton {
public:
    static constexpr int kSize = 13;

    BOOL m_bPushed = FALSE;
    BOOL m_bRaised = FALSE;
    CPoint m_ptOrg;

    CRect GetButtonRect() const { return CRect(m_ptOrg, CSize(kSize, kSize)); }
    void SetPosition(CPoint point) { m_ptOrg = point; }
    // The frame (sunken when pushed, raised when only raised) and the "Marlett" cross, in window coordinates.
    void Draw(CDC* pDC) const;
};

class CCoolBar : public CSizingControlBar {
    DECLARE_DYNAMIC(CCoolBar)
public:
    CCoolBar();
    ~CCoolBar() override;

    // FALSE: no gripper band, no close button and no button tracking.
    virtual BOOL ShowsGripper() const { return TRUE; }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    int m_cyGripper = 11;
    CBarCloseButton m_biHide;

protected:
    void PaintGripper(CDC* pDC, const CRect& rcClient) override;
    void AdjustClientRect(CRect& rc, UINT nDockBarID) override;

    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
