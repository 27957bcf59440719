// The cool tool bar's customisation: the button selected for it, the context menu of six operations (each first
// offered to the notification window), the platform customise dialog's questions, and dragging buttons within the
// bar, between bars and to and from bitmap menus, with the separator gestures at a button's own edges.
#include "uikit/toolbars/UICoolToolBar.h"

#include "uikit/toolbars/CustomizeButtonInfo.h"

#include "afx/AfxFormat.h"
#include "afx/Menu.h"
#include "win/crt.h"
#include "win/globalmem.h"
#include "win/input.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The tool-tip part of a command's string-table text: after its first '\n'; fNoTip when there is none.
CString TipOf(UINT nID, bool bWholeWithoutTip, bool* pFound = nullptr)
{
    CString full;
    const bool loaded = full.LoadString(nID) != FALSE;
    // A failed load and a text without a newline both give -1 here and share the code below. "Open
    // a file\nOpen" yields "Open", while a plain "Open" yields an empty text, or "Open" itself
    // when the caller asks for the whole.
    const int newline = loaded ? full.Find('\n') : -1;
    if (pFound != nullptr)
        *pFound = newline >= 0;
    if (newline >= 0)
        return full.Mid(newline + 1);
    return bWholeWithoutTip ? full : CString();
}

// The command id stays 0, which the drop code also takes as the mark of a separator; -1 means no
// image and no text.
TBBUTTON SeparatorButton()
{
    TBBUTTON b {};
    b.iBitmap = -1;
    b.fsStyle = TBSTYLE_SEP;
    b.iString = -1;
    return b;
}

} // namespace

// ---- levels, mode and selection ----

void CUICoolToolBar::SetCustomizable(BOOL bOn, BOOL bAdvanced)
{
    // An empty command list keeps both levels off whatever the caller asks. The two levels exclude
    // each other: the advanced one is a flag of the bar, the basic one is the control's
    // CCS_ADJUSTABLE style, which is removed when the advanced level comes on.
    const bool on = bOn && !m_customCommands.empty();
    m_bAdvancedCustomization = on && bAdvanced;
    const bool adjustable = on && !bAdvanced;
    if (m_hWnd != nullptr)
        ModifyStyle(adjustable ? 0 : CCS_ADJUSTABLE, adjustable ? CCS_ADJUSTABLE : 0);
}

void CUICoolToolBar::SetCustomizableCommands(const UINT* pIDs, int nCount)
{
    // A null pointer or a count of zero or less gives an empty range, so the call then clears the
    // list.
    m_customCommands.assign(pIDs, pIDs + (pIDs != nullptr && nCount > 0 ? nCount : 0));
    // Without commands neither level may stay on; a filled list, however, switches nothing on by
    // itself.
    if (m_customCommands.empty())
        SetCustomizable(FALSE, FALSE);
}

void CUICoolToolBar::SetCustomizeMode(BOOL bOn)
{
    if (m_bCustomizing == bOn)
        return;
    // The mode changes before the selection is dropped, so whoever receives the selection
    // notification finds the bar already out of the mode.
    m_bCustomizing = bOn;
    if (!bOn)
        SetCustomizedButton(-1);
}

BOOL CUICoolToolBar::RegisterDropTarget()
{
    return m_hWnd != nullptr && m_dropTarget.Register(this);
}

// Returns the index selected before, with -1 standing for no selection. Without a window the index
// is still stored, but nothing is redrawn or reported.
int CUICoolToolBar::SetCustomizedButton(int nIndex)
{
    const int old = m_nCustomizedButton;
    m_nCustomizedButton = nIndex;
    if (m_hWnd == nullptr)
        return old;
    if (old != nIndex)
        RedrawButton(old);
    // Clearing the pressed state goes through the control, which repaints the button itself; an
    // explicit redraw is needed when there was nothing to clear.
    if (nIndex != -1 && !ClearPressed(nIndex))
        RedrawButton(nIndex);
    // Sent even when the index is the same as before, so a receiver must not take it as proof of a
    // change.
    NotifyCustomize(ID_CTB_SELECTION_CHANGED, nullptr);
    return old;
}

// Returns TRUE when the button was pressed and has been released here, FALSE when there was
// nothing to do or no such button. SetCustomizedButton relies on that difference.
BOOL CUICoolToolBar::ClearPressed(int nIndex)
{
    TBBUTTON b {};
    if (!GetButton(nIndex, &b) || !(b.fsState & TBSTATE_PRESSED))
        return FALSE;
    TBBUTTONINFO info {};
    info.cbSize = sizeof info;
    // Addressing by index matters because separators share the command id 0 and an id could find
    // the wrong one.
    info.dwMask = TBIF_STATE | TBIF_BYINDEX;
    info.fsState = static_cast<BYTE>(b.fsState & ~TBSTATE_PRESSED);
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
    return TRUE;
}

void CUICoolToolBar::SelectHit(CPoint point)
{
    // A negative hit h stands for slot -1 - h, so -4 means slot 3. Such a slot is selected when it
    // carries a hosted control; a bare separator, a gap or a hit past the last button clears the
    // selection.
    const int hit = HitButton(point);
    if (hit >= 0 && hit < ButtonCount())
        SetCustomizedButton(hit);
    else if (hit < 0 && HasCustomControl(-1 - hit))
        SetCustomizedButton(-1 - hit);
    else
        SetCustomizedButton(-1);
}

// Hosted controls sit on separator placeholders, so the style alone does not tell them from a real
// separator. An index outside the bar gives FALSE, which lets callers ask about neighbours without
// checking the range first.
BOOL CUICoolToolBar::IsBareSeparator(int nIndex) const
{
    TBBUTTON b {};
    return GetButton(nIndex, &b) && (b.fsStyle & TBSTYLE_SEP) && !HasCustomControl(nIndex);
}

// The separator goes in front of the button now at nIndex, and that button moves up by one; an
// index equal to the button count appends.
BOOL CUICoolToolBar::InsertSeparator(int nIndex)
{
    TBBUTTON b = SeparatorButton();
    return static_cast<BOOL>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b)));
}

LRESULT CUICoolToolBar::NotifyCustomize(int nOperation, void* pData)
{
    // The window set for notifications comes first, the parent is the fallback. With neither, the
    // result is 0, the same as an answer of "not handled", so the bar carries out the operation
    // itself.
    const HWND hTarget = m_hWndNotify != nullptr ? m_hWndNotify : ::GetParent(m_hWnd);
    if (hTarget == nullptr || !::IsWindow(hTarget))
        return 0;
    NMCTBCUSTOMIZE notify {};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = CTBN_CUSTOMIZE;
    notify.nOperation = nOperation;
    notify.pData = pData;
    return ::SendMessage(hTarget, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

// ---- the mouse while customising ----

void CUICoolToolBar::OnMButtonDown(UINT nFlags, CPoint point)
{
    if (IsCustomizing())
        SelectHit(point);
    else
        CMFCToolBar::OnMButtonDown(nFlags, point);
}

void CUICoolToolBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (IsCustomizing())
        SelectHit(point);
    else
        CMFCToolBar::OnRButtonDown(nFlags, point);
}

void CUICoolToolBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The menu belongs to the button selected on the press, not to the one under the cursor on
    // release. Without a selection the release goes to the base class even while customising.
    if (IsCustomizing() && m_nCustomizedButton >= 0) {
        // The pop-up is placed in screen coordinates, while the mouse message brings client ones.
        ClientToScreen(&point);
        ShowCustomizeMenu(m_nCustomizedButton, point);
        return;
    }
    CMFCToolBar::OnRButtonUp(nFlags, point);
}

// ---- the context menu ----

BOOL CUICoolToolBar::ShowCustomizeMenu(int nIndex, CPoint point)
{
    TBBUTTON b {};
    if (m_hWnd == nullptr || !GetButton(nIndex, &b))
        return FALSE;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return FALSE;
    // The text choices make sense for ordinary buttons; separators and hosted controls get them
    // greyed.
    const bool plain = !(b.fsStyle & TBSTYLE_SEP) && !HasCustomControl(nIndex);
    const bool hasText = !GetButtonText(nIndex).IsEmpty();
    const int last = ButtonCount() - 1;
    auto flags = [](bool enabled, bool checked) {
        return MF_STRING | (enabled ? 0u : static_cast<UINT>(MF_GRAYED)) | (checked ? MF_CHECKED : 0u);
    };
    menu.AppendMenu(MF_STRING, ID_CTB_DELETE, AfxLoadText(IDS_CTB_DELETE, "Delete"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_CTB_APPEARANCE, AfxLoadText(IDS_CTB_APPEARANCE, "Button Appearance..."));
    menu.AppendMenu(flags(plain, !hasText), ID_CTB_IMAGE_ONLY, AfxLoadText(IDS_CTB_IMAGE_ONLY, "Image Only"));
    // A button with text but no image has neither choice ticked, since it is neither image only
    // nor image with text.
    menu.AppendMenu(flags(plain, hasText && b.iBitmap != -1), ID_CTB_IMAGE_AND_TEXT,
        AfxLoadText(IDS_CTB_IMAGE_AND_TEXT, "Image and Text"));
    menu.AppendMenu(MF_SEPARATOR);
    // Greyed for the first button and next to an existing separator, so the menu does not create
    // double separators. In a bar of five, index 4 likewise has "after" greyed.
    menu.AppendMenu(flags(nIndex != 0 && !IsBareSeparator(nIndex - 1), false), ID_CTB_SEPARATOR_BEFORE,
        AfxLoadText(IDS_CTB_SEPARATOR_BEFORE, "Put Separator Before"));
    menu.AppendMenu(flags(nIndex != last && !IsBareSeparator(nIndex + 1), false), ID_CTB_SEPARATOR_AFTER,
        AfxLoadText(IDS_CTB_SEPARATOR_AFTER, "Put Separator After"));
    // The bar owns the pop-up, so its commands come back to this window only.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
    // TRUE means that the menu was shown, not that something was chosen: the choice arrives
    // separately as a command.
    return TRUE;
}

void CUICoolToolBar::OnCustomizeCommand(UINT nID)
{
    // A non-zero answer means the receiver has dealt with the operation, and the default action
    // below is skipped.
    if (NotifyCustomize(static_cast<int>(nID), nullptr) != 0)
        return;
    // The selection is read after the notification because the receiver may have changed it or the
    // buttons; an index that no longer fits makes GetButton fail and the command ends.
    const int i = m_nCustomizedButton;
    TBBUTTON b {};
    if (i < 0 || !GetButton(i, &b))
        return;
    const UINT nCommand = static_cast<UINT>(b.idCommand);
    switch (nID) {
    case ID_CTB_DELETE:
        SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(i));
        break;
    case ID_CTB_IMAGE_ONLY: {
        const CString text = GetButtonText(i);
        // An empty text must not reach SetRememberedText, which would erase the text remembered
        // for the command.
        if (!text.IsEmpty()) {
            // The text is remembered under the command id before it is cleared from the button, so
            // "Image and Text" can bring it back, and SaveButtons can store it while it is hidden.
            SetRememberedText(nCommand, text);
            SetButtonText(i, "");
            RecalcLayout(TRUE, TRUE);
        }
        break;
    }
    case ID_CTB_IMAGE_AND_TEXT: {
        if (!GetButtonText(i).IsEmpty())
            break;
        // The remembered text wins, then the tip part of the command's string, then the whole
        // string. If all three are empty the button stays as it is.
        CString text = GetRememberedText(nCommand);
        if (text.IsEmpty())
            text = TipOf(nCommand, true);
        if (!text.IsEmpty()) {
            SetButtonText(i, text);
            RecalcLayout(TRUE, TRUE);
        }
        break;
    }
    case ID_CTB_SEPARATOR_BEFORE:
        InsertSeparator(i);
        break;
    case ID_CTB_SEPARATOR_AFTER:
        InsertSeparator(i + 1);
        break;
    default: // ID_CTB_APPEARANCE: the receiver of the notification shows its dialog
        break;
    }
}

// ---- the platform's customise dialog ----

void CUICoolToolBar::OnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = AnswerCustomizeButtonInfo(reinterpret_cast<NMTOOLBAR*>(pNMHDR), m_customCommands.data(),
        static_cast<int>(m_customCommands.size()), -1);
}

// ---- dragging a button out ----

COleDropSource* CUICoolToolBar::GetDropSource()
{
    // The drop source is a member of the bar and lives as long as the bar, so the caller must not
    // delete it.
    m_dropSource.m_pOwner = this;
    return &m_dropSource;
}

void CUICoolToolBar::DeleteDraggedButton(int nIndex) { SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex)); }

// Runs a whole drag from start to finish. DragCommandButton returns after the drop or the cancel,
// and the bar's own OnDropTarget methods may run inside that call, sharing m_nDraggedButton,
// m_bOwnDrag and m_bRemoveOnCompletion with this one. The FALSE result leaves the notification
// free to travel on.
BOOL CUICoolToolBar::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* pInfo = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
    const int index = CommandToIndex(static_cast<UINT>(pInfo->iItem));
    const int dragKey = (GetStyle() & TBSTYLE_ALTDRAG) ? VK_MENU : VK_SHIFT;
    // The high bit marks a key as held, which makes the returned short negative.
    const bool keyHeld = ::GetKeyState(dragKey) < 0;
    // The notification may reach the bar again on its way to the frame; by then the press has been used.
    if (index < 0 || m_bOwnDrag || m_bDragTookPress || ::GetKeyState(VK_LBUTTON) >= 0
        || !(IsCustomizing() || (IsCustomizable(TRUE) && keyHeld)))
        return FALSE;
    if (!HasCustomControl(index))
        ClearPressed(index);
    // The parent may keep the button where it is.
    NMTOOLBAR query = *pInfo;
    query.hdr.code = TBN_QUERYDELETE;
    CWnd* pParent = GetParent();
    if (pParent == nullptr || pParent->SendMessage(WM_NOTIFY, query.hdr.idFrom, reinterpret_cast<LPARAM>(&query)) == 0)
        return FALSE;

    // The handle is copied because handlers that run during the calls below may destroy the
    // window; after that the members can no longer be relied on, but the copy can still be tested.
    const HWND hWnd = m_hWnd;
    std::unique_ptr<COleDataSource> pSource(CreateDragData(index));
    if (pSource == nullptr || !::IsWindow(hWnd))
        return FALSE;
    // The drag selects its button for its duration. If nothing was selected before, the selection
    // is removed again at the end.
    const bool selectedBefore = m_nCustomizedButton != -1;
    if (index != m_nCustomizedButton)
        SetCustomizedButton(index);
    m_nDraggedButton = index;
    // From here the drop methods treat the drag as the bar's own: the duplicate command check is
    // skipped, Ctrl is refused and a drop moves the button instead of inserting a new one.
    m_bOwnDrag = TRUE;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // Released over no drop target, a button goes once the drag has been over a bar. One started outside the bar has
    // left it already; one started over a bar that takes drops has been over it, even when its first move jumps far
    // off the bar and the drag loop never reports it over its own bar.
    if (!window.PtInRect(cursor) || COleDropTarget::FromWindow(m_hWnd) == GetDropTarget())
        m_bRemoveOnCompletion = TRUE;
    const DROPEFFECT effect = CMFCToolBar::DragCommandButton(pSource.get(), GetDropSource());
    m_bDragTookPress = TRUE;
    if (!::IsWindow(hWnd))
        return FALSE;
    // A button dragged off every bar and released over no drop target goes; one cancelled with Esc while held
    // stays, and so does one that a bar or menu under the cursor refused (its own bar with Ctrl among them).
    const bool buttonUp = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0;
    ::GetCursorPos(&cursor);
    const bool overTarget = COleDropTarget::FromWindow(::WindowFromPoint(cursor)) != nullptr;
    // A drop on this bar has cleared m_bRemoveOnCompletion, so a move within the bar deletes
    // nothing here. A move accepted by another bar leaves the flag set and the original goes. A
    // copy gives neither effect tested here, so the original stays.
    if ((effect == DROPEFFECT_MOVE || (effect == DROPEFFECT_NONE && buttonUp && !overTarget))
        && m_bRemoveOnCompletion && m_nDraggedButton >= 0)
        DeleteDraggedButton(m_nDraggedButton);
    m_nDraggedButton = -1;
    m_bRemoveOnCompletion = FALSE;
    pSource.reset();
    m_bOwnDrag = FALSE;
    if (!selectedBefore)
        SetCustomizedButton(-1);
    return FALSE;
}

// The caller owns the returned object. Null means that the index names no button, and the drag is
// then given up.
COleDataSource* CUICoolToolBar::CreateDragData(int nIndex)
{
    TBBUTTON b {};
    if (!GetButton(nIndex, &b))
        return nullptr;
    return CMFCToolBar::CreateCommandButtonData(GetButtonText(nIndex), b.iBitmap, b.idCommand, b.fsStyle);
}

// ---- buttons dragged over the bar ----

BOOL CUICoolToolBar::AcceptsDroppedButton(const CommandButtonDragData& record)
{
    // A command the bar already carries is refused, and so is a submenu.
    return record.nID >= 0 && (record.nID == 0 || CommandToIndex(static_cast<UINT>(record.nID)) < 0);
}

BOOL CUICoolToolBar::InsertDropped(int nIndex, COleDataObject* pDataObject)
{
    // A separator is taken if the bar already has buttons, and a negative id is refused. TRUE says
    // that the record was usable and passed on, not that the control accepted the button.
    CommandButtonDragData record;
    if (pDataObject == nullptr || !ReadDroppedButton(pDataObject, record)
        || !(record.nID > 0 || (record.nID == 0 && ButtonCount() > 0)))
        return FALSE;
    InsertDroppedButton(nIndex, record);
    return TRUE;
}

BOOL CUICoolToolBar::ReadDroppedButton(COleDataObject* pDataObject, CommandButtonDragData& record)
{
    const HGLOBAL hData = pDataObject->GetGlobalData(CMFCToolBar::GetCommandButtonFormat());
    if (hData == nullptr)
        return FALSE;
    // A block of size zero is not locked, and a failed lock leaves the list empty; both end as "no
    // record" after the handle, which belongs to this method, has been freed.
    const SIZE_T size = ::GlobalSize(hData);
    const auto* pBlock = size > 0 ? static_cast<const BYTE*>(::GlobalLock(hData)) : nullptr;
    std::vector<CommandButtonDragData> records;
    if (pBlock != nullptr) {
        records = CommandButtonDragData::Read(pBlock, size);
        ::GlobalUnlock(hData);
    }
    ::GlobalFree(hData);
    if (records.empty())
        return FALSE; // a foreign or truncated block
    // Just the first record of the block counts; further ones are ignored.
    record = records.front();
    return TRUE;
}

LRESULT CUICoolToolBar::OnDropTargetEnter(WPARAM wParam, LPARAM lParam)
{
    if (!IsCustomizable(TRUE))
        return 0;
    // The flag belongs to this bar. For its own drag it allows the button to be deleted at the
    // end; for a button from elsewhere it is cleared again on leave or drop.
    m_bRemoveOnCompletion = TRUE;
    return OnDropTargetOver(wParam, lParam);
}

LRESULT CUICoolToolBar::OnDropTargetOver(WPARAM, LPARAM lParam)
{
    auto* p = reinterpret_cast<OleDropTargetParams*>(lParam);
    if (p == nullptr || !IsCustomizable(TRUE))
        return 0;
    // Refusal is the starting value, so the early exits below need not set it. The return value is
    // separate: 1 says the bar has handled the message, 0 that it has not.
    p->lResult = DROPEFFECT_NONE;
    if (p->pDataObject == nullptr || !p->pDataObject->IsDataAvailable(CMFCToolBar::GetCommandButtonFormat()))
        return 1;
    // The insert mark is removed too, because OnDropTargetDrop takes the drop position from it and
    // an old mark would still name a place.
    auto refuse = [this, p] {
        TBINSERTMARK none {-1, 0};
        SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
        p->lResult = DROPEFFECT_NONE;
        return 1;
    };
    // A bar cannot copy onto itself; from elsewhere, a command it already carries is refused.
    if (m_bOwnDrag) {
        if (p->dwKeyState & MK_CONTROL)
            return refuse();
    } else {
        CommandButtonDragData record;
        if (!ReadDroppedButton(p->pDataObject, record) || !AcceptsDroppedButton(record))
            return refuse();
    }
    CPoint point(p->x, p->y);
    // Here a negative hit is simply negated, so -3 becomes position 3, the gap after slot 2;
    // SelectHit reads the same value as slot 2.
    int pos = HitButton(point);
    if (pos < 0)
        pos = -pos;
    const int count = ButtonCount();
    if (pos > count && count > 0)
        return refuse();
    CRect item;
    const BOOL hasItem = GetToolBarCtrl().GetItemRect(pos, &item);
    // When the point is outside the item at pos and the slot before holds a hosted control, that
    // control is meant. With -3 from above and a control in slot 2, pos goes from 3 to 2.
    if ((!hasItem || !item.PtInRect(point)) && pos > 0 && HasCustomControl(pos - 1))
        pos = pos - 1;
    NMTOOLBAR query {};
    query.hdr.hwndFrom = m_hWnd;
    query.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    query.hdr.code = TBN_QUERYINSERT;
    query.iItem = pos;
    CWnd* pParent = GetParent();
    // The parent has the last word on each position; an answer of 0 refuses it.
    if (pParent == nullptr || pParent->SendMessage(WM_NOTIFY, query.hdr.idFrom, reinterpret_cast<LPARAM>(&query)) == 0)
        return refuse();
    TBINSERTMARK mark {};
    // Past the end there is no button to mark, so the mark goes after the last one: with five
    // buttons, position 5 becomes "after 4".
    if (pos == count && pos > 0) {
        mark.iButton = count - 1;
        mark.dwFlags = TBIMHT_AFTER;
    } else {
        mark.iButton = pos;
        GetToolBarCtrl().GetItemRect(pos, &item);
        // The right half of a button means after it. With left 40 and width 24 the middle is 52,
        // so x = 52 is after and x = 51 before.
        mark.dwFlags = (point.x >= item.left + item.Width() / 2 || point.x < 0) ? TBIMHT_AFTER : 0;
    }
    SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    p->lResult = (p->dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return 1;
}

LRESULT CUICoolToolBar::OnDropTargetLeave(WPARAM, LPARAM)
{
    if (!IsCustomizable(TRUE))
        return 0;
    TBINSERTMARK none {-1, 0};
    SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
    // For the bar's own drag the flag must survive leaving, since a button dropped elsewhere is
    // deleted on the strength of it.
    if (!m_bOwnDrag)
        m_bRemoveOnCompletion = FALSE;
    return 1;
}

// s is the dragged button, m the marked one and bAfter the side of the mark. TRUE means the drop
// is finished; FALSE lets the caller go on with an ordinary move.
BOOL CUICoolToolBar::DropGesture(int s, int m, BOOL bAfter)
{
    const int last = ButtonCount() - 1;
    // Just left of itself: a separator after it.
    if (((m == s && !bAfter) || (m == s - 1 && bAfter)) && s != last) {
        // For s = 3 this is a mark before 3 or after 2. A separator already at 4 is left alone,
        // and the gesture still counts as done.
        if (!IsBareSeparator(s + 1))
            InsertSeparator(s + 1);
        return TRUE;
    }
    // Just right of itself: a separator before it.
    if (((m == s && bAfter) || (m == s + 1 && !bAfter)) && s > 0) {
        if (!IsBareSeparator(s - 1))
            InsertSeparator(s);
        return TRUE;
    }
    // Just right of the following separator, or just left of the preceding one: that gap closes.
    if ((m == s + 2 && !bAfter) || (m == s + 1 && bAfter)) {
        // For s = 3 this is a mark before 5 or after 4, with a separator at 4 to delete. If 4 is a
        // real button or a hosted control, the drop is a plain move.
        if (!IsBareSeparator(s + 1))
            return FALSE;
        SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(s + 1));
        return TRUE;
    }
    // The mirror case: for s = 3, a mark after 1 or before 2 deletes a separator at 2.
    if ((m == s - 2 && bAfter) || (m == s - 1 && !bAfter)) {
        if (!IsBareSeparator(s - 1))
            return FALSE;
        SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(s - 1));
        return TRUE;
    }
    return FALSE;
}

void CUICoolToolBar::InsertDroppedButton(int nIndex, const CommandButtonDragData& record)
{
    CString text = record.strText;
    // What follows a tab is cut off, so "Save\tCtrl+S" becomes "Save".
    if (const int tab = text.Find('\t'); tab >= 0)
        text = text.Left(tab);
    // A record without a command is a separator wherever it came from.
    const bool separator = record.nID == 0 || (record.nStyle & TBSTYLE_SEP);
    TBBUTTON b {};
    b.iBitmap = separator ? -1 : record.nImage;
    b.idCommand = record.nID;
    b.fsStyle = static_cast<BYTE>(separator ? ((record.nStyle | TBSTYLE_SEP) & ~TBSTYLE_AUTOSIZE)
                                            : (record.nStyle | TBSTYLE_AUTOSIZE));
    b.iString = -1;
    // The old value is saved and put back rather than set to FALSE, so an outer internal change
    // stays marked as one.
    const BOOL wasInternal = m_bInternalChange;
    m_bInternalChange = TRUE;
    const BOOL inserted = static_cast<BOOL>(
        SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b)));
    // If the insertion failed, nIndex names a different button, whose text must not be
    // overwritten.
    if (inserted && !separator && !text.IsEmpty())
        SetButtonText(nIndex, text);
    m_bInternalChange = wasInternal;
    RecalcLayout(TRUE, TRUE);
}

LRESULT CUICoolToolBar::OnDropTargetDrop(WPARAM, LPARAM lParam)
{
    auto* p = reinterpret_cast<OleDropTargetParams*>(lParam);
    if (p == nullptr || !IsCustomizable(TRUE))
        return 0;
    p->lResult = FALSE;
    // This bar takes the drop, so its own drag must not delete the button afterwards. When the
    // button comes from another bar, that bar's separate flag decides about the original.
    m_bRemoveOnCompletion = FALSE;
    if (!(p->dropEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)))
        return 1;
    TBINSERTMARK mark {-1, 0};
    SendMessage(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    const int count = ButtonCount();
    // Without a mark there is no place to drop, except on an empty bar, where no button can carry
    // one.
    if (mark.iButton == -1 && count > 0)
        return 1;
    const BOOL after = (mark.dwFlags & TBIMHT_AFTER) != 0;
    const int s = m_nDraggedButton;
    const bool ownMove = m_bOwnDrag && s >= 0 && !(p->dropEffect & DROPEFFECT_COPY);
    const bool ended = ownMove && DropGesture(s, mark.iButton, after);
    TBINSERTMARK none {-1, 0};
    SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
    if (ended) {
        p->lResult = TRUE;
        return 1;
    }
    // Turns the mark into an insertion index: after 4 gives 5, before 4 gives 4. On an empty bar
    // the missing mark's -1 is raised to 0.
    const int index = std::clamp(mark.iButton + (after ? 1 : 0), 0, count);
    if (m_bOwnDrag) {
        // Taking the button out shifts those behind it down by one. Moving 2 to insertion index 5
        // therefore ends at 4, while moving it to index 1 ends at 1.
        const int target = index > s ? index - 1 : index;
        if (s >= 0 && target != s && MoveButton(s, target)) {
            // The index follows the button, so the code after the drag in OnBeginDrag does not
            // hold a stale one.
            m_nDraggedButton = target;
            SetCustomizedButton(target);
        }
        p->lResult = TRUE;
        return 1;
    }
    InsertDropped(index, p->pDataObject);
    p->lResult = TRUE;
    return 1;
}
