// Top-level windows across the processes of one group: the processes that share the runtime folder
// ($VELTRANE_HOME/run when VELTRANE_HOME is set, else $XDG_RUNTIME_DIR/veltrane). Each member holds a slot in the
// folder, lists its top-level windows there and listens on one local datagram socket. A window handle carries the
// slot of its process, so a handle that travels in a message parameter is a valid target in the other process.
//
// Window handle values: 0x40000000 | slot << 24 | serial << 2 (slot 0: not in a group). The serial of a slot goes
// on from where the slot's last holder left it, so a value is never reused within the group.
//
// A process that changes groups (tests do, case by case) takes a slot in the new one, its earlier slot when it is
// free. A window it kept from the earlier group carries that group's slot, which in the new group may be another
// process's: such a value names the other process's window, never the kept one. The desktop and the message root,
// which live as long as the process and no other process reaches, carry no slot at all.
#pragma once

#include "win/wintypes.h"

#include <atomic>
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

// Issues the handle of a new window record; null when none is left. The first window of the process joins the
// group of the current runtime folder.
HWND IssueWindowHandle(std::shared_ptr<Window> record);
// The desktop's and the message root's: a value without a slot, from the same serials (no other value of the
// process or of any group is the same), issued without joining a group.
HWND IssueProcessWindowHandle(std::shared_ptr<Window> record);

namespace detail {
// The slot this process holds in its group; 0 while it is in none (then every value it issued is its own).
inline constinit std::atomic<unsigned> heldSlot { 0 };
} // namespace detail

// True when hwnd carries the slot of another process of this process's group: it is never one of this process's
// windows, even if a window kept from an earlier group has the same value. Cheap: every window look-up asks it.
inline bool NamesAnotherProcess(HWND hwnd)
{
    const unsigned slot = SlotOfHandle(hwnd);
    if (slot == 0)
        return false;
    const unsigned held = detail::heldSlot.load(std::memory_order_relaxed);
    return held != 0 && slot != held;
}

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
