// Watches every path the layer writes during a test: a path outside the test's folder fails the test when it ends.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Host paths the layer reported as created, written, renamed or deleted during the current test, in order.
std::vector<std::string> WrittenPaths();

} // namespace testsupport
