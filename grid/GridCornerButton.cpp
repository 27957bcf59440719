/*
 * Paints the button between the two headings as cell (-1, -1) through its cell type, reports
 * clicks on it to the grid and lets its edges be dragged to size the headings. With no button
 * down, OnMouseMove notes which edge lies under the pointer. A left press on such an edge captures
 * the mouse, further moves size the heading at once, and the release ends the drag. The edge flags
 * stay unchanged during the drag, so they tell which heading is being sized.
 */
#include "grid/GridCornerButton.h"

#include "grid/GridCellArea.h"
#include "grid/GridCellType.h"
#include "grid/GridPaneTips.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"
#include "win/tooltips.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGridCornerButton, CGridTipPane)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {
// The number this pane goes by with its base class, the DC setup and the popup menu.
constexpr int kSection = 4;
// Pixels along the right and bottom that count as the edge: in a button 50 wide, x from 46 on.
constexpr int kEdge = 4;
} // namespace

CGridCornerButton::CGridCornerButton()
    : CGridTipPane(kSection)
{
}

bool CGridCornerButton::CellAt(POINT, int* pCol, int* pRow) const
{
    *pCol = *pRow = -1;
    // True although there is no data cell: the button is one cell, (-1, -1), wherever the point
    // lies.
    return true;
}

void CGridCornerButton::Redraw()
{
    if (!m_hWnd)
        return;
    Invalidate();
    UpdateWindow();
}

void CGridCornerButton::OnPaint()
{
    // Built before the checks, so the update region is validated even when nothing can be drawn
    // yet.
    CPaintDC dc(this);
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return;
    m_pGrid->OnScreenDCSetup(&dc, nullptr, kSection);
    CRect client;
    GetClientRect(&client);
    m_cell.Clear();
    m_pGrid->GetCellWithDefaults(-1, -1, &m_cell);
    CGridCellType* type = m_pGrid->CellTypeOf(m_cell);
    CFont* oldFont = m_pSettings->m_pDefaultFont ? dc.SelectObject(m_pSettings->m_pDefaultFont) : nullptr;
    RECT rect = client;
    type->OnDraw(&dc, &rect, -1, -1, &m_cell, 0, 0);
    if (oldFont)
        dc.SelectObject(oldFont);
}

// ---- clicks and sizing ----

void CGridCornerButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CGridCellArea* area = m_pGrid->GetCellArea();
    // The button does not keep the focus; it goes to the cell pane, so keys keep working there
    // after a click.
    if (area->m_hWnd && ::GetFocus() != area->m_hWnd)
        area->SetFocus();
    int processed = 0;
    if (m_bEdgeHot) {
        // With the capture, moves and the release arrive here even when the pointer leaves the
        // small button.
        SetCapture();
        m_bSizing = 1;
        processed = 1;
    }
    CRect rect;
    GetClientRect(&rect);
    // The first argument is 1 for the press and 0 for the release; processed tells the grid
    // whether sizing took the click.
    m_pGrid->OnCB_LClicked(1, &rect, &point, processed);
}

void CGridCornerButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CGridSettings& s = *m_pSettings;
    int processed = 0;
    if (m_bSizing) {
        m_bSizing = 0;
        // The capture may have passed to another window during the drag, and that one must not
        // lose it.
        if (GetCapture() == this)
            ReleaseCapture();
        if (m_bBottomEdge) {
            int height = s.m_nTopHeadingHeight;
            // The moves have already set the size, so this is the grid's last chance to change it;
            // an unaltered value needs no second layout.
            m_pGrid->OnTopHdgSized(&height);
            if (height != s.m_nTopHeadingHeight)
                m_pGrid->SetTopHeadingHeight(height);
        } else {
            int width = s.m_nSideHeadingWidth;
            m_pGrid->OnSideHdgSized(&width);
            if (width != s.m_nSideHeadingWidth)
                m_pGrid->SetSideHeadingWidth(width);
        }
        processed = 1;
    }
    CRect rect;
    GetClientRect(&rect);
    m_pGrid->OnCB_LClicked(0, &rect, &point, processed);
}

// Windows sends this in place of the second press, so a double click on an edge starts no second
// drag.
void CGridCornerButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_pGrid)
        return;
    CRect rect;
    GetClientRect(&rect);
    m_pGrid->OnCB_DClicked(&rect, &point, 0);
}

void CGridCornerButton::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CRect rect;
    GetClientRect(&rect);
    m_pGrid->OnCB_RClicked(1, &rect, &point, 0);
    m_pGrid->ShowPanePopupMenu(this, -1, -1, point, kSection);
}

void CGridCornerButton::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pGrid)
        return;
    CRect rect;
    GetClientRect(&rect);
    m_pGrid->OnCB_RClicked(0, &rect, &point, 0);
}

void CGridCornerButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings)
        return;
    const CGridSettings& s = *m_pSettings;
    if (!m_bSizing) {
        // A button held down from elsewhere, or one that began no sizing, leaves the edge flags as
        // they are.
        if (nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))
            return;
        m_bEdgeHot = m_bBottomEdge = m_bRightEdge = 0;
        ::SetCursor(s.m_hArrowCursor);
        if (s.m_nSizingMode <= 0)
            return;
        CRect client;
        GetClientRect(&client);
        // In the corner where both strips meet the right edge wins; the bottom one gets its turn
        // there if the grid refuses to size the side heading.
        if (point.x >= client.right - kEdge && m_pGrid->OnCanSizeSideHdg()) {
            m_bEdgeHot = m_bRightEdge = 1;
            ::SetCursor(s.m_hSizeWECursor);
        } else if (point.y >= client.bottom - kEdge && m_pGrid->OnCanSizeTopHdg()) {
            m_bEdgeHot = m_bBottomEdge = 1;
            ::SetCursor(s.m_hSizeNSCursor);
        }
        return;
    }
    // The answers of the sizing notifications only change the size; they do not stop the drag.
    if (m_bBottomEdge) {
        // The button's top is at 0 and its bottom is the heading's, so the pointer's y is the new
        // height. Above the button y turns negative under the capture and is held at 0.
        int height = std::max(0, static_cast<int>(point.y));
        m_pGrid->OnTopHdgSizing(&height);
        m_pGrid->SetTopHeadingHeight(height);
    } else {
        int width = std::max(0, static_cast<int>(point.x));
        m_pGrid->OnSideHdgSizing(&width);
        m_pGrid->SetSideHeadingWidth(width);
    }
}

BOOL CGridCornerButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pSettings)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_pSettings->SizingCursor(m_bEdgeHot, !m_bRightEdge));
    return TRUE;
}

// ---- tool tips and help ----

INT_PTR CGridCornerButton::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // The first query after disarming cancels the tip on show and answers that no tool is here;
    // the queries after it find the pane's tool, so a new tip can start.
    if (!m_bTipArmed) {
        m_bTipArmed = true;
        CWnd::CancelToolTips();
        return -1;
    }
    return GridPaneTool(m_hWnd, pTI);
}
