// Report lists as text for tests: one line a row with its selection, focus and check-box states and its cells, and
// the columns with their widths and alignment. Everything is read through the control's messages.
#pragma once

#include "win/window.h"

#include <string>
#include <vector>

namespace testsupport {

// One line a row: "*" selected or " ", ">" focused or " ", then "[x] " / "[ ] " when the row has a check-box state
// image, then the cells joined by " | " (as many cells as the list has columns, at least one).
// Example: "*>[x] Alpha | 10 | on".
std::vector<std::string> ListRows(HWND list);
// "title:width:left|right|center" a column.
std::vector<std::string> ListColumns(HWND list);
// Rows and columns together, for failure messages.
std::string DumpList(HWND list);

} // namespace testsupport
