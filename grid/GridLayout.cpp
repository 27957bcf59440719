// Layout of the grid's panes and the scroll limits.
#include "grid/GridWnd.h"

#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridPageWalk.h"
#include "grid/GridSettings.h"
#include "grid/GridSheetTabs.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "win/sysparams.h"

#include <algorithm>

// The depth tells UpdateMaxTopRow where it was called from: 0 is outside a layout, 1 the first
// pass, in which it may set m_bRelayoutWanted, and 2 the second pass, in which it asks for nothing
// more. Without it, a change of the limit would call back into the layout from inside the layout.
void CGridWnd::LayoutPanes()
{
    // A relayout asked for by the scroll limits runs once more after this pass, never deeper: when the bars'
    // appearance changes the view size back and forth, the second pass keeps what it computed.
    ++m_nLayoutDepth;
    LayoutPanesOnce();
    --m_nLayoutDepth;
    if (m_nLayoutDepth == 0 && m_bRelayoutWanted) {
        m_nLayoutDepth = 2;
        LayoutPanesOnce();
        m_nLayoutDepth = 0;
    }
    m_bRelayoutWanted = false;
}

void CGridWnd::LayoutPanesOnce()
{
    CGridSettings& s = *m_pSettings;
    // These settings hold the configured sizes, but during the pass a hidden bar's size is set to
    // 0 in the same fields. What is called before they are restored at the end, such as the bars'
    // Update and RefreshAll, therefore sees the sizes of this pass.
    const int savedV = s.m_nVScrollWidth;
    const int savedH = s.m_nHScrollHeight;
    const int savedTabs = s.m_nTabWidth;
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();

    int w = W - s.m_nSideHeadingWidth;
    int h = H - s.m_nTopHeadingHeight;
    // The sums only tell whether the columns and rows overflow; they stop at the first one past the room.
    int sum = 0;
    bool colsOverflow = false;
    for (int col = 0; col < s.m_nColumnCount && !colsOverflow; ++col) {
        sum += s.m_columns[col].width;
        colsOverflow = sum > w;
    }
    sum = 0;
    bool rowsOverflow = false;
    for (int row = 0; row < s.m_nRowCount && !rowsOverflow; ++row) {
        sum += s.RowHeight(row);
        rowsOverflow = sum > h;
    }
    const bool tabs = s.m_nTabWidth > 0;
    // The sheet tabs share the bottom strip with the horizontal bar, so the strip keeps its height
    // for tabs even when the columns fit.
    if (tabs || colsOverflow)
        h -= s.m_nHScrollHeight;
    if (rowsOverflow)
        w -= s.m_nVScrollWidth;
    if (!colsOverflow && !tabs)
        s.m_nHScrollHeight = 0;
    if (!rowsOverflow)
        s.m_nVScrollWidth = 0;
    if (!colsOverflow && tabs) {
        // Wider than the client area, which leaves the horizontal bar no width beside the tabs.
        s.m_nTabWidth = W + 6;
    } else if (tabs) {
        w -= s.m_nVScrollWidth;
        s.m_nTabWidth = std::min(s.m_nTabWidth, w);
    }

    const int v = s.m_nVScrollWidth;
    const int b = s.m_nHScrollHeight;
    const int side = s.m_nSideHeadingWidth;
    const int top = s.m_nTopHeadingHeight;
    // In a client area of 400 by 300, with both bars 16, a side heading of 40 and a top heading of
    // 20, the cell area runs from (40, 20) to (384, 284), 344 by 264.
    s.m_rcVScroll = {W - v, 0, W, H - b};
    s.m_rcHScroll = {s.m_nTabWidth, H - b, W - v, H};
    s.m_rcTabs = {0, H - b, s.m_nTabWidth, H};
    s.m_rcTopHeading = {side, 0, W - v, top};
    s.m_rcSideHeading = {0, top, side, H - b};
    s.m_rcCorner = {0, 0, side, top};
    s.m_rcCellArea = {side, top, W - v, H - b};
    s.m_nCellAreaWidth = W - v - side;
    s.m_nCellAreaHeight = H - b - top;
    // The handler gets the rectangles themselves and may move the panes. The cell area's width and
    // height were computed just before, so a changed rectangle does not by itself alter them.
    OnAdjustComponentSizes(&s.m_rcCellArea, &s.m_rcTopHeading, &s.m_rcSideHeading, &s.m_rcCorner, &s.m_rcVScroll,
        &s.m_rcHScroll, &s.m_rcTabs);

    if (s.m_bInitialised && m_pCellArea->m_hWnd) {
        const auto place = [](CWnd* pane, const RECT& rect) { pane->MoveWindow(&rect, TRUE); };
        place(m_pCellArea.get(), s.m_rcCellArea);
        place(m_pTopHeading.get(), s.m_rcTopHeading);
        place(m_pSideHeading.get(), s.m_rcSideHeading);
        place(m_pCornerButton.get(), s.m_rcCorner);
        place(m_pVScrollBar.get(), s.m_rcVScroll);
        place(m_pHScrollBar.get(), s.m_rcHScroll);
        place(m_pSheetTabs.get(), s.m_rcTabs);
        // The order matters: the limits are computed from the new cell area size, the bars are
        // updated after the limits, and the repaint comes last, with the final top row and left
        // column.
        UpdateMaxTopRow();
        UpdateMaxLeftCol();
        m_pVScrollBar->Update();
        m_pHScrollBar->Update();
        RefreshAll();
    }

    s.m_nVScrollWidth = savedV;
    s.m_nHScrollHeight = savedH;
    s.m_nTabWidth = savedTabs;
    // A top row or left column that the new limits moved counts as already known, so the next
    // ApplyViewMove does not report it as a change.
    s.m_nPrevTopRow = s.m_nTopRow;
    s.m_nPrevLeftCol = s.m_nLeftCol;
}

void CGridWnd::OnPaint()
{
    CPaintDC dc(this);
    const CGridSettings& s = *m_pSettings;
    if (!s.m_bInitialised)
        return;
    // The panes cover everything but the box where the two bars meet; the children are clipped, so only the part
    // no pane covers shows.
    CRect client;
    GetClientRect(&client);
    RECT box = {client.right - s.m_nVScrollWidth, client.bottom - s.m_nHScrollHeight, client.right, client.bottom};
    // Without themes, or when the themed drawing fails, the box gets the plain button colour.
    if (!ThemeHelperIsThemed() || !ThemeHelperDrawFrameControl(m_hWnd, dc.GetSafeHdc(), THK_FRAME, 1, &box, nullptr))
        FillRect(dc.GetSafeHdc(), &box, GetSysColorBrush(COLOR_BTNFACE));
    LayoutPanes();
}

void CGridWnd::UpdateMaxTopRow()
{
    CGridSettings& s = *m_pSettings;
    const int oldMax = s.m_nMaxTopRow;
    int maxTop = s.m_nLockedRowCount;
    int room = s.m_nCellAreaHeight - s.m_nLockedRowHeight;
    // Adds up heights from the last row upwards; the row below the first one that no longer fits
    // is the largest top row. With 10 rows of 30 and room for 100, rows 9, 8 and 7 leave 10, row 6
    // does not fit, and the limit is 7. When all fit, the limit stays at the locked count.
    for (int row = s.m_nRowCount - 1; row >= s.m_nLockedRowCount; --row) {
        room -= s.RowHeight(row);
        if (room < 0) {
            // When even the last row is taller than the room, row + 1 would lie past the sheet;
            // the minimum keeps the last row as the limit.
            maxTop = std::min(row + 1, s.m_nRowCount - 1);
            break;
        }
    }
    s.m_nMaxTopRow = std::max(maxTop, s.m_nLockedRowCount);
    s.m_nTopRow = std::min(std::max(s.m_nTopRow, s.m_nLockedRowCount), s.m_nMaxTopRow);
    // The vertical bar shows or hides: the panes have to make room for it or take its place.
    if ((oldMax == 0) != (s.m_nMaxTopRow == 0) && s.m_bInitialised) {
        // Outside a layout the relayout runs at once; during the first pass it is left to
        // LayoutPanes, which owns the second pass.
        if (m_nLayoutDepth == 0)
            LayoutPanes();
        else if (m_nLayoutDepth == 1)
            m_bRelayoutWanted = true;
    }
}

void CGridWnd::UpdateMaxLeftCol()
{
    CGridSettings& s = *m_pSettings;
    int maxLeft = s.m_nLockedColCount;
    int room = s.m_nCellAreaWidth - s.m_nLockedColWidth;
    // The same walk as for the rows, from the last column leftwards. Unlike UpdateMaxTopRow, this
    // method does not ask for a relayout when its limit changes.
    for (int col = s.m_nColumnCount - 1; col >= s.m_nLockedColCount; --col) {
        room -= s.m_columns[col].width;
        if (room < 0) {
            maxLeft = std::min(col + 1, s.m_nColumnCount - 1);
            break;
        }
    }
    s.m_nMaxLeftCol = std::max(maxLeft, s.m_nLockedColCount);
    s.m_nLeftCol = std::min(std::max(s.m_nLeftCol, s.m_nLockedColCount), s.m_nMaxLeftCol);
}

// ---- fitting columns ----

int CGridWnd::FitColumnWidths(int firstCol, int lastCol, int rowsToScan, int flags)
{
    // Side heading columns have negative indexes, so a range may start as low as -m_nSideColCount.
    // The codes 1 to 3 are returned before anything has changed.
    CGridSettings& s = *m_pSettings;
    if (firstCol < -s.m_nSideColCount)
        return 1;
    if (lastCol >= s.m_nColumnCount)
        return 2;
    if (lastCol < firstCol)
        return 3;

    // The rows in the order the view shows them: headings (flag 1), the locked rows, then from the top row.
    std::vector<int> rows;
    if (flags & 1)
        for (int row = -s.m_nHeadingRowCount; row < 0; ++row)
            rows.push_back(row);
    for (int row = 0; row < s.m_nLockedRowCount && row < s.m_nRowCount; ++row)
        rows.push_back(row);
    for (int row = std::max(s.m_nTopRow, s.m_nLockedRowCount); row < s.m_nRowCount; ++row)
        rows.push_back(row);
    // The limit counts heading rows too: with 5 rows to scan and 2 heading rows, 3 rows of the
    // sheet are measured. A limit of 0 or less measures all the collected rows.
    if (rowsToScan > 0 && static_cast<int>(rows.size()) > rowsToScan)
        rows.resize(rowsToScan);

    CClientDC dc(m_hWnd ? this : nullptr);
    // Starts at 3 pixels, so a column whose cells are all skipped still gets a visible width.
    std::vector<int> best(lastCol - firstCol + 1, 3);
    CGridCell cell;
    for (int col = firstCol; col <= lastCol; ++col) {
        int width = 0;
        GetColumnWidth(col, &width);
        for (const int row : rows) {
            cell.Clear();
            // A joined cell's content may spread over several columns, so its size says nothing
            // about this one column.
            if (GetCellWithDefaults(col, row, &cell) != 0 || cell.IsPropertySet(GCP_JOIN))
                continue;
            CGridCellType* type = CellTypeOf(cell);
            // ~row equals -row - 1, so heading row -1 reads height 0 of the list and row -2 reads
            // height 1. The type receives the current width and height and overwrites them with
            // the size it wants.
            SIZE size = {width, row < 0 ? s.m_headingRowHeights[~row] : GetRowHeight(row)};
            type->GetBestSize(&dc, &size, &cell);
            best[col - firstCol] = std::max<int>(best[col - firstCol], size.cx);
        }
    }

    CRect cellArea(0, 0, 0, 0);
    if (m_pCellArea->m_hWnd)
        m_pCellArea->GetClientRect(&cellArea);
    // Falls back to 300 pixels while the cell area has no width to measure.
    const int available = cellArea.Width() ? cellArea.Width() - s.m_nVScrollWidth : 300;
    int sideWidth = 0;
    for (int col = firstCol; col <= lastCol; ++col) {
        // With 300 available, a best width of 120 becomes 122 and one of 400 is cut to 300.
        const int width = best[col - firstCol] <= available ? best[col - firstCol] + 2 : available;
        // SetColumnWidth lets the cell types and OnColSized change the width while the grid shows.
        SetColumnWidth(col, width);
        if (col < 0) {
            int stored = 0;
            // The width is read back rather than taken from the local value, so the side heading
            // matches what was stored.
            GetColumnWidth(col, &stored);
            sideWidth += stored;
        }
    }
    if (sideWidth > 0)
        SetSideHeadingWidth(sideWidth);
    LayoutPanes();
    return 0;
}

int CGridWnd::FitColumnsToWidth(int firstCol, int lastCol)
{
    CGridSettings& s = *m_pSettings;
    if (firstCol < 0 || lastCol < firstCol || lastCol >= s.m_nColumnCount)
        return 1;
    const int wasInitialised = s.m_bInitialised;
    // Before initialisation the layout computes the cell area size without placing any pane; that
    // size is needed just below when the cell area has no window yet.
    if (!wasInitialised)
        LayoutPanes();
    // Set for the duration of the width changes and put back before the repaint, so callers find
    // the flag as they left it.
    s.m_bInitialised = 1;
    CRect cellArea(0, 0, std::max(s.m_nCellAreaWidth, 0), 0);
    if (m_pCellArea->m_hWnd)
        m_pCellArea->GetClientRect(&cellArea);
    const int room = cellArea.Width();
    long long sum = 0;
    for (int col = firstCol; col <= lastCol; ++col)
        sum += s.m_columns[col].width;
    const int count = lastCol - firstCol + 1;
    // The widths are collected before any is applied, because SetColumnWidth changes the very
    // values the proportions are read from.
    std::vector<int> widths;
    int given = 0;
    for (int col = firstCol; col < lastCol; ++col) {
        // Columns that had no width share the room equally.
        const int width = sum == 0 ? room / count
                                   : static_cast<int>(static_cast<float>(room) / static_cast<float>(sum)
                                       * static_cast<float>(s.m_columns[col].width));
        widths.push_back(width);
        given += width;
    }
    // The last column takes what truncation left over: three columns of 30 in a room of 100 become
    // 33, 33 and 34.
    widths.push_back(room - given);
    for (int col = firstCol; col <= lastCol; ++col)
        SetColumnWidth(col, widths[col - firstCol]);
    s.m_bInitialised = wasInitialised;
    RefreshAll();
    return 0;
}

int CGridWnd::ShrinkColumnsBesideScrollBar(int firstCol, int lastCol, int minWidth)
{
    const CGridSettings& s = *m_pSettings;
    if (!m_hWnd || firstCol < 0 || lastCol < firstCol || lastCol >= s.m_nColumnCount)
        return 1;
    CRect client;
    GetClientRect(&client);
    const int room = client.Width() - s.m_nSideHeadingWidth - GetVScrollWidth();
    long long total = 0;
    long long shrinking = 0;
    for (int col = 0; col < s.m_nColumnCount; ++col) {
        total += s.m_columns[col].width;
        if (col >= firstCol && col <= lastCol)
            shrinking += s.m_columns[col].width;
    }
    // Returns 1 with no width changed when there is no room, the columns already fit, or the
    // chosen ones have no width to give.
    if (room <= 0 || total <= room || shrinking <= 0)
        return 1;
    // What the shrinking columns may keep; the last of them takes the rounding.
    const long long keep = std::max<long long>(shrinking - (total - room), 0);
    // For widths 200, 100 and 100 in a room of 300, with the last two shrinking, keep is 200 - 100
    // = 100 and each gets 50. The sum uses the shares before minWidth is applied, so columns held
    // at the minimum can leave the total wider than the room.
    long long given = 0;
    for (int col = firstCol; col <= lastCol; ++col) {
        const long long share
            = col < lastCol ? s.m_columns[col].width * keep / shrinking : keep - given;
        given += share;
        SetColumnWidth(col, std::max(minWidth, static_cast<int>(share)));
    }
    return 0;
}

// ---- scrolling ----

int CGridWnd::SetTopRow(int row)
{
    CGridSettings& s = *m_pSettings;
    if (row == s.m_nTopRow)
        return 0;
    // The locked count is applied last and so wins over the upper limit; a locked row can't become
    // the top row.
    row = std::max(std::min(row, s.m_nMaxTopRow), s.m_nLockedRowCount);
    // Asked while the old top row is still stored, so a refusal leaves the view unchanged and
    // returns 2.
    if (!OnCanViewMove(s.m_nLeftCol, s.m_nTopRow, s.m_nLeftCol, row))
        return 2;
    s.m_nTopRow = row;
    ApplyViewMove();
    return 0;
}

int CGridWnd::SetLeftCol(int col)
{
    CGridSettings& s = *m_pSettings;
    if (col == s.m_nLeftCol)
        return 0;
    // Clamped and then offered to OnCanViewMove as in SetTopRow, with the row unchanged.
    col = std::max(std::min(col, s.m_nMaxLeftCol), s.m_nLockedColCount);
    if (!OnCanViewMove(s.m_nLeftCol, s.m_nTopRow, col, s.m_nTopRow))
        return 2;
    s.m_nLeftCol = col;
    ApplyViewMove();
    return 0;
}

int CGridWnd::MoveTopRow(int kind)
{
    CGridSettings& s = *m_pSettings;
    if (s.m_nRowCount == 0)
        return 1;
    const int last = s.m_nRowCount - 1;
    int r = s.m_nTopRow;
    // A single step passes over hidden rows.
    if (kind == 0) {
        // From top row 5 with rows 3 and 4 hidden, the step ends at row 2. The walk stops at row 0
        // even if that is hidden, and SetTopRow then applies the locked rows and the limit.
        if (r > 0)
            for (--r; r > 0 && s.RowHeight(r) == 0;)
                --r;
    } else if (kind == 1) {
        if (r < last)
            for (++r; r < last && s.RowHeight(r) == 0;)
                ++r;
    } else {
        // Rows past the largest top row count as the default height: the last page need not be full.
        const std::optional<int> target = RowStepTarget(kind, r, s.m_nMaxTopRow);
        // No target means there is nothing to move to, which counts as success.
        if (!target)
            return 0;
        r = *target;
    }
    return SetTopRow(r);
}

std::optional<int> CGridWnd::RowStepTarget(int kind, int from, int pageEnd) const
{
    const CGridSettings& s = *m_pSettings;
    // Heights are at least the default (1 or more) once a walk up leaves the rows, so it ends.
    return StepTarget(kind, from, s.m_nRowCount,
        [&](int direction) { return WalkSheetRowPage(s, from, direction, direction < 0 ? 0 : pageEnd); });
}

std::optional<int> CGridWnd::ColumnStepTarget(int kind, int from) const
{
    const CGridSettings& s = *m_pSettings;
    // Past the last column the walk goes on at the default width; the mover keeps the result in range.
    return StepTarget(kind, from, s.m_nColumnCount, [&](int direction) {
        // The page is measured without the locked columns, as they stay in place while the others
        // scroll.
        return WalkColumnPage(from, s.m_nCellAreaWidth - s.m_nLockedColWidth, direction, [&](int col) {
            return col < 0 || col >= s.m_nColumnCount ? s.m_nDefaultColWidth : s.m_columns[col].width;
        });
    });
}

int CGridWnd::MoveLeftCol(int kind)
{
    if (m_pSettings->m_nColumnCount == 0)
        return 1;
    const std::optional<int> c = ColumnStepTarget(kind, m_pSettings->m_nLeftCol);
    return c ? SetLeftCol(*c) : 0;
}

void CGridWnd::ScrollRequestedRowIntoView()
{
    CGridSettings& s = *m_pSettings;
    const int requested = s.m_nRequestedRow;
    // Locked rows are in view at any scroll position. This method stores the top row directly,
    // without asking OnCanViewMove or repainting, so its caller has to bring the panes up to date.
    if (requested < s.m_nLockedRowCount)
        return;
    if (requested < s.m_nTopRow) {
        s.m_nTopRow = requested;
        return;
    }
    const int viewHeight = s.m_nCellAreaHeight - s.m_nLockedRowHeight;
    int top = s.m_nTopRow;
    if (s.m_bUniformRows) {
        // A view of 100 holds 3 full rows of 30, so for row 20 the top becomes at least 18,
        // showing rows 18 to 20.
        if (s.m_nDefaultRowHeight > 0)
            top = std::max(top, requested - viewHeight / s.m_nDefaultRowHeight + 1);
    } else {
        int row = requested;
        for (int rest = viewHeight; row >= s.m_nLockedRowCount; --row) {
            rest -= s.RowHeight(row);
            if (rest < 0)
                break;
        }
        // The loop stopped at the first row that no longer fits above the requested one, so row +
        // 1 is the smallest top that shows it whole. A top row already past that stays.
        top = std::max(top, row + 1);
    }
    // The limit does not pull back a top row that is already beyond it; it only keeps this move
    // from going further.
    s.m_nTopRow = std::max(std::min(top, std::max(s.m_nMaxTopRow, s.m_nTopRow)), s.m_nLockedRowCount);
}

void CGridWnd::ScrollRequestedColIntoView()
{
    CGridSettings& s = *m_pSettings;
    const int requested = s.m_nRequestedCol;
    if (requested < s.m_nLockedColCount)
        return;
    if (requested < s.m_nLeftCol) {
        s.m_nLeftCol = requested;
        return;
    }
    int col = requested;
    // With 200 pixels and columns of 80, column 6 leaves 120, column 5 leaves 40 and column 4 does
    // not fit, so the left column becomes at least 5.
    for (int rest = s.m_nCellAreaWidth - s.m_nLockedColWidth; col >= s.m_nLockedColCount; --col) {
        rest -= s.m_columns[col].width;
        if (rest < 0)
            break;
    }
    // Never past the largest left column: the last columns fill the view rather than leave room after them.
    const int left = std::min(std::max(s.m_nLeftCol, col + 1), std::max(s.m_nMaxLeftCol, s.m_nLeftCol));
    s.m_nLeftCol = std::max(left, s.m_nLockedColCount);
}

void CGridWnd::UpdatePanesAfterMove()
{
    // With redrawing off the new position is stored but the panes keep their old picture.
    if (!m_bRedraw)
        return;
    // Each pane brings itself up to date, moving the pixels it already shows where it can.
    m_pCellArea->UpdateCells();
    if (m_pTopHeading->m_hWnd)
        m_pTopHeading->RepaintOnScroll();
    m_pSideHeading->ScrollRows();
}

void CGridWnd::ApplyViewMove()
{
    CGridSettings& s = *m_pSettings;
    // The handlers run after the settings hold the new position but before the bars and panes
    // follow, so they must not expect the screen to match yet.
    if (s.m_nLeftCol != s.m_nPrevLeftCol)
        OnLeftColChange(s.m_nPrevLeftCol, s.m_nLeftCol);
    if (s.m_nTopRow != s.m_nPrevTopRow)
        OnTopRowChange(s.m_nPrevTopRow, s.m_nTopRow);
    if (s.m_bInitialised) {
        m_pVScrollBar->Update();
        m_pHScrollBar->Update();
        UpdatePanesAfterMove();
    }
    // Updated last, so the old position is still there for the handlers and the panes. It advances
    // before initialisation too, which keeps an early move from being reported twice.
    s.m_nPrevLeftCol = s.m_nLeftCol;
    s.m_nPrevTopRow = s.m_nTopRow;
}
