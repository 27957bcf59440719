// CGridSideHeading: the row headings left of the cells (id 3). It draws the side columns through the cell types, lets
// the user size a row by its bottom edge and a side column by its right edge, and follows the cell area's rows.
#pragma once

#include "grid/GridHeadingPane.h"

class CDC;

class CGridSideHeading : public CGridHeadingPane {
public:
    CGridSideHeading() : CGridHeadingPane(3) { }
    // A side cell's rectangle: x from the leftmost side column, y as the cell area places the row; 1 when the row is
    // out of view or the column is not a side column.
    int GetCellRect(int col, int row, RECT* pRect) override;
    // The side cell under a point and its rectangle; 1 and -1, -1 when none.
    int HitTest(POINT point, int* pCol, int* pRow, RECT* pRect) override;
    // Follows a change of the top row or the current row: the painted rows move with ScrollDC, and only what that
    // uncovers and the previous and current rows are drawn.
    void ScrollRows();

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    // The side columns, sharing the pane's width: the leftmost takes what the others leave.
    OwnEntries Entries() const override;
    void Arm(CPoint point) override;
    void Size(CPoint point) override;

private:
    // The cells of the redraw region that are in view, on dc; the part below the rows in the background colour.
    void DrawCells(CDC& dc);

    int m_nLastDrawnRow = 0;
    int m_nRowsAbove = 0;
};
