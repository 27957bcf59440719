// Virtual-key numbers are written out here because the backend includes no header of the window layer.
#include "display/HostKeys.h"

#include <Qt>

namespace display {
namespace {

// X keysyms of the right-hand modifiers.
constexpr uint32_t kShiftR = 0xffe2;
// The sides are told apart by the keysym, since Qt::Key_Shift, Key_Control and Key_Alt do not say
// which key was pressed.
constexpr uint32_t kControlR = 0xffe4;
constexpr uint32_t kAltR = 0xffea;
constexpr uint32_t kSuperR = 0xffec;
constexpr uint32_t kLevel3Shift = 0xfe03;

// The Qt key picks the modifier and the keysym picks the side. A keysym of 0 matches no right-hand
// constant, so it yields the left code. A result of 0 means "not a modifier" and sends
// TranslateHostKey on to its next table.
int Modifier(int qtKey, uint32_t keysym)
{
    switch (qtKey) {
    case Qt::Key_Shift:
        return keysym == kShiftR ? 0xA1 : 0xA0;
    case Qt::Key_Control:
        return keysym == kControlR ? 0xA3 : 0xA2;
    case Qt::Key_Alt:
        // A level-3 shift that Qt reports as plain Alt still counts as the right Alt key, the same
        // code as Key_AltGr below.
        return keysym == kAltR || keysym == kLevel3Shift ? 0xA5 : 0xA4;
    case Qt::Key_AltGr:
        return 0xA5;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        // The keysym outranks Qt here: even Key_Super_L gives the right-hand code when the keysym
        // is that of the right key.
        return keysym == kSuperR ? 0x5C : 0x5B;
    case Qt::Key_Super_R:
        return 0x5C;
    default:
        return 0;
    }
}

// Keys that are not digits, operators or the decimal point give 0, so keypad Enter or Home falls
// through to NamedKey.
int KeypadKey(int qtKey)
{
    // Qt's digit codes are consecutive, so Key_7 gives 0x60 + 7 = 0x67.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 0x60 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    case Qt::Key_Period:
    // The keypad's decimal key yields a period or a comma depending on the layout; both are the
    // same key.
    case Qt::Key_Comma:
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    default:
        return 0;
    }
}

// Keys that exist both on the keypad and off it share one code here, such as Return and Enter;
// only the keypad flag of the HostKey separates them.
int NamedKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, though the key pressed is the same.
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_Print:
        return 0x2C;
    case Qt::Key_Clear:
        return 0x0C;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_Help:
        return 0x2F;
    case Qt::Key_Space:
        return 0x20;
    default:
        return 0;
    }
}

// Printable keys on a US layout; shifted symbols name the key they are on.
int SymbolKey(int qtKey)
{
    // Qt's codes for letters and digits are their ASCII values, which are also the virtual-key
    // codes: Key_A is 0x41 in both.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    // Only the asterisk above the 8 gets here; one flagged as keypad has already become 0x6A in
    // KeypadKey.
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 0xDE;
    default:
        return 0;
    }
}

} // namespace

// The tables are tried from the most specific to the least, and the first nonzero code wins.
// KeypadKey must come before SymbolKey, or a keypad 5 would be taken for the 5 of the main row.
HostKey TranslateHostKey(int qtKey, uint32_t keysym, bool keypad)
{
    if (const int vk = Modifier(qtKey, keysym))
        return { vk, false };
    // The function keys are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return { 0x70 + (qtKey - Qt::Key_F1), false };
    if (keypad) {
        if (const int vk = KeypadKey(qtKey))
            return { vk, true };
    }
    // The flag is passed on, so keypad Enter becomes 0x0D with keypad set and the main one 0x0D
    // without it.
    if (const int vk = NamedKey(qtKey))
        return { vk, keypad };
    // An unknown key ends here with code 0. A keypad key known only to SymbolKey, such as the
    // equals sign, loses its keypad flag.
    return { SymbolKey(qtKey), false };
}

} // namespace display
