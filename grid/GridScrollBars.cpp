// The grid's two scroll bars: ranges and thumbs from the sheet, scroll codes to view moves.
#include "grid/GridCellArea.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridHintWnd.h"
#include "grid/GridSettings.h"
#include "grid/GridSideHeading.h"
#include "grid/GridVScrollBar.h"
#include "grid/GridWnd.h"

#include <algorithm>

namespace {

// The thumb hint: the text at (x, y) of the grid's client area, or at the cursor's x (horizontal) or y (vertical)
// where those are -1.
void ShowThumbHint(CGridWnd* grid, WORD alignment, const CString& text, int x, int y, int minWidth)
{
    CGridHintWnd* hint = grid->GetHintWnd();
    if (!hint->m_hWnd)
        return;
    const DWORD at = GetMessagePos();
    POINT cursor = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    grid->ScreenToClient(&cursor);
    hint->SetAlignment(alignment);
    hint->SetText(text);
    hint->ShowAt(x < 0 ? cursor.x : x, y < 0 ? cursor.y : y, minWidth);
}

// A bar's rectangle in the grid's client coordinates.
RECT BarRect(CWnd& bar, CGridWnd* grid)
{
    RECT r = {};
    bar.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, grid->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

bool CGridVScrollBar::ShowsThumbHint() const { return m_pSettings && m_pSettings->m_bVScrollHint; }

bool CGridHScrollBar::ShowsThumbHint() const { return m_pSettings && m_pSettings->m_bHScrollHint; }

void CGridVScrollBar::Update()
{
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised || !m_hWnd)
        return;
    CGridSettings& s = *m_pSettings;
    const bool rangeChanged = s.m_nMaxTopRow != m_nLastMaxTopRow || s.m_nVScrollMode != m_nLastMode
        || s.m_nLockedRowCount != m_nLastLockedRows;
    if (rangeChanged) {
        m_nLastMaxTopRow = s.m_nMaxTopRow;
        m_nLastMode = s.m_nVScrollMode;
        m_nLastLockedRows = s.m_nLockedRowCount;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        if (s.m_nMaxTopRow > 1000) {
            // More rows than a thumb can tell apart: the bar runs over 0..1000 and positions scale to rows.
            m_dPositionScale = 1000.0 / s.m_nMaxTopRow;
            m_dRowScale = s.m_nMaxTopRow * 0.001;
            if (s.m_nVScrollMode == 2) {
                SetScrollRange(0, 2, FALSE);
                m_dPositionScale = m_dRowScale = 1.0;
            } else {
                info.fMask = SIF_RANGE | SIF_PAGE;
                info.nMin = 0;
                info.nMax = 1000;
                info.nPage = 1;
                SetScrollInfo(&info, FALSE);
            }
        } else {
            if (s.m_nVScrollMode == 2) {
                info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                info.nMin = 0;
                info.nMax = 2;
                info.nPage = 0;
                info.nPos = 1;
            } else {
                s.m_nDefaultRowHeight = std::max(s.m_nDefaultRowHeight, 1);
                const int page = s.m_nCellAreaHeight / s.m_nDefaultRowHeight;
                info.fMask = SIF_RANGE | SIF_PAGE;
                info.nMin = s.m_nLockedRowCount;
                info.nMax = s.m_nMaxTopRow + page - 1;
                info.nPage = static_cast<UINT>(std::max(page, 0));
            }
            SetScrollInfo(&info, FALSE);
            Invalidate(FALSE);
            m_dPositionScale = m_dRowScale = 1.0;
        }
    }
    if (s.m_nTopRow != s.m_nPrevTopRow || rangeChanged) {
        SetScrollPos(s.m_nVScrollMode == 2 ? 1 : static_cast<int>(s.m_nTopRow * m_dPositionScale), TRUE);
        m_pGrid->OnViewMoved(6, s.m_nPrevTopRow, s.m_nTopRow);
    }
}

void CGridVScrollBar::HandleScroll(UINT code, UINT pos)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CGridSettings& s = *m_pSettings;
    if (m_pGrid->GetCellArea()->m_hWnd)
        m_pGrid->GetCellArea()->SetFocus();
    s.m_nMoveSource = 4;
    const int row = static_cast<int>(pos * m_dRowScale);
    switch (code) {
    case SB_LINEUP: m_pGrid->MoveTopRow(0); break;
    case SB_LINEDOWN: m_pGrid->MoveTopRow(1); break;
    case SB_PAGEUP: m_pGrid->MoveTopRow(2); break;
    case SB_PAGEDOWN: m_pGrid->MoveTopRow(3); break;
    case SB_TOP: m_pGrid->MoveTopRow(4); break;
    case SB_BOTTOM: m_pGrid->MoveTopRow(5); break;
    case SB_THUMBPOSITION:
        if (s.m_bVScrollHint && m_pGrid->GetHintWnd()->m_hWnd)
            m_pGrid->GetHintWnd()->Hide();
        m_pGrid->SetTopRow(row);
        break;
    case SB_THUMBTRACK:
        if (s.m_nVScrollMode == 1)
            m_pGrid->SetTopRow(row);
        // The row the view moves to, so that a hint and the view agree.
        m_nTrackedRow = row;
        if (s.m_bVScrollHint) {
            CString text;
            if (m_pGrid->OnVScrollHint(m_nTrackedRow, &text))
                ShowThumbHint(m_pGrid, 0x22, text, BarRect(*this, m_pGrid).left - 1, -1, 40);
        }
        break;
    default: break;
    }
    // The side heading shows the rows' numbers: it follows every code.
    if (m_pGrid->GetSideHeading()->m_hWnd)
        m_pGrid->GetSideHeading()->Invalidate(FALSE);
}

void CGridHScrollBar::Update()
{
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised || !m_hWnd)
        return;
    CGridSettings& s = *m_pSettings;
    if (s.m_nMaxLeftCol != m_nLastMaxLeftCol || s.m_nLockedColCount != m_nLastLockedCols) {
        m_nLastMaxLeftCol = s.m_nMaxLeftCol;
        m_nLastLockedCols = s.m_nLockedColCount;
        const int page = s.m_nDefaultColWidth > 0
            ? std::max(0, (s.m_nCellAreaWidth - s.m_nLockedColWidth) / s.m_nDefaultColWidth)
            : 0;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = s.m_nMaxLeftCol - s.m_nLockedColCount + page - 1;
        info.nPage = static_cast<UINT>(page);
        SetScrollInfo(&info, FALSE);
        // Set without drawing: the thumb is drawn anew once the bar paints.
        Invalidate(FALSE);
        if (s.m_rcHScroll.bottom == s.m_rcHScroll.top && !m_pGrid->IsLayingOut())
            m_pGrid->LayoutPanes();
    }
    if (s.m_nLeftCol != s.m_nPrevLeftCol) {
        SetScrollPos(s.m_nLeftCol - s.m_nLockedColCount, TRUE);
        m_pGrid->OnViewMoved(5, s.m_nPrevLeftCol, s.m_nLeftCol);
    }
}

void CGridHScrollBar::HandleScroll(UINT code, UINT pos)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CGridSettings& s = *m_pSettings;
    if (m_pGrid->GetCellArea()->m_hWnd)
        m_pGrid->GetCellArea()->SetFocus();
    s.m_nMoveSource = 4;
    const int col = static_cast<int>(pos) + s.m_nLockedColCount;
    switch (code) {
    case SB_LINELEFT: m_pGrid->MoveLeftCol(0); break;
    case SB_LINERIGHT: m_pGrid->MoveLeftCol(1); break;
    case SB_PAGELEFT: m_pGrid->MoveLeftCol(2); break;
    case SB_PAGERIGHT: m_pGrid->MoveLeftCol(3); break;
    case SB_LEFT: m_pGrid->MoveLeftCol(4); break;
    case SB_RIGHT: m_pGrid->MoveLeftCol(5); break;
    case SB_THUMBPOSITION:
        if (s.m_bHScrollHint && m_pGrid->GetHintWnd()->m_hWnd)
            m_pGrid->GetHintWnd()->Hide();
        m_pGrid->SetLeftCol(col);
        break;
    case SB_THUMBTRACK:
        if (s.m_bHThumbTrack) {
            m_pGrid->SetLeftCol(col);
            m_nTrackedCol = col;
        }
        if (s.m_bHScrollHint) {
            CString text;
            if (m_pGrid->OnHScrollHint(col, &text))
                ShowThumbHint(m_pGrid, 0x14, text, -1, BarRect(*this, m_pGrid).top - 1, 20);
        }
        break;
    default: break;
    }
}
