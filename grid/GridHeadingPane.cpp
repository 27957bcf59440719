/*
 * Gives the heading panes their shared mouse handling and the arithmetic on their own entries. A
 * move without the left button lets the derived pane arm an edge; a press then either captures the
 * mouse for sizing or goes to the cell under it, and moves during sizing go to Size. Clicks run
 * through the pane's HitTest to PassHeadingClick. The derived pane supplies geometry and entries,
 * and the grid and settings must be linked before the mouse handlers act.
 */
#include "grid/GridHeadingPane.h"

#include "grid/GridCellArea.h"
#include "grid/GridHeadingClicks.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGridHeadingPane, CGridTipPane)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

int HeadingEntrySize(const std::vector<int>& sizes, int index)
{
    // Index -1 is entry 0 and -3 is entry 2; an index of 0 or more gives a negative entry and so
    // size 0.
    const int entry = -index - 1;
    return entry >= 0 && entry < static_cast<int>(sizes.size()) ? sizes[entry] : 0;
}

// With sizes {20, 30, 15} and count 3, index -1 starts at 15 + 30 = 45, and index 0 gives the full
// 65.
int HeadingEntryStart(const std::vector<int>& sizes, int count, int index)
{
    int start = 0;
    for (int i = -count; i < index; ++i)
        start += HeadingEntrySize(sizes, i);
    return start;
}

int HeadingEntryAt(const std::vector<int>& sizes, int count, int pos)
{
    for (int index = -count, start = 0; index < 0; ++index) {
        const int size = HeadingEntrySize(sizes, index);
        if (size > 0 && pos >= start && pos < start + size)
            return index;
        start += size;
    }
    return 0;
}

CGridHeadingPane::CGridHeadingPane(int section)
    : CGridTipPane(section)
    , m_nSection(section)
{
}

void CGridHeadingPane::FocusCellArea()
{
    if (m_pGrid->GetCellArea()->m_hWnd)
        m_pGrid->GetCellArea()->SetFocus();
}

// The result tells whether a cell was hit, not whether anything handled the click.
bool CGridHeadingPane::PassClick(UINT message, CPoint point, int* pCol, int* pRow)
{
    int col = -1, row = -1;
    RECT rect = {};
    const bool onCell = HitTest(point, &col, &row, &rect) == 0;
    if (onCell)
        PassHeadingClick(*m_pGrid, m_nSection, message, col, row, &rect, point);
    else
        col = row = -1;
    if (pCol)
        *pCol = col;
    if (pRow)
        *pRow = row;
    return onCell;
}

int CGridHeadingPane::Hit(int col, int row, int* pCol, int* pRow, RECT* pRect)
{
    *pCol = col;
    *pRow = row;
    if (pRect)
        GetCellRect(col, row, pRect);
    return 0;
}

void CGridHeadingPane::RepaintFit()
{
    const OwnEntries own = Entries();
    int others = 0;
    // Stops before the outermost entry: with sizes {20, 30, 15} in a pane of 80, the others take
    // 50 and the outermost becomes 30.
    for (int entry = 0; entry + 1 < own.count; ++entry)
        others += own.sizes[entry];
    if (own.count > 0)
        (m_pGrid->*own.setSize)(-own.count, std::max(0, own.whole - others));
    RepaintNow();
}

int CGridHeadingPane::OwnEdgeAt(int pos) const
{
    const OwnEntries own = Entries();
    int edge = own.whole;
    // Walks inwards from the pane's far edge, where entry 0 ends. For sizes {20, 30, 15} in 65
    // pixels the edges are 65, 45 and 15, and positions 43 to 47 find entry 1. Edges coincide at
    // an entry of size 0; that entry is met first, so it can be pulled open again.
    for (int entry = 0; entry < own.count; ++entry) {
        if (edge - 3 < pos && pos < edge + 3)
            return entry;
        edge -= own.sizes[entry];
    }
    return -1;
}

void CGridHeadingPane::ArmOwnEdge(int entry, int pos)
{
    const OwnEntries own = Entries();
    m_bArmed = 1;
    m_bHeightSizing = own.heights ? 1 : 0;
    m_nSizedIndex = entry;
    m_nStartSize = own.sizes[entry];
    m_nStartPos = pos;
    m_nStartWhole = own.whole;
    ::SetCursor(own.heights ? m_pSettings->m_hSizeNSCursor : m_pSettings->m_hSizeWECursor);
}

void CGridHeadingPane::RepaintNow()
{
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CGridHeadingPane::OnLButtonDown(UINT, CPoint point)
{
    if (!IsLinked())
        return;
    FocusCellArea();
    if (!m_bArmed) {
        PressCell(point);
        return;
    }
    m_bSizing = 1;
    // With the capture, moves keep arriving when the pointer leaves the pane.
    SetCapture();
}

void CGridHeadingPane::OnLButtonDblClk(UINT, CPoint point)
{
    if (!IsLinked())
        return;
    if (m_bArmed && DoubleClickEdge(point))
        return;
    PassClick(WM_LBUTTONDBLCLK, point);
}

void CGridHeadingPane::OnRButtonDown(UINT, CPoint point)
{
    if (!IsLinked())
        return;
    FocusCellArea();
    int col = -1, row = -1;
    PassClick(WM_RBUTTONDOWN, point, &col, &row);
    // The grid answers 1 without opening anything while its option is off.
    m_pGrid->ShowPanePopupMenu(this, col, row, point, m_nSection);
}

void CGridHeadingPane::OnRButtonUp(UINT, CPoint point)
{
    if (IsLinked())
        PassClick(WM_RBUTTONUP, point);
}

void CGridHeadingPane::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!IsLinked())
        return;
    // Sizing is tested first, because the left button is down then too and the move would
    // otherwise count as a drag.
    if (m_bSizing)
        Size(point);
    else if (!(nFlags & MK_LBUTTON))
        Arm(point);
    else
        DragWithButton(point);
}

BOOL CGridHeadingPane::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pSettings)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_pSettings->SizingCursor(m_bArmed, m_bHeightSizing));
    // TRUE ends the message's processing, so the default handling does not replace the cursor just
    // set.
    return TRUE;
}

bool CGridHeadingPane::CellAt(POINT point, int* pCol, int* pRow) const
{
    *pCol = *pRow = -1;
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return false;
    RECT rect;
    return const_cast<CGridHeadingPane*>(this)->HitTest(point, pCol, pRow, &rect) == 0;
}
