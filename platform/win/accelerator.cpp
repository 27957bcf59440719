// Accelerator tables: LoadAccelerators (RT_ACCELERATOR entries of 8 bytes: flags, key, command, padding, the last
// entry flagged 0x80), CreateAcceleratorTable and TranslateAccelerator.
#include "win/menuimpl.h"

#include "win/errors.h"
#include "win/handles.h"
#include "win/input.h"
#include "win/resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// This bit lies outside kFlagBits, so the loader tests it on the raw flags and it never reaches a
// stored fVirt.
constexpr BYTE kLastEntry = 0x80;
constexpr BYTE kFlagBits = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;
constexpr int kMaxEntries = 0x7FFF;

// Held by shared_ptr, so a caller that has looked the table up keeps the entries alive even if the
// handle is destroyed meanwhile.
struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

std::shared_ptr<AcceleratorTable> FindTable(HACCEL table)
{
    auto found = win::LookupHandle<AcceleratorTable>(table, win::HandleKind::Accelerator);
    if (!found)
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return found;
}

HACCEL Issue(std::vector<ACCEL> entries)
{
    auto table = std::make_shared<AcceleratorTable>();
    table->entries = std::move(entries);
    const HACCEL handle = win::IssueHandle<HACCEL>(win::HandleKind::Accelerator, table);
    if (!handle)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

// The high bit of GetKeyState tells whether the key was down as of the thread's last retrieved
// message, which is the state that belongs to the message being translated.
bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Modifiers must match exactly, not merely be present: an entry for Ctrl+S does not fire on
// Ctrl+Shift+S, because Down(VK_SHIFT) differs from its missing FSHIFT.
bool Matches(const ACCEL& a, const MSG& msg)
{
    // Bit 29 of lParam is the context code, set when Alt was held as the key message was made. The
    // Alt test applies to character entries as well as virtual-key ones.
    const bool alt = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR
        ? (msg.lParam & (1 << 29)) != 0 || Down(VK_MENU)
        : Down(VK_MENU);
    if (((a.fVirt & FALT) != 0) != alt)
        return false;
    if (a.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        return a.key == static_cast<WORD>(msg.wParam) && ((a.fVirt & FSHIFT) != 0) == Down(VK_SHIFT)
            && ((a.fVirt & FCONTROL) != 0) == Down(VK_CONTROL);
    }
    // A character entry: the character itself carries Shift and Ctrl ("^C" is 3).
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    return a.key == static_cast<WORD>(msg.wParam);
}

// The owner's menu is asked for the item's state first, as the system does: a disabled item's accelerator sends
// nothing.
bool CommandEnabled(HWND hwnd, WORD command, bool system)
{
    const HMENU menu = system ? GetSystemMenu(hwnd, FALSE) : GetMenu(hwnd);
    if (!menu || IsIconic(hwnd))
        return true;
    // Locate reports here the menu that directly holds the item, which may be a popup of menu.
    HMENU holder = nullptr;
    if (!win::menu::Locate(menu, command, false, &holder))
        return true;
    // The owner may enable, disable or rebuild items in this handler, or even destroy the window,
    // hence the IsWindow test after it.
    SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    if (!IsWindow(hwnd))
        return false;
    if (holder != menu) {
        const int count = std::max(GetMenuItemCount(menu), 0);
        for (int i = 0; i < count; ++i) {
            if (GetSubMenu(menu, i) == holder) {
                SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(holder), MAKELPARAM(i, system ? TRUE : FALSE));
                break;
            }
        }
    }
    // The item is looked up again because the handlers may have replaced it, which would leave an
    // earlier pointer dangling. An item that is gone counts as disabled.
    const win::menu::Item* item = IsWindow(hwnd) ? win::menu::Locate(menu, command, false) : nullptr;
    return item && item->IsEnabled();
}

} // namespace

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel)
{
    if (!paccel || cAccel <= 0 || cAccel > kMaxEntries) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Works on a copy, so masking the flags leaves the caller's array as it was.
    std::vector<ACCEL> entries(paccel, paccel + cAccel);
    for (ACCEL& a : entries)
        a.fVirt &= kFlagBits;
    return Issue(std::move(entries));
}

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName)
{
    const HRSRC info = FindResource(hInstance, lpTableName, RT_ACCELERATOR);
    if (!info)
        return nullptr;
    const HGLOBAL data = LoadResource(hInstance, info);
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    const DWORD size = SizeofResource(hInstance, info);
    std::vector<ACCEL> entries;
    bool last = false;
    // Takes whole 8-byte entries only: with 20 bytes, the entries at 0 and 8 are read and the last
    // 4 bytes are not. The loop stops after the entry that carries the end flag.
    for (DWORD at = 0; bytes && at + 8 <= size && !last; at += 8) {
        WORD flags = 0;
        ACCEL a {};
        std::memcpy(&flags, bytes + at, 2);
        std::memcpy(&a.key, bytes + at + 2, 2);
        std::memcpy(&a.cmd, bytes + at + 4, 2);
        a.fVirt = static_cast<BYTE>(flags & kFlagBits);
        last = (flags & kLastEntry) != 0;
        entries.push_back(a);
    }
    if (!last) {
        SetLastError(ERROR_INVALID_DATA); // empty, cut short or never ended
        return nullptr;
    }
    return Issue(std::move(entries));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    return win::HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(hAccel), win::HandleKind::Accelerator)
        ? TRUE
        : FALSE;
}

int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    const auto table = FindTable(hAccelSrc);
    if (!table)
        return 0;
    const int count = static_cast<int>(table->entries.size());
    // A null destination asks for the number of entries, so the caller can size its buffer.
    if (!lpAccelDst)
        return count;
    // For a table of 5 entries, a request for 3 copies 3, one for 10 copies 5 and a negative one
    // copies none.
    const int copied = std::clamp(cAccelEntries, 0, count);
    std::copy_n(table->entries.begin(), copied, lpAccelDst);
    return copied;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!lpMsg)
        return 0;
    // This reference must last through the loop: the messages sent below can run code that
    // destroys the table while a still points into it.
    const auto table = FindTable(hAccTable);
    if (!table || !IsWindow(hWnd))
        return 0;
    const UINT message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_CHAR && message != WM_SYSCHAR)
        return 0;
    // The first matching entry decides, and later duplicates are not tried.
    for (const ACCEL& a : table->entries) {
        if (!Matches(a, *lpMsg))
            continue;
        // Commands from 0xF000 up are the system's SC_ commands, looked up in the window menu and
        // sent as WM_SYSCOMMAND.
        const bool system = a.cmd >= 0xF000;
        if (!IsWindowEnabled(hWnd) || !CommandEnabled(hWnd, a.cmd, system))
            return 1; // the key was meant for the command: it is eaten, nothing sent
        // In WM_COMMAND the high word 1 marks an accelerator, where a menu choice has 0: command
        // 1000 is sent as 0x000103E8.
        if (system)
            SendMessage(hWnd, WM_SYSCOMMAND, a.cmd, 0);
        else
            SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
