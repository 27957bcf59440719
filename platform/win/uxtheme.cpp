/*
 * Stands in for a theme library that callers look up by name: switching the theme on registers
 * three functions as a pseudo module, through which handles are then opened, read and closed. One
 * mutex-guarded state holds the switch, the colours and the set of open handles. Switching off
 * only stops new handles; those already open keep answering with the last colours until closed.
 */
#include "win/uxtheme.h"

#include "win/resources.h"
#include "win/sysparams.h"

#include <mutex>
#include <set>

namespace {

struct ThemeState {
    std::mutex mutex;
    bool on = false;
    win::FakeTheme colours;
    std::set<uintptr_t> open;
    uintptr_t next = 0x7E000;
};

ThemeState& Themes()
{
    static ThemeState state;
    return state;
}

HTHEME FakeOpenThemeData(HWND, const wchar_t* classList)
{
    ThemeState& s = Themes();
    std::lock_guard lock(s.mutex);
    if (!s.on || classList == nullptr)
        return nullptr;
    // Numbers only count up, so a closed handle does not come back as a later one, and closing it
    // twice gives E_HANDLE.
    const uintptr_t handle = s.next++;
    s.open.insert(handle);
    return reinterpret_cast<HTHEME>(handle);
}

COLORREF FakeGetThemeSysColor(HTHEME theme, int colorId)
{
    ThemeState& s = Themes();
    {
        std::lock_guard lock(s.mutex);
        if (s.open.contains(reinterpret_cast<uintptr_t>(theme))) {
            if (colorId == COLOR_HIGHLIGHT)
                return s.colours.highlight;
            if (colorId == COLOR_ACTIVECAPTION)
                return s.colours.activeCaption;
        }
    }
    return ::GetSysColor(colorId);
}

HRESULT FakeCloseThemeData(HTHEME theme)
{
    ThemeState& s = Themes();
    std::lock_guard lock(s.mutex);
    return s.open.erase(reinterpret_cast<uintptr_t>(theme)) ? 0 : static_cast<HRESULT>(0x80070006); // E_HANDLE
}

} // namespace

namespace win {

void SetFakeTheme(bool on, FakeTheme colours)
{
    if (on)
        RegisterPseudoModule("uxtheme.dll",
            { { "OpenThemeData", &FakeOpenThemeData }, { "GetThemeSysColor", &FakeGetThemeSysColor },
                { "CloseThemeData", &FakeCloseThemeData } });
    ThemeState& s = Themes();
    std::lock_guard lock(s.mutex);
    s.on = on;
    if (on)
        s.colours = colours;
}

int OpenThemeHandleCount()
{
    ThemeState& s = Themes();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.open.size());
}

} // namespace win
