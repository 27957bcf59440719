// Window classes, and the atoms of registered messages and clipboard formats.
#include "win/crt.h"
#include "win/errors.h"
#include "win/windowcore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <mutex>

namespace win {
namespace {

// Program classes stay in front of the layer's, and Register inserts accordingly. FindIn and
// FindByAtom take no lock, so their callers must hold the mutex first. It is not recursive, so
// UnregisterClass, which already holds it, cannot go through FindWindowClass.
struct ClassTable {
    std::mutex mutex;
    std::vector<std::shared_ptr<WindowClass>> classes; // the program's first, in registration order, then the layer's
    // Only counts up, so the atom of an unregistered class is not handed out again.
    ATOM nextAtom = 0xC000;
};

// Function-local statics: classes may be registered from global constructors.
ClassTable& Classes()
{
    static ClassTable table;
    return table;
}

struct AtomTable {
    std::mutex mutex;
    // Names are only appended, because erasing one would shift the atoms of those after it. The
    // numbering is separate from the class atoms, so 0xC000 can stand for a class and for a
    // message at once.
    std::vector<std::string> names; // atom 0xC000 + index
};

AtomTable& Atoms()
{
    static AtomTable table;
    return table;
}

// Matches within one group only, so a program class and a layer class may share a name. An empty
// name finds nothing, since Register refuses it.
std::shared_ptr<WindowClass> FindIn(ClassTable& t, const std::string& name, bool layer)
{
    for (const auto& c : t.classes)
        if (c->layerClass == layer && EqualNoCase(c->name, name))
            return c;
    return nullptr;
}

// Looks through both groups. One counter numbers them all, so no two classes compete for an atom.
std::shared_ptr<WindowClass> FindByAtom(ClassTable& t, ATOM atom)
{
    for (const auto& c : t.classes)
        if (c->atom == atom)
            return c;
    return nullptr;
}

// Returns the new atom, or 0 with the last error set. The record copies the names out of wc, so
// the caller's strings need not outlive the call.
ATOM Register(const WNDCLASSEX& wc, bool layer)
{
    // Negative sizes must stop here: cbClsExtra is cast to size_t further down, where -1 would ask
    // for an enormous buffer.
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr || wc.cbClsExtra < 0 || wc.cbWndExtra < 0
        || wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string name = ClassNameOf(wc.lpszClassName);
    if (name.empty() || name.size() > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ClassTable& t = Classes();
    // Held from the duplicate check to the insertion, so two threads cannot both register the same
    // name.
    std::lock_guard lock(t.mutex);
    if (FindIn(t, name, layer)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The last atom given out is 0xFFFE. Stopping here keeps the 16-bit counter from wrapping to
    // 0, which means failure to callers.
    if (t.nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->atom = t.nextAtom++;
    c->style = wc.style;
    c->wndProc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // An empty menuName stands for no menu; the getters turn it back into a null pointer.
    if (wc.lpszMenuName != nullptr)
        c->menuName = ClassNameOf(wc.lpszMenuName);
    c->layerClass = layer;
    c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    // Read now, because the insertion below moves c away.
    const ATOM atom = c->atom;
    // The program's classes are searched before the layer's of the same name.
    if (layer)
        t.classes.push_back(std::move(c));
    else
        t.classes.insert(std::find_if(t.classes.begin(), t.classes.end(), [](const auto& k) { return k->layerClass; }),
                         std::move(c));
    return atom;
}

WNDCLASSEX ToWndClassEx(const WNDCLASS& wc)
{
    // The values follow the field order of WNDCLASSEX. The closing nullptr is the small icon,
    // which WNDCLASS does not have.
    return WNDCLASSEX { sizeof(WNDCLASSEX), wc.style, wc.lpfnWndProc, wc.cbClsExtra, wc.cbWndExtra, wc.hInstance,
        wc.hIcon, wc.hCursor, wc.hbrBackground, wc.lpszMenuName, wc.lpszClassName, nullptr };
}

// Gives equal names, whatever their case, the same number for the life of the process. If the
// third distinct name gets index 2, it is 0xC002 now and on each later call.
UINT AddAtom(LPCSTR name)
{
    if (name == nullptr || *name == '\0' || std::string_view(name).size() > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& t = Atoms();
    std::lock_guard lock(t.mutex);
    for (size_t i = 0; i < t.names.size(); ++i)
        if (EqualNoCase(t.names[i], name))
            return static_cast<UINT>(0xC000 + i);
    // Index 0x3FFF gives 0xFFFF, the last 16-bit value, so the table is full at 0x4000 names.
    if (t.names.size() >= 0x4000) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    t.names.emplace_back(name);
    return static_cast<UINT>(0xC000 + t.names.size() - 1);
}

} // namespace

// Turns a name given as a number into text, so 101 becomes "#101", and a null pointer into an
// empty string. Menu names pass through here too.
std::string ClassNameOf(LPCSTR name)
{
    if (name == nullptr)
        return {};
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

// The class a window is created with: the program's class of that name, else the layer's.
std::shared_ptr<WindowClass> FindWindowClass(LPCSTR name)
{
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    // Null also counts as an integer resource, so it is ruled out first and ends as an empty name
    // that matches nothing. An atom names one exact record, so it reaches a layer class even when
    // a program class hides its name.
    if (name != nullptr && IS_INTRESOURCE(name))
        return FindByAtom(t, static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
    const std::string n = ClassNameOf(name);
    if (auto c = FindIn(t, n, false))
        return c;
    return FindIn(t, n, true);
}

ATOM RegisterLayerClass(const WNDCLASSEX& wc) { return Register(wc, true); }

// Changes the count under the table's lock, the same one UnregisterClass holds while it tests the
// count and erases the class.
void CountClassWindow(WindowClass& c, int delta)
{
    std::lock_guard lock(Classes().mutex);
    c.windows += delta;
}

} // namespace win

ATOM RegisterClass(const WNDCLASS* lpWndClass)
{
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return win::Register(win::ToWndClassEx(*lpWndClass), false);
}

ATOM RegisterClassEx(const WNDCLASSEX* lpWndClass)
{
    if (lpWndClass == nullptr || lpWndClass->cbSize != sizeof(WNDCLASSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return win::Register(*lpWndClass, false);
}

// Removes a program class; the instance is ignored. Once it is gone, a layer class of the same
// name is found again.
BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE)
{
    win::ClassTable& t = win::Classes();
    std::lock_guard lock(t.mutex);
    std::shared_ptr<win::WindowClass> c;
    if (lpClassName != nullptr && IS_INTRESOURCE(lpClassName))
        c = win::FindByAtom(t, static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpClassName)));
    else
        c = win::FindIn(t, win::ClassNameOf(lpClassName), false);
    // The atom search can return a layer class, which is reported as missing and so cannot be
    // removed.
    if (!c || c->layerClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    t.classes.erase(std::find(t.classes.begin(), t.classes.end(), c));
    return TRUE;
}

// Success returns the class atom, which is nonzero because atoms start at 0xC000. The instance
// plays no part in the search.
BOOL GetClassInfoEx(HINSTANCE, LPCSTR lpszClass, LPWNDCLASSEX lpwcx)
{
    const auto c = win::FindWindowClass(lpszClass);
    if (!c || lpwcx == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    lpwcx->cbSize = sizeof(WNDCLASSEX);
    lpwcx->style = c->style;
    lpwcx->lpfnWndProc = c->wndProc;
    lpwcx->cbClsExtra = c->clsExtra;
    lpwcx->cbWndExtra = c->wndExtra;
    lpwcx->hInstance = c->instance;
    lpwcx->hIcon = c->icon;
    lpwcx->hIconSm = c->iconSmall;
    lpwcx->hCursor = c->cursor;
    lpwcx->hbrBackground = c->background;
    // The strings stay valid as long as the class: the record lives in the table.
    lpwcx->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    lpwcx->lpszClassName = c->name.c_str();
    return c->atom;
}

// Fills a full WNDCLASSEX first and copies the fields both structures share, so both queries use
// the same lookup.
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASS lpWndClass)
{
    WNDCLASSEX ex {};
    if (lpWndClass == nullptr || !GetClassInfoEx(hInstance, lpClassName, &ex))
        return FALSE;
    lpWndClass->style = ex.style;
    lpWndClass->lpfnWndProc = ex.lpfnWndProc;
    lpWndClass->cbClsExtra = ex.cbClsExtra;
    lpWndClass->cbWndExtra = ex.cbWndExtra;
    lpWndClass->hInstance = ex.hInstance;
    lpWndClass->hIcon = ex.hIcon;
    lpWndClass->hCursor = ex.hCursor;
    lpWndClass->hbrBackground = ex.hbrBackground;
    lpWndClass->lpszMenuName = ex.lpszMenuName;
    lpWndClass->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    const auto w = win::WindowOrFail(hWnd);
    if (!w)
        return 0;
    if (lpClassName == nullptr || nMaxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return static_cast<int>(win::CopyTextTruncated(w->cls->name, lpClassName, nMaxCount));
}

// The named indexes select a field of the class record; other non-negative ones are byte offsets
// into its extra bytes.
ULONG_PTR GetClassLongPtr(HWND hWnd, int nIndex)
{
    const auto w = win::WindowOrFail(hWnd);
    if (!w)
        return 0;
    const win::WindowClass& c = *w->cls;
    switch (nIndex) {
    case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c.menuName.empty() ? nullptr : c.menuName.c_str());
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.wndProc);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtra);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    default: break;
    }
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // 16 extra bytes and 8-byte values, offset 8 is the last that fits, as 9 + 8 exceeds 16.
    if (nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(ULONG_PTR) > c.extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    ULONG_PTR value = 0;
    // Copied bytewise because the offset need not be aligned for a ULONG_PTR.
    std::memcpy(&value, c.extra.data() + nIndex, sizeof value);
    return value;
}

ULONG_PTR SetClassLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    const auto w = win::WindowOrFail(hWnd);
    if (!w)
        return 0;
    win::WindowClass& c = *w->cls;
    // Read before the switch overwrites the field, since the previous value is the result.
    const ULONG_PTR old = GetClassLongPtr(hWnd, nIndex);
    switch (nIndex) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(dwNewLong); return old;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(dwNewLong); return old;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(dwNewLong); return old;
    case GCLP_HICONSM: c.iconSmall = reinterpret_cast<HICON>(dwNewLong); return old;
    case GCLP_WNDPROC: c.wndProc = reinterpret_cast<WNDPROC>(dwNewLong); return old;
    case GCL_STYLE: c.style = static_cast<UINT>(dwNewLong); return old;
    // These can be read but not set. The extra bytes, for one, were allocated at registration, so
    // a changed size would no longer match the buffer.
    case GCLP_MENUNAME:
    case GCLP_HMODULE:
    case GCL_CBWNDEXTRA:
    case GCL_CBCLSEXTRA:
    case GCW_ATOM:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    default: break;
    }
    if (nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(ULONG_PTR) > c.extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(c.extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
    return old;
}

// Keeps the low 32 bits, enough for a style, size or atom; a wider pointer or handle needs
// GetClassLongPtr.
DWORD GetClassLong(HWND hWnd, int nIndex) { return static_cast<DWORD>(GetClassLongPtr(hWnd, nIndex)); }
DWORD SetClassLong(HWND hWnd, int nIndex, LONG dwNewLong) { return static_cast<DWORD>(SetClassLongPtr(hWnd, nIndex, dwNewLong)); }
WORD GetClassWord(HWND hWnd, int nIndex) { return static_cast<WORD>(GetClassLongPtr(hWnd, nIndex)); }

// Callers that pass the same text get the same message number, from 0xC000 up, or 0 on failure.
UINT RegisterWindowMessage(LPCSTR lpString) { return win::AddAtom(lpString); }

// Clipboard formats share the atom table with registered messages, as on Windows.
UINT RegisterClipboardFormat(LPCSTR lpszFormat) { return win::AddAtom(lpszFormat); }

int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount)
{
    win::AtomTable& t = win::Atoms();
    std::lock_guard lock(t.mutex);
    // The lower bound comes first because the unsigned subtraction would wrap for smaller numbers.
    // Predefined formats such as CF_TEXT lie below it and have no name here.
    if (format < 0xC000 || format - 0xC000 >= t.names.size() || lpszFormatName == nullptr || cchMaxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<int>(win::CopyTextTruncated(t.names[format - 0xC000], lpszFormatName, cchMaxCount));
}
