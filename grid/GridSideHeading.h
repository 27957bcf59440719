// CGridSideHeading: the row headings left of the cells (id 3). It draws the side columns through the cell types, lets
// the user size a row by its bottom edge and a side column by its right edge, and follows the cell area's rows.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridPaneTips.h"
#include "grid/GridPane.h"
#include "grid/GridRedrawRegion.h"

#include "afx/Wnd.h"

class CDC;

class CGridSideHeading : public CWnd, public CGridPaneLink {
public:
    // A side cell's rectangle: x from the leftmost side column, y as the cell area places the row; 1 when the row is
    // out of view or the column is not a side column.
    int GetCellRect(int col, int row, RECT* pRect);
    // The side cell under a point and its rectangle; 1 and -1, -1 when none.
    int HitTest(POINT point, int* pCol, int* pRow, RECT* pRect);
    // The leftmost side column takes what the others leave of the pane's width; then the pane repaints.
    void RepaintFit();
    // Follows a change of the top row or the current row: the painted rows move with ScrollDC, and only what that
    // uncovers and the previous and current rows are drawn.
    void ScrollRows();

    // The heading cells the next drawing pass paints.
    CGridRedrawRegion m_redrawRegion;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // Tool tips and context help of the heading cells.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnHelp(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The heading cell under a client point; false (and -1, -1) off the cells.
    bool CellAt(POINT point, int* pCol, int* pRow) const;
    CGridPaneTips m_tips {3, [this](POINT point, int* pCol, int* pRow) { return CellAt(point, pCol, pRow); }};
    // The cells of the redraw region that are in view, on dc; the part below the rows in the background colour.
    void DrawCells(CDC& dc);
    void Arm(CPoint point);
    void Size(CPoint point);

    CGridCell m_cell;
    int m_nLastDrawnRow = 0;
    int m_bSizing = 0;
    int m_bArmed = 0;
    int m_bRowSizing = 0;
    int m_nSizedIndex = 0;
    int m_nStartSize = 0;
    int m_nStartPos = 0;
    int m_nStartHeadingWidth = 0;
    int m_nRowsAbove = 0;
};
