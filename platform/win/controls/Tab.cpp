// Placeholder until the control is written.
#include "win/commctrl.h"

namespace win {
void RegisterTabClass() {}
} // namespace win
