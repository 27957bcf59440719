// The visual-style library. The layer draws the classic look only, so "uxtheme.dll" is absent unless a test turns
// on a stand-in theme, whose colours it chooses; then the module offers OpenThemeData, GetThemeSysColor and
// CloseThemeData by name, as the real library does, and counts the theme handles still open.
#pragma once

#include "win/wintypes.h"

typedef struct HTHEME__* HTHEME;

namespace win {

struct FakeTheme {
    COLORREF highlight = 0;     // GetThemeSysColor(COLOR_HIGHLIGHT)
    COLORREF activeCaption = 0; // GetThemeSysColor(COLOR_ACTIVECAPTION)
};

// On: the module exists from now on (a library loaded afterwards finds it) and OpenThemeData answers with a
// handle. Off: OpenThemeData answers NULL, as with visual styles turned off; a module already registered stays.
void SetFakeTheme(bool on, FakeTheme colours = {});
// Theme handles opened and not yet closed.
int OpenThemeHandleCount();

} // namespace win
