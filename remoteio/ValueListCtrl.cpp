/*
 * Lets the user edit a module's firmware version, I/O mapping and comment in place, on top of the
 * clicked row. A click resolves the row to a module record, moves the four controls over its cells
 * and shows those that apply. The handlers then resolve the row again and write to the record
 * first, then to the cell. CreateEditors has to run before the controls can appear; until then the
 * null-handle checks skip them.
 */
#include "afx/afx.h"

#include "remoteio/ValueListCtrl.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

constexpr int kDropRows = 8; // rows the firmware combo's list shows below the cell

// Trimmed so that a cell holding only blanks counts as empty in the tests below.
CString TrimmedCell(const CListCtrl& list, int nRow, int nColumn)
{
    CString text = list.GetItemText(nRow, nColumn);
    text.Trim();
    return text;
}

} // namespace

// The controls are children of the list, so their commands arrive here; the ids must match those
// given in CreateEditors.
BEGIN_MESSAGE_MAP(CValueListCtrl, CStationListCtrl)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CValueListCtrl::OnClick)
    ON_BN_CLICKED(CValueListCtrl::kIdInputButton, &CValueListCtrl::OnInputMapping)
    ON_BN_CLICKED(CValueListCtrl::kIdOutputButton, &CValueListCtrl::OnOutputMapping)
    ON_EN_CHANGE(CValueListCtrl::kIdCommentEdit, &CValueListCtrl::OnCommentChange)
    ON_CBN_SELCHANGE(CValueListCtrl::kIdFirmwareCombo, &CValueListCtrl::OnFirmwareChange)
END_MESSAGE_MAP()

CValueListCtrl::~CValueListCtrl()
{
    for (CWnd* pEditor : std::initializer_list<CWnd*> { &m_editComment, &m_buttonOutput, &m_buttonInput,
             &m_comboFirmware })
        if (pEditor->GetSafeHwnd() != nullptr)
            pEditor->DestroyWindow();
}

// May be called again: a control that already has a window is kept, and only the font is set anew.
void CValueListCtrl::CreateEditors()
{
    const CRect empty(0, 0, 0, 0);
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    if (m_editComment.GetSafeHwnd() == nullptr)
        m_editComment.Create(shown, empty, this, kIdCommentEdit);
    if (m_buttonOutput.GetSafeHwnd() == nullptr)
        m_buttonOutput.Create(_T("..."), shown, empty, this, kIdOutputButton);
    if (m_buttonInput.GetSafeHwnd() == nullptr)
        m_buttonInput.Create(_T("..."), shown, empty, this, kIdInputButton);
    if (m_comboFirmware.GetSafeHwnd() == nullptr)
        m_comboFirmware.Create(shown | CBS_DROPDOWNLIST | WS_VSCROLL, empty, this, kIdFirmwareCombo);
    CFont* pFont = GetFont();
    for (CWnd* pEditor : std::initializer_list<CWnd*> { &m_editComment, &m_buttonOutput, &m_buttonInput,
             &m_comboFirmware })
        if (pEditor->GetSafeHwnd() != nullptr)
            pEditor->SetFont(pFont);
}

// Hides without destroying, so the next click can reuse the windows.
void CValueListCtrl::HideEditors()
{
    for (CWnd* pEditor : std::initializer_list<CWnd*> { &m_comboFirmware, &m_buttonInput, &m_buttonOutput,
             &m_editComment })
        if (pEditor->GetSafeHwnd() != nullptr)
            pEditor->ShowWindow(SW_HIDE);
}

CIoModuleRecord* CValueListCtrl::FindRowModule(int nRow)
{
    CRemoteIoConfigDlg* pEditor = Editor();
    if (pEditor == nullptr || nRow < 0 || nRow >= GetItemCount() || TrimmedCell(*this, nRow, 1).IsEmpty())
        return nullptr;
    // With rack base 0 the modules start at row 2, so row 2 is record 0 and rows 0 and 1 fall
    // below the range. With another base they start at row 1: base 8, row 1 is record 8.
    const int record = m_nRackBase == 0 ? nRow - 2 : m_nRackBase + nRow - 1;
    if (record < 0 || record >= CRemoteIoConfigDlg::kModuleCount)
        return nullptr;
    const CIoModuleRecord& module = std::as_const(pEditor->m_station.modules)[record];
    // A record with neither id holds no module, so the row gets no editors.
    if (module.nConfigModuleId == 0 && module.nModuleId == 0)
        return nullptr;
    return &pEditor->m_station.modules[record];
}

// Only moves the controls; showing and hiding is left to OnClick. A control whose cell has no
// rectangle stays where it was.
void CValueListCtrl::PlaceEditors(int nRow)
{
    CRect rc;
    if (m_comboFirmware.GetSafeHwnd() != nullptr && CellRect(nRow, kColumnFirmware, rc)) {
        // A drop-down list's window takes its list too; its selection field is the cell less 6 pixels.
        const int height = rc.Height();
        // A cell 18 pixels high gives a window of 18 + 8 * 18 = 162 and a selection field of 12.
        // The lower limit of 1 keeps both heights usable for a very flat cell.
        m_comboFirmware.MoveWindow(CRect(rc.left, rc.top, rc.right, rc.bottom + kDropRows * std::max(height, 1)));
        m_comboFirmware.SetItemHeight(-1, static_cast<UINT>(std::max(height - 6, 1)));
    }
    if (m_buttonInput.GetSafeHwnd() != nullptr && CellRect(nRow, kColumnInput, rc))
        m_buttonInput.MoveWindow(ButtonRect(rc));
    if (m_buttonOutput.GetSafeHwnd() != nullptr && CellRect(nRow, kColumnOutput, rc))
        m_buttonOutput.MoveWindow(ButtonRect(rc));
    if (m_editComment.GetSafeHwnd() != nullptr && CellRect(nRow, kColumnComment, rc))
        m_editComment.MoveWindow(CRect(rc.left, rc.top, rc.right, rc.bottom - 2));
}

// Refills the combo from the module's version blocks and selects the one whose text equals the
// current version; without a match the first stays selected, and among equal texts the last wins.
void CValueListCtrl::ShowFirmware(int nRow, const CIoModuleRecord& module)
{
    if (TrimmedCell(*this, nRow, kColumnFirmware).IsEmpty()) {
        m_comboFirmware.ShowWindow(SW_HIDE);
        return;
    }
    m_comboFirmware.ResetContent();
    const CString current = CStationOperations::FormatFirmwareCell(module.nVersion);
    int selected = 0;
    for (const CModuleIoDescription& block : module.ioDescriptions) {
        const CString text = CStationOperations::FormatFirmwareCell(block.nFields[0]);
        // The combo is created without CBS_SORT, so its indexes follow ioDescriptions.
        // ApplyFirmwareVersion depends on this when it uses the selection as an index.
        const int index = m_comboFirmware.AddString(text);
        if (text == current)
            selected = index;
    }
    m_comboFirmware.SetCurSel(selected);
    // With a single block there is nothing to choose, so the cell's own text stays visible.
    m_comboFirmware.ShowWindow(module.ioDescriptions.size() > 1 ? SW_SHOW : SW_HIDE);
}

// Returns FALSE on each path so that the parent of the list receives the click notification too.
BOOL CValueListCtrl::OnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    m_nCurrentRow = TakeClickedRow(pNMHDR);
    if (m_nCurrentRow == -1)
        return FALSE;
    m_pModule = FindRowModule(m_nCurrentRow);
    if (m_pModule == nullptr) {
        HideEditors();
        return FALSE;
    }
    PlaceEditors(m_nCurrentRow);
    if (m_comboFirmware.GetSafeHwnd() != nullptr)
        ShowFirmware(m_nCurrentRow, *m_pModule);
    if (m_buttonInput.GetSafeHwnd() != nullptr)
        m_buttonInput.ShowWindow(TrimmedCell(*this, m_nCurrentRow, kColumnInput).IsEmpty() ? SW_HIDE : SW_SHOW);
    if (m_buttonOutput.GetSafeHwnd() != nullptr)
        m_buttonOutput.ShowWindow(TrimmedCell(*this, m_nCurrentRow, kColumnOutput).IsEmpty() ? SW_HIDE : SW_SHOW);
    if (m_editComment.GetSafeHwnd() != nullptr) {
        // SetWindowText raises EN_CHANGE at once; the raised counter makes OnCommentChange ignore
        // it, as the text comes from the record and is no user input.
        ++m_nPlacing;
        m_editComment.SetWindowText(m_pModule->strText);
        --m_nPlacing;
        m_editComment.ShowWindow(SW_SHOW);
    }
    return FALSE;
}

void CValueListCtrl::OnInputMapping() { RunDeviceMapping(0, FALSE); }

void CValueListCtrl::OnOutputMapping() { RunDeviceMapping(1, FALSE); }

void CValueListCtrl::OnCommentChange()
{
    // The record is looked up again: the rows may have been refilled since the click.
    if (m_nPlacing != 0 || (m_pModule = FindRowModule(m_nCurrentRow)) == nullptr)
        return;
    CString text;
    m_editComment.GetWindowText(text);
    // Record and cell are updated on each change of the text, so there is no separate step to
    // confirm a comment.
    m_pModule->strText = text;
    SetItemText(m_nCurrentRow, kColumnComment, text);
}

void CValueListCtrl::OnFirmwareChange()
{
    if ((m_pModule = FindRowModule(m_nCurrentRow)) == nullptr)
        return;
    const int selected = m_comboFirmware.GetCurSel();
    m_comboFirmware.SetCurSel(selected);
    ApplyFirmwareVersion(*m_pModule, selected);
    // The cell is formatted from the record, not from the combo, so it stays correct when the
    // selection was refused.
    SetItemText(m_nCurrentRow, kColumnFirmware, CStationOperations::FormatFirmwareCell(m_pModule->nVersion));
}

void CValueListCtrl::ApplyFirmwareVersion(CIoModuleRecord& module, int nIndex)
{
    // Also catches the -1 that GetCurSel returns when nothing is selected.
    if (nIndex < 0 || nIndex >= static_cast<int>(module.ioDescriptions.size()))
        return;
    // The block passed is an element of the module's own list, so TakeVersionBlock must not resize
    // that list while it still reads the block.
    CRemoteIoConfigDlg::TakeVersionBlock(module, module.ioDescriptions[static_cast<size_t>(nIndex)]);
}
