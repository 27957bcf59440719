// Layout of the grid's panes and the scroll limits.
#include "grid/GridWnd.h"

#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridSettings.h"
#include "grid/GridSheetTabs.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"

#include <algorithm>

void CGridWnd::LayoutPanes()
{
    CGridSettings& s = *m_pSettings;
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
    if (tabs || colsOverflow)
        h -= s.m_nHScrollHeight;
    if (rowsOverflow)
        w -= s.m_nVScrollWidth;
    if (!colsOverflow && !tabs)
        s.m_nHScrollHeight = 0;
    if (!rowsOverflow)
        s.m_nVScrollWidth = 0;
    if (!colsOverflow && tabs) {
        s.m_nTabWidth = W + 6;
    } else if (tabs) {
        w -= s.m_nVScrollWidth;
        s.m_nTabWidth = std::min(s.m_nTabWidth, w);
    }

    const int v = s.m_nVScrollWidth;
    const int b = s.m_nHScrollHeight;
    const int side = s.m_nSideHeadingWidth;
    const int top = s.m_nTopHeadingHeight;
    s.m_rcVScroll = {W - v, 0, W, H - b};
    s.m_rcHScroll = {s.m_nTabWidth, H - b, W - v, H};
    s.m_rcTabs = {0, H - b, s.m_nTabWidth, H};
    s.m_rcTopHeading = {side, 0, W - v, top};
    s.m_rcSideHeading = {0, top, side, H - b};
    s.m_rcCorner = {0, 0, side, top};
    s.m_rcCellArea = {side, top, W - v, H - b};
    s.m_nCellAreaWidth = W - v - side;
    s.m_nCellAreaHeight = H - b - top;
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
        UpdateMaxTopRow();
        UpdateMaxLeftCol();
        RefreshAll();
    }

    s.m_nVScrollWidth = savedV;
    s.m_nHScrollHeight = savedH;
    s.m_nTabWidth = savedTabs;
    s.m_nPrevTopRow = s.m_nTopRow;
    s.m_nPrevLeftCol = s.m_nLeftCol;
}

void CGridWnd::UpdateMaxTopRow()
{
    CGridSettings& s = *m_pSettings;
    int maxTop = s.m_nLockedRowCount;
    int room = s.m_nCellAreaHeight - s.m_nLockedRowHeight;
    for (int row = s.m_nRowCount - 1; row >= s.m_nLockedRowCount; --row) {
        room -= s.RowHeight(row);
        if (room < 0) {
            maxTop = std::min(row + 1, s.m_nRowCount - 1);
            break;
        }
    }
    s.m_nMaxTopRow = std::max(maxTop, s.m_nLockedRowCount);
    s.m_nTopRow = std::min(std::max(s.m_nTopRow, s.m_nLockedRowCount), s.m_nMaxTopRow);
}

void CGridWnd::UpdateMaxLeftCol()
{
    CGridSettings& s = *m_pSettings;
    int maxLeft = s.m_nLockedColCount;
    int room = s.m_nCellAreaWidth - s.m_nLockedColWidth;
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

void CGridWnd::FitColumnsToWidth(int firstCol, int lastCol) { }
void CGridWnd::FitColumnWidths(int firstCol, int lastCol, int rowsToScan, int flags) { }
