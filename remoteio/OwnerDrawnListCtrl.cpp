/*
 * Paints the rows of a report list and keeps a derived list's in-place controls in step with its
 * current row. A click or an item change stores the row in m_nCurrentRow and hands it to
 * SelectRow; vertical scrolling and the wheel hide the controls, while horizontal scrolling and a
 * released Left or Right key call PutBack. SetRowHeight stores the height before it makes the list
 * measure again, because MeasureItem answers from the stored value. The functions in
 * ownerdrawnlist keep no state and work on the list they are given.
 */
#include "afx/afx.h"

#include "remoteio/OwnerDrawnListCtrl.h"

BEGIN_MESSAGE_MAP(COwnerDrawnListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_KEYUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MEASUREITEM_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

void COwnerDrawnListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // A control made from a dialog template has had its WM_CREATE before it is subclassed, so
    // OnCreate does not run for it and the style has to be set here.
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
}

void COwnerDrawnListCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CListCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
    if (nChar == VK_LEFT || nChar == VK_RIGHT)
        PutBack();
}

void COwnerDrawnListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Scrolled first, so that the editors land over the row where it now is.
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
    PutBack();
}

void COwnerDrawnListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The reverse order of OnHScroll: the controls go before the rows move, or they would stand
    // over a different row. They are not put back here; that waits for the next SelectRow or
    // PutBack.
    HideEditors();
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL COwnerDrawnListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    HideEditors();
    return CListCtrl::OnMouseWheel(nFlags, zDelta, pt);
}

int COwnerDrawnListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    return 0;
}

void COwnerDrawnListCtrl::SetRowHeight(int nHeight)
{
    m_nRowHeight = nHeight;
    // Without a window the height is only stored, and MeasureItem hands it over once the list
    // asks.
    if (GetSafeHwnd() != nullptr)
        ownerdrawnlist::RemeasureRows(*this);
}

void COwnerDrawnListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nRowHeight);
}

void COwnerDrawnListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { ownerdrawnlist::DrawRow(*this, lpDrawItemStruct); }

int COwnerDrawnListCtrl::TakeClickedRow(NMHDR* pNMHDR)
{
    SetHotItem(reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem);
    return GetHotItem();
}

BOOL COwnerDrawnListCtrl::TakeChangedRow(NMHDR* pNMHDR, int& nRow)
{
    const NMLISTVIEW* pChange = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // A row whose texts were rewritten (a mapping change refreshes every row of its parameter) is not a row the
    // person chose: the editors stay over the selected row.
    if ((pChange->uChanged & LVIF_STATE) == 0)
        return FALSE;
    const int item = pChange->iItem;
    if (!EnsureVisible(item, FALSE))
        return FALSE;
    // Written only on success, so a refused notice leaves the caller's m_nCurrentRow as it was.
    nRow = item;
    return TRUE;
}

BOOL COwnerDrawnListCtrl::OnRowClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    m_nCurrentRow = TakeClickedRow(pNMHDR);
    // Called for -1 as well, after a click below the last row, so an override has to accept a row
    // that does not exist.
    SelectRow(m_nCurrentRow);
    return FALSE;
}

BOOL COwnerDrawnListCtrl::OnRowItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (TakeChangedRow(pNMHDR, m_nCurrentRow))
        SelectRow(m_nCurrentRow);
    return FALSE;
}

// ---- the owner-drawn pattern ----

namespace ownerdrawnlist {

CRect Inset(const CRect& r, int left, int top, int right, int bottom)
{
    return CRect(r.left + left, r.top + top, r.right - right, r.bottom - bottom);
}

void RemeasureRows(CWnd& list)
{
    CRect rc;
    list.GetWindowRect(&rc);
    // Leaving out SWP_NOSIZE makes the message read as a size change, though the window keeps its
    // place and size.
    WINDOWPOS pos {};
    pos.hwnd = list.GetSafeHwnd();
    pos.cx = rc.Width();
    pos.cy = rc.Height();
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER; // 0x216
    list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void DrawRow(CListCtrl& list, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const HDC dc = lpDrawItemStruct->hDC;
    const int item = static_cast<int>(lpDrawItemStruct->itemID);
    const RECT rcRow = lpDrawItemStruct->rcItem;
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    const HBRUSH back = ::CreateSolidBrush(item % 2 ? RGB(239, 239, 239) : RGB(255, 255, 255));
    ::FillRect(dc, &rcRow, back);
    ::DeleteObject(back);
    // Only the focus is looked at, not ODS_SELECTED: a selected row without the focus is drawn
    // like its neighbours.
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        const HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        const HBRUSH grey = ::CreateSolidBrush(RGB(196, 196, 196));
        // The old pen and brush are kept to be selected again before the deletes, since GDI
        // objects must not be deleted while selected into a device context.
        const HGDIOBJ oldPen = ::SelectObject(dc, pen);
        const HGDIOBJ oldBrush = ::SelectObject(dc, grey);
        ::RoundRect(dc, rcRow.left, rcRow.top, rcRow.right, rcRow.bottom - 1, 8, 8);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(grey);
    }
    CHeaderCtrl* pHeader = list.GetHeaderCtrl();
    const int columns = pHeader != nullptr ? pHeader->GetItemCount() : 0;
    for (int c = 0; c < columns; ++c) {
        CRect rc;
        // Column 0's bounds are the whole row: its label is the cell.
        if (!list.GetSubItemRect(item, c, c == 0 ? LVIR_LABEL : LVIR_BOUNDS, rc))
            continue;
        rc.bottom -= 1;
        rc.left += 5;
        const CString text = list.GetItemText(item, c);
        ::DrawText(dc, text, text.GetLength(), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

} // namespace ownerdrawnlist
