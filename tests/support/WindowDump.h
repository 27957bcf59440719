// Window trees as text, for failure messages and for tests that compare a tree.
#pragma once

#include "win/window.h"

#include <string>

namespace testsupport {

// One line a window, children indented under their parent: class, id, text, style, extended style, window and
// client rectangles (screen coordinates), visible, enabled, focus, active. root NULL: every top-level window.
std::string DumpWindowTree(HWND root);

} // namespace testsupport
