// The shortcut bar's context menu and its commands, the routing of commands through the bar, info tips for the
// headers, and dragged data resting over a header.
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "afx/CmdUI.h"
#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "resources/resource.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"

// ---- context menu -----------------------------------------------------------------------------------------------

void CUIShortcutBar::OnContextMenu(CWnd*, CPoint point)
{
    // A pending hover expansion is dropped first, because it could expand another group and move
    // the headers while the menu is open.
    if (m_nHoverExpandTimer != 0)
        KillTimer(kHoverExpandTimer);
    m_nHoverExpandTimer = 0;
    m_hHoverGroup = 0;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // A keyboard request (-1, -1) opens the menu at the expanded group's header.
    if (point.x == -1 && point.y == -1) {
        // With no expanded header to anchor to, the menu opens at the top left corner of the
        // client area instead.
        CRect header;
        if (!GetHeaderRect(m_hExpandedGroup, &header))
            GetClientRect(&header);
        point = header.TopLeft();
        ClientToScreen(&point);
    }
    // HitTest works in client coordinates, while point stays in screen coordinates for
    // TrackPopupMenu and the notification block.
    CPoint client = point;
    ScreenToClient(&client);
    int nPlace = SCBHT_NOWHERE;
    const UINT hHit = HitTest(client, &nPlace);
    // A click on a header makes that group the target; a click anywhere else falls back to the
    // expanded group. The member keeps its value after the menu closes, and OnRemoveGroup and
    // OnRenameGroup read it when their command arrives.
    m_hContextGroup = nPlace == SCBHT_HEADER ? hHit : m_hExpandedGroup;
    const bool bEditGroups = (m_dwBarStyle & SCBS_EDITGROUPS) != 0;
    if (bEditGroups)
        menu.AppendMenu(MF_STRING, ID_SCB_ADDGROUP, AfxLoadText(IDS_SCB_ADDGROUP, "Add New Group"));
    // The block lets the group's window and the receiver of SCBN_CONTEXTMENU change the menu
    // before it is shown. It points at local objects, so it must not be kept after the message
    // returns.
    ContextMenuBlock block {};
    block.pMenu = &menu;
    block.pBar = this;
    block.hGroup = m_hContextGroup;
    block.pt = point;
    if (m_hContextGroup != 0) {
        if (bEditGroups)
            menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_CHECKED, ID_SCB_LARGEICONS, AfxLoadText(IDS_SCB_LARGEICONS, "Large Icons"));
        menu.AppendMenu(MF_STRING | MF_CHECKED, ID_SCB_SMALLICONS, AfxLoadText(IDS_SCB_SMALLICONS, "Small Icons"));
        if (bEditGroups) {
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(MF_STRING, ID_SCB_REMOVEGROUP, AfxLoadText(IDS_SCB_REMOVEGROUP, "Remove Group"));
            menu.AppendMenu(MF_STRING, ID_SCB_RENAMEGROUP, AfxLoadText(IDS_SCB_RENAMEGROUP, "Rename Group"));
        }
        if (m_hExpandedGroup != 0) {
            // The check mark follows the expanded group even when another header was clicked,
            // because the two icon commands also act on the expanded group through
            // SetExpandedView.
            const bool bLarge = GetGroupView(m_hExpandedGroup) == SCBV_LARGEICONS;
            menu.CheckMenuItem(ID_SCB_LARGEICONS, MF_BYCOMMAND | (bLarge ? MF_CHECKED : MF_UNCHECKED));
            menu.CheckMenuItem(ID_SCB_SMALLICONS, MF_BYCOMMAND | (bLarge ? MF_UNCHECKED : MF_CHECKED));
        }
        // A window is asked for its own items only when the click landed in the child area, where
        // m_hContextGroup is the expanded group.
        if (nPlace == SCBHT_CHILD)
            if (CWnd* pWnd = GetGroupWindow(m_hContextGroup))
                pWnd->SendMessage(SCBM_APPENDCONTEXTMENU, 0, reinterpret_cast<LPARAM>(&block));
    }
    // A nonzero answer suppresses the menu. The count test covers a bar without SCBS_EDITGROUPS
    // and without a target group, where nothing was appended unless the receiver did so.
    if (SendNotify(SCBN_CONTEXTMENU, m_hContextGroup, -1, reinterpret_cast<LPARAM>(&block)) == 0
        && menu.GetMenuItemCount() > 0)
        menu.TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
    menu.DestroyMenu();
}

// ---- commands ---------------------------------------------------------------------------------------------------

void CUIShortcutBar::SetExpandedView(int nView)
{
    // The test for zero matters beyond saving work: SetGroupView takes handle 0 to mean every
    // group, so without it the command would change the view of all groups when none is expanded.
    if (m_hExpandedGroup == 0 || GetGroupView(m_hExpandedGroup) == nView)
        return;
    SetGroupView(m_hExpandedGroup, nView);
    ShowGroupWindow(m_hExpandedGroup, FALSE);
    if (CWnd* pWnd = GetGroupWindow(m_hExpandedGroup))
        pWnd->Invalidate();
}

void CUIShortcutBar::OnLargeIcons() { SetExpandedView(SCBV_LARGEICONS); }

void CUIShortcutBar::OnSmallIcons() { SetExpandedView(SCBV_SMALLICONS); }

void CUIShortcutBar::OnUpdateLargeIcons(CCmdUI* pCmdUI)
{
    // Both update handlers enable their command under the condition that SetExpandedView needs, so
    // neither is offered when no group is expanded.
    pCmdUI->Enable(m_hExpandedGroup != 0);
    pCmdUI->SetCheck(m_hExpandedGroup != 0 && GetGroupView(m_hExpandedGroup) == SCBV_LARGEICONS);
}

void CUIShortcutBar::OnUpdateSmallIcons(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_hExpandedGroup != 0);
    pCmdUI->SetCheck(m_hExpandedGroup != 0 && GetGroupView(m_hExpandedGroup) == SCBV_SMALLICONS);
}

void CUIShortcutBar::OnAddGroup()
{
    // The group starts with an empty text and goes last; the user names it in the editor opened at
    // the end of this method.
    ShortcutGroupInfo info {};
    info.uMask = SCBGI_TEXT | SCBGI_ORDER;
    info.pszText = const_cast<char*>("");
    info.iOrder = SCBGO_LAST;
    const UINT hGroup = InsertGroup(&info);
    if (hGroup == 0)
        return;
    // The first group in the bar is expanded at once. Later ones leave the current expansion alone
    // and only need the headers laid out again.
    if (GetGroupCount() == 1) {
        ExpandGroup(hGroup);
    } else {
        CalculateBoundRects();
        ShowGroupWindow(m_hExpandedGroup, FALSE);
        Invalidate();
    }
    UpdateWindow();
    // This comes after the layout and the repaint, because EditGroupHeader needs a nonempty header
    // rectangle that lies wholly inside the client area. Without SCBS_EDITGROUPS it returns null
    // and the group keeps its empty text.
    EditGroupHeader(hGroup);
}

void CUIShortcutBar::OnRemoveGroup()
{
    // Zero means the last context menu had no group as its target, so there is nothing to delete.
    if (m_hContextGroup != 0)
        DeleteGroup(m_hContextGroup);
}

void CUIShortcutBar::OnRenameGroup()
{
    if (m_hContextGroup != 0)
        EditGroupHeader(m_hContextGroup);
}

// The expanded group's own list and its hot item (or the one hot before it); null when there is none.
CUISHBListCtrl* CUIShortcutBar::CommandItem(int& nItem) const
{
    nItem = -1;
    CUISHBListCtrl* pList = GetGroupListCtrl(m_hExpandedGroup);
    // A group can show a window other than its list. In that case the list is not what the user
    // sees, and the item commands must leave it alone.
    if (pList == nullptr || pList->m_hWnd == nullptr || GetGroupWindow(m_hExpandedGroup) != pList)
        return nullptr;
    // The range test catches an index that has outlived its item. With no hot item and a previous
    // one of 2, a list of 3 items yields item 2, but a list of 2 items yields null. nItem still
    // holds 2 then, so callers must go by the returned pointer.
    nItem = pList->GetHotItem() >= 0 ? pList->GetHotItem() : pList->m_nPrevHotItem;
    return nItem >= 0 && nItem < pList->GetItemCount() ? pList : nullptr;
}

void CUIShortcutBar::OnRemoveItem()
{
    int nItem = -1;
    if (CUISHBListCtrl* pList = CommandItem(nItem))
        pList->DeleteItem(nItem);
}

void CUIShortcutBar::OnRenameItem()
{
    int nItem = -1;
    CUISHBListCtrl* pList = CommandItem(nItem);
    if (pList == nullptr)
        return;
    // The item is scrolled into view and painted before the label editor opens over it. This
    // happens even without SCBS_EDITITEMS; only the editing depends on that style.
    pList->EnsureVisible(nItem, FALSE);
    pList->UpdateWindow();
    if (m_dwBarStyle & SCBS_EDITITEMS)
        pList->EditLabel(nItem);
}

// The parent first (unless it is a bar itself), then the bar, then the expanded group's window (unless a bar),
// then the application.
BOOL CUIShortcutBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Bars are skipped in both directions because a bar forwards commands to its expanded group's
    // window. A nested bar that also forwarded to its parent bar would send the command round
    // without end.
    CWnd* pParent = GetParent();
    if (pParent != nullptr && dynamic_cast<CUIShortcutBar*>(pParent) == nullptr
        && pParent->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWnd* pGroupWnd = GetGroupWindow(m_hExpandedGroup);
    if (pGroupWnd != nullptr && dynamic_cast<CUIShortcutBar*>(pGroupWnd) == nullptr
        && pGroupWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- info tips --------------------------------------------------------------------------------------------------

INT_PTR CUIShortcutBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // The value -1 tells the tooltip code that there is no tool at this point.
    if (!(m_dwBarStyle & SCBS_INFOTIPS))
        return -1;
    const UINT hGroup = HeaderAt(point);
    if (hGroup == 0)
        return -1;
    if (pTI != nullptr) {
        pTI->hwnd = m_hWnd;
        // The group handle serves as the tool's id. It comes back as idFrom in the text request,
        // which is how OnToolTipText knows the group.
        pTI->uId = hGroup;
        CRect header;
        GetHeaderRect(hGroup, &header);
        pTI->rect = header;
        // The text is not supplied here but requested when the tip is about to show. That request
        // reaches OnNotify, which passes it to OnToolTipText.
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return static_cast<INT_PTR>(hGroup);
}

BOOL CUIShortcutBar::OnToolTipText(NMHDR* pHdr, LRESULT* pResult)
{
    // The block starts out zeroed, so a receiver that does not answer leaves it empty for
    // FillToolTipText.
    InfoTipBlock block {};
    SendNotify(SCBN_GETHEADERINFOTIP, static_cast<UINT>(pHdr->idFrom), -1, reinterpret_cast<LPARAM>(&block));
    FillToolTipText(pHdr, block);
    *pResult = TRUE;
    return TRUE;
}

// ---- dragged data over the bar ----------------------------------------------------------------------------------

LRESULT CUIShortcutBar::OnDragOverMessage(WPARAM, LPARAM lParam)
{
    if (m_dwBarStyle & SCBS_NODROP)
        return 0;
    auto* pParams = reinterpret_cast<OleDropTargetParams*>(lParam);
    // A nonzero answer means the receiver has dealt with the drag itself, so lResult is left as it
    // stands and no hover expansion starts.
    if (SendNotify(SCBN_DRAGOVER, 0, -1, lParam) != 0)
        return 1;
    if (pParams == nullptr)
        return 1;
    // The bar itself accepts no drop on a header; resting there only opens the group so that the
    // data can be dropped inside it.
    pParams->lResult = DROPEFFECT_NONE;
    const UINT hHeader = HeaderAt(CPoint(pParams->x, pParams->y));
    // Dragged data waits a quarter of the usual delay: 100 instead of 400, for example. Off the
    // headers hHeader is 0, which cancels a pending expansion. Nothing expands during a rename,
    // since that could move the header under the editor.
    if (hHeader != m_hExpandedGroup && m_hRenamedGroup == 0)
        StartHoverExpand(hHeader, m_nHoverExpandDelay / 4);
    return 1;
}

LRESULT CUIShortcutBar::OnDragLeaveMessage(WPARAM, LPARAM lParam)
{
    if (m_dwBarStyle & SCBS_NODROP)
        return 0;
    if (SendNotify(SCBN_DRAGLEAVE, 0, -1, lParam) != 0)
        return 1;
    // Handle 0 cancels the pending expansion, so no group opens after the data has left the bar.
    StartHoverExpand(0, 0);
    return 1;
}
