/*
 * Lays two "..." buttons over the input and output cells of the selected row and starts the device
 * mapping for that row's module. CreateEditors must have run before a selection can show them.
 * SelectRow turns the rack and slot texts of the row into a module record, keeps a pointer to it
 * in m_pModule and moves the buttons, whose clicks call RunDeviceMapping with 0 for input and 1
 * for output.
 */
#include "afx/afx.h"

#include "remoteio/NumberListCtrl.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CNumberListCtrl, CStationListCtrl)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CNumberListCtrl::OnRowClick)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CNumberListCtrl::OnRowItemChanged)
    ON_BN_CLICKED(CNumberListCtrl::kIdInputButton, &CNumberListCtrl::OnInputMapping)
    ON_BN_CLICKED(CNumberListCtrl::kIdOutputButton, &CNumberListCtrl::OnOutputMapping)
END_MESSAGE_MAP()

CNumberListCtrl::~CNumberListCtrl()
{
    for (CButton* pButton : { &m_buttonOutput, &m_buttonInput })
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->DestroyWindow();
}

void CNumberListCtrl::CreateEditors()
{
    const CRect empty(0, 0, 0, 0);
    // The handle checks allow repeated calls, since a button that already exists is kept.
    if (m_buttonOutput.GetSafeHwnd() == nullptr)
        m_buttonOutput.Create(_T("..."), WS_CHILD | WS_VISIBLE, empty, this, kIdOutputButton);
    if (m_buttonInput.GetSafeHwnd() == nullptr)
        m_buttonInput.Create(_T("..."), WS_CHILD | WS_VISIBLE, empty, this, kIdInputButton);
    for (CButton* pButton : { &m_buttonOutput, &m_buttonInput })
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->SetFont(GetFont());
}

void CNumberListCtrl::HideEditors()
{
    for (CButton* pButton : { &m_buttonInput, &m_buttonOutput })
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->ShowWindow(SW_HIDE);
}

CIoModuleRecord* CNumberListCtrl::FindRowModule(int nRow)
{
    CRemoteIoConfigDlg* pEditor = Editor();
    if (pEditor == nullptr || nRow < 0 || nRow >= GetItemCount())
        return nullptr;
    const auto number = [&](int nColumn) {
        CString text = GetItemText(nRow, nColumn);
        text.Trim();
        return std::atoi(text);
    };
    const int rack = number(kColumnRack);
    const int slot = number(kColumnSlot);
    if (rack < 0 || rack > CRemoteIoConfigDlg::kRackCount || slot < 0 || slot >= CRemoteIoConfigDlg::kModuleCount)
        return nullptr;
    // Records are numbered through all racks, so the slots of earlier racks are added from rack 2
    // on. If CountSlots(0, 1) is 12, rack 3 slot 2 is record 14.
    const int record = (rack <= 1 ? 0 : pEditor->CountSlots(0, rack - 2)) + slot;
    return record < CRemoteIoConfigDlg::kModuleCount ? &pEditor->m_station.modules[record] : nullptr;
}

void CNumberListCtrl::PlaceEditors(int nRow)
{
    CRect rc;
    if (m_buttonInput.GetSafeHwnd() != nullptr && CellRect(nRow, kColumnInput, rc))
        m_buttonInput.MoveWindow(ButtonRect(rc));
    if (m_buttonOutput.GetSafeHwnd() != nullptr && CellRect(nRow, kColumnOutput, rc))
        m_buttonOutput.MoveWindow(ButtonRect(rc));
}

void CNumberListCtrl::SelectRow(int nRow)
{
    // Row -1 leaves the buttons and m_pModule as they were.
    if (nRow == -1)
        return;
    // The pointer leads into the editor's own station record, so it is not owned here.
    m_pModule = FindRowModule(nRow);
    if (m_pModule == nullptr) {
        HideEditors();
        return;
    }
    PlaceEditors(nRow);
    for (CButton* pButton : { &m_buttonInput, &m_buttonOutput })
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->ShowWindow(SW_SHOW);
}

void CNumberListCtrl::OnInputMapping() { RunDeviceMapping(0, TRUE); }

void CNumberListCtrl::OnOutputMapping() { RunDeviceMapping(1, TRUE); }
