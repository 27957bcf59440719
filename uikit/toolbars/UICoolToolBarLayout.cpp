/*
 * Works out how the bar's buttons break into rows, how big the bar then is, and carries the result
 * into the control. CalcFixedLayout, CalcDynamicLayout and Layout all end in CalcLayout, which
 * copies the buttons and lets SizeToolBar try widths on that copy through WrapToolBar and
 * CalcSize. Row breaks travel as TBSTATE_WRAP bits in the copy, so a size is only valid for the
 * wrap made just before it. The control's own wraps change only under LM_COMMIT, when CommitWraps
 * writes them back and shifts child windows along. RecalcLayout and RedrawButton handle hosted
 * controls and repainting after a change.
 */
#include "uikit/toolbars/UICoolToolBar.h"
#include "uikit/docking/UISizeDockBar.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/resources.h"
#include "win/shlwapi.h"
#include "win/sysparams.h"

#include <algorithm>

// ---- layout ----

CSize CUICoolToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // A length of -1 means none was asked for, so CalcLayout chooses the row width from the bar's
    // styles and LM_HORZ alone.
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CUICoolToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // A plain question about a docked size goes the fixed way; LM_COMMIT and LM_MRUWIDTH must
    // reach CalcLayout intact, because CalcFixedLayout would drop them.
    if (nLength == -1 && !(nMode & (LM_MRUWIDTH | LM_COMMIT)) && (nMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcLayout(nMode, nLength);
}

CSize CUICoolToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    if (m_hWnd == nullptr)
        return CSize(0, 0);
    if (ButtonCount() == 0) {
        // An empty bar keeps a grip's worth of room: half a button along its side.
        const CSize button = GetToolBarCtrl().GetButtonSize();
        if (IsFloating())
            return button;
        return (dwMode & LM_HORZ) ? CSize(button.cx / 2, button.cy) : CSize(button.cx, button.cy / 2);
    }
    // Everything up to the commit works on this copy, so asking for a size leaves the wraps in the
    // control as they are.
    std::vector<TBBUTTON> buttons = ReadButtons();
    // A hosted control hidden in this orientation leaves an ordinary button with its record's image.
    const DWORD orientation = (dwMode & LM_HORZDOCK) ? 2 : (dwMode & LM_VERTDOCK) ? 1 : 4;
    for (const auto& [index, info] : m_customButtons) {
        if ((info.dwShowMask & orientation) == 0 && index >= 0 && static_cast<size_t>(index) < buttons.size()) {
            // For a separator iBitmap is a width, for a button an image, so style and image must
            // change together. Without the separator style the entry is measured as a button and
            // CommitWraps does not treat it as a child window's slot.
            buttons[static_cast<size_t>(index)].fsStyle &= ~TBSTYLE_SEP;
            buttons[static_cast<size_t>(index)].iBitmap = info.nImage;
        }
    }
    TBBUTTON* pData = buttons.data();
    const int nCount = static_cast<int>(buttons.size());
    const bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    const int mru = static_cast<int>(std::min<UINT>(m_nMRUWidth, 32767));
    // With CBRS_SIZE_FIXED no new breaks are sought: the wraps read from the control stand and are
    // only measured. Otherwise 32767 asks for a single row and 0 for rows as narrow as the breaks
    // allow.
    if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
        if (!dynamic)
            SizeToolBar(pData, nCount, (dwMode & LM_HORZ) ? 32767 : 0);
        else if (dwMode & LM_MRUWIDTH)
            SizeToolBar(pData, nCount, mru);
        else if (dwMode & LM_HORZDOCK)
            SizeToolBar(pData, nCount, 32767);
        else if (dwMode & LM_VERTDOCK)
            SizeToolBar(pData, nCount, 0);
        else if (nLength != -1) {
            CRect inside(0, 0, 0, 0);
            // Starting from an empty rectangle, the borders make inside negative. With 3 pixels on
            // each side its width is -6, so a requested 100 leaves 94 for buttons here, and
            // subtracting -6 from the measured size further down gives the 6 back.
            CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
            const BOOL byHeight = (dwMode & LM_LENGTHY) != 0;
            SizeToolBar(pData, nCount, nLength + (byHeight ? inside.Height() : inside.Width()), byHeight);
        } else if (m_dwStyle & CBRS_FLOATING)
            SizeToolBar(pData, nCount, mru);
        else
            SizeToolBar(pData, nCount, (dwMode & LM_HORZ) ? 32767 : 0);
    }
    CSize size = CalcSize(pData, nCount);
    if (dwMode & LM_COMMIT) {
        const BOOL delayed = m_bDelayedButtonLayout;
        m_bDelayedButtonLayout = FALSE;
        CommitWraps(buttons);
        // The width is remembered before borders are added, which is why the LM_MRUWIDTH case
        // hands it to SizeToolBar unadjusted. The floor of 1 keeps it positive for the unsigned
        // field.
        if (dynamic && (m_dwStyle & CBRS_FLOATING))
            m_nMRUWidth = static_cast<UINT>(std::max<LONG>(size.cx, 1));
        m_bDelayedButtonLayout = delayed;
    }
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    const CSize least = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    return CSize(std::max(size.cx, least.cx), std::max(size.cy, least.cy));
}

// Commits a layout for the bar's present state. The length of 0 is never consulted, since the
// flags passed settle the width in each case, but it does keep CalcDynamicLayout off its -1
// shortcut. m_bInLayout turns a nested call into a no-op, so any new early exit has to clear it.
void CUICoolToolBar::Layout()
{
    if (m_hWnd == nullptr || m_bInLayout)
        return;
    m_bInLayout = true;
    m_bDelayedButtonLayout = FALSE;
    if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    else if ((m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_ANY))
        CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    else
        CalcDynamicLayout(0, LM_VERTDOCK | LM_COMMIT);
    m_bInLayout = false;
}

// Entry i always matches button i of the control, which ButtonWidth and CommitWraps rely on. An
// entry that cannot be read stays zeroed but keeps its place.
std::vector<TBBUTTON> CUICoolToolBar::ReadButtons() const
{
    std::vector<TBBUTTON> buttons(static_cast<size_t>(std::max(ButtonCount(), 0)));
    for (size_t i = 0; i < buttons.size(); ++i)
        GetButton(static_cast<int>(i), &buttons[i]);
    return buttons;
}

// Works in three passes whose order matters: note where the slots are, change the wraps, then move
// the children. The old rectangles are gone once the first wrap changes, and the children are
// moved by the difference.
void CUICoolToolBar::CommitWraps(const std::vector<TBBUTTON>& buttons)
{
    // A separator with a command id is the slot of a child window of that id, which moves with its slot.
    struct Slot {
        int index;
        CRect before;
    };
    std::vector<Slot> slots;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const TBBUTTON& b = buttons[static_cast<size_t>(i)];
        CRect r;
        if ((b.fsStyle & TBSTYLE_SEP) && b.idCommand != 0 && GetToolBarCtrl().GetItemRect(i, &r))
            slots.push_back({ i, r });
    }
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        TBBUTTON now {};
        if (!GetButton(i, &now))
            continue;
        // Only the wrap bit is taken from the copy; the other state bits come from the control as
        // it is now. Buttons whose wrap already agrees are skipped, which spares the control a
        // message.
        const BYTE wrap = buttons[static_cast<size_t>(i)].fsState & TBSTATE_WRAP;
        if ((now.fsState & TBSTATE_WRAP) == wrap)
            continue;
        TBBUTTONINFO info {};
        info.cbSize = sizeof info;
        // TBIF_BYINDEX makes the message take a position instead of a command id; plain separators
        // share id 0 and could not be told apart otherwise.
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = static_cast<BYTE>((now.fsState & ~TBSTATE_WRAP) | wrap);
        SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    }
    for (const Slot& slot : slots) {
        CRect after;
        if (!GetToolBarCtrl().GetItemRect(slot.index, &after) || after.TopLeft() == slot.before.TopLeft())
            continue;
        CWnd* pChild = GetDlgItem(buttons[static_cast<size_t>(slot.index)].idCommand);
        if (pChild == nullptr)
            continue;
        CRect placed;
        pChild->GetWindowRect(&placed);
        ScreenToClient(&placed);
        // Moving by the offset keeps the child's own placement inside its slot. If the slot goes
        // from (100, 0) to (0, 22), a child at (102, 1) lands at (2, 23).
        placed.OffsetRect(after.TopLeft() - slot.before.TopLeft());
        pChild->SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

namespace {

// A separator's width is held in its image index; the control takes 8 for none.
int SeparatorWidth(const TBBUTTON& b) { return b.iBitmap > 0 ? b.iBitmap : 8; }

bool IsHidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }

} // namespace

// nIndex must be the button's position in the control, because an autosized button's width is read
// from there; if that fails, the common button width stands in.
int CUICoolToolBar::ButtonWidth(int nIndex, const TBBUTTON& b, int cxButton, bool bArrows) const
{
    if (b.fsStyle & TBSTYLE_SEP)
        return SeparatorWidth(b);
    if (b.fsStyle & TBSTYLE_AUTOSIZE) {
        CRect r;
        return GetToolBarCtrl().GetItemRect(nIndex, &r) ? r.Width() : cxButton;
    }
    return cxButton + ((b.fsStyle & TBSTYLE_DROPDOWN) && bArrows ? m_nDropDownArrowWidth : 0);
}

// Walks the buttons as the wrap bits lay them out and keeps the furthest right and bottom edges.
// Hidden buttons take no room and their wrap bit is ignored, so WrapToolBar must never break a row
// on one.
CSize CUICoolToolBar::CalcSize(TBBUTTON* pData, int nCount)
{
    const CSize button = GetToolBarCtrl().GetButtonSize();
    const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
    const bool arrows = IsDropDownArrow() && (!flat || IsNewComCtl());
    if (arrows && !IsNewComCtl())
        m_nDropDownArrowWidth = MeasureDropDownArrowWidth();
    CPoint cur(0, 0);
    CSize size(0, 0);
    for (int i = 0; i < nCount; ++i) {
        const TBBUTTON& b = pData[i];
        if (IsHidden(b))
            continue;
        const bool wrap = (b.fsState & TBSTATE_WRAP) != 0;
        const int width = ButtonWidth(i, b, button.cx, arrows);
        int gap = 0;
        if (b.fsStyle & TBSTYLE_SEP) {
            // A separator that ends a row is the gap below it; flat bars of new controls draw a line in it.
            gap = (!flat || !IsNewComCtl()) ? SeparatorWidth(b) * 2 / 3 : SeparatorWidth(b);
            if (wrap)
                size.cy = std::max<LONG>(size.cy, cur.y + button.cy + gap);
            else
                size.cx = std::max<LONG>(size.cx, cur.x + width);
        } else {
            size.cx = std::max<LONG>(size.cx, cur.x + width);
            size.cy = std::max<LONG>(size.cy, cur.y + button.cy);
        }
        cur.x += width;
        // With buttons 22 high and a separator of 8, the gap is 8 * 2 / 3 = 5 and the next row
        // starts 27 lower; on a flat bar with new controls it starts 30 lower. A row ended by a
        // button has no gap.
        if (wrap) {
            cur.x = 0;
            cur.y += button.cy + gap;
        }
    }
    size.cx += m_nIndent;
    return size;
}

// Fills rows from the left, and on overflow goes back to a break point and resumes after it. With
// width 60, a 23-wide button, an 8-wide separator and two more 23-wide buttons reach 77, so the
// row ends at the separator and the last two buttons form the second. Returns the number of rows.
int CUICoolToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth)
{
    const int cxButton = GetToolBarCtrl().GetButtonSize().cx;
    const bool arrows = IsDropDownArrow() && (!(GetStyle() & TBSTYLE_FLAT) || IsNewComCtl());
    auto isWrapped = [pData](int j) { return (pData[j].fsState & TBSTATE_WRAP) != 0; };
    int rows = 1;
    int x = 0;
    for (int i = 0; i < nCount; ++i) {
        pData[i].fsState &= ~TBSTATE_WRAP;
        if (IsHidden(pData[i]))
            continue;
        const int width = ButtonWidth(i, pData[i], cxButton, arrows);
        if (x + width <= nWidth) {
            x += width;
            continue;
        }
        // Break the row after its last separator (one with a command id holds a child window, never a break) ...
        int at = -1;
        // The search stops at the previous row's break, so each new break lies further on than the
        // last and the outer loop ends although i is set back.
        for (int j = i; j >= 0 && !isWrapped(j); --j) {
            if ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand == 0 && !IsHidden(pData[j])) {
                at = j;
                break;
            }
        }
        // ... else after the last button before this one.
        if (at < 0) {
            for (int j = i - 1; j >= 0 && !isWrapped(j); --j) {
                if (IsHidden(pData[j]) || ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand != 0))
                    continue;
                at = j;
                break;
            }
        }
        if (at < 0) {
            x += width; // alone in its row: it stays there, however wide
            continue;
        }
        pData[at].fsState |= TBSTATE_WRAP;
        ++rows;
        i = at;
        x = 0;
    }
    return rows;
}

void CUICoolToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert)
{
    if (!bVert) {
        // The narrowest width that keeps the rows nLength gives.
        int high = nLength;
        const int target = WrapToolBar(pData, nCount, high);
        int low = 0;
        // If even width 0 gives the target there is nothing to search. Otherwise low always misses
        // the target and high always meets it. Three 23-wide buttons with nLength 60 need two
        // rows, and the search closes in on 46.
        if (WrapToolBar(pData, nCount, low) != target) {
            while (low < high) {
                const int mid = (low + high) / 2;
                if (WrapToolBar(pData, nCount, mid) == target) {
                    high = mid;
                } else {
                    if (low == mid) {
                        // The last probe left the breaks of a width that misses the target, so the
                        // wrap is made again at the one that meets it.
                        WrapToolBar(pData, nCount, high);
                        break;
                    }
                    low = mid;
                }
            }
        }
        // The widest row sets the final limit, which can merge rows: if one item is 80 wide, three
        // 23-wide buttons may now share a row.
        const CSize size = CalcSize(pData, nCount);
        WrapToolBar(pData, nCount, size.cx);
        return;
    }
    // By height: between one column and one row, the width whose height is nLength.
    WrapToolBar(pData, nCount, 0);
    CSize narrow = CalcSize(pData, nCount);
    WrapToolBar(pData, nCount, 32767);
    CSize wide = CalcSize(pData, nCount);
    // The widths found need not shrink steadily with the rows: the search is bounded.
    for (int step = 0; narrow.cx < wide.cx && step < 64; ++step) {
        // Four buttons of 23 by 22 without indent run from 23 by 88 to 92 by 22. For a height of
        // 44 the first middle width is 57, which puts two in a row and gives 44, so those breaks
        // stay.
        const int mid = (narrow.cx + wide.cx) / 2;
        WrapToolBar(pData, nCount, mid);
        const CSize size = CalcSize(pData, nCount);
        if (nLength < size.cy) {
            // The same too-tall layout twice means no more progress, so the wide side is taken,
            // which is one row or a layout found to be lower than nLength.
            if (narrow == size) {
                WrapToolBar(pData, nCount, wide.cx);
                return;
            }
            narrow = size;
        } else if (nLength > size.cy) {
            wide = size;
        } else {
            return;
        }
    }
}

void CUICoolToolBar::RecalcLayout(BOOL bRecalcFrame, BOOL bRedraw)
{
    if (m_bInternalChange || m_hWnd == nullptr)
        return;
    // Done before the visibility test, so hosted controls are placed even while the bar is hidden.
    PositionCustomControls(0, -1);
    if (!(GetStyle() & WS_VISIBLE))
        return;
    if (bRecalcFrame) {
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->RecalcLayout();
        if (!bRedraw)
            return;
        const int count = ButtonCount();
        for (int i = 0; i < count; ++i) {
            RedrawButton(i);
            CRect r;
            // The button has just been painted, so validating its rectangle keeps it from being
            // painted again by a later WM_PAINT.
            if (GetToolBarCtrl().GetItemRect(i, &r))
                ValidateRect(&r);
        }
        return;
    }
    if (!bRedraw) {
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return;
    }
    // Size and position stay put; SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so the client
    // area is worked out afresh.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CUICoolToolBar::RedrawButton(int nIndex)
{
    if (m_hWnd == nullptr || nIndex < 0 || nIndex >= ButtonCount())
        return;
    CRect r;
    if (!GetToolBarCtrl().GetItemRect(nIndex, &r))
        return;
    RedrawWindow(&r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (const CustomButtonInfo* pInfo = GetCustomButton(nIndex); pInfo != nullptr && pInfo->pControl != nullptr) {
        if (CWnd* pWnd = pInfo->pControl->GetControlWnd(); pWnd != nullptr && ::IsWindow(pWnd->m_hWnd))
            pWnd->RedrawWindow(&r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

BOOL CUICoolToolBar::MoveButton(int nFrom, int nTo)
{
    if (!SendMessage(TB_MOVEBUTTON, static_cast<WPARAM>(nFrom), nTo))
        return FALSE;
    // The control has only moved the button's record; the hosted window gets its new place through
    // RecalcLayout.
    if (HasCustomControl(nTo))
        RecalcLayout(FALSE, TRUE);
    return TRUE;
}
