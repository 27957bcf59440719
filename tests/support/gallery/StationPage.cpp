// The gallery's station page (Shift+F7): the remote-I/O station editor on a sample station (an 8-slot main rack
// and a 6-slot extension rack with modules of the sample module data) that keeps what OK gave back, so opening
// again shows it. The gallery has no project document, so the editor runs offline.
#include "support/gallery/GalleryPages.h"

#include "model/StationOperations.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include "win/win32.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kOpen = 711;
constexpr int kSummary = 712;
constexpr int kMacId = 9;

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
    char text[256];
    std::snprintf(text, sizeof text, "MAC ID %d, rack types %d %d %d, D bases %d / %d, firmware 0x%04X", station.nMacId,
        station.racks[0].nRackId, station.racks[1].nRackId, station.racks[2].nRackId, station.nInputBase,
        station.nOutputBase, station.nFirmwareVersion);
    SetDlgItemText(page, kSummary, text);
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || LOWORD(wParam) != kOpen)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    CRemoteIoConfigDlg dlg(CWnd::FromHandle(hwnd));
    dlg.RunOn(Sample(), kMacId, 6037, 6287);
    ShowSummary(hwnd);
    return 0;
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GalleryStationPage", PageProc, "Remote-I/O station editor",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 120, 90, 520, 130, owner);
    gallery::CreatePageChild(page, "Button", "Station Editor...", WS_TABSTOP | BS_PUSHBUTTON, 12, 12, 160, 26, kOpen);
    gallery::CreatePageChild(page, "Static", "", SS_LEFT, 12, 52, 490, 40, kSummary);
    ShowSummary(page);
    ShowWindow(page, SW_SHOW);
}

const bool registered = gallery::RegisterPage(
    { VK_F7, "station editor: the ZRRTU-DNET Configuration dialog on a sample station", &Open, true });

} // namespace
