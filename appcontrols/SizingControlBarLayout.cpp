// The row of a sizing bar: the layout the frame asks for, the row's length shared out among its bars, and the
// bars moved to their places in it.
#include "appcontrols/SizingControlBar.h"

#include "afx/DockBar.h"
#include "afx/FrameWnd.h"

#include <algorithm>

namespace {

// Docked bars overlap each other and the dock bar's ends by 2 pixels.
constexpr int kOverlap = 2;

bool IsPlaceHolderOrBreak(void* entry) { return entry == nullptr || AfxIsPlaceHolder(entry); }

} // namespace
BOOL CSizingControlBar::GetRowInfo(int& nFirst, int& nLast, int& nThis) const
{
    if (m_pDockBar == nullptr)
        return FALSE;
    const CPtrArray& bars = m_pDockBar->m_arrBars;
    nThis = m_pDockBar->FindBar(const_cast<CSizingControlBar*>(this));
    if (nThis < 0)
        return FALSE;
    nFirst = nThis;
    while (nFirst > 0 && bars[nFirst - 1] != nullptr)
        --nFirst;
    nLast = nThis + 1;
    while (nLast < bars.GetSize() && bars[nLast] != nullptr)
        ++nLast;
    return TRUE;
}

std::vector<CSizingControlBar*> CSizingControlBar::GetRowSizingBars(int* pThis) const
{
    std::vector<CSizingControlBar*> result;
    if (pThis != nullptr)
        *pThis = -1;
    int first = 0;
    int last = 0;
    int self = 0;
    if (!GetRowInfo(first, last, self))
        return result;
    for (int i = first; i < last; ++i) {
        void* entry = m_pDockBar->m_arrBars[i];
        if (IsPlaceHolderOrBreak(entry))
            continue;
        auto* bar = DYNAMIC_DOWNCAST(CSizingControlBar, static_cast<CControlBar*>(entry));
        if (bar == nullptr || !bar->IsVisible())
            continue;
        if (bar == this && pThis != nullptr)
            *pThis = static_cast<int>(result.size());
        result.push_back(bar);
    }
    return result;
}

void CSizingControlBar::ApplyDelayedShows(const std::vector<CSizingControlBar*>& bars)
{
    // All bars of the row switch at once, so the row is never laid out with half of them changed.
    for (CSizingControlBar* bar : bars) {
        if (!(bar->m_nStateFlags & (delayHide | delayShow)))
            continue;
        const UINT swp = (bar->m_nStateFlags & delayShow) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        bar->m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
        bar->SetWindowPos(nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

CSize CSizingControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bStretch)
        return bHorz ? CSize(32767, m_szHorz.cy) : CSize(m_szVert.cx, 32767);

    int self = -1;
    ApplyDelayedShows(GetRowSizingBars(&self));
    if (m_pDockBar != nullptr && m_pDockSite != nullptr && IsVisible() && !IsFloating() && m_bParentSizing) {
        self = -1;
        GetRowSizingBars(&self);
        if (self == 0) {
            CRect rc = m_pDockBar->m_rectLayout;
            if (rc.IsRectEmpty())
                m_pDockSite->GetClientRect(&rc);
            const int length = bHorz ? rc.Width() + kOverlap : rc.Height() - kOverlap;
            if (NegotiateSpace(length, bHorz))
                AlignRow();
        }
    }
    m_bParentSizing = FALSE;
    const CSize size = bHorz ? m_szHorz : m_szVert;
    const CSize minimum = bHorz ? m_szMinHorz : m_szMinVert;
    return CSize(std::max(size.cx, minimum.cx), std::max(size.cy, minimum.cy));
}

CSize CSizingControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
        // -1: the frame is being laid out as a whole, so the row shares its length out again.
        if (nLength == -1)
            m_bParentSizing = TRUE;
        return CControlBar::CalcDynamicLayout(nLength, nMode);
    }
    if (nMode & (LM_MRUWIDTH | LM_COMMIT))
        return m_szFloat;
    if (nMode & LM_LENGTHY)
        m_szFloat.cy = nLength;
    else
        m_szFloat.cx = nLength;
    m_szFloat.cx = std::max(m_szFloat.cx, m_szMinFloat.cx);
    m_szFloat.cy = std::max(m_szFloat.cy, m_szMinFloat.cy);
    return m_szFloat;
}

BOOL CSizingControlBar::NegotiateSpace(int nLength, BOOL bHorz)
{
    int first = 0;
    int last = 0;
    int self = 0;
    if (m_pDockSite == nullptr || !GetRowInfo(first, last, self))
        return FALSE;
    CPtrArray& entries = m_pDockBar->m_arrBars;

    // Every length counts 2 pixels short: neighbours overlap.
    int lengthMin = kOverlap;
    int lengthAvail = nLength;
    int lengthActual = 0;
    int widthMax = 0;
    std::vector<CSizingControlBar*> bars;
    for (int i = first; i < last; ++i) {
        void* entry = entries[i];
        if (IsPlaceHolderOrBreak(entry))
            continue;
        auto* bar = static_cast<CControlBar*>(entry);
        if (!bar->IsVisible())
            continue;
        auto* sizing = DYNAMIC_DOWNCAST(CSizingControlBar, bar);
        CRect rc;
        bar->GetWindowRect(&rc);
        const int windowLength = bHorz ? rc.Width() : rc.Height();
        lengthMin += (sizing != nullptr ? sizing->MinLengthOf(bHorz) : windowLength) - kOverlap;
        if (lengthMin > nLength) {
            if (i < self) {
                // Even the bars before this one do not fit: this one starts the next row.
                entries.InsertAt(i + 1, static_cast<void*>(nullptr));
                m_pDockSite->DelayRecalcLayout();
                return FALSE;
            }
            if (i == self) {
                (bHorz ? m_szHorz.cx : m_szVert.cy) = MinLengthOf(bHorz);
                return TRUE;
            }
            // The rest of the row goes to a row of its own.
            entries.InsertAt(i, static_cast<void*>(nullptr));
            m_pDockSite->DelayRecalcLayout();
            break;
        }
        if (sizing != nullptr) {
            lengthActual += sizing->LengthOf(bHorz) - kOverlap;
            widthMax = std::max(widthMax, static_cast<int>(bHorz ? sizing->m_szHorz.cy : sizing->m_szVert.cx));
            bars.push_back(sizing);
        } else {
            lengthAvail -= windowLength - kOverlap;
        }
    }

    int diff = lengthAvail - lengthActual;
    if (bars.size() == 1) {
        (bHorz ? m_szHorz.cx : m_szVert.cy) += diff;
        m_bKeepSize = FALSE;
        return TRUE;
    }
    for (CSizingControlBar* bar : bars)
        (bHorz ? bar->m_szHorz.cy : bar->m_szVert.cx) = widthMax;

    // One pixel at a time, bar after bar. Bars just shown keep their length as long as the others can take the
    // change; once a pass after releasing them changes nothing, the remainder stays (the row is then simply a few
    // pixels short or long) rather than looping for ever.
    const auto pass = [&] {
        bool changed = false;
        for (CSizingControlBar* bar : bars) {
            if (diff == 0)
                break;
            if (bar->m_bKeepSize)
                continue;
            int& length = bHorz ? bar->m_szHorz.cx : bar->m_szVert.cy;
            if (diff < 0 && length <= bar->MinLengthOf(bHorz))
                continue;
            const int step = diff > 0 ? 1 : -1;
            length += step;
            diff -= step;
            changed = true;
        }
        return changed;
    };
    bool released = false;
    while (diff != 0) {
        if (pass())
            continue;
        if (released)
            break;
        for (CSizingControlBar* bar : bars)
            bar->m_bKeepSize = FALSE;
        released = true;
    }
    for (CSizingControlBar* bar : bars)
        bar->m_bKeepSize = FALSE;
    return TRUE;
}

void CSizingControlBar::AlignRow()
{
    int first = 0;
    int last = 0;
    int self = 0;
    if (m_pDockSite == nullptr || !GetRowInfo(first, last, self))
        return;
    const BOOL bHorz = IsHorzDocked();
    int pos = bHorz ? -kOverlap : 0;
    bool moved = false;
    for (int i = first; i < last; ++i) {
        void* entry = m_pDockBar->m_arrBars[i];
        if (IsPlaceHolderOrBreak(entry))
            continue;
        auto* bar = static_cast<CControlBar*>(entry);
        if (!bar->IsVisible())
            continue;
        CRect rc;
        bar->GetWindowRect(&rc);
        m_pDockBar->ScreenToClient(&rc);
        if (auto* sizing = DYNAMIC_DOWNCAST(CSizingControlBar, bar))
            rc = CRect(rc.TopLeft(), bHorz ? sizing->m_szHorz : sizing->m_szVert);
        const int lead = bHorz ? pos : pos - kOverlap;
        if ((bHorz ? rc.left : rc.top) != lead) {
            if (bHorz)
                rc.OffsetRect(lead - rc.left, 0);
            else
                rc.OffsetRect(0, lead - rc.top);
            bar->MoveWindow(&rc);
            moved = true;
        }
        pos += (bHorz ? rc.Width() : rc.Height()) - kOverlap;
    }
    if (moved)
        m_pDockSite->DelayRecalcLayout(TRUE);
}
