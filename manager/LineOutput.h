// Standard output shared by the control channel's answers (reader thread) and the events (window thread): one
// JSON object a line, each written whole and flushed.
#pragma once

#include <nlohmann/json.hpp>

namespace kelvor {

void WriteLine(const nlohmann::json& line);

} // namespace kelvor
