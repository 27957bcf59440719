// The gallery's RTU page (F12): the RTU adapter's Special Module Configuration, RTU Setup, Digital Points, Modbus
// Gateway Setup and RTU IO Mapping dialogs, on a sample adapter that keeps what OK gave back, so opening again shows
// it. The descriptions are the program folder's RTUCONF/ samples.
#include "support/gallery/GalleryPages.h"

#include "model/RtuConfig.h"
#include "rtu/DigitalPointsDlg.h"
#include "rtu/ModbusGatewayDlg.h"
#include "rtu/RtuIoMappingDlg.h"
#include "rtu/RtuIoSetupDlg.h"
#include "rtu/SpecialModuleConfigDlg.h"

#include "win/win32.h"

#include <cstdio>
#include <string>

namespace {

// Keeps one RTU configuration in memory and lets five buttons open dialogs on it. A click reaches
// PageProc, which runs one Edit or Show function and then rewrites the summary from the same
// object. The edit functions copy values of Sample() into a dialog and take them back after OK, so
// Cancel changes nothing and an edit made in one dialog is seen by the others. The numbers here
// are the child window ids that Open assigns and PageProc switches on.
constexpr int kSpecialModule = 701;
constexpr int kSetup = 702;
constexpr int kPoints = 703;
constexpr int kSummary = 704;
constexpr int kGateway = 705;
constexpr int kIoMapping = 706;

// The sample adapter: an analog input in slot 1, in Auto mode.
CRtuConfig& Sample()
{
    // Built once, at the first call, and shared through the returned reference; edits last until
    // the program ends.
    static CRtuConfig rtu = [] {
        CRtuConfig made;
        // Defaults come first, so that the values below replace them and not the other way round.
        made.SetDefaults();
        made.nSpecialModules = 1;
        made.nDiPoints = 16;
        made.nDoPoints = 8;
        made.specialModules[0].nCode = 0x0A01;
        made.specialModules[0].nWorkMode = RtuModuleEntry::Auto;
        // These two agree with the link filled in below: one link, and a length of 4 equal to the
        // link's second value.
        made.specialModules[0].nInputLinks = 1;
        made.specialModules[0].nInputLength = 4;
        made.specialModules[0].links[0] = { 0x20, 4, 0, 0 };
        CModbusGatewayStation& slave = made.gateway.stations[0];
        slave.bEnable = 1;
        slave.nReadLinks = 2;
        slave.readLinks[0] = { 0x100, 2 };
        slave.readLinks[1] = { 0x200, 1 };
        slave.nWriteLinks = 1;
        slave.writeLinks[0] = { 0x300, 3 };
        // ShowSummary prints this field as the number of enabled stations, so it must match the
        // bEnable flags: one station is enabled here, hence 1.
        made.gateway.nSpare = 1;
        return made;
    }();
    return rtu;
}

void ShowSummary(HWND page)
{
    const CRtuConfig& rtu = Sample();
    const RtuModuleEntry& slot = rtu.specialModules[0];
    char text[256];
    // snprintf cuts the text at 255 characters and still terminates it, so long values lose the
    // tail. The untouched sample starts with "Slot 1: code 0x0A01, Auto, 1 input link(s) of 4
    // registers".
    std::snprintf(text, sizeof text,
        "Slot 1: code 0x%04X, %s, %d input link(s) of %d registers, %d output link(s) of %d\r\n"
        "Setup: interval %d s, offline %d, error %d, control words %d; points X:%d Y:%d\r\n"
        "Gateway: baud index %d, %d enabled station(s), Slave1 %d read and %d write link(s)",
        slot.nCode, slot.nWorkMode == RtuModuleEntry::Auto ? "Auto" : "Custom", slot.nInputLinks, slot.nInputLength,
        slot.nOutputLinks, slot.nOutputLength, rtu.nDiagInterval, rtu.nOfflineTreatment, rtu.nErrorTreatment,
        rtu.bControlStatusWords, rtu.nDiPoints, rtu.nDoPoints, rtu.gateway.nBaudIndex, rtu.gateway.nSpare,
        rtu.gateway.stations[0].nReadLinks, rtu.gateway.stations[0].nWriteLinks);
    SetDlgItemText(page, kSummary, text);
}

void EditSpecialModule(HWND page)
{
    RtuModuleEntry& slot = Sample().specialModules[0];
    CSpecialModuleConfigDlg dlg(CWnd::FromHandle(page));
    dlg.SetFromEntry(slot);
    if (dlg.DoModal() == IDOK)
        dlg.CopyToEntry(slot);
}

void EditSetup(HWND page)
{
    CRtuConfig& rtu = Sample();
    CRtuIoSetupDlg dlg(CWnd::FromHandle(page));
    // Nine values go in but four come back. The module count, the two lengths and the two point
    // counts are input for the dialog; point counts are changed through EditPoints.
    dlg.m_nSpecialModules = rtu.nSpecialModules;
    dlg.m_nDiagInterval = rtu.nDiagInterval;
    dlg.m_nErrorTreatment = rtu.nErrorTreatment;
    dlg.m_nInputLength = rtu.nInputLength;
    dlg.m_nOfflineTreatment = rtu.nOfflineTreatment;
    dlg.m_nOutputLength = rtu.nOutputLength;
    dlg.m_nDiPoints = rtu.nDiPoints;
    dlg.m_nDoPoints = rtu.nDoPoints;
    dlg.m_bControlStatusWords = rtu.bControlStatusWords;
    if (dlg.DoModal() != IDOK)
        return;
    rtu.nDiagInterval = dlg.m_nDiagInterval;
    // The cast keeps the low 8 bits: 256 would become 0, so this relies on the dialog's values
    // staying within 0 to 255.
    rtu.nErrorTreatment = static_cast<BYTE>(dlg.m_nErrorTreatment);
    rtu.nOfflineTreatment = static_cast<BYTE>(dlg.m_nOfflineTreatment);
    rtu.bControlStatusWords = static_cast<BYTE>(dlg.m_bControlStatusWords);
}

void EditPoints(HWND page)
{
    CRtuConfig& rtu = Sample();
    CDigitalPointsDlg dlg(CWnd::FromHandle(page));
    dlg.m_nDiPoints = rtu.nDiPoints;
    dlg.m_nDoPoints = rtu.nDoPoints;
    if (dlg.DoModal() != IDOK)
        return;
    rtu.nDiPoints = static_cast<BYTE>(dlg.m_nDiPoints);
    rtu.nDoPoints = static_cast<BYTE>(dlg.m_nDoPoints);
}

void EditGateway(HWND page)
{
    CModbusGatewayDlg dlg(CWnd::FromHandle(page));
    dlg.SetFromConfig(Sample().gateway);
    if (dlg.DoModal() == IDOK)
        dlg.CopyToConfig(Sample().gateway);
}

void ShowIoMapping(HWND page)
{
    const CRtuConfig& rtu = Sample();
    CRtuIoMappingDlg dlg(CWnd::FromHandle(page));
    dlg.m_nDiPoints = rtu.nDiPoints;
    dlg.m_nDoPoints = rtu.nDoPoints;
    dlg.m_nSpecialModules = rtu.nSpecialModules;
    dlg.m_bControlStatusWords = rtu.bControlStatusWords;
    // Needs m_modules to hold at least kSpecialModules entries. The dialog gets copies, and
    // nothing is taken back after DoModal.
    for (int k = 0; k < CRtuConfig::kSpecialModules; ++k)
        dlg.m_modules[k] = rtu.specialModules[k];
    dlg.m_nMajorRevision = 2; // a revision with the gateway
    dlg.m_gateway = rtu.gateway;
    dlg.DoModal();
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (LOWORD(wParam)) {
    case kSpecialModule: EditSpecialModule(hwnd); break;
    case kSetup: EditSetup(hwnd); break;
    case kPoints: EditPoints(hwnd); break;
    case kGateway: EditGateway(hwnd); break;
    case kIoMapping: ShowIoMapping(hwnd); break;
    default: return 0;
    }
    ShowSummary(hwnd);
    return 0;
}

// For a child window the menu parameter carries the control id; intptr_t widens it to pointer size
// before the cast.
HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND page, int id)
{
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, page,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GalleryRtuPage", PageProc, "RTU adapter dialogs",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 80, 560, 210, owner);
    Child("Button", "Special Module...", WS_TABSTOP | BS_PUSHBUTTON, 12, 12, 160, 26, page, kSpecialModule);
    Child("Button", "RTU Setup...", WS_TABSTOP | BS_PUSHBUTTON, 184, 12, 160, 26, page, kSetup);
    Child("Button", "Digital Points...", WS_TABSTOP | BS_PUSHBUTTON, 356, 12, 160, 26, page, kPoints);
    Child("Button", "Modbus Gateway...", WS_TABSTOP | BS_PUSHBUTTON, 12, 46, 160, 26, page, kGateway);
    Child("Button", "IO Mapping...", WS_TABSTOP | BS_PUSHBUTTON, 184, 46, 160, 26, page, kIoMapping);
    Child("Static", "", SS_LEFT, 12, 86, 520, 80, page, kSummary);
    // Needs the kSummary child, so it follows the last Child call; the page is shown after it,
    // already filled.
    ShowSummary(page);
    ShowWindow(page, SW_SHOW);
}

// Static initialisation registers the page. The fourth field is omitted, which leaves plain F12
// without Shift.
const bool registered = gallery::RegisterPage(
    { VK_F12, "F12 RTU: special module, setup, points, Modbus gateway and IO mapping", &Open });

} // namespace
