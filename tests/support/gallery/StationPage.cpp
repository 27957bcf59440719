// The gallery's station page (Shift+F7): the remote-I/O station editor on a sample station (an 8-slot main rack
// and a 6-slot extension rack with modules of the sample module data) that keeps what OK gave back, so opening
// again shows it. The gallery has no project document, so the editor runs offline.
//
// The page also opens the Device Mapping dialog on one block of a sample module, as the editor's information lists
// open it, over a small project of its own where the station's node may sit in a modular scanner's scan list.
#include "support/gallery/GalleryPages.h"

#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "remoteio/DeviceMappingDlg.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include "win/win32.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

namespace {

constexpr int kOpen = 711;
constexpr int kSummary = 712;
constexpr int kMappingChoice = 713;
constexpr int kMappingScanList = 714;
constexpr int kMappingOpen = 715;
constexpr int kMacId = 9;
constexpr int kScannerMacId = 0;

// The blocks the mapping entry offers: record, direction (0 input), the serial module's data range.
struct MappingChoice {
    int module;
    int direction;
    bool dataRange;
    const char* text;
};
constexpr MappingChoice kMappingChoices[] = {
    { 0, 0, false, "Rack 1 slot 0 ZRDIN16-A: input" },
    { 2, 0, false, "Rack 1 slot 2 ZRAIN4-A: input" },
    { 3, 0, false, "Rack 1 slot 3 ZR40SCM-3C: input block" },
    { 3, 0, true, "Rack 1 slot 3 ZR40SCM-3C: input data range" },
    { 3, 1, true, "Rack 1 slot 3 ZR40SCM-3C: output data range" },
    { 8, 1, false, "Rack 2 slot 0: output" },
};

// Modules of the sample data placed from their descriptions, as the Select Module dialog places them, and laid
// out by Auto-Addr: record, module id.
constexpr int kSampleModules[][2] = { { 0, 0x0801 }, { 2, 0x1001 }, { 3, 0x5841 }, { 8, 0x0802 }, { 9, 0x1002 } };

CRemoteIoStation& Sample()
{
    static CRemoteIoStation station;
    static const bool made = [] {
        // An editor object without a window fills the records.
        auto filler = std::make_unique<CRemoteIoConfigDlg>();
        CRemoteIoStation& edited = filler->m_station;
        edited.racks[0].nRackId = 1;
        edited.racks[1].nRackId = 2;
        edited.racks[1].nPowerId = 2;
        edited.nRackCount = 2;
        edited.nFirmwareVersion = 0x1203;
        CModuleLibrary library;
        for (const auto& [m, id] : kSampleModules) {
            CIoModuleRecord& module = edited.modules[m];
            module.nModuleId = module.nConfigModuleId = id;
            std::snprintf(module.szName, sizeof module.szName, "%s",
                static_cast<LPCTSTR>(CRemoteIoConfigDlg::GetModuleName(id)));
            library.LoadModule(id);
            filler->FillModuleFromLibrary(&module, library.GetDescription(), FALSE);
        }
        CRemoteIoConfigDlg::AutoAssignIoOffsets(&edited);
        CStationOperations::CopyRemoteIoStation(&station, &edited);
        return true;
    }();
    (void)made;
    return station;
}

void ShowSummary(HWND page)
{
    const CRemoteIoStation& station = Sample();
    const CIoModuleRecord& serial = std::as_const(station.modules)[3];
    const int* range = serial.pSerial != nullptr ? serial.pSerial->nDRange : nullptr;
    char text[512];
    std::snprintf(text, sizeof text,
        "MAC ID %d, rack types %d %d %d, D bases %d / %d, firmware 0x%04X\nOffsets in/out: slot 0 %d/%d, slot 2 %d/%d, "
        "SCM %d/%d (data in %d+%d, out %d+%d), rack 2 slot 0 %d/%d",
        station.nMacId, station.racks[0].nRackId, station.racks[1].nRackId, station.racks[2].nRackId,
        station.nInputBase, station.nOutputBase, station.nFirmwareVersion,
        std::as_const(station.modules)[0].nInputDOffset, std::as_const(station.modules)[0].nOutputDOffset,
        std::as_const(station.modules)[2].nInputDOffset, std::as_const(station.modules)[2].nOutputDOffset,
        serial.nInputDOffset, serial.nOutputDOffset, range ? range[4] : 0, range ? range[5] : 0, range ? range[6] : 0,
        range ? range[7] : 0, std::as_const(station.modules)[8].nInputDOffset,
        std::as_const(station.modules)[8].nOutputDOffset);
    SetDlgItemText(page, kSummary, text);
}

// The project the mapping dialog reads: one network whose scanner (MAC ID 0) is the modular family's, input table
// D1500, output table D1000; the station's node polled at bytes 20 and 6, in the scan list when asked.
CTessarinDoc& MappingProject(bool bInScanList)
{
    static CTessarinDoc doc;
    if (doc.m_networks.empty()) {
        auto* pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(pNetwork);
        pNetwork->m_nSlaveOutStart = 1500; // the network's crossed names: this is the input table
        pNetwork->m_nSlaveInStart = 1000;
        pNetwork->m_nodes[kScannerMacId].m_nProductCode = 0x42;
        CNodeConfig& node = pNetwork->m_nodes[kMacId];
        node.m_nOwnerScanner = kScannerMacId;
        node.m_nPollInStart = 20;
        node.m_nPollOutStart = 6;
        doc.m_networks.push_back(pNetwork);
    }
    doc.m_networks[0]->m_nodes[kMacId].m_bInScanList = bInScanList ? 1 : 0;
    return doc;
}

// The dialog on a windowless editor over a copy of the sample; the copy goes back into the sample after OK.
void OpenDeviceMapping(HWND page)
{
    const int choice = static_cast<int>(SendDlgItemMessage(page, kMappingChoice, CB_GETCURSEL, 0, 0));
    if (choice < 0 || choice >= static_cast<int>(std::size(kMappingChoices)))
        return;
    const MappingChoice& block = kMappingChoices[choice];
    auto editor = std::make_unique<CRemoteIoConfigDlg>();
    CStationOperations::CopyRemoteIoStation(&editor->m_station, &Sample());
    const int savedNetwork = g_selectedNetwork;
    g_selectedNetwork = 0;
    CDeviceMappingDlg dlg(CWnd::FromHandle(page));
    dlg.m_pDoc = &MappingProject(IsDlgButtonChecked(page, kMappingScanList) == BST_CHECKED);
    dlg.m_nAdapterNode = kMacId;
    dlg.m_pEditor = editor.get();
    dlg.m_pModule = &editor->m_station.modules[block.module];
    dlg.m_nDirection = block.direction;
    dlg.m_bDataRange = block.dataRange ? 1 : 0;
    dlg.m_bStoreLength = block.dataRange ? 1 : 0;
    if (!block.dataRange)
        dlg.m_nLength = block.direction == 0 ? CRemoteIoConfigDlg::GetModuleInputLength(*dlg.m_pModule)
                                             : CRemoteIoConfigDlg::GetModuleOutputLength(*dlg.m_pModule);
    if (dlg.DoModal() == IDOK)
        CStationOperations::CopyRemoteIoStation(&Sample(), &editor->m_station);
    g_selectedNetwork = savedNetwork;
    ShowSummary(page);
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (LOWORD(wParam) == kMappingOpen) {
        OpenDeviceMapping(hwnd);
        return 0;
    }
    if (LOWORD(wParam) != kOpen)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    CRemoteIoConfigDlg dlg(CWnd::FromHandle(hwnd));
    dlg.RunOn(Sample(), kMacId, 6037, 6287);
    ShowSummary(hwnd);
    return 0;
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GalleryStationPage", PageProc, "Remote-I/O station editor",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 120, 90, 520, 220, owner);
    gallery::CreatePageChild(page, "Button", "Station Editor...", WS_TABSTOP | BS_PUSHBUTTON, 12, 12, 160, 26, kOpen);
    gallery::CreatePageChild(page, "Static", "", SS_LEFT, 12, 48, 490, 56, kSummary);
    const HWND choices = gallery::CreatePageChild(page, "ComboBox", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
        12, 112, 300, 160, kMappingChoice);
    for (const MappingChoice& choice : kMappingChoices)
        SendMessage(choices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.text));
    SendMessage(choices, CB_SETCURSEL, 0, 0);
    gallery::CreatePageChild(page, "Button", "Device Mapping...", WS_TABSTOP | BS_PUSHBUTTON, 322, 110, 160, 26,
        kMappingOpen);
    gallery::CreatePageChild(page, "Button", "Node in the scan list of a ZR40DNET-3C (input D1500, polled byte 20)",
        WS_TABSTOP | BS_AUTOCHECKBOX, 12, 144, 490, 22, kMappingScanList);
    ShowSummary(page);
    ShowWindow(page, SW_SHOW);
}

const bool registered = gallery::RegisterPage(
    { VK_F7, "station editor: the ZRRTU-DNET Configuration dialog on a sample station", &Open, true });

} // namespace
