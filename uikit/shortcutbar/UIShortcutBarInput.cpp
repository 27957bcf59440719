// The shortcut bar's mouse: pressed and hot headers, expansion on press or release, reordering groups by dragging
// one header onto another, expansion of the header the cursor rests on, and renaming a group in place.
#include "afx/afx.h"

#include "afx/ImageList.h"
#include "uikit/shortcutbar/UIShortcutBar.h"

namespace {

// In milliseconds, compared with GetTickCount. A quick click whose cursor slips a little is over
// before a drag can begin.
constexpr UINT kDragStartDelay = 100;

// The high bit of the key state means the button is down; the low bit is only a toggle and is
// masked out.
bool LeftButtonDown() { return (::GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

} // namespace

void CUIShortcutBar::RepaintHeader(UINT hGroup)
{
    // Handle 0 and groups without a header rectangle are ignored, so callers can pass an old or
    // new header without checking that there is one.
    CRect rect;
    if (hGroup != 0 && m_hWnd != nullptr && GetHeaderRect(hGroup, &rect))
        InvalidateRect(rect, FALSE);
}

void CUIShortcutBar::SetHotHeader(UINT hGroup)
{
    if (hGroup == m_hHotHeader)
        return;
    const UINT hOld = m_hHotHeader;
    // The hot header is tracked in any style, but only SCBS_HOTHEADERS makes it visible, so the
    // repaints depend on that style.
    m_hHotHeader = hGroup;
    if (m_dwBarStyle & SCBS_HOTHEADERS) {
        RepaintHeader(hOld);
        RepaintHeader(hGroup);
    }
}

void CUIShortcutBar::ForgetReleasedPress()
{
    // A press does not capture the mouse, so the button can be released outside the bar without
    // OnLButtonUp being called. Mouse moves and timer ticks call this to drop such a stale press.
    if (m_hPressedGroup == 0 || LeftButtonDown())
        return;
    const UINT hPressed = m_hPressedGroup;
    m_hPressedGroup = 0;
    if (m_dwBarStyle & SCBS_HOTHEADERS)
        RepaintHeader(hPressed);
}

UINT CUIShortcutBar::HeaderAt(CPoint point) const
{
    int nPlace = SCBHT_NOWHERE;
    const UINT hGroup = HitTest(point, &nPlace);
    return nPlace == SCBHT_HEADER ? hGroup : 0;
}

void CUIShortcutBar::StartHoverExpand(UINT hGroup, UINT nDelay)
{
    // Repeated moves over the same header leave the running timer alone, so the delay counts from
    // the first call. Handle 0 never starts a timer and thus only cancels.
    if (hGroup == m_hHoverGroup)
        return;
    if (m_nHoverExpandTimer != 0)
        KillTimer(m_nHoverExpandTimer);
    m_nHoverExpandTimer = 0;
    m_hHoverGroup = hGroup;
    if (hGroup != 0)
        m_nHoverExpandTimer = SetTimer(kHoverExpandTimer, nDelay, nullptr);
}

void CUIShortcutBar::OnLButtonDown(UINT, CPoint point)
{
    const UINT hGroup = HeaderAt(point);
    if (hGroup != 0) {
        m_hPressedGroup = hGroup;
        // With hot headers the press is only shown, and OnLButtonUp expands the group; without
        // them the group expands right here.
        if (m_dwBarStyle & SCBS_HOTHEADERS)
            RepaintHeader(hGroup);
        else
            ExpandGroup(hGroup);
        // Expanding may have moved the headers: the drag waits for a press that is still on its header.
        if (!(m_dwBarStyle & SCBS_NODRAGGROUP) && HeaderAt(point) == hGroup) {
            // OnMouseMove subtracts this from the current tick count. Both are unsigned, so the
            // age stays right when the counter wraps round to zero.
            m_dwDragPressTime = ::GetTickCount();
            m_hDragCandidate = hGroup;
            CRect header;
            GetHeaderRect(hGroup, &header);
            // The grip point is kept relative to the header's corner, so that the drag image stays
            // under the cursor. A press at (30, 52) on a header starting at (10, 40) gives (20,
            // 12).
            m_ptDragHotSpot = CPoint(point.x - header.left, point.y - header.top);
        }
    }
    Default();
}

void CUIShortcutBar::OnMouseMove(UINT, CPoint point)
{
    const UINT hHeader = HeaderAt(point);
    // A header drag waits until the press is kDragStartDelay old.
    const bool bDragWaiting = m_hDragCandidate != 0 && ::GetTickCount() - m_dwDragPressTime < kDragStartDelay;
    SetHotHeader(hHeader);
    // A press released elsewhere is dropped before the state of the drag is examined.
    ForgetReleasedPress();
    // A running drag takes every move. Otherwise a held button over the pressed header starts a
    // drag, and only a free cursor can start hover expansion, which is also held back during a
    // rename.
    if (m_hDraggedGroup != 0)
        TrackHeaderDrag(point);
    else if (hHeader != 0 && !bDragWaiting && LeftButtonDown() && hHeader == m_hDragCandidate
        && !(m_dwBarStyle & SCBS_NODRAGGROUP))
        BeginHeaderDrag(point);
    else if (!bDragWaiting && !LeftButtonDown() && hHeader != m_hExpandedGroup
        && (m_dwBarStyle & SCBS_HOVEREXPAND) && m_hRenamedGroup == 0)
        StartHoverExpand(hHeader, m_nHoverExpandDelay);
    Default();
}

void CUIShortcutBar::BeginHeaderDrag(CPoint point)
{
    if ((m_dwBarStyle & SCBS_GROUPDRAGIMAGE)) {
        // An image left from an earlier drag is deleted before its pointer is replaced.
        delete m_pGroupDragImage;
        m_pGroupDragImage = CreateGroupDragImage(m_hDragCandidate);
        if (m_pGroupDragImage != nullptr) {
            m_pGroupDragImage->BeginDrag(0, m_ptDragHotSpot);
            CPoint screen = point;
            ClientToScreen(&screen);
            // The image is attached to the desktop window, so its positions are screen coordinates
            // and it can move beyond the bar. It is hidden again until the header below has been
            // repainted.
            CImageList::DragEnter(CWnd::GetDesktopWindow(), screen);
            CImageList::DragShowNolock(FALSE);
        }
    }
    // The capture brings moves and the release to the bar even when the cursor leaves it;
    // EndHeaderDrag gives it back.
    SetCapture();
    m_hDraggedGroup = m_hDragCandidate;
    SendNotify(SCBN_HEADERDRAGCHANGED, m_hDraggedGroup, -1, MAKELPARAM(m_ptDragHotSpot.x, m_ptDragHotSpot.y));
    RepaintHeader(m_hDraggedGroup);
    // The repaint is forced now, while the image is hidden; painting beneath a visible drag image
    // would leave traces on the screen.
    UpdateWindow();
    if (m_pGroupDragImage != nullptr)
        CImageList::DragShowNolock(TRUE);
}

void CUIShortcutBar::TrackHeaderDrag(CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    if (m_pGroupDragImage != nullptr)
        CImageList::DragMove(screen);
    int nPlace = SCBHT_NOWHERE;
    UINT hTarget = HitTest(point, &nPlace);
    // Away from any header, the target is the header that the dragged rectangle covers most.
    if (nPlace != SCBHT_HEADER) {
        hTarget = 0;
        CRect dragged;
        GetHeaderRect(m_hDraggedGroup, &dragged);
        if (m_pGroupDragImage != nullptr)
            dragged.MoveToXY(point.x - m_ptDragHotSpot.x, point.y - m_ptDragHotSpot.y);
        CRect client;
        GetClientRect(&client);
        CRect common;
        CRect childPart;
        childPart.IntersectRect(dragged, m_rectChild);
        // A rectangle wholly inside the child area, or wholly outside the client area, has no
        // target.
        if (common.IntersectRect(dragged, client) && childPart != dragged) {
            int nBest = 0;
            for (const auto& entry : m_headers) {
                CRect shared;
                // The largest shared area wins. With headers 100 wide at 40 to 60 and 60 to 80, a
                // dragged header at 55 to 75 shares 500 with the first and 1500 with the second,
                // so the second is the target. On a tie the earlier entry stays.
                if (shared.IntersectRect(dragged, entry.second) && shared.Width() * shared.Height() > nBest) {
                    nBest = shared.Width() * shared.Height();
                    hTarget = entry.first;
                }
            }
        }
    }
    SetDropTargetGroup(hTarget);
    ::SetCursor(::LoadCursor(nullptr, hTarget != 0 && hTarget != m_hDraggedGroup ? IDC_ARROW : IDC_NO));
}

void CUIShortcutBar::SetDropTargetGroup(UINT hGroup)
{
    if (hGroup == m_hDropTargetGroup)
        return;
    const UINT hOld = m_hDropTargetGroup;
    m_hDropTargetGroup = hGroup;
    // The image is hidden while both headers repaint and is shown only after UpdateWindow has done
    // the painting.
    if (m_pGroupDragImage != nullptr)
        CImageList::DragShowNolock(FALSE);
    RepaintHeader(hOld);
    RepaintHeader(hGroup);
    UpdateWindow();
    if (m_pGroupDragImage != nullptr)
        CImageList::DragShowNolock(TRUE);
}

void CUIShortcutBar::EndHeaderDrag()
{
    // The image leaves the screen before any repaint or notification below.
    if (m_pGroupDragImage != nullptr) {
        CImageList::DragLeave(CWnd::GetDesktopWindow());
        CImageList::EndDrag();
        delete m_pGroupDragImage;
        m_pGroupDragImage = nullptr;
    }
    // The handles are saved and the members cleared before the notifications, so code that runs in
    // response sees no drag in progress.
    const UINT hDragged = m_hDraggedGroup;
    const UINT hTarget = m_hDropTargetGroup;
    m_hDraggedGroup = 0;
    m_hDragCandidate = 0;
    SendNotify(SCBN_HEADERDRAGCHANGED, 0, -1, 0);
    m_hDropTargetGroup = 0;
    // The groups are looked up again because the receiver of the notification may have deleted
    // one.
    if (hTarget != 0 && Find(hDragged) != nullptr && Find(hTarget) != nullptr) {
        // A nonzero answer refuses the move. Dropping a header on itself changes nothing and is
        // not announced.
        if (hTarget != hDragged && SendNotify(SCBN_DROPGROUP, hDragged, -1, static_cast<LPARAM>(hTarget)) == 0) {
            // The dragged group takes the position of the target.
            SetGroupOrder(hDragged, GetGroupOrder(hTarget));
            ShowGroupWindow(m_hExpandedGroup, FALSE);
            Invalidate();
        } else {
            RepaintHeader(hDragged);
            RepaintHeader(hTarget);
        }
    } else {
        RepaintHeader(hDragged);
    }
    // The capture is released only if the bar still holds it, so another window's capture is not
    // taken away.
    if (GetCapture() == this)
        ReleaseCapture();
}

void CUIShortcutBar::OnLButtonUp(UINT, CPoint point)
{
    if (m_hDraggedGroup != 0) {
        EndHeaderDrag();
    } else {
        const UINT hPressed = m_hPressedGroup;
        m_hPressedGroup = 0;
        m_hDragCandidate = 0;
        if (hPressed != 0 && (m_dwBarStyle & SCBS_HOTHEADERS)) {
            // The group expands only if the button is released over the header that was pressed;
            // moving off the header first cancels the click. In the other cases the repaint
            // removes the pressed look.
            if (HeaderAt(point) == hPressed && hPressed != m_hExpandedGroup)
                ExpandGroup(hPressed);
            else
                RepaintHeader(hPressed);
        }
    }
    Default();
}

void CUIShortcutBar::OnTimer(UINT_PTR nIDEvent)
{
    ForgetReleasedPress();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    switch (nIDEvent) {
    case kHoverExpandTimer: {
        // Windows timers repeat until killed, so this turns the hover timer into a single shot.
        KillTimer(kHoverExpandTimer);
        m_nHoverExpandTimer = 0;
        const UINT hHover = m_hHoverGroup;
        m_hHoverGroup = 0;
        // The cursor may have moved on since the timer started, so the group expands only if the
        // cursor is still on its header. The members are cleared beforehand, leaving ExpandGroup
        // free to start from a clean state.
        if (hHover != 0 && HeaderAt(cursor) == hHover)
            ExpandGroup(hHover);
        break;
    }
    // Polling the cursor notices when it has left the bar, where no more mouse moves arrive:
    // HeaderAt then gives 0 and the header stops being hot.
    case kHotHeaderTimer: SetHotHeader(HeaderAt(cursor)); break;
    default: Default(); break;
    }
}

void CUIShortcutBar::OnDestroy()
{
    // Killing a timer that is not running does no harm, so neither is checked first.
    for (UINT_PTR id : { kHoverExpandTimer, kHotHeaderTimer })
        KillTimer(id);
    m_nHoverExpandTimer = 0;
    // If the window goes away during a header drag, EndHeaderDrag may not run, so the image is
    // taken off the screen and freed here.
    if (m_pGroupDragImage != nullptr) {
        CImageList::DragLeave(CWnd::GetDesktopWindow());
        CImageList::EndDrag();
        delete m_pGroupDragImage;
        m_pGroupDragImage = nullptr;
    }
    CWnd::OnDestroy();
}

// ---- renaming a group -------------------------------------------------------------------------------------------

CUISHBInPlaceEdit* CUIShortcutBar::EditGroupHeader(UINT hGroup)
{
    if (!(m_dwBarStyle & SCBS_EDITGROUPS) || Find(hGroup) == nullptr || m_wndEdit.m_hWnd == nullptr)
        return nullptr;
    // One edit control serves all headers and m_hRenamedGroup holds a single group, so a rename in
    // progress must end before the next begins.
    if (m_hRenamedGroup != 0 || m_wndEdit.IsActive()) {
        m_wndEdit.FinishEdit(TRUE);
        m_hRenamedGroup = 0;
    }
    const CString text = GetGroupText(hGroup);
    // A nonzero answer forbids the rename. The text pointer belongs to the local string and is
    // valid only during the call.
    if (SendNotify(SCBN_BEGINHEADEREDIT, hGroup, -1, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text))) != 0)
        return nullptr;
    CRect header;
    CRect client;
    GetClientRect(&client);
    // The receiver of the notification may have deleted the group or changed the layout, so both
    // are checked again.
    if (Find(hGroup) == nullptr || !GetHeaderRect(hGroup, &header) || header.IsRectEmpty()) 
        return nullptr;
    CRect inside;
    inside.IntersectRect(header, client);
    // A header that is only partly visible is not edited. In a client area 300 high, a header from
    // 290 to 312 is cut to 290 to 300, which differs from the header, and the method gives up.
    if (inside != header)
        return nullptr;

    const LOGFONT* pLogFont = GetGroupHeaderFont(hGroup);
    CFont font;
    if (pLogFont != nullptr) {
        // The structure is copied because GetGroupHeaderFont may return its shared buffer.
        const LOGFONT lf = *pLogFont;
        font.CreateFontIndirect(&lf);
    }
    InPlaceEditParams params {};
    params.pszText = text;
    params.rect = header;
    params.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
    // The range from 0 to -1 selects the whole text, so typing replaces the old name.
    params.nSelStart = 0;
    params.nSelEnd = -1;
    params.pFont = &font;
    params.uMask = SCBE_TEXT | SCBE_RECT | SCBE_STYLE | SCBE_SELECTION | SCBE_FONT;
    if (!m_wndEdit.StartEdit(&params))
        return nullptr;
    // This is set only once the editor has started. OnNotify uses it to find the group to rename,
    // and while it is nonzero hover expansion is held back.
    m_hRenamedGroup = hGroup;
    return &m_wndEdit;
}

BOOL CUIShortcutBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr != nullptr && (pHdr->code == TTN_NEEDTEXTA || pHdr->code == TTN_NEEDTEXTW))
        return OnToolTipText(pHdr, pResult);
    // Code, control id and window must all match the bar's own editor; any other notification gets
    // the normal handling.
    if (pHdr == nullptr || pHdr->code != SCBN_INPLACEEDITDONE || wParam != SCB_EDITCONTROLID
        || pHdr->hwndFrom != m_wndEdit.m_hWnd)
        return CWnd::OnNotify(wParam, lParam, pResult);
    // The handle is saved and cleared first, so the rename counts as finished even if the group
    // has disappeared or the receiver starts another one.
    const UINT hGroup = m_hRenamedGroup;
    m_hRenamedGroup = 0;
    *pResult = 0;
    if (hGroup == 0 || Find(hGroup) == nullptr)
        return TRUE;
    if (reinterpret_cast<InPlaceEditResult*>(lParam)->bAccepted) {
        CString text;
        m_wndEdit.GetWindowText(text);
        // The new text is offered before it is stored, and a nonzero answer rejects it. The group
        // is looked up again because the receiver may have deleted it.
        if (SendNotify(SCBN_ENDHEADEREDIT, hGroup, -1, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text))) == 0
            && Find(hGroup) != nullptr && SetGroupText(hGroup, text))
            RepaintHeader(hGroup);
    } else {
        // A cancelled edit is also announced, with the unchanged text, so each editor that
        // finishes for an existing group produces one closing notification. The answer is ignored
        // because there is nothing to store.
        const CString text = GetGroupText(hGroup);
        SendNotify(SCBN_ENDHEADEREDIT, hGroup, -1, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
    }
    return TRUE;
}
