// The dialog manager's keyboard: IsDialogMessage, the tab and group orders, mnemonics, and the item helpers.
#include "win/dialogimpl.h"

#include "win/errors.h"
#include "win/input.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace win {
namespace {

// The style word comes back as a signed long; the cast to DWORD lets the callers test its bits as
// unsigned flags.
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)); }

// Visible and enabled by its own style and those of its parents up to the dialog (a dialog not shown yet still
// has usable controls).
bool Usable(HWND dialog, HWND control)
{
    // The climb stops below the dialog, so the dialog's own visibility is not tested. A control on
    // a hidden or disabled page fails here even when its own style is fine.
    for (HWND w = control; w && w != dialog; w = GetParent(w)) {
        const DWORD style = StyleOf(w);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            return false;
    }
    return true;
}

// The controls in tab order; containers marked WS_EX_CONTROLPARENT (child dialogs on tabs) are entered.
void Collect(HWND dialog, HWND parent, std::vector<HWND>& out, int depth)
{
    // Siblings are walked in window order and a page's controls take the page's place in the list,
    // so tab order is the order of the child windows.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const DWORD style = StyleOf(c);
        // A container that is entered is not listed itself, and a hidden or disabled one is
        // skipped with all it holds. At depth 16 the recursion ends and a further container is
        // listed like a plain control.
        if ((ExStyleOf(c) & WS_EX_CONTROLPARENT) && depth < 16) {
            if ((style & WS_VISIBLE) && !(style & WS_DISABLED))
                Collect(dialog, c, out, depth + 1);
            continue;
        }
        out.push_back(c);
    }
}

// The list is built anew on each call, so it reflects controls shown, hidden or created since the
// last key. It still holds hidden and disabled plain controls; callers filter them with Usable.
std::vector<HWND> Controls(HWND dialog)
{
    std::vector<HWND> list;
    Collect(dialog, dialog, list, 0);
    return list;
}

// The place of control in the list, or of the listed control that holds it (the focus may sit in a child of a
// control, as a grid's cells do); -1 for none.
int IndexOf(const std::vector<HWND>& list, HWND control)
{
    // The climb ends at the first window without WS_CHILD, so a focus in some other top-level
    // window gives -1 rather than a match further up.
    for (HWND w = control; w && (StyleOf(w) & WS_CHILD); w = GetParent(w)) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == w)
                return static_cast<int>(i);
        }
    }
    return -1;
}

// The low four bits of a button's style hold its type as a number, not as flags, so they are
// masked and compared whole. The caller must already know that the control is a button.
bool IsAutoRadio(HWND control) { return (StyleOf(control) & 0x0F) == BS_AUTORADIOBUTTON; }

// The checked radio button of control's group, or control itself.
HWND CheckedInGroup(HWND dialog, HWND control)
{
    HWND c = control;
    for (;;) {
        // The dialog code is asked first because BM_GETCHECK has a meaning only for buttons; the
        // group may hold other controls too.
        if ((DialogCode(c, nullptr) & DLGC_RADIOBUTTON) && SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return c;
        c = GetNextDlgGroupItem(dialog, c, FALSE);
        // Back at the starting control, the whole group has been seen without a checked button,
        // and the start is the answer.
        if (!c || c == control)
            return control;
    }
}

// Compares ch, ignoring case, with the letter after the first single '&'; a later '&' is not
// looked at. In "Save && &Exit" the pair is stepped over as a literal ampersand and 'E' is the
// mnemonic. The bound i + 1 keeps a trailing '&' from reading past the text.
bool HasMnemonic(const std::string& text, int ch)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1])) == std::tolower(ch);
    }
    return false;
}

std::string TextOf(HWND hwnd)
{
    // The buffer has one place more than the reported length for the NUL. The second resize cuts
    // it to the count really copied, which also drops that NUL.
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Acts on the control whose label carries ch as its mnemonic; false when none does.
bool Mnemonic(HWND dialog, HWND focus, int ch)
{
    // Control characters, the space and anything outside ASCII are never mnemonics.
    if (ch <= ' ' || ch >= 0x80)
        return false;
    const std::vector<HWND> list = Controls(dialog);
    const int n = static_cast<int>(list.size());
    const int start = IndexOf(list, focus);
    for (int step = 1; step <= n; ++step) {
        // The search begins after the focus and wraps, so controls sharing a letter are reached in
        // turn and the focused one is tried last. With n = 5 and start = 3 the order is 4, 0, 1,
        // 2, 3; without a start it is 0 to 4.
        const int i = ((start < 0 ? -1 : start) + step) % n;
        const HWND c = list[static_cast<size_t>(i)];
        if (!Usable(dialog, c))
            continue;
        const UINT code = DialogCode(c, nullptr);
        const bool label = (code & DLGC_STATIC) != 0;
        // SS_NOPREFIX means that '&' is plain text in a static. The button test is needed because
        // the same style bit has another meaning in a button's style.
        if (label && (StyleOf(c) & SS_NOPREFIX) && !(code & DLGC_BUTTON))
            continue;
        if (!HasMnemonic(TextOf(c), ch))
            continue;
        if (label) {
            // A label gives the focus to the next control that takes it.
            for (int k = 1; k < n; ++k) {
                const HWND next = list[static_cast<size_t>((i + k) % n)];
                if (Usable(dialog, next) && !(DialogCode(next, nullptr) & DLGC_STATIC)) {
                    DialogSetFocus(dialog, next, true);
                    return true;
                }
            }
            // The key counts as used even when no control after the label can take the focus.
            return true;
        }
        // Push buttons are clicked without first being given the focus. Other controls get the
        // focus below, and check boxes and radio buttons are clicked as well.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(c, BM_CLICK, 0, 0);
            return true;
        }
        DialogSetFocus(dialog, c, true);
        if (code & DLGC_BUTTON)
            SendMessage(c, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

// TranslateMessage turns a key-down into a later WM_CHAR or WM_SYSCHAR, which is the message the
// mnemonic search works on. A key that the dialog consumes never comes here, so it produces no
// character.
void Dispatch(MSG& msg)
{
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

// Sends the dialog the same WM_COMMAND a click would. A default id without a control still sends
// the command, with a null window in lParam; a disabled button only beeps.
void PressDefault(HWND dialog)
{
    const int id = DefaultCommandId(dialog);
    const HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Escape works without a cancel button: the command then goes out with IDCANCEL and a null window.
// A disabled cancel button blocks it with a beep.
void PressCancel(HWND dialog)
{
    const HWND button = GetDlgItem(dialog, IDCANCEL);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Returns true when the key is used up and false when the caller should dispatch it. The code
// argument is the target control's answer for this very message, so a control can claim Tab or the
// arrows for itself.
bool KeyDown(HWND dialog, MSG& msg, UINT code)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (msg.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return false;
        HWND next = GetNextDlgTabItem(dialog, GetFocus(), shift);
        // Tabbing onto a radio button lands on the checked one of its group, so that passing
        // through does not change the user's choice.
        if (next && (DialogCode(next, nullptr) & DLGC_RADIOBUTTON))
            next = CheckedInGroup(dialog, next);
        if (next)
            DialogSetFocus(dialog, next, true);
        return true;
    }
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
        if (code & DLGC_WANTARROWS)
            return false;
        const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
        const HWND focus = GetFocus();
        const HWND next = GetNextDlgGroupItem(dialog, focus, back);
        // A group with no other usable member still swallows the arrow key.
        if (!next || next == focus)
            return true;
        DialogSetFocus(dialog, next, true);
        // Moving by arrow also selects an automatic radio button. Other radio buttons get only the
        // focus here, since they do not check themselves on a click.
        if ((DialogCode(next, nullptr) & DLGC_RADIOBUTTON) && IsAutoRadio(next))
            SendMessage(next, BM_CLICK, 0, 0);
        return true;
    }
    // Return and Escape do not look at code. A control that wants them has to answer
    // DLGC_WANTMESSAGE, which HandleDialogKey tests before it calls here.
    case VK_RETURN:
        PressDefault(dialog);
        return true;
    case VK_ESCAPE:
        PressCancel(dialog);
        return true;
    default:
        return false;
    }
}

} // namespace

// With a message the control can answer for that one key; with null it is asked only what kind of
// control it is. A null control has no code bits set.
UINT DialogCode(HWND control, const MSG* msg)
{
    if (!control)
        return 0;
    return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
        reinterpret_cast<LPARAM>(msg)));
}

int DefaultCommandId(HWND dialog)
{
    const HWND focus = GetFocus();
    // The focus counts only inside this dialog; a button focused in another window must not decide
    // what Enter does here.
    if (focus && IsChild(dialog, focus) && (DialogCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return GetDlgCtrlID(focus);
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // The high word tells whether the low word holds an id at all, so a reply of 0 falls back to
    // IDOK.
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

// Offers a key first to the target control, then to the dialog's navigation, then to the
// mnemonics, and dispatches what is left. True means the message was dealt with, dispatched or
// not, so the caller must not dispatch it again; false means it belongs to another window.
bool HandleDialogKey(HWND dialog, MSG& msg)
{
    if (!IsWindow(dialog) || (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd)))
        return false;
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (key) {
        const HWND target = msg.hwnd;
        const UINT code = DialogCode(target, &msg);
        if (code & DLGC_WANTMESSAGE) {
            Dispatch(msg);
            return true;
        }
        if (msg.message == WM_KEYDOWN && KeyDown(dialog, msg, code))
            return true;
        // A plain character is a mnemonic only when the control does not take characters, so
        // typing into an edit stays typing. The Alt form, WM_SYSCHAR, is tried below without that
        // condition.
        if (msg.message == WM_CHAR && !(code & DLGC_WANTCHARS) && Mnemonic(dialog, GetFocus(), static_cast<int>(msg.wParam)))
            return true;
        if (msg.message == WM_SYSCHAR && Mnemonic(dialog, GetFocus(), static_cast<int>(msg.wParam)))
            return true;
    }
    Dispatch(msg);
    return true;
}

} // namespace win

using namespace win;

BOOL IsDialogMessage(HWND dialog, LPMSG msg)
{
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    // The hook runs after the ownership test, so it sees only this dialog's messages. A nonzero
    // answer means that the hook has consumed the message.
    if (CallMsgFilter(msg, MSGF_DIALOGBOX))
        return TRUE;
    return HandleDialogKey(dialog, *msg) ? TRUE : FALSE;
}

// Looks for the next usable WS_TABSTOP control in either direction, wrapping at the ends. The last
// step comes back to the starting control itself, and if nothing qualifies the given control is
// returned, which may be null.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> list = Controls(dialog);
    const int n = static_cast<int>(list.size());
    if (n == 0)
        return nullptr;
    const int start = IndexOf(list, control);
    for (int step = 1; step <= n; ++step) {
        int i = start < 0 ? (previous ? n - step : step - 1) : (previous ? start - step : start + step);
        // The remainder of a negative number is negative in C++, so n is added before the second
        // one. Going back from index 0 with n = 5 gives -1, then 4.
        i = ((i % n) + n) % n;
        const HWND c = list[static_cast<size_t>(i)];
        if ((StyleOf(c) & WS_TABSTOP) && Usable(dialog, c))
            return c;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> list = Controls(dialog);
    const int at = IndexOf(list, control);
    // A control outside the list has no group and is returned unchanged; a null one gives the
    // first tab stop.
    if (at < 0)
        return control ? control : GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A group runs from a control with WS_GROUP up to the one before the next WS_GROUP, or to the
    // end of the list. The start may be the marked control itself, while the forward scan tests
    // the control after last.
    int first = at;
    while (first > 0 && !(StyleOf(list[static_cast<size_t>(first)]) & WS_GROUP))
        --first;
    int last = at;
    while (last + 1 < static_cast<int>(list.size()) && !(StyleOf(list[static_cast<size_t>(last + 1)]) & WS_GROUP))
        ++last;
    const int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        // The step wraps inside the group, not the list. For a group at 2 to 5 and at = 5, one
        // step forward gives offset (3 + 1) % 4 = 0, which is index 2.
        const int offset = ((at - first + (previous ? -step : step)) % size + size) % size;
        const HWND c = list[static_cast<size_t>(first + offset)];
        if (Usable(dialog, c))
            return c;
    }
    return control;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount)
{
    const HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing item leaves an empty string in the buffer, so a caller that ignores the count
        // does not read old contents.
        if (text && maxCount > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, text, maxCount));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    const HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

// Reads the item's text as a decimal number with blanks allowed around it. Each failure returns 0
// with translated left FALSE, so only that flag tells a failure from a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    const HWND item = GetDlgItem(dialog, id);
    if (!item)
        return 0;
    const std::string text = TextOf(item);
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    // In an unsigned read the minus sign is left in place; it is no digit, so the text is refused.
    if (text[i] == '-' && isSigned) {
        negative = true;
        ++i;
    }
    unsigned long long value = 0;
    size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Testing after each digit keeps the 64-bit value far from overflow, however long the text
        // is.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    if (digits == 0 || text.find_first_not_of(" \t", i) != std::string::npos)
        return 0;
    // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is not.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return 0;
    if (translated)
        *translated = TRUE;
    // Subtracting in unsigned arithmetic gives the two's complement form without signed overflow:
    // -5 becomes 0xFFFFFFFB.
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(value)) : static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The longest result, "-2147483648", takes 11 characters and its NUL.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    const HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    const HWND item = GetDlgItem(dialog, id);
    // A missing item gives 0, the same value as an unchecked button.
    return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!IsWindow(dialog))
        return FALSE;
    // The dialog's children with ids in the range, so an absurd range costs nothing.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        // Each direct child in the id range is sent its state, so a checkId outside the range
        // leaves the whole range unchecked.
        if (id >= firstId && id <= lastId)
            SendMessage(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND item = GetDlgItem(dialog, id);
    // A missing item gives 0, which cannot be told from a control that answers 0.
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}
