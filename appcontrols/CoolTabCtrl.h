// CCoolTabCtrl: a self-drawn tab control that holds page windows, draws flat 3D tabs along its top or bottom edge
// and shows the active tab's page. CCoolTabItem is one tab.
#pragma once

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/String.h"
#include "afx/Wnd.h"

#include <vector>

// Tab style bits.
constexpr int TCS_COOL_TOP = 0x1;
constexpr int TCS_COOL_BOTTOM = 0x2;
constexpr int TCS_COOL_EQUALWIDTH = 0x4;
constexpr int TCS_COOL_SLIDE = 0x8;

class CCoolTabItem {
public:
    CWnd* m_pWnd = nullptr;
    int m_bOwnsPage = 0; // 1: the control destroys the page window and deletes the page object
    CString m_strCaption;
    HICON m_hIcon = nullptr;
    CRect m_rect; // the tab in the control's client coordinates, right and bottom edges drawn

    // Caption extent + 9, + 18 more with an icon.
    int GetTabWidth(CDC* pDC) const;
    void Draw(CDC* pDC, int nStyle, BOOL bActive);
};

// How a caption is cut to fit a width: the text drawn and whether it still does not fit (drawn clipped).
struct CoolTabCaptionFit {
    CString text;
    bool clipped = false;
};

// The geometry of the control as a pure function of its client size, style, border and the tabs' widths.
struct CoolTabLayout {
    CRect page;       // the framed page area
    CRect pages;      // where the page windows sit, inside the frame
    CRect strip;      // the tab strip (empty when the style has no tabs)
    std::vector<CRect> tabs;
};

class CCoolTabCtrl : public CWnd {
    DECLARE_DYNCREATE(CCoolTabCtrl)
public:
    CCoolTabCtrl();
    ~CCoolTabCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Null, and nothing appended, when pWnd is not a created window.
    CCoolTabItem* AddTab(CWnd* pWnd, LPCTSTR lpszCaption, UINT nIconID);
    void SetActiveTab(int nIndex);
    int GetActiveTab() const { return m_nActiveTab; }
    void LayoutTabs();
    void RefreshTabs();
    void SetEqualTabWidths(BOOL bEqual);
    void SetTabStyle(int nStyle) { m_nStyle = nStyle; }
    int GetTabStyle() const { return m_nStyle; }
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    CCoolTabItem* GetTab(int nIndex) const;
    void GetPageRect(LPRECT lpRect) const;
    int GetEraseFlag() const { return m_bEraseBkgnd; }
    CFont* GetTabFont() { return &m_font; }

    // Bottom wins over top; neither means no tabs.
    static int EffectiveSide(int nStyle);
    static CRect PageRectFor(const CRect& client, int nStyle);
    // widths: the natural widths (GetTabWidth), ignored with equal widths except for their count.
    static CoolTabLayout ComputeLayout(const CRect& client, int nStyle, int nBorderStyle, const std::vector<int>& widths);
    static CoolTabCaptionFit FitCaption(CDC* pDC, const CString& caption, int width);
    // The last n characters (not bytes) of UTF-8 text removed; empty when it has n or fewer.
    static CString CutCharacters(const CString& text, int n);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kSlideTimer = 100;
    static constexpr int kSlideSteps = 10;

    CoolTabLayout CurrentLayout();
    CRect PagesRect() const; // where the page windows sit, inside the frame
    void DrawBorder(CDC* pDC, const CRect& page) const;

    std::vector<CCoolTabItem*> m_tabs;
    int m_bEraseBkgnd = 1;
    CFont m_font;
    int m_nActiveTab = -1;
    int m_nStyle = TCS_COOL_BOTTOM;
    int m_nBorderStyle = 1;
    // The page slide runs per control, so two controls sliding at once stay apart.
    int m_nSlideCounter = kSlideSteps;
    int m_nSlideStep = 0;
};
