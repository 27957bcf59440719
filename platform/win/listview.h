// The list view control ("SysListView32") in report mode: its messages, styles, structures and notifications.
// Values and field orders are Windows' own, since programs fill and read these structures directly.
#pragma once

// The shared part (NMCUSTOMDRAW, LVN_FIRST) comes first; it includes this header back, which #pragma once stops.
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/window.h"

// Lets a program drive a report list window through messages alone: constants for styles and
// requests, structures that carry the data, and inline helpers that wrap SendMessage. A caller
// fills a structure such as LVITEM, a helper passes its address in lParam, and the answer comes
// back as the return value or in that same structure. Events go the other way, to the parent, in
// structures that begin with a notification header, so the parent can read the code first and then
// cast to the larger type. The helpers keep no state of their own.
#define WC_LISTVIEW "SysListView32"

// ---------------------------------------------------------------------------------------------------------------
// Styles

#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// The view is a number in the low two bits, not a set of flags. LVS_LIST (3) contains the bit of
// LVS_REPORT (1), so mask with this first and then compare for equality.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_ALIGNTOP 0x0000
#define LVS_ALIGNLEFT 0x0800
// LVS_ALIGNTOP is zero and cannot be tested with a bitwise and; mask the style and compare the
// result.
#define LVS_ALIGNMASK 0x0c00
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// Extended styles are a separate set whose values overlap the LVS_ ones: LVS_EX_CHECKBOXES and
// LVS_SINGLESEL are both 4. They travel through LVM_SETEXTENDEDLISTVIEWSTYLE, not in the window
// style.
#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_SUBITEMIMAGES 0x00000002u
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_TRACKSELECT 0x00000008u
#define LVS_EX_HEADERDRAGDROP 0x00000010u
#define LVS_EX_FULLROWSELECT 0x00000020u
#define LVS_EX_ONECLICKACTIVATE 0x00000040u
#define LVS_EX_TWOCLICKACTIVATE 0x00000080u
#define LVS_EX_FLATSB 0x00000100u
#define LVS_EX_REGIONAL 0x00000200u
#define LVS_EX_INFOTIP 0x00000400u
#define LVS_EX_UNDERLINEHOT 0x00000800u
#define LVS_EX_UNDERLINECOLD 0x00001000u
#define LVS_EX_MULTIWORKAREAS 0x00002000u
#define LVS_EX_LABELTIP 0x00004000u
#define LVS_EX_BORDERSELECT 0x00008000u
#define LVS_EX_DOUBLEBUFFER 0x00010000u

// ---------------------------------------------------------------------------------------------------------------
// Messages

#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEM (LVM_FIRST + 5)
#define LVM_SETITEM (LVM_FIRST + 6)
#define LVM_INSERTITEM (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_FINDITEM (LVM_FIRST + 13)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_SETITEMPOSITION (LVM_FIRST + 15)
#define LVM_GETITEMPOSITION (LVM_FIRST + 16)
#define LVM_GETSTRINGWIDTH (LVM_FIRST + 17)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_ARRANGE (LVM_FIRST + 22)
#define LVM_EDITLABEL (LVM_FIRST + 23)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_GETCOLUMN (LVM_FIRST + 25)
#define LVM_SETCOLUMN (LVM_FIRST + 26)
#define LVM_INSERTCOLUMN (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
// Offset 32 is skipped, as are 52 and 62 to 65, so a message's number cannot be found by counting
// lines.
#define LVM_CREATEDRAGIMAGE (LVM_FIRST + 33)
#define LVM_GETVIEWRECT (LVM_FIRST + 34)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_GETORIGIN (LVM_FIRST + 41)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXT (LVM_FIRST + 45)
#define LVM_SETITEMTEXT (LVM_FIRST + 46)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_SETITEMPOSITION32 (LVM_FIRST + 49)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_GETITEMSPACING (LVM_FIRST + 51)
#define LVM_SETICONSPACING (LVM_FIRST + 53)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_SETCOLUMNORDERARRAY (LVM_FIRST + 58)
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)
#define LVM_SETHOTITEM (LVM_FIRST + 60)
#define LVM_GETHOTITEM (LVM_FIRST + 61)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)

// LVM_SETIMAGELIST / LVM_GETIMAGELIST
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

// LVM_SETCOLUMNWIDTH
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

// LVM_GETITEMRECT / LVM_GETSUBITEMRECT: the part asked for, passed in RECT::left.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

// LVM_GETNEXTITEM
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
// Directions use the high byte and state criteria the low one, so both fit in one value:
// LVNI_SELECTED | LVNI_BELOW is 0x0202. The four state criteria have the same values as the
// matching LVIS_ bits.
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

// LVHITTESTINFO::flags (ABOVE shares its bit with ONITEMSTATEICON, as in Windows)
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
// Comes to 0x000e. Because that includes the bit shared with LVHT_ABOVE, a point above the list
// also passes a test against this mask; check iItem as well.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

// LVITEM
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010
#define LVIF_NORECOMPUTE 0x0800
#define LVIF_DI_SETITEM 0x1000

#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIS_CUT 0x0004u
#define LVIS_DROPHILITED 0x0008u
#define LVIS_ACTIVATING 0x0020u
#define LVIS_OVERLAYMASK 0x0F00u
// Bits 12 to 15 hold a one-based state image index, with 0 meaning no image. The check box helpers
// below keep their state here.
#define LVIS_STATEIMAGEMASK 0xF000u

// Index 2 becomes 0x2000. Only 0 to 15 fit: 16 would give 0x10000, which lies outside
// LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

// LVCOLUMN
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
// Left alignment is zero, so mask fmt with this and compare instead of testing for LVCFMT_LEFT.
#define LVCFMT_JUSTIFYMASK 0x0003
#define LVCFMT_IMAGE 0x0800
#define LVCFMT_BITMAP_ON_RIGHT 0x1000
#define LVCFMT_COL_HAS_IMAGES 0x8000

// LVFINDINFO
#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020
#define LVFI_NEARESTXY 0x0040

// LVM_REDRAWITEMS / LVM_SCROLL need nothing more; LVM_ARRANGE
#define LVA_DEFAULT 0x0000
#define LVA_ALIGNLEFT 0x0001
#define LVA_ALIGNTOP 0x0002
#define LVA_SNAPTOGRID 0x0005

// NMITEMACTIVATE::uKeyFlags
#define LVKF_ALT 0x0001
#define LVKF_CONTROL 0x0002
#define LVKF_SHIFT 0x0004

// ---------------------------------------------------------------------------------------------------------------
// Notifications

#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_BEGINLABELEDIT (LVN_FIRST - 5)
#define LVN_ENDLABELEDIT (LVN_FIRST - 6)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_BEGINRDRAG (LVN_FIRST - 11)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_HOTTRACK (LVN_FIRST - 21)
#define LVN_GETDISPINFO (LVN_FIRST - 50)
#define LVN_SETDISPINFO (LVN_FIRST - 51)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_GETINFOTIP (LVN_FIRST - 57)

// ---------------------------------------------------------------------------------------------------------------
// Structures

struct LVITEM {
    // LVIF_* bits naming the fields that count.
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Which bits of state are meant; a bit left out here is not changed by a set, whatever state
    // holds.
    UINT stateMask;
    // Input when text is set, but the caller's output buffer when it is read, which is why the
    // type is not const.
    LPSTR pszText;
    // Capacity of pszText in characters, terminator included; it matters only when text is read.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
typedef LVITEM* LPLVITEM;
typedef LVITEM LVITEMA;
typedef LVITEM LV_ITEM;

struct LVCOLUMN {
    // LVCF_* bits, a different set from LVIF_*: 0x0001 means fmt here but text in an LVITEM.
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};
typedef LVCOLUMN* LPLVCOLUMN;
typedef LVCOLUMN LVCOLUMNA;
typedef LVCOLUMN LV_COLUMN;

// The caller fills pt in client coordinates; the other fields are results.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
typedef LVHITTESTINFO* LPLVHITTESTINFO;
typedef LVHITTESTINFO LV_HITTESTINFO;

// The flags decide which other fields are read: psz for the string searches, lParam for
// LVFI_PARAM, pt and vkDirection for LVFI_NEARESTXY.
struct LVFINDINFO {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};
typedef LVFINDINFO* LPFINDINFO;

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare with uOldState to see what changed: an item has just been selected when
    // LVIS_SELECTED is set here and clear there.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;

// NMLISTVIEW followed by the state of the modifier keys.
struct NMITEMACTIVATE : NMLISTVIEW {
    // LVKF_* bits. The base ends with its LPARAM and has no tail padding, so this field sits where
    // it would in a flat structure.
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

// Byte-packed in Windows, so wVKey and flags sit right after the header.
#pragma pack(push, 1)
struct NMLVKEYDOWN {
    NMHDR hdr;
    // Two bytes wide, so with packing flags starts at an unaligned offset; copy flags by value
    // rather than taking a UINT pointer to it.
    WORD wVKey;
    UINT flags;
};
#pragma pack(pop)
typedef NMLVKEYDOWN* LPNMLVKEYDOWN;
typedef NMLVKEYDOWN LV_KEYDOWN;

struct NMLVDISPINFO {
    NMHDR hdr;
    // item.mask says which fields the parent is being asked to fill in for LVN_GETDISPINFO.
    LVITEM item;
};
typedef NMLVDISPINFO* LPNMLVDISPINFO;
typedef NMLVDISPINFO LV_DISPINFO;

struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    // The parent changes the two colours in place while handling the notification.
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
typedef NMLVCUSTOMDRAW* LPNMLVCUSTOMDRAW;

// The first two arguments are the lParam values of the items compared, not their indexes; the
// third is the caller's own value given with LVM_SORTITEMS. A negative result puts the first item
// ahead.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// ---------------------------------------------------------------------------------------------------------------
// Message helpers, as the macros of Windows' header do.

inline int ListView_GetItemCount(HWND h) { return static_cast<int>(SendMessage(h, LVM_GETITEMCOUNT, 0, 0)); }
// The wanted position is taken from item->iItem, so wParam stays zero. Use the returned index
// afterwards, since a sorted list may place the item elsewhere; -1 means failure.
inline int ListView_InsertItem(HWND h, const LVITEM* item)
{
    return static_cast<int>(SendMessage(h, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// Unlike an item, a column gets its position from wParam, not from the structure.
inline int ListView_InsertColumn(HWND h, int col, const LVCOLUMN* column)
{
    return static_cast<int>(SendMessage(h, LVM_INSERTCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
inline BOOL ListView_SetItemText(HWND h, int item, int sub, LPCSTR text)
{
    LVITEM lv {};
    lv.iSubItem = sub;
    // The cast is needed because the same field serves as the output buffer in
    // ListView_GetItemText.
    lv.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(h, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}
inline void ListView_GetItemText(HWND h, int item, int sub, LPSTR text, int max)
{
    LVITEM lv {};
    lv.iSubItem = sub;
    lv.pszText = text;
    // Bounds the copy, terminator included: a max of 4 leaves room for three characters. The
    // message's result is dropped, so the caller gets no length back.
    lv.cchTextMax = max;
    SendMessage(h, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}
// A bit in mask but not in state is cleared, so state 0 with mask LVIS_SELECTED deselects the
// item. An item of -1 addresses all items.
inline BOOL ListView_SetItemState(HWND h, int item, UINT state, UINT mask)
{
    LVITEM lv {};
    lv.state = state;
    lv.stateMask = mask;
    return static_cast<BOOL>(SendMessage(h, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}
inline UINT ListView_GetItemState(HWND h, int item, UINT mask)
{
    return static_cast<UINT>(SendMessage(h, LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}
inline BOOL ListView_GetCheckState(HWND h, int item)
{
    // Image 2 is checked and image 1 unchecked: 0x2000 gives 2 - 1 = 1, hence TRUE, and 0x1000
    // gives 0, hence FALSE. With no image the unsigned subtraction wraps to a huge value, which is
    // also FALSE.
    return static_cast<BOOL>(((ListView_GetItemState(h, item, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1);
}
inline void ListView_SetCheckState(HWND h, int item, BOOL check)
{
    // The mask covers only the image bits, so selection and focus survive the change.
    ListView_SetItemState(h, item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}
// The search begins after start, so pass -1 to include the first item, then feed each result back
// in until -1 is returned.
inline int ListView_GetNextItem(HWND h, int start, UINT flags)
{
    return static_cast<int>(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
}
inline HWND ListView_GetHeader(HWND h) { return reinterpret_cast<HWND>(SendMessage(h, LVM_GETHEADER, 0, 0)); }
inline DWORD ListView_SetExtendedListViewStyle(HWND h, DWORD style)
{
    // A zero wParam means no mask, so style replaces the whole extended set; to add one style,
    // combine it with the current value first.
    return static_cast<DWORD>(SendMessage(h, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}
inline BOOL ListView_GetSubItemRect(HWND h, int item, int sub, int code, RECT* rc)
{
    // The rectangle carries the request in and the answer out: top holds the subitem and left the
    // LVIR_* part. Both must be written before the send, and whatever the caller had there is
    // lost.
    if (rc) {
        rc->top = sub;
        rc->left = code;
    }
    return static_cast<BOOL>(SendMessage(h, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rc)));
}
inline BOOL ListView_GetItemRect(HWND h, int item, RECT* rc, int code)
{
    // Only left is an input here, as the item index goes in wParam.
    if (rc)
        rc->left = code;
    return static_cast<BOOL>(SendMessage(h, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rc)));
}
inline BOOL ListView_EnsureVisible(HWND h, int item, BOOL partialOk)
{
    // A nonzero partialOk accepts an item that is already partly in view, without scrolling.
    return static_cast<BOOL>(SendMessage(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
}
inline HIMAGELIST ListView_SetImageList(HWND h, HIMAGELIST images, int which)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(h, LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(images)));
}
inline BOOL ListView_GetItemPosition(HWND h, int item, POINT* pt)
{
    return static_cast<BOOL>(SendMessage(h, LVM_GETITEMPOSITION, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(pt)));
}
inline int ListView_HitTest(HWND h, LVHITTESTINFO* info)
{
    return static_cast<int>(SendMessage(h, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
// cx in the low word, cy in the high word, -1 for the system's; the previous spacing comes back the same way.
inline DWORD ListView_SetIconSpacing(HWND h, int cx, int cy)
{
    // Each value is cut to 16 bits: 75 and 80 pack to 0x0050004B, and -1 becomes 0xFFFF in its
    // half.
    return static_cast<DWORD>(SendMessage(h, LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy)));
}
