/*
 * Keeps the splitter records, finds the one under a point and carries out a drag. TrackSplitter
 * first works out how far the line may go, then lets the tracker run its own message loop, and
 * afterwards turns the distance moved into new stored bar sizes. A splitter between rows changes
 * the thickness of one row, while one between bars moves length from the bars on one side to the
 * nearest bar on the other. The windows follow when the frame recalculates its layout.
 */
#include "afx/afx.h"

#include "uikit/docking/UISizeDockBar.h"
#include "uikit/docking/DockResizeTracker.h"
#include "uikit/docking/sizedockimpl.h"
#include "uikit/menus/UIMenuBar.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "resources/resource.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeToolBar.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/sysparams.h"
#include <algorithm>
#include <vector>

using namespace sizedock;

// The array owns the record. The returned pointer is good until RemoveAllSplitters, which a layout
// may call, so do not keep it across one.
CDockSplitter* CUISizeDockBar::AddSplitter(const CRect& rect, BYTE nOrientation, int nIndex)
{
    auto* pSplitter = new CDockSplitter { rect, nOrientation, nIndex };
    m_arrSplitters.Add(pSplitter);
    return pSplitter;
}

void CUISizeDockBar::RemoveAllSplitters()
{
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); ++i)
        delete static_cast<CDockSplitter*>(m_arrSplitters[i]);
    m_arrSplitters.RemoveAll();
}

CDockSplitter* CUISizeDockBar::SplitterAt(CPoint point) const
{
    // Where rectangles overlap, the record added first wins.
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); ++i)
        if (auto* s = static_cast<CDockSplitter*>(m_arrSplitters[i]); s->m_rect.PtInRect(point))
            return s;
    return nullptr;
}

void CUISizeDockBar::SetSplitterCursor(CPoint point)
{
    CDockSplitter* splitter = SplitterAt(point);
    if (splitter == nullptr) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    // A reference to the member, so the cursor loaded below is kept and later calls skip the
    // loading.
    HCURSOR& cursor = splitter->m_nOrientation == 1 ? m_hcurSplitWE : m_hcurSplitNS;
    if (cursor == nullptr) {
        const UINT id = splitter->m_nOrientation == 1 ? IDC_DOCK_SPLIT_WE : IDC_DOCK_SPLIT_NS;
        cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        // Without the resource, the system's sizing cursor of the same direction stands in.
        if (cursor == nullptr)
            cursor = ::LoadCursor(nullptr, splitter->m_nOrientation == 1 ? IDC_SIZEWE : IDC_SIZENS);
    }
    ::SetCursor(cursor);
}

BOOL CUISizeDockBar::TrackSplitter(CDockSplitter* pSplitter, CPoint point)
{
    // A second drag is refused while one is running, since messages handled in the tracker's loop
    // can lead back here.
    if (pSplitter == nullptr || m_pTrackedSplitter != nullptr)
        return FALSE;
    const CDockSplitter splitter = *pSplitter; // the layout rebuilds the records
    const bool horz = IsHorzDock();
    const bool vertLine = splitter.m_nOrientation == 1;
    CDockResizeTracker tracker;
    // The tracked line is thinner than the splitter: 2 pixels are cut from both long sides, so one
    // 6 pixels wide is tracked as 2.
    tracker.m_rect = splitter.m_rect;
    if (vertLine)
        tracker.m_rect.DeflateRect(2, 0);
    else
        tracker.m_rect.DeflateRect(0, 2);
    tracker.m_rect.IntersectRect(&tracker.m_rect, CRect(0, 0, m_nLastWidth, m_nLastHeight + GetTabHeight()));
    tracker.m_nStyle = vertLine ? CDockResizeTracker::moveHorzOnly : CDockResizeTracker::moveVertOnly;
    // The limit: the frame's client area, narrowed by what the bars can give.
    CRect limit;
    if (CWnd* parent = GetParent()) {
        parent->GetClientRect(&limit);
        parent->ClientToScreen(&limit);
        ScreenToClient(&limit);
    }
    // Rows of a horizontal dock bar lie one above another, so a horizontal line parts them; in a
    // vertical dock bar a vertical line does.
    const bool rowSplitter = (horz && !vertLine) || (!horz && vertLine);
    // Measured from where the tracked rectangle starts, so that the limits are the bars' own.
    const int s = vertLine ? tracker.m_rect.left : tracker.m_rect.top;
    // The limits need the sizes from before the drag, and the row start found here is used again
    // for the move.
    const int rowStart = rowSplitter ? LimitRowSplitter(splitter, s, limit) : LimitBarSplitter(splitter, s, limit);
    tracker.m_rectLimit = limit;
    m_pTrackedSplitter = pSplitter;
    const CRect startRect = tracker.m_rect;
    // The bar may be destroyed inside the tracker's loop, so the handle is kept in a local and
    // tested before any member is touched again.
    const HWND self = m_hWnd;
    const BOOL moved = tracker.TrackFromHitTest(HTCAPTION, this, point);
    if (!::IsWindow(self))
        return FALSE;
    m_pTrackedSplitter = nullptr;
    if (!moved)
        return FALSE;
    // Positive means right or down. The same signed distance goes to both Move methods, which work
    // out which side grows.
    const int d = vertLine ? tracker.m_rect.left - startRect.left : tracker.m_rect.top - startRect.top;
    if (d == 0)
        return FALSE;
    if (rowSplitter)
        MoveRowSplitter(rowStart, d);
    else
        MoveBarSplitter(splitter, rowStart, d);
    // Stored so that the layout below does not take the new sizes for a change of bars and
    // redistribute the row, which would undo the drag.
    m_nLayoutSignature = GetLayoutSignature();
    Invalidate();
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    return TRUE;
}

int CUISizeDockBar::LimitRowSplitter(const CDockSplitter& splitter, int s, CRect& limit) const
{
    // The row before it for left and top dock bars, after it for right and bottom ones.
    const bool viewAfter = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
    // For right and bottom dock bars the splitter comes before the row it sizes, so its index is
    // that of the null entry in front of that row.
    const int rowStart = viewAfter ? GetRowStart(splitter.m_nIndex) : splitter.m_nIndex + 1;
    CDockRowInfo info;
    GetRowInfo(rowStart, info, m_arrBars);
    const int T = info.nMaxThickness;
    const int F = info.nMaxFixedThickness;
    const int Mx = info.nMaxMinTrackWidth;
    const int My = info.nMaxMinTrackHeight;
    if (m_dwStyle & CBRS_ALIGN_LEFT) {
        // The row can shrink until its thickness reaches that of its thickest fixed bar or the
        // largest minimum, whichever is greater. With s 200, T 200, F 50 and Mx 80 the limit is
        // first 50, then 80. Growth is held just by the frame's client area.
        limit.left = std::max(limit.left, static_cast<LONG>(s - T + F));
        if (Mx > 0)
            limit.left = std::max(limit.left, static_cast<LONG>(s - T + Mx));
    } else if (m_dwStyle & CBRS_ALIGN_TOP) {
        limit.top = std::max(limit.top, static_cast<LONG>(s - T + F));
        if (My > 0)
            limit.top = std::max(limit.top, static_cast<LONG>(s - T + My));
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        // On this side the row lies after the line, so shrinking it means moving right, and the
        // signs are reversed.
        limit.right = std::min(limit.right, static_cast<LONG>(s + T - F));
        if (Mx > 0)
            limit.right = std::min(limit.right, static_cast<LONG>(s + T - Mx));
    } else {
        limit.bottom = std::min(limit.bottom, static_cast<LONG>(s + T - F));
        if (My > 0)
            limit.bottom = std::min(limit.bottom, static_cast<LONG>(s + T - My + 10));
    }
    return rowStart;
}

int CUISizeDockBar::LimitBarSplitter(const CDockSplitter& splitter, int s, CRect& limit) const
{
    // How much the resizable bars on each side could give, and the free space at the row's end.
    const bool horz = IsHorzDock();
    const int rowStart = GetRowStart(splitter.m_nIndex);
    int before = 0;
    int after = 0;
    int sizeBars = 0;
    int rowEnd = rowStart;
    ForRow(m_arrBars, rowStart, [&](int i) {
        rowEnd = i;
        auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars));
        if (bar == nullptr || !bar->IsVisible())
            return;
        ++sizeBars;
        // One bar counts for at most 16000, however long its stored length is.
        const int give = std::min(BarLength(bar), 16000);
        (i <= splitter.m_nIndex ? before : after) += give;
    });
    CControlBar* last = nullptr;
    // Searches backwards for the last visible bar, fixed or resizable, because the free space
    // starts at its far edge.
    for (int i = rowEnd; i >= rowStart && last == nullptr; --i)
        if (CControlBar* bar = GetLiveBar(i, m_arrBars); bar != nullptr && bar->IsVisible())
            last = bar;
    if (last != nullptr)
        after += std::max(0, (horz ? m_nLastWidth : m_nLastHeight) - static_cast<int>(horz ? BarRect(last).right : BarRect(last).bottom));
    // With fewer than two resizable bars in the row there is nothing to trade, so neither side may
    // give.
    if (sizeBars < 2)
        before = after = 0;
    // These replace the frame's limits along the row. With s 120, a bar of 120 before the line,
    // one of 80 after it and 30 pixels free at the end, the line may go from 0 to 230.
    if (splitter.m_nOrientation == 1) {
        limit.left = s - before;
        limit.right = s + after;
    } else {
        limit.top = s - before;
        limit.bottom = s + after + 10;
    }
    return rowStart;
}

void CUISizeDockBar::MoveRowSplitter(int rowStart, int d)
{
    CDockRowInfo info;
    GetRowInfo(rowStart, info, m_arrBars);
    const bool grows = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP)) != 0;
    // A row of thickness 200 dragged by 30 becomes 230 in a left or top dock bar and 170 in a
    // right or bottom one. The result does not fall below the thickest fixed bar, whose own size
    // stays as it is.
    const int thickness = std::max(info.nMaxFixedThickness, info.nMaxThickness + (grows ? d : -d));
    ForRow(m_arrBars, rowStart, [&](int i) {
        if (auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars)); bar != nullptr && bar->IsVisible())
            SetBarThickness(bar, thickness);
    });
}

void CUISizeDockBar::MoveBarSplitter(const CDockSplitter& splitter, int rowStart, int d)
{
    // The bars on the shrinking side give up to |d| from the nearest outward; the nearest on the other side takes
    // it (free space at the row's end makes up the rest when moving forward).
    std::vector<CUISizeControlBar*> beforeBars;
    std::vector<CUISizeControlBar*> afterBars;
    ForRow(m_arrBars, rowStart, [&](int i) {
        auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars));
        if (bar == nullptr || !bar->IsVisible())
            return;
        (i <= splitter.m_nIndex ? beforeBars : afterBars).push_back(bar);
    });
    // The bars were collected in row order, so those before the splitter must be turned round;
    // those after it already start with the nearest.
    std::reverse(beforeBars.begin(), beforeBars.end()); // nearest first
    std::vector<CUISizeControlBar*>& shrinking = d < 0 ? beforeBars : afterBars;
    std::vector<CUISizeControlBar*>& growing = d < 0 ? afterBars : beforeBars;
    const int wanted = std::abs(d);
    int taken = 0;
    for (CUISizeControlBar* bar : shrinking) {
        // A bar gives up to its whole length before the next one is touched: for a d of -50,
        // neighbours of 30 and 100 become 0 and 80, and the first bar after the line gains 50.
        const int give = std::min(wanted - taken, BarLength(bar));
        SetBarLength(bar, BarLength(bar) - give);
        taken += give;
        if (taken == wanted)
            break;
    }
    // With a d of 60 and 40 pixels of bars after the line, those shrink to 0 and the bar before it
    // still grows by 60. Moving back has no free space to draw on, so there the gain equals what
    // was given up.
    if (d > 0)
        taken = wanted; // the rest comes from the free space at the row's end
    if (!growing.empty())
        SetBarLength(growing.front(), BarLength(growing.front()) + taken);
}
