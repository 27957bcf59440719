// Cases of this folder share one process: each starts on the desktop of the usual size, whatever size an earlier
// case gave it.
#include "support/Harness.h"

#include "win/windowimpl.h"

namespace {

void Reset() { win::SetDesktopSize(1280, 800); }

const testsupport::PerTestHook desktopReset(Reset, Reset);

} // namespace
