// Registers every common control class of the layer.
#include "win/commctrl.h"

#include <mutex>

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
