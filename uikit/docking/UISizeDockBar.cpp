#include "afx/afx.h"

#include "uikit/docking/UISizeDockBar.h"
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

IMPLEMENT_DYNAMIC(CUISizeDockBar, CDockBar)

namespace {

constexpr int kOverlap = 2; // docked bars overlap the dock bar's edges and each other by their borders

bool IsSizeBar(const CControlBar* bar) { return dynamic_cast<const CUISizeControlBar*>(bar) != nullptr; }
// Resizable bars that keep the splitter gap between them (a size tool bar keeps none).
bool KeepsGap(const CControlBar* bar) { return IsSizeBar(bar) && dynamic_cast<const CUISizeToolBar*>(bar) == nullptr; }

int DoubleBorder(bool horz) { return 2 * ::GetSystemMetrics(horz ? SM_CXBORDER : SM_CYBORDER); }

// The entries of the row starting at nStart, up to its terminator.
template <typename Fn>
void ForRow(const CPtrArray& arr, int nStart, Fn fn)
{
    for (INT_PTR i = nStart; i < arr.GetSize() && arr[i] != nullptr; ++i)
        fn(static_cast<int>(i));
}

// The starts of the rows of a bar array (index 0 is the break before the first row).
std::vector<int> RowStarts(const CPtrArray& arr)
{
    std::vector<int> starts;
    for (INT_PTR i = 1; i < arr.GetSize(); ++i)
        if (arr[i] != nullptr && arr[i - 1] == nullptr)
            starts.push_back(static_cast<int>(i));
    return starts;
}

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

BOOL DispatchPendingPaints()
{
    MSG msg;
    if (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        return FALSE;
    // Each window once: one that never validates would otherwise be painted for ever.
    std::vector<HWND> painted;
    while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
        if (std::find(painted.begin(), painted.end(), msg.hwnd) != painted.end())
            break;
        painted.push_back(msg.hwnd);
        if (!::PeekMessage(&msg, msg.hwnd, WM_PAINT, WM_PAINT, PM_REMOVE))
            break;
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

// ---- the tracker of splitter drags ----

BOOL CDockResizeTracker::TrackFromHitTest(int nHitTest, CWnd* pWnd, CPoint point, CWnd* pWndClipTo, BOOL bAllowInvert)
{
    m_rectStart = m_rect;
    m_bAllowInvert = bAllowInvert;
    int handle = hitMiddle;
    switch (nHitTest) {
    case HTLEFT: handle = hitLeft; break;
    case HTRIGHT: handle = hitRight; break;
    case HTTOP: handle = hitTop; break;
    case HTTOPLEFT: handle = hitTopLeft; break;
    case HTTOPRIGHT: handle = hitTopRight; break;
    case HTBOTTOM: handle = hitBottom; break;
    case HTBOTTOMLEFT: handle = hitBottomLeft; break;
    case HTBOTTOMRIGHT: handle = hitBottomRight; break;
    default: break;
    }
    return TrackHandle(handle, pWnd, point, pWndClipTo);
}

void CDockResizeTracker::AdjustRect(int nHandle, LPRECT lpRect)
{
    CRect r(lpRect);
    if (!m_rectLimit.IsRectEmpty()) {
        if (nHandle == hitMiddle) {
            const CSize size = m_rectStart.Size();
            const LONG left = std::clamp(r.left, m_rectLimit.left, std::max(m_rectLimit.left, m_rectLimit.right));
            const LONG top = std::clamp(r.top, m_rectLimit.top, std::max(m_rectLimit.top, m_rectLimit.bottom - 10));
            r.SetRect(left, top, left + size.cx, top + size.cy);
        } else {
            r.IntersectRect(&r, &m_rectLimit);
        }
    }
    CRectTracker::AdjustRect(nHandle, &r);
    if (m_nStyle & moveHorzOnly) {
        r.top = m_rectStart.top;
        r.bottom = m_rectStart.bottom;
    }
    if (m_nStyle & moveVertOnly) {
        r.left = m_rectStart.left;
        r.right = m_rectStart.right;
    }
    *lpRect = r;
}

void CDockResizeTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    if (!m_bFinalErase && m_bErase)
        return;
    DrawFrame(lpRect, pWndClipTo, pDC, pWnd, m_bFinalErase ? CSize(0, 0) : CSize(2, 2));
}

// ---- the dock bar ----

CUISizeDockBar::CUISizeDockBar() { m_wndTabs.m_pDockBar = this; }

CUISizeDockBar::~CUISizeDockBar()
{
    RemoveAllSplitters();
    delete m_pPrivateSkin;
}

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

CControlBar* CUISizeDockBar::GetSecondBar() const
{
    if (m_arrBars.GetSize() < 2)
        return nullptr;
    void* p = m_arrBars[1];
    return p == nullptr || AfxIsPlaceHolder(p) ? nullptr : static_cast<CControlBar*>(p);
}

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

int CUISizeDockBar::GetRowStart(int nIndex) const
{
    if (nIndex <= 0 || m_arrBars.GetSize() == 0)
        return 0;
    int i = std::min(nIndex, static_cast<int>(m_arrBars.GetSize()) - 1);
    if (m_arrBars[i] == nullptr)
        --i; // a terminator belongs to the row before it
    while (i > 0 && m_arrBars[i - 1] != nullptr)
        --i;
    return i;
}

CRect CUISizeDockBar::BarRect(CControlBar* pBar) const
{
    CRect r;
    pBar->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

int CUISizeDockBar::BarLength(CUISizeControlBar* pBar) const
{
    return IsHorzDock() ? pBar->m_szHorz.cx : pBar->m_szVert.cy;
}

int CUISizeDockBar::BarThickness(CUISizeControlBar* pBar) const
{
    return IsHorzDock() ? pBar->m_szHorz.cy : pBar->m_szVert.cx;
}

void CUISizeDockBar::SetBarLength(CUISizeControlBar* pBar, int nLength) const
{
    (IsHorzDock() ? pBar->m_szHorz.cx : pBar->m_szVert.cy) = std::max(nLength, 0);
}

void CUISizeDockBar::SetBarThickness(CUISizeControlBar* pBar, int nThickness) const
{
    (IsHorzDock() ? pBar->m_szHorz.cy : pBar->m_szVert.cx) = std::max(nThickness, 0);
}

void CUISizeDockBar::GetRowInfo(int nStart, CDockRowInfo& info, const CPtrArray& arrBars) const
{
    info = CDockRowInfo();
    const CControlBar* previous = nullptr;
    ForRow(arrBars, nStart, [&](int i) {
        CControlBar* bar = GetLiveBar(i, arrBars);
        if (bar == nullptr || !bar->IsVisible())
            return;
        auto* sizeBar = dynamic_cast<CUISizeControlBar*>(bar);
        const CRect r = BarRect(bar);
        const int length = sizeBar != nullptr ? BarLength(sizeBar) : LengthOf(r);
        const int thickness = sizeBar != nullptr ? BarThickness(sizeBar) : ThicknessOf(r);
        if (sizeBar != nullptr) {
            info.nSizeLength += length;
            ++info.nSizeBars;
            if (previous != nullptr && KeepsGap(previous) && KeepsGap(bar))
                info.nOtherLength += kBarGap;
        } else {
            info.nOtherLength += length;
            info.nMaxFixedThickness = std::max(info.nMaxFixedThickness, thickness);
        }
        info.nMaxThickness = std::max(info.nMaxThickness, thickness);
        ++info.nBars;
        MINMAXINFO mmi {};
        bar->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        info.nMaxMinTrackWidth = std::max(info.nMaxMinTrackWidth, static_cast<int>(mmi.ptMinTrackSize.x));
        info.nMaxMinTrackHeight = std::max(info.nMaxMinTrackHeight, static_cast<int>(mmi.ptMinTrackSize.y));
        previous = bar;
    });
    info.nTotalLength = info.nSizeLength + info.nOtherLength;
}

BOOL CUISizeDockBar::DistributeRowSpace(int nStart, int nAvailable, const CPtrArray& arrBars)
{
    CDockRowInfo info;
    GetRowInfo(nStart, info, arrBars);
    if (info.nSizeBars == 0)
        return FALSE;
    int available = nAvailable + DoubleBorder(IsHorzDock()) * info.nBars - info.nOtherLength;
    available = std::max(available, 0);
    int remaining = available;
    ForRow(arrBars, nStart, [&](int i) {
        auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, arrBars));
        if (bar == nullptr || !bar->IsVisible())
            return;
        int length = remaining;
        if (info.nSizeLength > 0)
            length = static_cast<int>(static_cast<long long>(available) * BarLength(bar) / info.nSizeLength);
        length = std::clamp(length, 0, remaining);
        remaining -= length;
        SetBarLength(bar, length);
        SetBarThickness(bar, info.nMaxThickness);
        if (!m_bLayoutQuery) {
            const CSize size = IsHorzDock() ? bar->m_szHorz : bar->m_szVert;
            bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        }
    });
    return TRUE;
}

BOOL CUISizeDockBar::ResizeAllRows(int nAvailable)
{
    BOOL any = FALSE;
    for (int start : RowStarts(m_arrBars))
        any |= DistributeRowSpace(start, nAvailable, m_arrBars);
    return any;
}

int CUISizeDockBar::GetLayoutSignature() const
{
    unsigned value = 0;
    unsigned count = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == nullptr) {
            value *= 2;
            continue;
        }
        CControlBar* bar = GetLiveBar(i, m_arrBars);
        if (bar == nullptr || !bar->IsVisible())
            continue;
        ++count;
        ++value;
        if (KeepsGap(bar))
            value += static_cast<unsigned>(i);
    }
    return static_cast<int>((value << 8) | (count & 0xFF));
}

void CUISizeDockBar::AdjustRowForBar(CControlBar* pBar)
{
    const int at = FindBar(pBar);
    if (at <= 0)
        return;
    CPtrArray row;
    row.Add(nullptr);
    const int start = GetRowStart(at);
    bool rowHasSizeBars = false;
    ForRow(m_arrBars, start, [&](int i) {
        if (i != at)
            row.Add(m_arrBars[i]);
        rowHasSizeBars = rowHasSizeBars || (i != at && IsSizeBar(GetLiveBar(i, m_arrBars)));
    });
    row.Add(nullptr);
    auto* sizeBar = dynamic_cast<CUISizeControlBar*>(pBar);
    int barLength = sizeBar != nullptr ? BarLength(sizeBar) : LengthOf(BarRect(pBar));
    if (sizeBar != nullptr && rowHasSizeBars)
        barLength += kBarGap;
    const int total = IsHorzDock() ? m_nLastWidth : m_nLastHeight;
    DistributeRowSpace(1, std::max(total - barLength, 0), row);
}

int CUISizeDockBar::CountBarsInRowAt(CControlBar* pBar, LPCRECT lpRect) const
{
    int start = -1;
    if (lpRect != nullptr) {
        CRect r(lpRect);
        ScreenToClient(&r);
        const int mid = IsHorzDock() ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
        for (int s : RowStarts(m_arrBars)) {
            int lo = INT32_MAX;
            int hi = INT32_MIN;
            ForRow(m_arrBars, s, [&](int i) {
                CControlBar* bar = GetLiveBar(i, m_arrBars);
                if (bar == nullptr || !bar->IsVisible())
                    return;
                const CRect b = BarRect(bar);
                lo = std::min(lo, static_cast<int>(IsHorzDock() ? b.top : b.left));
                hi = std::max(hi, static_cast<int>(IsHorzDock() ? b.bottom : b.right));
            });
            if (mid >= lo && mid < hi) {
                start = s;
                break;
            }
        }
    } else if (const int at = FindBar(pBar); at > 0) {
        start = GetRowStart(at);
    }
    if (start <= 0)
        return 0;
    int count = 0;
    ForRow(m_arrBars, start, [&](int i) {
        CControlBar* bar = GetLiveBar(i, m_arrBars);
        count += bar != nullptr && bar != pBar;
    });
    return count;
}

void CUISizeDockBar::MaximizeBarInRow(CUISizeControlBar* pBar, BOOL bMaximize)
{
    const int at = FindBar(pBar);
    if (at <= 0)
        return;
    const int start = GetRowStart(at);
    bool save = true;
    if (bMaximize)
        ForRow(m_arrBars, start, [&](int i) {
            auto* other = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars));
            save = save && !(other != nullptr && other != pBar && other->m_bMaximized);
        });
    int gained = 0;
    ForRow(m_arrBars, start, [&](int i) {
        auto* other = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars));
        if (other == nullptr || other == pBar || !other->IsVisible())
            return;
        if (bMaximize) {
            if (save)
                other->m_szRestore = IsHorzDock() ? other->m_szHorz : other->m_szVert;
            gained += BarLength(other) - 21;
            SetBarLength(other, 21);
        } else {
            (IsHorzDock() ? other->m_szHorz : other->m_szVert) = other->m_szRestore;
        }
        if (other->m_bMaximized) {
            other->m_bMaximized = FALSE;
            other->RedrawButtons();
        }
    });
    if (bMaximize) {
        if (save)
            pBar->m_szRestore = IsHorzDock() ? pBar->m_szHorz : pBar->m_szVert;
        SetBarLength(pBar, BarLength(pBar) + gained);
    } else {
        (IsHorzDock() ? pBar->m_szHorz : pBar->m_szVert) = pBar->m_szRestore;
    }
    // The sizes take effect through the layout; the flag is set after it, which would end it otherwise.
    m_nLayoutSignature = GetLayoutSignature();
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    const BOOL changed = pBar->m_bMaximized != bMaximize;
    pBar->m_bMaximized = bMaximize;
    if (changed)
        pBar->RedrawButtons();
}

void CUISizeDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) { DockBarInto(this, pBar, lpRect); }

void CUISizeDockBar::DockBarInto(CDockBar* pDock, CControlBar* pBar, LPCRECT lpRect)
{
    if (pDock == nullptr || pBar == nullptr || pBar->m_hWnd == nullptr || pDock->m_hWnd == nullptr)
        return;
    auto* sizeDock = dynamic_cast<CUISizeDockBar*>(pDock);
    auto* sizeBar = dynamic_cast<CUISizeControlBar*>(pBar);
    CDockBar* old = pBar->m_pDockBar;
    // 1. Out of the tab strip of the dock bar it leaves.
    if (auto* oldSize = dynamic_cast<CUISizeDockBar*>(old); oldSize != nullptr && oldSize != pDock
        && oldSize->GetTabStrip() != nullptr && oldSize->GetTabStrip()->FindTab(pBar) >= 0)
        oldSize->GetTabStrip()->RemoveTab(pBar);
    // 2. Into this strip when dropped on its tab area.
    bool tabbed = false;
    if (lpRect != nullptr && sizeBar != nullptr && sizeDock != nullptr && sizeDock->GetTabStrip() != nullptr) {
        CDockBarTabCtrl* strip = sizeDock->GetTabStrip();
        const int t = strip->FindTab(pBar);
        const int h = strip->HitTestTab(lpRect->left, lpRect->top, pBar);
        if (h >= 0) {
            if (t < 0) {
                if (strip->GetItemCount() > 0 || sizeDock->CountBarsAtSamePlace(pBar) >= 2) {
                    strip->InsertTab(pBar, h, TRUE);
                    tabbed = true;
                }
            } else if (t != h) {
                strip->MoveTab(h, t, CPoint(lpRect->left, lpRect->top));
            }
        } else if (t >= 0) {
            strip->RemoveTab(pBar);
        }
    }
    // 3. Already here.
    CRect current;
    pBar->GetWindowRect(&current);
    if (old == pDock && (lpRect == nullptr || current == *lpRect || tabbed))
        return;
    // 4. The styles follow the side.
    pDock->AlignBar(pBar);
    // 5. Hidden while it changes places.
    const bool reshow = old != pDock && pBar->IsWindowVisible();
    if (reshow)
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    const bool horz = (pDock->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int pos = -1;
    if (lpRect != nullptr) {
        // 6. At the rectangle's top-left, 5 pixels to the left; points just before an edge snap to it.
        CRect rect(lpRect);
        pDock->ScreenToClient(&rect);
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
        if (point.x >= -11 && point.x <= -3)
            point.x = -kOverlap;
        if (point.y >= -11 && point.y <= -3)
            point.y = -kOverlap;
        rect.OffsetRect(point - rect.TopLeft());
        pos = pDock->Insert(pBar, rect, point);
        CRect now;
        pBar->GetWindowRect(&now);
        pDock->ScreenToClient(&now);
        int thickness = horz ? now.Height() : now.Width();
        if (sizeBar != nullptr && old != pDock && !tabbed)
            thickness = sizeBar->m_szFloat.cx;
        const int across = horz ? now.top : now.left;
        const int length = horz ? rect.Width() : rect.Height();
        // Along the row: after the bars before it in the row.
        int after = -kOverlap;
        const CControlBar* previous = nullptr;
        for (int i = pos - 1; i > 0 && pDock->m_arrBars[i] != nullptr; --i) {
            CControlBar* bar = GetLiveBar(i, pDock->m_arrBars);
            if (bar == nullptr || !bar->IsVisible())
                continue;
            CRect b;
            bar->GetWindowRect(&b);
            pDock->ScreenToClient(&b);
            const int end = (horz ? b.right : b.bottom) - kOverlap;
            if (end > after) {
                after = end;
                previous = bar;
            }
        }
        if (sizeBar != nullptr && previous != nullptr && KeepsGap(previous) && KeepsGap(pBar))
            after += kBarGap;
        int start = horz ? point.x : point.y;
        if (sizeBar != nullptr) {
            start = after;
        } else {
            CRect client;
            pDock->GetClientRect(&client);
            int end = (horz ? client.Width() : client.Height()) - length;
            if (!horz && sizeDock != nullptr)
                end -= sizeDock->GetTabHeight();
            start = std::max(std::min(start, end), after);
        }
        const CRect placed = horz ? CRect(start, across, start + length, across + thickness)
                                  : CRect(across, start, across + thickness, start + length);
        if (sizeBar != nullptr)
            (horz ? sizeBar->m_szHorz : sizeBar->m_szVert) = placed.Size();
        pBar->SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    } else {
        // 7. A row of its own at the end.
        pDock->m_arrBars.Add(pBar);
        pDock->m_arrBars.Add(nullptr);
        pBar->SetWindowPos(nullptr, -DoubleBorder(true), -DoubleBorder(false), 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    // 8. Into this dock bar.
    if (pBar->GetParent() != pDock)
        pBar->SetParent(pDock);
    if (old == pDock)
        pDock->RemoveControlBar(pBar, pos);
    else if (old != nullptr)
        old->RemoveControlBar(pBar, -1, pDock->m_bFloating && !old->m_bFloating);
    pBar->m_pDockBar = pDock;
    if (pBar->m_pDockSite == nullptr)
        pBar->m_pDockSite = dynamic_cast<CFrameWnd*>(pDock->GetParent());
    if (reshow && ::IsWindow(pBar->m_hWnd))
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    pDock->RemovePlaceHolder(pBar);
    if (CFrameWnd* frame = pDock->GetDockingFrame())
        frame->DelayRecalcLayout();
}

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
                if (entry[1] & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
                    r.bottom -= 28;
            }
            if (!r.PtInRect(point) || !(pBar->m_dwDockStyle & entry[1]))
                continue;
            if (sizeBar && HoldsKind(dock, pBar, false))
                continue;
            if (coolBar && HoldsKind(dock, pBar, true))
                continue;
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
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); ++i)
        if (auto* s = static_cast<CDockSplitter*>(m_arrSplitters[i]); s->m_rect.PtInRect(point))
            return s;
    return nullptr;
}

BOOL CUISizeDockBar::HoldsSizeBar() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (IsSizeBar(GetDockedControlBar(static_cast<int>(i))))
            return TRUE;
    return FALSE;
}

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
    const int maxLength = (horz ? maxSize.cx : maxSize.cy) - (horz ? 0 : GetTabHeight());
    AFX_SIZEPARENTPARAMS layout {};
    layout.hDWP = m_bLayoutQuery ? nullptr : m_pLayoutMoves;
    const bool moveNow = !m_bLayoutQuery && m_pLayoutMoves == nullptr;
    const bool viewAfter = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0; // the view lies after the rows
    if (!m_bLayoutQuery)
        RemoveAllSplitters();
    const auto make = [&](int along0, int along1, int across0, int across1) {
        return horz ? CRect(along0, across0, along1, across1) : CRect(across0, along0, across1, along1);
    };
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
            bar->RecalcDelayShow(&layout);
        });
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
    depth = std::max(depth, 0);
    if (horz)
        depth += GetTabHeight();
    if (!m_bLayoutQuery)
        Invalidate();
    if (horz)
        return CSize(bStretch ? 32767 : longest, depth);
    return CSize(depth, bStretch ? 32767 : longest);
}

LRESULT CUISizeDockBar::OnSizeParentSized(WPARAM wParam, LPARAM lParam)
{
    auto* params = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const CRect& rect = params->rect;
    const int length = IsHorzDock() ? rect.Width() : rect.Height() - GetTabHeight();
    const bool lengthChanged = length != (IsHorzDock() ? m_nLastWidth : m_nLastHeight);
    m_nLastWidth = IsHorzDock() ? length : rect.Width();
    m_nLastHeight = IsHorzDock() ? rect.Height() : length;
    const BOOL query = m_bLayoutQuery;
    m_bLayoutQuery = params->hDWP == nullptr;
    // Bars shown again keep their length: the others of their row make room.
    for (int start : RowStarts(m_arrBars)) {
        int returning = 0;
        CPtrArray others;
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
            DistributeRowSpace(1, std::max(info.nTotalLength - returning, 0), others);
        }
    }
    m_arrHiddenBars.RemoveAll();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetLiveBar(i, m_arrBars); bar != nullptr && !bar->IsVisible())
            m_arrHiddenBars.Add(bar);
    const int signature = GetLayoutSignature();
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

void CUISizeDockBar::SetSplitterCursor(CPoint point)
{
    CDockSplitter* splitter = SplitterAt(point);
    if (splitter == nullptr) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    HCURSOR& cursor = splitter->m_nOrientation == 1 ? m_hcurSplitWE : m_hcurSplitNS;
    if (cursor == nullptr) {
        const UINT id = splitter->m_nOrientation == 1 ? IDC_DOCK_SPLIT_WE : IDC_DOCK_SPLIT_NS;
        cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        if (cursor == nullptr)
            cursor = ::LoadCursor(nullptr, splitter->m_nOrientation == 1 ? IDC_SIZEWE : IDC_SIZENS);
    }
    ::SetCursor(cursor);
}

BOOL CUISizeDockBar::TrackSplitter(CDockSplitter* pSplitter, CPoint point)
{
    if (pSplitter == nullptr || m_pTrackedSplitter != nullptr)
        return FALSE;
    const CDockSplitter splitter = *pSplitter; // the layout rebuilds the records
    const bool horz = IsHorzDock();
    const bool vertLine = splitter.m_nOrientation == 1;
    CDockResizeTracker tracker;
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
    const bool rowSplitter = (horz && !vertLine) || (!horz && vertLine);
    // Measured from where the tracked rectangle starts, so that the limits are the bars' own.
    const int s = vertLine ? tracker.m_rect.left : tracker.m_rect.top;
    int rowStart = 0;
    if (rowSplitter) {
        // The row before it for left and top dock bars, after it for right and bottom ones.
        const bool viewAfter = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
        rowStart = viewAfter ? GetRowStart(splitter.m_nIndex) : splitter.m_nIndex + 1;
        CDockRowInfo info;
        GetRowInfo(rowStart, info, m_arrBars);
        const int T = info.nMaxThickness;
        const int F = info.nMaxFixedThickness;
        const int Mx = info.nMaxMinTrackWidth;
        const int My = info.nMaxMinTrackHeight;
        if (m_dwStyle & CBRS_ALIGN_LEFT) {
            limit.left = std::max(limit.left, static_cast<LONG>(s - T + F));
            if (Mx > 0)
                limit.left = std::max(limit.left, static_cast<LONG>(s - T + Mx));
        } else if (m_dwStyle & CBRS_ALIGN_TOP) {
            limit.top = std::max(limit.top, static_cast<LONG>(s - T + F));
            if (My > 0)
                limit.top = std::max(limit.top, static_cast<LONG>(s - T + My));
        } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
            limit.right = std::min(limit.right, static_cast<LONG>(s + T - F));
            if (Mx > 0)
                limit.right = std::min(limit.right, static_cast<LONG>(s + T - Mx));
        } else {
            limit.bottom = std::min(limit.bottom, static_cast<LONG>(s + T - F));
            if (My > 0)
                limit.bottom = std::min(limit.bottom, static_cast<LONG>(s + T - My + 10));
        }
    } else {
        // How much the resizable bars on each side could give, and the free space at the row's end.
        rowStart = GetRowStart(splitter.m_nIndex);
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
            const int give = std::min(BarLength(bar), 16000);
            (i <= splitter.m_nIndex ? before : after) += give;
        });
        CControlBar* last = nullptr;
        for (int i = rowEnd; i >= rowStart && last == nullptr; --i)
            if (CControlBar* bar = GetLiveBar(i, m_arrBars); bar != nullptr && bar->IsVisible())
                last = bar;
        if (last != nullptr)
            after += std::max(0, (horz ? m_nLastWidth : m_nLastHeight) - static_cast<int>(horz ? BarRect(last).right : BarRect(last).bottom));
        if (sizeBars < 2)
            before = after = 0;
        if (vertLine) {
            limit.left = s - before;
            limit.right = s + after;
        } else {
            limit.top = s - before;
            limit.bottom = s + after + 10;
        }
    }
    tracker.m_rectLimit = limit;
    m_pTrackedSplitter = pSplitter;
    const CRect startRect = tracker.m_rect;
    const HWND self = m_hWnd;
    const BOOL moved = tracker.TrackFromHitTest(HTCAPTION, this, point);
    if (!::IsWindow(self))
        return FALSE;
    m_pTrackedSplitter = nullptr;
    if (!moved)
        return FALSE;
    const int d = vertLine ? tracker.m_rect.left - startRect.left : tracker.m_rect.top - startRect.top;
    if (d == 0)
        return FALSE;
    if (rowSplitter) {
        CDockRowInfo info;
        GetRowInfo(rowStart, info, m_arrBars);
        const bool grows = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP)) != 0;
        const int thickness = std::max(info.nMaxFixedThickness, info.nMaxThickness + (grows ? d : -d));
        ForRow(m_arrBars, rowStart, [&](int i) {
            if (auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars)); bar != nullptr && bar->IsVisible())
                SetBarThickness(bar, thickness);
        });
    } else {
        // The bars on the shrinking side give up to |d| from the nearest outward; the nearest on the other side
        // takes it (free space at the row's end makes up the rest when moving forward).
        std::vector<CUISizeControlBar*> beforeBars;
        std::vector<CUISizeControlBar*> afterBars;
        ForRow(m_arrBars, rowStart, [&](int i) {
            auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, m_arrBars));
            if (bar == nullptr || !bar->IsVisible())
                return;
            (i <= splitter.m_nIndex ? beforeBars : afterBars).push_back(bar);
        });
        std::reverse(beforeBars.begin(), beforeBars.end()); // nearest first
        std::vector<CUISizeControlBar*>& shrinking = d < 0 ? beforeBars : afterBars;
        std::vector<CUISizeControlBar*>& growing = d < 0 ? afterBars : beforeBars;
        int wanted = std::abs(d);
        int taken = 0;
        for (CUISizeControlBar* bar : shrinking) {
            const int give = std::min(wanted - taken, BarLength(bar));
            SetBarLength(bar, BarLength(bar) - give);
            taken += give;
            if (taken == wanted)
                break;
        }
        if (d > 0)
            taken = wanted; // the rest comes from the free space at the row's end
        if (!growing.empty())
            SetBarLength(growing.front(), BarLength(growing.front()) + taken);
    }
    m_nLayoutSignature = GetLayoutSignature();
    Invalidate();
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    return TRUE;
}

LRESULT CUISizeDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CDockBar::WindowProc(message, wParam, lParam);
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
        for (INT_PTR i = m_arrSplitters.GetSize() - 1; i >= 0; --i)
            GetCaptionSkin()->DrawSplitter(&dc, static_cast<CDockSplitter*>(m_arrSplitters[i]), this);
        return 0;
    }
    case WM_ERASEBKGND:
        GetCaptionSkin()->EraseDockBarBackground(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this);
        return 0;
    case WM_NCPAINT: {
        const LRESULT result = CDockBar::WindowProc(message, wParam, lParam);
        GetCaptionSkin()->OnDockBarNcPaint(this);
        return result;
    }
    case WM_SETCURSOR:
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
