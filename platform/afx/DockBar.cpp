/*
 * Arranges control bars in rows along one side of a frame or inside a floating frame. Docking
 * aligns the bar's style, enters it in m_arrBars, makes it a child window here and only then
 * removes it from its old place; FinishDocking completes the change. The array holds order and row
 * breaks, while CalcFixedLayout turns it into window positions and the dock bar's size, and may
 * add breaks of its own. OnSizeParent lends it the frame's layout state for the length of one
 * call. Idle updates are passed on to visible floating frames.
 */
#include "afx/DockBar.h"

#include "afx/Dc.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "afx/DockContext.h"
#include "afx/FrameWnd.h"

#include <algorithm>
#include <vector>

namespace {
// Docked bars overlap the dock bar's edges and each other by their 2-pixel borders.
constexpr int kOverlap = 2;

// A row of bars runs along x on a horizontal dock bar and along y on a vertical one; rows stack across it.
struct RowAxis {
    // Pointers to members let one layout loop serve both directions: with kAlongX, start selects
    // rect.left, and with kAlongY it selects rect.top.
    LONG RECT::*start;
    LONG RECT::*end;
    LONG POINT::*along;
    LONG POINT::*across;
    LONG SIZE::*length;
    LONG SIZE::*thickness;
};
constexpr RowAxis kAlongX { &RECT::left, &RECT::right, &POINT::x, &POINT::y, &SIZE::cx, &SIZE::cy };
constexpr RowAxis kAlongY { &RECT::top, &RECT::bottom, &POINT::y, &POINT::x, &SIZE::cy, &SIZE::cx };

// A bar changing parents is hidden meanwhile, so it never shows half-moved; true when it was shown.
bool HideWhileMoving(CControlBar* bar)
{
    if (!bar->IsWindowVisible())
        return false;
    bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    return true;
}

// The end of a docking: the bar belongs to dock, shows again, leaves no placeholder, and the frame lays out.
void FinishDocking(CDockBar* dock, CControlBar* bar, bool reshow)
{
    // The owner is changed this late because the callers use the old m_pDockBar to decide where
    // the bar must be removed from.
    bar->m_pDockBar = dock;
    if (reshow)
        bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    dock->RemovePlaceHolder(bar);
    if (CFrameWnd* frame = dock->GetDockingFrame())
        frame->DelayRecalcLayout();
}

DWORD DockModeOf(const CControlBar* bar)
{
    if ((bar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (bar->m_dwStyle & CBRS_FLOATING))
        return LM_HORZ | LM_MRUWIDTH;
    if (bar->m_dwStyle & CBRS_ORIENT_HORZ)
        return LM_HORZ | LM_HORZDOCK;
    return LM_VERTDOCK;
}
} // namespace

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, &CDockBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CDockBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating)
    : m_bFloating(bFloating)
{
    m_bAutoDelete = TRUE;
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    m_arrBars.Add(nullptr); // the break before the first row
}

CDockBar::~CDockBar()
{
    // Bars still listed here outlive their dock bar only as objects: forget the link.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetDockedControlBar(static_cast<int>(i)); bar != nullptr && bar->m_pDockBar == this)
            bar->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
        ::GetSysColorBrush(COLOR_BTNFACE));
    return CWnd::Create(cls, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CDockBar::CreateFloating(CWnd* pFrame, CWnd* pHolder, DWORD dwBarStyle)
{
    DWORD dockStyle = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    dockStyle |= dwBarStyle & CBRS_FLOAT_MULTI;
    if (!Create(pFrame, WS_CHILD | WS_VISIBLE | dockStyle, AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    SetParent(pHolder);
    return TRUE;
}

// Hidden bars count here, but row breaks and placeholders do not. RemoveControlBar uses the
// difference from GetDockedVisibleCount to choose between destroying a floating frame and hiding
// it.
int CDockBar::GetDockedCount() const
{
    int count = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (GetDockedControlBar(static_cast<int>(i)) != nullptr)
            ++count;
    return count;
}

int CDockBar::GetDockedVisibleCount() const
{
    int count = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetDockedControlBar(static_cast<int>(i)); bar != nullptr && bar->IsVisible())
            ++count;
    return count;
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    void* entry = EntryAt(nPos);
    if (entry == nullptr || AfxIsPlaceHolder(entry))
        return nullptr;
    return static_cast<CControlBar*>(entry);
}

CControlBar* CDockBar::GetFirstDockedBar() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetDockedControlBar(static_cast<int>(i)))
            return bar;
    return nullptr;
}

// Entries are compared as raw values, so a control id cast to a pointer finds a placeholder in the
// same way. nPosExclude lets a caller find the other entry while a bar is listed twice.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return static_cast<int>(i);
    return -1;
}

void CDockBar::ShowAll(BOOL bShow)
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* bar = GetDockedControlBar(static_cast<int>(i));
        if (bar == nullptr)
            continue;
        // tempHide marks the bars this method hid, so showing again brings back just those; a bar
        // that was already hidden stays hidden.
        if (bShow && (bar->m_nStateFlags & tempHide)) {
            bar->m_nStateFlags &= ~static_cast<UINT>(tempHide);
            bar->ShowWindow(SW_SHOWNA);
        } else if (!bShow && bar->IsWindowVisible()) {
            bar->m_nStateFlags |= tempHide;
            bar->ShowWindow(SW_HIDE);
        }
    }
}

void CDockBar::AlignBar(CControlBar* pBar)
{
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    m_dwStyle &= ~static_cast<DWORD>(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    // A floating frame holding one bar shows that bar's title.
    if (!(m_dwStyle & CBRS_FLOAT_MULTI)) {
        CString title;
        pBar->GetWindowText(title);
        AfxSetWindowText(m_hWnd, title);
    }
    DWORD style = pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY);
    style |= (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
    if (m_bFloating)
        style |= CBRS_FLOATING;
    else
        style &= ~static_cast<DWORD>(CBRS_FLOATING);
    pBar->SetBarStyle(style);
}

// Walks the entries, adding up row thicknesses in total until the point falls inside a row. With
// one row [NULL, A, NULL] and A 26 high, the first NULL gives total -2 and the second 22. A middle
// at y 10 joins A's row, after A if rect.left is greater than A's left edge, otherwise before it.
// At y 30 a new row follows: [NULL, A, NULL, bar, NULL].
int CDockBar::Insert(CControlBar* pBarIns, CRect rect, CPoint ptMid)
{
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int insertAfter = 0;
    int thickness = 0;
    int total = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        const int pos = static_cast<int>(i);
        CControlBar* bar = GetDockedControlBar(pos);
        if (bar != nullptr && bar->IsVisible()) {
            CRect r;
            bar->GetWindowRect(&r);
            ScreenToClient(&r);
            thickness = std::max(thickness, static_cast<int>(horz ? r.Height() : r.Width() - 1));
            if (horz ? rect.left > r.left : rect.top > r.top)
                insertAfter = pos;
            continue;
        }
        if (m_arrBars[i] != nullptr)
            continue; // a hidden bar or a placeholder
        // The end of a row: the new bar joins it when its middle lies within the rows so far.
        total += thickness - kOverlap;
        thickness = 0;
        if ((horz ? ptMid.y : ptMid.x) < total) {
            // A point before the first row needs a break of its own, inserted first so that it
            // ends up behind the bar: [NULL, bar, NULL, A, NULL].
            if (pos == 0)
                m_arrBars.InsertAt(insertAfter + 1, static_cast<void*>(nullptr));
            m_arrBars.InsertAt(insertAfter + 1, pBarIns);
            return insertAfter + 1;
        }
        insertAfter = pos;
    }
    // Past every row: a row of its own at the end.
    m_arrBars.InsertAt(insertAfter + 1, static_cast<void*>(nullptr));
    m_arrBars.InsertAt(insertAfter + 1, pBarIns);
    return insertAfter + 1;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    CRect current;
    pBar->GetWindowRect(&current);
    if (pBar->m_pDockBar == this && (lpRect == nullptr || current == *lpRect))
        return; // already there
    AlignBar(pBar);
    const bool reshow = pBar->m_pDockBar != this && HideWhileMoving(pBar);
    int pos = -1;
    if (lpRect != nullptr) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        const CPoint mid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        // When the bar is already docked here it is now listed twice; pos tells the removal below
        // which entry is the new one.
        pos = Insert(pBar, rect, mid);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    } else {
        // The array already ends in a break, so the bar and one more break make a complete row.
        // The provisional position is settled by the next layout.
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        pBar->SetWindowPos(nullptr, -kOverlap, -kOverlap, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    // The parent must change before the removal: taking out the last bar destroys a floating
    // frame, and a bar still inside it would be destroyed too.
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    // Reaching the first branch implies lpRect was given, so pos is valid. In the second, the
    // condition passes 1 only when the bar goes from a docked place to a floating one, which
    // leaves a placeholder behind; otherwise it passes 0.
    if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar, pos);
    else if (pBar->m_pDockBar != nullptr)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pBar->m_pDockBar->m_bFloating);
    FinishDocking(this, pBar, reshow);
}

void CDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    // Back into the place it left when its placeholder is still here; elsewhere as a new dock.
    const int placeholder = FindBar(reinterpret_cast<CControlBar*>(static_cast<UINT_PTR>(static_cast<WORD>(pBar->GetDlgCtrlID()))));
    if (placeholder <= 0 || pBar->m_pDockBar == this) {
        DockControlBar(pBar, lpRect);
        return;
    }
    AlignBar(pBar);
    const bool reshow = HideWhileMoving(pBar);
    // The bar takes over the placeholder's entry, so its row and its order among the neighbours
    // are kept without calling Insert.
    m_arrBars[placeholder] = pBar;
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    if (lpRect != nullptr) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    if (pBar->m_pDockBar != nullptr)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, -1);
    FinishDocking(this, pBar, reshow);
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    const int pos = FindBar(pBar, nPosExclude);
    // Entry 0 is the leading break, so a bar is not found there, and 0 or -1 means there is
    // nothing to remove.
    if (pos <= 0)
        return FALSE;
    // A row left with nothing between its breaks loses one of them.
    auto dropEmptyRow = [this](int at) {
        // Removing A from [NULL, A, NULL, B, NULL] leaves two breaks side by side at 0 and 1; the
        // second goes, giving [NULL, B, NULL]. If the row still holds a bar or placeholder, one of
        // the two neighbours is not NULL and nothing is dropped.
        if (EntryAt(at - 1) == nullptr && at < m_arrBars.GetSize() && m_arrBars[at] == nullptr)
            m_arrBars.RemoveAt(at);
    };
    if (nAddPlaceHolder == 1) {
        void* id = reinterpret_cast<void*>(static_cast<UINT_PTR>(static_cast<WORD>(pBar->GetDlgCtrlID())));
        // The 16-bit id fits below 0x10000, which is how AfxIsPlaceHolder tells it from a bar. It
        // replaces the bar in place, so the rows keep their shape.
        m_arrBars[pos] = id;
        // One placeholder per bar: an older one goes.
        const int older = FindBar(static_cast<CControlBar*>(id), pos);
        if (older > 0) {
            m_arrBars.RemoveAt(older);
            dropEmptyRow(older);
        }
    } else {
        m_arrBars.RemoveAt(pos);
        dropEmptyRow(pos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar);
    }
    // The bar is being torn down with its frame: nothing else to arrange.
    if (pBar->m_pDockContext == nullptr || m_hWnd == nullptr)
        return FALSE;
    CFrameWnd* frame = GetDockingFrame();
    if (frame == nullptr)
        return FALSE;
    if (m_bFloating && GetDockedVisibleCount() == 0) {
        // A floating frame lives only while it holds a bar.
        if (GetDockedCount() == 0) {
            // The frame takes this dock bar's window with it, and the constructor turned
            // auto-delete on, so no member is used after this call.
            frame->DestroyWindow();
            return TRUE;
        }
        frame->ShowWindow(SW_HIDE);
        return FALSE;
    }
    frame->DelayRecalcLayout();
    return FALSE;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    auto* id = reinterpret_cast<CControlBar*>(static_cast<UINT_PTR>(static_cast<WORD>(pBar->GetDlgCtrlID())));
    // An id of 0 would be cast to NULL and match a row break, so such a bar is treated as having
    // no placeholder.
    if (id == nullptr)
        return;
    const int pos = FindBar(id);
    if (pos <= 0)
        return;
    m_arrBars.RemoveAt(pos);
    if (EntryAt(pos - 1) == nullptr && pos < m_arrBars.GetSize() && m_arrBars[pos] == nullptr)
        m_arrBars.RemoveAt(pos);
}

CSize CDockBar::GetLayoutSpace() const
{
    if (!m_rectLayout.IsRectEmpty())
        return m_rectLayout.Size();
    CRect client(0, 0, 0, 0);
    if (CWnd* parent = GetParent())
        parent->GetClientRect(&client);
    return client.Size();
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize fixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    const CSize maxSize = GetLayoutSpace();
    // The bars move with the frame's other windows at the end of its layout (the frame's collected moves); outside
    // a frame layout they move at once, and delayed shows wait for the next layout.
    AFX_SIZEPARENTPARAMS layout {};
    layout.hDWP = m_bLayoutQuery ? nullptr : m_pLayoutMoves;
    const bool moveNow = !m_bLayoutQuery && m_pLayoutMoves == nullptr;
    // A bar whose place changed moves there, and a docked one keeps the place for its next docking.
    const auto place = [&](CControlBar* bar, const CRect& rect, const CRect& now) {
        if (rect == now)
            return;
        // A query must not overwrite the remembered position, because its rectangle is only a
        // trial.
        if (!m_bLayoutQuery && !(bar->m_dwStyle & CBRS_FLOATING) && bar->m_pDockContext != nullptr)
            bar->m_pDockContext->m_rectMRUDockPos = rect;
        AfxRepositionWindow(moveNow ? nullptr : &layout, bar->m_hWnd, &rect);
    };
    const RowAxis& axis = bHorz ? kAlongX : kAlongY;
    CPoint pt(-kOverlap, -kOverlap);
    int rowThickness = 0;
    bool wrapped = false;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        const int pos = static_cast<int>(i);
        CControlBar* bar = GetDockedControlBar(pos);
        void* entry = m_arrBars[i];
        if (bar != nullptr) {
            if (bar->IsVisible()) {
                const CSize size = bar->CalcDynamicLayout(-1, DockModeOf(bar));
                CRect rect(pt, size);
                CRect now;
                bar->GetWindowRect(&now);
                ScreenToClient(&now);
                const auto shift = [&](int by) { bHorz ? rect.OffsetRect(by, 0) : rect.OffsetRect(0, by); };
                // A bar the user put further along its row stays there; one past the end comes back in.
                if (now.*axis.start > rect.*axis.start && !m_bFloating)
                    shift(now.*axis.start - rect.*axis.start);
                // With 400 pixels of room, a 100-pixel bar wanting 350 ends at 450 and is moved to
                // 400 - 98 = 302, leaving its 2-pixel border over the edge. It never moves before
                // pt, the next free place in the row, so in a crowded row it may still stick out.
                if (rect.*axis.end > maxSize.*axis.length && !m_bFloating) {
                    const int length = rect.*axis.end - rect.*axis.start;
                    shift(std::max(static_cast<int>(maxSize.*axis.length - (length - kOverlap)),
                              static_cast<int>(pt.*axis.along))
                        - rect.*axis.start);
                }
                // This is the bar that the previous pass pushed out of its row; its old offset is
                // dropped and it starts at -2 in the new one.
                if (wrapped) {
                    wrapped = false;
                    shift(-(rect.*axis.start + kOverlap));
                } else if (rect.*axis.start >= maxSize.*axis.length - kOverlap && pos > 0 && EntryAt(pos - 1) != nullptr) {
                    // No room left in the row: the bar starts a new one.
                    m_arrBars.InsertAt(pos, static_cast<void*>(nullptr));
                    // Clearing both makes the row-end code below treat this pass as the new break.
                    // The insertion moved the bar to pos + 1, so the next pass meets it again with
                    // wrapped set. The test for a non-NULL entry before it keeps a bar that is
                    // first in its row from being wrapped without end.
                    bar = nullptr;
                    entry = nullptr;
                    wrapped = true;
                }
                if (!wrapped) {
                    place(bar, rect, now);
                    pt.*axis.along = rect.*axis.start + size.*axis.length - kOverlap;
                    rowThickness = std::max(rowThickness, static_cast<int>(size.*axis.thickness));
                }
            }
            if (bar != nullptr)
                bar->RecalcDelayShow(&layout);
        }
        // Rows with no visible bar have thickness 0 and take no room. After a first row 26 thick,
        // across goes from -2 to 22, where the next row overlaps it by two pixels.
        if (bar == nullptr && entry == nullptr && rowThickness != 0) {
            // The end of a row.
            pt.*axis.across += rowThickness - kOverlap;
            fixed.cx = std::max(fixed.cx, static_cast<LONG>(pt.x));
            fixed.cy = std::max(fixed.cy, static_cast<LONG>(pt.y));
            pt.*axis.along = -kOverlap;
            rowThickness = 0;
        }
    }
    // The dock bar's own borders.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    // CalcInsideRect shrinks an empty rectangle, so left minus right is the total width of the
    // borders. The stretched direction is left out, and a size of zero stays zero.
    if ((!bStretch || !bHorz) && fixed.cx != 0)
        fixed.cx += inside.left - inside.right;
    if ((!bStretch || bHorz) && fixed.cy != 0)
        fixed.cy += inside.top - inside.bottom;
    return fixed;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) { }

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // CalcFixedLayout reads these three members during the base call below. They go back to their
    // earlier values rather than being cleared, so a layout nested in another does not wipe out
    // the outer one's state. A null hDWP marks a query, where sizes are wanted but no window may
    // move.
    const BOOL query = m_bLayoutQuery;
    const CRect saved = m_rectLayout;
    void* const moves = m_pLayoutMoves;
    m_bLayoutQuery = layout->hDWP == nullptr;
    m_rectLayout = layout->rect;
    m_pLayoutMoves = layout->hDWP;
    const LRESULT result = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = query;
    m_rectLayout = saved;
    m_pLayoutMoves = moves;
    return result;
}

LRESULT CDockBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    CControlBar::OnIdleUpdateCmdUI(wParam, lParam);
    // Floating dock bars receive the forwarded message as well; this test keeps them from passing
    // it on again.
    if (m_bFloating || m_pDockSite == nullptr)
        return 0;
    std::vector<CDockBar*> floating;
    CDockBar* first = nullptr;
    for (POSITION pos = m_pDockSite->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* bar = static_cast<CControlBar*>(m_pDockSite->m_listControlBars.GetNext(pos));
        if (!bar->IsDockBar())
            continue;
        auto* dock = static_cast<CDockBar*>(bar);
        if (dock->m_bFloating)
            floating.push_back(dock);
        else if (first == nullptr)
            first = dock;
    }
    // The frame's other dock bars get the idle message too, so only the first one that is not
    // floating forwards it; otherwise the floating frames would be updated once per dock bar.
    if (first != this)
        return 0;
    for (CDockBar* dock : floating) {
        CWnd* frame = dock->GetParent();
        if (frame == nullptr || frame->m_hWnd == nullptr || !frame->IsWindowVisible())
            continue;
        // Sending to descendants leaves out the window itself, so the frame is called directly
        // first.
        AfxCallWndProc(frame, frame->m_hWnd, WM_IDLEUPDATECMDUI, wParam, 0);
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
    }
    return 0;
}
