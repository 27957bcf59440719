// CGridTipPane: a pane of cells with tool tips and context help (the cell area, both headings and the corner button).
// The tips are switched on at creation when the grid shows cell tips; a pane says which cell is under a point.
#pragma once

#include "grid/GridPane.h"
#include "grid/GridPaneTips.h"

#include "afx/Wnd.h"

class CGridTipPane : public CWnd, public CGridPaneLink {
protected:
    explicit CGridTipPane(int section);

    // The cell under a client point; false (and -1, -1) off the cells.
    virtual bool CellAt(POINT point, int* pCol, int* pRow) const = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnHelp(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CGridPaneTips m_tips;
};
