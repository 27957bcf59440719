// Something drawn over the composed desktop without touching any window: the drag image. The desktop calls the
// overlay for every area it composes; the overlay's owner marks the screen areas it changes with
// NoteWindowAreaChanged so they are composed again.
#pragma once

#include "win/wintypes.h"

namespace display {
struct Raster;
}

namespace win {

using DesktopOverlay = void (*)(display::Raster& desktop, const RECT& area);
// One overlay at a time; NULL removes it.
void SetDesktopOverlay(DesktopOverlay overlay);

} // namespace win
