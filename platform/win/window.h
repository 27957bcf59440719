// Windows, window classes, messages and the queue, timers and painting: the window manager as the program sees it.
// Numbers are Windows' own: they cross boundaries (resources, private messages, other processes). The structures
// passed with messages, hooks, system parameters and the window manager's error numbers have headers of their own,
// included here.
#pragma once

#include "win/gdi.h"
#include "win/hooks.h"
#include "win/messagestructs.h"
#include "win/rect.h"
#include "win/showcommands.h"
#include "win/sysparamsinfo.h"
#include "win/waitcodes.h"
#include "win/windowerrors.h"
#include "win/windowmessages.h"
#include "win/wintypes.h"

// Declares the window side of the Win32 API: constants, packing helpers and function prototypes,
// with inline bodies just for the packing helpers and CreateWindow. A program registers a class,
// creates windows from it, then loops over GetMessage, TranslateMessage and DispatchMessage, which
// hands a message to the class's window procedure; what that procedure does not handle goes on to
// DefWindowProc. Coordinates, key states and codes travel packed in WPARAM and LPARAM, so the
// helpers come first. The flag groups belong to particular parameters, and equal numbers in
// different groups are unrelated.
typedef DWORD_PTR* PDWORD_PTR;

// ---------------------------------------------------------------------------------------------------------------
// Message-cracking helpers.

constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int>(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lp)))); }
// The cast through short restores the sign, which matters on desktops that extend above or left of
// the primary monitor. For lp = 0xFFF60014 the high word 0xFFF6 becomes -10 and the low word gives
// x = 20; without the cast y would read 65526.
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int>(static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lp)))); }
// The step through DWORD keeps the upper half of a 64-bit WPARAM zero. With lo = 0 and hi = 0x8000
// the packed LONG is negative, and widening it directly would give 0xFFFFFFFF80000000 instead of
// 0x80000000.
constexpr WPARAM MAKEWPARAM(DWORD_PTR lo, DWORD_PTR hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// Keeps the low 16 bits of both arguments, so negative coordinates survive the round trip: (-10,
// 20) packs to 0x0014FFF6, and GET_X_LPARAM and GET_Y_LPARAM read back -10 and 20. Values outside
// -32768 to 32767 come back changed.
constexpr LPARAM MAKELPARAM(DWORD_PTR lo, DWORD_PTR hi) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
constexpr LRESULT MAKELRESULT(DWORD_PTR lo, DWORD_PTR hi) { return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// The delta is signed: wp = 0xFF880008 gives 0xFF88, which is -120, one notch towards the user.
// The low word, 0x0008 here, holds the key state that GET_KEYSTATE_WPARAM reads.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<short>(HIWORD(wp)); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) { return LOWORD(wp); }
constexpr WORD GET_NCHITTEST_WPARAM(WPARAM wp) { return LOWORD(wp); }
// X button messages carry the button in the high word and the key state in the low word, so this
// and GET_KEYSTATE_WPARAM can read the same wParam.
constexpr WORD GET_XBUTTON_WPARAM(WPARAM wp) { return HIWORD(wp); }
inline POINT MAKEPOINT(LPARAM lp) { return POINT { GET_X_LPARAM(lp), GET_Y_LPARAM(lp) }; }
// Coordinates at the 16-bit width they have inside an LPARAM. Functions that take a POINT need the
// wider form from MAKEPOINT.
struct POINTS {
    SHORT x;
    SHORT y;
};
// Unpacks by value with shifts and casts, not by reinterpreting the LPARAM's memory, so the result
// does not depend on byte order.
inline POINTS MAKEPOINTS(LPARAM lp)
{
    return POINTS { static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))), static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))) };
}
// The result is a number in pointer form, with zero above the low 16 bits. It must not be
// dereferenced; code that accepts a class name or an atom has to tell them apart by those upper
// bits before reading a string.
inline LPCSTR MAKEINTATOM(ATOM atom) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(atom)); }

// ---------------------------------------------------------------------------------------------------------------
// Styles.

#define WS_OVERLAPPED 0x00000000L
// This is the top bit of a 32-bit style, so a style held in a LONG turns negative. Test it with a
// mask, not with a comparison against zero.
#define WS_POPUP 0x80000000L
// For a child window the hMenu argument of CreateWindowEx carries the control identifier, not a
// menu.
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, equal to WS_BORDER | WS_DLGFRAME. A nonzero result of style & WS_CAPTION is also true
// for a window with just a border, so a test for a caption must compare the masked value with
// WS_CAPTION itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// The same bit as WS_GROUP, just as WS_MAXIMIZEBOX is the same bit as WS_TABSTOP. Controls in a
// dialog read them as grouping and tab stops, framed windows as caption buttons, so the bit means
// nothing without knowing the kind of window.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// Adds up to 0x00CF0000. WS_OVERLAPPED contributes nothing because it is zero, so an overlapped
// window is recognised by the absence of WS_POPUP and WS_CHILD.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// Zero names the default and cannot be tested with a mask; look for WS_EX_RIGHT being clear
// instead. WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR work the same way.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_RIGHTSCROLLBAR 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// Without this style a quick second press arrives as another ordinary button-down message, not as
// a double-click message.
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
// This and CS_DROPSHADOW lie above bit 15, so a class style must not be stored in a WORD.
#define CS_IME 0x00010000
#define CS_DROPSHADOW 0x00020000

// GetWindowLong(Ptr) / SetWindowLong(Ptr) indexes
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
// The GWLP_ names have the same values as their GWL_ counterparts and mark fields that may be
// pointer-sized. Use them with the Ptr functions, since a 32-bit LONG would cut a 64-bit address.
// Negative indexes select built-in fields; zero and up are byte offsets into the window's extra
// bytes.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

// GetClassLong(Ptr) indexes
#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
// The atom is a 16-bit value, hence the GCW_ prefix and GetClassWord as its reader.
#define GCW_ATOM (-32)
#define GCL_HICONSM (-34)
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCLP_WNDPROC (-24)
#define GCLP_HICONSM (-34)

// Dialog window extra bytes (the dialog issue fills them)
#define DWLP_MSGRESULT 0
// The offsets follow the pointer size: with 8-byte results and pointers DWLP_DLGPROC is 8 and
// DWLP_USER is 16, with 4-byte ones they are 4 and 8. Use the names, not literal offsets.
#define DWLP_DLGPROC (DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT)))
#define DWLP_USER (DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC)))
#define DLGWINDOWEXTRA 30


// SetWindowPos
#define SWP_NOSIZE 0x0001
// The NO flags switch parts of the call off, so passing 0 moves, resizes and reorders the window
// at once. To have just the frame recalculated after a style change, combine SWP_NOSIZE,
// SWP_NOMOVE, SWP_NOZORDER and SWP_FRAMECHANGED, which gives 0x0027.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOCLIENTSIZE 0x0800 // set by the layer in WM_WINDOWPOSCHANGED: the client size did not change
#define SWP_NOCLIENTMOVE 0x1000 // set by the layer in WM_WINDOWPOSCHANGED: the client did not move
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
#define SWP_STATECHANGED 0x8000

// Shares the value zero with HWND_DESKTOP and the null handle. As an insert-after argument it
// means the top of the Z order; as a window argument to MapWindowPoints, null means the screen.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
// The negative markers go through intptr_t so that they extend to all bits of a 64-bit handle.
// They are markers for particular parameters, not windows to be looked up.
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<intptr_t>(-3)))
#define HWND_DESKTOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<intptr_t>(0xFFFF)))

// The most negative int, -2147483648. Check for it before doing arithmetic on a position or size,
// because a sum such as X + nWidth would otherwise be meaningless or overflow.
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// GetWindow
#define GW_HWNDFIRST 0
// These are consecutive codes for a single relation, not bits, so they cannot be combined. First,
// last, next and previous follow the Z order from top to bottom.
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

// GetAncestor
#define GA_PARENT 1
#define GA_ROOT 2
// Climbs through owners as well as parents, while GA_ROOT follows the parent chain alone; an owned
// dialog is therefore its own root but not its own root owner.
#define GA_ROOTOWNER 3

// ChildWindowFromPointEx
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// ---------------------------------------------------------------------------------------------------------------
// The queue.

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_RAWINPUT 0x0400
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY | QS_RAWINPUT)
// Comes to 0x04BF. QS_ALLINPUT is 0x04FF, the difference being QS_SENDMESSAGE, so a wait on this
// mask does not report messages sent by other threads.
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)
// The queue bits move to the high word so that they fit into wRemoveMsg beside PM_REMOVE: 0x0407
// becomes 0x04070000.
#define PM_QS_INPUT (QS_INPUT << 16)
#define PM_QS_POSTMESSAGE ((QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16)
#define PM_QS_PAINT (QS_PAINT << 16)
#define PM_QS_SENDMESSAGE (QS_SENDMESSAGE << 16)

// InSendMessageEx
#define ISMEX_NOSEND 0x00000000
// A sender is still blocked when this bit is set and ISMEX_REPLIED is clear, so both bits have to
// be tested.
#define ISMEX_SEND 0x00000001
#define ISMEX_NOTIFY 0x00000002
#define ISMEX_CALLBACK 0x00000004
#define ISMEX_REPLIED 0x00000008

// SendMessageTimeout
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008

// MsgWaitForMultipleObjects(Ex); its timeout and results are in win/waitcodes.h
#define MWMO_WAITALL 0x0001
#define MWMO_ALERTABLE 0x0002
#define MWMO_INPUTAVAILABLE 0x0004

// Timers
#define USER_TIMER_MINIMUM 0x0000000A
// In milliseconds this is about 24.9 days; the minimum above is 10 ms.
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// ---------------------------------------------------------------------------------------------------------------
// Painting.

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
// The validating flags are the opposites of the invalidating ones: RDW_VALIDATE against
// RDW_INVALIDATE, RDW_NOERASE against RDW_ERASE. Combining both sides of a pair is contradictory.
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
// Paints before RedrawWindow returns. Without it or RDW_ERASENOW, an invalidated area waits until
// the queue gets round to WM_PAINT.
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// GetDCEx
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
// Says how the hrgnClip argument of GetDCEx is applied: this flag clips to the region,
// DCX_EXCLUDERGN clips it out.
#define DCX_INTERSECTRGN 0x00000080L
#define DCX_EXCLUDEUPDATE 0x00000100L
#define DCX_INTERSECTUPDATE 0x00000200L
#define DCX_LOCKWINDOWUPDATE 0x00000400L
#define DCX_VALIDATE 0x00200000L

// ScrollWindowEx (input implements it)
#define SW_SCROLLCHILDREN 0x0001
// These share the SW_ prefix with the ShowWindow commands and overlap them in value, but are meant
// for scrolling. SW_ERASE has an effect together with this flag.
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
#define SW_SMOOTHSCROLL 0x0010

// ---------------------------------------------------------------------------------------------------------------
// Classes.

ATOM RegisterClass(const WNDCLASS* lpWndClass);
// The caller sets cbSize before the call. A zero atom means failure; a nonzero one can stand in
// for the class name through MAKEINTATOM.
ATOM RegisterClassEx(const WNDCLASSEX* lpWndClass);
BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASS lpWndClass);
BOOL GetClassInfoEx(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEX lpwcx);
// nMaxCount includes the terminating null, so a buffer of 16 holds a name of at most 15
// characters; longer names are cut.
int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount);
DWORD GetClassLong(HWND hWnd, int nIndex);
ULONG_PTR GetClassLongPtr(HWND hWnd, int nIndex);
DWORD SetClassLong(HWND hWnd, int nIndex, LONG dwNewLong);
ULONG_PTR SetClassLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
WORD GetClassWord(HWND hWnd, int nIndex);

// ---------------------------------------------------------------------------------------------------------------
// Windows.

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// An inline function in place of the usual macro, so the arguments are type-checked and the name
// does not replace text elsewhere. It passes 0 as the extended style, which means the
// left-aligned, left-to-right defaults.
inline HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                         int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu, hInstance,
                          lpParam);
}
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);

// The window procedure's default processing (win/defwindowproc*.cpp).
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Used in subclassing: keep the procedure that SetWindowLongPtr returned for GWLP_WNDPROC and pass
// unhandled messages to it through here. Calling the stored value directly is not portable, as it
// may be a handle rather than an address.
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex);
// Returns the previous value. Zero can mean failure or a previous value of zero, so clear the last
// error first if the difference matters.
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
WORD GetWindowWord(HWND hWnd, int nIndex);
WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);

BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData);
HANDLE GetProp(HWND hWnd, LPCSTR lpString);
HANDLE RemoveProp(HWND hWnd, LPCSTR lpString);
int EnumProps(HWND hWnd, PROPENUMPROC lpEnumFunc);

BOOL SetWindowText(HWND hWnd, LPCSTR lpString);
// nMaxCount counts the terminating null and the return value does not: "Hello" with nMaxCount 4
// yields "Hel" and 3. A buffer sized from GetWindowTextLength therefore needs one more character.
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);

HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
// For a popup window this gives the owner. Use GetAncestor with GA_PARENT when the real parent is
// needed.
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
HWND GetDesktopWindow();
HWND GetTopWindow(HWND hWnd);
HWND GetNextWindow(HWND hWnd, UINT wCmd);
HWND GetLastActivePopup(HWND hWnd);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
// Starts after hWndChildAfter, so passing the previous result back in walks through all matches;
// null starts at the first child.
HWND FindWindowEx(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow);
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// Returns whether the window was visible before, so FALSE is not an error.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL ShowOwnedPopups(HWND hWnd, BOOL fShow);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// Converts in place. A RECT can be passed as two points with cPoints = 2. The return value packs
// the shift, x in the low word and y in the high word: from a client area at screen position (100,
// 50) to the screen it is 0x00320064.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
BOOL OpenIcon(HWND hWnd);
// Minimizes the window and leaves it alive; DestroyWindow is the call that ends it.
BOOL CloseWindow(HWND hWnd);
// The non-client sizes of a style (win/nonclient*.cpp).
BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
// Works in place: a client rectangle goes in and the surrounding window rectangle comes out, so
// left and top can turn negative. Pass the same styles to CreateWindowEx, or the client area will
// differ from the one asked for.
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);

HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hWnd);
BOOL BringWindowToTop(HWND hWnd);
// Shows the caption in the other look (bInvert) or in the look of the window's activation again; returns whether
// it showed the active look before.
BOOL FlashWindow(HWND hWnd, BOOL bInvert);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---------------------------------------------------------------------------------------------------------------
// Messages and the queue.

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The procedure's answer comes through lpdwResult; the return value tells whether the call
// completed, with zero for failure or timeout.
LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           PDWORD_PTR lpdwResult);
BOOL SendNotifyMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Returns once the message is queued, so memory that lParam points to must outlive the call,
// unlike with SendMessage.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The message has a null window handle, so DispatchMessage has no window to send it to; the loop
// must handle it itself.
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
// Has three outcomes despite the BOOL: positive for a message, zero for WM_QUIT and -1 for an
// error. Loop while the result is greater than zero. Both filters at zero mean no filtering.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL WaitMessage();
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
// Call it before DispatchMessage: it posts character messages for key presses and leaves the
// original message unchanged.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
DWORD GetMessagePos();
LONG GetMessageTime();
LPARAM GetMessageExtraInfo();
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID lpReserved);
BOOL ReplyMessage(LRESULT lResult);
UINT RegisterWindowMessage(LPCSTR lpString);
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);
// Waits on no kernel objects (the layer has none to wait on yet): only the queue and the timeout.
DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask);

// ---------------------------------------------------------------------------------------------------------------
// Timers.

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// A WM_TIMER already in the queue can still arrive afterwards. For a timer set without a window,
// pass the identifier that SetTimer returned.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// The timers behind the caret and the layer's own loops: they come as WM_SYSTIMER.
UINT_PTR SetSystemTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillSystemTimer(HWND hWnd, UINT_PTR uIDEvent);

// ---------------------------------------------------------------------------------------------------------------
// Painting and window device contexts.

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
// Must follow every BeginPaint, with the same structure; a context from GetDC goes back through
// ReleaseDC instead.
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
// A WM_PAINT handler that skips BeginPaint must validate the area itself, or the area stays
// invalid and WM_PAINT keeps coming. A null rectangle stands for the whole client area.
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase); // ERROR, NULLREGION ... as win/gdi.h defines them
// Sends WM_PAINT straight to the window procedure, past the queue, and does nothing if the update
// region is empty.
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
int ReleaseDC(HWND hWnd, HDC hDC);
BOOL LockWindowUpdate(HWND hWndLock);

// ---------------------------------------------------------------------------------------------------------------
// Clipboard format numbers the layer predefines (RegisterClipboardFormat hands out 0xC000 and up).

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17

// ANSI spellings the program may use.
#define CreateWindowExA CreateWindowEx
// Plain token replacement, so the name also works when the function's address is taken. The
// unsuffixed functions take LPCSTR text, so both spellings are the same function.
#define RegisterClassA RegisterClass
#define RegisterClassExA RegisterClassEx
#define DefWindowProcA DefWindowProc
#define SendMessageA SendMessage
#define PostMessageA PostMessage
#define GetMessageA GetMessage
#define PeekMessageA PeekMessage
#define DispatchMessageA DispatchMessage
#define SetWindowTextA SetWindowText
#define GetWindowTextA GetWindowText
#define RegisterWindowMessageA RegisterWindowMessage
#define FindWindowA FindWindow
#define FindWindowExA FindWindowEx
