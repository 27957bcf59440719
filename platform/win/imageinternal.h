// What the rest of the layer needs to know about icons and cursors beyond the public API.
#pragma once

#include "win/wintypes.h"

namespace win {

// The IDC_* number (32512 ...) of a standard cursor from LoadCursor(NULL, IDC_*), 0 for any other handle; the
// host shows standard cursors with its own shapes.
int StandardCursorId(HCURSOR cursor);
// TRUE for a live icon or cursor handle.
BOOL IsIconHandle(HICON icon);

} // namespace win
