// The shortcut bar's records, style bits, notification codes and private messages, shared by the bar, its group
// lists and the windows that host them.
#pragma once

#include "win/commctrl.h"
#include "resources/resource.h"
#include "win/gdi.h"
#include "win/wintypes.h"

class CMenu;
class CUIShortcutBar;

// ---- bar style (the group lists read it from their bar) ----
constexpr DWORD SCBS_NODRAGITEM = 0x0001;
constexpr DWORD SCBS_NODROP = 0x0002;
constexpr DWORD SCBS_EDITGROUPS = 0x0004;
constexpr DWORD SCBS_EDITITEMS = 0x0008;
constexpr DWORD SCBS_INFOTIPS = 0x0010;
constexpr DWORD SCBS_NOSCROLLBUTTONS = 0x0020;
constexpr DWORD SCBS_BOLDEXPANDED = 0x0040;
constexpr DWORD SCBS_UNDERLINEHOT = 0x0080;
constexpr DWORD SCBS_SHOWACTIVE = 0x0100;
constexpr DWORD SCBS_NODRAGGROUP = 0x0200;
constexpr DWORD SCBS_GROUPDRAGIMAGE = 0x0400;
constexpr DWORD SCBS_ITEMDRAGIMAGE = 0x0800;
constexpr DWORD SCBS_HOVERSCROLL = 0x1000;
constexpr DWORD SCBS_ANIMATEEXPAND = 0x2000;
constexpr DWORD SCBS_HOVEREXPAND = 0x4000;
constexpr DWORD SCBS_HOTHEADERS = 0x8000;
// What a bar attached to an existing window starts with.
constexpr DWORD SCBS_ATTACHEDDEFAULT =
    SCBS_NODRAGITEM | SCBS_NODROP | SCBS_EDITGROUPS | SCBS_EDITITEMS | SCBS_NODRAGGROUP;

// ---- ShortcutGroupInfo::uMask ----
constexpr UINT SCBGI_TEXT = 0x00010000;
constexpr UINT SCBGI_IMAGE = 0x00020000;
constexpr UINT SCBGI_EXPANDEDIMAGE = 0x00040000;
constexpr UINT SCBGI_DATA = 0x00080000;
constexpr UINT SCBGI_ORDER = 0x00100000;
constexpr UINT SCBGI_VIEW = 0x00200000;
constexpr UINT SCBGI_APPEARANCE = 0x00400000;
constexpr UINT SCBGI_WINDOW = 0x00800000;
constexpr UINT SCBGI_ALL = 0x00FF0000;

// Special orders: first, last, sorted by text.
constexpr int SCBGO_FIRST = -1;
constexpr int SCBGO_LAST = -2;
constexpr int SCBGO_SORTED = -3;

// Group list views; 0 and 3 are accepted and show no items.
constexpr int SCBV_LARGEICONS = 1;
constexpr int SCBV_SMALLICONS = 2;

// ---- GroupAppearance::uMask ----
constexpr UINT SCBGA_BKCOLOR = 0x01;
constexpr UINT SCBGA_TEXTCOLOR = 0x02;
constexpr UINT SCBGA_HEADERBKCOLOR = 0x04;
constexpr UINT SCBGA_HEADERTEXTCOLOR = 0x08;
constexpr UINT SCBGA_HEADERFORMAT = 0x10;
constexpr UINT SCBGA_ITEMFONT = 0x20;
constexpr UINT SCBGA_HEADERFONT = 0x40;
constexpr UINT SCBGA_HEADERHEIGHT = 0x80;

constexpr UINT SCB_DEFAULTHEADERFORMAT = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS; // 0x8025
constexpr int SCB_DEFAULTHEADERHEIGHT = 18;

// ---- notification codes (WM_NOTIFY with a ShortcutBarNotifyBlock) ----
constexpr UINT SCBN_DRAGENTER = 32932;
constexpr UINT SCBN_DRAGLEAVE = 32933;
constexpr UINT SCBN_DRAGOVER = 32934;
constexpr UINT SCBN_DROP = 32936;
constexpr UINT SCBN_INPLACEEDITDONE = 32975;
constexpr UINT SCBN_HEADERDRAGCHANGED = 32976;
constexpr UINT SCBN_BEGINHEADEREDIT = 32977;
constexpr UINT SCBN_DELETEGROUP = 32978;
constexpr UINT SCBN_ENDHEADEREDIT = 32979;
constexpr UINT SCBN_GETHEADERINFOTIP = 32980;
constexpr UINT SCBN_GROUPEXPANDED = 32981;
constexpr UINT SCBN_GROUPEXPANDING = 32983;
constexpr UINT SCBN_DRAWHEADER = 32984;
constexpr UINT SCBN_DROPGROUP = 32985;
constexpr UINT SCBN_INSERTGROUP = 32986;
constexpr UINT SCBN_BEGINDRAGITEM = 32987;
constexpr UINT SCBN_BEGINITEMEDIT = 32988;
constexpr UINT SCBN_DELETEALLITEMS = 32989;
constexpr UINT SCBN_DELETEITEM = 32990;
constexpr UINT SCBN_ENDITEMEDIT = 32991;
constexpr UINT SCBN_GETITEMINFOTIP = 32992;
constexpr UINT SCBN_INSERTITEM = 32993;
constexpr UINT SCBN_SELECTITEM = 32994;
constexpr UINT SCBN_ACTIVATEITEM = 32995;
constexpr UINT SCBN_HOTITEM = 32996;
constexpr UINT SCBN_DRAWITEM = 32997;
constexpr UINT SCBN_GETDROPTARGET = 32998;
constexpr UINT SCBN_GETDROPSOURCE = 32999;
constexpr UINT SCBN_BEGINDRAG = 33000;
constexpr UINT SCBN_GETDRAGDATA = 33001;
constexpr UINT SCBN_DROPDRAGDATA = 33002;
constexpr UINT SCBN_ENDDRAG = 33003;
constexpr UINT SCBN_CONTEXTMENU = 33004;

// ---- private messages between the bar and its group windows ----
constexpr UINT SCBM_APPENDCONTEXTMENU = 33006; // lParam: ContextMenuBlock*
constexpr UINT SCBM_SETGROUP = 33007;          // lParam: group handle
constexpr UINT SCBM_GROUPINFOCHANGED = 33008;  // lParam: SCBGI_* mask of what changed
constexpr UINT SCBM_BARSTYLECHANGED = 33009;   // lParam: the style bits that changed
constexpr UINT SCBM_GROUPREMOVED = 33010;
constexpr UINT SCBM_CHECKMOUSEOVER = 33011;
constexpr UINT SCBM_STARTITEMDRAG = 33012;     // wParam: item, lParam: COleDataSource*
constexpr UINT SCBM_DISPOSELISTS = 33013;      // to the bar: delete the lists of deleted groups

// ---- context-menu commands: ID_SCB_* in resources/resource.h ----

// The in-place edit's control id in the bar and in every list.
constexpr UINT SCB_EDITCONTROLID = 0xFFFF;

// Hit-test places of the bar.
constexpr int SCBHT_HEADER = 1;
constexpr int SCBHT_CHILD = 2;
constexpr int SCBHT_NOWHERE = 3;

// Extra hit-test places of a list (besides the LVHT_* flags).
constexpr int SCBLHT_INITEM = -1;      // in the item's rectangle, away from icon and label
constexpr int SCBLHT_BETWEEN = -2;     // inside the box bounding icon and label, on neither
constexpr int SCBLHT_UPBUTTON = -3;
constexpr int SCBLHT_DOWNBUTTON = -4;

// A group's appearance; the bar owns every record it allocates. Each field is valid only with its mask bit.
struct GroupAppearance {
    COLORREF crBkColor;
    COLORREF crTextColor;
    COLORREF crHeaderBkColor;
    COLORREF crHeaderTextColor;
    UINT uHeaderFormat;
    LOGFONT lfItemFont;
    LOGFONT lfHeaderFont;
    int nHeaderHeight;
    UINT uMask;
};

// One group, and the argument of insertions and changes. The text is counted (not terminated).
struct ShortcutGroupInfo {
    char* pszText;
    int cchText;
    int iImage;
    int iExpandedImage;
    LPARAM lParam;
    int iOrder;
    int iView;
    GroupAppearance* pAppearance;
    HWND hWnd;
    UINT uMask;
    BOOL bOwnsText;
};

// The block of every notification of the bar and of its lists, zeroed before use.
struct ShortcutBarNotifyBlock {
    NMHDR hdr;
    UINT hGroup;
    int iItem;
    LPARAM lParam;
};

// Asked from the parent for an info tip: a text of its own, or the buffer, or a string resource.
struct InfoTipBlock {
    LPSTR pszText;
    char szText[80];
    HINSTANCE hInstance;
};

// SCBN_GETDRAGDATA (the parent fills it; the bytes stay the parent's) and SCBN_DROPDRAGDATA.
struct ShortcutDragDataBlock {
    UINT cbData;
    BYTE* pData;
};

struct ContextMenuBlock {
    CMenu* pMenu;
    CUIShortcutBar* pBar;
    UINT hGroup;
    POINT pt; // screen coordinates
};
