// The tool tip control's watch on tool windows (TTF_SUBCLASS): a subclass of the window that relays its mouse
// messages to every tool tip control watching it, and steps out of the way again when the last one stops.
#pragma once

#include "win/window.h"

namespace win::controls {

// Mouse messages of the client and non-client area, the ones a tool tip control follows.
bool IsToolTipMouseMessage(UINT msg);
// tip starts (or keeps) getting target's mouse messages through TTM_RELAYEVENT.
void WatchToolWindow(HWND tip, HWND target);
// tip stops getting them; the subclass goes once nobody watches, unless another one was put on top of it.
void UnwatchToolWindow(HWND tip, HWND target);

} // namespace win::controls
