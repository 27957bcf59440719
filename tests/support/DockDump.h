// A dock bar's rows as text for tests.
#pragma once

#include "afx/DockBar.h"

#include <functional>
#include <string>

namespace testsupport {

// The entries of the dock bar's list, separated by blanks: "|" for a row break, "#<id>" for a placeholder and
// name(bar) for a bar. Example: "| std net | #123 |". Empty for a null dock bar.
std::string DockRows(const CDockBar* dock, const std::function<std::string(const CControlBar*)>& name);

} // namespace testsupport
