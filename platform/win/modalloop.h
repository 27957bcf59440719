// The one modal message loop of the layer: dialogs, message boxes, menus, moving and sizing, drags and the socket
// wait all run it, so timers, painting, hooks and the tests' scripted steps behave the same in each.
#pragma once

#include "win/window.h"

#include <functional>

namespace win {

struct ModalLoop {
    int filterCode = MSGF_DIALOGBOX; // passed to the WH_MSGFILTER hooks with every message
    HWND window = nullptr;           // the loop's window (dialog, box, menu, window being moved); for dumps
    const char* kind = "";           // "dialog", "messagebox", "menu", "movesize", "drag", "socket" ...
    // Checked before each message and after each wait; the loop returns once it holds.
    std::function<bool()> done;
    // The loop's own handling of a retrieved message (IsDialogMessage, menu keys); true when it consumed it.
    std::function<bool(MSG&)> filter;
    // Called each time the queue has run empty, before waiting (WM_ENTERIDLE).
    std::function<void()> idle;
    // The socket wait: only sent messages and WM_PAINT get through, and the loop returns after each wait (the
    // caller checks its socket between slices); no timer handler runs.
    bool paintOnly = false;
    // Longest wait in one slice, in milliseconds (INFINITE: until something arrives).
    DWORD sliceMs = INFINITE;
    // Sends WM_CANCELMODE to the window holding the capture before the loop starts (dialogs and boxes).
    bool cancelCapture = false;
    // Free for the loop's owner (the dialog record, the menu state) and the tests' scripts.
    void* owner = nullptr;
    // Application loops only: tells one handler's loop from the next (the idle points of one handler share it).
    unsigned long long serial = 0;
};

// The kind of an application's own PeekMessage loop inside a handler. In tests, a PeekMessage there that finds
// the queue empty is an idle point: the idle hook runs a step scripted for this kind, or lets the loop go on
// (its Sleep moves the virtual clock) until the harness's time budget runs out.
inline constexpr const char kApplicationLoopKind[] = "application";

enum class ModalResult {
    Done,  // done() held
    Quit,  // WM_QUIT arrived; it was posted again for the loops outside
    Slice, // a paint-only loop waited once (or its slice ran out)
};

ModalResult RunModalLoop(ModalLoop& loop);

// Runs at every idle point of every modal loop, before the loop's own idle: the layer's boxes, menus and tracking
// loops included, which no framework code of their own reaches. The framework above installs it to free what a
// window left open gathers there. One for the process; null for none.
using ModalIdleHook = void (*)();
void SetModalIdleHook(ModalIdleHook hook);

// The loops running on this thread, innermost last (for the tests' scripts and dumps).
const ModalLoop* CurrentModalLoop();
int ModalLoopDepth();

} // namespace win
