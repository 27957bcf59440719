// Scripted input for tests: the mouse and keyboard reach windows through the same entry points as the host
// window's events, and are turned into messages when the test pumps (Pump, VirtualClock::Advance), so capture,
// focus and activation set by earlier messages apply to later input as they do for a user.
#pragma once

#include "win/inputinternal.h"

#include <string>
#include <vector>

namespace testsupport {

using MouseButton = win::input::Button;

class Input {
public:
    // The screen point of a client point of hwnd.
    static POINT At(HWND hwnd, int x, int y);

    static void Move(POINT screen);
    static void Press(POINT screen, MouseButton button = MouseButton::Left);
    static void Release(POINT screen, MouseButton button = MouseButton::Left);
    static void Click(POINT screen, MouseButton button = MouseButton::Left);
    // Two clicks at once: a double click for CS_DBLCLKS classes (advance time between clicks to see "too late").
    static void DoubleClick(POINT screen, MouseButton button = MouseButton::Left);
    // Press at the first point, move through the others, release at the last.
    static void Drag(const std::vector<POINT>& path, MouseButton button = MouseButton::Left);
    // notches of WHEEL_DELTA, positive away from the user.
    static void Wheel(POINT screen, int notches);

    // Keys by virtual-key code; VK_LCONTROL / VK_RCONTROL and friends name one side (the generic code is left).
    static void KeyDown(int vk);
    static void KeyUp(int vk);
    static void Key(int vk); // down and up
    // A key held down long enough for repeats auto-repeats (each a WM_KEYDOWN with the previous-state bit set and a
    // repeat count of 1, as Windows sends them to a program that keeps up), then released.
    static void HoldKey(int vk, int repeats);
    // A chord such as "Alt+F", "Ctrl+X", "Shift+F10", "RCtrl+A", "Ctrl+Shift+End": modifiers pressed in order,
    // the key pressed and released, the modifiers released in reverse order.
    static void Chord(const std::string& chord);
    // Typed text (UTF-8): characters on a US keyboard are typed with their keys (and Shift); others arrive as
    // WM_CHAR bytes as a multi-byte code page delivers them.
    static void Text(const std::string& utf8);

    // The virtual-key code of a key name in a chord ("F", "F10", "Enter", "Left" ...); 0 for an unknown name.
    static int KeyCode(const std::string& name);
};

} // namespace testsupport
