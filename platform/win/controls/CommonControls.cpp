// Registers every common control class of the layer.
#include "win/commctrl.h"

#include "win/resources.h"
#include "win/shlwapi.h"

#include <mutex>

namespace {

HRESULT ComctlDllGetVersion(DLLVERSIONINFO* info)
{
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 82;
    info->dwBuildNumber = 2900;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

// Programs ask the common controls' version by name, as they would of the system library.
const bool s_comctl32 = [] {
    win::RegisterPseudoModule("comctl32.dll", { { "DllGetVersion", &ComctlDllGetVersion } }, { .resident = true });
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
        RegisterToolbarClass();
        RegisterStatusBarClass();
    });
}

} // namespace win
