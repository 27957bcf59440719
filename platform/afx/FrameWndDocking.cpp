// The docking members of CFrameWnd: the frame's dock bars, docking and floating its control bars, showing and
// hiding them at once or at the next idle layout.
#include "afx/FrameWnd.h"

#include "afx/ControlBar.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/MiniDockFrameWnd.h"

#include <vector>

// The dock bars have no borders of their own: the bars docked in them draw theirs.
const DWORD CFrameWnd::dwDockBarMap[4][2] = {
    { AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM },
    { AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT },
    { AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT },
};

namespace {

template <typename Fn>
void ForEachBar(const CPtrList& list, Fn fn)
{
    // A copy: the function may add or remove bars.
    std::vector<CControlBar*> bars;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        bars.push_back(static_cast<CControlBar*>(list.GetNext(pos)));
    for (CControlBar* bar : bars)
        fn(bar);
}

bool Listed(const CPtrList& list, const void* p) { return list.Find(const_cast<void*>(p)) != nullptr; }

} // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const auto& entry : dwDockBarMap) {
        if (!(entry[1] & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(entry[0]) != nullptr)
            continue;
        auto* dockBar = new CDockBar;
        if (!dockBar->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | entry[1], entry[0]))
            delete dockBar; // nothing docks on that side; the frame goes on without it
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CDockBar* dockBar = nDockBarID == 0 ? nullptr : DYNAMIC_DOWNCAST(CDockBar, GetControlBar(nDockBarID));
    DockControlBar(pBar, dockBar, lpRect);
}

namespace {
// The dock bar of the side the bar's style aligns it to, else the first side it may dock on.
CDockBar* DefaultDockBar(CFrameWnd* frame, CControlBar* pBar)
{
    for (const auto& entry : CFrameWnd::dwDockBarMap)
        if ((entry[1] & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
            if (auto* bar = DYNAMIC_DOWNCAST(CDockBar, frame->GetControlBar(entry[0])))
                return bar;
    for (const auto& entry : CFrameWnd::dwDockBarMap)
        if (entry[1] & pBar->m_dwDockStyle & CBRS_ALIGN_ANY)
            if (auto* bar = DYNAMIC_DOWNCAST(CDockBar, frame->GetControlBar(entry[0])))
                return bar;
    return nullptr;
}
} // namespace

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    if (pDockBar == nullptr)
        pDockBar = DefaultDockBar(this, pBar);
    if (pDockBar == nullptr)
        return; // EnableDocking made no dock bar for that side
    if (pBar->m_pDockSite == nullptr)
        pBar->m_pDockSite = this;
    pDockBar->DockControlBar(pBar, lpRect);
    if (pBar->m_pDockContext != nullptr && !pDockBar->m_bFloating)
        pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(pDockBar->GetDlgCtrlID());
}

void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    if (pDockBar == nullptr) {
        // Back to the side it last docked on when its dock context remembers one.
        if (pBar->m_pDockContext != nullptr && pBar->m_pDockContext->m_uMRUDockID != 0)
            pDockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(pBar->m_pDockContext->m_uMRUDockID));
        if (pDockBar == nullptr)
            pDockBar = DefaultDockBar(this, pBar);
    }
    if (pDockBar == nullptr)
        return;
    pDockBar->ReDockControlBar(pBar, lpRect);
}

CMiniFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    CRuntimeClass* cls = m_pFloatingFrameClass != nullptr ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    auto* frame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, cls->CreateObject());
    if (frame == nullptr)
        return nullptr;
    if (!frame->Create(this, dwStyle)) {
        if (frame->m_hWnd != nullptr)
            frame->DestroyWindow(); // a frame deletes itself with its window
        else
            delete frame;
        return nullptr;
    }
    return frame;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    if (pBar->m_pDockSite == nullptr)
        pBar->m_pDockSite = this;
    if (CDockBar* current = pBar->m_pDockBar; current != nullptr && current->m_bFloating
        && current->GetDockedCount() == 1 && (dwStyle & current->m_dwStyle & CBRS_ALIGN_ANY) != 0) {
        // Floating already, alone in its frame: only the frame moves.
        if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, current->GetParent())) {
            frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            frame->RecalcLayout(TRUE);
            frame->UpdateWindow();
        }
        return;
    }
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_ALIGN_TOP;
    }
    auto* frame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, CreateFloatingFrame(dwStyle));
    if (frame == nullptr)
        return;
    frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->m_wndDockBar.DockControlBar(pBar);
    frame->RecalcLayout(TRUE);
    if (pBar->GetStyle() & WS_VISIBLE) {
        frame->ShowWindow(SW_SHOWNA);
        frame->UpdateWindow();
    }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (bar->m_hWnd != nullptr && static_cast<UINT>(::GetDlgCtrlID(bar->m_hWnd)) == nID)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    CFrameWnd* frame = pBar->GetDockingFrame();
    if (frame == nullptr)
        frame = this;
    if (bDelay) {
        pBar->DelayShow(bShow);
        frame->DelayRecalcLayout();
    } else {
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE
            | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        pBar->DelayShow(bShow); // clears a pending opposite request
        if (bShow || !pBar->IsFloating())
            frame->RecalcLayout(FALSE);
    }
    if (!pBar->IsFloating())
        return;
    // The floating frame shows while it holds a visible bar.
    const int visible = pBar->m_pDockBar != nullptr ? pBar->m_pDockBar->GetDockedVisibleCount() : (bShow ? 1 : 0);
    if (visible == 1 && bShow) {
        frame->m_nShowDelay = -1;
        if (bDelay) {
            frame->m_nShowDelay = SW_SHOWNA;
            frame->RecalcLayout(FALSE);
        } else {
            frame->ShowWindow(SW_SHOWNA);
        }
    } else if (visible == 0) {
        frame->m_nShowDelay = -1;
        if (bDelay)
            frame->m_nShowDelay = SW_HIDE;
        else
            frame->ShowWindow(SW_HIDE);
    } else if (!bDelay) {
        frame->RecalcLayout(FALSE);
    }
}

DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    // Floating dock bars take a bar only when both allow several bars in one frame.
    dwDockStyle &= CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
    if (ppDockBar != nullptr)
        *ppDockBar = nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!bar->IsDockBar() || !bar->IsWindowVisible())
            continue;
        auto* dockBar = static_cast<CDockBar*>(bar);
        if (!(dockBar->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY))
            continue;
        if (dockBar->m_bFloating && !(dwDockStyle & dockBar->m_dwStyle & CBRS_FLOAT_MULTI))
            continue;
        CRect area;
        dockBar->GetWindowRect(&area);
        // An empty side is a line one pixel wide: a bar touching it docks there.
        if (area.Width() == 0)
            area.right++;
        if (area.Height() == 0)
            area.bottom++;
        if (area.IntersectRect(area, rect)) {
            if (ppDockBar != nullptr)
                *ppDockBar = dockBar;
            return dockBar->m_dwStyle & dwDockStyle;
        }
    }
    return 0;
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    if (pBar != nullptr && !Listed(m_listControlBars, pBar))
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    if (POSITION pos = m_listControlBars.Find(pBar))
        m_listControlBars.RemoveAt(pos);
}

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags)
{
    if (dwFlags == 0)
        return;
    ForEachBar(m_listControlBars, [dwFlags](CControlBar* bar) {
        if (!bar->IsDockBar() || !static_cast<CDockBar*>(bar)->m_bFloating)
            return;
        if (CWnd* frame = bar->GetParent(); frame != nullptr && frame->m_hWnd != nullptr)
            frame->SendMessage(WM_FLOATSTATUS, dwFlags);
    });
}

void CFrameWnd::DestroyDockBars()
{
    // Floating frames go with their dock bars; the list changes as they go, so it is copied first.
    ForEachBar(m_listControlBars, [this](CControlBar* bar) {
        if (!Listed(m_listControlBars, bar) || !bar->IsDockBar())
            return;
        auto* dockBar = static_cast<CDockBar*>(bar);
        if (dockBar->m_bFloating) {
            if (CWnd* frame = dockBar->GetParent(); frame != nullptr && frame->m_hWnd != nullptr)
                frame->DestroyWindow();
        } else if (dockBar->m_hWnd != nullptr) {
            dockBar->DestroyWindow();
        }
    });
}

void CFrameWnd::DelayShowControlBars()
{
    // Floating bars waiting for the idle layout: their frames show or hide with them.
    ForEachBar(m_listControlBars, [](CControlBar* bar) {
        if (bar->IsDockBar() || !bar->IsFloating() || !(bar->m_nStateFlags & (CControlBar::delayHide | CControlBar::delayShow)))
            return;
        const bool show = (bar->m_nStateFlags & CControlBar::delayShow) != 0;
        bar->m_nStateFlags &= ~static_cast<UINT>(CControlBar::delayHide | CControlBar::delayShow);
        bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE
            | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        if (CFrameWnd* frame = bar->GetDockingFrame()) {
            frame->RecalcLayout(FALSE);
            if (frame->m_nShowDelay >= 0) {
                frame->ShowWindow(frame->m_nShowDelay);
                frame->m_nShowDelay = -1;
            }
        }
    });
}
