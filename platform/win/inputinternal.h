// The entry points of input: the host window's events and the tests' scripted input both come in here, so a test
// takes the path a user takes. Also the hooks the window core calls from the queue and from painting.
#pragma once

#include "win/window.h"

#include <string>
#include <vector>

namespace win {

// ---------------------------------------------------------------------------------------------------------------
// Called by the window core.

// Turns the host's queued events into input, desktop resizes, WM_CLOSE and screenshots. Cheap when nothing waits.
void PumpHostEvents();
// Input is translated when it is retrieved: the queue calls ProduceInput when its input lane is empty; it turns
// the oldest raw event into a message (hit testing, activation and the cursor on the way) and queues it with
// PostInputMessage. TRUE when a raw event was consumed. HasRawInput tells the wait that input is waiting.
bool ProduceInput();
bool HasRawInput();
// A queued input message was retrieved (after the hooks let it through): GetKeyState follows it.
void NoteInputRetrieved(const MSG& msg);
// TranslateMessage's work for WM_KEYDOWN / WM_SYSKEYDOWN: posts WM_CHAR / WM_SYSCHAR (one per UTF-8 byte, lead
// byte first); TRUE when something was posted.
BOOL TranslateKeyMessage(const MSG& msg);
// BeginPaint hides the caret of the window being painted, EndPaint shows it again.
void HideCaretForPaint(HWND hwnd);
void ShowCaretAfterPaint(HWND hwnd);
// Where a minimised top-level window goes: the next free caption bar along the desktop's bottom edge.
RECT MinimizedSlotRect(HWND hwnd);

namespace caret {
// WM_SYSTIMER of the caret's window: flips the caret; true when the timer was the caret's.
bool OnSystemTimer(HWND hwnd, WPARAM id);
} // namespace caret

namespace input {

enum class Button { Left = 1, Right = 2, Middle = 3 };

// Mouse at a desktop (screen) point. Each call hit-tests, activates on a press, sets the cursor and queues the
// message for the window under the point, or for the window holding the capture.
void MouseMove(POINT screen);
void MouseDown(POINT screen, Button button);
void MouseUp(POINT screen, Button button);
// delta in WHEEL_DELTA units (120 per notch), positive away from the user; to the focus window.
void MouseWheel(POINT screen, int delta, bool horizontal = false);

// A key by virtual-key code. Modifiers may be given by their left/right codes (VK_LCONTROL ...); the generic code
// (VK_CONTROL) means the left key. extended forces the extended bit (keys that have it anyway get it regardless);
// keypad marks the arrows, Insert, Delete, Home, End and Page keys of the numeric keypad, which lack it.
// text: what the key types, when the host knows better than the US layout (empty: from the layout).
void KeyDown(int vk, bool extended = false, bool repeat = false, const std::string& text = {}, bool keypad = false);
void KeyUp(int vk, bool extended = false, bool keypad = false);
// Characters not on a key: one WM_CHAR per UTF-8 byte to the focus window.
void TypeText(const std::string& utf8);

// The host window's other events.
void HostResized(int width, int height);
void HostCloseRequested();
void FilesDropped(POINT screen, const std::vector<std::string>& hostPaths);
// The host lost the keyboard: every key still held is released.
void ReleaseAllKeys();

// Whether the last key retrieved was Alt, pressed and released with no other key or click between (SC_KEYMENU).
bool AltReleasedAlone();
// Forget keys, clicks and carets (the harness calls it between tests in one process).
void ResetInputState();

// The set-1 scan code of a virtual key (left variants for generic modifiers); 0 for none.
UINT ScanCodeOf(int vk);

} // namespace input
} // namespace win
