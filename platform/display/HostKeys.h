// Host keys to the virtual-key codes of the layer. Where the host cannot tell left from right, left is assumed.
#pragma once

#include <cstdint>

namespace display {

struct HostKey {
    int virtualKey = 0; // 0: no code for this key
    bool keypad = false;
};

// qtKey is Qt's key code, keysym the X keysym (0 when unknown), keypad whether Qt flagged the keypad.
HostKey TranslateHostKey(int qtKey, uint32_t keysym, bool keypad);

} // namespace display
