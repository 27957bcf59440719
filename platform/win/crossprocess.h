// Top-level windows across the processes of one group: the processes that share the runtime folder
// ($VELTRANE_HOME/run when VELTRANE_HOME is set, else $XDG_RUNTIME_DIR/veltrane). Each member holds a slot in the
// folder, lists its top-level windows there and listens on one local datagram socket. A window handle carries the
// slot of its process, so a handle that travels in a message parameter is a valid target in the other process.
//
// Window handle values: 0x40000000 | slot << 24 | serial << 2 (slot 0: not in a group). The serial of a slot goes
// on from where the slot's last holder left it, so a value is never reused within the group.
#pragma once

#include "win/wintypes.h"

#include <memory>
#include <string>
#include <vector>

namespace win {

struct Window;

constexpr uintptr_t kWindowValueBase = uintptr_t(1) << 30;
constexpr int kSlotShift = 24;
constexpr unsigned kMaxSlot = 63;
constexpr uint32_t kSerialLimit = uint32_t(1) << 22;

inline unsigned SlotOfHandle(HWND hwnd)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    if ((v & ~uintptr_t(0x7FFFFFFF)) != 0 || (v & kWindowValueBase) == 0)
        return 0;
    return static_cast<unsigned>((v >> kSlotShift) & kMaxSlot);
}

// Issues the handle of a new window record (the desktop's and message root's included); null when none is left.
// The first window of the process joins the group of the current runtime folder.
HWND IssueWindowHandle(std::shared_ptr<Window> record);

// The slot of this process in its group, 0 when it is in none.
unsigned OwnSlot();

// True when hwnd names a window of another process of the group (by its slot; whether it is live is not checked).
bool IsForeignWindowHandle(HWND hwnd);

// Registration of this process's top-level windows: on creation, on a new title, on destruction.
void RegisterTopLevelWindow(const Window& w);
void UnregisterTopLevelWindow(HWND hwnd);

// A live foreign top-level window as its process registered it.
struct ForeignWindow {
    HWND hwnd = nullptr;
    DWORD threadId = 0;
    DWORD processId = 0;
    std::string className;
    std::string title;
};
bool LookUpForeignWindow(HWND hwnd, ForeignWindow& out);

// The top-level windows of the group's other live processes, slot by slot, each in its process's order.
std::vector<ForeignWindow> ForeignTopLevelWindows();

// Messages to a foreign window: the message and two integers. Messages whose parameters point at memory are refused
// (ERROR_ACCESS_DENIED). A dead process's window is an invalid handle.
BOOL PostToForeignWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE with the result once the other process answered; FALSE on refusal, a dead target or the time-out (INFINITE:
// none; timedOut tells it).
BOOL SendToForeignWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT& result,
                         bool* timedOut);

// Whether msg may cross between processes: its parameters are plain integers (or handles).
bool MayCrossProcesses(UINT msg);

} // namespace win
