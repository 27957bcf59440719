// CListCtrl: the framework's wrapper of the layer's "SysListView32" control (report mode); each member is one
// message of the control, as the framework's own wrapper does it.
#pragma once

#include "afx/CollectionHelpers.h"
#include "afx/ControlWnd.h"
#include "afx/Geometry.h"
#include "afx/HeaderCtrl.h"
#include "afx/String.h"
#include "win/commctrl.h"
#include "win/listview.h"

// Wraps the list view's messages in typed calls. The control itself holds rows, columns, colours
// and selection; the one thing kept here is a wrapper for its header window. Most calls go through
// Bool, for answers that mean success or failure, or Int, for indexes and counts where -1 usually
// means none. Members that must fill a struct first are defined in the source file. Only pointers
// to image lists appear here, so the forward declaration is enough.
class CImageList;

class CListCtrl : public CControlWnd<WC_LISTVIEW> {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;

    // ---- colours, image lists, styles ----
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF cr) { return Bool(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF cr) { return Bool(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)); }
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
    BOOL SetTextBkColor(COLORREF cr) { return Bool(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)); }
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // The 0 in wParam means no mask, so the whole set of extended styles is replaced. To add one,
    // pass it combined with GetExtendedStyle(). The answer is the former set.
    DWORD SetExtendedStyle(DWORD dwNewStyle)
    {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
    }
    CHeaderCtrl* GetHeaderCtrl() const;

    // ---- items ----
    int GetItemCount() const { return Int(LVM_GETITEMCOUNT, 0, 0); }
    void SetItemCount(int nItems) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems)); }
    // The caller fills in the mask, the item and the subitem, and for text also a buffer and its
    // size.
    BOOL GetItem(LVITEM* pItem) const { return Bool(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)); }
    BOOL SetItem(const LVITEM* pItem) { return Bool(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)); }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam);
    // The answer is the index the item really got, which in a sorted list can differ from the one
    // asked for; use it for the calls that follow.
    int InsertItem(const LVITEM* pItem) { return Int(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)); }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    // Later items move up by one, so delete several from the last to the first.
    BOOL DeleteItem(int nItem) { return Bool(LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0); }
    BOOL DeleteAllItems() { return Bool(LVM_DELETEALLITEMS, 0, 0); }
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    // Only the bits in nMask are meaningful in the answer.
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
    }
    // The index travels in wParam; of the struct only state and stateMask matter here.
    BOOL SetItemState(int nItem, LVITEM* pItem)
    {
        return Bool(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem));
    }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // 1 checked, 0 unchecked, -1 without check boxes.
    BOOL GetCheck(int nItem) const { return static_cast<BOOL>((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1); }
    // The check box is a state image number kept from bit 12 up: 2 (0x2000) is checked, 1 (0x1000)
    // unchecked. GetCheck shifts it back and subtracts 1, so 0x2000 gives 1 and no image gives -1.
    // The mask limits the change to these bits, so selection and focus stay.
    BOOL SetCheck(int nItem, BOOL bCheck = TRUE)
    {
        return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    UINT GetCallbackMask() const { return static_cast<UINT>(SendMessage(LVM_GETCALLBACKMASK)); }
    BOOL SetCallbackMask(UINT nMask) { return Bool(LVM_SETCALLBACKMASK, nMask, 0); }
    // The search begins after nItem, so -1 includes the first item and passing the last answer
    // continues from there; -1 comes back when no item is left.
    int GetNextItem(int nItem, int nFlags) const
    {
        return Int(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nFlags));
    }
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    int GetSelectionMark() const { return Int(LVM_GETSELECTIONMARK, 0, 0); }
    // The index travels in lParam here, while SetHotItem sends it in wParam.
    int SetSelectionMark(int iIndex) { return Int(LVM_SETSELECTIONMARK, 0, iIndex); }
    // Like GetNextItem, this starts after nStart, and -1 searches from the first item.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const
    {
        return Int(LVM_FINDITEM, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo));
    }
    // The comparison function gets the lParam values of two items, not their indexes, with dwData
    // as its third argument. So give items their data before sorting, and look up any index you
    // held again afterwards.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        return Bool(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare));
    }
    int GetHotItem() const { return Int(LVM_GETHOTITEM, 0, 0); }
    int SetHotItem(int iIndex) { return Int(LVM_SETHOTITEM, static_cast<WPARAM>(iIndex), 0); }

    // ---- places ----
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const
    {
        return Bool(LVM_GETITEMPOSITION, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpPoint));
    }
    int GetStringWidth(LPCTSTR lpsz) const { return Int(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(lpsz)); }
    // The caller sets the point; the control writes the flags and the item into the same struct
    // and returns the index, or -1 where there is no item.
    int HitTest(LVHITTESTINFO* pHitTestInfo) const { return Int(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)); }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // Also finds the column, which it writes to iSubItem.
    int SubItemHitTest(LPLVHITTESTINFO pInfo) { return Int(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)); }
    // With bPartialOK true, an item that shows only in part counts as visible and nothing scrolls.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK)
    {
        return Bool(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK);
    }
    // The size is a distance to move by, not a place to scroll to.
    BOOL Scroll(CSize size) { return Bool(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy); }
    // Both ends are included: 2 and 4 redraw three items.
    BOOL RedrawItems(int nFirst, int nLast) { return Bool(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast); }
    BOOL Update(int nItem) { return Bool(LVM_UPDATE, static_cast<WPARAM>(nItem), 0); }
    int GetTopIndex() const { return Int(LVM_GETTOPINDEX, 0, 0); }
    // Counts only rows that fit whole: with top index 10 and 20 rows per page, items 10 to 29 show
    // in full.
    int GetCountPerPage() const { return Int(LVM_GETCOUNTPERPAGE, 0, 0); }

    // ---- columns ----
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const
    {
        return Bool(LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
    }
    // The mask in the struct selects what changes; fields outside it are left as they are.
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return Bool(LVM_SETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
    }
    int InsertColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return Int(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
    }
    // The defaults of -1 leave the width and the subitem out of the message.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    // Columns after this one get an index lower by one.
    BOOL DeleteColumn(int nCol) { return Bool(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol), 0); }
    int GetColumnWidth(int nCol) const { return Int(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0); }
    // Only the low 16 bits of cx travel, so -1, which asks for a width fitted to the contents, is
    // sent as 0xFFFF.
    BOOL SetColumnWidth(int nCol, int cx)
    {
        return Bool(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(static_cast<WORD>(cx), 0));
    }
    // A negative iCount asks for every column.
    BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1);
    // The array lists column indexes from left to right as shown. Only the display order changes;
    // each column keeps its index for the other calls.
    BOOL SetColumnOrderArray(int iCount, LPINT piArray)
    {
        return Bool(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray));
    }

private:
    // The header as a CHeaderCtrl when the program has not attached one of its own (see GetHeaderCtrl).
    mutable CHeaderCtrl m_headerWrapper;

    // Const because sending a message changes no field here, which lets the const getters use it.
    BOOL Bool(UINT msg, WPARAM wParam, LPARAM lParam) const { return SendMessage(msg, wParam, lParam) != 0; }
    // Narrowing the answer to int keeps -1 as -1, so callers can test for it directly.
    int Int(UINT msg, WPARAM wParam, LPARAM lParam) const { return static_cast<int>(SendMessage(msg, wParam, lParam)); }
};
