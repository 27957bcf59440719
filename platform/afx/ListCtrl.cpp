/*
 * Holds the list control members that need more than one message with its arguments passed
 * straight on. They build an LVITEM or LVCOLUMN, put inputs into the rectangle the control will
 * overwrite, or repeat a call with a larger buffer. The item overloads meet in ItemOf and end in
 * the header's pointer versions, while the selection walk turns item indexes into positions and
 * back.
 */
#include "afx/ListCtrl.h"

#include "afx/PointHitTest.h"

#if __has_include("afx/ImageList.h")
#include "afx/ImageList.h"
// Set only where the image list header exists; otherwise both image list members are built to
// return null.
#define AFX_LIST_IMAGELISTS 1
#endif

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// The LVITEM of the members that take an item's fields one by one.
LVITEM ItemOf(UINT mask, int item, int subItem, LPCTSTR text, int image, UINT state, UINT stateMask, LPARAM lParam)
{
    // The mask tells the control which of these fields count, so callers pass 0 for the rest. The
    // cast is needed because the struct has one text pointer for reading and writing; setting and
    // inserting only read it.
    return LVITEM { .mask = mask, .iItem = item, .iSubItem = subItem, .state = state, .stateMask = stateMask,
        .pszText = const_cast<LPTSTR>(text), .cchTextMax = 0, .iImage = image, .lParam = lParam, .iIndent = 0 };
}

} // namespace

#ifdef AFX_LIST_IMAGELISTS
CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A null list sends a null handle, which takes the image list off the control.
    const HIMAGELIST h = pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(h))));
}
#else
CImageList* CListCtrl::GetImageList(int) const { return nullptr; }
CImageList* CListCtrl::SetImageList(CImageList*, int) { return nullptr; }
#endif

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    const HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!header)
        return nullptr;
    // A program that subclassed the header with its own class gets that object; otherwise a wrapper kept here,
    // outside the handle map, so the object really is a CHeaderCtrl and a later SubclassWindow still works.
    if (auto* own = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header)))
        return own;
    // Set on each call, so the wrapper follows the header the control has now. The pointer
    // returned is to a member and lasts no longer than this object.
    m_headerWrapper.m_hWnd = header;
    return &m_headerWrapper;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEM item = ItemOf(nMask, nItem, nSubItem, lpszItem, nImage, nState, nStateMask, lParam);
    return SetItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    // The subitem is 0 because an insertion makes a whole row; the other columns are filled
    // afterwards with SetItemText.
    LVITEM item = ItemOf(nMask, nItem, 0, lpszItem, nImage, nState, nStateMask, lParam);
    return InsertItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grow the buffer until the text fits with room to spare: LVM_GETITEMTEXT truncates silently.
    CString text;
    for (int size = 256; size <= (1 << 20); size *= 2) {
        LVITEM item {};
        item.iSubItem = nSubItem;
        item.pszText = text.GetBuffer(size);
        item.cchTextMax = size;
        const int length = Int(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
        // A negative answer becomes length 0, so a failure yields an empty string.
        text.ReleaseBuffer(std::max(length, 0));
        // A full buffer holds size - 1 characters, so that answer may mean a cut text. With 300
        // characters the first round gives 255, which is not below 255; the second, at 512, gives
        // 300 and stops.
        if (length < size - 1)
            break;
    }
    return text;
}

// nLen counts the terminator, so at most nLen - 1 characters arrive and a longer text is cut.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM item {};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return Int(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM item {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszText);
    return Bool(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    // Zeroed first, so a failed GetItem gives 0, the same as an item whose data is 0.
    LVITEM item {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    GetItem(&item);
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// Only the bits in nMask change: state 0 with mask LVIS_SELECTED deselects the item and leaves its
// focus alone.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item {};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

// The position is the item's index plus 1, not an address: item 0 gives 1, and no selection (-1)
// gives NULL.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    return reinterpret_cast<POSITION>(static_cast<intptr_t>(1 + GetNextItem(-1, LVNI_SELECTED)));
}

// With items 3 and 7 selected, position 4 returns 3 and becomes 8; then 7 is returned and the
// position becomes NULL. Stop there, as NULL would return -1 and start again. Positions are
// indexes, so deleting items during the walk shifts what they mean.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int item = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(1 + GetNextItem(item, LVNI_SELECTED)));
    return item;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect)
        return FALSE;
    // The message reads the wanted part of the item from left, then overwrites the rectangle.
    lpRect->left = static_cast<LONG>(nCode);
    return Bool(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // The message takes the column in top and the wanted area in left, so whatever ref held before
    // is lost even on failure.
    ref.top = iSubItem;
    ref.left = nArea;
    return Bool(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(static_cast<RECT*>(&ref)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    return AfxHitTestPoint<LVHITTESTINFO>(*this, pt, pFlags);
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    // A width or subitem of -1 means not given: its mask bit stays off and the control uses its
    // default.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount)
{
    // The caller's array must have room for as many entries as the header has items.
    if (iCount < 0) { // every column
        CHeaderCtrl* header = GetHeaderCtrl();
        iCount = header ? header->GetItemCount() : 0;
    }
    return Bool(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray));
}
