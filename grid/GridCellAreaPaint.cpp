/*
 * Paints the pane of cells and moves its picture when the view scrolls, drawing as little as it
 * can. Cells to draw are gathered in m_redrawRegion, by OnPaint from the update rectangle or by
 * ScrollAndDrawCells from the view's move; DrawCells then walks the visible rows and columns,
 * draws the marked cells and empties the region. The same walk stores the last column and row in
 * view, which the next scroll reads to know where uncovered cells begin. With double buffering the
 * bitmap keeps the picture between passes, so it has to be scrolled in step with the screen. The
 * remaining methods maintain that bitmap and answer window messages.
 */
#include "grid/GridCellArea.h"

#include "grid/GridCellType.h"
#include "grid/GridDragLoop.h"
#include "grid/GridHeadingClicks.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridPaneTips.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/GridSideHeading.h"
#include "grid/GridVScrollBar.h"
#include "grid/GridWnd.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "win/tooltips.h"

#include "win/tickclock.h"

#include <algorithm>
#include <cstdlib>

// ---- painting ----

void CGridCellArea::OnPaint()
{
    // Before the grid is set up nothing can be drawn, but the CPaintDC still validates the update
    // region; without it Windows would go on sending WM_PAINT.
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised) {
        CPaintDC dc(this);
        return;
    }
    // The rectangle has to be read before the validation below, which empties it. Drawing then
    // goes through a client DC, which is not clipped to the update region, so the current cell and
    // whole joined ranges can be drawn outside it too.
    CRect update;
    const BOOL any = GetUpdateRect(&update, FALSE);
    // The whole pane counts as painted, its (empty) frame included.
    RedrawWindow(nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOINTERNALPAINT | RDW_NOCHILDREN);
    if (!any)
        return;
    CGridSettings& s = *m_pSettings;
    CClientDC dc(this);
    if (!update.IsRectEmpty()) {
        // These bounds take in the whole grid and hold for a corner that lies on no cell, such as
        // the empty space behind the last row.
        int left = 0, top = 0, right = s.m_nColumnCount, bottom = s.m_nRowCount;
        int col = 0, row = 0;
        if (m_pGrid->CellFromPoint(update.left, update.top, &col, &row) == 0) {
            left = col;
            top = row;
        }
        // The right and bottom of a rectangle lie just outside it, hence the - 1 to get the last
        // pixel that needs paint.
        if (m_pGrid->CellFromPoint(update.right - 1, update.bottom - 1, &col, &row) == 0) {
            // A joined cell answers its range's first cell: take in the whole range.
            int endCol = col, endRow = row;
            int startCol = col, startRow = row;
            if (m_pGrid->GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0) {
                col = endCol;
                row = endRow;
            }
            right = col;
            bottom = row;
        }
        m_redrawRegion.AddRect(left, top, right, bottom);
        // DrawCells puts the focus rectangle on the screen after each pass that meets the current
        // cell, so that cell is drawn afresh beneath it. When the update is exactly the current
        // cell it is in the region already.
        if (!(left == right && top == bottom && left == s.m_nCurrentCol && top == s.m_nCurrentRow))
            AddCurrent(s.m_nCurrentCol, s.m_nCurrentRow);
    } else {
        m_redrawRegion.AddRect(0, 0, s.m_nColumnCount, s.m_nRowCount);
    }
    if (m_nDoubleBuffer && m_backBuffer.GetSafeHandle()) {
        CDC memDC;
        if (memDC.CreateCompatibleDC(&dc)) {
            // The old bitmap goes back before memDC ends, since a bitmap can be selected into just
            // one DC at a time and the next pass selects this one again.
            CBitmap* old = memDC.SelectObject(&m_backBuffer);
            DrawCells(&dc, &memDC);
            memDC.SelectObject(old);
            m_redrawRegion.Clear();
            return;
        }
    }
    DrawCells(&dc, nullptr);
    m_redrawRegion.Clear();
}

// Lays out the view from the top left, adding up widths and heights, and draws the cells the
// region names. Unmarked cells are still measured, because the positions after them, the focus
// rectangle and the stored last column and row depend on them.
void CGridCellArea::DrawCells(CDC* pDC, CDC* pMemDC)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    CDC* dc = pMemDC ? pMemDC : pDC;
    CFont* oldFont = s.m_pDefaultFont ? dc->SelectObject(s.m_pDefaultFont) : nullptr;
    grid.OnScreenDCSetup(pDC, pMemDC, 1);
    // The counts, one past the last index, stay in place when the whole rest of the grid fits; the
    // walk lowers them to the column and row that cross the pane's edge.
    s.m_nRightCol = s.m_nColumnCount;
    s.m_nBottomRow = s.m_nRowCount;

    const int width = s.m_nCellAreaWidth;
    const int height = s.m_nCellAreaHeight;
    const bool hasFocus = GetFocus() == this && !grid.IsEditOpen();
    RECT focus = {0, 0, 0, 0};
    bool focusSeen = false;
    // Both stay -1 unless the columns or rows end inside the walk; then they hold the first pixel
    // behind the last one, where the empty space starts.
    int endX = -1;
    int endY = -1;
    int y = 0;
    bool rowsFitted = true;
    const int firstScrolledRow = std::max(s.m_nTopRow, s.m_nLockedRowCount);
    const int firstScrolledCol = std::max(s.m_nLeftCol, s.m_nLockedColCount);
    for (int row = 0; row < s.m_nRowCount; ++row) {
        // After the locked rows the walk jumps to the first scrolled one: with 2 locked rows and
        // top row 10 it visits 0, 1, 10, 11 and on. With top row 1 the maximum above gives 2, so
        // there is no jump and no row is drawn twice. The columns below work alike.
        if (row == s.m_nLockedRowCount && row < firstScrolledRow)
            row = firstScrolledRow;
        if (row >= s.m_nRowCount)
            break;
        const int h = s.m_bUniformRows ? s.m_nDefaultRowHeight : s.RowHeight(row);
        if (h == 0)
            continue;
        int x = 0;
        bool colsFitted = true;
        for (int col = 0; col < s.m_nColumnCount; ++col) {
            if (col == s.m_nLockedColCount && col < firstScrolledCol)
                col = firstScrolledCol;
            if (col >= s.m_nColumnCount)
                break;
            const int w = s.m_columns[col].width;
            if (w == 0)
                continue;
            const RECT cellRect = {x, y, x + w, y + h};
            const bool current = s.m_bRowMode ? row == s.m_nCurrentRow
                                              : col == s.m_nCurrentCol && row == s.m_nCurrentRow;
            if (m_redrawRegion.ContainsInRect(col, row) || m_redrawRegion.ContainsCell(col, row))
                DrawCell(*dc, col, row, cellRect, current);
            // In row mode each visible cell of the current row comes by here: the first sets the
            // rectangle and the later ones stretch its right side. Otherwise a single cell sets
            // it.
            if (current) {
                if (!focusSeen)
                    focus = cellRect;
                else
                    focus.right = cellRect.right;
                focusSeen = true;
            }
            x += w;
            // A column ending exactly at the edge does not stop the walk. In a pane 200 wide with
            // columns of 100, x reaches 200 after column 1 and 300 after column 2, so column 2 is
            // stored although none of it shows. At a width of 250 the same column 2 is stored,
            // partly visible.
            if (x > width) {
                s.m_nRightCol = col;
                colsFitted = false;
                break;
            }
        }
        if (colsFitted)
            endX = x;
        y += h;
        if (y > height) {
            s.m_nBottomRow = row;
            rowsFitted = false;
            break;
        }
    }
    m_redrawRegion.Clear();
    if (rowsFitted)
        endY = y;
    // The space behind the last column and below the last row belongs to no cell, so it is filled
    // here in each pass; otherwise old pixels would stay there after columns shrink or rows go.
    const COLORREF back = grid.OnGetDefBackColor(1);
    if (endX >= 0 && endX < width)
        dc->FillSolidRect(endX, 0, width - endX, height, back);
    if (endY >= 0 && endY < height)
        dc->FillSolidRect(0, endY, width, height - endY, back);
    if (oldFont)
        dc->SelectObject(oldFont);
    // The whole buffer is copied, not just the cells drawn now; the others come from the picture
    // that earlier passes left in it.
    if (pMemDC)
        pDC->BitBlt(0, 0, width, height, pMemDC, 0, 0, SRCCOPY);
    // The focus rectangle goes straight to the screen and not into the buffer, so the buffer never
    // holds it and the next copy wipes it away.
    if (hasFocus && focusSeen)
        DrawFocus(*pDC, focus, firstScrolledCol);
}

// The rectangle comes by value because a joined range replaces it with its own, while the caller's
// layout must go on with the single cell's size.
void CGridCellArea::DrawCell(CDC& dc, int col, int row, RECT rect, bool current)
{
    const CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    int drawCol = col, drawRow = row;
    m_cell.Clear();
    grid.GetCellWithDefaults(col, row, &m_cell);
    if (m_cell.IsPropertySet(GCP_JOIN) && s.m_bJoinedCells) {
        // A joined range is drawn once, in its whole rectangle, as its first cell.
        grid.GetCellRect(&drawCol, &drawRow, &rect);
        if (m_redrawRegion.ContainsCell(drawCol, drawRow))
            return;
        // Marking the first cell makes the other cells of the range return above when the walk
        // reaches them, so the range is not painted over itself.
        m_redrawRegion.AddCell(drawCol, drawRow);
        // The walk may meet the range at a later cell, for instance when its first row is scrolled
        // out of view; the content to draw is still that of the first cell.
        if (drawCol != col || drawRow != row) {
            m_cell.Clear();
            grid.GetCellWithDefaults(drawCol, drawRow, &m_cell);
        }
    }
    CGridCellType* type = grid.CellTypeOf(m_cell);
    int selected = 0;
    if (!current && s.m_pSelection) {
        int block = 0;
        // One more than the block's index, so that 0 is left to mean not selected: block 0 arrives
        // at the type as 1.
        if (s.m_pSelection->IsCellSelected(col, row, &block))
            selected = block + 1;
    }
    // The cell type may change font, colours or clipping, and DrawLockedEdges selects a pen
    // without putting the old one back; RestoreDC undoes both before the next cell.
    const int saved = dc.SaveDC();
    type->OnDraw(&dc, &rect, drawCol, drawRow, &m_cell, current ? 0 : selected, current ? 1 : 0);
    DrawLockedEdges(dc, rect);
    dc.RestoreDC(saved);
}

void CGridCellArea::DrawLockedEdges(CDC& dc, const RECT& rect) const
{
    const CGridSettings& s = *m_pSettings;
    if (s.m_nLockedColCount > 0 || s.m_nLockedRowCount > 0)
        ::SelectObject(dc.GetSafeHdc(), GetStockObject(BLACK_PEN));
    if (s.m_nLockedColCount > 0) {
        // The last pixel column of the locked part: with 120 locked pixels it is 119, and a cell
        // from 60 to 120 draws the line. Testing left and right, not the column number, also
        // catches a joined range that reaches across the edge.
        const int lockedRight = s.m_nLockedColWidth - 1;
        if (rect.left <= lockedRight && lockedRight < rect.right) {
            dc.MoveTo(lockedRight, rect.top);
            dc.LineTo(lockedRight, rect.bottom + 1);
        }
    }
    if (s.m_nLockedRowCount > 0) {
        const int lockedBottom = s.m_nLockedRowHeight - 1;
        if (rect.top <= lockedBottom && lockedBottom < rect.bottom) {
            dc.MoveTo(rect.left, lockedBottom);
            dc.LineTo(rect.right + 1, lockedBottom);
        }
    }
}

void CGridCellArea::DrawFocus(CDC& dc, RECT focus, int firstScrolledCol)
{
    const CGridSettings& s = *m_pSettings;
    const int width = s.m_nCellAreaWidth;
    if (s.m_bRowMode) {
        focus.left = 0;
        if (focus.right > width) {
            focus.right = width;
            // At 0 the right side moves to the summed width of the columns from the first scrolled
            // one on. In a pane of 300 with five such columns of 100 and none locked that is 500,
            // so the side lies out of view and the row seems to run on. Any other setting closes
            // the rectangle at the pane's edge.
            if (s.m_nRowModeFocusWidth == 0) {
                int sum = 0;
                for (int col = firstScrolledCol; col < s.m_nColumnCount; ++col)
                    sum += s.m_columns[col].width;
                focus.right = sum;
            }
        }
    }
    m_pGrid->OnDrawFocusRect(&dc, &focus);
}

void CGridCellArea::UpdateCells()
{
    if (!m_hWnd || !m_pSettings || !m_pSettings->m_bInitialised || !m_pGrid->GetRedraw())
        return;
    const CGridSettings& s = *m_pSettings;
    // A part still waiting for WM_PAINT, a hint over the pane or a window on top of it would be scrolled along
    // with the cells: everything is repainted. (Painting only the waiting part would leave the rest of the view
    // showing the rows it showed before the move.)
    if (GetUpdateRect(nullptr, FALSE) || s.m_bVScrollHint || s.m_bHScrollHint || IsPartlyCovered()) {
        // UpdateWindow runs OnPaint before it returns, so on this path too the pane is up to date
        // when the caller goes on.
        Invalidate(FALSE);
        UpdateWindow();
        return;
    }
    ScrollAndDrawCells();
}

void CGridCellArea::ScrollAndDrawCells()
{
    const CGridSettings& s = *m_pSettings;
    // Positive when the view moved right or down, so the pixels go the other way by -dx and -dy.
    // From top row 5 to 7 with rows of 20, dy is 40 and the picture moves up by 40.
    int dx = ColumnDistance(s.m_nPrevLeftCol, s.m_nLeftCol);
    int dy = RowDistance(s.m_nPrevTopRow, s.m_nTopRow);
    // Past the pane's size no pixel stays valid, so nothing is scrolled and the whole grid is
    // marked.
    if (dx == kFarAway || dy == kFarAway) {
        m_redrawRegion.AddRect(0, 0, s.m_nColumnCount, s.m_nRowCount);
        dx = dy = 0;
    }
    CClientDC dc(this);
    CDC memDC;
    CBitmap* oldBitmap = nullptr;
    const bool buffered = m_nDoubleBuffer && m_backBuffer.GetSafeHandle() && memDC.CreateCompatibleDC(&dc);
    if (buffered)
        oldBitmap = memDC.SelectObject(&m_backBuffer);
    if (dx != 0 || dy != 0) {
        // Locked rows stay put while the view moves only up or down, locked columns while it moves only sideways.
        CRect area(0, 0, s.m_nCellAreaWidth, s.m_nCellAreaHeight);
        if (dx == 0)
            area.top = std::min(s.m_nLockedRowHeight, area.bottom);
        if (dy == 0)
            area.left = std::min(s.m_nLockedColWidth, area.right);
        ::ScrollDC(dc.GetSafeHdc(), -dx, -dy, &area, &area, nullptr, nullptr);
        // DrawCells copies the buffer whole, so without the same move here the cells not redrawn
        // would return to their old places.
        if (buffered)
            ::ScrollDC(memDC.GetSafeHdc(), -dx, -dy, &area, &area, nullptr, nullptr);
        if (dx != 0 && dy != 0) {
            // Both ways at once moved the locked parts too: they are drawn again.
            if (s.m_nLockedRowCount > 0)
                m_redrawRegion.AddRect(0, 0, s.m_nColumnCount, s.m_nLockedRowCount - 1);
            if (s.m_nLockedColCount > 0)
                m_redrawRegion.AddRect(0, 0, s.m_nLockedColCount - 1, s.m_nRowCount);
        }
        // DrawCells has not run yet, so the right column and bottom row are those of the view
        // before the move. That column may have been cut off at the edge, so drawing starts with
        // it and not behind it.
        if (dx > 0)
            m_redrawRegion.AddRect(s.m_nRightCol, 0, s.m_nColumnCount, s.m_nRowCount);
        else if (dx < 0)
            m_redrawRegion.AddRect(s.m_nLeftCol, 0, s.m_nPrevLeftCol, s.m_nRowCount);
        if (dy > 0)
            m_redrawRegion.AddRect(0, s.m_nBottomRow, s.m_nColumnCount, s.m_nRowCount);
        else if (dy < 0)
            m_redrawRegion.AddRect(0, s.m_nTopRow, s.m_nColumnCount, s.m_nPrevTopRow);
    }
    // The cell that was current has to lose its highlight and any focus rectangle moved along with
    // the pixels. A negative index means there was none.
    if (s.m_nPrevCurrentCol >= 0 && s.m_nPrevCurrentRow >= 0)
        AddCurrent(s.m_nPrevCurrentCol, s.m_nPrevCurrentRow);
    AddCurrent(s.m_nCurrentCol, s.m_nCurrentRow);
    DrawCells(&dc, buffered ? &memDC : nullptr);
    if (buffered)
        memDC.SelectObject(oldBitmap);
    m_redrawRegion.Clear();
}

// Adds the widths from the lower index up to, but not including, the higher one, then gives the
// sum its sign. With widths 50, 60 and 70 for columns 2 to 4, going from 2 to 5 gives 180 and from
// 5 to 2 gives -180; in a pane 150 wide both give kFarAway. A real distance never exceeds the
// pane's width, so it cannot be mistaken for that mark.
int CGridCellArea::ColumnDistance(int from, int to) const
{
    const CGridSettings& s = *m_pSettings;
    const int step = from < to ? 1 : -1;
    long long sum = 0;
    for (int col = std::min(from, to); col < std::max(from, to); ++col) {
        if (col >= 0 && col < s.m_nColumnCount)
            sum += s.m_columns[col].width;
        if (sum > s.m_nCellAreaWidth)
            return kFarAway;
    }
    return static_cast<int>(sum) * step;
}

int CGridCellArea::RowDistance(int from, int to) const
{
    const CGridSettings& s = *m_pSettings;
    const int step = from < to ? 1 : -1;
    if (s.m_bUniformRows) {
        // Multiplied in 64 bits and compared before the cast: 200 million rows of 20 pixels make 4
        // billion, more than an int holds.
        const long long sum = static_cast<long long>(std::abs(to - from)) * s.m_nDefaultRowHeight;
        return sum > s.m_nCellAreaHeight ? kFarAway : static_cast<int>(sum) * step;
    }
    long long sum = 0;
    for (int row = std::min(from, to); row < std::max(from, to); ++row) {
        sum += s.RowHeight(row);
        // Leaving as soon as the pane's height is passed spares a long jump from measuring all the
        // rows between.
        if (sum > s.m_nCellAreaHeight)
            return kFarAway;
    }
    return static_cast<int>(sum) * step;
}

// Works in screen coordinates with bounding rectangles, so a shaped or transparent window above
// counts as covering too; that costs no more than a full repaint.
bool CGridCellArea::IsPartlyCovered() const
{
    CRect pane;
    GetWindowRect(&pane);
    // Each ancestor level: the windows above it in z-order, and the parent's client area cutting it off.
    for (HWND level = m_hWnd; level && level != ::GetDesktopWindow(); level = ::GetParent(level)) {
        for (HWND above = ::GetWindow(level, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
            if (!::IsWindowVisible(above))
                continue;
            RECT r;
            ::GetWindowRect(above, &r);
            RECT both;
            if (::IntersectRect(&both, &r, &pane))
                return true;
        }
        // A window without WS_CHILD is not cut off by another, and GetParent would answer its
        // owner, so the climb ends once the windows above it are checked.
        if (!(::GetWindowLong(level, GWL_STYLE) & WS_CHILD))
            break;
        const HWND parent = ::GetParent(level);
        RECT client;
        ::GetClientRect(parent, &client);
        ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT inside;
        ::IntersectRect(&inside, &client, &pane);
        if (!::EqualRect(&inside, &pane))
            return true;
    }
    return false;
}

// Drops any bitmap first, so it also serves to remake the buffer at a new size.
int CGridCellArea::SetDoubleBuffer(int mode)
{
    if (m_backBuffer.GetSafeHandle())
        m_backBuffer.DeleteObject();
    m_nDoubleBuffer = mode;
    // Without a window the mode is kept and 0 answered; OnSize then makes the bitmap. Until it
    // exists the painting code finds no handle and draws directly.
    if (mode != 1 || !m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    // Made from the pane's DC, as a fresh memory DC would give a monochrome bitmap. A pane
    // collapsed to nothing still asks for one pixel each way.
    if (!m_backBuffer.CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height()))) {
        m_nDoubleBuffer = 0;
        return 1;
    }
    return 0;
}

BOOL CGridCellArea::OnEraseBkgnd(CDC* pDC)
{
    // Nothing is erased here. A nonzero answer tells Windows the background is done; DrawCells
    // covers the pane itself, with cells and with the fill behind them.
    return ThemeHelperIsThemed();
}

void CGridCellArea::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_nDoubleBuffer)
        SetDoubleBuffer(1);
}

BOOL CGridCellArea::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pSettings)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_pSettings->m_hArrowCursor);
    // TRUE ends the handling, so the window class's cursor does not replace the arrow.
    return TRUE;
}

int CGridCellArea::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // The base class's answer is dropped: the click activates the window and is still delivered,
    // so it also acts on the cell under it.
    return MA_ACTIVATE;
}

BOOL CGridCellArea::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (m_pGrid && m_pSettings) {
        // A zDelta of 120 takes 3 from the top row and -240 adds 6. The move source is set first
        // so that it is in place when SetTopRow runs.
        m_pSettings->m_nMoveSource = 4;
        // Whole notches only: a partial one scrolls nothing.
        m_pGrid->SetTopRow(m_pSettings->m_nTopRow - (zDelta / WHEEL_DELTA) * 3);
        // The side heading is a window of its own beside the rows, so it needs its own repaint, if
        // it has been created.
        if (m_pGrid->GetSideHeading()->m_hWnd)
            m_pGrid->GetSideHeading()->Invalidate(FALSE);
    }
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CGridCellArea::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The bar's handle travels as lParam just as Windows sends it, so the grid can handle the
    // message as if it had come to it directly.
    if (m_pGrid)
        m_pGrid->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos),
            reinterpret_cast<LPARAM>(pScrollBar ? pScrollBar->m_hWnd : nullptr));
}

void CGridCellArea::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pGrid)
        m_pGrid->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos),
            reinterpret_cast<LPARAM>(pScrollBar ? pScrollBar->m_hWnd : nullptr));
}

LRESULT CGridCellArea::OnThemeChanged(WPARAM, LPARAM)
{
    ThemeHelperCleanup();
    return 0;
}
