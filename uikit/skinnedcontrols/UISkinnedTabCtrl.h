// CUISkinnedTabCtrl: a tab control painted by the current skin's tab painter, with a skinned spin control that
// takes over the control's own scroll arrows once an Office painter finds them. CUI3DTabViewContainer: a skinned
// tab control that hosts one page window per tab inside a margin of its own; the tabs switch the visible page.
#pragma once

#include "afx/Array.h"
#include "afx/TabCtrl.h"
#include "uikit/skinnedcontrols/UISkinnedSpinCtrl.h"

class CTabSkin;
class CTabSkinClassic;

class CUISkinnedTabCtrl : public CTabCtrl {
    DECLARE_DYNAMIC(CUISkinnedTabCtrl)
public:
    CUISkinnedTabCtrl() = default;
    ~CUISkinnedTabCtrl() override;

    // The current skin's tab painter, else this control's own Classic painter (null when it cannot be made; it is
    // tried again at the next call).
    CTabSkin* GetTabSkin();
    // Not attached to a window until an Office painter subclasses the control's arrows.
    CUISkinnedSpinCtrl& GetSpinCtrl() { return m_wndSpin; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CTabSkinClassic* m_pClassicSkin = nullptr;
    CUISkinnedSpinCtrl m_wndSpin;
};

class CUI3DTabViewContainer : public CUISkinnedTabCtrl {
    DECLARE_DYNCREATE(CUI3DTabViewContainer)
public:
    CUI3DTabViewContainer() = default;

    // Pages: each tab's item data is its page window. AddPage appends; InsertPage puts the page at nIndex (clamped
    // to the end). Both return the tab's index, -1 when it cannot be added. A page window is the container's child
    // and shows only while its tab is active.
    int AddPage(CWnd* pPage, LPCTSTR lpszTitle, int nImage = -1);
    int InsertPage(int nIndex, CWnd* pPage, LPCTSTR lpszTitle, int nImage = -1);
    // Removes the tab; bDestroyWindow destroys its page window as well. The next page becomes active when the
    // active one goes.
    BOOL DeletePage(int nIndex, BOOL bDestroyWindow);
    // -1 makes no page active.
    void SetActivePageIndex(int nIndex);
    int GetActivePageIndex() const { return m_nActivePage; }
    CWnd* GetPage(int nIndex) const;
    int GetPageCount() const { return GetItemCount(); }

    // The gap between the window's edge and its client area, on all four sides.
    void SetMargin(int nMargin);
    int GetMargin() const { return m_nMargin; }
    // Where the active page lies, in client coordinates.
    CRect GetViewRect() const { return m_rectView; }
    // The view rectangle from the client area and the tabs, and the active page moved into it.
    void RecalcLayout();

    // Ctrl+Tab and Ctrl+Page Down move to the next page, with Shift or Page Up to the previous one, from anywhere
    // in the container; the parent is told as for a click.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* PageWindow(int nIndex) const;

    // The page windows' handles beside the tabs, so that a page destroyed behind the container's back is seen.
    CArray<HWND, HWND> m_pageHandles;
    int m_nMargin = 0;
    int m_nActivePage = -1;
    BOOL m_bNcErase = FALSE;
    CRect m_rectView;
};
