// The built-in configuration of --demo: what a user without hardware sees behind kelvor.
#pragma once

#include <string>

namespace kelvor {

const std::string& DemoConfigText();

} // namespace kelvor
