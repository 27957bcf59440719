// The host toolkit's application object, made on first need (the first font, image or host window), never before
// main: globals of the program may create GDI objects long before anything is drawn.
#pragma once

namespace display {

// Creates the application object once (thread-safe). Without a display to connect to (VELTRANE_DISPLAY=none, or no
// DISPLAY and no QT_QPA_PLATFORM) the offscreen platform is chosen, so nothing aborts for want of a screen.
void EnsureQtApplication();

// TRUE once the application object exists.
bool QtApplicationExists();

} // namespace display
