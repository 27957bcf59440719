// Registers every common control class of the layer.
#include "win/commctrl.h"

#include "win/resources.h"
#include "win/shlwapi.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<DWORD> s_comCtlMajor { 5 };
std::atomic<DWORD> s_comCtlMinor { 82 };
std::atomic<int> s_comCtlCalls { 0 };

// A larger record (as later versions define) is answered too; a smaller one is refused.
HRESULT ComCtlDllGetVersion(DLLVERSIONINFO* info)
{
    ++s_comCtlCalls;
    if (info == nullptr || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    info->dwMajorVersion = s_comCtlMajor;
    info->dwMinorVersion = s_comCtlMinor;
    info->dwBuildNumber = 2900;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

// The common controls are a library a program can ask for its version by name, as it asks the real one; it stays
// loaded for the process.
const bool s_comctl32 = [] {
    win::RegisterPseudoModule("comctl32.dll", { { "DllGetVersion", &ComCtlDllGetVersion } }, { .resident = true });
    return true;
}();

} // namespace

void InitCommonControls()
{
    win::EnsureCommonControls();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc)
{
    if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    win::EnsureCommonControls();
    return TRUE;
}

namespace win {

void EnsureCommonControls()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterTreeViewClass();
        RegisterListViewClass();
        RegisterHeaderClass();
        RegisterTabClass();
        RegisterProgressClass();
        RegisterUpDownClass();
        RegisterToolTipsClass();
        RegisterIpAddressClass();
        RegisterDateTimePickClass();
        RegisterToolbarClass();
        RegisterStatusBarClass();
    });
}

void SetComCtlVersion(DWORD major, DWORD minor)
{
    s_comCtlMajor = major;
    s_comCtlMinor = minor;
}

int ComCtlVersionCalls() { return s_comCtlCalls; }

} // namespace win
