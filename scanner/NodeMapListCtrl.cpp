/*
 * Lets the user type D registers into the cells of a report list and turns each entry into a
 * placement made by the parent dialog. A double click opens an edit over an input or output cell;
 * a click in the list, Return or Tab closes it by moving the focus away, and that focus loss runs
 * Commit. Commit normalises the text, has the dialog free or place the range, and then updates
 * both the visible cell and m_rowAddresses. An edit that is discarded instead leaves m_pEdit
 * before its window goes, so nothing is committed.
 */
#include "afx/afx.h"

#include "scanner/NodeMapListCtrl.h"

#include "resources/resource.h"
#include "scanner/ManualAddressDlg.h"

#include <climits>

// The edit is a child of the list, so its EN_KILLFOCUS arrives here and not at the dialog.
BEGIN_MESSAGE_MAP(CNodeMapListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CNodeMapListCtrl::OnDblClk)
    ON_NOTIFY_REFLECT(NM_CLICK, &CNodeMapListCtrl::OnClick)
    ON_EN_KILLFOCUS(IDC_NODE_MAP_EDIT, &CNodeMapListCtrl::OnEditKillFocus)
END_MESSAGE_MAP()

CNodeMapListCtrl::CNodeMapListCtrl() = default;

CNodeMapListCtrl::~CNodeMapListCtrl()
{
    // The edit's window went with the list's; only a list destroyed on its own leaves one to take down.
    if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr)
        m_pEdit->DestroyWindow();
}

// The item goes in last so that its index equals that of the pair added to m_rowAddresses. Row
// numbers index both, so sorting the list or deleting an item alone would attach registers to the
// wrong node.
void CNodeMapListCtrl::AppendRow(BYTE nNode, const CString& strName)
{
    CString number;
    number.Format("%02d", nNode);
    const int row = InsertItem(GetItemCount(), number);
    SetItemText(row, 1, strName);
    SetItemData(row, nNode);
    m_rowAddresses.Add(NodeAddressPair {});
}

// Null when the parent is any other kind of window; Commit then does nothing.
CManualAddressDlg* CNodeMapListCtrl::Dialog() const { return dynamic_cast<CManualAddressDlg*>(GetParent()); }

// Empty text passes, so Commit handles it beforehand; a sign or a blank fails. Testing the limit
// after each digit also keeps the wide value from overflowing on long input: 2147483647 passes,
// 2147483648 fails at its last digit.
BOOL CNodeMapListCtrl::IsAllDigits(const CString& strText)
{
    long long value = 0;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const TCHAR ch = strText[i];
        if (ch < '0' || ch > '9')
            return FALSE;
        // A register beyond an int would wrap into some other register.
        value = value * 10 + (ch - '0');
        if (value > INT_MAX)
            return FALSE;
    }
    return TRUE;
}

void CNodeMapListCtrl::OnDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pActivate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // An entry open in another cell is committed before its edit is replaced.
    CloseEdit();
    if (pActivate->iItem < 0 || pActivate->iItem >= RowCount())
        return;
    if (pActivate->iSubItem == kInputColumn || pActivate->iSubItem == kOutputColumn)
        OpenEdit(pActivate->iItem, pActivate->iSubItem);
}

void CNodeMapListCtrl::OnClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CloseEdit();
}

void CNodeMapListCtrl::OpenEdit(int nRow, int nColumn)
{
    CRect cell;
    if (!GetSubItemRect(nRow, nColumn, LVIR_BOUNDS, cell))
        return;
    cell.left += 1; // the grid line stays visible
    // Held locally until the window exists: if the creation fails, m_pEdit stays null and the list
    // counts as having no open edit.
    auto edit = std::make_unique<CEdit>();
    if (!edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, cell, this, IDC_NODE_MAP_EDIT))
        return;
    edit->SetFont(GetFont());
    const NodeAddressPair& pair = m_rowAddresses[nRow];
    edit->SetWindowText(nColumn == kInputColumn ? pair.strInput : pair.strOutput);
    m_pEdit = std::move(edit);
    m_nEditRow = nRow;
    m_nEditColumn = nColumn;
    m_pEdit->SetFocus();
    m_pEdit->SetSel(0, -1);
}

void CNodeMapListCtrl::CloseEdit()
{
    if (m_pEdit == nullptr)
        return;
    // An edit without the focus has already committed on losing it, so only a focused one needs
    // the move.
    if (::GetFocus() == m_pEdit->GetSafeHwnd())
        SetFocus(); // the focus loss commits the entry
    DiscardEdit();
}

void CNodeMapListCtrl::DiscardEdit()
{
    if (m_pEdit == nullptr)
        return;
    // Taken out first: the focus loss of a window going finds no edit to commit.
    const std::unique_ptr<CEdit> edit = std::move(m_pEdit);
    // With -1 here EditRow() tells the dialog that no node is being edited.
    m_nEditRow = -1;
    m_nEditColumn = -1;
    edit->ShowWindow(SW_HIDE);
    edit->DestroyWindow();
}

BOOL CNodeMapListCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_TAB)) {
        const HWND self = GetSafeHwnd();
        const bool mine = pMsg->hwnd == self || (m_pEdit != nullptr && pMsg->hwnd == m_pEdit->GetSafeHwnd());
        if (mine) {
            // The key ends the typing only: it neither presses OK nor moves on to another control.
            CloseEdit();
            return TRUE;
        }
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

void CNodeMapListCtrl::OnEditKillFocus()
{
    if (m_pEdit == nullptr || m_bCommitting)
        return;
    m_bCommitting = true;
    Commit();
    m_bCommitting = false;
}

// Turns the edit's text into a placement. The dialog finds the node through EditRow() and the
// selection, hence the checks on both. Typing "d0100" gives "0100", then "D100"; the dialog is
// asked for "100" and the cell shows "D100--D" and the end register it returns.
void CNodeMapListCtrl::Commit()
{
    CManualAddressDlg* pDlg = Dialog();
    const int row = m_nEditRow;
    const int column = m_nEditColumn;
    if (pDlg == nullptr || GetNextItem(-1, LVNI_SELECTED) < 0 || row < 0 || row >= RowCount())
        return;
    const bool input = column == kInputColumn;
    CString digits;
    m_pEdit->GetWindowText(digits);
    digits.MakeUpper();
    digits.Remove('D');
    const CString stored = input ? m_rowAddresses[row].strInput : m_rowAddresses[row].strOutput;

    if (digits.IsEmpty()) {
        // A cleared cell gives its bytes back at once.
        if (stored.IsEmpty())
            return;
        input ? pDlg->FreeInputPlacement() : pDlg->FreeOutputPlacement();
        SetItemText(row, column, "");
        (input ? m_rowAddresses[row].strInput : m_rowAddresses[row].strOutput).Empty();
        return;
    }
    if (!IsAllDigits(digits)) {
        AfxMessageBox(IDS_ADDRESS_FORMAT);
        return;
    }
    CString text;
    text.Format("D%d", _ttoi(digits));
    // Compared after normalising, so "0100" over a stored "D100" frees and places nothing.
    if (text == stored)
        return;

    const auto place = [pDlg, input](LPCTSTR pszRegister, CString& strEnd) {
        return input ? pDlg->PlaceInputAt(pszRegister, strEnd) : pDlg->PlaceOutputAt(pszRegister, strEnd);
    };
    // The old range is given back first so that the new one may overlap it, as when a range at
    // D100 moves to D101.
    if (!stored.IsEmpty())
        input ? pDlg->FreeInputPlacement() : pDlg->FreeOutputPlacement();
    CString end;
    if (place(text.Mid(1), end)) {
        SetItemText(row, column, text + "--D" + end);
        (input ? m_rowAddresses[row].strInput : m_rowAddresses[row].strOutput) = text;
        return;
    }
    // Refused (the placement has said why): the old range is taken again and shown.
    if (!stored.IsEmpty() && place(stored.Mid(1), end))
        SetItemText(row, column, stored + "--D" + end);
}
