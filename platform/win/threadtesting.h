// Test switches of the layer's threads.
#pragma once

namespace win {

// The next nCount CreateThread calls fail with ERROR_NOT_ENOUGH_MEMORY, as when the host refuses a thread (0 ends
// the failures). Each failure uses up one count.
void FailThreadCreationsForTesting(int nCount);

} // namespace win
