// SystemParametersInfo: the few system settings the program reads, at the classic look's values.
#include "win/errors.h"
#include "win/sysparams.h"
#include "win/windowcore.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace win {
namespace {

// Answers SystemParametersInfo with one switch over the action. Only full-window dragging and
// wheel routing can be changed; they are kept in atomics for the length of the run, while the
// other answers are constants or come from the desktop size and GetSystemMetrics. Simple getters
// write through Put, which rejects a null buffer. Setters store the new value first and then, if
// SPIF_SENDCHANGE is given, tell the top-level windows, so a window that asks again while handling
// the message sees the new value.
constinit std::atomic<bool> g_dragFullWindows { true };
// As a current desktop has it: the wheel turns what the pointer is over ("scroll inactive windows" on).
constinit std::atomic<DWORD> g_wheelRouting { MOUSEWHEEL_ROUTING_MOUSE_POS };

LOGFONT MenuFont(bool bold)
{
    LOGFONT lf {};
    // Negative means character height rather than cell height: 8 * 96 / 72 = 10.67, rounded to 11.
    lf.lfHeight = -11; // 8 points at 96 dpi
    lf.lfWeight = bold ? 700 : 400;
    lf.lfCharSet = 1; // DEFAULT_CHARSET
    std::strcpy(lf.lfFaceName, "Tahoma");
    return lf;
}

// Goes to the desktop's direct children, with the action in wParam so that a receiver can tell
// which setting changed.
void Broadcast(UINT action)
{
    for (const WindowPtr& w : ChildrenOf(*DesktopWindow()))
        SendTo(w, WM_SETTINGCHANGE, action, 0);
}

// T fixes how many bytes are written to the caller's buffer, which is why callers name BOOL or
// DWORD explicitly. A deduced bool would fill one byte of a BOOL and leave the others stale.
template <class T>
BOOL Put(PVOID out, T value)
{
    if (out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(out, &value, sizeof value);
    return TRUE;
}

} // namespace
} // namespace win

BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni)
{
    using namespace win;
    switch (uiAction) {
    case SPI_GETWORKAREA: {
        const SIZE size = DesktopSize();
        // No space is set aside for a taskbar: the work area is the whole desktop.
        return Put(pvParam, RECT { 0, 0, size.cx, size.cy });
    }
    case SPI_GETDRAGFULLWINDOWS:
        return Put<BOOL>(pvParam, g_dragFullWindows.load() ? TRUE : FALSE);
    case SPI_SETDRAGFULLWINDOWS:
        g_dragFullWindows.store(uiParam != 0);
        // The other fWinIni flags have no effect here.
        if (fWinIni & SPIF_SENDCHANGE)
            Broadcast(uiAction);
        return TRUE;
    case SPI_GETMOUSEWHEELROUTING:
        return Put<DWORD>(pvParam, g_wheelRouting.load());
    case SPI_SETMOUSEWHEELROUTING: {
        // The routing comes in pvParam itself, as the integer settings of this kind do.
        const auto routing = static_cast<DWORD>(reinterpret_cast<uintptr_t>(pvParam));
        // The value is unsigned, so an upper bound is enough; a refused value leaves the current
        // routing as it was.
        if (routing > MOUSEWHEEL_ROUTING_MOUSE_POS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        g_wheelRouting.store(routing);
        if (fWinIni & SPIF_SENDCHANGE)
            Broadcast(uiAction);
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICS*>(pvParam);
        // Two sizes are accepted: the full structure and the shorter one that ends just before
        // iPaddedBorderWidth.
        if (m == nullptr || (m->cbSize != sizeof(NONCLIENTMETRICS) && m->cbSize != offsetof(NONCLIENTMETRICS, iPaddedBorderWidth))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Saved because the memset wipes cbSize too. Clearing only this many bytes stays inside a
        // shorter buffer; in a full one it leaves iPaddedBorderWidth at 0.
        const UINT size = m->cbSize;
        std::memset(m, 0, size);
        m->cbSize = size;
        m->iBorderWidth = 1;
        m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        // The caption, small caption and menu sizes repeat what GetSystemMetrics returns for
        // SM_CXSIZE, SM_CXSMSIZE, SM_CXMENUSIZE and their vertical partners; keep the two in step.
        m->iCaptionWidth = 18;
        m->iCaptionHeight = 18;
        m->lfCaptionFont = MenuFont(true);
        m->iSmCaptionWidth = 12;
        m->iSmCaptionHeight = 15;
        m->lfSmCaptionFont = MenuFont(true);
        m->iMenuWidth = 18;
        m->iMenuHeight = 18;
        m->lfMenuFont = MenuFont(false);
        m->lfStatusFont = MenuFont(false);
        m->lfMessageFont = MenuFont(false);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
        return Put(pvParam, MenuFont(false));
    case SPI_GETBORDER:
        return Put<int>(pvParam, 1);
    case SPI_GETWHEELSCROLLLINES:
        return Put<UINT>(pvParam, 3);
    case SPI_GETKEYBOARDDELAY:
        return Put<int>(pvParam, 1);
    case SPI_GETKEYBOARDSPEED:
        return Put<DWORD>(pvParam, 31);
    case SPI_GETMENUSHOWDELAY:
        return Put<DWORD>(pvParam, 400);
    case SPI_GETKEYBOARDCUES:
    case SPI_GETGRADIENTCAPTIONS:
        return Put<BOOL>(pvParam, TRUE);
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETHOTTRACKING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETCURSORSHADOW:
    case SPI_GETUIEFFECTS:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETSCREENREADER:
    case SPI_GETFONTSMOOTHING:
        // The call itself succeeds, so a caller learns that the effect is off from the value, not
        // from the result.
        return Put<BOOL>(pvParam, FALSE);
    default:
        // Setters without a case of their own end here too, so they fail rather than seem to work.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
