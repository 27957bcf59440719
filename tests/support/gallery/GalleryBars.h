// The gallery frame's bars: two tool bars docked at the top, a status bar with the lock-key indicators, a bar docked
// on the left and one floating in its mini frame, all dockable on every side. The bars delete themselves with their
// windows.
#pragma once

class CFrameWnd;

namespace gallery {

void AddGalleryBars(CFrameWnd* frame);

} // namespace gallery
