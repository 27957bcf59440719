/*
 * Keeps a frame's docked bars in rows, with splitters between resizable bars and an optional tab
 * strip along the lower edge. A drag asks for the dock bar under a screen point; docking then
 * moves the bar between tab strips, inserts it in the row array, reparents it and requests a
 * delayed layout. That layout arrives as WM_SIZEPARENT, where row lengths are adjusted before the
 * bars are positioned and the splitters rebuilt. Everything shares m_arrBars, in which null
 * entries separate rows and place holders stand among real bars, so entries must be filtered
 * before they are used as pointers.
 */
#include "afx/afx.h"

#include "uikit/docking/UISizeDockBar.h"
#include "uikit/menus/UIMenuBar.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "resources/resource.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeToolBar.h"
#include "uikit/docking/sizedockimpl.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/sysparams.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CUISizeDockBar, CDockBar)

namespace {

using namespace sizedock;

constexpr int kOverlap = 2; // docked bars overlap the dock bar's edges and each other by their borders

// With sizeBars true this looks for resizable bars, otherwise for cool tool bars. The excluded bar
// is the one being moved, so its presence does not make its current dock bar refuse it.
bool HoldsKind(const CDockBar* dock, const CControlBar* exclude, bool sizeBars)
{
    for (INT_PTR i = 0; i < dock->m_arrBars.GetSize(); ++i) {
        CControlBar* bar = CUISizeDockBar::GetLiveBar(i, dock->m_arrBars);
        if (bar == nullptr || bar == exclude)
            continue;
        if (sizeBars ? IsSizeBar(bar) : dynamic_cast<CUICoolToolBar*>(bar) != nullptr)
            return true;
    }
    return false;
}

} // namespace

// Paints waiting windows without running other posted messages, for use inside a loop that holds
// up the normal one. A waiting WM_QUIT is left in the queue and answered with FALSE, so the caller
// can stop and the main loop still sees it.
BOOL DispatchPendingPaints()
{
    MSG msg;
    if (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        return FALSE;
    // Each window once: one that never validates would otherwise be painted for ever.
    std::vector<HWND> painted;
    // The first peek only reveals which window is next. WM_PAINT keeps being produced until the
    // window's update region is validated, so meeting a window a second time ends the loop.
    while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
        if (std::find(painted.begin(), painted.end(), msg.hwnd) != painted.end())
            break;
        painted.push_back(msg.hwnd);
        // Restricted to the window just recorded, so the message dispatched belongs to the window
        // that was checked.
        if (!::PeekMessage(&msg, msg.hwnd, WM_PAINT, WM_PAINT, PM_REMOVE))
            break;
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

// ---- the dock bar ----

CUISizeDockBar::CUISizeDockBar() { m_wndTabs.m_pDockBar = this; }

CUISizeDockBar::~CUISizeDockBar()
{
    RemoveAllSplitters();
    delete m_pPrivateSkin;
}

// Creates a sizing dock bar for each requested side that has none. This must come before the
// frame's own EnableDocking, which fills missing sides with plain dock bars and leaves existing
// ones alone. Calling it again for the same side adds nothing.
void CUISizeDockBar::EnableFrameDocking(CFrameWnd* pFrame, DWORD dwDockStyle)
{
    if (pFrame == nullptr)
        return;
    for (const auto& entry : CFrameWnd::dwDockBarMap) {
        if (!(entry[1] & dwDockStyle & CBRS_ALIGN_ANY) || pFrame->GetControlBar(entry[0]) != nullptr)
            continue;
        auto* dock = new CUISizeDockBar;
        if (!dock->Create(pFrame, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | entry[1], entry[0]))
            delete dock;
    }
    pFrame->EnableDocking(dwDockStyle);
}

// Reads entry 1 of the array, not the second real bar: entry 0 is normally the null that opens the
// first row. Unlike GetLiveBar it does not ask whether the bar's window still exists.
CControlBar* CUISizeDockBar::GetSecondBar() const
{
    if (m_arrBars.GetSize() < 2)
        return nullptr;
    void* p = m_arrBars[1];
    return p == nullptr || AfxIsPlaceHolder(p) ? nullptr : static_cast<CControlBar*>(p);
}

// The filter for reading m_arrBars: row separators, place holders, indexes out of range and bars
// without a window all give null. The place holder test has to precede the cast, because such an
// entry holds a control ID rather than an object's address.
CControlBar* CUISizeDockBar::GetLiveBar(INT_PTR nIndex, const CPtrArray& arrBars)
{
    if (nIndex < 0 || nIndex >= arrBars.GetSize())
        return nullptr;
    void* p = arrBars[nIndex];
    if (p == nullptr || AfxIsPlaceHolder(p))
        return nullptr;
    auto* bar = static_cast<CControlBar*>(p);
    return bar->m_hWnd != nullptr && ::IsWindow(bar->m_hWnd) ? bar : nullptr;
}

void CUISizeDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) { DockBarInto(this, pBar, lpRect); }

// Docks a bar at a screen rectangle, or in a new last row when lpRect is null. Both windows must
// exist, otherwise nothing happens. The numbered steps depend on their order: tabs are settled
// first because the early return and the choice of thickness use the result, and the old array
// entry goes only after the new one is in place.
void CUISizeDockBar::DockBarInto(CDockBar* pDock, CControlBar* pBar, LPCRECT lpRect)
{
    if (pDock == nullptr || pBar == nullptr || pBar->m_hWnd == nullptr || pDock->m_hWnd == nullptr)
        return;
    CDockBar* old = pBar->m_pDockBar;
    const bool tabbed = MoveBetweenTabStrips(pDock, pBar, lpRect);
    // 3. Already here.
    CRect current;
    pBar->GetWindowRect(&current);
    // Within the same dock bar there is nothing to move when no rectangle is given, when the bar
    // already occupies it, or when the bar has just received a tab.
    if (old == pDock && (lpRect == nullptr || current == *lpRect || tabbed))
        return;
    // 4. The styles follow the side.
    pDock->AlignBar(pBar);
    // 5. Hidden while it changes places.
    const bool reshow = old != pDock && pBar->IsWindowVisible();
    if (reshow)
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    int pos = -1;
    if (lpRect != nullptr) {
        pos = PlaceAtRect(pDock, pBar, *lpRect, old != pDock && !tabbed);
    } else {
        // 7. A row of its own at the end.
        pDock->m_arrBars.Add(pBar);
        // The closing null ends the new row; without it, the next bar added would join this one.
        pDock->m_arrBars.Add(nullptr);
        pBar->SetWindowPos(nullptr, -DoubleBorder(true), -DoubleBorder(false), 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    // 8. Into this dock bar.
    if (pBar->GetParent() != pDock)
        pBar->SetParent(pDock);
    // In the same dock bar the array now holds the bar twice, so pos tells RemoveControlBar which
    // entry to spare. Leaving another dock bar, a place holder is requested only when going from
    // docked to floating. The new parent is set beforehand because an emptied floating frame can
    // be destroyed, and its child windows with it.
    if (old == pDock)
        pDock->RemoveControlBar(pBar, pos);
    else if (old != nullptr)
        old->RemoveControlBar(pBar, -1, pDock->m_bFloating && !old->m_bFloating);
    pBar->m_pDockBar = pDock;
    if (pBar->m_pDockSite == nullptr)
        pBar->m_pDockSite = dynamic_cast<CFrameWnd*>(pDock->GetParent());
    if (reshow && ::IsWindow(pBar->m_hWnd))
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Drops the place holder an earlier stay may have left here, now that the real bar has an
    // entry.
    pDock->RemovePlaceHolder(pBar);
    if (CFrameWnd* frame = pDock->GetDockingFrame())
        frame->DelayRecalcLayout();
}

// Removes the bar's tab from the strip it leaves and adds, moves or removes its tab in the target
// strip. TRUE is returned only for a newly inserted tab, not for a moved one. Without a rectangle
// only the departure is handled.
bool CUISizeDockBar::MoveBetweenTabStrips(CDockBar* pDock, CControlBar* pBar, LPCRECT lpRect)
{
    auto* sizeDock = dynamic_cast<CUISizeDockBar*>(pDock);
    // 1. Out of the tab strip of the dock bar it leaves.
    if (auto* oldSize = dynamic_cast<CUISizeDockBar*>(pBar->m_pDockBar); oldSize != nullptr && oldSize != pDock
        && oldSize->GetTabStrip() != nullptr && oldSize->GetTabStrip()->FindTab(pBar) >= 0)
        oldSize->GetTabStrip()->RemoveTab(pBar);
    // 2. Into this strip when dropped on its tab area.
    bool tabbed = false;
    if (lpRect != nullptr && dynamic_cast<CUISizeControlBar*>(pBar) != nullptr && sizeDock != nullptr
        && sizeDock->GetTabStrip() != nullptr) {
        CDockBarTabCtrl* strip = sizeDock->GetTabStrip();
        const int t = strip->FindTab(pBar);
        const int h = strip->HitTestTab(lpRect->left, lpRect->top, pBar);
        if (h >= 0) {
            if (t < 0) {
                // A strip does not start with a single tab: it must have tabs already, or another
                // visible resizable bar must lie at the same place. CountBarsAtSamePlace includes
                // the bar itself, hence the comparison with 2.
                if (strip->GetItemCount() > 0 || sizeDock->CountBarsAtSamePlace(pBar) >= 2) {
                    strip->InsertTab(pBar, h, TRUE);
                    tabbed = true;
                }
            } else if (t != h) {
                strip->MoveTab(h, t, CPoint(lpRect->left, lpRect->top));
            }
        } else if (t >= 0) {
            // Dropped off the tab area, so the bar gives up its tab in this strip.
            strip->RemoveTab(pBar);
        }
    }
    return tabbed;
}

// Turns a client rectangle into the insertion point. Ordinary bars are pushed past a menu bar,
// while a menu bar is pushed past whichever visible bar it meets. In a horizontal dock bar, y = 10
// on a menu bar from 0 to 24 becomes 26. The bars are tested once in array order, so a shifted
// point is compared only with those that follow.
CPoint CUISizeDockBar::DropPoint(CDockBar* pDock, CControlBar* pBar, const CRect& rect)
{
    const bool horz = (pDock->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CPoint point(rect.left - 5, rect.top);
    // The menu bar keeps a row of its own: a point on it moves past it.
    const bool dockingMenuBar = dynamic_cast<CUIMenuBar*>(pBar) != nullptr;
    for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); ++i) {
        CControlBar* other = CUISizeDockBar::GetLiveBar(i, pDock->m_arrBars);
        if (other == nullptr || other == pBar || !other->IsVisible()
            || (!dockingMenuBar && dynamic_cast<CUIMenuBar*>(other) == nullptr))
            continue;
        CRect on;
        other->GetWindowRect(&on);
        pDock->ScreenToClient(&on);
        if (horz && point.y >= on.top && point.y < on.bottom)
            point.y = on.bottom + 2;
        else if (!horz && point.x >= on.left && point.x < on.right)
            point.x = on.right + 2;
    }
    // Snapping absorbs a slightly outside drop: a rectangle starting at x = -4 gives -9 after the
    // 5-pixel shift and becomes -2, the normal start of a row. Values of -12 or less are left as
    // they are.
    if (point.x >= -11 && point.x <= -3)
        point.x = -kOverlap;
    if (point.y >= -11 && point.y <= -3)
        point.y = -kOverlap;
    return point;
}

// Inserts the bar into the array first, then derives its place from the entries before it in the
// row. The returned index is needed by DockBarInto to tell the new entry from the old one.
int CUISizeDockBar::PlaceAtRect(CDockBar* pDock, CControlBar* pBar, const CRect& screenRect, bool takeFloatThickness)
{
    auto* sizeDock = dynamic_cast<CUISizeDockBar*>(pDock);
    auto* sizeBar = dynamic_cast<CUISizeControlBar*>(pBar);
    const bool horz = (pDock->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // 6. At the rectangle's top-left, 5 pixels to the left; points just before an edge snap to it.
    CRect rect(screenRect);
    pDock->ScreenToClient(&rect);
    const CPoint point = DropPoint(pDock, pBar, rect);
    rect.OffsetRect(point - rect.TopLeft());
    const int pos = pDock->Insert(pBar, rect, point);
    CRect now;
    pBar->GetWindowRect(&now);
    pDock->ScreenToClient(&now);
    int thickness = horz ? now.Height() : now.Width();
    // A resizable bar coming from another dock bar without a tab takes its floating width as
    // thickness, in either orientation. Other bars keep the thickness their window has now.
    if (sizeBar != nullptr && takeFloatThickness)
        thickness = sizeBar->m_szFloat.cx;
    const int across = horz ? now.top : now.left;
    const int length = horz ? rect.Width() : rect.Height();
    // Along the row: after the bars before it in the row.
    int after = -kOverlap;
    const CControlBar* previous = nullptr;
    // Walks back to the null that opens the row. The farthest end counts, not the nearest entry,
    // and place holders and hidden bars take no room.
    for (int i = pos - 1; i > 0 && pDock->m_arrBars[i] != nullptr; --i) {
        CControlBar* bar = GetLiveBar(i, pDock->m_arrBars);
        if (bar == nullptr || !bar->IsVisible())
            continue;
        CRect b;
        bar->GetWindowRect(&b);
        pDock->ScreenToClient(&b);
        // The next bar starts on the previous one's border: an end at 200 gives 198.
        const int end = (horz ? b.right : b.bottom) - kOverlap;
        if (end > after) {
            after = end;
            previous = bar;
        }
    }
    // Room for the splitter that CalcFixedLayout puts between two such bars.
    if (sizeBar != nullptr && previous != nullptr && KeepsGap(previous) && KeepsGap(pBar))
        after += kBarGap;
    int start = horz ? point.x : point.y;
    if (sizeBar != nullptr) {
        start = after;
    } else {
        // A fixed bar stays where it was dropped, but inside the dock bar and behind its
        // predecessors. With 600 pixels of client length, a 200-pixel bar dropped at 500 moves
        // back to 400; if the previous bar ends at 450, it starts at 448 instead, since not
        // covering a neighbour takes precedence.
        CRect client;
        pDock->GetClientRect(&client);
        int end = (horz ? client.Width() : client.Height()) - length;
        if (!horz && sizeDock != nullptr)
            end -= sizeDock->GetTabHeight();
        start = std::max(std::min(start, end), after);
    }
    const CRect placed = horz ? CRect(start, across, start + length, across + thickness)
                              : CRect(across, start, across + thickness, start + length);
    // Only the size for this orientation is replaced; the other docked size and the floating size
    // survive.
    if (sizeBar != nullptr)
        (horz ? sizeBar->m_szHorz : sizeBar->m_szVert) = placed.Size();
    pBar->SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return pos;
}

// Takes a screen point and returns the dock bar that would accept the bar there, or null. The
// first pass wants a direct hit, the second allows 20 pixels around, which also makes an empty
// dock bar of no thickness reachable. A direct hit on a later side therefore beats a near hit on
// an earlier one.
CDockBar* CUISizeDockBar::FindDockBarAtPoint(int x, int y, CControlBar* pBar)
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (frame == nullptr || frame->m_hWnd == nullptr || pBar == nullptr)
        return nullptr;
    static const DWORD kOrder[4][2] = {
        { AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT },
        { AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT },
        { AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP },
        { AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM },
    };
    const CPoint point(x, y);
    const bool sizeBar = IsSizeBar(pBar);
    const bool coolBar = dynamic_cast<CUICoolToolBar*>(pBar) != nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& entry : kOrder) {
            auto* dock = dynamic_cast<CDockBar*>(frame->GetControlBar(entry[0]));
            if (dock == nullptr || dock->m_hWnd == nullptr)
                continue;
            CRect r;
            dock->GetWindowRect(&r);
            if (pass == 1) {
                r.InflateRect(20, 20);
                // Side dock bars are tried before the bottom one, so their enlarged area is
                // shortened: a span of 100 to 500 becomes 80 to 492, leaving points nearer the
                // lower corner to the bottom dock bar.
                if (entry[1] & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
                    r.bottom -= 28;
            }
            if (!r.PtInRect(point) || !(pBar->m_dwDockStyle & entry[1]))
                continue;
            // Resizable bars and cool tool bars do not share a dock bar; this test and the next
            // refuse each kind where the other already lives.
            if (sizeBar && HoldsKind(dock, pBar, false))
                continue;
            if (coolBar && HoldsKind(dock, pBar, true))
                continue;
            // While tabs are showing, only a hit-test answer of exactly -1 refuses the dock bar;
            // other negative answers still let the bar in.
            if (auto* sizeDock = dynamic_cast<CUISizeDockBar*>(dock); sizeDock != nullptr && sizeDock->GetTabHeight() != 0
                && sizeDock->GetTabStrip()->HitTestTab(x, y, pBar) == -1)
                continue;
            return dock;
        }
    }
    return nullptr;
}

CUISizeControlBar* CUISizeDockBar::FindOtherSizeBar(CControlBar* pExclude) const
{
    // Separators and place holders come out of GetLiveBar as null, and dynamic_cast passes null
    // through, so one test skips them together with bars of other kinds.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars)); bar != nullptr && bar != pExclude)
            return bar;
    return nullptr;
}

CControlBar* CUISizeDockBar::FindOtherCoolToolBar(CControlBar* pExclude) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (auto* bar = dynamic_cast<CUICoolToolBar*>(GetLiveBar(i, m_arrBars)); bar != nullptr && bar != pExclude)
            return bar;
    return nullptr;
}

int CUISizeDockBar::CountOtherSizeBars(CControlBar* pExclude) const
{
    int count = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars)); bar != nullptr && bar != pExclude)
            ++count;
    return count;
}

// Counts pBar itself, whether or not it is in the array, plus visible resizable bars with a
// matching left edge. In a vertical dock bar 4 pixels of difference are allowed: left edges 0 and
// 3 match, 0 and 5 do not.
int CUISizeDockBar::CountBarsAtSamePlace(CControlBar* pBar) const
{
    CRect mine;
    pBar->GetWindowRect(&mine);
    int count = 1;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars));
        if (bar == nullptr || bar == pBar || !bar->IsVisible())
            continue;
        CRect r;
        bar->GetWindowRect(&r);
        if (IsHorzDock() ? r.left == mine.left : std::abs(r.left - mine.left) <= 4)
            ++count;
    }
    return count;
}

// Zero while there are no tabs, so layout code can add or subtract it without asking first.
int CUISizeDockBar::GetTabHeight() const
{
    return m_wndTabs.m_hWnd != nullptr && m_wndTabs.GetItemCount() > 0 ? kTabHeight : 0;
}

void CUISizeDockBar::RepositionTabStrip()
{
    if (m_wndTabs.m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int h = GetTabHeight();
    m_wndTabs.SetWindowPos(nullptr, 0, client.bottom - h, client.Width(), h, SWP_NOZORDER | SWP_NOACTIVATE);
}

CCaptionSkin* CUISizeDockBar::GetCaptionSkin() { return LookupSkinPainter(&CSkin::GetCaptionSkin, m_pPrivateSkin); }

// Visibility is not considered, so a dock bar whose resizable bars are hidden still uses the row
// layout below.
BOOL CUISizeDockBar::HoldsSizeBar() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (IsSizeBar(GetDockedControlBar(static_cast<int>(i))))
            return TRUE;
    return FALSE;
}

// Places the bars row by row and returns the space they need. Each row is walked twice: first for
// its thickness, then to position its bars. A query measures without moving windows or touching
// splitters, while a real layout discards the splitters and builds them anew. Floating dock bars
// and those without resizable bars fall back to the library's layout.
CSize CUISizeDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (m_bFloating || !HoldsSizeBar()) {
        if (!m_bLayoutQuery && m_arrSplitters.GetSize() != 0) {
            RemoveAllSplitters();
            Invalidate();
        }
        return CDockBar::CalcFixedLayout(bStretch, bHorz);
    }
    const bool horz = IsHorzDock();
    const CSize maxSize = GetLayoutSpace();
    // The tab strip lies at the lower edge, so it shortens the rows of a vertical dock bar; for a
    // horizontal one its height is added to the depth at the end.
    const int maxLength = (horz ? maxSize.cx : maxSize.cy) - (horz ? 0 : GetTabHeight());
    AFX_SIZEPARENTPARAMS layout {};
    layout.hDWP = m_bLayoutQuery ? nullptr : m_pLayoutMoves;
    // AfxRepositionWindow moves a window at once when given no layout, defers the move when the
    // layout has a handle, and does nothing when the handle is null. The last case is what keeps a
    // query from moving bars.
    const bool moveNow = !m_bLayoutQuery && m_pLayoutMoves == nullptr;
    const bool viewAfter = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0; // the view lies after the rows
    if (!m_bLayoutQuery)
        RemoveAllSplitters();
    const auto make = [&](int along0, int along1, int across0, int across1) {
        return horz ? CRect(along0, across0, along1, across1) : CRect(across0, along0, across1, along1);
    };
    // Rows start at -2 so that the outer border is hidden. In a left dock bar, a row of thickness
    // 100 covers -2 to 98, its splitter begins at 98, and the next row follows the splitter.
    int depth = -kOverlap;
    int longest = 0;
    for (int start : RowStarts(m_arrBars)) {
        // The row's thickness and whether a splitter goes with it.
        int thickness = 0;
        bool hasSizeBars = false;
        int lastIndex = start;
        ForRow(m_arrBars, start, [&](int i) {
            lastIndex = i;
            CControlBar* bar = GetLiveBar(i, m_arrBars);
            if (bar == nullptr || !bar->IsVisible())
                return;
            const CSize size = bar->CalcDynamicLayout(-1, horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
            thickness = std::max(thickness, static_cast<int>(horz ? size.cy : size.cx));
            hasSizeBars = hasSizeBars || IsSizeBar(bar);
        });
        int rowStart = depth;
        // At the right and bottom the splitter comes before the row, on the side facing the view.
        // It starts at 0 at the earliest, since depth is still -2 for the first row. It is
        // registered with the array entry before the row.
        if (thickness > 0 && hasSizeBars && !viewAfter) {
            const int s = std::max(depth, 0);
            if (!m_bLayoutQuery)
                AddSplitter(make(0, maxLength, s, s + kSplitterGap), horz ? 2 : 1, start - 1);
            rowStart = s + kSplitterGap;
        }
        int along = -kOverlap;
        const CControlBar* previous = nullptr;
        int previousIndex = start;
        int previousEnd = -kOverlap;
        ForRow(m_arrBars, start, [&](int i) {
            CControlBar* bar = GetLiveBar(i, m_arrBars);
            if (bar == nullptr)
                return;
            if (bar->IsVisible()) {
                const CSize size = bar->CalcDynamicLayout(-1, horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
                const int length = horz ? size.cx : size.cy;
                const int barThickness = horz ? size.cy : size.cx;
                const CRect now = BarRect(bar);
                int at = along;
                // The splitter fills the space from the previous bar's end to this bar's start.
                // After a bar of length 202 from -2, previousEnd is 200 and along is 198, so the
                // splitter reaches from 200 to 198 plus kBarGap. For a fixed bar of length 100 in
                // a 400-pixel row, the latest start is 302, which lets its border overlap the far
                // edge.
                if (IsSizeBar(bar) && previous != nullptr && KeepsGap(previous) && KeepsGap(bar)) {
                    at += kBarGap;
                    if (!m_bLayoutQuery)
                        AddSplitter(make(previousEnd, at, rowStart, rowStart + thickness), horz ? 1 : 2,
                            previousIndex);
                } else if (!IsSizeBar(bar)) {
                    // A fixed bar stays where the user put it along the row, within the dock bar.
                    at = std::max(at, std::min(static_cast<int>(horz ? now.left : now.top), maxLength - length + kOverlap));
                }
                const CRect rect = make(at, at + length, rowStart, rowStart + barThickness);
                if (rect != now) {
                    // The dock context keeps this as the place to dock again after floating; a
                    // query must not overwrite it.
                    if (!m_bLayoutQuery && bar->m_pDockContext != nullptr)
                        bar->m_pDockContext->m_rectMRUDockPos = rect;
                    AfxRepositionWindow(moveNow ? nullptr : &layout, bar->m_hWnd, &rect);
                }
                previousEnd = at + length;
                along = previousEnd - kOverlap;
                longest = std::max(longest, along);
                previous = bar;
                previousIndex = i;
            }
            // Outside the visibility test on purpose: a bar waiting to be hidden must have its
            // pending change carried out too.
            bar->RecalcDelayShow(&layout);
        });
        // A row without visible bars takes no depth and gets no splitter.
        if (thickness == 0)
            continue;
        depth = rowStart + thickness - kOverlap;
        if (hasSizeBars && viewAfter) {
            const int s = rowStart + thickness;
            if (!m_bLayoutQuery)
                AddSplitter(make(0, maxLength, s, s + kSplitterGap), horz ? 2 : 1, lastIndex + 1);
            depth = s + kSplitterGap;
        }
    }
    // With nothing visible depth is still -2, and a negative size must not reach the frame.
    depth = std::max(depth, 0);
    if (horz)
        depth += GetTabHeight();
    if (!m_bLayoutQuery)
        Invalidate();
    if (horz)
        return CSize(bStretch ? 32767 : longest, depth);
    return CSize(depth, bStretch ? 32767 : longest);
}

// Adapts row lengths to the space offered before the base class runs the layout. Bars that
// reappeared are given room first, then rows are resized if the length or the arrangement changed.
// The remembered length leaves out the tab strip, so in a vertical dock bar the first tab counts
// as a change.
LRESULT CUISizeDockBar::OnSizeParentSized(WPARAM wParam, LPARAM lParam)
{
    auto* params = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const CRect& rect = params->rect;
    const int length = IsHorzDock() ? rect.Width() : rect.Height() - GetTabHeight();
    const bool lengthChanged = length != (IsHorzDock() ? m_nLastWidth : m_nLastHeight);
    m_nLastWidth = IsHorzDock() ? length : rect.Width();
    m_nLastHeight = IsHorzDock() ? rect.Height() : length;
    const BOOL query = m_bLayoutQuery;
    // A null handle marks a size query. The flag holds while the rows are adjusted and is put back
    // before the base class handles the message.
    m_bLayoutQuery = params->hDWP == nullptr;
    // Bars shown again keep their length: the others of their row make room.
    for (int start : RowStarts(m_arrBars)) {
        int returning = 0;
        CPtrArray others;
        // The temporary array imitates m_arrBars, with a null on both sides of one row, so the row
        // helpers can work on it from index 1.
        others.Add(nullptr);
        ForRow(m_arrBars, start, [&](int i) {
            CControlBar* bar = GetLiveBar(i, m_arrBars);
            if (bar == nullptr || !bar->IsVisible())
                return;
            bool wasHidden = false;
            for (INT_PTR h = 0; h < m_arrHiddenBars.GetSize(); ++h)
                wasHidden = wasHidden || m_arrHiddenBars[h] == bar;
            if (wasHidden) {
                auto* sizeBar = dynamic_cast<CUISizeControlBar*>(bar);
                returning += sizeBar != nullptr ? BarLength(sizeBar) : LengthOf(BarRect(bar));
            } else {
                others.Add(bar);
            }
        });
        others.Add(nullptr);
        if (returning > 0) {
            CDockRowInfo info;
            GetRowInfo(1, info, others);
            // If the row's total is 600 and the returning bars need 200, the others share 400. The
            // floor of zero covers returning bars that need more than the whole row.
            DistributeRowSpace(1, std::max(info.nTotalLength - returning, 0), others);
        }
    }
    // Rebuilt on each pass, so the next one can tell which bars have come back. On the first pass
    // the list is empty and no bar counts as returning.
    m_arrHiddenBars.RemoveAll();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetLiveBar(i, m_arrBars); bar != nullptr && !bar->IsVisible())
            m_arrHiddenBars.Add(bar);
    const int signature = GetLayoutSignature();
    // With the same length and signature the rows are left alone, which preserves the sizes set
    // with the splitters.
    if (lengthChanged || signature != m_nLayoutSignature) {
        ResizeAllRows(length);
        m_nLayoutSignature = signature;
        Invalidate();
    }
    m_bLayoutQuery = query;
    const LRESULT result = CDockBar::OnSizeParent(wParam, lParam);
    RepositionTabStrip();
    return result;
}

// Adds the tab strip, splitters and skin painting to the library's dock bar. The point is decoded
// up front for all messages but has meaning only for the mouse messages that use it.
LRESULT CUISizeDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CDockBar::WindowProc(message, wParam, lParam);
        // The strip is a child window, so it needs the dock bar's own creation to have succeeded.
        // It starts empty in size and gets its place from RepositionTabStrip.
        if (result != -1)
            m_wndTabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_BOTTOM, CRect(0, 0, 0, 0), this,
                CDockBarTabCtrl::kControlId);
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CDockBar::WindowProc(message, wParam, lParam);
        RepositionTabStrip();
        return result;
    }
    case WM_PAINT: {
        // A moved dock bar's frame paint arrives with its client paint: BeginPaint takes both.
        CPaintDC dc(this);
        // Drawn from last to first, so where two splitters overlap the one added earlier ends up
        // on top.
        for (INT_PTR i = m_arrSplitters.GetSize() - 1; i >= 0; --i)
            GetCaptionSkin()->DrawSplitter(&dc, static_cast<CDockSplitter*>(m_arrSplitters[i]), this);
        return 0;
    }
    case WM_ERASEBKGND:
        GetCaptionSkin()->EraseDockBarBackground(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this);
        return 0;
    case WM_NCPAINT: {
        // The library paints first, so the skin's frame ends up over it.
        const LRESULT result = CDockBar::WindowProc(message, wParam, lParam);
        GetCaptionSkin()->OnDockBarNcPaint(this);
        return result;
    }
    case WM_SETCURSOR:
        // Child windows pass this message up with their own handle in wParam; the test leaves
        // their cursors alone. Returning TRUE stops default processing from replacing the splitter
        // cursor.
        if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            SetSplitterCursor(cursor);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        SetSplitterCursor(point);
        break;
    case WM_LBUTTONDOWN:
        // A press that arrives while a splitter is being tracked is swallowed, so that a second
        // tracking cannot begin.
        if (m_pTrackedSplitter != nullptr)
            return 0;
        if (CDockSplitter* splitter = SplitterAt(point)) {
            TrackSplitter(splitter, point);
            return 0;
        }
        break;
    case WM_SIZEPARENT:
        return OnSizeParentSized(wParam, lParam);
    default:
        break;
    }
    return CDockBar::WindowProc(message, wParam, lParam);
}
