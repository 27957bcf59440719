/*
 * Turns clicks, drags, chords and text into single mouse and key events and passes them to
 * win::input, from which they become messages once the test pumps. The compound gestures are built
 * from the single ones, so a click is a press and a release at the same point. Chord finds its
 * keys by name through KeyCode, while Text finds them by character through KeystrokeFor and falls
 * back to TypeText for characters without a key.
 */
#include "support/Input.h"

#include "support/Harness.h"

#include "win/input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace testsupport {
namespace {

// Every test starts with nothing held and no click remembered.
const PerTestHook resetInput([] { win::input::ResetInputState(); }, nullptr);

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The key and Shift state that type an ASCII character on a US keyboard; vk 0 for none.
struct Keystroke {
    int vk = 0;
    bool shift = false;
};

Keystroke KeystrokeFor(char c)
{
    if (c >= 'a' && c <= 'z')
        return { std::toupper(c), false };
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so the character
    // itself serves as the code.
    if (c >= 'A' && c <= 'Z')
        return { c, true };
    if (c >= '0' && c <= '9')
        return { c, false };
    static const char* plain = ";=,-./`[\\]'";
    static const char* shifted = ":+<_>?~{|}\"";
    // The three tables run in parallel: one index names a key, its plain character and its shifted
    // one. For example, '?' is at index 5 of shifted, which gives VK_OEM_2 with Shift.
    static const int keys[] = { VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2,
        VK_OEM_3, VK_OEM_4, VK_OEM_5, VK_OEM_6, VK_OEM_7 };
    // strchr also finds the terminating null, so without the test of c a null character would
    // index past the end of keys.
    if (const char* p = std::strchr(plain, c); p && c)
        return { keys[p - plain], false };
    if (const char* p = std::strchr(shifted, c); p && c)
        return { keys[p - shifted], true };
    // The position is the digit: '%' is at index 5, so it is typed as Shift+5.
    static const char* digitsShifted = ")!@#$%^&*(";
    if (const char* p = std::strchr(digitsShifted, c); p && c)
        return { static_cast<int>('0' + (p - digitsShifted)), true };
    switch (c) {
    case ' ':
        return { VK_SPACE, false };
    case '\n':
    case '\r':
        return { VK_RETURN, false };
    case '\t':
        return { VK_TAB, false };
    case '\b':
        return { VK_BACK, false };
    default:
        return {};
    }
}

} // namespace

POINT Input::At(HWND hwnd, int x, int y)
{
    POINT p { x, y };
    ClientToScreen(hwnd, &p);
    return p;
}

void Input::Move(POINT screen) { win::input::MouseMove(screen); }
void Input::Press(POINT screen, MouseButton button) { win::input::MouseDown(screen, button); }
void Input::Release(POINT screen, MouseButton button) { win::input::MouseUp(screen, button); }

void Input::Click(POINT screen, MouseButton button)
{
    Press(screen, button);
    Release(screen, button);
}

void Input::DoubleClick(POINT screen, MouseButton button)
{
    Click(screen, button);
    Click(screen, button);
}

// An empty path does nothing; a single point is pressed and released in place, without a move.
void Input::Drag(const std::vector<POINT>& path, MouseButton button)
{
    if (path.empty())
        return;
    Press(path.front(), button);
    for (size_t i = 1; i < path.size(); ++i)
        Move(path[i]);
    Release(path.back(), button);
}

void Input::Wheel(POINT screen, int notches) { win::input::MouseWheel(screen, notches * WHEEL_DELTA); }

void Input::KeyDown(int vk) { win::input::KeyDown(vk); }
void Input::KeyUp(int vk) { win::input::KeyUp(vk); }

void Input::Key(int vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

void Input::HoldKey(int vk, int repeats)
{
    // With repeats = 3 this makes four key-downs, the first plain and three marked as repeats, and
    // then one key-up.
    KeyDown(vk);
    for (int i = 0; i < repeats; ++i)
        win::input::KeyDown(vk, false, true);
    KeyUp(vk);
}

int Input::KeyCode(const std::string& name)
{
    const std::string n = Upper(name);
    // Takes "F" as the letter; the function keys below need at least one digit after it.
    if (n.size() == 1 && (std::isalnum(static_cast<unsigned char>(n[0]))))
        return n[0];
    if (n.size() >= 2 && n[0] == 'F' && std::isdigit(static_cast<unsigned char>(n[1]))) {
        // "F10" gives VK_F1 + 9. A number outside 1 to 24 falls through to the names, matches none
        // and returns 0.
        const int f = std::atoi(n.c_str() + 1);
        if (f >= 1 && f <= 24)
            return VK_F1 + f - 1;
    }
    static const struct {
        const char* name;
        int vk;
    } names[] = { { "CTRL", VK_CONTROL }, { "CONTROL", VK_CONTROL }, { "LCTRL", VK_LCONTROL },
        { "RCTRL", VK_RCONTROL }, { "SHIFT", VK_SHIFT }, { "LSHIFT", VK_LSHIFT }, { "RSHIFT", VK_RSHIFT },
        { "ALT", VK_MENU }, { "LALT", VK_LMENU }, { "RALT", VK_RMENU }, { "ENTER", VK_RETURN },
        { "RETURN", VK_RETURN }, { "ESC", VK_ESCAPE }, { "ESCAPE", VK_ESCAPE }, { "TAB", VK_TAB },
        { "SPACE", VK_SPACE }, { "LEFT", VK_LEFT }, { "RIGHT", VK_RIGHT }, { "UP", VK_UP }, { "DOWN", VK_DOWN },
        { "HOME", VK_HOME }, { "END", VK_END }, { "PGUP", VK_PRIOR }, { "PAGEUP", VK_PRIOR }, { "PGDN", VK_NEXT },
        { "PAGEDOWN", VK_NEXT }, { "INSERT", VK_INSERT }, { "INS", VK_INSERT }, { "DELETE", VK_DELETE },
        { "DEL", VK_DELETE }, { "BACKSPACE", VK_BACK }, { "APPS", VK_APPS } };
    for (const auto& entry : names)
        if (n == entry.name)
            return entry.vk;
    return 0;
}

// Resolves every part before pressing anything, so an unknown name fails the test without leaving
// a modifier held down.
void Input::Chord(const std::string& chord)
{
    std::vector<int> keys;
    size_t start = 0;
    // The bound includes the end of the string, so the empty last part of "Ctrl+" is looked up and
    // reported as unknown. "Ctrl++" gives "Ctrl" first; the next search then finds the plus at
    // index 5, the last character, and takes it as the key.
    while (start <= chord.size()) {
        size_t plus = chord.find('+', start);
        if (plus == start && plus + 1 == chord.size())
            plus = std::string::npos; // "Ctrl++": the last part is the plus key itself
        const std::string part = chord.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const int vk = part == "+" ? VK_OEM_PLUS : KeyCode(part);
        if (vk == 0) {
            ADD_FAILURE() << "unknown key \"" << part << "\" in chord \"" << chord << "\"";
            return;
        }
        keys.push_back(vk);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    for (const int vk : keys)
        KeyDown(vk);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        KeyUp(*it);
}

void Input::Text(const std::string& utf8)
{
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            const Keystroke k = KeystrokeFor(static_cast<char>(lead));
            if (k.vk) {
                // Shift is pressed and released around each character, so it never carries over to
                // the next one.
                if (k.shift)
                    KeyDown(VK_SHIFT);
                Key(k.vk);
                if (k.shift)
                    KeyUp(VK_SHIFT);
            } else {
                win::input::TypeText(std::string(1, static_cast<char>(lead)));
            }
            ++i;
            continue;
        }
        // The lead byte tells the length of the sequence, so a character reaches TypeText whole:
        // 0xC3 starts two bytes, 0xE2 three. A stray continuation byte counts as one, which keeps
        // the loop moving.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the string is passed on as far as it goes.
        length = std::min(length, utf8.size() - i);
        win::input::TypeText(utf8.substr(i, length));
        i += length;
    }
}

} // namespace testsupport
