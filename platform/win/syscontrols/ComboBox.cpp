// The "ComboBox" control: a selection field (an embedded Edit for CBS_DROPDOWN) over a "ComboLBox" popup that
// holds the capture while it is down. The list keeps the items; the combo box keeps the field and the drop.
// CBS_SIMPLE has no drop: its list is a child shown below the edit all the time. WS_VSCROLL and
// CBS_DISABLENOSCROLL belong to the list; the combo box's own window never shows a scroll bar. Geometry is in
// ComboBoxLayout.cpp, painting in ComboBoxPaint.cpp, focus and keys in ComboBoxInput.cpp.
#include "win/syscontrols/comboboximpl.h"
#include "win/crt.h"

#include "win/gdi.h"
#include "win/image.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

namespace win::combo {

// Joins a field, an optional edit control and a list window into one control. ComboBoxProc owns a
// Combo per window and offers each message to four handler families in turn; item messages are
// translated for the list, while committed remembers which item the field shows. Drop opens the
// list and CloseUp ends it, and the list's highlight becomes the committed item only on an
// accepted close. Notifications can destroy the window and its Combo, so Notify returns false in
// that case and the caller must then return without touching the Combo.
bool Notify(const Combo& c, int code)
{
    // Copied out first: if the handler destroys the window, WM_NCDESTROY deletes the Combo and c
    // can no longer be read.
    const HWND self = c.hwnd;
    controls::NotifyParent(self, code);
    return IsWindow(self) != FALSE;
}

// ---------------------------------------------------------------------------------------------------------------
// The field.

std::string ItemText(const Combo& c, int index)
{
    const LRESULT n = ToList(c, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    // The list answers a bad index with a negative number, which becomes an empty string here.
    if (n < 0)
        return {};
    // Room for the terminator that LB_GETTEXT writes; the resize below removes it again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    ToList(c, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

namespace {

void SetEditText(Combo& c, const std::string& text)
{
    if (!c.edit)
        return;
    // Raised only around SetWindowText, during which the edit sends its change notifications, so
    // code running inside that call can tell this change from typing.
    c.settingEdit = true;
    SetWindowText(c.edit, text.c_str());
    c.settingEdit = false;
    // With the focus in the edit the whole new text is selected, so the next key typed replaces
    // it.
    if (GetFocus() == c.edit)
        SendMessage(c.edit, EM_SETSEL, 0, -1);
}

} // namespace

void Commit(Combo& c, int index)
{
    // Updates only the field. The list's selection is left to the caller and no notification is
    // sent; -1 empties the field.
    c.committed = index;
    if (c.edit)
        SetEditText(c, index < 0 ? std::string() : ItemText(c, index));
    InvalidateRect(c.hwnd, nullptr, FALSE);
}

namespace {

LRESULT SetCurSel(Combo& c, WPARAM index)
{
    // The list validates the index. It returns LB_ERR, which is -1, for a bad index as well as for
    // a request to clear the selection, so both leave the field empty.
    const LRESULT r = ToList(c, LB_SETCURSEL, index);
    Commit(c, static_cast<int>(r));
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The drop.

void Drop(Combo& c)
{
    if (c.dropped || !c.list || Simple(c))
        return;
    // The handler may destroy the control, hide it or open the list itself, so all three are
    // checked after the call. Notify stands first because c must not be read once it has returned
    // false.
    if (!Notify(c, CBN_DROPDOWN) || !IsWindowVisible(c.hwnd) || c.dropped)
        return;
    RECT r {};
    GetWindowRect(c.hwnd, &r);
    const int width = std::max(c.droppedWidth, static_cast<int>(r.right - r.left));
    const int itemHeight = std::max(1, static_cast<int>(ToList(c, LB_GETITEMHEIGHT)));
    // Counted after CBN_DROPDOWN, since programs often fill the list in that handler.
    const int count = static_cast<int>(ToList(c, LB_GETCOUNT));
    // The dropped height includes the closed field, so that part is taken off, but at least one
    // row and the two border pixels remain.
    const int room = std::max(c.droppedHeight - ClosedHeight(c), itemHeight + 2);
    int height = room;
    if (!(StyleOf(c) & CBS_NOINTEGRALHEIGHT)) {
        // Shrinks the list to whole rows. With room 80 and rows of 16 pixels, (80 - 2) / 16 allows
        // 4 rows: 3 items give a height of 50, 10 items give 66. An empty list still shows one
        // row.
        const int rows = std::clamp(count, 1, std::max(1, (room - 2) / itemHeight));
        height = rows * itemHeight + 2;
    }
    int y = r.bottom;
    const SIZE desktop = DesktopSize();
    // Flips the list above the field when it would run past the bottom of the desktop, but only if
    // it fits there; otherwise it stays below. On a 600 pixel desktop, a field from 560 to 580
    // with a 50 pixel list opens at 510.
    if (y + height > desktop.cy && r.top - height >= 0)
        y = r.top - height;
    c.dropped = true;
    // The highlight starts at the committed item, dropping whatever an earlier quiet close left
    // selected in the list.
    ToList(c, LB_SETCURSEL, static_cast<WPARAM>(c.committed));
    // SWP_NOACTIVATE leaves the activation, and with it the keyboard focus, where it was.
    SetWindowPos(c.list, HWND_TOPMOST, r.left, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (c.committed >= 0)
        ToList(c, LB_SETTOPINDEX, static_cast<WPARAM>(c.committed));
    // Capture goes to the list only once it is visible, so that clicks outside it reach it too.
    SetCapture(c.list);
    InvalidateRect(c.hwnd, nullptr, FALSE);
}

void CloseUp(Combo& c, CloseHow how)
{
    if (!c.dropped)
        return;
    // Cleared before anything is sent, so a nested CloseUp from a handler, or from the loss of
    // capture below, returns at once.
    c.dropped = false;
    // Read before the notifications and before a cancel resets the list, as either could change
    // the highlight.
    const int chosen = static_cast<int>(ToList(c, LB_GETCURSEL));
    if (how == CloseHow::Accept && !Notify(c, CBN_SELENDOK))
        return;
    // Cancelling puts the list's selection back to the committed item. A quiet close sends neither
    // of the two end-of-selection codes and commits nothing.
    if (how == CloseHow::Cancel) {
        ToList(c, LB_SETCURSEL, static_cast<WPARAM>(c.committed));
        if (!Notify(c, CBN_SELENDCANCEL))
            return;
    }
    ShowWindow(c.list, SW_HIDE);
    // The capture may already have passed to another window, which must not lose it.
    if (GetCapture() == c.list)
        ReleaseCapture();
    if (!Notify(c, CBN_CLOSEUP))
        return;
    InvalidateRect(c.hwnd, nullptr, FALSE);
    // Accepting the item that was already shown is no change and sends no CBN_SELCHANGE.
    if (how == CloseHow::Accept && chosen != c.committed) {
        // The field is updated before the notification, so the handler reads the new text. Nothing
        // follows the notification, because c may be gone by then.
        Commit(c, chosen);
        Notify(c, CBN_SELCHANGE);
    }
}

void ToggleDrop(Combo& c)
{
    if (c.dropped)
        CloseUp(c, CloseHow::Accept);
    else
        Drop(c);
}

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Creation.

void Create(Combo& c, const CREATESTRUCT& cs)
{
    // The creation height is that of the dropped control, field included; the window itself is cut
    // down to the closed height by ResizeClosed below.
    c.droppedHeight = cs.cy;
    c.fieldHeight = controls::FontHeight(nullptr) + 2;
    const DWORD style = static_cast<DWORD>(cs.style);
    // The two low style bits hold the kind as a number: simple 1, drop-down 2, drop-down list 3. A
    // test for a single bit would mix them up.
    const bool simple = (style & 0x3) == CBS_SIMPLE;
    // The simple kind gets a visible child list; the others get a hidden popup, which can reach
    // outside the combo box and its parent.
    DWORD listStyle = WS_BORDER | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY
        | (simple ? WS_CHILD | WS_VISIBLE : WS_POPUP | LBS_COMBOBOX);
    // Taken from listScroll, because WM_NCCREATE has already removed WS_VSCROLL from the combo
    // box's own style.
    if (c.listScroll)
        listStyle |= WS_VSCROLL;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    if ((style & CBS_DISABLENOSCROLL) && c.listScroll)
        listStyle |= LBS_DISABLENOSCROLL;
    if (simple)
        c.list = CreateWindowEx(0, "ListBox", "", listStyle, 0, 0, std::max(1, cs.cx), std::max(1, cs.cy), c.hwnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), cs.hInstance, nullptr);
    else
        c.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle, 0, 0,
                                std::max(1, cs.cx), std::max(1, cs.cy), c.hwnd, nullptr, cs.hInstance, c.hwnd);
    // Only the drop-down list has no edit, and c.edit stays null for it; code throughout this
    // control tests that pointer to tell the two cases apart.
    if ((style & 0x3) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (style & CBS_AUTOHSCROLL)
            editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE)
            editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE)
            editStyle |= ES_LOWERCASE;
        c.edit = CreateWindowEx(0, "Edit", cs.lpszName ? cs.lpszName : "", editStyle, 0, 0, 1, 1, c.hwnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), cs.hInstance, nullptr);
        // Routes the edit's messages through EditSubclass and keeps the previous procedure in
        // editProc, which is needed to pass messages on.
        if (c.edit)
            c.editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclass)));
    }
    // Sizes the window before placing the edit in it; a change of font or field height repeats the
    // two calls in the same order.
    ResizeClosed(c);
    PlaceEdit(c);
}

LRESULT GetText(const Combo& c, WPARAM size, LPARAM buffer)
{
    if (c.edit)
        return SendMessage(c.edit, WM_GETTEXT, size, buffer);
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    // Without an edit the text is that of the committed item, not of the list's highlight, which
    // may differ while the list is down.
    const std::string text = c.committed >= 0 ? ItemText(c, c.committed) : std::string();
    return static_cast<LRESULT>(win::CopyTextTruncated(text, out, size));
}

LRESULT SetText(Combo& c, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    if (c.edit) {
        SetEditText(c, text ? text : "");
        return TRUE;
    }
    // A start index of -1 searches from the first item. Without an edit only the text of an
    // existing item can be set; with no match the selection stays and CB_ERR is returned.
    const LRESULT found = ToList(c, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
    if (found == LB_ERR)
        return CB_ERR;
    SetCurSel(c, static_cast<WPARAM>(found));
    return TRUE;
}

// The items and the selection, which the list keeps.
std::optional<LRESULT> OnListMessage(Combo& c, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // The result is the index the item really got, which in a sorted list need not be the end.
        // With item 2 committed, an insertion at 1 makes it 3 and one at 5 leaves it; errors are
        // negative and change nothing.
        const LRESULT r = ToList(c, msg == CB_ADDSTRING ? LB_ADDSTRING : LB_INSERTSTRING, wParam, lParam);
        if (r >= 0 && r <= c.committed) // the field keeps showing the same item
            ++c.committed;
        return r;
    }
    case CB_DELETESTRING: {
        const LRESULT r = ToList(c, LB_DELETESTRING, wParam, lParam);
        // Deleting the committed item empties the field. Deleting an earlier one only shifts the
        // index: with 4 committed, removing item 1 makes it 3 and the text stays.
        if (r != LB_ERR) {
            const int index = static_cast<int>(wParam);
            if (index == c.committed)
                Commit(c, -1);
            else if (index < c.committed)
                --c.committed;
        }
        return r;
    }
    case CB_RESETCONTENT:
        ToList(c, LB_RESETCONTENT);
        Commit(c, -1);
        return CB_OKAY;
    case CB_GETCOUNT: return ToList(c, LB_GETCOUNT);
    case CB_GETLBTEXT: return ToList(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(c, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return ToList(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return ToList(c, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return ToList(c, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(c, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return ToList(c, LB_SETTOPINDEX, wParam) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_INITSTORAGE: return ToList(c, LB_INITSTORAGE, wParam, lParam);
    case CB_SETHORIZONTALEXTENT: return ToList(c, LB_SETHORIZONTALEXTENT, wParam);
    case CB_GETHORIZONTALEXTENT: return ToList(c, LB_GETHORIZONTALEXTENT);
    case CB_SETLOCALE: return ToList(c, LB_SETLOCALE, wParam);
    case CB_GETLOCALE: return ToList(c, LB_GETLOCALE);
    case CB_GETCURSEL: return ToList(c, LB_GETCURSEL);
    case CB_SETCURSEL: return SetCurSel(c, wParam);
    case CB_SELECTSTRING: {
        const LRESULT found = ToList(c, LB_FINDSTRING, wParam, lParam);
        // If nothing matches, the selection and the field stay as they were.
        if (found != LB_ERR)
            SetCurSel(c, static_cast<WPARAM>(found));
        return found;
    }
    // No value means the message is not for this family, and ComboBoxProc tries the next one; a
    // message that was handled must return a value, even if it is 0.
    default: return std::nullopt;
    }
}

// The drop, the heights and the field's edit.
std::optional<LRESULT> OnFieldMessage(Combo& c, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(c);
        else
            CloseUp(c, CloseHow::Quiet);
        return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT* out = reinterpret_cast<RECT*>(lParam);
        if (!out)
            return CB_ERR;
        GetWindowRect(c.hwnd, out);
        // Describes the control as if dropped downwards, from the top of the field, whether or not
        // the list is open.
        out->right = out->left + std::max(c.droppedWidth, static_cast<int>(out->right - out->left));
        out->bottom = out->top + std::max(c.droppedHeight, ClosedHeight(c));
        return TRUE;
    }
    case CB_SETDROPPEDWIDTH: {
        const int width = static_cast<int>(static_cast<intptr_t>(wParam));
        if (width < 0 || width > 0x7FFF)
            return CB_ERR;
        c.droppedWidth = width;
        // Answers with the width in effect, since the list never opens narrower than the field.
        // The stored width applies from the next drop.
        return std::max(width, static_cast<int>(ClientOf(c).right));
    }
    case CB_GETDROPPEDWIDTH: {
        RECT r {};
        GetWindowRect(c.hwnd, &r);
        return std::max(c.droppedWidth, static_cast<int>(r.right - r.left));
    }
    case CB_SETITEMHEIGHT: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        const int h = static_cast<int>(lParam);
        if (h <= 0 || h > 255 || index < -1)
            return CB_ERR;
        if (index != -1)
            return ToList(c, LB_SETITEMHEIGHT, 0, MAKELPARAM(h, 0)) == LB_ERR ? CB_ERR : CB_OKAY;
        c.fieldHeight = h;
        ResizeClosed(c);
        PlaceEdit(c);
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        // Index -1 stands for the field, whose height is kept here; the heights of items are kept
        // by the list.
        if (index == -1)
            return c.fieldHeight;
        if (index < -1)
            return CB_ERR;
        return ToList(c, LB_GETITEMHEIGHT, wParam);
    }
    case CB_SETEXTENDEDUI: c.extendedUI = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return c.extendedUI ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (c.edit)
            SendMessage(c.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!c.edit)
            return CB_ERR;
        return SendMessage(c.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!c.edit)
            return CB_ERR;
        // Start and end are signed 16-bit halves and must be widened with their sign: an lParam of
        // 0xFFFF0000 gives start 0 and end -1, which selects all the text.
        SendMessage(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<intptr_t>(static_cast<SHORT>(LOWORD(lParam)))),
                    static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))));
        return TRUE;
    case CB_DIR: return CB_ERR;
    default: return std::nullopt;
    }
}

// The window's own messages: creation and destruction, size, font, painting and the text.
std::optional<LRESULT> OnWindowMessage(Combo& c, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = c.hwnd;
    switch (msg) {
    case WM_CREATE:
        Create(c, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        // Returning -1 from WM_CREATE makes the window's creation fail, so no combo box goes on
        // without a list.
        return c.list ? 0 : -1;
    case WM_DESTROY:
        // A popup list is not a child window, so it is destroyed explicitly. With list null and
        // dropped false, Drop and CloseUp return at once for calls arriving before WM_NCDESTROY.
        if (c.list)
            DestroyWindow(c.list);
        c.list = nullptr;
        c.dropped = false;
        return 0;
    case WM_WINDOWPOSCHANGING: OnPosChanging(c, *reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_SIZE: PlaceEdit(c); PlaceList(c); InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_SETFONT:
        c.font = reinterpret_cast<HFONT>(wParam);
        // The field follows the font, which overrides a height set earlier with CB_SETITEMHEIGHT.
        c.fieldHeight = controls::FontHeight(c.font) + 2;
        SendMessage(c.list, WM_SETFONT, wParam, FALSE);
        if (c.edit)
            SendMessage(c.edit, WM_SETFONT, wParam, lParam);
        ResizeClosed(c);
        PlaceEdit(c);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c.font);
    case WM_PAINT:
    case WM_PRINTCLIENT: return controls::PaintMessage(hwnd, msg, wParam, [&c](HWND, HDC dc) { Paint(c, dc); });
    // Claims the background is erased, which avoids flicker but obliges Paint to cover the whole
    // client area.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE:
        if (c.edit)
            EnableWindow(c.edit, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX: {
        // The edit and the list ask their parent, this window, for colours; passing the question
        // up lets the program's own window choose them.
        const HWND parent = GetParent(hwnd);
        return parent ? SendMessage(parent, msg, wParam, lParam) : 0;
    }
    case WM_SETTEXT: return SetText(c, lParam);
    case WM_GETTEXT: return GetText(c, wParam, lParam);
    case WM_GETTEXTLENGTH:
        if (c.edit)
            return GetWindowTextLength(c.edit);
        return c.committed >= 0 ? ToList(c, LB_GETTEXTLEN, static_cast<WPARAM>(c.committed)) : 0;
    default: return std::nullopt;
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // The state is made at WM_NCCREATE, so it exists before WM_CREATE builds the child
        // windows, and it is kept in the window's extra bytes until WM_NCDESTROY.
        auto* c = new Combo;
        c->hwnd = hwnd;
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(c));
        // The scroll bar is the list's; the field has none.
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        c->listScroll = (style & WS_VSCROLL) != 0;
        if (style & (WS_VSCROLL | WS_HSCROLL))
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    Combo* c = StateOf(hwnd);
    // Some messages arrive before WM_NCCREATE or after the state is gone and get the default
    // treatment.
    if (!c)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // The slot is emptied before the delete, so a later message finds no state instead of a
        // freed one.
        SetWindowLongPtr(hwnd, 0, 0);
        delete c;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // The first family that returns a value ends the search, so the order matters if two handle
    // the same message. The result is returned without reading c again, as the handler may have
    // destroyed the window.
    for (const auto family : {OnWindowMessage, OnInputMessage, OnListMessage, OnFieldMessage})
        if (const std::optional<LRESULT> result = family(*c, msg, wParam, lParam))
            return *result;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace
} // namespace win::combo

namespace win {

void RegisterComboBoxClass()
{
    // Create needs the list classes, so they are registered before any combo box can be made.
    RegisterListBoxClass();
    static std::once_flag once;
    controls::RegisterControlClassOnce(once, "ComboBox", combo::ComboBoxProc, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace win
