// The header control ("SysHeader32"): column titles with dividers the user drags. The list view's column header is
// one, a child window of the list. Values and field orders are Windows' own.
#pragma once

// The shared part (HDN_FIRST, CCS_ styles) comes first; it includes this header back, which #pragma once stops.
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/window.h"

// Callers drive the control by sending it HDM_ messages; the inline helpers at the end wrap the
// common ones, casting index and pointer into the message parameters and the result back. Item
// data travels in an HDITEM whose mask says which fields count. The control reports clicks, drags
// and changes to its parent through WM_NOTIFY, with an HDN_ code and an NMHEADER, or an
// NMHDDISPINFO when it needs text or an image.
#define WC_HEADER "SysHeader32"

#define HDS_HORZ 0x0000
#define HDS_BUTTONS 0x0002
#define HDS_HOTTRACK 0x0004
#define HDS_HIDDEN 0x0008
#define HDS_DRAGDROP 0x0040
#define HDS_FULLDRAG 0x0080

#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_INSERTITEM (HDM_FIRST + 1)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEM (HDM_FIRST + 3)
#define HDM_SETITEM (HDM_FIRST + 4)
#define HDM_LAYOUT (HDM_FIRST + 5)
#define HDM_HITTEST (HDM_FIRST + 6)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_SETIMAGELIST (HDM_FIRST + 8)
#define HDM_GETIMAGELIST (HDM_FIRST + 9)
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)
#define HDM_CREATEDRAGIMAGE (HDM_FIRST + 16)
#define HDM_GETORDERARRAY (HDM_FIRST + 17)
#define HDM_SETORDERARRAY (HDM_FIRST + 18)
#define HDM_SETHOTDIVIDER (HDM_FIRST + 19)

// HDITEM::mask
#define HDI_WIDTH 0x0001
// One bit serves both names because cxy is one field: the width in a horizontal header, the height
// in a vertical one.
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDI_LPARAM 0x0008
#define HDI_BITMAP 0x0010
#define HDI_IMAGE 0x0020
#define HDI_DI_SETITEM 0x0040
#define HDI_ORDER 0x0080

// HDITEM::fmt
#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
// HDF_LEFT is zero, so no bit test finds it: compare fmt & HDF_JUSTIFYMASK instead. A fmt of
// 0x4001 gives 1, a right-aligned title.
#define HDF_JUSTIFYMASK 0x0003
#define HDF_RTLREADING 0x0004
#define HDF_SORTDOWN 0x0200
#define HDF_SORTUP 0x0400
#define HDF_IMAGE 0x0800
#define HDF_BITMAP_ON_RIGHT 0x1000
#define HDF_BITMAP 0x2000
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

// HDHITTESTINFO::flags
#define HHT_NOWHERE 0x0001
#define HHT_ONHEADER 0x0002
#define HHT_ONDIVIDER 0x0004
#define HHT_ONDIVOPEN 0x0008
#define HHT_ABOVE 0x0100
#define HHT_BELOW 0x0200
#define HHT_TORIGHT 0x0400
#define HHT_TOLEFT 0x0800

#define HDN_ITEMCHANGING (HDN_FIRST - 0)
#define HDN_ITEMCHANGED (HDN_FIRST - 1)
#define HDN_ITEMCLICK (HDN_FIRST - 2)
#define HDN_ITEMDBLCLICK (HDN_FIRST - 3)
#define HDN_DIVIDERDBLCLICK (HDN_FIRST - 5)
#define HDN_BEGINTRACK (HDN_FIRST - 6)
#define HDN_ENDTRACK (HDN_FIRST - 7)
#define HDN_TRACK (HDN_FIRST - 8)
#define HDN_GETDISPINFO (HDN_FIRST - 9)
#define HDN_BEGINDRAG (HDN_FIRST - 10)
#define HDN_ENDDRAG (HDN_FIRST - 11)

struct HDITEM {
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    // Buffer size in characters, needed when HDM_GETITEM is to copy a title into pszText.
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    // Position from the left, starting at 0; after a column drag it can differ from the item's
    // index.
    int iOrder;
};
typedef HDITEM* LPHDITEM;
typedef HDITEM HDITEMA;
typedef HDITEM HD_ITEM;

// prc goes in as the space available and comes back with the header's strip taken off the top;
// pwpos receives the place for the header, which the caller still has to apply.
struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};
typedef HDLAYOUT* LPHDLAYOUT;
typedef HDLAYOUT HD_LAYOUT;

struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};
typedef HDHITTESTINFO* LPHDHITTESTINFO;
typedef HDHITTESTINFO HD_HITTESTINFO;

struct NMHEADER {
    // Must stay first: the WM_NOTIFY receiver gets an NMHDR pointer, reads its code and then casts
    // it to this struct.
    NMHDR hdr;
    int iItem;
    int iButton; // 0 left, 1 right, 2 middle
    HDITEM* pitem;
};
typedef NMHEADER* LPNMHEADER;
typedef NMHEADER HD_NOTIFY;

// HDN_GETDISPINFO: the parent fills in what an item left to it (LPSTR_TEXTCALLBACK titles).
struct NMHDDISPINFO {
    NMHDR hdr;
    int iItem;
    UINT mask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
typedef NMHDDISPINFO* LPNMHDDISPINFO;

inline int Header_GetItemCount(HWND h) { return static_cast<int>(SendMessage(h, HDM_GETITEMCOUNT, 0, 0)); }
// Gives the new item's index, or -1 on failure.
inline int Header_InsertItem(HWND h, int i, const HDITEM* item)
{
    return static_cast<int>(SendMessage(h, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline BOOL Header_GetItem(HWND h, int i, HDITEM* item)
{
    return static_cast<BOOL>(SendMessage(h, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline BOOL Header_SetItem(HWND h, int i, const HDITEM* item)
{
    return static_cast<BOOL>(SendMessage(h, HDM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline BOOL Header_GetItemRect(HWND h, int i, RECT* rc)
{
    return static_cast<BOOL>(SendMessage(h, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(rc)));
}
inline BOOL Header_Layout(HWND h, HDLAYOUT* layout)
{
    return static_cast<BOOL>(SendMessage(h, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout)));
}
