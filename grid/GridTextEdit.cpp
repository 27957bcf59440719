/*
 * Runs an in-cell editor that widens and deepens to fit its text. Getting the focus decides
 * whether this edit may grow; Grow then measures the text and resizes the window, and each
 * EN_UPDATE from the edit control does so again. Grow works in the parent pane's client
 * coordinates and asks CellEdgeAt where the cells end.
 */
#include "grid/GridTextEdit.h"

#include "grid/GridCellArea.h"
#include "grid/GridSettings.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridWnd.h"
#include "grid/NormalCellType.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "win/image.h"

#include <algorithm>

// Past CGridEdit's own map, which serves a plain editor only.
BEGIN_MESSAGE_MAP(CGridTextEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(EN_UPDATE, &CGridTextEdit::OnUpdate)
END_MESSAGE_MAP()

void CGridTextEdit::OnSetFocus(CWnd* pOldWnd)
{
    m_bGrowing = m_bGrowthEnabled;
    if (m_pGrid && m_pGrid->IsEditOpen()) {
        // A cell whose text may not run on (right-aligned, joined, styled) keeps the editor at its size.
        auto* type = dynamic_cast<CNormalCellType*>(m_pGrid->GetCellType(m_pGrid->GetEditCol(), m_pGrid->GetEditRow()));
        if (type && !type->SpillApplies(m_pGrid->GetEditCell()))
            m_bGrowing = 0;
    }
    Grow();
    m_bCancelled = FALSE;
    m_bContinue = FALSE;
    SetSel(0, -1);
    CGridEdit::OnSetFocus(pOldWnd);
}

BOOL CGridTextEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
}

void CGridTextEdit::OnUpdate()
{
    // EN_UPDATE comes before the changed text is drawn, so the window already has its new size
    // when the text appears.
    Grow();
    RedrawThemedFrame();
}

int CGridTextEdit::CellEdgeAt(CWnd* pParent, POINT point, bool bottom, int fallback) const
{
    RECT rect = {};
    int col = -1, row = -1;
    bool found = false;
    // The parent decides which hit test is used, since the point is in that pane's client
    // coordinates; 0 means a cell was found. m_pGrid must be set, which Grow checks.
    if (pParent == m_pGrid->GetCellArea())
        found = m_pGrid->CellFromPoint(point.x, point.y, &col, &row, &rect) == 0;
    else if (pParent == m_pGrid->GetTopHeading())
        found = m_pGrid->GetTopHeading()->HitTest(point, &col, &row, &rect) == 0;
    else if (pParent == m_pGrid->GetSideHeading())
        found = m_pGrid->GetSideHeading()->HitTest(point, &col, &row, &rect) == 0;
    if (!found)
        return fallback;
    return bottom ? rect.bottom : rect.right;
}

void CGridTextEdit::Grow()
{
    if (!m_bGrowing || !m_pGrid || !m_pSettings || !m_pSettings->m_bTextSpill || !IsWindowVisible())
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect client;
    parent->GetClientRect(&client);
    CRect current;
    GetWindowRect(&current);
    parent->ScreenToClient(&current);

    CString text;
    GetWindowText(text);
    text += " X X"; // room for about two more characters
    CRect measured(current.left + 2, current.top, client.right, current.top);
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetFont());
        // DT_CALCRECT draws nothing: for one line it pulls the right side in to the text, while
        // longer text wraps at the pane's right edge and pushes the bottom down.
        dc.DrawText(text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
        dc.SelectObject(old);
    }
    // With cell edges at 100 and 180 in a wider pane, text measured to x 130 ends up with a right
    // edge of 179.
    CRect grown(current.left, current.top, measured.right, measured.bottom);
    if (grown.bottom >= client.bottom)
        grown.bottom = client.bottom - 1;
    // By whole cells to the right; once the text wraps, the pane's width and whole rows down.
    if (grown.right > current.right)
        grown.right = std::min<int>(CellEdgeAt(parent, {grown.right + 1, grown.top + 1}, false, client.right),
                          client.right) - 1;
    if (grown.bottom > current.bottom) {
        grown.right = client.right;
        grown.bottom = CellEdgeAt(parent, {grown.left + 1, grown.bottom + 1}, true, client.bottom) - 1;
    }
    // Taking the larger of the old and new edges keeps the editor from shrinking when text is
    // deleted.
    grown.bottom = std::min<int>(std::max(grown.bottom, current.bottom), client.bottom - 1);
    grown.right = std::max(grown.right, current.right);
    if (grown.right == current.right && grown.bottom == current.bottom)
        return;
    MoveWindow(&grown, TRUE);
    Invalidate();
    // The cells under the editor are not painted over it.
    parent->ValidateRect(&grown);
}
