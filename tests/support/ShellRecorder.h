// ShellExecute in tests: nothing runs; every call is recorded with what the shell would have done.
#pragma once

#include "win/shell.h"

#include <vector>

namespace testsupport {

class ShellRecorder {
public:
    // The calls of the current test, in order.
    static std::vector<win::ShellExecuteCall> Calls();
    static void Clear();
};

} // namespace testsupport
