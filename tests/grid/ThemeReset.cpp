// Cases of this folder share one process: each starts with the theme helper off and empty, no style library
// registered and the stand-in library's counts at zero.
#include "FakeThemeLibrary.h"

#include "support/Harness.h"

#include "grid/ThemeDrawHelper.h"
#include "win/resources.h"

namespace {

void Reset()
{
    ThemeHelperResetForTesting();
    win::ForgetPseudoModuleForTesting("uxtheme.dll");
    gridtest::Seen() = gridtest::Counts {};
}

const testsupport::PerTestHook themeReset(Reset, Reset);

} // namespace
