// Window longs, extra bytes, properties and window text.
#include "win/crossprocess.h" // cross-process windows
#include "win/crt.h"
#include "win/errors.h"
#include "win/windowcore.h"

#include <algorithm>
#include <cstring>

namespace win {
namespace {

// Reads and changes the values attached to a window: its longs, extra bytes, properties and text.
// Negative indexes name fields of the record, while indexes from 0 up are byte offsets into the
// extra bytes, checked here before anything is copied. Calls that only touch fields borrow the
// record; those that send messages or run a callback hold it, because the window may be destroyed
// meanwhile. Text goes through the window procedure by message, except for a window of another
// process, whose registered title is read directly.
bool ExtraIndexOk(const Window& w, int index, size_t size)
{
    // The sign is tested before the cast: -1 would become a huge size_t, and adding 8 would wrap
    // round to 7 and pass. With 12 extra bytes, an 8-byte value fits at offset 4 but not at 5.
    return index >= 0 && static_cast<size_t>(index) + size <= w.extra.size();
}

// The caller must have checked the range. The copy is bytewise because an offset such as 2 need
// not be aligned for T.
template <class T>
T ReadExtra(const Window& w, int index)
{
    T value {};
    std::memcpy(&value, w.extra.data() + index, sizeof value);
    return value;
}

template <class T>
void WriteExtra(Window& w, int index, T value)
{
    std::memcpy(w.extra.data() + index, &value, sizeof value);
}

// The Get and Set calls' reading and storing of the extra bytes: 0 with ERROR_INVALID_INDEX outside them.
template <class T>
T GetExtra(const Window& w, int index)
{
    if (!ExtraIndexOk(w, index, sizeof(T))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Success leaves the last error alone, so a stored 0 differs from a bad index only if the
    // caller cleared the error beforehand.
    return ReadExtra<T>(w, index);
}

template <class T>
T SetExtra(Window& w, int index, T value)
{
    if (!ExtraIndexOk(w, index, sizeof(T))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    const T old = ReadExtra<T>(w, index);
    WriteExtra(w, index, value);
    return old;
}

// Tells the window before and after a style change and returns the old style. The handler of
// WM_STYLECHANGING gets a pointer to ss and may alter styleNew, so what is stored is read back
// from ss and not from value.
LONG_PTR SetStyle(const WindowPtr& w, int index, DWORD value)
{
    const DWORD old = index == GWL_STYLE ? w->style : w->exStyle;
    STYLESTRUCT ss { old, value };
    SendTo(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (Gone(w))
        return static_cast<LONG_PTR>(old);
    if (index == GWL_STYLE)
        w->style = ss.styleNew;
    else
        w->exStyle = ss.styleNew;
    // The XOR keeps only the bits that differ, so this runs when mirroring really flips. It
    // compares with the stored style, which the handler may have altered.
    if (index == GWL_EXSTYLE && ((old ^ w->exStyle) & WS_EX_LAYOUTRTL))
        MirroringChanged(*w);
    SendTo(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return static_cast<LONG_PTR>(static_cast<LONG>(old));
}

std::string PropName(LPCSTR name) { return ClassNameOf(name); }

// The window's property of that name (names compare without case), or the end of its list.
auto FindProp(Window& w, const std::string& name)
{
    return std::find_if(w.props.begin(), w.props.end(), [&](const auto& prop) { return EqualNoCase(prop.first, name); });
}

} // namespace

LONG_PTR ExtraLongPtr(const Window& w, int index) { return GetExtra<LONG_PTR>(w, index); }

void SetWindowTextInternal(Window& w, const char* text)
{
    w.text = text ? text : "";
    // A title set during WM_NCCREATE is only stored, because created is not set until that message
    // has succeeded.
    if (w.created && !w.destroyed && IsTopLevel(w)) // cross-process windows: the group sees the new title
        RegisterTopLevelWindow(w);
}

} // namespace win

using namespace win;

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    if (!w)
        return 0;
    switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->wndProc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        // The index means the parent for a child window and the owner for any other.
        return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    // The cast through LONG extends the sign: WS_POPUP, 0x80000000, comes back as
    // 0xFFFFFFFF80000000 in a 64-bit LONG_PTR.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->IsChild() ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    default: break;
    }
    // Unknown negative indexes land here too and fail the range check with ERROR_INVALID_INDEX.
    return ExtraLongPtr(*w, nIndex);
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    if (!w)
        return 0;
    if (IsDesktop(hWnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // Cleared so that a caller who gets 0 can tell a previous value of 0 from a failure.
    SetLastError(0);
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWLP_WNDPROC:
        if (dwNewLong == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->wndProc);
        w->wndProc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
    case GWLP_HWNDPARENT:
        // A child's parent is part of the window tree, so SetParent makes the change; writing the
        // field alone would leave the lists of children out of step.
        if (w->IsChild())
            return reinterpret_cast<LONG_PTR>(SetParent(hWnd, reinterpret_cast<HWND>(dwNewLong)));
        old = reinterpret_cast<LONG_PTR>(w->owner);
        // An owner is a top-level window: given a button inside a dialog, GA_ROOT yields the
        // dialog.
        w->owner = dwNewLong ? GetAncestor(reinterpret_cast<HWND>(dwNewLong), GA_ROOT) : nullptr;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
        // Looked up again to get a counted reference, since w may be merely borrowed.
        return SetStyle(FindWindowRecord(hWnd), nIndex, static_cast<DWORD>(dwNewLong)); // it sends messages
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = dwNewLong;
        return old;
    case GWLP_ID:
        if (w->IsChild()) {
            old = w->id;
            w->id = dwNewLong;
        } else {
            old = reinterpret_cast<LONG_PTR>(w->menu);
            w->menu = reinterpret_cast<HMENU>(dwNewLong);
        }
        return old;
    default: break;
    }
    return SetExtra<LONG_PTR>(*w, nIndex, dwNewLong);
}

// Fetches a value and zeroes another slot only when the value is non-zero; a zero or failed read
// writes nothing. If clearIndex is out of range the value is still returned, with
// ERROR_INVALID_INDEX set.
LONG_PTR win::GetWindowLongPtrThenClear(HWND hWnd, int readIndex, int clearIndex)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    if (!w)
        return 0;
    const LONG_PTR value = GetExtra<LONG_PTR>(*w, readIndex);
    if (value == 0)
        return 0;
    // SetWindowLongPtr(hWnd, clearIndex, 0) on the record already found.
    if (IsDesktop(hWnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return value;
    }
    SetLastError(0);
    SetExtra<LONG_PTR>(*w, clearIndex, 0);
    return value;
}

LONG GetWindowLong(HWND hWnd, int nIndex)
{
    // Only four bytes need to fit here, so offset 8 works with 12 extra bytes, where
    // GetWindowLongPtr would need 16.
    if (nIndex >= 0) {
        const WindowRef w = WindowForCallOrFail(hWnd);
        return w ? GetExtra<LONG>(*w, nIndex) : 0;
    }
    return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong)
{
    if (nIndex >= 0) {
        const WindowRef w = WindowForCallOrFail(hWnd);
        return w ? SetExtra<LONG>(*w, nIndex, dwNewLong) : 0;
    }
    // Pointers do not fit a LONG here: those indexes need the Ptr calls, as on 64-bit Windows.
    if (nIndex == GWLP_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, dwNewLong));
}

WORD GetWindowWord(HWND hWnd, int nIndex)
{
    // Negative indexes are not mapped to fields here, so they fail the range check.
    const WindowRef w = WindowForCallOrFail(hWnd);
    return w ? GetExtra<WORD>(*w, nIndex) : 0;
}

WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    return w ? SetExtra<WORD>(*w, nIndex, wNewWord) : 0;
}

BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    if (!w || lpString == nullptr)
        return FALSE;
    const std::string name = PropName(lpString);
    // Names compare without case, so setting "Foo" after "foo" replaces the handle and keeps the
    // first spelling.
    if (const auto it = FindProp(*w, name); it != w->props.end())
        it->second = hData;
    else
        w->props.emplace_back(name, hData);
    return TRUE;
}

HANDLE GetProp(HWND hWnd, LPCSTR lpString)
{
    // Unlike SetProp and RemoveProp, a stale handle here does not set the last error.
    const WindowRef w = FindWindowForCall(hWnd);
    if (!w || lpString == nullptr)
        return nullptr;
    const auto it = FindProp(*w, PropName(lpString));
    return it != w->props.end() ? it->second : nullptr;
}

HANDLE RemoveProp(HWND hWnd, LPCSTR lpString)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    if (!w || lpString == nullptr)
        return nullptr;
    const auto it = FindProp(*w, PropName(lpString));
    if (it == w->props.end())
        return nullptr;
    // Taken before the erase, which invalidates the iterator.
    const HANDLE value = it->second;
    w->props.erase(it);
    return value;
}

int EnumProps(HWND hWnd, PROPENUMPROC lpEnumFunc)
{
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w || lpEnumFunc == nullptr)
        return -1;
    // Stays -1 when the window has no properties; otherwise the last callback result is returned,
    // and a 0 ends the walk.
    int last = -1;
    const auto props = w->props; // the callback may change them
    for (const auto& [key, value] : props) {
        last = lpEnumFunc(hWnd, key.c_str(), value);
        if (!last)
            break;
    }
    return last;
}

BOOL SetWindowText(HWND hWnd, LPCSTR lpString)
{
    if (!WindowOrFail(hWnd))
        return FALSE;
    return SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (lpString == nullptr || nMaxCount <= 0)
        return 0;
    // Emptied first, so a failed look-up still leaves the caller a terminated string.
    lpString[0] = '\0';
    const WindowPtr w = FindWindowRecord(hWnd);
    if (ForeignWindow foreign; !w && IsForeignWindowHandle(hWnd) && LookUpForeignWindow(hWnd, foreign)) {
        // Cross-process windows: the title the other process registered, read without asking it.
        return static_cast<int>(win::CopyTextTruncated(foreign.title, lpString, nMaxCount));
    }
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Sent as a message so that a window procedure keeping its own text can answer.
    return static_cast<int>(
        SendToWindow(*w, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd)
{
    const WindowPtr w = FindWindowRecord(hWnd);
    if (ForeignWindow foreign; !w && IsForeignWindowHandle(hWnd) && LookUpForeignWindow(hWnd, foreign))
        return static_cast<int>(foreign.title.size()); // cross-process windows
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Asks the procedure as GetWindowText does, so one that answers WM_GETTEXT itself has to
    // answer this message to match.
    return static_cast<int>(SendToWindow(*w, WM_GETTEXTLENGTH, 0, 0));
}
