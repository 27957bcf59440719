// The shortcut-bar list's window procedure and the list-view messages it answers itself.
#include "afx/afx.h"

#include "uikit/shortcutbar/UISHBListCtrl.h"

#include "afx/Dc.h"
#include "afx/ThreadState.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/ShortcutBarSkin.h"
#include "uikit/toolbars/UICoolToolBar.h"

#include <algorithm>
#include <memory>

// ---- list-view messages answered here ---------------------------------------------------------------------------

LRESULT CUISHBListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (message == WM_SETREDRAW) {
        // With redrawing off, insertions and deletions leave the layout for the moment it comes back on.
        m_bRedrawOff = !wParam;
        // The native list switches redrawing back on first, so the layout that follows is made
        // with it already active.
        result = CListCtrl::WindowProc(message, wParam, lParam);
        if (wParam)
            Relayout();
        return result;
    }
    // Only the DDM_ cases use this view of lParam; for other messages the pointer is never
    // followed.
    auto* pDrop = reinterpret_cast<OleDropTargetParams*>(lParam);
    switch (message) {
    case DDM_DRAGENTER: return OnDragEnter(wParam, pDrop);
    case DDM_DRAGOVER: return OnDragOver(wParam, pDrop);
    case DDM_DRAGLEAVE: return OnDragLeave(wParam, pDrop);
    case DDM_DROP: return OnDrop(wParam, pDrop);
    case SCBM_STARTITEMDRAG: return DoDragItem(static_cast<int>(wParam), reinterpret_cast<COleDataSource*>(lParam));
    default: break;
    }
    // Covers the list-view message range from LVM_FIRST to LVM_FIRST + 0xFF. A handler returning
    // FALSE lets the message go on to the native list.
    if (message >= LVM_FIRST && message < LVM_FIRST + 0x100 && m_hWnd != nullptr
        && OnListMessage(message, wParam, lParam, result))
        return result;
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CUISHBListCtrl::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The first handler to return TRUE ends the chain, and result is written only by that one. A
    // message should therefore be answered in a single handler.
    return OnItemChangeMessage(message, wParam, lParam, result) || OnColourMessage(message, wParam, lParam, result)
        || OnGeometryMessage(message, wParam, lParam, result) || OnItemActionMessage(message, wParam, lParam, result);
}

// Items inserted, deleted or changed: the native list does the change, the bar is told and the layout follows.
BOOL CUISHBListCtrl::OnItemChangeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const int nItem = static_cast<int>(wParam);
    switch (message) {
    case LVM_DELETEALLITEMS:
        // The notice goes out before the deletion, while the items can still be read; -1 says that
        // no single item is meant.
        SendNotify(SCBN_DELETEALLITEMS, -1, 0);
        // Goes straight to the native list, not back through WindowProc, which would answer the
        // same message again.
        result = DefWindowProc(message, wParam, lParam);
        if (result) {
            m_ptOrigin = CPoint(0, 0);
            // Every remembered index would now point at nothing, so all of them are cleared before
            // the new layout.
            m_nPressedItem = m_nActiveItem = m_nHotItem = m_nPrevHotItem = m_nDragItem = -1;
            Relayout();
        }
        return TRUE;
    case LVM_DELETEITEM:
        // As above, the bar hears of the item while it still exists under this index.
        SendNotify(SCBN_DELETEITEM, nItem, 0);
        result = DefWindowProc(message, wParam, lParam);
        if (result) {
            // The stored indexes are corrected first, then the boxes rebuilt; the top item and
            // scroll buttons depend on the new boxes, so this order must stay.
            AdjustIndexesForDelete(nItem);
            CalculateBoundRects();
            // Deleting items while scrolled far down can leave no top item; the view then returns
            // to the start.
            if (GetTopIndex() < 0)
                m_ptOrigin = CPoint(0, 0);
            CalcScrollButtonRects();
            // While something is dragged over the list, the repaint isn't requested here.
            if (!m_bDragOver)
                Invalidate();
        }
        return TRUE;
    case LVM_INSERTITEM: {
        result = DefWindowProc(message, wParam, lParam);
        // The message returns the new index or -1 on failure. Unlike a deletion, the bar is told
        // afterwards, when the item exists.
        if (result >= 0) {
            const auto* pItem = reinterpret_cast<const LVITEM*>(lParam);
            SendNotify(SCBN_INSERTITEM, pItem != nullptr ? pItem->iItem : static_cast<int>(result), lParam);
            // Uses the index the native list returned, not the requested one: asking for 100 in a
            // list of three items puts the new one at 3.
            AdjustIndexesForInsert(static_cast<int>(result));
            CalculateBoundRects();
            if (!m_bDragOver)
                Invalidate();
        }
        return TRUE;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT:
        result = DefWindowProc(message, wParam, lParam);
        // A new text or image can change the size of an item, and with it the place of those that
        // follow.
        if (result)
            Relayout();
        return TRUE;
    case LVM_SETIMAGELIST:
        result = DefWindowProc(message, wParam, lParam);
        // The result is the previous image list, which is null the first time, so it says nothing
        // about failure and the layout is redone regardless.
        Relayout();
        return TRUE;
    case LVM_SORTITEMS:
        result = DefWindowProc(message, wParam, lParam);
        if (result) {
            // Sorting moves items to other indexes, so the old pressed and active numbers would
            // mark the wrong ones.
            m_nPressedItem = m_nActiveItem = -1;
            Relayout();
        }
        return TRUE;
    default: return FALSE;
    }
}

// Inside a bar the colours are the group's, kept by the bar.
BOOL CUISHBListCtrl::OnColourMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case LVM_GETBKCOLOR:
    case LVM_GETTEXTBKCOLOR:
        // A list without a bar leaves its colours to the native control; the same holds for each
        // case below.
        if (m_pBar == nullptr)
            return FALSE;
        result = static_cast<LRESULT>(GetBkColor());
        return TRUE;
    case LVM_GETTEXTCOLOR:
        if (m_pBar == nullptr)
            return FALSE;
        result = static_cast<LRESULT>(GetTextColor());
        return TRUE;
    case LVM_SETBKCOLOR:
        if (m_pBar == nullptr)
            return FALSE;
        result = m_pBar->SetGroupBkColor(m_hGroup, static_cast<COLORREF>(lParam));
        return TRUE;
    case LVM_SETTEXTCOLOR:
        if (m_pBar == nullptr)
            return FALSE;
        result = m_pBar->SetGroupTextColor(m_hGroup, static_cast<COLORREF>(lParam));
        return TRUE;
    case LVM_SETTEXTBKCOLOR:
        if (m_pBar == nullptr)
            return FALSE;
        // The request is swallowed and answered with FALSE: DrawItem writes labels transparently,
        // so there is no separate text background to set.
        result = 0;
        return TRUE;
    default: return FALSE;
    }
}

// Positions and rectangles from the list's own layout.
BOOL CUISHBListCtrl::OnGeometryMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const int nItem = static_cast<int>(wParam);
    switch (message) {
    case LVM_GETCOUNTPERPAGE: {
        const CRect visible = GetViewRect(TRUE);
        int n = 0;
        // Counts each item that shows even partly. With a view from 100 to 200, an item from 90 to
        // 130 counts, while those from 60 to 100 and from 200 to 240 only touch the edge and
        // don't.
        for (const ItemBox& box : m_boxes)
            if (box.item.bottom > visible.top && box.item.top < visible.bottom)
                ++n;
        result = n;
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        CRect rect;
        auto* pPoint = reinterpret_cast<POINT*>(lParam);
        // The caller's point is written only if the item has a rectangle; otherwise the answer is
        // FALSE and the point stays as it was.
        result = pPoint != nullptr && GetItemRect(nItem, &rect, -1);
        if (result)
            *pPoint = rect.TopLeft();
        return TRUE;
    }
    case LVM_GETITEMRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        // By the rules of this message the caller puts the wanted part, an LVIR_ code, into the
        // rectangle's left field. It is read as an argument before GetItemRect overwrites the
        // rectangle.
        result = pRect != nullptr && GetItemRect(nItem, pRect, pRect->left);
        return TRUE;
    }
    case LVM_GETORIGIN: {
        auto* pPoint = reinterpret_cast<POINT*>(lParam);
        if (pPoint != nullptr)
            *pPoint = m_ptOrigin;
        result = pPoint != nullptr;
        return TRUE;
    }
    case LVM_GETTOPINDEX: result = GetTopIndex(); return TRUE;
    case LVM_GETVIEWRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        if (pRect != nullptr)
            *pRect = GetViewRect(FALSE);
        result = pRect != nullptr;
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* pInfo = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (pInfo == nullptr) {
            result = -1;
            return TRUE;
        }
        int nPlace = 0;
        pInfo->iItem = HitTest(CPoint(pInfo->pt), &nPlace);
        // These are the list's own SCBLHT_ places, not the native LVHT_ flags, so callers must
        // compare with the former. The index alone may be non-negative although the point isn't
        // properly on the item.
        pInfo->flags = static_cast<UINT>(nPlace);
        pInfo->iSubItem = 0;
        result = pInfo->iItem;
        return TRUE;
    }
    default: return FALSE;
    }
}

// Scrolling, editing, dragging and hot tracking of an item, from the list's own state.
BOOL CUISHBListCtrl::OnItemActionMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const int nItem = static_cast<int>(wParam);
    switch (message) {
    case LVM_ENSUREVISIBLE: result = EnsureVisible(nItem, static_cast<BOOL>(lParam)); return TRUE;
    case LVM_FINDITEM: {
        const auto* pFind = reinterpret_cast<const LVFINDINFO*>(lParam);
        // Only the search by position needs the list's own layout; searches by text or data go on
        // to the native list.
        if (pFind == nullptr || !(pFind->flags & LVFI_NEARESTXY))
            return FALSE;
        result = FindNearestItem(pFind, nItem);
        return TRUE;
    }
    case LVM_EDITLABEL: {
        CUISHBInPlaceEdit* pEdit = EditLabel(nItem);
        // The message promises a window handle, so the edit object is reduced to its handle, or
        // null if no edit began.
        result = reinterpret_cast<LRESULT>(pEdit != nullptr ? pEdit->m_hWnd : nullptr);
        return TRUE;
    }
    case LVM_CREATEDRAGIMAGE: {
        std::unique_ptr<CImageList> pImage(CreateItemDragImage(nItem));
        // Detach gives the native image list to the caller, who must destroy it, while the
        // unique_ptr deletes just the wrapper. Without Detach the returned handle would already be
        // dead.
        result = reinterpret_cast<LRESULT>(pImage != nullptr ? pImage->Detach() : nullptr);
        return TRUE;
    }
    case LVM_GETEDITCONTROL: result = reinterpret_cast<LRESULT>(m_wndEdit.m_hWnd); return TRUE;
    case LVM_GETHOTITEM: result = m_nHotItem; return TRUE;
    case LVM_SETHOTITEM: result = SetHotItem(nItem); return TRUE;
    case LVM_REDRAWITEMS:
        // The range is inclusive and ends at the first invalid index, so 0 to 1000 on a list of
        // five items redraws 0 to 4. A negative start redraws nothing.
        for (int i = nItem; i <= static_cast<int>(lParam) && ValidItem(i); ++i)
            RedrawItem(i);
        result = TRUE;
        return TRUE;
    // For this message wParam is the horizontal distance and lParam the vertical one, so nItem is
    // no index here.
    case LVM_SCROLL: result = Scroll(nItem, static_cast<int>(lParam)); return TRUE;
    case LVM_UPDATE:
        RedrawItem(nItem);
        result = ValidItem(nItem);
        return TRUE;
    default: return FALSE;
    }
}
