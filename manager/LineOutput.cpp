/*
 * Turns a JSON value into one line of text, replacing invalid UTF-8, and writes it under a lock.
 */
#include "manager/LineOutput.h"

#include <cstdio>
#include <mutex>

namespace kelvor {

void WriteLine(const nlohmann::json& line)
{
    static std::mutex mutex;
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace kelvor
