// The host toolkit's application object, made on first need (the first font, image or host window), never before
// main: globals of the program may create GDI objects long before anything is drawn.
#pragma once

namespace display {

// Creates the application object once (thread-safe). Without a display to connect to (VELTRANE_DISPLAY=none, or no
// DISPLAY and no QT_QPA_PLATFORM) the offscreen platform is chosen, so nothing aborts for want of a screen.
void EnsureQtApplication();

// TRUE once the application object exists.
bool QtApplicationExists();

// While one lives, this thread's allocations are those the toolkit's font machinery keeps for the whole run
// (fontconfig's database and caches, which it never frees and partly points to in encoded form): the leak checker
// of the sanitizer builds does not count them. Unlike a suppression, it needs no symbolised stacks at exit.
class KeptForTheRun {
public:
    KeptForTheRun();
    ~KeptForTheRun();
    KeptForTheRun(const KeptForTheRun&) = delete;
    KeptForTheRun& operator=(const KeptForTheRun&) = delete;
};

} // namespace display
