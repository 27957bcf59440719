/*
 * Lets the user edit a menu in place: choose an item, run commands on it from a context menu, drag
 * it out, and drop command buttons in. The commands act on m_nCustomizeItem, and most first notify
 * the owner, whose nonzero answer replaces the built-in action. Drag messages enter through
 * OnDragMessage; OnDragOver records the insert position that OnDrop uses, and the dropped block is
 * parsed completely before any item is inserted. After a change, Refresh prepares the items again
 * and then lays out the open window. BeginDragItem and OnDrop share the dragged position, so a
 * move within one menu deletes the right item.
 */
#include "uikit/menus/BitmapMenu.h"

#include "afx/AfxFormat.h"
#include "afx/CmdUI.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/AfxResources.h"
#include "afx/WinApp.h"
#include "uikit/menus/MenuPopupWnd.h"
#include "uikit/skins/MenuSkin.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/toolbars/MFCToolBar.h"
#include "uikit/toolbars/DropReader.h"
#include "win/globalmem.h"
#include "win/sysparams.h"

#include <algorithm>
#include <cstring>
#include <set>

// ---- customisation ----

int CUIBitmapMenu::SetCustomizeItem(int nItem)
{
    const int previous = m_nCustomizeItem;
    m_nCustomizeItem = nItem;
    if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd)) {
        // The repaint is skipped when the item stays the same, but the notification is sent either
        // way. Without a live window the position is just stored.
        if (previous != nItem)
            m_pPopupWnd->Invalidate();
        SendCustomizeNotify(kMenuCustomizeItemChanged);
    }
    return previous;
}

int CUIBitmapMenu::SetDropInsertPos(int nPos)
{
    // OnDragOver calls this over and over during a drag, so an unchanged position must cause
    // neither a repaint nor a notification.
    if (nPos == m_nDropInsertPos)
        return nPos;
    const int previous = m_nDropInsertPos;
    m_nDropInsertPos = nPos;
    if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd))
        m_pPopupWnd->Invalidate();
    // Unlike SetCustomizeItem, this notifies even when no window shows the menu.
    SendCustomizeNotify(kMenuCustomizeInsertPosChanged);
    return previous;
}

void CUIBitmapMenu::Refresh()
{
    // The items are prepared or measured before the window is laid out, because the new layout
    // depends on the item sizes.
    if (CFrameMenuManager* pManager = CFrameMenuManager::FromMainWindow())
        pManager->PrepareMenuItems(this, FALSE);
    else
        CalcExtents();
    RelayoutPopupWnd();
}

void CUIBitmapMenu::RelayoutPopupWnd()
{
    if (m_pPopupWnd == nullptr || !::IsWindow(m_pPopupWnd->m_hWnd))
        return;
    // Only the library's own popup window can lay itself out again; any other window is just
    // repainted with the size it has.
    if (auto* pWnd = dynamic_cast<CUIBitmapMenuPopupWnd*>(m_pPopupWnd))
        pWnd->Relayout();
    else
        m_pPopupWnd->Invalidate();
}

LRESULT CUIBitmapMenu::SendCustomizeNotify(int nOperation)
{
    // The window set for notifications comes first, then the main window. With neither, the result
    // is 0, which callers read as "not handled", so they go on with their own action.
    HWND hTarget = m_hWndNotify;
    if (hTarget == nullptr)
        if (CWnd* pMain = AfxGetMainWnd())
            hTarget = pMain->m_hWnd;
    if (hTarget == nullptr || !::IsWindow(hTarget))
        return 0;
    MenuCustomizeNotify notify {};
    notify.hdr.hwndFrom = m_pPopupWnd != nullptr ? m_pPopupWnd->m_hWnd : nullptr;
    notify.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hTarget));
    notify.hdr.code = kMenuCustomizeNotify;
    notify.nOperation = nOperation;
    // SendMessage returns only after the target has handled the notification, so the structure can
    // live on the stack; a receiver must not keep its address.
    return ::SendMessage(hTarget, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

BOOL CUIBitmapMenu::ShowCustomizeMenu(int nItem, int x, int y)
{
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE | MIIM_DATA;
    if (!::GetMenuItemInfo(m_hMenu, static_cast<UINT>(nItem), TRUE, &info))
        return FALSE;
    const UINT nID = info.wID;
    // Refused before a menu is built: recent-file entries, and ids from 0xFF00 up that open no
    // submenu, offer no commands.
    if (!IsCustomizableId(nID, info.hSubMenu))
        return FALSE;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kMenuCustomizeDelete, AfxLoadText(IDS_MENU_CUSTOMIZE_DELETE, "Delete"));
    // A separator gets the Delete command alone, as the others need a real item.
    if (!(info.fType & MFT_SEPARATOR) && !IsSeparatorId(nID)) {
        const int count = ::GetMenuItemCount(m_hMenu);
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(
            MF_STRING, kMenuCustomizeAppearance, AfxLoadText(IDS_MENU_CUSTOMIZE_APPEARANCE, "Appearance..."));
        menu.AppendMenu(MF_SEPARATOR);
        CFrameMenuManager* pManager = CFrameMenuManager::FromMainWindow();
        if (pManager != nullptr && pManager->IsRecentlyUsedEnabled()) {
            menu.AppendMenu(MF_STRING | (pManager->IsItemShown(this, nItem) ? MF_CHECKED : 0),
                kMenuCustomizeRecentlyUsed, AfxLoadText(IDS_MENU_CUSTOMIZE_RECENTLY_USED, "Recently Used"));
            menu.AppendMenu(MF_SEPARATOR);
        }
        // GetMenuItemID gives 0 for a separator and -1 for a submenu. A separator is therefore not
        // offered at the menu's edge or beside an existing one: with a separator at position 2,
        // "before" is grey for item 3.
        const bool first = nItem == 0 || ::GetMenuItemID(m_hMenu, nItem - 1) == 0;
        const bool last = nItem == count - 1 || ::GetMenuItemID(m_hMenu, nItem + 1) == 0;
        menu.AppendMenu(MF_STRING | (first ? MF_GRAYED : 0), kMenuCustomizeSeparatorBefore,
            AfxLoadText(IDS_MENU_CUSTOMIZE_SEPARATOR_BEFORE, "Put Separator Before"));
        menu.AppendMenu(MF_STRING | (last ? MF_GRAYED : 0), kMenuCustomizeSeparatorAfter,
            AfxLoadText(IDS_MENU_CUSTOMIZE_SEPARATOR_AFTER, "Put Separator After"));
    }
    if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd)) {
        // The popup window receives the chosen command and runs it.
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, m_pPopupWnd);
    } else if (CWnd* pMain = AfxGetMainWnd()) {
        // No window of this menu to receive the command: the menu runs it itself, and the main window's
        // command handling never sees the context menu's ids.
        SetCustomizeItem(nItem);
        // TPM_RETURNCMD makes the call return the chosen id instead of posting a command. Closing
        // the menu without a choice returns 0, which RunCustomizeCommand ignores.
        const UINT nChosen = static_cast<UINT>(
            menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, pMain));
        // The context menu is gone before the command runs, since the command may change and lay
        // out this menu.
        menu.DestroyMenu();
        RunCustomizeCommand(nChosen);
        return TRUE;
    }
    menu.DestroyMenu();
    return TRUE;
}

BOOL CUIBitmapMenu::RunCustomizeCommand(UINT nID)
{
    // The ids double as notification codes: the handlers pass the same constants to
    // SendCustomizeNotify.
    switch (nID) {
    case kMenuCustomizeDelete:
        OnCustomizeDelete();
        return TRUE;
    case kMenuCustomizeAppearance:
        OnCustomizeAppearance();
        return TRUE;
    case kMenuCustomizeSeparatorBefore:
        OnCustomizeSeparatorBefore();
        return TRUE;
    case kMenuCustomizeSeparatorAfter:
        OnCustomizeSeparatorAfter();
        return TRUE;
    case kMenuCustomizeRecentlyUsed:
        OnCustomizeRecentlyUsed();
        return TRUE;
    default:
        return FALSE;
    }
}

// Needs a valid m_nCustomizeItem, which the caller checks. DeleteMenu also destroys a submenu that
// the item opens.
void CUIBitmapMenu::DeleteCustomizeItem()
{
    ::DeleteMenu(m_hMenu, static_cast<UINT>(m_nCustomizeItem), MF_BYPOSITION);
    // Cleared before the refresh, or the customise frame would move to the item that slides into
    // the deleted position.
    SetCustomizeItem(-1);
    Refresh();
}

void CUIBitmapMenu::OnCustomizeDelete()
{
    // The notification goes out even with no item chosen. The position is tested after it, so a
    // handler that clears the choice also stops the deletion.
    if (SendCustomizeNotify(kMenuCustomizeDelete) != 0 || m_nCustomizeItem < 0)
        return;
    DeleteCustomizeItem();
}

// There is no built-in action for this command: it is up to the notified window, and the answer is
// ignored.
void CUIBitmapMenu::OnCustomizeAppearance() { SendCustomizeNotify(kMenuCustomizeAppearance); }

void CUIBitmapMenu::OnCustomizeSeparatorBefore()
{
    if (SendCustomizeNotify(kMenuCustomizeSeparatorBefore) != 0 || m_nCustomizeItem < 0)
        return;
    // The separator takes the item's place and pushes it down by one: for item 3 the separator
    // lands at 3 and the choice moves to 4.
    const int old = m_nCustomizeItem;
    ::InsertMenu(m_hMenu, static_cast<UINT>(old), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    Refresh();
    SetCustomizeItem(old + 1);
}

void CUIBitmapMenu::OnCustomizeSeparatorAfter()
{
    if (SendCustomizeNotify(kMenuCustomizeSeparatorAfter) != 0 || m_nCustomizeItem < 0)
        return;
    ::InsertMenu(m_hMenu, static_cast<UINT>(m_nCustomizeItem + 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    Refresh();
}

void CUIBitmapMenu::OnCustomizeRecentlyUsed()
{
    if (SendCustomizeNotify(kMenuCustomizeRecentlyUsed) != 0 || m_nCustomizeItem < 0)
        return;
    if (CFrameMenuManager* pManager = CFrameMenuManager::FromMainWindow()) {
        // Toggles the item's state in the manager; without a manager the menu is just refreshed.
        if (pManager->IsItemShown(this, m_nCustomizeItem))
            pManager->HideItem(this, m_nCustomizeItem);
        else
            pManager->ShowItem(this, m_nCustomizeItem);
    }
    Refresh();
}

// ---- dragging items out and command buttons in ----

CDragDropSource* CUIBitmapMenu::GetDropSource(CWnd* pOwner)
{
    // One source object serves each drag out of this menu, so the latest call decides its owner.
    m_dropSource.m_pOwner = pOwner;
    return &m_dropSource;
}

void CUIBitmapMenu::BeginDragItem(int nPos)
{
    // While this is set, OnDrop knows that a drop into this menu may move the item being dragged.
    m_bDraggingOut = TRUE;
    char text[kMaxItemText + 1] = "";
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE | MIIM_DATA;
    info.dwTypeData = text;
    info.cch = kMaxItemText;
    // An item that cannot be read or customised starts no drag, and the flag is taken back so that
    // later drops are not treated as coming from this menu.
    if (!::GetMenuItemInfo(m_hMenu, static_cast<UINT>(nPos), TRUE, &info) || !IsCustomizableId(info.wID, info.hSubMenu)) {
        m_bDraggingOut = FALSE;
        return;
    }
    // A submenu shown in a window of its own gives that window up before its item leaves.
    if (info.hSubMenu != nullptr)
        if (auto* pSub = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(info.hSubMenu)))
            if (auto* pSubWnd = dynamic_cast<CUIBitmapMenuPopupWnd*>(pSub->GetPopupWnd());
                pSubWnd != nullptr && ::IsWindow(pSubWnd->m_hWnd))
                pSubWnd->PrepareForDrag();
    // The item data are read as a record only for an owner-drawn item; other items supply the text
    // read into the buffer.
    const auto* pData = (info.fType & MFT_OWNERDRAW) ? reinterpret_cast<const MenuItemData*>(info.dwItemData) : nullptr;
    const CString strText = pData != nullptr ? pData->strText : CString(text);
    // A check-mark image is not a command's own picture, so such an item is sent without an image,
    // as -1.
    const int nImage = pData != nullptr && pData->pImage != nullptr && pData->pImage->nCheckMark == 0
        ? pData->pImage->nImage : -1;
    // -1 stands for a submenu, matching what ParseLevel expects when a block is read back.
    const int nCommand = info.hSubMenu != nullptr ? -1 : static_cast<int>(info.wID);
    std::unique_ptr<COleDataSource> pSource(
        CMFCToolBar::CreateCommandButtonData(strText, nImage, nCommand, 0, info.hSubMenu));
    // The drag starts inside the menu. OnDragLeave clears this flag, and a new OnDragEnter sets it
    // again.
    m_bDragOver = TRUE;
    // Kept in a member because OnDrop can run during the drag and shift it. Dragging item 2 to
    // position 0 makes it 3, so the original is deleted and not its new copy.
    m_nDraggedPos = nPos;
    const DROPEFFECT effect = CMFCToolBar::DragCommandButton(pSource.get(), GetDropSource(m_pPopupWnd));
    // Tells a drop outside any target from a cancelled drag: with Escape the button is still down,
    // and the item stays. The notification in the test below goes out only if the item is due for
    // deletion, and a nonzero answer keeps it.
    const bool buttonUp = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0;
    if (m_nDraggedPos >= 0
        && (effect == DROPEFFECT_MOVE || (effect == DROPEFFECT_NONE && buttonUp && !m_bDragOver))
        && SendCustomizeNotify(kMenuCustomizeDeleteDragged) == 0) {
        ::DeleteMenu(m_hMenu, static_cast<UINT>(m_nDraggedPos), MF_BYPOSITION);
        SetCustomizeItem(-1);
        Refresh();
    }
    m_nDraggedPos = -1;
    pSource.reset();
    m_bDraggingOut = FALSE;
}

DROPEFFECT CUIBitmapMenu::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!IsCustomizable())
        return DROPEFFECT_NONE;
    m_bDragOver = TRUE;
    // Entering gives the same answer as moving over the menu, and the insert mark shows at once.
    return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CUIBitmapMenu::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!IsCustomizable() || pDataObject == nullptr
        || !pDataObject->IsDataAvailable(CMFCToolBar::GetCommandButtonFormat()))
        return DROPEFFECT_NONE;
    BOOL bUpper = FALSE;
    int nPos = HitTestItem(point, &bUpper);
    // The lower half of an item means the place after it: over the lower half of item 2 the
    // position is 3. Below the last item the hit test gives -1, and no mark is shown.
    if (nPos >= 0 && !bUpper)
        ++nPos;
    SetDropInsertPos(nPos);
    // Holding Ctrl copies; otherwise the answer is a move, which makes the drag's source delete
    // its original.
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CUIBitmapMenu::OnDragLeave()
{
    if (!IsCustomizable())
        return;
    SetDropInsertPos(-1);
    m_bDragOver = FALSE;
}

BOOL CUIBitmapMenu::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint)
{
    if (!IsCustomizable())
        return FALSE;
    m_bDragOver = FALSE;
    const int count = ::GetMenuItemCount(m_hMenu);
    // Without an insert position a drop is refused, except into an empty menu, where no item
    // exists to hit and the new one goes to position 0.
    if (pDataObject == nullptr || (dropEffect != DROPEFFECT_COPY && dropEffect != DROPEFFECT_MOVE)
        || (m_nDropInsertPos < 0 && count > 0))
        return FALSE;
    const HGLOBAL hData = pDataObject->GetGlobalData(CMFCToolBar::GetCommandButtonFormat());
    if (hData == nullptr)
        return FALSE;
    const int nPos = m_nDropInsertPos >= 0 ? m_nDropInsertPos : count;
    BOOL bDone = FALSE;
    // The owner is asked first: a nonzero answer prevents the insertion, and the drop then counts
    // as not done.
    if (SendCustomizeNotify(kMenuCustomizeInsertDropped) == 0 && InsertDroppedItems(hData, m_hMenu, nPos)) {
        bDone = TRUE;
        // A drop into the menu the item came from: the positions after the new item move down by one.
        if (m_bDraggingOut) {
            if (m_nCustomizeItem >= nPos)
                ++m_nCustomizeItem;
            if (m_nDraggedPos >= nPos)
                ++m_nDraggedPos;
        }
    }
    ::GlobalFree(hData);
    SetDropInsertPos(-1);
    return bDone;
}

// TRUE tells the window that the message was answered. For enter, over and drop the answer is in
// lResult; a leave has no result to report.
BOOL CUIBitmapMenu::OnDragMessage(UINT message, OleDropTargetParams* pParams)
{
    if (pParams == nullptr)
        return FALSE;
    const CPoint point(pParams->x, pParams->y);
    switch (message) {
    case DDM_DRAGENTER:
        pParams->lResult = OnDragEnter(pParams->pDataObject, pParams->dwKeyState, point);
        return TRUE;
    case DDM_DRAGOVER:
        pParams->lResult = OnDragOver(pParams->pDataObject, pParams->dwKeyState, point);
        return TRUE;
    case DDM_DRAGLEAVE:
        OnDragLeave();
        return TRUE;
    case DDM_DROP:
        pParams->lResult = OnDrop(pParams->pDataObject, pParams->dropEffect, point);
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// One parsed record: id 0 is a separator, -1 a submenu, and anything else a command. Only a
// submenu can have children.
struct DroppedItem {
    int nID = 0;
    CString strText;
    std::vector<DroppedItem> children;
};

// Parses one level; false for a malformed chain (short block, missing NUL, bad link word, too deep).
bool ParseLevel(DropReader& r, std::vector<DroppedItem>& out, int depth)
{
    // Limits the recursion, since the nesting depth comes from the data of the block.
    if (depth > 16)
        return false;
    for (;;) {
        DroppedItem item;
        DWORD id = 0;
        DWORD image = 0;
        DWORD link = 0;
        // A record is a 32-bit id, the text with its NUL, a 32-bit image, one style byte and a
        // 32-bit link. Image and style are read only to step over them.
        if (!r.Read32(id) || !r.ReadText(item.strText) || !r.Read32(image) || r.end - r.p < 1)
            return false;
        ++r.p; // the style byte
        if (!r.Read32(link) || link > 2)
            return false;
        item.nID = static_cast<int>(id);
        // A submenu's children follow its record directly. The chain "submenu link 1, A link 1, B
        // link 0, C link 0" gives a submenu with A and B, followed by C on the outer level.
        if (item.nID == -1 && link != 0 && !ParseLevel(r, item.children, depth + 1))
            return false;
        out.push_back(std::move(item));
        // 0 and 2 end the level and 1 continues it. For a submenu, 2 means that it has children
        // but no sibling after it, while 0 means neither.
        if (link == 0 || link == 2)
            return true;
    }
}

void InsertLevel(HMENU hMenu, int nPos, const std::vector<DroppedItem>& items, CFrameMenuManager* pManager)
{
    for (const DroppedItem& item : items) {
        CString text = item.strText;
        // A command without text takes it from the string resource of its id, using the part after
        // the line break: "Open a file\nOpen" gives "Open". Without a line break the whole string
        // is used.
        if (text.IsEmpty() && item.nID != 0 && item.nID != -1) {
            text.LoadString(static_cast<UINT>(item.nID));
            if (const int nl = text.Find('\n'); nl >= 0)
                text = text.Mid(nl + 1);
        }
        if (item.nID == -1) {
            const HMENU hPopup = ::CreatePopupMenu();
            // The new submenu is reported to the manager before it is filled, so nested ones are
            // reported after the menu that holds them.
            if (pManager != nullptr)
                pManager->AddCreatedMenu(hPopup);
            ::InsertMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_POPUP,
                reinterpret_cast<UINT_PTR>(hPopup), text);
            InsertLevel(hPopup, 0, item.children, pManager);
        } else if (item.nID == 0) {
            ::InsertMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        } else {
            ::InsertMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(item.nID),
                text);
        }
        // Moves on with each item, so the new items keep the order of the block.
        ++nPos;
    }
}

} // namespace

BOOL CUIBitmapMenu::InsertDroppedBlock(HGLOBAL hData, HMENU hMenu, int nPos)
{
    // A null handle counts as size 0 and ends in the same refusal as an empty block.
    const SIZE_T size = hData != nullptr ? ::GlobalSize(hData) : 0;
    const auto* pBlock = size > 0 ? static_cast<const BYTE*>(::GlobalLock(hData)) : nullptr;
    if (pBlock == nullptr)
        return FALSE;
    DropReader reader { pBlock, pBlock + size };
    std::vector<DroppedItem> items;
    // The parsed items own copies of their texts, so the block can be unlocked before anything is
    // inserted. Bytes after the end of the outer level are ignored, as GlobalSize may report more
    // than was asked for.
    const bool ok = ParseLevel(reader, items, 0);
    ::GlobalUnlock(hData);
    if (!ok)
        return FALSE; // a truncated or foreign block inserts nothing
    InsertLevel(hMenu, nPos, items, CFrameMenuManager::FromMainWindow());
    return TRUE;
}

BOOL CUIBitmapMenu::InsertDroppedItems(HGLOBAL hData, HMENU hMenu, int nPos)
{
    if (!InsertDroppedBlock(hData, hMenu, nPos))
        return FALSE;
    CFrameMenuManager* pManager = CFrameMenuManager::FromMainWindow();
    // A target that is not yet a bitmap menu goes through the manager's popup initialisation
    // first, which gives it the chance to take the menu over.
    if (pManager != nullptr && dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu)) == nullptr)
        pManager->OnInitMenuPopup(CMenu::FromHandle(hMenu), 0, FALSE);
    // Looked up again because the step above may have changed the object behind the handle. The
    // refresh then measures the new items and lays out a window that is showing them.
    if (auto* pTarget = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu)))
        pTarget->Refresh();
    return TRUE;
}
