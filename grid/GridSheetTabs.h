// CGridSheetTabs: the strip of sheet tabs at the bottom left of the grid (id 5), with two scroll buttons at its
// left end and a sizing grip at its right end. A click on a tab tells the grid which sheet was picked.
#pragma once

#include "grid/GridPane.h"

#include "afx/GdiObject.h"
#include "afx/ScrollBar.h"
#include "afx/String.h"
#include "afx/Wnd.h"

class CGridSheetTabs : public CWnd, public CGridPaneLink {
public:
    static constexpr int kMaxTabs = 64;
    static constexpr UINT kScrollBarId = 100;

    CGridSheetTabs();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The sheet's tab-strip width becomes width (at least 40) and the grid lays its panes out again.
    virtual void SetTabStripWidth(int width);
    // The whole strip invalidated and painted at once.
    virtual void Redraw();

    // Appends a tab; 1 when the strip already holds its 64 tabs, else 0. The scroll range follows.
    int AddTab(LPCTSTR pszLabel, int width, int sheet, COLORREF text = RGB(0, 0, 0),
        COLORREF back = RGB(255, 255, 255), COLORREF selectedText = RGB(0, 0, 0),
        COLORREF selectedBack = RGB(255, 255, 255));
    int GetTabCount() const { return m_nTabCount; }
    int GetSelectedTab() const { return m_nSelected; }
    int GetScrollOffset() const { return m_nOffset; }
    int GetScrollRange() const { return m_nRange; }
    int GetScrollButtonWidth() const { return m_nButtonWidth; }
    // A tab's left edge in client coordinates as the strip is scrolled now; -1 for no such tab.
    int GetTabLeft(int tab) const;
    CScrollBar* GetScrollButtons() { return &m_scrollBar; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnHelp(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateScrollRange();
    // The tabs under client x, in strip order: a tab reaches 2 pixels past its right edge, so two may answer.
    template <class F>
    void ForTabsAt(int x, F&& hit) const;
    void SelectTab(int tab);

    CScrollBar m_scrollBar;
    CFont m_font;
    CString m_labels[kMaxTabs];
    int m_widths[kMaxTabs] = {};
    int m_sheets[kMaxTabs] = {};
    COLORREF m_textColors[kMaxTabs] = {};
    COLORREF m_backColors[kMaxTabs] = {};
    COLORREF m_selectedTextColors[kMaxTabs] = {};
    COLORREF m_selectedBackColors[kMaxTabs] = {};
    int m_nTabCount = 0;
    int m_nOffset = 0;
    int m_nRange = 0;
    int m_nSelected = 0;
    int m_nButtonWidth = 0;
    int m_bGripHot = 0;
    int m_bSizing = 0;
};
