// Flashing captions: FlashWindow, and the few flashes of a popup whose disabled owner was clicked.
#include "win/nonclient.h"

#include <map>

namespace win::nc {
namespace {

constexpr UINT_PTR kFlashTimer = 0xFFF2; // the caret blinks on 0xFFF1
constexpr UINT kFlashMs = 80;
constexpr int kFlashTurns = 4; // an even count: the caption ends as it started

// Turns still to come, per flashing window.
std::map<HWND, int>& Flashing()
{
    static std::map<HWND, int> flashing;
    return flashing;
}

void ShowLook(HWND hwnd, bool active)
{
    SetCaptionActive(hwnd, active);
    if (IsWindowVisible(hwnd))
        PaintNonClient(hwnd);
}

bool Activated(HWND hwnd) { return GetActiveWindow() == hwnd; }

} // namespace

void StartCaptionFlash(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return;
    auto& flashing = Flashing();
    for (auto it = flashing.begin(); it != flashing.end();)
        it = IsWindow(it->first) ? std::next(it) : flashing.erase(it);
    flashing[hwnd] = kFlashTurns - 1;
    ShowLook(hwnd, !Activated(hwnd));
    SetSystemTimer(hwnd, kFlashTimer, kFlashMs, nullptr);
}

bool OnCaptionFlashTimer(HWND hwnd, WPARAM id)
{
    if (id != kFlashTimer)
        return false;
    auto& flashing = Flashing();
    const auto it = flashing.find(hwnd);
    if (it == flashing.end() || --it->second <= 0) {
        if (it != flashing.end())
            flashing.erase(it);
        KillSystemTimer(hwnd, kFlashTimer);
        ShowLook(hwnd, Activated(hwnd));
        return true;
    }
    ShowLook(hwnd, !CaptionActive(hwnd));
    return true;
}

} // namespace win::nc

BOOL FlashWindow(HWND hWnd, BOOL bInvert)
{
    using namespace win::nc;
    if (!IsWindow(hWnd))
        return FALSE;
    const bool before = CaptionActive(hWnd);
    ShowLook(hWnd, bInvert ? !before : GetActiveWindow() == hWnd);
    return before ? TRUE : FALSE;
}
