// The host window: the one real window of the host's display that shows the desktop raster, and the source of the
// host's mouse and keyboard events. In tests (Qt's offscreen platform) and with VELTRANE_DISPLAY=none there is no
// host window: the desktop only lives in memory. Events are queued here as plain records; the window layer turns
// them into messages when it wakes on HostEventFd().
#pragma once

#include "display/Raster.h"

#include <cstdint>
#include <string>
#include <vector>

struct pollfd;

namespace display {

struct HostEvent {
    enum class Kind {
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        KeyDown,
        KeyUp,
        Text,       // characters the host typed that the key events alone do not tell (text)
        Resize,     // the host window's client area is now width x height: the desktop follows
        Close,      // the host window's close button
        Drop,       // files dropped at (x, y)
        FocusOut,   // the host window lost the keyboard: keys held are released
        Screenshot, // SIGUSR1: save the desktop
    };
    Kind kind = Kind::MouseMove;
    int x = 0; // desktop point (mouse, wheel, drop)
    int y = 0;
    int button = 0;        // MouseDown/MouseUp: 1 left, 2 right, 3 middle
    int delta = 0;         // Wheel: 120 per notch, positive away from the user
    bool horizontal = false;
    int key = 0;           // KeyDown/KeyUp: virtual-key code; modifiers as their left/right codes (0xA0..0xA5)
    bool keypad = false;   // the key is on the numeric keypad
    bool autoRepeat = false;
    std::string text;      // Text, and KeyDown: the characters the key types (UTF-8), empty when none
    int width = 0;         // Resize
    int height = 0;
    std::vector<std::string> files; // Drop: host paths
};

// What kind of host this process has, decided once from the environment: Window (a real window through xcb),
// Memory (no window: tests on the offscreen platform, VELTRANE_DISPLAY=none, or no display to connect to).
enum class HostKind { Window, Memory };
HostKind CurrentHostKind();

// Called once by the window core when it creates the desktop. In a program (not a test) it installs the SIGUSR1
// screenshot request and, with a display, opens the host window of width x height; the size the host grants is
// written back. Later calls do nothing.
void StartHost(int& width, int& height);

// Copies area of the desktop raster to the host window (nothing without one).
void PresentDesktop(const Raster& desktop, const RasterRect& area);
// TRUE once the host window is open: only then is there anyone to present the desktop to as it changes.
bool HostShowsDesktop();

// A descriptor that becomes readable when host events may be waiting (-1 when the process has no host, and on
// every thread but the one that started it: that thread takes the host's events); the wait of the window layer
// includes it and calls TakeHostEvents when it is readable or WaitInHost says so.
int HostEventFd();
// TRUE on the thread that shows the host window. The toolkit reads the display connection on a thread of its own
// and wakes only its own event loop, so this thread's waits must sleep in that loop (WaitInHost), not in poll().
bool WaitsInHost();
// Waits as poll(fds, timeoutMs) does, but in the toolkit's event loop, and returns as well once the toolkit has
// queued host events (hostEvents is then TRUE). Returns the number of ready descriptors, as poll() does.
int WaitInHost(std::vector<pollfd>& fds, int timeoutMs, bool& hostEvents);
// Lets the host toolkit run, then moves the events queued so far to out (appending).
void TakeHostEvents(std::vector<HostEvent>& out);

// Standard cursor shapes the host window can show.
enum class HostCursor { Arrow, IBeam, Wait, Cross, UpArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand,
    AppStarting, Help, Hidden };
void SetHostCursor(HostCursor cursor);

// Writes raster as a PNG file; false when it cannot be written.
bool SaveRasterPng(const Raster& raster, const std::string& path);
// Saves the desktop as screenshots/desktop-<n>.png under the configuration folder ($VELTRANE_HOME, else
// $XDG_CONFIG_HOME/veltrane, else ~/.config/veltrane) with the next unused n; returns the path ("" on failure).
std::string SaveDesktopScreenshot(const Raster& desktop);

} // namespace display
