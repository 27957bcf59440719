// CGridScrollBar: what the grid's two scroll bars share. Each is a section of the grid (5 the horizontal bar, 6 the
// vertical one): a right click opens the grid's popup menu for it, its help is the current cell's asked with its
// section, and it takes tool tips when the sheet shows a hint while its thumb is dragged.
#pragma once

#include "grid/GridPane.h"

#include "afx/ScrollBar.h"

class CGridScrollBar : public CScrollBar, public CGridPaneLink {
public:
    explicit CGridScrollBar(int section) : m_nSection(section) { }

protected:
    // The sheet shows a hint while this bar's thumb is dragged.
    virtual bool ShowsThumbHint() const = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);
    afx_msg LRESULT OnHelp(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    const int m_nSection;
};
