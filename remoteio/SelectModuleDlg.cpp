#include "afx/afx.h"

#include "remoteio/SelectModuleDlg.h"

#include "model/StationOperations.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <utility>

CSelectModuleDlg::CSelectModuleDlg(CRemoteIoConfigDlg* pEditor)
    : CDialog(IDD, pEditor)
    , m_pEditor(pEditor)
{
}

void CSelectModuleDlg::ChooseRack(int nType)
{
    m_nChoiceKind = kRackChoice;
    m_nChoice = nType;
}

void CSelectModuleDlg::ChooseModule(int nModuleId)
{
    m_nChoiceKind = kModuleChoice;
    m_nChoice = nModuleId;
}

BOOL CSelectModuleDlg::ApplyChoice()
{
    CRemoteIoConfigDlg& editor = *m_pEditor;
    const int kind = editor.m_nSelectionKind;
    if (m_nChoiceKind == kRackChoice) {
        if (CRemoteIoConfigDlg::GetRackSlotCount(m_nChoice) == 0)
            return FALSE;
        int rack = 0;
        if (kind == CRemoteIoConfigDlg::kMainRack || kind == CRemoteIoConfigDlg::kExtensionRack) {
            rack = editor.m_nSelectedRack;
        } else if (kind == CRemoteIoConfigDlg::kNone) {
            // A new rack goes after the present ones; there is no ninth.
            rack = editor.CountPresentRacks();
            if (rack >= CRemoteIoConfigDlg::kRackCount) {
                AfxMessageBox(IDS_STATION_LAYOUT_FULL, MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
        } else {
            return FALSE;
        }
        const int grown = editor.CountAllSlots()
            - CRemoteIoConfigDlg::GetRackSlotCount(editor.m_station.racks[rack].nRackId)
            + CRemoteIoConfigDlg::GetRackSlotCount(m_nChoice);
        if (grown > CRemoteIoConfigDlg::kModuleCount) {
            AfxMessageBox(IDS_STATION_LAYOUT_FULL, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        editor.m_nNewRackType = m_nChoice;
        return editor.ChangeRackType(rack);
    }
    if (m_nChoiceKind != kModuleChoice || (kind != CRemoteIoConfigDlg::kEmptySlot && kind != CRemoteIoConfigDlg::kModule))
        return FALSE;
    const int index = editor.m_nSelectionIndex;
    if (index < 0 || index >= CRemoteIoConfigDlg::kModuleCount || m_nChoice == 0)
        return FALSE;
    if (m_nChoice == CIoModuleRecord::kSerialModuleId && editor.m_nSelectedRack > 0) {
        AfxMessageBox(IDS_SCM_MASTER_RACK_ONLY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CIoModuleRecord& module = editor.m_station.modules[index];
    CStationOperations::ClearIoModuleRecord(&module);
    module.nModuleId = module.nConfigModuleId = m_nChoice;
    module.bIdKindOne = CStationOperations::IdKindOne(m_nChoice);
    std::snprintf(module.szName, sizeof module.szName, "%s",
        static_cast<LPCTSTR>(CRemoteIoConfigDlg::GetModuleName(m_nChoice)));
    CModuleLibrary library;
    library.LoadModule(m_nChoice);
    editor.FillModuleFromLibrary(&module, std::as_const(library).GetDescription(), FALSE);
    return TRUE;
}

void CSelectModuleDlg::OnOK()
{
    // Without a choice OK changes nothing; a refused choice keeps the dialog open for another choice or Cancel.
    if (m_nChoiceKind != kNoChoice && !ApplyChoice())
        return;
    CDialog::OnOK();
}
