// The tree view control ("SysTreeView32"): items in a hierarchy with images, expanded and collapsed by the user or
// the program. Message numbers, notification codes, flags and field orders are Windows' own, since programs fill
// and read the structures directly. Item handles are issued by the control and checked on every call: a deleted
// item's handle fails.
#pragma once

// The shared part (TVN_FIRST, NMCUSTOMDRAW) comes first; it includes this header back, which #pragma once stops.
#include "win/commctrl.h"
#include "win/imagelist.h"
#include "win/window.h"

#define WC_TREEVIEW "SysTreeView32"
#define WC_TREEVIEWA WC_TREEVIEW

// Has to be a pointer type: treeview_detail::Ptr deduces a T* from it, nullptr is passed for it,
// and the TVI_ constants are integers cast to it.
VELTRANE_DECLARE_HANDLE(HTREEITEM);

// Styles.
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_RTLREADING 0x0040
#define TVS_NOTOOLTIPS 0x0080
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
#define TVS_SINGLEEXPAND 0x0400
#define TVS_INFOTIP 0x0800
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000
#define TVS_NONEVENHEIGHT 0x4000
#define TVS_NOHSCROLL 0x8000

// Messages.
#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_INSERTITEM TVM_INSERTITEMA
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_GETITEM TVM_GETITEMA
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_SETITEM TVM_SETITEMA
#define TVM_EDITLABELA (TV_FIRST + 14)
#define TVM_EDITLABEL TVM_EDITLABELA
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_CREATEDRAGIMAGE (TV_FIRST + 18)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_ENDEDITLABELNOW (TV_FIRST + 22)
#define TVM_GETISEARCHSTRINGA (TV_FIRST + 23)
#define TVM_GETISEARCHSTRING TVM_GETISEARCHSTRINGA
#define TVM_SETTOOLTIPS (TV_FIRST + 24)
#define TVM_GETTOOLTIPS (TV_FIRST + 25)
#define TVM_SETINSERTMARK (TV_FIRST + 26)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVM_GETTEXTCOLOR (TV_FIRST + 32)
#define TVM_SETSCROLLTIME (TV_FIRST + 33)
#define TVM_GETSCROLLTIME (TV_FIRST + 34)
#define TVM_SETINSERTMARKCOLOR (TV_FIRST + 37)
#define TVM_GETINSERTMARKCOLOR (TV_FIRST + 38)
#define TVM_GETITEMSTATE (TV_FIRST + 39)
#define TVM_SETLINECOLOR (TV_FIRST + 40)
#define TVM_GETLINECOLOR (TV_FIRST + 41)
#define TVM_SETEXTENDEDSTYLE (TV_FIRST + 44)
#define TVM_GETEXTENDEDSTYLE (TV_FIRST + 45)

// TVITEM::mask
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
// Goes with hItem, as TVIF_STATE goes with state and stateMask: a mask bit says that its field is
// to be read or filled.
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIF_INTEGRAL 0x0080
#define TVIF_STATEEX 0x0100
#define TVIF_EXPANDEDIMAGE 0x0200
#define TVIF_DI_SETITEM 0x1000 // in TVN_GETDISPINFO: keep the answer

// TVITEM::state
#define TVIS_FOCUSED 0x0001
#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_EXPANDPARTIAL 0x0080
// Overlay index in bits 8 to 11, so index 1 is 0x0100 and 15 is the largest that fits.
#define TVIS_OVERLAYMASK 0x0F00
// State image index in bits 12 to 15: index 2 is 0x2000, and shifting right by 12 gives it back.
// Zero means no state image, so entry 0 of the state list is not drawn.
#define TVIS_STATEIMAGEMASK 0xF000
// The same four bits as TVIS_STATEIMAGEMASK, so a program cannot keep its own bits here and use
// state images as well.
#define TVIS_USERMASK 0xF000

// INDEXTOSTATEIMAGEMASK comes with the list view's header, INDEXTOOVERLAYMASK with the image lists'.

#define I_CHILDRENCALLBACK (-1)

// Insertion places and the invisible root.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
// The four TVI_ values run from -65536 to -65533. Going through intptr_t widens the sign to the
// full pointer size, so they stay distinct from one another and from ordinary addresses on 64-bit
// builds.
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))

// TVM_EXPAND actions, also NMTREEVIEW::action of the expanding notifications.
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// Equals TVE_COLLAPSE | TVE_EXPAND, so testing for a single bit would take a toggle for a collapse
// or an expand. Compare the low two bits as a whole.
#define TVE_TOGGLE 0x0003
// A modifier, combined with TVE_EXPAND as 0x4002.
#define TVE_EXPANDPARTIAL 0x4000
// A modifier for TVE_COLLAPSE, 0x8001 together: the children are deleted as well, so any handles
// kept to them fail afterwards.
#define TVE_COLLAPSERESET 0x8000

// TVM_SETIMAGELIST / TVM_GETIMAGELIST
#define TVSIL_NORMAL 0
// The value is 2, not 1: these numbers select a list and are not consecutive, so do not loop over
// them.
#define TVSIL_STATE 2

// TVM_GETNEXTITEM / TVM_SELECTITEM
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
// TVGN_CARET, TVGN_DROPHILITE and TVGN_FIRSTVISIBLE work in both directions: TVM_GETNEXTITEM reads
// that item and TVM_SELECTITEM sets it.
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A
// A flag to combine with a TVGN_ code, for example 0x8009 with TVGN_CARET. It lies above every
// code, the highest being 0x000A.
#define TVSI_NOSINGLEEXPAND 0x8000

// TVHITTESTINFO::flags
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
// Comes to 0x0046. A hit on the expand button (0x0010), the indent (0x0008) or the space right of
// the label (0x0020) gives zero against it, so such clicks do not count as on the item.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

// NMTREEVIEW::action of TVN_SELCHANGING / TVN_SELCHANGED.
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

// Notifications.
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_GETDISPINFOA (TVN_FIRST - 3)
#define TVN_SETDISPINFOA (TVN_FIRST - 4)
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_BEGINDRAGA (TVN_FIRST - 7)
#define TVN_BEGINRDRAGA (TVN_FIRST - 8)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_BEGINLABELEDITA (TVN_FIRST - 10)
#define TVN_ENDLABELEDITA (TVN_FIRST - 11)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_GETINFOTIPA (TVN_FIRST - 13)
#define TVN_SINGLEEXPAND (TVN_FIRST - 15)
#define TVN_SELCHANGING TVN_SELCHANGINGA
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVN_GETDISPINFO TVN_GETDISPINFOA
#define TVN_SETDISPINFO TVN_SETDISPINFOA
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGA
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDA
#define TVN_BEGINDRAG TVN_BEGINDRAGA
#define TVN_BEGINRDRAG TVN_BEGINRDRAGA
#define TVN_DELETEITEM TVN_DELETEITEMA
#define TVN_BEGINLABELEDIT TVN_BEGINLABELEDITA
#define TVN_ENDLABELEDIT TVN_ENDLABELEDITA
#define TVN_GETINFOTIP TVN_GETINFOTIPA

// One record for setting, reading and notifying. Only fields named in mask count, so mask must be
// set before each use.
struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    // Setting changes only the bits present in stateMask. Bold is turned on with state 0x0010 and
    // stateMask 0x0010, and off with state 0 and the same stateMask.
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    // Size of the pszText buffer when text is read; it has no part in setting text, which ends at
    // its null.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
typedef TVITEMA TVITEM;
typedef TVITEM* LPTVITEM;
typedef TVITEM TV_ITEM;

// The item record followed by the extended fields.
struct TVITEMEXA : TVITEMA {
    // Counts only with TVIF_INTEGRAL in mask; likewise uStateEx needs TVIF_STATEEX and
    // iExpandedImage needs TVIF_EXPANDEDIMAGE.
    int iIntegral;
    UINT uStateEx;
    HWND hwnd;
    int iExpandedImage;
    int iReserved;
};
typedef TVITEMEXA TVITEMEX;
typedef TVITEMEX* LPTVITEMEX;

struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    // Both members begin with the same TVITEMA fields at the same offset, so a caller may fill
    // either. One that fills item must leave the extended mask bits clear, since those fields are
    // then not set.
    union {
        TVITEMEX itemex;
        TVITEM item;
    };
};
typedef TVINSERTSTRUCTA TVINSERTSTRUCT;
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;
typedef TVINSERTSTRUCT TV_INSERTSTRUCT;

struct NMTREEVIEWA {
    NMHDR hdr;
    // Read it together with hdr.code: 0x0001 is TVE_COLLAPSE in an expanding notification but
    // TVC_BYMOUSE in a selection one.
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEWA NMTREEVIEW;
typedef NMTREEVIEW* LPNMTREEVIEW;
typedef NMTREEVIEW NM_TREEVIEW;

// For TVN_GETDISPINFO, item.mask names the fields wanted and the parent writes the answers into
// item. Adding TVIF_DI_SETITEM there stores them, so they are not asked for again.
struct NMTVDISPINFOA {
    NMHDR hdr;
    TVITEM item;
};
typedef NMTVDISPINFOA NMTVDISPINFO;
typedef NMTVDISPINFO* LPNMTVDISPINFO;
typedef NMTVDISPINFO TV_DISPINFO;

// The common record comes first, so the pointer that arrives with NM_CUSTOMDRAW can be read as
// either type. Colours the parent writes here take effect through the same record.
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};
typedef NMTVCUSTOMDRAW* LPNMTVCUSTOMDRAW;

// The caller fills pt in client coordinates; flags and hItem are the answer.
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
typedef TVHITTESTINFO* LPTVHITTESTINFO;
typedef TVHITTESTINFO TV_HITTESTINFO;

// The first two arguments are the lParam values of the two items, not their handles, and the third
// is TVSORTCB::lParam. Negative puts the first item earlier, positive later, zero means equal.
typedef int(CALLBACK* PFNTVCOMPARE)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};
typedef TVSORTCB* LPTVSORTCB;
typedef TVSORTCB TV_SORTCB;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
typedef NMTVKEYDOWN* LPNMTVKEYDOWN;
typedef NMTVKEYDOWN TV_KEYDOWN;

// The message wrappers programs call.
namespace treeview_detail {
inline LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessage(hwnd, msg, wParam, lParam); }
// Turns structures and item handles alike into an LPARAM. The cast to an integer also drops const,
// which lets the wrappers take const structures.
template <class T>
inline LPARAM Ptr(T* p) { return reinterpret_cast<LPARAM>(p); }
inline HTREEITEM Item(LRESULT r) { return reinterpret_cast<HTREEITEM>(r); }
} // namespace treeview_detail

inline HTREEITEM TreeView_InsertItem(HWND hwnd, const TVINSERTSTRUCT* is)
{
    return treeview_detail::Item(treeview_detail::Send(hwnd, TVM_INSERTITEM, 0, treeview_detail::Ptr(is)));
}
inline BOOL TreeView_DeleteItem(HWND hwnd, HTREEITEM item)
{
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_DELETEITEM, 0, treeview_detail::Ptr(item)));
}
// TVI_ROOT stands for the invisible root, so deleting it empties the tree.
inline BOOL TreeView_DeleteAllItems(HWND hwnd) { return TreeView_DeleteItem(hwnd, TVI_ROOT); }
inline BOOL TreeView_Expand(HWND hwnd, HTREEITEM item, UINT code)
{
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_EXPAND, code, treeview_detail::Ptr(item)));
}
// The message has one pointer to pass, so the item handle travels in the first bytes of the
// rectangle, which the control then overwrites with the answer. On a 64-bit build the handle
// covers left and top. The old contents are lost even when the call fails, so use rect only after
// a TRUE result.
inline BOOL TreeView_GetItemRect(HWND hwnd, HTREEITEM item, RECT* rect, BOOL textOnly)
{
    // Checked here because the handle is written through rect before any message is sent.
    if (rect == nullptr)
        return FALSE;
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_GETITEMRECT, static_cast<WPARAM>(textOnly),
                                                   treeview_detail::Ptr(rect)));
}
inline UINT TreeView_GetCount(HWND hwnd) { return static_cast<UINT>(treeview_detail::Send(hwnd, TVM_GETCOUNT, 0, 0)); }
inline UINT TreeView_GetIndent(HWND hwnd) { return static_cast<UINT>(treeview_detail::Send(hwnd, TVM_GETINDENT, 0, 0)); }
inline BOOL TreeView_SetIndent(HWND hwnd, UINT indent)
{
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_SETINDENT, indent, 0));
}
inline HIMAGELIST TreeView_GetImageList(HWND hwnd, int which)
{
    return reinterpret_cast<HIMAGELIST>(treeview_detail::Send(hwnd, TVM_GETIMAGELIST, static_cast<WPARAM>(which), 0));
}
// Answers with the list that was set before, which the caller must still look after.
inline HIMAGELIST TreeView_SetImageList(HWND hwnd, HIMAGELIST list, int which)
{
    return reinterpret_cast<HIMAGELIST>(
        treeview_detail::Send(hwnd, TVM_SETIMAGELIST, static_cast<WPARAM>(which), treeview_detail::Ptr(list)));
}
// The navigation wrappers below all come through here and differ only in the code. Those that need
// no starting item pass nullptr.
inline HTREEITEM TreeView_GetNextItem(HWND hwnd, HTREEITEM item, UINT code)
{
    return treeview_detail::Item(treeview_detail::Send(hwnd, TVM_GETNEXTITEM, code, treeview_detail::Ptr(item)));
}
inline HTREEITEM TreeView_GetChild(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_CHILD); }
// Children are walked with TreeView_GetChild and then this until it gives null. When deleting on
// the way, fetch the next sibling first, since a deleted item's handle fails.
inline HTREEITEM TreeView_GetNextSibling(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_NEXT); }
inline HTREEITEM TreeView_GetPrevSibling(HWND hwnd, HTREEITEM item)
{
    return TreeView_GetNextItem(hwnd, item, TVGN_PREVIOUS);
}
inline HTREEITEM TreeView_GetParent(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_PARENT); }
inline HTREEITEM TreeView_GetFirstVisible(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_FIRSTVISIBLE); }
inline HTREEITEM TreeView_GetNextVisible(HWND hwnd, HTREEITEM item)
{
    return TreeView_GetNextItem(hwnd, item, TVGN_NEXTVISIBLE);
}
inline HTREEITEM TreeView_GetPrevVisible(HWND hwnd, HTREEITEM item)
{
    return TreeView_GetNextItem(hwnd, item, TVGN_PREVIOUSVISIBLE);
}
inline HTREEITEM TreeView_GetSelection(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_CARET); }
inline HTREEITEM TreeView_GetDropHilight(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_DROPHILITE); }
inline HTREEITEM TreeView_GetRoot(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_ROOT); }
inline HTREEITEM TreeView_GetLastVisible(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_LASTVISIBLE); }
// The code is passed on unchanged, so it may carry TVSI_NOSINGLEEXPAND, which the wrappers below
// do not add.
inline BOOL TreeView_Select(HWND hwnd, HTREEITEM item, UINT code)
{
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_SELECTITEM, code, treeview_detail::Ptr(item)));
}
inline BOOL TreeView_SelectItem(HWND hwnd, HTREEITEM item) { return TreeView_Select(hwnd, item, TVGN_CARET); }
inline BOOL TreeView_SelectDropTarget(HWND hwnd, HTREEITEM item) { return TreeView_Select(hwnd, item, TVGN_DROPHILITE); }
inline BOOL TreeView_SelectSetFirstVisible(HWND hwnd, HTREEITEM item)
{
    return TreeView_Select(hwnd, item, TVGN_FIRSTVISIBLE);
}
// The caller sets mask and hItem first, and for TVIF_TEXT also pszText and cchTextMax. A TVITEMEX
// can be passed too, as it derives from TVITEM.
inline BOOL TreeView_GetItem(HWND hwnd, TVITEM* item)
{
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_GETITEM, 0, treeview_detail::Ptr(item)));
}
inline BOOL TreeView_SetItem(HWND hwnd, const TVITEM* item)
{
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_SETITEM, 0, treeview_detail::Ptr(item)));
}
// Counts the rows that fit in the window, unlike TreeView_GetCount, which counts the items.
inline UINT TreeView_GetVisibleCount(HWND hwnd)
{
    return static_cast<UINT>(treeview_detail::Send(hwnd, TVM_GETVISIBLECOUNT, 0, 0));
}
inline HTREEITEM TreeView_HitTest(HWND hwnd, TVHITTESTINFO* info)
{
    return treeview_detail::Item(treeview_detail::Send(hwnd, TVM_HITTEST, 0, treeview_detail::Ptr(info)));
}
// The image list is made for this call and is the caller's to destroy after the drag.
inline HIMAGELIST TreeView_CreateDragImage(HWND hwnd, HTREEITEM item)
{
    return reinterpret_cast<HIMAGELIST>(treeview_detail::Send(hwnd, TVM_CREATEDRAGIMAGE, 0, treeview_detail::Ptr(item)));
}
inline BOOL TreeView_SortChildren(HWND hwnd, HTREEITEM item, BOOL recurse)
{
    return static_cast<BOOL>(
        treeview_detail::Send(hwnd, TVM_SORTCHILDREN, static_cast<WPARAM>(recurse), treeview_detail::Ptr(item)));
}
inline BOOL TreeView_EnsureVisible(HWND hwnd, HTREEITEM item)
{
    return static_cast<BOOL>(treeview_detail::Send(hwnd, TVM_ENSUREVISIBLE, 0, treeview_detail::Ptr(item)));
}
// The parent whose children are sorted comes from sort->hParent, whereas TreeView_SortChildren
// passes it directly.
inline BOOL TreeView_SortChildrenCB(HWND hwnd, const TVSORTCB* sort, BOOL recurse)
{
    return static_cast<BOOL>(
        treeview_detail::Send(hwnd, TVM_SORTCHILDRENCB, static_cast<WPARAM>(recurse), treeview_detail::Ptr(sort)));
}
// Returns the previous height. A height of -1 becomes an all-ones WPARAM, which asks for the
// default height again.
inline int TreeView_SetItemHeight(HWND hwnd, int height)
{
    return static_cast<int>(treeview_detail::Send(hwnd, TVM_SETITEMHEIGHT, static_cast<WPARAM>(height), 0));
}
inline int TreeView_GetItemHeight(HWND hwnd) { return static_cast<int>(treeview_detail::Send(hwnd, TVM_GETITEMHEIGHT, 0, 0)); }
inline COLORREF TreeView_SetBkColor(HWND hwnd, COLORREF color)
{
    return static_cast<COLORREF>(treeview_detail::Send(hwnd, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)));
}
inline COLORREF TreeView_SetTextColor(HWND hwnd, COLORREF color)
{
    return static_cast<COLORREF>(treeview_detail::Send(hwnd, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color)));
}
inline COLORREF TreeView_GetBkColor(HWND hwnd) { return static_cast<COLORREF>(treeview_detail::Send(hwnd, TVM_GETBKCOLOR, 0, 0)); }
inline COLORREF TreeView_GetTextColor(HWND hwnd)
{
    return static_cast<COLORREF>(treeview_detail::Send(hwnd, TVM_GETTEXTCOLOR, 0, 0));
}
// Here the handle goes in wParam and the mask in lParam, the reverse of the usual places. Asking
// with TVIS_STATEIMAGEMASK for an item with state image 2 gives 0x2000.
inline UINT TreeView_GetItemState(HWND hwnd, HTREEITEM item, UINT mask)
{
    return static_cast<UINT>(treeview_detail::Send(hwnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                                   static_cast<LPARAM>(mask)));
}
