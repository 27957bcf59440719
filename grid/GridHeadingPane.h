// CGridHeadingPane: what the two heading panes share. Each is a section of the grid (2 the column headings above the
// cells, 3 the row headings left of them) and passes clicks on its cells to their cell types and the grid, shows
// tool tips and context help, and keeps the state of sizing by an edge. A pane supplies its geometry (GetCellRect,
// HitTest), its own entries, its painting and how an edge sizes.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridRedrawRegion.h"
#include "grid/GridTipPane.h"

#include <vector>

// A heading's own entries (the top heading's rows, the side heading's columns): entry k has index -(k + 1) and size
// sizes[k], and the outermost, index -count, comes first.
// The size of the entry at index; 0 outside the sizes.
int HeadingEntrySize(const std::vector<int>& sizes, int index);
// Where the entry at index starts: the sizes of the entries before it.
int HeadingEntryStart(const std::vector<int>& sizes, int count, int index);
// The index of the entry whose span holds pos; 0 when none does.
int HeadingEntryAt(const std::vector<int>& sizes, int count, int pos);

class CGridHeadingPane : public CGridTipPane {
public:
    explicit CGridHeadingPane(int section);

    // A heading cell's rectangle in the pane; 1 when the cell is out of view or not a heading cell of this pane.
    virtual int GetCellRect(int col, int row, RECT* pRect) = 0;
    // The heading cell under a point and its rectangle; 1 and -1, -1 when none.
    virtual int HitTest(POINT point, int* pCol, int* pRow, RECT* pRect) = 0;
    // The outermost heading entry takes what the others leave of the pane; then the pane repaints.
    void RepaintFit();

    // The heading cells the next drawing pass paints.
    CGridRedrawRegion m_redrawRegion;

protected:
    // Mouse handlers have nothing to do before the grid has linked the pane.
    bool IsLinked() const { return m_pGrid && m_pSettings; }
    // A press on a heading gives the keyboard focus to the cells.
    void FocusCellArea();
    // The cell under point, if any, has its click passed to its cell type and the grid; false off the cells.
    bool PassClick(UINT message, CPoint point, int* pCol = nullptr, int* pRow = nullptr);
    // A hit test's answer: the cell and, when asked for, its rectangle; 0.
    int Hit(int col, int row, int* pCol, int* pRow, RECT* pRect);
    // The pane's own entries: their sizes (heights, or widths), the size of the pane they share, and the grid's
    // setter of one entry's size.
    struct OwnEntries {
        const std::vector<int>& sizes;
        int count;
        int whole;
        bool heights;
        int (CGridWnd::*setSize)(int index, int size);
    };
    virtual OwnEntries Entries() const = 0;
    // The own entry whose outer edge (bottom, or right) lies within 3 pixels of pos, from the innermost out; -1 when
    // none.
    int OwnEdgeAt(int pos) const;
    // The outer edge of an own entry armed for sizing from pos.
    void ArmOwnEdge(int entry, int pos);
    // Painted at once, when the window is there.
    void RepaintNow();

    // Sizing by an edge: the pointer over an edge arms it (Arm); while sizing it follows the pointer (Size). A move
    // with the left button down and no sizing goes to DragWithButton.
    virtual void Arm(CPoint point) = 0;
    virtual void Size(CPoint point) = 0;
    virtual void DragWithButton(CPoint) { }
    // A left press off an armed edge; by default the cell under it, if any, has the click.
    virtual void PressCell(CPoint point) { PassClick(WM_LBUTTONDOWN, point); }
    // A double click while an edge is armed; true when the edge took it, so that no cell has it.
    virtual bool DoubleClickEdge(CPoint) { return false; }

    // A left press gives the focus to the cells and starts sizing an armed edge (the mouse captured); a double
    // click that no edge takes goes to the cell under it.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // A right press gives the focus to the cells, passes the click on the cell under it and, with the grid's popup
    // menu option on, opens the menu for that cell (-1, -1 off the cells) and the pane's section.
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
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
    // The pane's size when sizing one of its own entries began.
    int m_nStartWhole = 0;

    // The heading cell under a client point; false (and -1, -1) off the cells.
    bool CellAt(POINT point, int* pCol, int* pRow) const override;
};
