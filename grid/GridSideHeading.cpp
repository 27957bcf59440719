/*
 * Paints the row headings beside the cells and lets the user drag row and side column edges. One
 * walk over the visible rows gives painting, hit testing and edge finding the same row positions.
 * OnPaint and ScrollRows add cells to the shared redraw region; DrawCells paints those in view and
 * then empties it. Arm records the start values of a drag, Size works from them, and OnLButtonUp
 * ends it.
 */
#include "grid/GridSideHeading.h"

#include "grid/GridCellArea.h"
#include "grid/GridCellType.h"
#include "grid/GridHeadingClicks.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGridSideHeading, CGridHeadingPane)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

int RowHeightShown(const CGridSettings& s, int row)
{
    return s.m_bUniformRows ? s.m_nDefaultRowHeight : s.RowHeight(row);
}

// The rows in the order the view shows them, with their tops: the locked ones, then from the top row.
template <class F>
void ForVisibleRows(const CGridSettings& s, F&& visit)
{
    // The visitor returns false to stop. The walk has no bottom limit of its own, so a visitor
    // that went on returning true would be taken through to the last row.
    int y = 0;
    for (int row = 0; row < s.m_nLockedRowCount && row < s.m_nRowCount; ++row) {
        if (!visit(row, y))
            return;
        y += RowHeightShown(s, row);
    }
    // Starting no earlier than the first unlocked row keeps locked rows from being visited twice:
    // with 2 locked rows and top row 1, this loop begins at row 2.
    for (int row = std::max(s.m_nTopRow, s.m_nLockedRowCount); row < s.m_nRowCount; ++row) {
        if (!visit(row, y))
            return;
        y += RowHeightShown(s, row);
    }
}

// The side columns are the pane's entries; the leftmost comes first.
int SideColWidth(const CGridSettings& s, int col) { return HeadingEntrySize(s.m_sideColWidths, col); }

int SideColLeft(const CGridSettings& s, int col)
{
    return HeadingEntryStart(s.m_sideColWidths, s.m_nSideColCount, col);
}

} // namespace

int CGridSideHeading::GetCellRect(int col, int row, RECT* pRect)
{
    const CGridSettings& s = *m_pSettings;
    // Side columns have negative indexes, from -1 beside the cells to -count at the left edge, so
    // 0 and above are refused.
    if (col >= 0 || col < -s.m_nSideColCount || row < 0 || row >= s.m_nRowCount)
        return 1;
    int top = -1;
    ForVisibleRows(s, [&](int r, int y) {
        if (r == row)
            top = y;
        return r != row && y <= s.m_nCellAreaHeight;
    });
    if (top < 0)
        return 1;
    const int left = SideColLeft(s, col);
    *pRect = {left, top, left + SideColWidth(s, col), top + RowHeightShown(s, row)};
    return 0;
}

int CGridSideHeading::HitTest(POINT point, int* pCol, int* pRow, RECT* pRect)
{
    const CGridSettings& s = *m_pSettings;
    *pCol = *pRow = -1;
    const int col = HeadingEntryAt(s.m_sideColWidths, s.m_nSideColCount, point.x);
    int row = -1;
    ForVisibleRows(s, [&](int r, int y) {
        const int h = RowHeightShown(s, r);
        if (h > 0 && point.y >= y && point.y < y + h)
            row = r;
        return row < 0 && y <= s.m_nCellAreaHeight;
    });
    if (col == 0 || row < 0)
        return 1;
    return Hit(col, row, pCol, pRow, pRect);
}

CGridHeadingPane::OwnEntries CGridSideHeading::Entries() const
{
    const CGridSettings& s = *m_pSettings;
    return {s.m_sideColWidths, s.m_nSideColCount, s.m_nSideHeadingWidth, false, &CGridWnd::SetSideHeadingColWidth};
}

void CGridSideHeading::OnPaint()
{
    // Built before the checks because its constructor calls BeginPaint, which validates the
    // window; without that, WM_PAINT would keep coming back.
    CPaintDC dc(this);
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return;
    // Every side cell is asked for; the paint DC clips the drawing to the invalid part.
    m_redrawRegion.AddRect(-m_pSettings->m_nSideColCount, 0, 0, m_pSettings->m_nRowCount);
    DrawCells(dc);
}

void CGridSideHeading::ScrollRows()
{
    if (!m_hWnd || !m_pSettings || !m_pSettings->m_bInitialised)
        return;
    const CGridSettings& s = *m_pSettings;
    if (s.m_nTopRow == s.m_nPrevTopRow && s.m_nCurrentRow == s.m_nPrevCurrentRow)
        return;
    if (GetUpdateRect(nullptr, FALSE)) {
        // Painting only the waiting part would leave the other rows as they were before the move.
        RepaintNow();
        return;
    }
    // The pixels of the rows scrolled past, positive when the view moved down.
    long long distance = 0;
    // Counting stops once the sum passes the view height, since no painted row can be reused then.
    // Going from top row 5 to 8 with 20-pixel rows gives 60.
    for (int row = std::min(s.m_nPrevTopRow, s.m_nTopRow); row < std::max(s.m_nPrevTopRow, s.m_nTopRow); ++row) {
        distance += RowHeightShown(s, row);
        if (distance > s.m_nCellAreaHeight)
            break;
    }
    if (s.m_nTopRow < s.m_nPrevTopRow)
        distance = -distance;
    CClientDC dc(this);
    if (distance > s.m_nCellAreaHeight || -distance > s.m_nCellAreaHeight) {
        m_redrawRegion.AddRect(-s.m_nSideColCount, 0, 0, s.m_nRowCount);
    } else if (distance != 0) {
        CRect client;
        GetClientRect(&client);
        // Locked rows do not scroll, so the moved band begins under them.
        client.top = std::min(s.m_nLockedRowHeight, client.bottom);
        ::ScrollDC(dc.GetSafeHdc(), 0, static_cast<int>(-distance), &client, &client, nullptr, nullptr);
        // Moving down uncovers rows at the bottom, and the last drawn row is included because it
        // may have been cut off. Moving up needs the rows before the old top row; DrawCells passes
        // over those out of view.
        if (distance > 0)
            m_redrawRegion.AddRect(-s.m_nSideColCount, m_nLastDrawnRow, 0, s.m_nRowCount);
        else
            m_redrawRegion.AddRect(-s.m_nSideColCount, 0, 0, s.m_nPrevTopRow);
    }
    if (s.m_nPrevCurrentRow >= 0)
        m_redrawRegion.AddRect(-s.m_nSideColCount, s.m_nPrevCurrentRow, -1, s.m_nPrevCurrentRow);
    if (s.m_nCurrentRow >= 0)
        m_redrawRegion.AddRect(-s.m_nSideColCount, s.m_nCurrentRow, -1, s.m_nCurrentRow);
    DrawCells(dc);
}

void CGridSideHeading::DrawCells(CDC& dc)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    grid.OnScreenDCSetup(&dc, nullptr, 3);
    CFont* oldFont = s.m_pDefaultFont ? dc.SelectObject(s.m_pDefaultFont) : nullptr;
    int bottom = 0;
    ForVisibleRows(s, [&](int row, int y) {
        const int h = RowHeightShown(s, row);
        if (h == 0)
            return true;
        int x = 0;
        for (int col = -s.m_nSideColCount; col < 0; ++col) {
            const int w = SideColWidth(s, col);
            if (w > 0 && (m_redrawRegion.ContainsInRect(col, row) || m_redrawRegion.ContainsCell(col, row))) {
                RECT rect = {x, y, x + w, y + h};
                // The same m_cell serves every cell, so what the previous one left is cleared
                // first.
                m_cell.Clear();
                grid.GetCellWithDefaults(col, row, &m_cell);
                grid.CellTypeOf(m_cell)->OnDraw(&dc, &rect, col, row, &m_cell, 0, 0);
            }
            // Advances past skipped cells too, so that the cells after them keep their place.
            x += w;
        }
        // Recorded for each walked row that has a height, painted or not; ScrollRows starts from
        // it when the view moves down.
        m_nLastDrawnRow = row;
        bottom = y + h;
        return bottom <= s.m_nCellAreaHeight;
    });
    m_redrawRegion.Clear();
    if (bottom < s.m_nCellAreaHeight) {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(0, bottom, client.right, s.m_nCellAreaHeight - bottom, grid.OnGetDefBackColor(3));
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

// ---- sizing by the edges ----

void CGridSideHeading::Arm(CPoint point)
{
    CGridSettings& s = *m_pSettings;
    m_bArmed = 0;
    if (s.m_nSizingMode == 0)
        return;
    // A side column's edge comes before a row's edge; when OnCanSizeSideHdg refuses, the rows are
    // still tried.
    if (const int entry = OwnEdgeAt(point.x); entry >= 0 && m_pGrid->OnCanSizeSideHdg()) {
        ArmOwnEdge(entry, point.x);
        return;
    }
    if (s.m_nRowCount == 0)
        return;
    int candidate = -1;
    ForVisibleRows(s, [&](int row, int y) {
        const int rowBottom = y + RowHeightShown(s, row);
        // Two pixels either side count: for an edge at 40, y from 38 to 42.
        if (rowBottom - 3 < point.y && point.y < rowBottom + 3) {
            candidate = row;
            // A hidden row below the edge is the one pulled open.
            if (row + 1 < s.m_nRowCount && RowHeightShown(s, row + 1) == 0)
                candidate = row + 1;
            return false;
        }
        return rowBottom <= s.m_nCellAreaHeight;
    });
    if (candidate < 0 || !m_pGrid->OnCanSizeRow(candidate))
        return;
    m_bArmed = 1;
    m_bHeightSizing = 1;
    // A row index here; in a column drag, Size uses the same field as a position in
    // m_sideColWidths.
    m_nSizedIndex = candidate;
    m_nStartSize = RowHeightShown(s, candidate);
    m_nStartPos = point.y;
    // Uniform rows all change together, so Size needs the number of rows above the pointer to turn
    // its y into one row's height: y 101 with 20-pixel rows gives 5. A default height of 0 gives
    // 0, which avoids the division and sends Size to the plain difference.
    m_nRowsAbove = s.m_bUniformRows && s.m_nDefaultRowHeight != 0 ? point.y / s.m_nDefaultRowHeight : 0;
    ::SetCursor(s.m_hSizeNSCursor);
}

void CGridSideHeading::Size(CPoint point)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    if (!m_bHeightSizing) {
        const int delta = point.x - m_nStartPos;
        // The column and the whole pane take the same change, so the other side columns keep their
        // widths. Both start from the values at the beginning of the drag, so repeated moves do
        // not add up.
        s.m_sideColWidths[m_nSizedIndex] = std::max(0, m_nStartSize + delta);
        int width = std::max(0, m_nStartWhole + delta);
        // The answer does not stop the pane from following the drag.
        grid.OnSideHdgSizing(&width);
        s.m_nSideHeadingWidth = width;
        grid.LayoutPanes();
        return;
    }
    const int row = m_nSizedIndex;
    // With 5 rows above, a pointer at y 150 gives 30. Otherwise the drag is added to the start
    // height: 20 pressed at y 101 and moved to 111 gives 30.
    int height = s.m_bUniformRows && m_nRowsAbove > 0 ? std::max(1, static_cast<int>(point.y)) / m_nRowsAbove
                                                     : m_nStartSize + (point.y - m_nStartPos);
    height = std::max(0, height);
    // The side cells' types and then the grid may change the height through the pointer before it
    // goes to SetRowHeight.
    for (int col = -s.m_nSideColCount; col < 0; ++col)
        grid.GetCellType(col, row)->OnRowSizing(col, row, &height);
    grid.OnRowSizing(row, &height);
    grid.SetRowHeight(row, height);
    if (s.m_nSizingMode == 1)
        RepaintFit();
    grid.RedrawAll();
}

void CGridSideHeading::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!IsLinked())
        return;
    CGridSettings& s = *m_pSettings;
    if (!m_bSizing) {
        PassClick(WM_LBUTTONUP, point);
        return;
    }
    // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
    m_bSizing = 0;
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_bHeightSizing) {
        const int row = m_nSizedIndex;
        // The drag has already stored its height, so the handlers start from the current one, and
        // what they leave is stored again.
        int height = RowHeightShown(s, row);
        for (int col = -s.m_nSideColCount; col < 0; ++col)
            m_pGrid->GetCellType(col, row)->OnRowSized(col, row, &height);
        m_pGrid->OnRowSized(row, &height);
        m_pGrid->SetRowHeight(row, height);
    } else {
        m_pGrid->OnSideHdgSized(&s.m_nSideHeadingWidth);
    }
    m_pGrid->LayoutPanes();
}
