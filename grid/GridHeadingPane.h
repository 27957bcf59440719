// CGridHeadingPane: what the two heading panes share. Each is a section of the grid (2 the column headings above the
// cells, 3 the row headings left of them) and passes clicks on its cells to their cell types and the grid, shows
// tool tips and context help, and keeps the state of sizing by an edge. A pane supplies its geometry (GetCellRect,
// HitTest), its painting and how an edge sizes.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridPane.h"
#include "grid/GridPaneTips.h"
#include "grid/GridRedrawRegion.h"

#include "afx/Wnd.h"

class CGridHeadingPane : public CWnd, public CGridPaneLink {
public:
    explicit CGridHeadingPane(int section);

    // A heading cell's rectangle in the pane; 1 when the cell is out of view or not a heading cell of this pane.
    virtual int GetCellRect(int col, int row, RECT* pRect) = 0;
    // The heading cell under a point and its rectangle; 1 and -1, -1 when none.
    virtual int HitTest(POINT point, int* pCol, int* pRow, RECT* pRect) = 0;
    // The outermost heading entry takes what the others leave of the pane; then the pane repaints.
    virtual void RepaintFit() = 0;

    // The heading cells the next drawing pass paints.
    CGridRedrawRegion m_redrawRegion;

protected:
    // Mouse handlers have nothing to do before the grid has linked the pane.
    bool IsLinked() const { return m_pGrid && m_pSettings; }
    // A press on a heading gives the keyboard focus to the cells.
    void FocusCellArea();
    // The cell under point, if any, has its click passed to its cell type and the grid.
    void PassClick(UINT message, CPoint point);

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // Tool tips and context help of the heading cells.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnHelp(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    const int m_nSection;
    CGridCell m_cell;
    // An edge under the pointer is armed; pressed, it sizes until the button comes up. A height (a heading row's
    // or a row's) sizes up and down, a width left and right.
    int m_bSizing = 0;
    int m_bArmed = 0;
    int m_bHeightSizing = 0;
    int m_nSizedIndex = 0;
    int m_nStartSize = 0;
    int m_nStartPos = 0;

private:
    // The heading cell under a client point; false (and -1, -1) off the cells.
    bool CellAt(POINT point, int* pCol, int* pRow) const;
    CGridPaneTips m_tips;
};
