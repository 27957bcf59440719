/*
 * Scrolls a view over a document larger than its window, reading the position from the window's
 * scroll bars whenever it is needed. SetScrollSizes stores the sizes and, like OnSize, calls
 * UpdateBars, which works out the bars needed, pulls the position back into range and then sets
 * the ranges. Bar messages and scrolling keys go through OnScroll, which turns a code into a
 * distance, and OnScrollBy limits and performs the move; the wheel calls OnScrollBy directly.
 * OnPrepareDC shifts the drawing by the same position.
 */
#include "afx/ScrollView.h"

#include "afx/Dc.h"
#include "afx/ScrollBar.h"
#include "win/input.h"
#include "win/scrollbar.h"
#include "win/sysparams.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = { 0, 0 };

namespace {

constexpr int kWheelDelta = 120;
constexpr int kWheelLines = 3;
constexpr UINT kNoScroll = 0xFF; // the other axis of OnScroll's code

CSize ScrollBarSizes()
{
    return CSize(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
}

} // namespace

// ---- sizes ----

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    const int nOldMapMode = m_nMapMode;
    // Only MM_TEXT is used by our views: logical units are pixels.
    m_nMapMode = nMapMode;
    m_totalLog = CSize(std::max(0, static_cast<int>(sizeTotal.cx)), std::max(0, static_cast<int>(sizeTotal.cy)));
    m_totalDev = m_totalLog;
    m_pageDev = CSize(std::abs(static_cast<int>(sizePage.cx)), std::abs(static_cast<int>(sizePage.cy)));
    m_lineDev = CSize(std::abs(static_cast<int>(sizeLine.cx)), std::abs(static_cast<int>(sizeLine.cy)));
    // A page size of 0 becomes a tenth of the total and a line size of 0 a tenth of that page, so
    // pages are settled first: a total of 2000 gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists the sizes are only stored; a later OnSize applies them.
    if (!m_hWnd)
        return;
    UpdateBars();
    if (nOldMapMode != m_nMapMode)
        Invalidate(TRUE);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    // The class keeps no copy of the position that could drift from the bars.
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    return GetDeviceScrollPosition(); // MM_TEXT: the same units
}

// ---- the bars ----

BOOL CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb)
{
    CRect rect;
    GetClientRect(&rect);
    size = CSize(rect.right, rect.bottom);
    sizeSb = ScrollBarSizes();
    // Bars showing now are counted back in, so the answer does not depend on them.
    const DWORD style = GetStyle();
    if (style & WS_VSCROLL)
        size.cx += sizeSb.cx;
    if (style & WS_HSCROLL)
        size.cy += sizeSb.cy;
    // FALSE when the window, bars counted in, is no larger than the bars themselves on either
    // axis, leaving no room for contents.
    return size.cx > sizeSb.cx && size.cy > sizeSb.cy;
}

void CScrollView::GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove,
    BOOL bInsideClient)
{
    const CSize sizeSb = ScrollBarSizes();
    sizeRange = CSize(m_totalDev.cx - sizeClient.cx, m_totalDev.cy - sizeClient.cy);
    ptMove = GetDeviceScrollPosition();
    BOOL bNeedH = sizeRange.cx > 0;
    if (!bNeedH)
        ptMove.x = 0;
    else if (bInsideClient)
        sizeRange.cy += sizeSb.cy; // the horizontal bar takes room from the height
    // Tested after the horizontal bar has taken its height, so a document that just fitted can now
    // need the vertical bar.
    BOOL bNeedV = sizeRange.cy > 0;
    if (!bNeedV)
        ptMove.y = 0;
    else if (bInsideClient)
        sizeRange.cx += sizeSb.cx;
    // With bInsideClient set and bars 17 thick, a 500 by 300 document in a 510 by 290 client
    // starts with ranges -10 and 10. The vertical bar turns -10 into 7, so the horizontal bar is
    // needed too and the vertical range becomes 27.
    if (bNeedV && !bNeedH && sizeRange.cx > 0) {
        // The vertical bar made the width too small after all.
        bNeedH = TRUE;
        sizeRange.cy += sizeSb.cy;
    }
    // A position past the new end is pulled back to it, as when the window grows or the document
    // shrinks.
    if (sizeRange.cx > 0 && ptMove.x >= sizeRange.cx)
        ptMove.x = sizeRange.cx;
    if (sizeRange.cy > 0 && ptMove.y >= sizeRange.cy)
        ptMove.y = sizeRange.cy;
    needSb = CSize(bNeedH, bNeedV);
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar resizes the client area, which comes back here through OnSize.
    if (m_bInsideUpdate || !m_hWnd)
        return;
    // Both ways out below must clear this, or later updates would be skipped.
    m_bInsideUpdate = TRUE;
    CSize sizeClient;
    CSize sizeSb;
    if (!GetTrueClientSize(sizeClient, sizeSb)) {
        CRect rect;
        GetClientRect(&rect);
        if (rect.right > 0 && rect.bottom > 0) {
            if (GetStyle() & (WS_HSCROLL | WS_VSCROLL))
                ShowScrollBar(SB_BOTH, FALSE);
        }
        m_bInsideUpdate = FALSE;
        return;
    }
    CSize needSb;
    CSize sizeRange;
    CPoint ptMove;
    GetScrollBarState(sizeClient, needSb, sizeRange, ptMove, TRUE);
    if (needSb.cx)
        sizeClient.cy -= sizeSb.cy;
    if (needSb.cy)
        sizeClient.cx -= sizeSb.cx;

    // Must come before the ranges change: a bar whose range is cut clamps its own position, and
    // ScrollToDevicePosition would then see no difference and leave the contents unmoved.
    ScrollToDevicePosition(ptMove);

    // Each bar is touched only when its state changes, so calling this from OnDraw repaints nothing.
    const auto updateBar = [this](int nBar, BOOL bNeed, int page, int total, DWORD styleBit) {
        const BOOL bShown = (GetStyle() & styleBit) != 0;
        if (bShown != bNeed)
            ShowScrollBar(static_cast<UINT>(nBar), bNeed);
        if (!bNeed)
            return;
        SCROLLINFO current {};
        current.cbSize = sizeof current;
        current.fMask = SIF_PAGE | SIF_RANGE;
        GetScrollInfo(nBar, &current, SIF_PAGE | SIF_RANGE);
        if (current.nMin == 0 && current.nMax == total - 1 && current.nPage == static_cast<UINT>(page))
            return;
        SCROLLINFO info {};
        info.cbSize = sizeof info;
        info.fMask = SIF_PAGE | SIF_RANGE;
        info.nMin = 0;
        // The range names the last pixel, not the size: a total of 1000 and a page of 300 give 0
        // to 999, so the thumb stops at 999 - 300 + 1 = 700, which is total minus client.
        info.nMax = total - 1;
        info.nPage = static_cast<UINT>(page);
        SetScrollInfo(nBar, &info, TRUE);
    };
    updateBar(SB_HORZ, needSb.cx, sizeClient.cx, m_totalDev.cx, WS_HSCROLL);
    updateBar(SB_VERT, needSb.cy, sizeClient.cy, m_totalDev.cy, WS_VSCROLL);
    m_bInsideUpdate = FALSE;
}

// ---- scrolling ----

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    const int xOrig = GetScrollPos(SB_HORZ);
    const int yOrig = GetScrollPos(SB_VERT);
    if (xOrig == ptDev.x && yOrig == ptDev.y)
        return;
    if (xOrig != ptDev.x)
        SetScrollPos(SB_HORZ, ptDev.x);
    if (yOrig != ptDev.y)
        SetScrollPos(SB_VERT, ptDev.y);
    // Old minus new: going from 100 to 140 moves the contents by -40, that is upwards or to the
    // left.
    ScrollWindow(xOrig - ptDev.x, yOrig - ptDev.y);
}

void CScrollView::ScrollToPosition(POINT pt)
{
    const int xMax = GetScrollLimit(SB_HORZ);
    const int yMax = GetScrollLimit(SB_VERT);
    pt.x = std::clamp(static_cast<int>(pt.x), 0, std::max(0, xMax));
    pt.y = std::clamp(static_cast<int>(pt.y), 0, std::max(0, yMax));
    ScrollToDevicePosition(pt);
}

int CScrollView::ScrollPosForCode(int nBar, UINT nCode, UINT nPos, int line, int page)
{
    // The result may lie outside the range, such as INT_MAX for the bottom or a negative value for
    // a line up at the top; OnScrollBy limits it.
    int pos = GetScrollPos(nBar);
    switch (nCode) {
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return INT_MAX;
    case SB_LINEUP:
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // During a drag the bar's 32-bit track position; the message's 16 bits cut off large documents. A
        // message sent without a drag carries its position itself.
        SCROLLINFO info {};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(nBar, &info, SIF_TRACKPOS) && info.nTrackPos != pos)
            return info.nTrackPos;
        return static_cast<int>(nPos);
    }
    default:
        return pos;
    }
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const int xOrig = GetScrollPos(SB_HORZ);
    const int yOrig = GetScrollPos(SB_VERT);
    // The low byte holds the horizontal code and the high byte the vertical one; kNoScroll keeps
    // an axis at its own position, a distance of 0.
    const UINT xCode = LOBYTE(nScrollCode);
    const UINT yCode = HIBYTE(nScrollCode);
    const int x = xCode == kNoScroll ? xOrig : ScrollPosForCode(SB_HORZ, xCode, nPos, m_lineDev.cx, m_pageDev.cx);
    const int y = yCode == kNoScroll ? yOrig : ScrollPosForCode(SB_VERT, yCode, nPos, m_lineDev.cy, m_pageDev.cy);
    // Differences in 64 bits: SB_BOTTOM's INT_MAX minus a position must not overflow.
    const auto clampDelta = [](long long d) { return static_cast<int>(std::clamp<long long>(d, INT_MIN / 2, INT_MAX / 2)); };
    const BOOL bResult = OnScrollBy(CSize(clampDelta(static_cast<long long>(x) - xOrig),
                                        clampDelta(static_cast<long long>(y) - yOrig)),
        bDoScroll);
    if (bResult && bDoScroll)
        UpdateWindow();
    return bResult;
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const DWORD style = GetStyle();
    if (!(style & WS_VSCROLL))
        sizeScroll.cy = 0;
    if (!(style & WS_HSCROLL))
        sizeScroll.cx = 0;

    const int xOrig = GetScrollPos(SB_HORZ);
    const int yOrig = GetScrollPos(SB_VERT);
    // SB_BOTTOM from position 200 arrives from OnScroll as INT_MAX / 2, 1073741823, so the sum
    // still fits an int before it is cut to the limit.
    const int x = std::clamp(xOrig + sizeScroll.cx, 0, std::max(0, GetScrollLimit(SB_HORZ)));
    const int y = std::clamp(yOrig + sizeScroll.cy, 0, std::max(0, GetScrollLimit(SB_VERT)));
    if (x == xOrig && y == yOrig)
        return FALSE;
    // With bDoScroll FALSE the return value alone tells whether a move is possible.
    if (bDoScroll) {
        ScrollWindow(-(x - xOrig), -(y - yOrig));
        if (x != xOrig)
            SetScrollPos(SB_HORZ, x);
        if (y != yOrig)
            SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar)
        return; // a scroll-bar control of ours reports for itself
    OnScroll(MAKEWORD(nSBCode, kNoScroll), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar)
        return;
    OnScroll(MAKEWORD(kNoScroll, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    if (nFlags & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    const DWORD style = GetStyle();
    // Turning towards the user is negative: -120 gives 3 lines down. With a line of 10 pixels and
    // a page of 25 that makes 30, which the clamp below holds to one page, 25.
    const int lines = -zDelta * kWheelLines / kWheelDelta;
    BOOL bResult = FALSE;
    if (style & WS_VSCROLL)
        bResult = OnScrollBy(CSize(0, std::clamp(lines * m_lineDev.cy, -m_pageDev.cy, m_pageDev.cy)), TRUE);
    else if (style & WS_HSCROLL)
        bResult = OnScrollBy(CSize(std::clamp(lines * m_lineDev.cx, -m_pageDev.cx, m_pageDev.cx), 0), TRUE);
    if (bResult)
        UpdateWindow();
    return bResult;
}

void CScrollView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const BOOL ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (nChar) {
    case VK_UP:
        OnScroll(MAKEWORD(kNoScroll, SB_LINEUP), 0);
        return;
    case VK_DOWN:
        OnScroll(MAKEWORD(kNoScroll, SB_LINEDOWN), 0);
        return;
    case VK_PRIOR:
        OnScroll(MAKEWORD(kNoScroll, SB_PAGEUP), 0);
        return;
    case VK_NEXT:
        OnScroll(MAKEWORD(kNoScroll, SB_PAGEDOWN), 0);
        return;
    case VK_LEFT:
        // The codes for left and right share the values of up and down, so SB_LINEUP in the low
        // byte scrolls one line left.
        OnScroll(MAKEWORD(SB_LINEUP, kNoScroll), 0);
        return;
    case VK_RIGHT:
        OnScroll(MAKEWORD(SB_LINEDOWN, kNoScroll), 0);
        return;
    case VK_HOME:
        // Home and End alone move sideways only; with Ctrl both axes go to the start or the end.
        OnScroll(ctrl ? MAKEWORD(SB_TOP, SB_TOP) : MAKEWORD(SB_TOP, kNoScroll), 0);
        return;
    case VK_END:
        OnScroll(ctrl ? MAKEWORD(SB_BOTTOM, SB_BOTTOM) : MAKEWORD(SB_BOTTOM, kNoScroll), 0);
        return;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

// ---- drawing ----

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_nMapMode > 0)
        pDC->SetMapMode(m_nMapMode);
    // The page is drawn from its origin when printing; on screen the scroll position moves it.
    CPoint ptVpOrg(0, 0);
    if (!pDC->IsPrinting()) {
        const CPoint scroll = GetDeviceScrollPosition();
        // At scroll position (30, 200) the origin is (-30, -200), so document point (30, 200)
        // falls on the client's top left corner.
        ptVpOrg = CPoint(-scroll.x, -scroll.y);
    }
    pDC->SetViewportOrg(ptVpOrg);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    CRect rect;
    GetClientRect(&rect);
    const CPoint scroll = GetDeviceScrollPosition();
    // These are the document's edges in client coordinates, so pDC must not carry the shift made
    // by OnPrepareDC.
    const int right = m_totalDev.cx - scroll.x;
    const int bottom = m_totalDev.cy - scroll.y;
    if (right < rect.right) {
        const CRect outside(right, 0, rect.right, rect.bottom);
        pDC->FillRect(&outside, pBrush);
    }
    if (bottom < rect.bottom) {
        // Stops at the right strip so that the corner is not filled twice: an unscrolled 300 by
        // 200 document in a 400 by 500 client fills 300 to 400 at full height, then 0 to 300 below
        // 200.
        const CRect outside(0, bottom, std::min(static_cast<int>(rect.right), right), rect.bottom);
        pDC->FillRect(&outside, pBrush);
    }
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    CRect rectClient;
    GetWindowRect(&rectClient);
    CRect rect = rectClient;
    CalcWindowRect(&rect, adjustBorder);
    rectClient.left += rectClient.left - rect.left;
    CRect wanted(0, 0, m_totalDev.cx, m_totalDev.cy);
    CalcWindowRect(&wanted, adjustOutside);
    CRect parent;
    pParent->GetWindowRect(&parent);
    const int dx = wanted.Width() - rectClient.Width();
    const int dy = wanted.Height() - rectClient.Height();
    // With both differences positive a shrink-only call has nothing to do; with one of them
    // negative, std::min below keeps the other axis from growing.
    if (bShrinkOnly && dx > 0 && dy > 0)
        return;
    pParent->SetWindowPos(nullptr, 0, 0, parent.Width() + (bShrinkOnly ? std::min(dx, 0) : dx),
        parent.Height() + (bShrinkOnly ? std::min(dy, 0) : dy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
