// CGridCornerButton: the box where the top heading and the side heading meet (id 4). It paints the corner cell
// (-1, -1) through its cell type, reports clicks to the grid and lets the user size the heading height by its bottom
// edge and the side heading width by its right edge.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridTipPane.h"

class CGridCornerButton : public CGridTipPane {
public:
    CGridCornerButton();
    // The whole button invalidated and painted at once.
    void Redraw();
    bool IsSizing() const { return m_bSizing != 0; }
    // The bottom edge (heading height) or the right edge (side heading width) is under the mouse.
    bool IsBottomEdgeHot() const { return m_bEdgeHot && m_bBottomEdge; }
    bool IsRightEdgeHot() const { return m_bEdgeHot && m_bRightEdge; }

protected:
    // The button is one cell, the corner cell (-1, -1), wherever the point.
    bool CellAt(POINT point, int* pCol, int* pRow) const override;

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    DECLARE_MESSAGE_MAP()

private:
    CGridCell m_cell;
    int m_bSizing = 0;
    int m_bEdgeHot = 0;
    int m_bBottomEdge = 0;
    int m_bRightEdge = 0;
    // Set once a showing tip of another tool was cancelled: from then on the button is one tool.
    mutable bool m_bTipArmed = false;
};
