// CTreeCtrl: the framework's wrapper of the layer's "SysTreeView32" control; each member is one message of the
// control, as the framework's own wrapper does it.
#pragma once

#include "afx/ControlWnd.h"
#include "afx/Geometry.h"
#include "afx/String.h"
#include "win/commctrl.h"
#include "win/treeview.h"

class CImageList;

// Items are named by HTREEITEM handles that the control issues, and a handle is valid only until
// its item is deleted. The class keeps no copy of the tree, so each query reflects the control's
// present state. Null stands for no item in the results of navigation, insertion and hit tests.
class CTreeCtrl : public CControlWnd<WC_TREEVIEW> {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;

    // ---- attributes ----
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
    // The unit is pixels per level, the same as GetIndent returns.
    void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
    UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
    SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
    // Returns the previous height. A cyHeight of -1 asks for the default height; the cast extends
    // the sign, so the control still sees -1.
    SHORT SetItemHeight(SHORT cyHeight) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(cyHeight))); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
    // Returns the previous colour, which a caller can keep to restore it later.
    COLORREF SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(clr))); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
    COLORREF SetTextColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(clr))); }
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);

    // ---- navigation ----
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        // nCode names the relation and hItem the starting point. Relations that belong to the
        // whole tree, such as the selection or the root, need no start, so their wrappers pass
        // nullptr.
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    // First child only. To visit all children, go on with GetNextSiblingItem until it returns
    // null.
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    // Visible here means not hidden under a collapsed parent; hItem itself should be a visible
    // item.
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    // The first top-level item. A tree can have several, and the others are its next siblings.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    // TRUE (or I_CHILDRENCALLBACK) when the item has or claims children.
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    // ---- items ----
    BOOL GetItem(TVITEM* pItem) const { return SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)) != 0; }
    // The structure must carry its own hItem and mask; only the fields named in the mask are
    // changed.
    BOOL SetItem(TVITEM* pItem) { return SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)) != 0; }
    // Builds the structure from its arguments and passes it to the overload above.
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const
    {
        return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), static_cast<LPARAM>(nStateMask)));
    }
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    // The value is the lParam given at insertion or by SetItemData; the control stores it without
    // interpreting it.
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    // The check box state image: TRUE for image 2 (checked).
    BOOL GetCheck(HTREEITEM hItem) const { return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) != 0; }
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE)
    {
        // The state image index sits in bits 12 to 15: checked is 2 << 12 = 0x2000, unchecked 1 <<
        // 12 = 0x1000. Index 0 would mean no box at all. The mask limits the change to those bits,
        // so selection and expansion stay untouched.
        return SetItemState(hItem, (fCheck ? 2u : 1u) << 12, TVIS_STATEIMAGEMASK);
    }

    // ---- operations ----
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
    {
        // Null means that the item was not inserted, so check the handle before using it as a
        // parent.
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
    }
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    // By default the item becomes the last top-level one. Pass hParent to nest it.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    // The item's descendants go with it and their handles become invalid. In a loop, fetch the
    // next sibling before deleting.
    BOOL DeleteItem(HTREEITEM hItem) { return SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)) != 0; }
    // TVI_ROOT is a reserved handle that stands for the whole tree, so one message empties it.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)) != 0; }
    // The code decides what is selected: the caret item, the drop highlight or the first visible
    // line. The next three methods each fix one code.
    BOOL Select(HTREEITEM hItem, UINT nCode) { return SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)) != 0; }
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    // Moves only the drop highlight, not the selection; a null hItem clears it.
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
    BOOL EnsureVisible(HTREEITEM hItem) { return SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)) != 0; }
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // The caller fills in pt in client coordinates. The control writes flags and hItem back, and
    // the flags tell whether the point is on the label, the icon, the button or elsewhere.
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
    }
    // A new image list of the item's image and label; the caller deletes it.
    CImageList* CreateDragImage(HTREEITEM hItem);
    // Sorts by label, and only the direct children of hItem.
    BOOL SortChildren(HTREEITEM hItem) { return SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)) != 0; }
    // The callback gets the lParam of the two items and not their handles, so items must have been
    // given data that it can compare.
    BOOL SortChildrenCB(LPTVSORTCB pSort) { return SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)) != 0; }
};
