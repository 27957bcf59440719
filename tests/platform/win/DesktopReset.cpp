// Cases of this folder share one process: each starts on the desktop of the usual size, whatever size an earlier
// case gave it.
#include "support/Harness.h"

#include "win/windowimpl.h"

namespace {

void Reset() { win::SetDesktopSize(1280, 800); }

// Only as a case starts: setting the size tells the top-level windows of the display change, and at a case's end its
// windows still exist, their handlers holding the case's locals; which hook of the folder ends first follows the link
// order of its files.
const testsupport::PerTestHook desktopReset(Reset, nullptr);

} // namespace
