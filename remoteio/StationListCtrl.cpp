/*
 * Links a station list to the editor that owns the station, and gives derived lists the cell
 * geometry for their controls. The mapping dialog works directly on the record of the current row,
 * and a confirmed dialog refills the I/O mapping list. m_nCurrentRow, set by the derived list's
 * click handling, decides which module is meant.
 */
#include "afx/afx.h"

#include "remoteio/StationListCtrl.h"

#include "remoteio/DeviceMappingDlg.h"
#include "remoteio/EditableListCtrl.h"
#include "remoteio/RemoteIoConfigDlg.h"

CRemoteIoConfigDlg* CStationListCtrl::Editor() const
{
    CWnd* pPage = GetParent();
    CWnd* pHost = pPage != nullptr ? pPage->GetParent() : nullptr;
    return pHost != nullptr ? dynamic_cast<CRemoteIoConfigDlg*>(pHost->GetParent()) : nullptr;
}

CRect CStationListCtrl::ButtonRect(const CRect& cell)
{
    // A cell from (100, 10) to (180, 30) gives a button from (160, 11) to (180, 28).
    return CRect(cell.right - kButtonWidth, cell.top + 1, cell.right, cell.bottom - 2);
}

BOOL CStationListCtrl::CellRect(int nRow, int nColumn, CRect& rc)
{
    return nRow >= 0 && nRow < GetItemCount() && GetSubItemRect(nRow, nColumn, LVIR_LABEL, rc);
}

void CStationListCtrl::RunDeviceMapping(int nDirection, BOOL bDataRange)
{
    CRemoteIoConfigDlg* pEditor = Editor();
    CIoModuleRecord* pModule = FindRowModule(m_nCurrentRow);
    if (pEditor == nullptr || pModule == nullptr)
        return;
    CDeviceMappingDlg dlg(pEditor);
    dlg.m_pModule = pModule;
    dlg.m_nDirection = nDirection;
    dlg.m_nAdapterNode = pEditor->m_nMacId;
    dlg.m_pDoc = pEditor->GetDocument();
    dlg.m_pEditor = pEditor;
    dlg.m_bDataRange = bDataRange ? 1 : 0;
    dlg.m_bStoreLength = bDataRange ? 1 : 0;
    // In data-range mode the dialog keeps its own initial length.
    if (!bDataRange)
        dlg.m_nLength = nDirection == 0 ? CRemoteIoConfigDlg::GetModuleInputLength(*pModule)
                                        : CRemoteIoConfigDlg::GetModuleOutputLength(*pModule);
    if (dlg.DoModal() == IDOK)
        pEditor->FillIoMappingList(0);
}

void CStationListCtrl::PutBack()
{
    PlaceEditors(m_nCurrentRow);
    Invalidate(TRUE);
    UpdateWindow();
}
