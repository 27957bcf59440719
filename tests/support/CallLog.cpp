/*
 * Holds one process-wide list of call records that tests append to by reference and read back
 * joined into a string.
 */
#include "support/CallLog.h"

#include "support/Harness.h"

namespace testsupport {
namespace {

// Every test starts with an empty log.
const PerTestHook g_clearLog([] { CallLog().clear(); }, nullptr);

} // namespace

std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

std::string JoinedCallLog(const std::string& separator)
{
    std::string text;
    // Leading empty entries get no separator: "" and "b" joined with a blank give "b".
    for (const std::string& entry : CallLog())
        text += (text.empty() ? "" : separator) + entry;
    return text;
}

std::string TakeCallLog(const std::string& separator)
{
    std::string text = JoinedCallLog(separator);
    CallLog().clear();
    return text;
}

} // namespace testsupport
