// The tool tip control ("tooltips_class32"): tools (a window or a rectangle of one), their texts given, loaded from
// a string resource or asked of the owner, and the popup that shows them after the delays on the clock.
#pragma once

#include "win/commctrl.h"
#include "win/window.h"
#include "win/windowmessages.h"

#include <cstddef>

#define TOOLTIPS_CLASS "tooltips_class32"
#define TOOLTIPS_CLASSA TOOLTIPS_CLASS

// Styles.
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTS_NOANIMATE 0x10
#define TTS_NOFADE 0x20
#define TTS_BALLOON 0x40

// TOOLINFO::uFlags.
#define TTF_IDISHWND 0x0001u    // uId is the tool's window; rect is unused
#define TTF_CENTERTIP 0x0002u   // the tip is centred below the tool
#define TTF_RTLREADING 0x0004u
#define TTF_SUBCLASS 0x0010u    // the control watches the tool's mouse messages itself
#define TTF_TRACK 0x0020u
#define TTF_ABSOLUTE 0x0080u
#define TTF_TRANSPARENT 0x0100u // mouse messages over the tip go to the window beneath
#define TTF_PARSELINKS 0x1000u
#define TTF_DI_SETITEM 0x8000u  // in NMTTDISPINFO: keep the text given and ask no more
// The framework's own bits: a tool that is not a button (no fly-by help on a press), and a tool whose tip shows
// while its window is inactive. The control honours TTF_ALWAYSTIP per tool as TTS_ALWAYSTIP does for all.
#define TTF_NOTBUTTON 0x80000000u
#define TTF_ALWAYSTIP 0x40000000u

// TTM_SETDELAYTIME / TTM_GETDELAYTIME.
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

// Messages (the narrow forms; the plain names are those).
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_NEWTOOLRECTA (WM_USER + 6)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLINFOA (WM_USER + 8)
#define TTM_SETTOOLINFOA (WM_USER + 9)
#define TTM_HITTESTA (WM_USER + 10)
#define TTM_GETTEXTA (WM_USER + 11)
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_ENUMTOOLSA (WM_USER + 14)
#define TTM_GETCURRENTTOOLA (WM_USER + 15)
#define TTM_WINDOWFROMPOINT (WM_USER + 16)
#define TTM_TRACKACTIVATE (WM_USER + 17)
#define TTM_TRACKPOSITION (WM_USER + 18)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_GETTIPBKCOLOR (WM_USER + 22)
#define TTM_GETTIPTEXTCOLOR (WM_USER + 23)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_SETMARGIN (WM_USER + 26)
#define TTM_GETMARGIN (WM_USER + 27)
#define TTM_POP (WM_USER + 28)
#define TTM_UPDATE (WM_USER + 29)
#define TTM_POPUP (WM_USER + 34)

#define TTM_ADDTOOL TTM_ADDTOOLA
#define TTM_DELTOOL TTM_DELTOOLA
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTA
#define TTM_GETTOOLINFO TTM_GETTOOLINFOA
#define TTM_SETTOOLINFO TTM_SETTOOLINFOA
#define TTM_HITTEST TTM_HITTESTA
#define TTM_GETTEXT TTM_GETTEXTA
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTA
#define TTM_ENUMTOOLS TTM_ENUMTOOLSA
#define TTM_GETCURRENTTOOL TTM_GETCURRENTTOOLA

// Notifications (WM_NOTIFY to the tool's window, or to the owner of the control for TTN_SHOW/TTN_POP).
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_GETDISPINFOW (TTN_FIRST - 10)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
#define TTN_LINKCLICK (TTN_FIRST - 3)
#define TTN_GETDISPINFO TTN_GETDISPINFOA
#define TTN_NEEDTEXTA TTN_GETDISPINFOA
#define TTN_NEEDTEXTW TTN_GETDISPINFOW // never sent: text is narrow here
#define TTN_NEEDTEXT TTN_NEEDTEXTA

// A tool's text LPSTR_TEXTCALLBACK (win/commctrl.h) is asked of its window with TTN_GETDISPINFO each time it shows.

struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;       // the window that holds the tool and hears its notifications
    UINT_PTR uId;    // the tool's id, or its window with TTF_IDISHWND
    RECT rect;       // in hwnd's client coordinates
    HINSTANCE hinst; // with lpszText a MAKEINTRESOURCE string id
    LPSTR lpszText;  // text, string id, or LPSTR_TEXTCALLBACK
    LPARAM lParam;
    void* lpReserved;
};
typedef TOOLINFOA TOOLINFO;
typedef TOOLINFOA TTTOOLINFOA;
typedef TOOLINFOA TTTOOLINFO;
typedef TOOLINFOA* LPTOOLINFOA;
typedef TOOLINFOA* LPTOOLINFO;
typedef TOOLINFOA* LPTTTOOLINFO;
// The smallest cbSize accepted: the fields up to lpszText, as the first version of the structure had them.
#define TTTOOLINFOA_V1_SIZE (offsetof(TOOLINFOA, lParam))
#define TTTOOLINFO_V1_SIZE TTTOOLINFOA_V1_SIZE

struct TTHITTESTINFOA {
    HWND hwnd;
    POINT pt; // client coordinates of hwnd
    TOOLINFOA ti;
};
typedef TTHITTESTINFOA TTHITTESTINFO;
typedef TTHITTESTINFOA* LPTTHITTESTINFOA;
typedef TTHITTESTINFOA* LPTTHITTESTINFO;
typedef TTHITTESTINFOA* LPHITTESTINFO;

struct NMTTDISPINFOA {
    NMHDR hdr;        // idFrom: the tool's uId
    LPSTR lpszText;   // the answer: a text, or a string id with hinst
    char szText[80];  // or a text copied here
    HINSTANCE hinst;
    UINT uFlags;      // the tool's flags; TTF_DI_SETITEM in the answer keeps the text
    LPARAM lParam;    // the tool's lParam
};
typedef NMTTDISPINFOA NMTTDISPINFO;
typedef NMTTDISPINFOA* LPNMTTDISPINFOA;
typedef NMTTDISPINFOA* LPNMTTDISPINFO;
typedef NMTTDISPINFOA TOOLTIPTEXTA;
typedef NMTTDISPINFOA TOOLTIPTEXT;
typedef NMTTDISPINFOA* LPTOOLTIPTEXT;
