/*
 * Implements the tree calls that need more than a single message argument: they fill a TVITEM or
 * TVINSERTSTRUCT, send it and unpack the reply. The mask in each structure decides which fields
 * the control reads or writes, so the setters can pass zeros for the rest. The short setters and
 * insertions all go through one general overload, which hands the filled structure to the message
 * wrapper in the class. Items and their data stay in the control.
 */
#include "afx/TreeCtrl.h"

#include "afx/ImageList.h"
#include "afx/PointHitTest.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CImageList* CTreeCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A null pImageList removes the list of that type; the previous one is returned.
    const HIMAGELIST list = pImageList ? pImageList->m_hImageList : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(list))));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item {};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = hItem;
    if (!GetItem(&item))
        return FALSE;
    // The raw value may be I_CHILDRENCALLBACK, which is -1, so test for nonzero and don't compare
    // with TRUE.
    return item.cChildren;
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    // Fields outside nMask are ignored, so callers fill them with 0 or nullptr. cchTextMax stays 0
    // because the length counts only when text is read; on a set, pszText is a terminated string.
    TVITEM item { .mask = nMask, .hItem = hItem, .state = nState, .stateMask = nStateMask,
        .pszText = const_cast<LPTSTR>(lpszItem), .cchTextMax = 0, .iImage = nImage, .iSelectedImage = nSelectedImage,
        .cChildren = 0, .lParam = lParam };
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Grows the buffer until the text fits (the control truncates to it). Most texts fit the first, on the stack.
    char first[256] = {};
    std::vector<char> larger;
    // The size doubles from 256 to 131072, ten tries at most. For a text of 300 characters the
    // first buffer comes back full, and the second, of 512, holds it all.
    for (int size = 256; size <= (1 << 17); size *= 2) {
        char* buffer = first;
        if (size > static_cast<int>(sizeof first)) {
            // Reassigning clears the whole buffer, so nothing from a shorter try remains. It may
            // also move the storage, so the pointer is taken afterwards.
            larger.assign(static_cast<size_t>(size), '\0');
            buffer = larger.data();
        }
        TVITEM item {};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = hItem;
        item.pszText = buffer;
        item.cchTextMax = size;
        // A failed query gives an empty string, the same result as an item without text.
        if (!GetItem(&item))
            return CString();
        // A text that uses all size - 1 places can't be told from a cut one, so it is read again:
        // 255 characters are accepted only from the 512 buffer. strnlen keeps the scan inside the
        // buffer even without a terminator.
        if (strnlen(buffer, static_cast<size_t>(size)) < static_cast<size_t>(size - 1))
            return CString(buffer);
    }
    // Reached when even the largest buffer came back full; the result is empty, not a shortened
    // text.
    return CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM item {};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = hItem;
    // On failure both output arguments keep their old values.
    if (!GetItem(&item))
        return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    // Only the bits named in nStateMask change; the item's other state bits stay as they are.
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item {};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    // A result of 0 can mean a failed query or a stored 0; callers that must know the difference
    // need GetItem.
    if (!GetItem(&item))
        return 0;
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// The rectangle is input as well as output: the message expects the item's handle in its first
// bytes and then writes the coordinates over it. Those bytes are overwritten even when the call
// returns FALSE, so don't rely on the old contents. With bTextOnly the rectangle covers just the
// label, otherwise the item's whole line.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (!lpRect)
        return FALSE;
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    return SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)) != 0;
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // Zeroed first, so fields that have no parameter here, such as cChildren, are 0.
    TVINSERTSTRUCT is {};
    is.hParent = hParent;
    is.hInsertAfter = hInsertAfter;
    is.item.mask = nMask;
    is.item.pszText = const_cast<LPTSTR>(lpszItem);
    is.item.iImage = nImage;
    is.item.iSelectedImage = nSelectedImage;
    is.item.state = nState;
    is.item.stateMask = nStateMask;
    is.item.lParam = lParam;
    return InsertItem(&is);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // Only the text is marked as given, so the zeros for images, state and data are not read.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    // The two image bits are needed here; without them the control would ignore both indexes.
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    return AfxHitTestPoint<TVHITTESTINFO>(*this, pt, pFlags);
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    // This message makes a new list, unlike the getters, which return one that is already in use.
    const HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(hItem)));
    if (!list)
        return nullptr;
    auto* image = new CImageList;
    // Attach ties the new list to the new object, so deleting the object also frees the list.
    // FromHandle would not give the caller that ownership.
    image->Attach(list);
    return image;
}
