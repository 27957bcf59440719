// Smaller pieces of the station editor: the serial module editor's command, the lower panel's toggle, the slot of a
// record and the value texts of the module lists.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/SerialRange.h"
#include "serialmodule/SerialModuleConfigDlg.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

using enum serialrange::Index;

// The space between the separator line and the tab control, in dialog units.
constexpr int kPanelGap = 3;

// The register of a byte start: the scanner's tables hold two bytes a register, byte b in register b / 2, and the
// station's lists and its download count the station's words from there.
int WordOfByte(int nBytes) { return static_cast<int>(static_cast<unsigned>(nBytes) / 2); }

} // namespace

void CRemoteIoConfigDlg::OnConfigureSerialModule()
{
    if (m_selection.nIndex < 0 || m_selection.nIndex >= kModuleCount)
        return;
    CIoModuleRecord& module = m_station.modules[m_selection.nIndex];
    if (module.pSerial == nullptr)
        return;
    CSerialModuleConfigDlg dlg(*module.pSerial, this);
    CSerialModuleConfig& config = dlg.m_config;
    const CStationPlacement placement = GetStationPlacement();
    int slot = 0;
    int rack = 0;
    SlotToRack(m_selection.nIndex, slot, rack);
    config.bAbsoluteAddressing = placement.bPlaced ? 1 : 0;
    config.nRack = static_cast<BYTE>(rack + 1);
    config.nSlot = static_cast<BYTE>(slot);
    config.nDRange[kInputDBase] = placement.nInputBase;
    config.nDRange[kOutputDBase] = placement.nOutputBase;
    config.nDRange[kStationInputBase] = WordOfByte(placement.nPollInStart);
    config.nDRange[kStationOutputBase] = WordOfByte(placement.nPollOutStart);
    if (dlg.DoModal() == IDOK)
        *module.pSerial = dlg.m_config;
    RepaintModuleArea();
    dlg.FreeGroupClipboard();
}

void CRemoteIoConfigDlg::OnToggleLowerPanel()
{
    m_bPanelCollapsed = m_bPanelCollapsed ? 0 : 1;
    const int fold = LowerPanelFold();
    const int shift = m_bPanelCollapsed ? fold : -fold;
    const int show = m_bPanelCollapsed ? SW_HIDE : SW_SHOW;
    m_tabLower.ShowWindow(show);
    m_scrollPicture.ShowWindow(show);
    if (m_bPanelCollapsed) {
        for (CWnd* pWnd : std::initializer_list<CWnd*> { &m_rackInfoPage, &m_ioMappingPage, &m_listModuleStatus })
            if (pWnd->GetSafeHwnd() != nullptr)
                pWnd->ShowWindow(SW_HIDE);
    } else if (m_monitor.bMonitoring) {
        m_listModuleStatus.ShowWindow(SW_SHOW);
        m_rackInfoPage.ShowWindow(SW_HIDE);
        m_ioMappingPage.ShowWindow(SW_HIDE);
    } else {
        ShowLowerTab();
    }
    for (CWnd* pWnd : std::initializer_list<CWnd*> { &m_rule, &m_btnPanelToggle }) {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(0, shift);
        pWnd->MoveWindow(&rc);
    }
    m_picture.rcPicture.bottom += shift;
    m_picture.rgnPicture.DeleteObject();
    m_picture.rgnPicture.CreateRectRgn(m_picture.rcPicture.left - 2, m_picture.rcPicture.top - 2, m_picture.rcPicture.right + 2,
        m_picture.rcPicture.bottom + 1);
    Invalidate();
    UpdateWindow();
}

int CRemoteIoConfigDlg::LowerPanelFold()
{
    // The panel's own height: the separator and the toggle end just above the buttons, still in the dialog.
    CRect tabs;
    m_tabLower.GetWindowRect(&tabs);
    CRect gap(0, 0, 0, kPanelGap);
    MapDialogRect(&gap);
    return tabs.Height() + gap.bottom;
}

void CRemoteIoConfigDlg::SlotToRack(int nIndex, int& nSlot, int& nRack) const
{
    nSlot = 0;
    nRack = 0;
    int first = 0;
    for (int r = 0; r < kRackCount; ++r) {
        if (m_station.racks[r].nRackId == kNoRack)
            continue;
        const int slots = GetRackSlotCount(m_station.racks[r].nRackId);
        if (nIndex >= first && nIndex < first + slots) {
            nSlot = nIndex - first;
            nRack = r;
            return;
        }
        first += slots;
    }
}

