/*
 * Keeps one table from format number to global memory block, guarded by a mutex that each exported
 * function holds for the length of its call. A caller opens the clipboard, empties it, sets or
 * reads blocks and closes it again. Emptying, setting, reading and enumerating fail unless the
 * calling thread is the opener. Between calls the mutex is free, so the recorded thread and window
 * are what keep others out.
 */
#include "win/clipboard.h"

#include "win/errors.h"
#include "win/globalmem.h"

#include <map>
#include <mutex>

namespace {

struct Clipboard {
    std::mutex mutex;
    bool open = false;
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data; // ordered, so enumeration follows the format numbers
};

Clipboard& TheClipboard()
{
    static Clipboard* clipboard = new Clipboard; // never destroyed: a window may empty it after main returns
    return *clipboard;
}

bool OpenedHere(const Clipboard& c) { return c.open && c.openThread == GetCurrentThreadId(); }

// The caller holds the mutex. Clearing the map drops the handles just freed.
void FreeAll(Clipboard& c)
{
    for (auto& [format, mem] : c.data)
        GlobalFree(static_cast<HGLOBAL>(mem));
    c.data.clear();
}

} // namespace

BOOL OpenClipboard(HWND newOwner)
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    // The same thread may open again with the same window, but openings are not counted: one
    // CloseClipboard ends them.
    if (c.open && !(OpenedHere(c) && c.openWindow == newOwner)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.openThread = GetCurrentThreadId();
    c.openWindow = newOwner;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    if (!OpenedHere(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    c.open = false;
    c.openThread = 0;
    c.openWindow = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    if (!OpenedHere(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    FreeAll(c);
    // The owner changes only here, so it outlasts closing.
    c.owner = c.openWindow;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem)
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    if (!OpenedHere(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    // A refused block is not stored and stays the caller's.
    if (format == 0 || mem == nullptr || GlobalSize(static_cast<HGLOBAL>(mem)) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE& slot = c.data[format];
    // Setting the block already held must not free it, or the table would keep a dead handle.
    if (slot && slot != mem)
        GlobalFree(static_cast<HGLOBAL>(slot));
    slot = mem;
    return mem;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    if (!OpenedHere(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    const auto it = c.data.find(format);
    return it == c.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    return c.data.count(format) ? TRUE : FALSE;
}

int CountClipboardFormats()
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    return static_cast<int>(c.data.size());
}

UINT EnumClipboardFormats(UINT format)
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    if (!OpenedHere(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    // Format 0 is never stored, so passing 0 starts the walk. With 1 and 0xC002 held, passing 0, 1
    // and 0xC002 returns 1, 0xC002 and 0.
    const auto it = c.data.upper_bound(format);
    // Lets callers tell the 0 at the end from a failure.
    SetLastError(NO_ERROR);
    return it == c.data.end() ? 0 : it->first;
}

HWND GetClipboardOwner()
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    // The owner may have been destroyed since it emptied the clipboard.
    return c.owner && IsWindow(c.owner) ? c.owner : nullptr;
}

HWND GetOpenClipboardWindow()
{
    Clipboard& c = TheClipboard();
    std::lock_guard lock(c.mutex);
    return c.open ? c.openWindow : nullptr;
}
