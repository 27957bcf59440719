// A tool bar's buttons as a list, for comparisons in tests.
#pragma once

#include "afx/ToolBar.h"

#include <vector>

namespace testsupport {

// The command of every button in order, ID_SEPARATOR for a separator.
std::vector<UINT> ToolBarButtonIds(const CToolBar& bar);

} // namespace testsupport
