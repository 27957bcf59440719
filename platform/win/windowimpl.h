// The window manager's internal records, for the files of the layer that work on windows (input, non-client
// painting, scroll bars, controls). Only the window core changes a record's layout or its tree links; other files
// read the records and change windows through the public calls.
#pragma once

#include "display/Raster.h"
#include "win/region.h"
#include "win/window.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC wndProc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr; // a brush, or COLOR_* + 1
    std::string menuName;        // "#<id>" for a numeric menu resource
    bool layerClass = false;     // registered by the layer: found after the program's classes of the same name
    std::vector<BYTE> extra;     // class extra bytes
    int windows = 0;             // live windows of the class (UnregisterClass fails while any exists)
};

// Storage of a window's own scroll bars (WS_HSCROLL / WS_VSCROLL); the scroll-bar calls own the behaviour.
struct ScrollBarState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    UINT disabledArrows = 0; // ESB_DISABLE_* bits
};

struct Window {
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC wndProc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0; // GWLP_ID, stored whole
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr; // the menu bar of a top-level window
    HWND parent = nullptr; // the desktop window for top-level windows; never null once created
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order, top first (GW_CHILD is children.front())
    RECT rect {};   // window rectangle in the parent's client coordinates (screen coordinates for top-level windows)
    RECT client {}; // client rectangle relative to the window rectangle's top-left corner
    std::string text;
    HFONT font = nullptr;
    HICON iconBig = nullptr;   // WM_SETICON
    HICON iconSmall = nullptr;
    std::vector<std::pair<std::string, HANDLE>> props; // SetProp; an atom name is kept as "#<atom>"
    std::vector<BYTE> extra;                             // window extra bytes
    ScrollBarState hscroll;
    ScrollBarState vscroll;
    HWND lastActivePopup = nullptr;

    // Life cycle: created once WM_NCCREATE succeeded; destroying from DestroyWindow's first message; destroyed once
    // the handle is stale (the record lives on only while some call still holds it).
    bool created = false;
    bool destroying = false;
    bool destroyed = false;
    bool parentNotified = false; // WM_PARENTNOTIFY(WM_CREATE) went out, so its WM_DESTROY counterpart is due

    RECT normalRect {}; // restored rectangle of a minimised or maximised window (parent coordinates)
    bool restoreToMaximized = false;
    bool redrawDisabled = false; // WM_SETREDRAW FALSE

    // Painting: the update region in client coordinates and what BeginPaint still owes.
    Region update;
    bool eraseNeeded = false;
    bool frameNeeded = false;   // a WM_NCPAINT is owed, sent by the next BeginPaint or early erase
    bool frameInUpdate = false; // the frame is part of the update region: a WM_PAINT is due for it
    bool internalPaint = false;
    bool inPaint = false;
    bool eraseUnhandled = false; // WM_ERASEBKGND sent early returned FALSE: BeginPaint reports fErase TRUE
    bool paintCounted = false;   // counted in its thread's paint-pending total

    // Top-level windows: the backing raster of the whole window rectangle, where the window and its children draw.
    std::shared_ptr<display::Raster> raster;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool IsVisibleStyle() const { return (style & WS_VISIBLE) != 0; }
    bool IsEnabledStyle() const { return (style & WS_DISABLED) == 0; }
    LONG Width() const { return rect.right - rect.left; }
    LONG Height() const { return rect.bottom - rect.top; }
};

using WindowPtr = std::shared_ptr<Window>;

// Registers a class of the layer (controls, "#32768" ...): CreateWindowEx finds the program's classes of the same
// name first. 0 with ERROR_CLASS_ALREADY_EXISTS when the layer already has it.
ATOM RegisterLayerClass(const WNDCLASSEX& wc);

// ---------------------------------------------------------------------------------------------------------------
// Look-ups. A stale, foreign or null handle gives null and the record is never touched.

WindowPtr FindWindowRecord(HWND hwnd);
// Like FindWindowRecord, and sets ERROR_INVALID_WINDOW_HANDLE on failure.
WindowPtr WindowOrFail(HWND hwnd);

// A record for one call that sends no message and calls out to nothing (no window procedure, hook or callback),
// so nothing can destroy the window meanwhile: the calls that only read or set a record's fields. A window of the
// calling thread is borrowed from the handle table without taking a reference (only its own thread removes it:
// FreeWindow hands another thread's record to that thread to release); any other window is held.
class WindowRef {
public:
    WindowRef() = default;
    explicit WindowRef(Window* borrowed) : raw_(borrowed) { }
    explicit WindowRef(WindowPtr held) : raw_(held.get()), held_(std::move(held)) { }
    explicit operator bool() const { return raw_ != nullptr; }
    Window* operator->() const { return raw_; }
    Window& operator*() const { return *raw_; }

private:
    Window* raw_ = nullptr;
    WindowPtr held_;
};
WindowRef FindWindowForCall(HWND hwnd);
// Like FindWindowForCall, and sets ERROR_INVALID_WINDOW_HANDLE on failure.
WindowRef WindowForCallOrFail(HWND hwnd);
HWND DesktopHandle();
bool IsDesktop(HWND hwnd);
// GetWindowLongPtr(hwnd, index) for an index into the extra bytes, of a record found already (0 with
// ERROR_INVALID_INDEX outside them): a control reads its state from there for every message it gets.
LONG_PTR ExtraLongPtr(const Window& w, int index);
// GetParent and GetDlgCtrlID of a record found already.
HWND ParentOf(const Window& w);
int ControlIdOf(const Window& w);
bool IsTopLevel(const Window& w); // its parent is the desktop
// The top-level window holding w (w itself for a top-level window); null for the desktop and message-only windows.
WindowPtr TopLevelOf(const Window& w);

// Geometry. "Raster" coordinates are those of the top-level window's backing raster (its window rectangle).
RECT WindowRectOnScreen(const Window& w);
RECT ClientRectOnScreen(const Window& w);
POINT ClientOriginOnScreen(const Window& w);
RECT WindowRectInRaster(const Window& w);
RECT ClientRectInRaster(const Window& w);
// Mirrored layout (WS_EX_LAYOUTRTL): the window's client x is measured from the right edge of its client area, its
// children are placed from there, and its DCs are mirrored. Window records keep their parent's client coordinates
// (mirrored ones under a mirrored parent) and update regions their own client coordinates.
bool IsMirrored(const Window& w);
LONG ClientWidth(const Window& w);
// The client area in the parent's client coordinates.
RECT ClientRectInParent(const Window& w);
// Client pixels to the screen and back.
POINT ClientPointToScreen(const Window& w, POINT p);
POINT ScreenPointToClient(const Window& w, POINT p);
// A region of the client area (of the whole window when whole) in raster coordinates, and a raster region in client
// coordinates.
Region ClientRegionToRaster(const Window& w, const Region& client, bool whole);
Region RasterRegionToClient(const Window& w, const Region& raster);
// Visible and not minimised, with every ancestor visible.
bool IsShownOnScreen(const Window& w);
// The part of the window (client area only when clientOnly) where its drawing shows, in raster coordinates: inside
// every ancestor's client area, less the siblings above it and above each ancestor that clip (WS_CLIPSIBLINGS), less
// its visible children when clipChildren. Empty for a hidden window.
Region VisibleRegion(const Window& w, bool clientOnly, bool clipChildren);

// The core of default window processing (window text, WM_NCCREATE, WM_WINDOWPOSCHANGED to WM_SIZE and WM_MOVE,
// WM_CLOSE, WM_PAINT validation, WM_ACTIVATE focus, WM_CANCELMODE capture release, WM_SETREDRAW, WM_SYSTIMER ...).
// DefWindowProc handles the non-client area, input and the classic look, and passes everything else here.
LRESULT CoreDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A record of the calling thread may be borrowed (FindWindowForCall).
LRESULT CoreDefWindowProc(Window& w, UINT msg, WPARAM wParam, LPARAM lParam);

// The default size limits of a window before WM_GETMINMAXINFO (the desktop, the frame, the minimum track size).
MINMAXINFO DefaultMinMaxInfo(const Window& w);

// GetWindowLongPtr(hwnd, readIndex) and, when that gives a non-zero value, SetWindowLongPtr(hwnd, clearIndex, 0),
// last errors included, with one look-up: DefDlgProc reads its procedure and clears the result for every message.
// Both indexes are offsets into the extra bytes.
LONG_PTR GetWindowLongPtrThenClear(HWND hwnd, int readIndex, int clearIndex);

// Sends a message to a window of this thread through its procedure (hooks and trace included), no checks.
LRESULT CallWindowProcedure(const Window& w, UINT msg, WPARAM wParam, LPARAM lParam);
// SendMessage to a window already looked up (a call that resolved the handle does not resolve it again).
LRESULT SendToWindow(const Window& w, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------------------------
// Input lane (the input files feed it).

// Queues a ready input message on the thread of msg.hwnd; retrieved after posted messages and before paint and
// timers. Retrieval calls the WH_MOUSE / WH_KEYBOARD hooks (a non-zero result drops it), then
// NoteInputRetrieved. FALSE for a stale window.
BOOL PostInputMessage(const MSG& msg);
// The cursor's screen position, as the input files last set it; stamped into every queued message.
POINT CursorScreenPos();
void SetCursorScreenPos(POINT pt);

// ---------------------------------------------------------------------------------------------------------------
// The desktop (desktop.cpp).

SIZE DesktopSize();
// Resizes the desktop: WM_DISPLAYCHANGE (wParam 32, lParam MAKELPARAM(w, h)) to the top-level windows, maximised
// windows follow. Sizes below 64 x 64 or above the raster limit are refused.
void SetDesktopSize(int width, int height);
// The composed desktop, recomposed first where it is stale.
std::shared_ptr<const display::Raster> DesktopRaster();
// Composes what changed and shows it on the host window; without one it leaves composing to DesktopRaster.
void FlushDesktop();
// The desktop colour's pixels where no window lies. Also used by the desktop window's own DC.
uint32_t DesktopBackgroundPixel();

// ---------------------------------------------------------------------------------------------------------------
// The thread's message machinery as tests and the layer's loops see it.

// Milliseconds (on win::TickNow's clock) of the next timer due on this thread; false when none is set.
bool NextTimerDue(ULONGLONG& dueMs);
// TRUE when a sent, posted or input message, a paint or a due timer waits for this thread.
bool HasPendingWork();

// Called with each message delivered to a window procedure (sent or dispatched), for the harness's trace.
struct TraceEntry {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool sent; // through SendMessage rather than dispatched from the queue
};
using TraceHook = std::function<void(const TraceEntry&)>;
void SetTraceHook(TraceHook hook);

// In tests, a thread that would block (GetMessage, WaitMessage, a modal loop with nothing to do) calls this hook
// instead of sleeping on the virtual clock: it runs a scripted step or advances virtual time and returns true, or
// returns false when nothing can happen any more, and the layer then posts WM_QUIT so every loop ends.
struct ModalLoop;
using IdleWaitHook = std::function<bool(const ModalLoop* loop)>;
void SetIdleWaitHook(IdleWaitHook hook);

// Waits (for real) up to timeoutMs for another thread to post or send something to this thread; true when it did.
bool WaitForOtherThreads(int timeoutMs);

// Between tests in one process: destroys this thread's windows and empties its queue, timers and loops' state.
void ResetThreadForTesting();

} // namespace win
