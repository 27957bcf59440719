// The gallery's RTU page (F12): the RTU adapter's Special Module Configuration, RTU Setup and Digital Points
// dialogs, each on a sample slot that keeps what OK gave back, so opening again shows it. The descriptions are
// the program folder's RTUCONF/ samples.
#include "support/gallery/GalleryPages.h"

#include "model/RtuConfig.h"
#include "rtu/DigitalPointsDlg.h"
#include "rtu/RtuIoSetupDlg.h"
#include "rtu/SpecialModuleConfigDlg.h"

#include "win/win32.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kSpecialModule = 701;
constexpr int kSetup = 702;
constexpr int kPoints = 703;
constexpr int kSummary = 704;

// The sample adapter: an analog input in slot 1, in Auto mode.
CRtuConfig& Sample()
{
    static CRtuConfig rtu = [] {
        CRtuConfig made;
        made.SetDefaults();
        made.nSpecialModules = 1;
        made.nDiPoints = 16;
        made.nDoPoints = 8;
        made.specialModules[0].nCode = 0x0A01;
        made.specialModules[0].nWorkMode = RtuModuleEntry::Auto;
        return made;
    }();
    return rtu;
}

void ShowSummary(HWND page)
{
    const CRtuConfig& rtu = Sample();
    const RtuModuleEntry& slot = rtu.specialModules[0];
    char text[256];
    std::snprintf(text, sizeof text,
        "Slot 1: code 0x%04X, %s, %d input link(s) of %d registers, %d output link(s) of %d\r\n"
        "Setup: interval %d s, offline %d, error %d, control words %d; points X:%d Y:%d",
        slot.nCode, slot.nWorkMode == RtuModuleEntry::Auto ? "Auto" : "Custom", slot.nInputLinks, slot.nInputLength,
        slot.nOutputLinks, slot.nOutputLength, rtu.nDiagInterval, rtu.nOfflineTreatment, rtu.nErrorTreatment,
        rtu.bControlStatusWords, rtu.nDiPoints, rtu.nDoPoints);
    SetDlgItemText(page, kSummary, text);
}

void EditSpecialModule(HWND page)
{
    RtuModuleEntry& slot = Sample().specialModules[0];
    CSpecialModuleConfigDlg dlg(CWnd::FromHandle(page));
    dlg.m_nCode = slot.nCode;
    dlg.m_nWorkMode = slot.nWorkMode;
    dlg.m_nInputLength = static_cast<UINT>(slot.nInputLength);
    dlg.m_nOutputLength = static_cast<UINT>(slot.nOutputLength);
    dlg.m_nInputLinks = slot.nInputLinks;
    dlg.m_nOutputLinks = slot.nOutputLinks;
    for (int k = 0; k < RtuModuleEntry::kLinks; ++k)
        dlg.m_links[k] = slot.links[k];
    if (dlg.DoModal() != IDOK)
        return;
    slot.nCode = dlg.m_nCode;
    slot.nWorkMode = static_cast<BYTE>(dlg.m_nWorkMode);
    slot.nInputLength = static_cast<int>(dlg.m_nInputLength);
    slot.nOutputLength = static_cast<int>(dlg.m_nOutputLength);
    slot.nInputLinks = dlg.m_nInputLinks;
    slot.nOutputLinks = dlg.m_nOutputLinks;
    for (int k = 0; k < RtuModuleEntry::kLinks; ++k)
        slot.links[k] = dlg.m_links[k];
}

void EditSetup(HWND page)
{
    CRtuConfig& rtu = Sample();
    CRtuIoSetupDlg dlg(CWnd::FromHandle(page));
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

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (LOWORD(wParam)) {
    case kSpecialModule: EditSpecialModule(hwnd); break;
    case kSetup: EditSetup(hwnd); break;
    case kPoints: EditPoints(hwnd); break;
    default: return 0;
    }
    ShowSummary(hwnd);
    return 0;
}

HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND page, int id)
{
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, page,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GalleryRtuPage", PageProc, "RTU adapter dialogs",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 80, 560, 170, owner);
    Child("Button", "Special Module...", WS_TABSTOP | BS_PUSHBUTTON, 12, 12, 160, 26, page, kSpecialModule);
    Child("Button", "RTU Setup...", WS_TABSTOP | BS_PUSHBUTTON, 184, 12, 160, 26, page, kSetup);
    Child("Button", "Digital Points...", WS_TABSTOP | BS_PUSHBUTTON, 356, 12, 160, 26, page, kPoints);
    Child("Static", "", SS_LEFT, 12, 52, 520, 70, page, kSummary);
    ShowSummary(page);
    ShowWindow(page, SW_SHOW);
}

const bool registered = gallery::RegisterPage(
    { VK_F12, "F12 RTU: Special Module Configuration, RTU Setup and Digital Points on a sample slot", &Open });

} // namespace
