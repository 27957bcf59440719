// The status-bar control ("msctls_statusbar32"): a row of parts with texts (sunken, without borders, raised or
// drawn by the parent), a simple mode with one text across the bar, and the size grip.
#pragma once

#include "win/commctrl.h"
#include "win/window.h"
#include "win/windowmessages.h"

#define STATUSCLASSNAME "msctls_statusbar32"
#define STATUSCLASSNAMEA STATUSCLASSNAME

// Window style: the size grip at the right end (hidden while the parent is maximised).
#define SBARS_SIZEGRIP 0x0100
#define SBARS_TOOLTIPS 0x0800
#define SBT_TOOLTIPS 0x0800

// Messages (the narrow forms; the plain names are those).
#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)
#define SB_GETTEXTLENGTHA (WM_USER + 3)
#define SB_SETPARTS (WM_USER + 4)
#define SB_GETPARTS (WM_USER + 6)
#define SB_GETBORDERS (WM_USER + 7)
#define SB_SETMINHEIGHT (WM_USER + 8)
#define SB_SIMPLE (WM_USER + 9)
#define SB_GETRECT (WM_USER + 10)
#define SB_ISSIMPLE (WM_USER + 14)
#define SB_SETICON (WM_USER + 15)
#define SB_SETTIPTEXTA (WM_USER + 16)
#define SB_GETTIPTEXTA (WM_USER + 18)
#define SB_GETICON (WM_USER + 20)
#define SB_SETBKCOLOR 0x2001 // CCM_SETBKCOLOR
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
#define SB_GETTEXTLENGTH SB_GETTEXTLENGTHA
#define SB_SETTIPTEXT SB_SETTIPTEXTA
#define SB_GETTIPTEXT SB_GETTIPTEXTA

// The part index of SB_SETTEXT for the simple mode's text.
#define SB_SIMPLEID 0x00FF

// Drawing types, in the high byte of SB_SETTEXT's wParam and of the HIWORD of SB_GETTEXT(LENGTH)'s answer.
#define SBT_OWNERDRAW 0x1000
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200
#define SBT_RTLREADING 0x0400
#define SBT_NOTABPARSING 0x0800

// Notifications.
#define SBN_SIMPLEMODECHANGE (SBN_FIRST - 0)

// Creates a status bar at the bottom of hwndParent (CreateWindow with the class and these values).
HWND CreateStatusWindow(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID);
#define CreateStatusWindowA CreateStatusWindow
