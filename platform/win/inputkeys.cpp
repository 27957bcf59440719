// Keyboard input: keys to WM_KEYDOWN / WM_SYSKEYDOWN with Windows' lParam bits, the two key states, and the
// characters TranslateMessage makes of a key (a US layout, or the text the host said the key typed).
#include "win/inputinternal.h"
#include "win/inputstate.h"

#include "win/input.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include <deque>

namespace win::input {

// The one keyboard state, holding two views: async changes as soon as KeyDown or KeyUp is called,
// sync only when NoteInputRetrieved sees the message. Between the two, a key can be up in one and
// down in the other.
KeyboardState& Keyboard()
{
    static KeyboardState state;
    return state;
}

// Returns a reference because SetDoubleClickTime and ResetInputState write through it.
UINT& DoubleClickTime()
{
    static UINT ms = 500;
    return ms;
}

namespace {

// Text the host supplied for a key press, kept aside because a MSG has no place for it. Window,
// wParam and lParam together identify the key message it belongs to.
struct PendingText {
    HWND hwnd;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;
};

std::deque<PendingText>& Pending()
{
    static std::deque<PendingText> list;
    return list;
}

// The generic code of a key and its left/right variant.
struct KeyCodes {
    // The code that travels in wParam; the side of a modifier has to be recovered from lParam.
    int generic;
    int variant; // the left/right code for modifiers, else the key itself
    bool extended;
};

bool AlwaysExtended(int vk)
{
    switch (vk) {
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_SNAPSHOT:
        return true;
    default:
        return false;
    }
}

// Keys that share their scan code with the keypad: extended unless they are the keypad's.
bool NavigationKey(int vk)
{
    // VK_PRIOR to VK_DOWN is 0x21 to 0x28: the Page keys, End, Home and the four arrows.
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE;
}

// Splits a key into the code messages carry and the code whose state is tracked. VK_CONTROL with
// the extended flag gives VK_CONTROL and VK_RCONTROL; without it, VK_LCONTROL. A code that already
// names a side keeps it, whatever the flag says.
KeyCodes Resolve(int vk, bool extended)
{
    switch (vk) {
    case VK_CONTROL:
        return { VK_CONTROL, extended ? VK_RCONTROL : VK_LCONTROL, extended };
    case VK_MENU:
        return { VK_MENU, extended ? VK_RMENU : VK_LMENU, extended };
    case VK_SHIFT:
        // Neither Shift is extended, so the generic code means the left one here;
        // NoteInputRetrieved tells the right one by its scan code.
        return { VK_SHIFT, VK_LSHIFT, false };
    case VK_LCONTROL:
    case VK_RCONTROL:
        return { VK_CONTROL, vk, vk == VK_RCONTROL };
    case VK_LMENU:
    case VK_RMENU:
        return { VK_MENU, vk, vk == VK_RMENU };
    case VK_LSHIFT:
    case VK_RSHIFT:
        return { VK_SHIFT, vk, false };
    default:
        return { vk, vk, extended || AlwaysExtended(vk) };
    }
}

// Windows' Shift+digit and Shift+punctuation on a US layout.
char ShiftedSymbol(int vk)
{
    switch (vk) {
    case '1': return '!';
    case '2': return '@';
    case '3': return '#';
    case '4': return '$';
    case '5': return '%';
    case '6': return '^';
    case '7': return '&';
    case '8': return '*';
    case '9': return '(';
    case '0': return ')';
    case VK_OEM_1: return ':';
    case VK_OEM_PLUS: return '+';
    case VK_OEM_COMMA: return '<';
    case VK_OEM_MINUS: return '_';
    case VK_OEM_PERIOD: return '>';
    case VK_OEM_2: return '?';
    case VK_OEM_3: return '~';
    case VK_OEM_4: return '{';
    case VK_OEM_5: return '|';
    case VK_OEM_6: return '}';
    case VK_OEM_7: return '"';
    default: return 0;
    }
}

// Top-row digits are absent because LayoutChar handles them itself. Keypad operators and Space are
// here only, so they type the same with Shift held.
char PlainSymbol(int vk)
{
    switch (vk) {
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_SPACE: return ' ';
    default:
        // VK_NUMPAD7 is 0x67, which is 7 above VK_NUMPAD0, and gives '7'.
        if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
            return static_cast<char>('0' + vk - VK_NUMPAD0);
        return 0;
    }
}

// Reads the state as of the last retrieved message, so a key typed with Shift still gives a
// capital if Shift has been let go before the program gets to it.
bool SyncDown(int vk) { return (Keyboard().sync[vk] & 0x80) != 0; }

// The character a key types on a US layout with the thread's key state; 0 for none.
int LayoutChar(int vk)
{
    const bool shift = SyncDown(VK_SHIFT);
    const bool ctrl = SyncDown(VK_CONTROL);
    const bool alt = SyncDown(VK_MENU);
    if (ctrl && alt)
        return 0; // AltGr types nothing on a US layout
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its place in the alphabet: Ctrl+C is 67 - 65 + 1 = 3. Shift and
        // Caps Lock make no difference.
        if (ctrl)
            return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other: either alone gives a capital, both together a
        // small letter.
        const bool upper = shift != ((Keyboard().sync[VK_CAPITAL] & 0x01) != 0);
        return upper ? vk : vk - 'A' + 'a';
    }
    switch (vk) {
    case VK_RETURN:
        return ctrl ? '\n' : '\r';
    case VK_BACK:
        return ctrl ? 0x7F : '\b';
    case VK_TAB:
        return ctrl ? 0 : '\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    // Past this point a Ctrl chord types only the characters listed; Ctrl+1, for instance, returns
    // 0 and produces no character message.
    if (ctrl) {
        switch (vk) {
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_6: return 0x1D;
        case VK_SPACE: return ' ';
        default: return 0;
        }
    }
    // A key without a shifted symbol falls through to its plain one, so Shift+Space is still a
    // space.
    if (shift)
        if (const char c = ShiftedSymbol(vk))
            return c;
    if (vk >= '0' && vk <= '9')
        return vk;
    return PlainSymbol(vk);
}

// Sets the key's own entry, then derives the generic modifier from both sides. With both Ctrl keys
// held, releasing the left clears VK_LCONTROL but VK_CONTROL stays down until the right one is
// released too.
void SetDown(std::array<BYTE, 256>& state, const KeyCodes& codes, bool down)
{
    auto set = [&](int vk) {
        // Touches only the high bit; the low bit is the toggle state and must survive presses and
        // releases.
        state[vk] = down ? static_cast<BYTE>(state[vk] | 0x80) : static_cast<BYTE>(state[vk] & ~0x80);
    };
    set(codes.variant);
    if (codes.generic == codes.variant) {
        set(codes.generic);
        return;
    }
    // Each right-hand code is the left-hand one plus 1 (VK_LSHIFT 0xA0, VK_RSHIFT 0xA1), which the
    // next line relies on.
    const int left = codes.generic == VK_CONTROL ? VK_LCONTROL : codes.generic == VK_MENU ? VK_LMENU : VK_LSHIFT;
    const bool any = (state[left] & 0x80) || (state[left + 1] & 0x80);
    state[codes.generic] = any ? static_cast<BYTE>(state[codes.generic] | 0x80)
                               : static_cast<BYTE>(state[codes.generic] & ~0x80);
}

} // namespace

bool AsyncDown(int vk) { return (Keyboard().async[vk] & 0x80) != 0; }

UINT ScanCodeOf(int vk)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Indexed by vk - 'A', so the entries must stay in alphabetical order, one for each
        // letter.
        static const BYTE letters[26] = { 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26,
            0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C };
        return letters[vk - 'A'];
    }
    if (vk >= '1' && vk <= '9')
        return 0x02 + (vk - '1');
    // F1 to F10 run on from 0x3B to 0x44; F11 and F12 lie outside that run and have their own
    // cases below.
    if (vk >= VK_F1 && vk <= VK_F10)
        return 0x3B + (vk - VK_F1);
    switch (vk) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return 0x1D;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_SHIFT:
    case VK_LSHIFT: return 0x2A;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2:
    case VK_DIVIDE: return 0x35;
    case VK_RSHIFT: return 0x36;
    case VK_MULTIPLY: return 0x37;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    // From here navigation keys share codes with the keypad. Only the extended bit in lParam
    // separates Home from keypad 7, which is why KeyDown and KeyUp work it out.
    case VK_HOME:
    case VK_NUMPAD7: return 0x47;
    case VK_UP:
    case VK_NUMPAD8: return 0x48;
    case VK_PRIOR:
    case VK_NUMPAD9: return 0x49;
    case VK_SUBTRACT: return 0x4A;
    case VK_LEFT:
    case VK_NUMPAD4: return 0x4B;
    case VK_CLEAR:
    case VK_NUMPAD5: return 0x4C;
    case VK_RIGHT:
    case VK_NUMPAD6: return 0x4D;
    case VK_ADD: return 0x4E;
    case VK_END:
    case VK_NUMPAD1: return 0x4F;
    case VK_DOWN:
    case VK_NUMPAD2: return 0x50;
    case VK_NEXT:
    case VK_NUMPAD3: return 0x51;
    case VK_INSERT:
    case VK_NUMPAD0: return 0x52;
    case VK_DELETE:
    case VK_DECIMAL: return 0x53;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_LWIN: return 0x5B;
    case VK_RWIN: return 0x5C;
    case VK_APPS: return 0x5D;
    default: return 0;
    }
}

// Updates the async state at once and queues a raw event holding the finished lParam; the target
// window is chosen later, in ProduceKey. A first press of 'A' without Alt gives repeat count 1 and
// scan code 0x1E in bits 16 to 23: 0x001E0001. A repeat also sets bit 30: 0x401E0001.
void KeyDown(int vk, bool extended, bool repeat, const std::string& text, bool keypad)
{
    // The code indexes the 256-entry state arrays, so it is checked before anything is touched.
    if (vk <= 0 || vk > 0xFE)
        return;
    const KeyCodes codes = Resolve(vk, extended || (NavigationKey(vk) && !keypad));
    KeyboardState& k = Keyboard();
    // Must be read before SetDown marks the key, or every press would look like a repeat.
    const bool wasDown = (k.async[codes.variant] & 0x80) != 0;
    SetDown(k.async, codes, true);
    // Latched until GetAsyncKeyState reads it, so a key pressed and released between two polls is
    // still noticed. The sided and the generic code each have their own latch.
    k.pressed[codes.variant] = k.pressed[codes.generic] = 1;
    const bool alt = AsyncDown(VK_MENU);
    const bool ctrl = AsyncDown(VK_CONTROL);
    RawEvent e;
    e.kind = RawEvent::Kind::KeyDown;
    e.vk = codes.generic;
    // Alt makes a system key unless Ctrl is down as well, since Ctrl+Alt stands for AltGr. F10 is
    // one even without Alt, though its context bit then stays clear.
    e.sys = codes.generic == VK_F10 || (alt && !ctrl);
    // The context bit: Alt held, on system keys only (WM_KEYDOWN always has it clear).
    e.lParam = 1 | (static_cast<LPARAM>(ScanCodeOf(codes.variant)) << 16) | (codes.extended ? (1 << 24) : 0)
        | (alt && e.sys ? (1 << 29) : 0) | ((wasDown || repeat) ? (1 << 30) : 0);
    e.text = text;
    e.pt = CursorScreenPos();
    e.time = GetTickCount();
    QueueRaw(e);
}

void KeyUp(int vk, bool extended, bool keypad)
{
    if (vk <= 0 || vk > 0xFE)
        return;
    const KeyCodes codes = Resolve(vk, extended || (NavigationKey(vk) && !keypad));
    KeyboardState& k = Keyboard();
    SetDown(k.async, codes, false);
    const bool alt = AsyncDown(VK_MENU);
    const bool ctrl = AsyncDown(VK_CONTROL);
    // The state is already updated, so on Alt's own release alt is false unless the other Alt is
    // still held; this flag keeps the release a system key.
    const bool altKey = codes.generic == VK_MENU;
    RawEvent e;
    e.kind = RawEvent::Kind::KeyUp;
    e.vk = codes.generic;
    // Alt's own release is a system key, as are keys released while Alt is held.
    e.sys = codes.generic == VK_F10 || ((alt || altKey) && !ctrl);
    // A release always has bits 30 (was down) and 31 (going up) set: for 'A' without Alt,
    // 0xC01E0001. The cast is there because 1 << 31 does not fit a signed int.
    e.lParam = 1 | (static_cast<LPARAM>(ScanCodeOf(codes.variant)) << 16) | (codes.extended ? (1 << 24) : 0)
        | ((alt || altKey) && e.sys ? (1 << 29) : 0) | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    e.pt = CursorScreenPos();
    e.time = GetTickCount();
    QueueRaw(e);
}

// The whole string travels as one raw event and is split into bytes in ProduceKey. No key state
// changes, since no key is involved.
void TypeText(const std::string& utf8)
{
    if (utf8.empty())
        return;
    RawEvent e;
    e.kind = RawEvent::Kind::Char;
    e.text = utf8;
    e.pt = CursorScreenPos();
    e.time = GetTickCount();
    QueueRaw(e);
}

// The target is looked up when the event is consumed, not when the key was pressed. If handling
// one key moves the focus, the keys queued behind it go to the new window.
void ProduceKey(const RawEvent& e)
{
    // Keys go to the focus window; with none, to the active window as system keys.
    HWND target = GetFocus();
    const bool noFocus = target == nullptr;
    if (noFocus)
        target = GetActiveWindow();
    // The event is dropped here, but the async state has already changed.
    if (!target || !IsWindowEnabled(target))
        return;
    if (e.kind == RawEvent::Kind::Char) {
        if (noFocus)
            return;
        // The unsigned byte keeps wParam within 0 to 255; a signed char such as 0xC3 would be
        // sign-extended into a huge value. The lParam of 1 is just a repeat count.
        for (const unsigned char byte : e.text)
            PostInput(target, WM_CHAR, byte, 1, e.pt, e.time);
        return;
    }
    const bool down = e.kind == RawEvent::Kind::KeyDown;
    const bool sys = e.sys || noFocus;
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Stored with exactly the lParam that the message below carries, because TranslateKeyMessage
    // finds the text by comparing it.
    if (down && !e.text.empty())
        Pending().push_back({ target, static_cast<WPARAM>(e.vk), e.lParam, e.text });
    PostInput(target, message, static_cast<WPARAM>(e.vk), e.lParam, e.pt, e.time);
}

void ReleaseAllKeys()
{
    // Starting at 0x08 leaves the mouse buttons (0x01, 0x02, 0x04) as they are. The releases pass
    // through the raw queue like real ones, so the sync state follows once they are retrieved.
    for (int vk = 0x08; vk < 0xFF; ++vk) {
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
            continue; // released through their variants
        if (AsyncDown(vk))
            KeyUp(vk, false, false);
    }
}

bool AltReleasedAlone() { return Keyboard().altReleasedAlone; }

void ResetInputState()
{
    // The queues must go together with the states: a raw event or pending text left behind would
    // otherwise turn up as input after the reset.
    Keyboard() = KeyboardState {};
    Mouse() = MouseState {};
    Pending().clear();
    ClearRawInput();
    DoubleClickTime() = 500;
}

} // namespace win::input

namespace win {

void NoteInputRetrieved(const MSG& msg)
{
    using namespace input;
    KeyboardState& k = Keyboard();
    const UINT m = msg.message;
    const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool keyUp = m == WM_KEYUP || m == WM_SYSKEYUP;
    // True only from the retrieval of Alt's release until the next input message is retrieved,
    // whatever that is.
    k.altReleasedAlone = false;
    if (keyDown || keyUp) {
        const int vk = static_cast<int>(msg.wParam & 0xFF);
        const bool extended = (msg.lParam & (1 << 24)) != 0;
        KeyCodes codes = Resolve(vk, extended);
        // wParam holds plain VK_SHIFT for either side, so the scan code KeyDown stored (0x36 for
        // the right one) is what identifies it.
        if (vk == VK_SHIFT && ((msg.lParam >> 16) & 0xFF) == 0x36)
            codes.variant = VK_RSHIFT;
        const bool repeat = (msg.lParam & (1 << 30)) != 0;
        // The toggle flips on the first press only; otherwise holding Caps Lock would switch it
        // back and forth with each repeat.
        if (keyDown && !repeat) {
            k.sync[codes.variant] ^= 0x01;
            // For a key without sides both codes name the same entry, and a second flip would undo
            // the first.
            if (codes.variant != codes.generic)
                k.sync[codes.generic] ^= 0x01;
        }
        SetDown(k.sync, codes, keyDown);
        // A fresh Alt press starts the watch and any other key ends it: Alt, F, release Alt leaves
        // altAlone false. A repeat of Alt itself changes nothing.
        if (keyDown && !repeat)
            k.altAlone = codes.generic == VK_MENU;
        else if (keyDown && codes.generic != VK_MENU)
            k.altAlone = false;
        if (keyUp && codes.generic == VK_MENU) {
            k.altReleasedAlone = k.altAlone;
            k.altAlone = false;
        }
        return;
    }
    auto button = [&](int vk, bool down) {
        k.sync[vk] = down ? static_cast<BYTE>(k.sync[vk] | 0x80) : static_cast<BYTE>(k.sync[vk] & ~0x80);
        // A click while Alt is held means its release no longer counts as Alt alone. Moves and
        // wheel turns reach the default case and do not affect this.
        if (down)
            k.altAlone = false;
    };
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        button(VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        button(VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        button(VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        button(VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        button(VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP:
        button(VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

BOOL TranslateKeyMessage(const MSG& msg)
{
    using namespace input;
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return FALSE;
    std::string text;
    auto& pending = Pending();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->hwnd == msg.hwnd && it->wParam == msg.wParam && it->lParam == msg.lParam) {
            text = it->text;
            // Entries ahead of the match go too: they belong to earlier keys that were not
            // translated, and would otherwise pile up or be taken for a later identical key.
            pending.erase(pending.begin(), it + 1);
            break;
        }
    }
    // No host text, as for control characters that were filtered out, so the layout decides. A key
    // that types nothing, such as an arrow, posts no message.
    if (text.empty()) {
        const int c = LayoutChar(static_cast<int>(msg.wParam & 0xFF));
        if (c == 0)
            return FALSE;
        text.assign(1, static_cast<char>(c));
    }
    const UINT charMessage = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Each character message repeats the key's lParam, so a receiver still sees its scan code and
    // Alt bit.
    for (const unsigned char byte : text)
        PostMessage(msg.hwnd, charMessage, byte, msg.lParam);
    return TRUE;
}

} // namespace win

SHORT GetKeyState(int nVirtKey)
{
    if (nVirtKey < 0 || nVirtKey > 0xFF)
        return 0;
    const BYTE s = win::input::Keyboard().sync[nVirtKey];
    // Down fills the whole upper part, so the result is negative: a key that is down and toggled
    // (0x81) returns 0xFF81, one only toggled returns 1.
    return static_cast<SHORT>(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vKey)
{
    if (vKey < 0 || vKey > 0xFF)
        return 0;
    auto& k = win::input::Keyboard();
    const bool down = (k.async[vKey] & 0x80) != 0;
    const bool pressed = k.pressed[vKey] != 0;
    // Reading clears the latch for this code alone: asking about VK_CONTROL leaves the one for
    // VK_LCONTROL set.
    k.pressed[vKey] = 0;
    return static_cast<SHORT>((down ? 0x8000 : 0) | (pressed ? 1 : 0));
}

BOOL GetKeyboardState(BYTE* lpKeyState)
{
    if (!lpKeyState)
        return FALSE;
    const auto& sync = win::input::Keyboard().sync;
    std::copy(sync.begin(), sync.end(), lpKeyState);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* lpKeyState)
{
    if (!lpKeyState)
        return FALSE;
    auto& sync = win::input::Keyboard().sync;
    // Replaces the message-time state only; GetAsyncKeyState does not see the change. The bytes
    // are taken as given, without matching generic modifiers to their sides.
    std::copy(lpKeyState, lpKeyState + 256, sync.begin());
    return TRUE;
}

UINT MapVirtualKey(UINT uCode, UINT uMapType)
{
    switch (uMapType) {
    case MAPVK_VK_TO_VSC:
        return win::input::ScanCodeOf(static_cast<int>(uCode));
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
        // Searches upward, so where keys share a scan code the lowest virtual key wins: 0x47 gives
        // VK_HOME (0x24), not VK_NUMPAD7 (0x67).
        for (int vk = 1; vk < 0xFF; ++vk) {
            // Generic modifiers have lower codes and would be found first, hiding the sided ones
            // that MAPVK_VSC_TO_VK_EX returns. For 0x36 that mode gives VK_RSHIFT, while
            // MAPVK_VSC_TO_VK folds it back to VK_SHIFT.
            if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
                continue;
            if (win::input::ScanCodeOf(vk) == uCode) {
                if (uMapType == MAPVK_VSC_TO_VK) {
                    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
                        return VK_SHIFT;
                    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
                        return VK_CONTROL;
                    if (vk == VK_LMENU || vk == VK_RMENU)
                        return VK_MENU;
                }
                return static_cast<UINT>(vk);
            }
        }
        return 0;
    case MAPVK_VK_TO_CHAR: {
        const int vk = static_cast<int>(uCode);
        if (vk >= 'A' && vk <= 'Z')
            return static_cast<UINT>(vk);
        if (vk >= '0' && vk <= '9')
            return static_cast<UINT>(vk);
        return 0;
    }
    default:
        return 0;
    }
}
