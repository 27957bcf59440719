/*
 * Draws the column headings and handles the mouse on them: clicks, sizing a column or heading row
 * by its edge, and dragging a column to a new place. Painting, hit testing and the search for an
 * edge walk the columns through ForVisibleColumns and add up their widths, so they agree on where
 * a column lies. Arm or PressCell prepares a gesture, Size or DragWithButton carries it on, and
 * OnLButtonUp finishes it and clears the drag state. Sizing and moving share one marker line over
 * the cell area, remembered in m_rcDragLine so that it can be removed again.
 */
#include "grid/GridTopHeading.h"

#include "grid/GridCellArea.h"
#include "grid/GridCellType.h"
#include "grid/GridDragLoop.h"
#include "grid/GridHeadingClicks.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"

#include "win/input.h"
#include "win/tickclock.h"

#include <algorithm>

// Messages not listed here fall through to the map of CGridHeadingPane.
BEGIN_MESSAGE_MAP(CGridTopHeading, CGridHeadingPane)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// The columns in the order the view shows them: the locked ones, then from the left column.
template <class F>
void ForVisibleColumns(const CGridSettings& s, F&& visit)
{
    for (int col = 0; col < s.m_nLockedColCount && col < s.m_nColumnCount; ++col)
        if (!visit(col))
            return;
    // Starting at the larger value keeps a locked column from being visited twice: with 2 locked
    // columns and a left column of 1, this run starts at 2. Neither run knows how wide the view
    // is; the visitor ends the walk by returning false.
    for (int col = std::max(s.m_nLeftCol, s.m_nLockedColCount); col < s.m_nColumnCount; ++col)
        if (!visit(col))
            return;
}

// The heading rows are the pane's entries; the topmost row is drawn first.
int HeadingRowHeight(const CGridSettings& s, int row) { return HeadingEntrySize(s.m_headingRowHeights, row); }

int HeadingRowTop(const CGridSettings& s, int row)
{
    return HeadingEntryStart(s.m_headingRowHeights, s.m_nHeadingRowCount, row);
}

} // namespace

BOOL CGridTopHeading::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// Adds up the widths of the columns shown before col. A column scrolled off to the left is never
// met and gives 1, but the walk does not stop at the right edge, so a column beyond it still gets
// a rectangle. With widths 60, 80 and 70, no locked columns and left column 1, column 2 starts at
// x 80.
int CGridTopHeading::GetCellRect(int col, int row, RECT* pRect)
{
    const CGridSettings& s = *m_pSettings;
    // With two heading rows, rows -1 and -2 pass; row 0 is already a data row.
    if (row >= 0 || row < -s.m_nHeadingRowCount || col < 0 || col >= s.m_nColumnCount)
        return 1;
    int x = 0;
    int left = -1;
    ForVisibleColumns(s, [&](int c) {
        if (c == col) {
            left = x;
            return false;
        }
        x += s.m_columns[c].width;
        return true;
    });
    if (left < 0)
        return 1;
    const int top = HeadingRowTop(s, row);
    *pRect = {left, top, left + s.m_columns[col].width, top + HeadingRowHeight(s, row)};
    if (!s.m_bJoinedCells)
        return 0;
    int startCol = col, startRow = row, endCol = col, endRow = row;
    // A cell that is not joined keeps the plain rectangle already stored in pRect.
    if (m_pGrid->GetJoinRange(&startCol, &startRow, &endCol, &endRow) != 0 || (startCol == endCol && startRow == endRow))
        return 0;
    // A joined range: from its first cell's corner to its last cell's, as far as they are in view.
    RECT first = *pRect, last = *pRect;
    const int saved = s.m_bJoinedCells;
    // With joining off, the two calls below give plain cell rectangles. Left on, the call for the
    // range's first cell would find the same range and call itself without end. The flag lives in
    // the shared settings, so it is put back right after.
    const_cast<CGridSettings&>(s).m_bJoinedCells = 0;
    const bool firstShown = GetCellRect(startCol, startRow, &first) == 0;
    const bool lastShown = GetCellRect(endCol, endRow, &last) == 0;
    const_cast<CGridSettings&>(s).m_bJoinedCells = saved;
    *pRect = {firstShown ? first.left : pRect->left, first.top, lastShown ? last.right : pRect->right, last.bottom};
    return 0;
}

int CGridTopHeading::HitTest(POINT point, int* pCol, int* pRow, RECT* pRect)
{
    const CGridSettings& s = *m_pSettings;
    *pCol = *pRow = -1;
    int x = 0;
    int found = -1;
    ForVisibleColumns(s, [&](int c) {
        const int w = s.m_columns[c].width;
        // The span is half open, so a point on a border belongs to the column on its right: with
        // widths 60 and 80, x 60 hits the second one. A hidden column has no span and cannot be
        // hit.
        if (w > 0 && point.x >= x && point.x < x + w) {
            found = c;
            return false;
        }
        x += w;
        return x <= s.m_nCellAreaWidth;
    });
    int row = HeadingEntryAt(s.m_headingRowHeights, s.m_nHeadingRowCount, point.y);
    // Heading rows are negative, which leaves 0 free to mean that no row lies at this height.
    if (found < 0 || row == 0)
        return 1;
    int col = found;
    if (s.m_bJoinedCells) {
        int endCol = col, endRow = row;
        m_pGrid->GetJoinRange(&col, &row, &endCol, &endRow);
    }
    return Hit(col, row, pCol, pRow, pRect);
}

CGridHeadingPane::OwnEntries CGridTopHeading::Entries() const
{
    const CGridSettings& s = *m_pSettings;
    return {s.m_headingRowHeights, s.m_nHeadingRowCount, s.m_nTopHeadingHeight, true,
        &CGridWnd::SetTopHeadingRowHeight};
}

void CGridTopHeading::RepaintOnScroll()
{
    // A purely vertical scroll leaves the two values equal, and the headings then need no drawing.
    if (m_pSettings->m_nLeftCol != m_pSettings->m_nPrevLeftCol)
        RepaintNow();
}

void CGridTopHeading::OnPaint()
{
    // Constructed before the test below because it validates the update area; otherwise Windows
    // would keep sending WM_PAINT to a grid that is not set up yet.
    CPaintDC dc(this);
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return;
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    // The whole heading is marked whatever part Windows asked for, so each paint draws the heading
    // rows across the columns in view.
    m_redrawRegion.AddRect(0, -s.m_nHeadingRowCount, s.m_nColumnCount, 0);
    grid.OnScreenDCSetup(&dc, nullptr, 2);
    CFont* oldFont = s.m_pDefaultFont ? dc.SelectObject(s.m_pDefaultFont) : nullptr;
    int widest = 0;
    for (int row = -s.m_nHeadingRowCount; row < 0; ++row) {
        int x = 0;
        ForVisibleColumns(s, [&](int col) {
            x += s.m_columns[col].width;
            if (m_redrawRegion.ContainsInRect(col, row) || m_redrawRegion.ContainsCell(col, row)) {
                RECT rect = {};
                int drawCol = col, drawRow = row;
                m_cell.Clear();
                grid.GetCellWithDefaults(col, row, &m_cell);
                bool skip = GetCellRect(col, row, &rect) != 0;
                if (!skip && m_cell.IsPropertySet(GCP_JOIN) && s.m_bJoinedCells) {
                    int endCol = col, endRow = row;
                    grid.GetJoinRange(&drawCol, &drawRow, &endCol, &endRow);
                    // A joined range is drawn once, as its first cell.
                    skip = m_redrawRegion.ContainsCell(drawCol, drawRow);
                    if (!skip) {
                        m_redrawRegion.AddCell(drawCol, drawRow);
                        // A range shows the contents of its first cell, so the cell loaded for the
                        // walk's own position is replaced.
                        m_cell.Clear();
                        grid.GetCellWithDefaults(drawCol, drawRow, &m_cell);
                    }
                }
                // Hidden columns and rows of height 0 give empty rectangles, which no cell type is
                // asked to draw.
                if (!skip && rect.right > rect.left && rect.bottom > rect.top) {
                    // The dragged column shows selected only once there is a drop target, so a
                    // plain click leaves its look alone.
                    const int selected = col == m_nDragSourceCol && m_nDropTargetCol >= 0 ? 1 : 0;
                    grid.CellTypeOf(m_cell)->OnDraw(&dc, &rect, drawCol, drawRow, &m_cell, selected, 0);
                }
            }
            // x is already this column's right edge, so a column cut off by the edge of the cell
            // area has been drawn before the walk ends.
            return x <= s.m_nCellAreaWidth;
        });
        widest = std::max(widest, x);
    }
    // The cells added for joined ranges must not survive, or the next paint would take those
    // ranges as drawn and skip them.
    m_redrawRegion.Clear();
    CRect client;
    GetClientRect(&client);
    if (widest < client.right)
        dc.FillSolidRect(widest, 0, client.right - widest, client.bottom, grid.OnGetDefBackColor(2));
    // Row 0 is one past the last heading row, so its top is where the headings end.
    const int headingsBottom = HeadingRowTop(s, 0);
    if (headingsBottom < client.bottom)
        dc.FillSolidRect(0, headingsBottom, widest, client.bottom - headingsBottom, grid.OnGetDefBackColor(2));
    if (oldFont)
        dc.SelectObject(oldFont);
}

// ---- sizing by the edges ----

void CGridTopHeading::Arm(CPoint point)
{
    CGridSettings& s = *m_pSettings;
    // Lets the arrow cursor be set only when the pointer leaves an edge, not on each move
    // elsewhere.
    const int wasArmed = m_bArmed;
    m_bArmed = 0;
    if (s.m_nSizingMode == 0)
        return;
    int sum = 0;
    int candidate = -1;
    ForVisibleColumns(s, [&](int col) {
        sum += s.m_columns[col].width;
        // An edge at 100 answers to x 98 through 102. The first match ends the walk, so of two
        // edges close together the left one wins.
        if (sum - 3 < point.x && point.x < sum + 3) {
            candidate = col;
            // A hidden column next to the edge is the one pulled open.
            if (col + 1 < s.m_nColumnCount && s.m_columns[col + 1].width == 0)
                candidate = col + 1;
            return false;
        }
        return sum <= s.m_nCellAreaWidth;
    });
    // Column edges are tried first; when the hook refuses the column, a heading row's edge can
    // still be armed.
    if (candidate >= 0 && m_pGrid->OnCanSizeCol(candidate)) {
        m_bArmed = 1;
        m_bHeightSizing = 0;
        m_nSizedIndex = candidate;
        m_nStartSize = s.m_columns[candidate].width;
        m_nStartPos = point.x;
        ::SetCursor(s.m_hSizeWECursor);
        return;
    }
    if (const int entry = OwnEdgeAt(point.y); entry >= 0) {
        if (m_pGrid->OnCanSizeTopHdg())
            ArmOwnEdge(entry, point.y);
        return;
    }
    if (wasArmed)
        ::SetCursor(s.m_hArrowCursor);
}

// Each size is worked out from the values kept at arming, not from the previous move, so a pointer
// that overshoots and comes back gives the same size again. A column 80 wide armed at x 200
// becomes 110 at x 230, and 0 rather than -20 at x 100.
void CGridTopHeading::Size(CPoint point)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    if (m_bHeightSizing) {
        const int delta = point.y - m_nStartPos;
        s.m_headingRowHeights[m_nSizedIndex] = std::max(0, m_nStartSize + delta);
        // The pane grows by as much as the row: a row of 20 in a pane of 40 moved by 5 gives 25
        // and 45. The hook may change the pane's height, which is stored only when it answers 1.
        int height = std::max(0, m_nStartWhole + delta);
        if (grid.OnTopHdgSizing(&height) == 1) {
            s.m_nTopHeadingHeight = height;
            grid.LayoutPanes();
        }
        return;
    }
    const int col = m_nSizedIndex;
    int width = std::max(0, m_nStartSize + (point.x - m_nStartPos));
    // Each heading row's cell type sees the width the one before it left, and the grid's own hook
    // has the last word.
    for (int row = -s.m_nHeadingRowCount; row < 0; ++row)
        grid.GetCellType(col, row)->OnColSizing(col, row, &width);
    grid.OnColSizing(col, &width);
    grid.SetColumnWidth(col, width);
    if (s.m_nSizingMode == 1) {
        RepaintFit();
        // The line follows the stored width, which the hooks may have changed, not the pointer:
        // armed at 200 with width 80, a stored width of 100 puts it at 220.
        MoveSizingLine(m_nStartPos + (s.m_columns[col].width - m_nStartSize));
    } else {
        grid.RedrawAll();
    }
}

// DrawFocusRect inverts the pixels, so drawing the same rectangle twice removes it. The old line
// is therefore redrawn exactly as remembered before the new one replaces it in m_rcDragLine.
void CGridTopHeading::MoveSizingLine(int x)
{
    CGridCellArea* area = m_pGrid->GetCellArea();
    if (!area->m_hWnd)
        return;
    CClientDC dc(area);
    if (m_rcDragLine.left >= 0)
        dc.DrawFocusRect(&m_rcDragLine);
    m_rcDragLine = {x - 1, 0, x + 1, m_pSettings->m_nCellAreaHeight};
    dc.DrawFocusRect(&m_rcDragLine);
}

// A finished drag and a double-click fit both end here. The column already has its new width, so
// it is stored again only when a hook changed it.
void CGridTopHeading::EndColumnSizing()
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    const int col = m_nSizedIndex;
    const int stored = s.m_columns[col].width;
    int width = stored;
    for (int row = -s.m_nHeadingRowCount; row < 0; ++row)
        grid.GetCellType(col, row)->OnColSized(col, row, &width);
    grid.OnColSized(col, &width);
    if (width != stored)
        grid.SetColumnWidth(col, width);
}

void CGridTopHeading::DragWithButton(CPoint point)
{
    if (m_nDragSourceCol >= 0 && m_pSettings->m_bColumnMoving)
        DragColumn(point);
}

void CGridTopHeading::PressCell(CPoint point)
{
    int col = -1, row = -1;
    RECT rect = {};
    if (HitTest(point, &col, &row, &rect) == 0) {
        // This only notes the source; the drop target stays -1 until the pointer reaches another
        // column.
        if (m_pSettings->m_bColumnMoving && m_pGrid->OnCanDragCol(col))
            m_nDragSourceCol = col;
        PassHeadingClick(*m_pGrid, m_nSection, WM_LBUTTONDOWN, col, row, &rect, point);
    }
    // Captured even when no cell was hit, so that the button's release arrives here after the
    // pointer has left the pane.
    SetCapture();
}

void CGridTopHeading::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!IsLinked())
        return;
    if (m_bSizing) {
        if (m_bHeightSizing) {
            m_pGrid->OnTopHdgSized(&m_pSettings->m_nTopHeadingHeight);
        } else {
            EndColumnSizing();
        }
        m_bSizing = 0;
        // Removed before the cells are repainted: inverting over fresh cells would leave a line
        // instead of taking one away.
        EraseDragLine();
        if (m_pGrid->GetCellArea()->m_hWnd)
            m_pGrid->GetCellArea()->Invalidate(FALSE);
        m_pGrid->LayoutPanes();
    } else {
        // The click is passed on before the drop, while the columns still have their old places.
        PassClick(WM_LBUTTONUP, point);
        if (m_nDragSourceCol >= 0 && m_pSettings->m_bColumnMoving)
            DropColumn();
    }
    EraseDragLine();
    m_nDragSourceCol = m_nDropTargetCol = -1;
    // A hook called above may have given the capture to another window, which then keeps it.
    if (GetCapture() == this)
        ReleaseCapture();
}

bool CGridTopHeading::DoubleClickEdge(CPoint point)
{
    if (m_bHeightSizing || !m_pSettings->m_bDoubleClickFit)
        return true;
    // The first 20 rows and the heading rows decide the width.
    m_pGrid->FitColumnWidths(m_nSizedIndex, m_nSizedIndex, 20, 1);
    Arm(point);
    EndColumnSizing();
    m_bSizing = 0;
    return true;
}

// ---- column moving ----

int CGridTopHeading::ColumnAt(int x, RECT* pRect) const
{
    const CGridSettings& s = *m_pSettings;
    int left = 0;
    int found = -1;
    ForVisibleColumns(s, [&](int col) {
        const int w = s.m_columns[col].width;
        if (w > 0 && x >= left && x < left + w) {
            found = col;
            *pRect = {left, 0, left + w, s.m_nTopHeadingHeight};
            return false;
        }
        left += w;
        return left <= s.m_nCellAreaWidth;
    });
    // The rectangle is written only on a hit.
    return found;
}

// Does nothing when no line shows (left is -1), so the callers need not keep track of whether one
// was drawn.
void CGridTopHeading::EraseDragLine()
{
    if (m_rcDragLine.left < 0)
        return;
    CGridCellArea* area = m_pGrid->GetCellArea();
    if (area->m_hWnd) {
        CClientDC dc(area);
        dc.DrawFocusRect(&m_rcDragLine);
    }
    m_rcDragLine = {-1, 0, -1, 0};
}

void CGridTopHeading::MoveDropLine(int x)
{
    EraseDragLine();
    CGridCellArea* area = m_pGrid->GetCellArea();
    if (!area->m_hWnd)
        return;
    CClientDC dc(area);
    m_rcDragLine = {x, 0, x + 2, m_pSettings->m_nCellAreaHeight};
    dc.DrawFocusRect(&m_rcDragLine);
}

void CGridTopHeading::DragColumn(CPoint point)
{
    const CGridSettings& s = *m_pSettings;
    if (point.x < 0 || point.x > s.m_nCellAreaWidth) {
        // The line goes first, because scrolling changes the pixels it would have to be inverted
        // against.
        EraseDragLine();
        ColumnScrollLoop(point.x < 0 ? 0 : 1);
        return;
    }
    RECT rect = {};
    const int col = ColumnAt(point.x, &rect);
    // Within its own column the drag has not begun. Once there is a target, the source column
    // counts like the others.
    if (col < 0 || (col == m_nDragSourceCol && m_nDropTargetCol < 0))
        return;
    // The target is a position between columns, counted before the move. For column 3 spanning 100
    // to 160, x 130 gives target 3 with the line at 100, and x 131 gives target 4 with the line at
    // 160.
    int target = col;
    int lineX = rect.left;
    // Past a column's middle the drop goes after it.
    if ((rect.right - rect.left) / 2 < point.x - rect.left) {
        target = col + 1;
        lineX = rect.right;
    }
    const bool first = m_nDropTargetCol < 0;
    m_nDropTargetCol = std::min(target, s.m_nColumnCount);
    if (first) {
        EraseDragLine();
        RepaintFit(); // the source shows selected from now on
    }
    MoveDropLine(lineX);
}

void CGridTopHeading::DropColumn()
{
    CGridWnd& grid = *m_pGrid;
    const int source = m_nDragSourceCol;
    const int target = m_nDropTargetCol;
    // The target still counts the source column in its old place; the destination is its index
    // afterwards. Column 2 dropped at 5 ends up as 4, while column 5 dropped at 2 ends up as 2.
    const int destination = target < 0 ? -1 : source < target ? target - 1 : target;
    EraseDragLine();
    if (grid.OnCanMoveColTo(source, destination)) {
        grid.MoveColumn(source, target, TRUE);
        grid.OnColMoved(source, destination);
        if (target < 0) {
            Invalidate(FALSE);
        } else {
            // Cleared before the redraw, or OnPaint would show the column now at the source index
            // as selected.
            m_nDropTargetCol = -1;
            grid.RedrawAll();
        }
    } else {
        m_nDropTargetCol = -1;
        grid.RedrawAll();
    }
}

void CGridTopHeading::ColumnScrollLoop(int kind)
{
    // Kept in a local because a hook reached through MoveLeftCol may destroy the window; IsWindow
    // is then tested before any member is read.
    const HWND self = m_hWnd;
    for (;;) {
        const int left = m_pSettings->m_nLeftCol;
        m_pGrid->MoveLeftCol(kind);
        // At the end of the columns there is nothing to wait for: the next mouse move starts the loop again.
        if (!::IsWindow(self) || m_pSettings->m_nLeftCol == left || !DragLoopContinues(self))
            return;
        if (m_pSettings->m_nDragStepDelay > 0)
            Sleep(static_cast<DWORD>(m_pSettings->m_nDragStepDelay));
    }
}
