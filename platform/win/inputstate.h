// State shared by the input files: the keyboard as the host last reported it (GetAsyncKeyState) and as the thread
// last retrieved it (GetKeyState), and the mouse.
#pragma once

#include "win/window.h"

#include <array>
#include <string>

namespace win::input {

struct KeyboardState {
    std::array<BYTE, 256> async {};   // 0x80 down
    std::array<BYTE, 256> pressed {}; // pressed since GetAsyncKeyState last asked about the key
    std::array<BYTE, 256> sync {};    // 0x80 down, 0x01 toggled: follows retrieved messages
    bool altAlone = false;            // Alt went down and nothing else happened since
    bool altReleasedAlone = false;    // the last key retrieved was that Alt coming up
};

struct ClickRecord {
    HWND hwnd = nullptr;
    int button = 0;
    bool nonClient = false;
    DWORD time = 0;
    POINT pt {};
    bool valid = false;
};

// An event as the host (or a test) reported it, translated into a message only when the thread retrieves input,
// so capture, focus and activation changed by earlier messages apply to it.
struct RawEvent {
    enum class Kind { Move, Down, Up, Wheel, KeyDown, KeyUp, Char };
    Kind kind = Kind::Move;
    POINT pt {};
    int button = 0;
    WPARAM flags = 0; // MK_* at the time of the event
    int delta = 0;
    bool horizontal = false;
    int vk = 0;        // the generic code in wParam
    LPARAM lParam = 0; // keys: repeat, scan code, extended, context, previous and transition bits
    bool sys = false;  // WM_SYSKEYDOWN / WM_SYSKEYUP
    std::string text;  // KeyDown: what the host says the key types; Char: the bytes
    DWORD time = 0;
};

void QueueRaw(RawEvent event);
void ClearRawInput();

// Translate one raw event of each kind (input.cpp, inputkeys.cpp).
void ProduceMouse(const RawEvent& event);
void ProduceKey(const RawEvent& event);
// Queues a translated input message with its time and screen point (input.cpp).
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt, DWORD time);

struct MouseState {
    POINT last {};
    bool hasLast = false;
    ClickRecord lastClick;
    HCURSOR cursor = nullptr;
    int showCount = 0;
};

KeyboardState& Keyboard();
MouseState& Mouse();

// GetDoubleClickTime's value, settable.
UINT& DoubleClickTime();

// Down in the host's current state (async), for any of the key's variants.
bool AsyncDown(int vk);
// MK_* flags of a mouse message from the current state.
WPARAM MouseKeyFlags();

} // namespace win::input
