// The up-down control ("msctls_updown32"): two arrows that move a position within a range, optionally writing it
// into a buddy window's text, repeating with acceleration while an arrow is held.
#pragma once

#include "win/commctrl.h"
#include "win/windowmessages.h"

#define UPDOWN_CLASS "msctls_updown32"
#define UPDOWN_CLASSA UPDOWN_CLASS

#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

// Styles.
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UDS_HOTTRACK 0x0100

// Messages.
#define UDM_SETRANGE (WM_USER + 101)   // lParam MAKELPARAM(upper, lower)
#define UDM_GETRANGE (WM_USER + 102)   // returns MAKELRESULT(upper, lower)
#define UDM_SETPOS (WM_USER + 103)     // lParam's low word; returns the previous position
#define UDM_GETPOS (WM_USER + 104)     // low word the position, high word non-zero when the buddy's text is no number
#define UDM_SETBUDDY (WM_USER + 105)   // returns the previous buddy
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)   // wParam count, lParam UDACCEL*
#define UDM_GETACCEL (WM_USER + 108)   // copies up to wParam entries; returns the number held
#define UDM_SETBASE (WM_USER + 109)    // 10 or 16; returns the previous base, 0 for another value
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111) // wParam lower, lParam upper
#define UDM_GETRANGE32 (WM_USER + 112) // wParam int* lower, lParam int* upper
#define UDM_SETPOS32 (WM_USER + 113)   // lParam the position; returns the previous one
#define UDM_GETPOS32 (WM_USER + 114)   // lParam BOOL* set when the buddy's text is no number

struct UDACCEL {
    UINT nSec; // seconds the arrow has been held before this increment applies
    UINT nInc;
};
typedef UDACCEL* LPUDACCEL;

// Notifications.
#define UDN_DELTAPOS (UDN_FIRST - 1) // before the change; a non-zero answer cancels it

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;   // the position before the change
    int iDelta; // the proposed change; the parent may alter it
};
typedef NMUPDOWN* LPNMUPDOWN;
typedef NMUPDOWN NM_UPDOWN;

HWND CreateUpDownControl(DWORD dwStyle, int x, int y, int cx, int cy, HWND hParent, int nID, HINSTANCE hInst,
                         HWND hBuddy, int nUpper, int nLower, int nPos);
