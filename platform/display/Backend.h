#pragma once

namespace display {

// The version of the host toolkit behind the display backend.
const char* BackendVersion();

} // namespace display
