// CGridHScrollBar: the grid's horizontal scroll bar (id 7), kept in step with the current sheet.
#pragma once

#include "grid/GridPane.h"

#include "afx/ScrollBar.h"

class CGridHScrollBar : public CScrollBar, public CGridPaneLink {
public:
    // Range and thumb after a change of the view or the sizes.
    void Update();
    // A scroll code the grid received from this bar.
    void HandleScroll(UINT code, UINT pos);

    int m_nTrackedCol = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);
    afx_msg LRESULT OnHelp(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_nLastMaxLeftCol = -1;
    int m_nLastLockedCols = -1;
};
