// The shortcut-bar list's mouse: hot tracking while the cursor is over it, presses and releases that press and
// activate items, the scroll buttons (held or hovered), the right button's context menu, the item commands of the
// bar's context menu, and info tips.
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "afx/Menu.h"
#include "resources/resource.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"

#include <cstdlib>

namespace {

// A repeating timer that lives from StartScrolling to StopScrolling; each tick makes at most one
// ScrollStep.
constexpr UINT_PTR kScrollTimer = 1;
// Polls the cursor after it has entered the list, since no mouse move arrives here once it has
// left for another window. The tick posts SCBM_CHECKMOUSEOVER, which ends in CheckMouseOver.
constexpr UINT_PTR kHoverTimer = 275;
constexpr UINT kHoverPeriod = 200;
constexpr int kDragThreshold = 8; // |dx| + |dy| the cursor must pass with the button held before an item drag

// The high bit of GetKeyState is the pressed state; the low bit is only the toggle and must be
// masked off.
bool LeftButtonDown() { return (::GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

} // namespace

// ---- hot tracking -----------------------------------------------------------------------------------------------

void CUISHBListCtrl::OnMouseMove(UINT, CPoint)
{
    // The native control gets the move first; the list's own tracking follows.
    Default();
    // While an item or a group is being renamed, a move changes no hot item and starts neither a
    // drag nor hover scrolling.
    if (m_nEditedItem >= 0 || (m_pBar != nullptr && m_pBar->GetRenamedGroup() != 0))
        return;
    CheckMouseOver();
}

LRESULT CUISHBListCtrl::OnCheckMouseOverMessage(WPARAM, LPARAM) { return CheckMouseOver(); }

// Three outcomes. Over the list: the timer runs and the hot item follows the cursor. Away with the
// button up: timer, hot item and hover scrolling are all dropped. Away with the button held: the
// hot item goes but the timer stays, so a later tick notices the release and finishes the cleanup.
BOOL CUISHBListCtrl::CheckMouseOver()
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // WindowFromPoint is compared with this window's own handle, so a child such as the label
    // editor, or another window lying on top, counts as being away.
    if (::WindowFromPoint(cursor) == m_hWnd && IsWindowEnabled()) {
        if (m_nHoverTimer == 0)
            m_nHoverTimer = SetTimer(kHoverTimer, kHoverPeriod, nullptr);
        // Must be set before UpdateHotItem, which reads it to decide whether an item may be hot at
        // all.
        m_bMouseOver = TRUE;
        UpdateHotItem();
        return TRUE;
    }
    if (!LeftButtonDown()) {
        if (m_nHoverTimer != 0)
            KillTimer(kHoverTimer);
        m_nHoverTimer = 0;
        m_bMouseOver = FALSE;
        SetHotItem(-1);
        // Only scrolling begun by hovering ends here; a held button's scrolling is ended by
        // OnLButtonUp.
        if (m_bHoverScrolling)
            StopScrolling();
        return FALSE;
    }
    m_bMouseOver = FALSE;
    UpdateHotItem();
    return FALSE;
}

void CUISHBListCtrl::UpdateHotItem()
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    int nPlace = 0;
    const int nItem = HitTest(point, &nPlace);
    // A non-negative index is not enough: with either of these two places the cursor doesn't count
    // as being on the item, so nothing becomes hot.
    const bool bOnItem = nItem >= 0 && nPlace != SCBLHT_INITEM && nPlace != SCBLHT_BETWEEN;
    SetHotItem(m_bMouseOver && bOnItem ? nItem : -1);
    // A drag candidate lasts only while the button stays down and no drag has begun. This also
    // catches a release that happened outside the list and never reached OnLButtonUp.
    if (!LeftButtonDown() || m_bDragStarted)
        m_nDragCandidate = -1;
    // The cursor must still be on the item that was pressed; leaving it for a neighbour doesn't
    // drag either one.
    if (m_nDragItem < 0 && !(GetOptions() & SCBS_NODRAGITEM) && m_nDragCandidate >= 0
        && m_nHotItem == m_nDragCandidate) {
        const CSize moved = point - m_ptPress;
        // Pressed at (50, 40), a cursor at (54, 44) gives 4 + 4 = 8 and no drag yet; (55, 44)
        // gives 9 and the drag begins.
        if (std::abs(moved.cx) + std::abs(moved.cy) > kDragThreshold) {
            // The hot spot was taken at the press, so it moves along with the cursor: (10, 6)
            // within the item becomes (15, 10) after a move of (5, 4).
            m_ptDragHotSpot += moved;
            const int nItem = m_nDragCandidate;
            // Cleared before the drag begins, so that a mouse check running during BeginDragItem
            // can't start a second one.
            m_nDragCandidate = -1;
            BeginDragItem(nItem);
            if (m_hWnd == nullptr)
                return; // the parent deleted the group meanwhile
        }
    }
    // Leaving the button doesn't stop held scrolling, it only pauses it in OnTimer. The repaint
    // shows the button raised, because DrawScrollButtons asks for the cursor position again.
    if (m_bScrollingUp && !m_rectUpButton.PtInRect(point))
        InvalidateRect(m_rectUpButton, FALSE);
    if (m_bScrollingDown && !m_rectDownButton.PtInRect(point))
        InvalidateRect(m_rectDownButton, FALSE);
    // Hover scrolling has no mouse button keeping it alive, so it ends as soon as the cursor
    // leaves its scroll button.
    if (m_bHoverScrolling && !CursorOnButton(m_bScrollingUp))
        StopScrolling();
    if ((GetOptions() & SCBS_HOVERSCROLL) && m_nDragItem < 0 && m_bMouseOver) {
        // The test of the scrolling flag keeps every further move or hover tick on the same button
        // from restarting the timer and stepping again.
        if (nPlace == SCBLHT_UPBUTTON && !m_bScrollingUp) {
            // Set before the call, because StartScrolling chooses the timer period by this flag.
            m_bHoverScrolling = TRUE;
            StartScrolling(TRUE);
        } else if (nPlace == SCBLHT_DOWNBUTTON && !m_bScrollingDown) {
            m_bHoverScrolling = TRUE;
            StartScrolling(FALSE);
        }
    }
}

// ---- scrolling by the buttons -----------------------------------------------------------------------------------

BOOL CUISHBListCtrl::CursorOnButton(BOOL bUp) const
{
    // The cursor is asked for directly, so timer ticks and painting, which carry no mouse
    // position, can use this too.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    return (bUp ? m_rectUpButton : m_rectDownButton).PtInRect(point);
}

void CUISHBListCtrl::StartScrolling(BOOL bUp)
{
    // StopScrolling clears the hover flag, so the caller's choice is kept here and put back
    // afterwards.
    const BOOL bHover = m_bHoverScrolling;
    if (IsScrolling())
        StopScrolling();
    m_bHoverScrolling = bHover;
    const int nOldPressed = m_nPressedItem;
    // With no pressed item left, releasing the button over an item after scrolling doesn't
    // activate it.
    m_nPressedItem = -1;
    RedrawItem(nOldPressed);
    (bUp ? m_bScrollingUp : m_bScrollingDown) = TRUE;
    InvalidateRect(bUp ? m_rectUpButton : m_rectDownButton, FALSE);
    // A click or hover scrolls one item at once; during a drag the first step waits for the first
    // tick.
    if (!m_bDragOver)
        ScrollStep(bUp);
    // Without a bar the periods are 200 ms for a held button and 400 ms for hovering. A drag that
    // isn't hover scrolling runs four times as fast as the held button: 200 / 4 = 50 ms.
    UINT nPeriod = m_pBar != nullptr ? m_pBar->GetScrollPeriod() : 200;
    if (m_bHoverScrolling)
        nPeriod = m_pBar != nullptr ? m_pBar->GetHoverScrollPeriod() : 400;
    else if (m_bDragOver)
        nPeriod /= 4;
    m_nScrollTimer = SetTimer(kScrollTimer, nPeriod, nullptr);
}

void CUISHBListCtrl::StopScrolling()
{
    KillTimer(kScrollTimer);
    m_nScrollTimer = 0;
    // Invalidating only marks the areas; they are painted later, when the flags below are already
    // clear, so both buttons come out raised.
    InvalidateRect(m_rectUpButton, FALSE);
    InvalidateRect(m_rectDownButton, FALSE);
    m_bScrollingUp = m_bScrollingDown = m_bHoverScrolling = FALSE;
}

// One item: up brings the item above the top one to the top; down the one below it, or the last item's bottom to
// the bottom edge.
void CUISHBListCtrl::ScrollStep(BOOL bUp)
{
    const int nLast = static_cast<int>(m_boxes.size()) - 1;
    if (nLast < 0)
        return;
    const CRect visible = VisibleContent();
    const CRect inner = InnerRect();
    int nTop = GetTopIndex();
    if (bUp) {
        // No item counts as the top one, so the step up brings back the last item.
        if (nTop < 0)
            nTop = nLast;
        else if (m_boxes[static_cast<size_t>(nTop)].item.top >= visible.top)
            --nTop;
        // The index is -1 when the first item was already fully at the top; then there is nothing
        // to scroll to.
        if (nTop >= 0)
            Scroll(0, m_boxes[static_cast<size_t>(nTop)].item.top - visible.top);
        return;
    }
    if (nTop < 0)
        return;
    // Boxes are in content coordinates and InnerRect in client ones, so the origin is added. With
    // the last bottom at 500, inner.bottom at 200 and the origin at 250, the list scrolls by 500 -
    // 450 = 50.
    if (nTop == nLast)
        Scroll(0, m_boxes[static_cast<size_t>(nLast)].item.bottom - (inner.bottom + m_ptOrigin.y));
    else
        Scroll(0, m_boxes[static_cast<size_t>(nTop + 1)].item.top - visible.top);
}

void CUISHBListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kHoverTimer) {
        // During a drag over the list the hover check is left out, so it can't change the hot item
        // or start hover scrolling.
        if (!m_bDragOver)
            PostMessage(SCBM_CHECKMOUSEOVER);
        return;
    }
    if (nIDEvent != kScrollTimer) {
        CListCtrl::OnTimer(nIDEvent);
        return;
    }
    // A tick may still arrive with neither direction set; stopping again kills the timer and
    // leaves the state consistent.
    if (!IsScrolling()) {
        StopScrolling();
        return;
    }
    const BOOL bUp = m_bScrollingUp;
    // An empty rectangle means the button isn't shown, so there is nothing to hold. It is tested
    // again after the step, since that step may itself have removed the button.
    if ((bUp ? m_rectUpButton : m_rectDownButton).IsRectEmpty()) {
        StopScrolling();
        return;
    }
    // Held scrolling pauses while the cursor is off the button and resumes when it returns; a drag
    // needs no such test.
    if (m_bDragOver || CursorOnButton(bUp))
        ScrollStep(bUp);
    if ((bUp ? m_rectUpButton : m_rectDownButton).IsRectEmpty())
        StopScrolling();
}

// ---- clicks (the native control sees releases, never presses) ---------------------------------------------------

void CUISHBListCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (CWnd* pParent = GetParent())
        pParent->ShowWindow(SW_SHOW);
    int nPlace = 0;
    const int nItem = HitTest(point, &nPlace);
    if (nItem >= 0 && nPlace != SCBLHT_INITEM) {
        const int nOld = SelectItem(nItem);
        // The hit test is repeated because selecting may have moved the items; only an item still
        // under the cursor can be dragged.
        if (!(GetOptions() & SCBS_NODRAGITEM) && HitTest(point, nullptr) == nItem) {
            m_ptPress = point;
            if (GetOptions() & SCBS_ITEMDRAGIMAGE) {
                CRect bounds;
                GetItemRect(nItem, &bounds, LVIR_BOUNDS);
                // Both points are in client coordinates, so this is where inside the item the
                // cursor took hold.
                m_ptDragHotSpot = point - bounds.TopLeft();
            }
            m_nDragCandidate = nItem;
        }
        // The newly pressed item and the one SelectItem replaced both change their look.
        RedrawItem(nItem);
        RedrawItem(nOld);
    } else if (nPlace == SCBLHT_UPBUTTON) {
        StartScrolling(TRUE);
    } else if (nPlace == SCBLHT_DOWNBUTTON) {
        StartScrolling(FALSE);
    } else if (m_bHoverScrolling) {
        StopScrolling();
    }
}

// Windows sends the second press of a quick pair as a double click; treating it as a press keeps
// fast clicks on items and scroll buttons from being lost.
void CUISHBListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CUISHBListCtrl::OnLButtonUp(UINT, CPoint point)
{
    Default();
    m_nDragCandidate = -1;
    const int nItem = HitTest(point, nullptr);
    // An item is activated only when the release lands on the item that was pressed, so sliding
    // off it cancels the click.
    if (nItem >= 0 && nItem == m_nPressedItem)
        ActivateItem(nItem);
    if (IsScrolling())
        StopScrolling();
}

// Empty on purpose of the scheme above: without Default the native control doesn't see the press
// and can't select an item or enter its own tracking loop.
void CUISHBListCtrl::OnRButtonDown(UINT, CPoint) { }

void CUISHBListCtrl::OnMButtonDown(UINT, CPoint) { }

// Common controls before 4.71 send no context menu of their own.
void CUISHBListCtrl::OnRButtonUp(UINT, CPoint)
{
    Default();
    // The version is packed as major in the high word and minor in the low one: 0x40047 is 4 and
    // 0x47 = 71. The window is tested as well, since handling the release may have destroyed it.
    if (ComCtlVersion() >= 0x40047 || m_hWnd == nullptr)
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // WM_CONTEXTMENU carries screen coordinates, hence the unconverted cursor position.
    PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(cursor.x, cursor.y));
}

// ---- the item commands of the bar's context menu ----------------------------------------------------------------

LRESULT CUISHBListCtrl::OnAppendContextMenu(WPARAM, LPARAM lParam)
{
    auto* pBlock = reinterpret_cast<ContextMenuBlock*>(lParam);
    // The block names the bar and group it is meant for; a list of another group leaves the menu
    // alone.
    if (pBlock == nullptr || pBlock->pMenu == nullptr || pBlock->pBar != m_pBar || pBlock->hGroup != m_hGroup)
        return 0;
    CPoint point = pBlock->pt;
    ScreenToClient(&point);
    int nPlace = 0;
    if (HitTest(point, &nPlace) < 0 || nPlace == SCBLHT_INITEM || !(GetOptions() & SCBS_EDITITEMS))
        return 0;
    // A separator is added only below existing entries, so the menu never begins with one.
    if (pBlock->pMenu->GetMenuItemCount() > 0)
        pBlock->pMenu->AppendMenu(MF_SEPARATOR);
    pBlock->pMenu->AppendMenu(MF_STRING, ID_SCB_RENAMEITEM, AfxLoadText(IDS_SCB_RENAMEITEM, "Rename Item"));
    pBlock->pMenu->AppendMenu(MF_STRING, ID_SCB_REMOVEITEM, AfxLoadText(IDS_SCB_REMOVEITEM, "Remove Item"));
    return 0;
}

// ---- info tips --------------------------------------------------------------------------------------------------

INT_PTR CUISHBListCtrl::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    if (!(GetOptions() & SCBS_INFOTIPS))
        return -1;
    int nPlace = 0;
    const int nItem = HitTest(point, &nPlace, TRUE);
    if (nItem < 0 || nPlace == SCBLHT_INITEM)
        return -1;
    if (pTI != nullptr) {
        pTI->hwnd = m_hWnd;
        // Tool ids start at 1 because 0 stands for no tool: item 0 gets id 1, and OnNotify
        // subtracts the 1 again.
        pTI->uId = static_cast<UINT_PTR>(nItem + 1);
        GetItemRect(nItem, &pTI->rect, LVIR_BOUNDS);
        // The text isn't fetched now; the tooltip asks for it through TTN_NEEDTEXT when it is
        // about to show.
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return nItem + 1;
}

BOOL CUISHBListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    // Code, control id and window must all match, so only the list's own label editor can end the
    // edit.
    if (pHdr != nullptr && pHdr->code == SCBN_INPLACEEDITDONE && wParam == SCB_EDITCONTROLID
        && pHdr->hwndFrom == m_wndEdit.m_hWnd) {
        EndLabelEdit(reinterpret_cast<InPlaceEditResult*>(lParam)->bAccepted);
        *pResult = 0;
        return TRUE;
    }
    if (pHdr == nullptr || (pHdr->code != TTN_NEEDTEXTA && pHdr->code != TTN_NEEDTEXTW))
        return CListCtrl::OnNotify(wParam, lParam, pResult);
    // Id 0 belongs to no item and would become index -1 below; it is answered with no text.
    if (pHdr->idFrom == 0) {
        *pResult = 0;
        return TRUE;
    }
    // The block starts zeroed, is offered to the receiver of SCBN_GETITEMINFOTIP to fill, and is
    // then put into the ANSI or Unicode tooltip request.
    InfoTipBlock block {};
    SendNotify(SCBN_GETITEMINFOTIP, static_cast<int>(pHdr->idFrom) - 1, reinterpret_cast<LPARAM>(&block));
    CUIShortcutBar::FillToolTipText(pHdr, block);
    *pResult = TRUE;
    return TRUE;
}
