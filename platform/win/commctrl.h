// The common controls: what they share (generic notification codes, custom draw, start-up), and each control's own
// header. A static library drops control files nobody references, so the class list lives in one place and every
// program that includes this header registers them at start-up.
#pragma once

#include "win/controls.h"
#include "win/gdi.h"
#include "win/window.h"

// Generic notification codes, carried in NMHDR::code.
#define NM_FIRST 0u
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_HOVER (NM_FIRST - 13)
#define NM_NCHITTEST (NM_FIRST - 14)
#define NM_KEYDOWN (NM_FIRST - 15)
#define NM_RELEASEDCAPTURE (NM_FIRST - 16)
#define NM_SETCURSOR (NM_FIRST - 17)
#define NM_CHAR (NM_FIRST - 18)

// Markers of the item structures of several controls: a text or an image asked of the parent each time it shows,
// or no image.
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)

// First codes of each control's range.
#define LVN_FIRST (0u - 100u)
#define HDN_FIRST (0u - 300u)
#define TVN_FIRST (0u - 400u)
#define TTN_FIRST (0u - 520u)
#define TCN_FIRST (0u - 550u)
#define CDN_FIRST_RANGE (0u - 601u)
#define TBN_FIRST (0u - 700u)
#define UDN_FIRST (0u - 721u)
#define SBN_FIRST (0u - 880u)
#define IPN_FIRST (0u - 860u)

// Custom draw (NM_CUSTOMDRAW): draw stages, answers and item states.
#define CDDS_PREPAINT 0x00000001u
#define CDDS_POSTPAINT 0x00000002u
#define CDDS_PREERASE 0x00000003u
#define CDDS_POSTERASE 0x00000004u
#define CDDS_ITEM 0x00010000u
#define CDDS_ITEMPREPAINT (CDDS_ITEM | CDDS_PREPAINT)
#define CDDS_ITEMPOSTPAINT (CDDS_ITEM | CDDS_POSTPAINT)
#define CDDS_ITEMPREERASE (CDDS_ITEM | CDDS_PREERASE)
#define CDDS_ITEMPOSTERASE (CDDS_ITEM | CDDS_POSTERASE)
#define CDDS_SUBITEM 0x00020000u

#define CDRF_DODEFAULT 0x00000000
#define CDRF_NEWFONT 0x00000002
#define CDRF_SKIPDEFAULT 0x00000004
#define CDRF_DOERASE 0x00000008
#define CDRF_NOTIFYPOSTPAINT 0x00000010
#define CDRF_NOTIFYITEMDRAW 0x00000020
#define CDRF_NOTIFYSUBITEMDRAW 0x00000020
#define CDRF_NOTIFYPOSTERASE 0x00000040
#define CDRF_SKIPPOSTPAINT 0x00000100

#define CDIS_SELECTED 0x0001u
#define CDIS_GRAYED 0x0002u
#define CDIS_DISABLED 0x0004u
#define CDIS_CHECKED 0x0008u
#define CDIS_FOCUS 0x0010u
#define CDIS_DEFAULT 0x0020u
#define CDIS_HOT 0x0040u
#define CDIS_MARKED 0x0080u
#define CDIS_INDETERMINATE 0x0100u

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
typedef NMCUSTOMDRAW* LPNMCUSTOMDRAW;

struct NMMOUSE {
    NMHDR hdr;
    DWORD_PTR dwItemSpec;
    DWORD_PTR dwItemData;
    POINT pt;
    LPARAM dwHitInfo;
};
typedef NMMOUSE* LPNMMOUSE;

struct NMKEY {
    NMHDR hdr;
    UINT nVKey;
    UINT uFlags;
};
typedef NMKEY* LPNMKEY;

// Common styles of the bar-like controls (tool bar, status bar, header).
#define CCS_TOP 0x00000001L
#define CCS_NOMOVEY 0x00000002L
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_ADJUSTABLE 0x00000020L
#define CCS_NODIVIDER 0x00000040L
#define CCS_VERT 0x00000080L

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_INTERNET_CLASSES 0x00000800

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

// The classes are registered at start-up already; these exist for programs that call them.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);

namespace win {
// Each registers its class with controls::RegisterControlClass, once per process.
void RegisterTreeViewClass();
void RegisterListViewClass();
void RegisterHeaderClass();
void RegisterTabClass();
void RegisterProgressClass();
void RegisterUpDownClass();
void RegisterToolTipsClass();
void RegisterIpAddressClass();
void RegisterDateTimePickClass();
void RegisterToolbarClass();
void RegisterStatusBarClass();
// All of them, idempotent; the dialog manager calls it before creating a template's items.
void EnsureCommonControls();
} // namespace win

namespace win::detail {
inline const bool commonControlsRegistered = (EnsureCommonControls(), true);
} // namespace win::detail

// Each control's messages, styles, structures and notifications.
#include "win/imagelist.h"
#include "win/treeview.h"
#include "win/listview.h"
#include "win/header.h"
#include "win/tabctrl.h"
#include "win/progress.h"
#include "win/updown.h"
#include "win/tooltips.h"
#include "win/ipaddress.h"
#include "win/datetimepick.h"
#include "win/toolbar.h"
#include "win/statusbar.h"
