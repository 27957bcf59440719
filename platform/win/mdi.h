// The multiple-document interface: the client window class "MDICLIENT" that holds a frame's child windows, the
// default procedures of the frame and of its children, and the keyboard shortcuts of the children (Ctrl+F4 closes,
// Ctrl+F6 and Ctrl+Tab go to the next child).
//
// The client keeps its children in creation order (their ids run from the first child id on) and activates them
// with WM_MDIACTIVATE; a maximised child gives the frame its caption ("Frame - [Child]") and puts its system-menu
// icon and its minimise, restore and close buttons at the ends of the frame's menu bar. The frame's Window menu
// lists the visible children (up to nine) after a separator, the active one checked.
#pragma once

#include "win/menu.h"
#include "win/window.h"

#define MDIS_ALLCHILDSTYLES 0x0001

#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDITILE_ZORDER 0x0004

// The magic bitmaps of menu items: the menu bar draws them itself (the system icon of the window in the item's
// data, and the caption buttons of a maximised child).
#define HBMMENU_SYSTEM (reinterpret_cast<HBITMAP>(static_cast<intptr_t>(1)))
#define HBMMENU_MBAR_RESTORE (reinterpret_cast<HBITMAP>(static_cast<intptr_t>(2)))
#define HBMMENU_MBAR_MINIMIZE (reinterpret_cast<HBITMAP>(static_cast<intptr_t>(3)))
#define HBMMENU_MBAR_CLOSE (reinterpret_cast<HBITMAP>(static_cast<intptr_t>(5)))
#define HBMMENU_MBAR_CLOSE_D (reinterpret_cast<HBITMAP>(static_cast<intptr_t>(6)))
#define HBMMENU_MBAR_MINIMIZE_D (reinterpret_cast<HBITMAP>(static_cast<intptr_t>(7)))

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu; // the frame's Window menu, where the children are listed (may be null)
    UINT idFirstChild; // the id of the first child; the others follow
};
using LPCLIENTCREATESTRUCT = CLIENTCREATESTRUCT*;

struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam; // handed to the child in its CREATESTRUCT (lpCreateParams points at this structure)
};
using LPMDICREATESTRUCT = MDICREATESTRUCT*;

// The frame's default procedure: the Window menu's child commands, the maximised child's system commands, the
// caption while a child is maximised, the focus and the client's size.
LRESULT DefFrameProc(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
// A child's default procedure: its maximised size and the frame's menu bar, activation by a click or the focus,
// closing through the client, the Window menu kept up to date.
LRESULT DefMDIChildProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4, Ctrl+F6 (Shift for the previous child) and Ctrl+Tab for the client's active child; TRUE when used.
BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg);
HWND CreateMDIWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
    HWND hWndParent, HINSTANCE hInstance, LPARAM lParam);

namespace win {
// Registers "MDICLIENT" (done before main as well; a program may call it again).
void EnsureMDIClientClass();
// A mouse press in a window inside an MDI child that is not its client's active child activates that child first,
// as a click on the child brings it to the top.
void ActivateMDIChildForPress(HWND target);
} // namespace win
