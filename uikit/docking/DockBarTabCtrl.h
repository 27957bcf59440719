// The tab strip of a sizing dock bar: resizable bars dropped on one place share it, one tab a bar (its window text,
// the bar as item parameter), and the strip shows the bar of the selected tab. Dragging a tab starts that bar's drag.
#pragma once

#include "afx/GdiObject.h"
#include "uikit/skinnedcontrols/UISkinnedTabCtrl.h"

class CControlBar;
class CUISizeControlBar;
class CUISizeDockBar;

class CDockBarTabCtrl : public CUISkinnedTabCtrl {
    DECLARE_DYNAMIC(CDockBarTabCtrl)
public:
    enum { kControlId = 3000 };

    // Tabs only when the dock bar holds another resizable bar; the others without a tab get one first.
    void InsertTab(CControlBar* pBar, int nIndex, BOOL bActivate);
    // Shows the selected tab's bar and hides the others; the shown resizable bar, or null.
    CUISizeControlBar* ShowSelectedBar();
    void RemoveTab(CControlBar* pBar);
    int FindTab(CControlBar* pBar) const;
    // -1 outside the bottom 48 pixels of the dock bar; else the tab under the point, 0 over no tab.
    int HitTestTab(int x, int y, CControlBar* pBar) const;
    // Moves tab nFrom to nTo once the point crossed the middle of the target tab.
    void MoveTab(int nTo, int nFrom, CPoint point);
    CControlBar* GetBarAt(int nIndex) const;

    CUISizeDockBar* m_pDockBar = nullptr;
    CControlBar* m_pLastShown = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CFont m_font;
    CPoint m_ptPress;
};
