/*
 * Turns keys and mouse presses into menu drops, caption button commands and customising drags.
 * Drops are not opened here: the handlers post WM_MENUBAR_DROPPOSITION with a menu position, where
 * ItemCount() stands for the maximised child's icon. Keyboard mode keeps a hot button and the
 * window to give the focus back to. A caption press is captured in the non-client handler and
 * finished in the client move and release handlers. While customising, a press starts a timer, and
 * only the notification sent by that timer may begin a drag.
 */
#include "uikit/menus/UIMenuBar.h"

#include "afx/AfxFormat.h"
#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/Dc.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/MDIFrameWnd.h"
#include "afx/MemFile.h"
#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/globalmem.h"
#include "win/hooks.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"
#include "win/toolbar.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The window that had the focus before keyboard mode.
HWND g_hWndPrevFocus = nullptr;

constexpr UINT_PTR kDragTimerId = 412; // a customising press held this long drags its item
// In milliseconds, as SetTimer takes it.
constexpr UINT kDragDelay = 200;

} // namespace

// ---- keyboard mode ----

BOOL CUIMenuBar::SetKeyboardMode(BOOL bOn, int nPos)
{
    // One past the last button means no hot button: with five buttons, 5 becomes -1.
    if (nPos == GetToolBarCtrl().GetButtonCount())
        nPos = -1;
    // When the mode is already on, only the hot button moves; the focus and the saved window are
    // left as they are.
    if (bOn == m_bKeyboardMode) {
        if (bOn) {
            m_nKeyboardPos = nPos;
            GetToolBarCtrl().SetHotItem(nPos);
        }
        return TRUE;
    }
    if (bOn) {
        // Keyboard mode cannot start while a button's popup is dropped.
        if (m_nDropped >= 0 && m_nDropped < GetToolBarCtrl().GetButtonCount())
            return FALSE;
        const HWND hFocus = ::GetFocus();
        // If the bar already has the focus, the window saved earlier is kept; saving the bar
        // itself would lose the place to return to.
        g_hWndPrevFocus = hFocus != m_hWnd ? hFocus : g_hWndPrevFocus;
        m_bKeyboardMode = TRUE;
        m_nKeyboardPos = nPos;
        SetFocus();
        GetToolBarCtrl().SetHotItem(nPos);
        // A return from a popup to keyboard mode does not announce the menu loop to the frame a
        // second time.
        if (!m_bReturnToKeyboard)
            TellFrameMenuLoop(TRUE, nPos, FALSE);
        return TRUE;
    }
    // Cleared before the focus moves: ::SetFocus calls OnKillFocus at once, and that handler acts
    // only while the flag is set.
    m_bKeyboardMode = FALSE;
    m_nKeyboardPos = -1;
    // The focus is given back only if the bar still holds it, so a window that has taken it
    // meanwhile keeps it.
    if (g_hWndPrevFocus != nullptr && ::IsWindow(g_hWndPrevFocus) && ::GetFocus() == m_hWnd)
        ::SetFocus(g_hWndPrevFocus);
    g_hWndPrevFocus = nullptr;
    GetToolBarCtrl().SetHotItem(-1);
    return TRUE;
}

// A zero lParam is the menu key pressed alone and toggles keyboard mode; otherwise it is a
// character matched against the titles' mnemonics. FALSE tells the caller that the key was not
// used.
BOOL CUIMenuBar::OnKeyMenu(LPARAM lParam)
{
    if (m_hWnd == nullptr || !IsWindowVisible() || ItemCount() == 0)
        return FALSE;
    if (lParam == 0) {
        if (m_bKeyboardMode) {
            // SetKeyboardMode does not tell the frame when the mode ends, so whoever ends the menu
            // loop sends WM_EXITMENULOOP as well.
            SetKeyboardMode(FALSE, -1);
            if (m_pFrame != nullptr)
                m_pFrame->SendMessage(WM_EXITMENULOOP, FALSE);
        } else {
            SetKeyboardMode(TRUE, 0);
        }
        return TRUE;
    }
    const int pos = MnemonicPosition(static_cast<TCHAR>(lParam));
    if (pos < 0)
        return FALSE;
    // Posted, so this handler returns before the drop is dealt with.
    PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(pos));
    return TRUE;
}

void CUIMenuBar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bKeyboardMode) {
        CUICoolToolBar::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int buttons = GetToolBarCtrl().GetButtonCount();
    switch (nChar) {
    case VK_LEFT:
    case VK_RIGHT:
        if (buttons > 0) {
            const int step = nChar == VK_LEFT ? -1 : 1;
            const int hot = m_nKeyboardPos < 0 ? 0 : m_nKeyboardPos;
            // Adding the count keeps the sum from going negative. With five buttons, left from 0
            // gives 4 and right from 4 gives 0. With no hot button the step counts from 0, so
            // right goes to 1.
            SetKeyboardMode(TRUE, (hot + step + buttons) % buttons);
        }
        return;
    case VK_RETURN:
    case VK_DOWN:
    case VK_UP:
        if (m_nKeyboardPos >= 0) {
            TBBUTTON button {};
            GetToolBarCtrl().GetButton(m_nKeyboardPos, &button);
            // The menu loop the keyboard began goes on in the popup.
            m_bReturnToKeyboard = FALSE;
            // The button's command is its menu position plus one, and the message takes the
            // position.
            PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(button.idCommand - 1));
        }
        return;
    case VK_ESCAPE:
        SetKeyboardMode(FALSE, -1);
        if (m_pFrame != nullptr)
            m_pFrame->SendMessage(WM_EXITMENULOOP, FALSE);
        return;
    default:
        CUICoolToolBar::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CUIMenuBar::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // In keyboard mode a mnemonic works without Alt; a character that matches no title goes on to
    // the base class.
    if (m_bKeyboardMode) {
        const int pos = MnemonicPosition(static_cast<TCHAR>(nChar));
        if (pos >= 0) {
            PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(pos));
            return;
        }
    }
    CUICoolToolBar::OnChar(nChar, nRepCnt, nFlags);
}

void CUIMenuBar::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    (void)pNewWnd;
    // Ends the mode without moving the focus, because another window is already receiving it.
    if (m_bKeyboardMode) {
        m_bKeyboardMode = FALSE;
        m_nKeyboardPos = -1;
        GetToolBarCtrl().SetHotItem(-1);
    }
}

// ---- the mouse ----

void CUIMenuBar::ReleaseFloatingButton()
{
    // PressButton takes a command, not an index: 1 is the title at position 0.
    if (IsFloating())
        GetToolBarCtrl().PressButton(1, FALSE);
}

// Answering HTCAPTION over the icon and caption buttons makes presses there arrive as non-client
// messages, which the OnNc handlers below test again.
LRESULT CUIMenuBar::OnNcHitTest(CPoint point)
{
    if (GetBarIcon() != nullptr) {
        const int hit = HitTest(point, hitScreen);
        if (hit <= hitIcon || (hit >= hitClose && hit <= hitMinimize))
            return HTCAPTION;
    }
    return CUICoolToolBar::OnNcHitTest(point);
}

void CUIMenuBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (GetBarIcon() != nullptr) {
        const int hit = HitTest(point, hitScreen);
        if (hit == hitIcon) {
            m_dwIconPressTime = static_cast<DWORD>(::GetMessageTime());
            PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(ItemCount()));
            return;
        }
        if (hit >= hitClose && hit <= hitMinimize) {
            // With the capture set, the moves and the release come to OnMouseMove and OnLButtonUp
            // as client messages, even outside the bar.
            SetCapture();
            SetCaptionDown(hit);
            return;
        }
    }
    CUICoolToolBar::OnNcLButtonDown(nHitTest, point);
}

void CUIMenuBar::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (GetBarIcon() != nullptr && HitTest(point, hitScreen) == hitIcon)
        if (CWnd* pChild = GetMaximizedChild())
            pChild->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
    CUICoolToolBar::OnNcLButtonDblClk(nHitTest, point);
}

void CUIMenuBar::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    if (GetBarIcon() != nullptr)
        DrawCaptionButtons();
    CUICoolToolBar::OnNcMouseMove(nHitTest, point);
}

void CUIMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    ReleaseFloatingButton();
    // The base class may run code that destroys the bar, so the handle is kept and tested before
    // any member is used again.
    const HWND hWnd = m_hWnd;
    if (GetClickAnywhere() || HitTest(point, hitClient) >= 0)
        CUICoolToolBar::OnLButtonDown(nFlags, point);
    if (!::IsWindow(hWnd) || !IsCustomizing() || GetDraggedButton() >= 0)
        return;
    // A customising press held for a while drags its item; a second press before then only stops the wait.
    if (m_nDragTimer != 0) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
        m_nDragPos = -1;
        return;
    }
    CPoint hit = point;
    // Off the buttons this is negative, and OnTimer then drops the press.
    m_nDragPos = GetToolBarCtrl().HitTest(&hit);
    m_nDragTimer = SetTimer(kDragTimerId, kDragDelay, nullptr);
}

void CUIMenuBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimerId) {
        CUICoolToolBar::OnTimer(nIDEvent);
        return;
    }
    // The timer fires once per press. Its state is reset before the checks, so that no early
    // return leaves a wait pending.
    KillTimer(kDragTimerId);
    m_nDragTimer = 0;
    const int pos = m_nDragPos;
    m_nDragPos = -1;
    TBBUTTON button {};
    // During the delay the button may have been released, customising ended or the buttons
    // changed, so each is tested again.
    if ((::GetKeyState(VK_LBUTTON) & 0x8000) == 0 || !IsCustomizing() || pos < 0
        || pos >= GetToolBarCtrl().GetButtonCount() || !GetToolBarCtrl().GetButton(pos, &button))
        return;
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    // Builds the notification a toolbar control sends at the start of a drag. m_bTimerDrag marks
    // it as the bar's own, which is what OnBeginDragItem looks for.
    NMTOOLBAR nm {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = TBN_BEGINDRAG;
    nm.iItem = button.idCommand;
    nm.tbButton = button;
    GetToolBarCtrl().GetItemRect(pos, &nm.rcButton);
    const HWND hWnd = m_hWnd;
    m_bTimerDrag = true;
    pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    // The bar may be gone when the call returns, so the member is touched only if the window still
    // exists.
    if (::IsWindow(hWnd))
        m_bTimerDrag = false;
}

BOOL CUIMenuBar::OnBeginDragItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The control's own notification at the press is left alone: a press becomes a drag only when held.
    if (!m_bTimerDrag || !IsCustomizing())
        return FALSE;
    // Cleared before the drag starts, so that one timer allows one drag only.
    m_bTimerDrag = false;
    return CUICoolToolBar::OnBeginDrag(pNMHDR, pResult);
}

COleDataSource* CUIMenuBar::CreateDragData(int nIndex)
{
    TBBUTTON button {};
    // A failed lookup gives -1, which the range check below refuses.
    const int pos = GetToolBarCtrl().GetButton(nIndex, &button) ? button.idCommand - 1 : -1;
    if (m_hMenu == nullptr || pos < 0 || pos >= ItemCount() || !ButtonsFollowMenu())
        return nullptr;
    const HWND hWnd = m_hWnd;
    NotifyCustomize(ID_MENUBAR_BEGIN_DRAG, nullptr);
    // The notification's receiver may have changed the menu or destroyed the bar, so the window
    // and the position are checked again.
    if (!::IsWindow(hWnd) || pos >= ItemCount())
        return nullptr;
    const HMENU hSub = ::GetSubMenu(m_hMenu, pos);
    // An item that opens a submenu has no command; -1 marks it, and AcceptsDroppedButton reads it
    // the same way.
    const int nID = hSub != nullptr ? -1 : static_cast<int>(::GetMenuItemID(m_hMenu, pos));
    return CMFCToolBar::CreateCommandButtonData(GetItemText(pos), -1, nID, 0, hSub);
}

BOOL CUIMenuBar::AcceptsDroppedButton(const CommandButtonDragData& record)
{
    // A submenu, or a command the menu does not show at its top already; a separator has no place among the titles.
    if (m_hMenu == nullptr || !ButtonsFollowMenu() || record.nID == 0 || record.nID < -1)
        return FALSE;
    // A submenu skips the search: GetMenuItemID returns -1 for any item that opens one, so every
    // such title would look like a duplicate.
    for (int i = 0; record.nID != -1 && i < ItemCount(); ++i)
        if (::GetMenuItemID(m_hMenu, i) == static_cast<UINT>(record.nID))
            return FALSE;
    return TRUE;
}

BOOL CUIMenuBar::InsertDropped(int nIndex, COleDataObject* pDataObject)
{
    // An index equal to ItemCount() is allowed and means after the last title.
    if (pDataObject == nullptr || m_hMenu == nullptr || nIndex < 0 || nIndex > ItemCount())
        return FALSE;
    CommandButtonDragData first;
    if (!ReadDroppedButton(pDataObject, first) || !AcceptsDroppedButton(first))
        return FALSE;
    const HGLOBAL hData = pDataObject->GetGlobalData(CMFCToolBar::GetCommandButtonFormat());
    if (hData == nullptr)
        return FALSE;
    // Tracking ends before the menu changes, since the insertion shifts the positions of later
    // titles.
    EndTracking();
    const BOOL inserted = CUIBitmapMenu::InsertDroppedBlock(hData, m_hMenu, nIndex);
    ::GlobalFree(hData);
    if (!inserted)
        return FALSE;
    // The new item takes its place among the titles; every button stands for its position again.
    m_changedMenus.insert(m_hMenu);
    RebuildButtons();
    return TRUE;
}

BOOL CUIMenuBar::ShowCustomizeMenu(int nIndex, CPoint point)
{
    TBBUTTON button {};
    // GetButton also serves as the range check: it fails for an index without a button.
    if (m_hWnd == nullptr || !GetToolBarCtrl().GetButton(nIndex, &button))
        return FALSE;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return FALSE;
    menu.AppendMenu(MF_STRING, ID_CTB_DELETE, AfxLoadText(IDS_CTB_DELETE, "Delete"));
    // The bar owns the pop-up: its command comes back to this window only.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
    // TRUE says that the menu was shown, not that a command was chosen.
    return TRUE;
}

LRESULT CUIMenuBar::OnInsertButtonMessage(WPARAM wParam, LPARAM lParam)
{
    // Once the bar shows a menu its buttons are the menu's items: a button from anywhere else (a separator the
    // customisation gestures would add among them) is refused.
    if (m_hMenu != nullptr && !m_bRebuilding)
        return FALSE;
    return CUICoolToolBar::OnInsertButton(wParam, lParam);
}

void CUIMenuBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // A press that closed the open popup was taken by the menu loop: its release must not keep the position from
    // dropping at the next press.
    m_nClosedByClick = -1;
    // True only for a press that OnNcLButtonDown began on a caption button and whose capture has
    // not been lost.
    if (m_nCaptionDown != hitNone && GetCapture() == this) {
        ::ReleaseCapture();
        const int hit = HitTest(point, hitClient);
        CWnd* pChild = GetMaximizedChild();
        // The command goes out only if the release is over the button first pressed; releasing
        // elsewhere cancels it.
        if (pChild != nullptr && hit == m_nCaptionDown) {
            const UINT command = hit == hitClose ? SC_CLOSE : hit == hitRestore ? SC_RESTORE : SC_MINIMIZE;
            pChild->PostMessage(WM_SYSCOMMAND, command);
        }
        // Must follow the comparison above, because it resets m_nCaptionDown.
        SetCaptionDown(hitNone);
        return;
    }
    CUICoolToolBar::OnLButtonUp(nFlags, point);
}

void CUIMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    ReleaseFloatingButton();
    // The second press of a double click arrives here instead of in OnLButtonDown, so it passes
    // the same filter.
    if (GetClickAnywhere() || HitTest(point, hitClient) >= 0)
        CUICoolToolBar::OnLButtonDblClk(nFlags, point);
}

void CUIMenuBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    ReleaseFloatingButton();
    CUICoolToolBar::OnRButtonDown(nFlags, point);
}

void CUIMenuBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // OnLButtonUp does not stop the drag wait. The first move with the button up ends it here;
    // without a move, OnTimer finds the button released.
    if (m_nDragTimer != 0 && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
        m_nDragPos = -1;
    }
    if (GetBarIcon() != nullptr)
        DrawCaptionButtons();
    if (m_nCaptionDown != hitNone && GetCapture() == this) {
        // Only a release over the pressed button counts; elsewhere it shows released.
        const int shown = HitTest(point, hitClient) == m_nCaptionDown ? m_nCaptionDown : hitNone;
        // Repaints only when the pointer crosses the button's edge, not at every move.
        if (shown != m_nPressedCaption) {
            m_nPressedCaption = shown;
            RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
        }
        return;
    }
    CUICoolToolBar::OnMouseMove(nFlags, point);
}
