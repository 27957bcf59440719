// Tab controls as text for tests, read through the control's messages.
#pragma once

#include "win/window.h"

#include <string>
#include <vector>

namespace testsupport {

// One line a tab: "*" current or " ", ">" focused or " ", the text, then " #<image>" when it has one and
// " row <n>" when the tabs take more than one row (rows counted from the top by their place on screen).
// Example: "*>General", "  Network #2 row 1".
std::vector<std::string> TabItems(HWND tab);

} // namespace testsupport
