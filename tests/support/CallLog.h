// One log of calls for the tests whose recorders have no object to hold it: window procedures, message-map
// handlers and framework overrides each add a line ("doc:new", "command 1001" ...) and the test compares them.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string>& CallLog();
// The log's lines joined with separator.
std::string JoinedCallLog(const std::string& separator = " ");
// The same, and the log emptied.
std::string TakeCallLog(const std::string& separator = " ");

} // namespace testsupport
