// CGridTopHeading: the column headings above the cells (id 2). It draws the heading rows through the cell types and
// lets the user size a column by its right edge (a double click fits it to its contents) and a heading row by its
// bottom edge.
#pragma once

#include "grid/GridHeadingPane.h"

class CGridTopHeading : public CGridHeadingPane {
public:
    CGridTopHeading() : CGridHeadingPane(2) { }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // A heading cell's rectangle: x as the cell area places the column, y from the topmost heading row; a joined
    // cell gets its whole range. 1 when the column is out of view or the row is not a heading row.
    int GetCellRect(int col, int row, RECT* pRect) override;
    // The heading cell under a point (a joined cell's first cell) and its rectangle; 1 and -1, -1 when none.
    int HitTest(POINT point, int* pCol, int* pRow, RECT* pRect) override;
    void RepaintOnScroll();

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    // The heading rows, sharing the pane's height: the topmost takes what the others leave.
    OwnEntries Entries() const override;
    void Arm(CPoint point) override;
    void Size(CPoint point) override;
    // Moves a column when column moving is on and the press was on one.
    void DragWithButton(CPoint point) override;
    // A press on a cell makes its column the drag source when column moving allows it; the mouse is captured.
    void PressCell(CPoint point) override;
    // On a column edge, with the double-click-fit option, the column fits its contents; a heading row's edge
    // takes the double click without doing anything.
    bool DoubleClickEdge(CPoint point) override;

private:
    // The column sized, told to the cell types and the grid, and the view laid out again.
    void EndColumnSizing();
    void MoveSizingLine(int x);
    // Column moving: the drop target under the pointer, the line that marks it, the drop, and the loop that scrolls
    // the view while the pointer is beyond the cell area's sides (a Windows program's own loop over the queue; it
    // ends when the pointer moves on or the button comes up, and when the capture or the button is gone).
    void DragColumn(CPoint point);
    void DropColumn();
    void MoveDropLine(int x);
    void EraseDragLine();
    void ColumnScrollLoop(int kind);
    // The visible column whose span holds x, and its rectangle; -1 when none.
    int ColumnAt(int x, RECT* pRect) const;

    RECT m_rcDragLine = {-1, 0, -1, 0};
    int m_nDragSourceCol = -1;
    int m_nDropTargetCol = -1;
};
