/*
 * Measures the bars of a dock row and shares out its length, working on the bar array, where null
 * entries end the rows. GetRowInfo gathers a row's totals, and DistributeRowSpace turns them into
 * new lengths, both for whole layouts and for making room for a dropped bar. Resizable bars are
 * measured by the docked size stored in them, other bars by their window rectangle, so lengths can
 * be worked out before windows move. Maximising edits the stored sizes directly and leaves the
 * windows to the frame's layout.
 */
#include "afx/afx.h"

#include "uikit/docking/UISizeDockBar.h"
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

// Walks back to the entry after the nearest null. In the array null, A, B, null, C, null,
// positions 2 and 3 both give 1 and position 4 gives 4. A position past the end counts as the last
// entry.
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

// Reads the stored docked size, not the window, so the value is current between a SetBarLength and
// the layout that moves the window.
int CUISizeDockBar::BarLength(CUISizeControlBar* pBar) const
{
    return IsHorzDock() ? pBar->m_szHorz.cx : pBar->m_szVert.cy;
}

int CUISizeDockBar::BarThickness(CUISizeControlBar* pBar) const
{
    return IsHorzDock() ? pBar->m_szHorz.cy : pBar->m_szVert.cx;
}

// A negative length becomes 0. The size stored for the other orientation is left alone.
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
        // Placeholders and hidden bars add nothing and do not become the previous bar, so the bars
        // on both sides of a hidden one count as neighbours.
        if (bar == nullptr || !bar->IsVisible())
            return;
        auto* sizeBar = dynamic_cast<CUISizeControlBar*>(bar);
        const CRect r = BarRect(bar);
        const int length = sizeBar != nullptr ? BarLength(sizeBar) : LengthOf(r);
        const int thickness = sizeBar != nullptr ? BarThickness(sizeBar) : ThicknessOf(r);
        if (sizeBar != nullptr) {
            info.nSizeLength += length;
            ++info.nSizeBars;
            // The gap is charged to the later bar of a pair: three such neighbours add 16 pixels,
            // not 24.
            if (previous != nullptr && KeepsGap(previous) && KeepsGap(bar))
                info.nOtherLength += kBarGap;
        } else {
            info.nOtherLength += length;
            info.nMaxFixedThickness = std::max(info.nMaxFixedThickness, thickness);
        }
        info.nMaxThickness = std::max(info.nMaxThickness, thickness);
        ++info.nBars;
        // Zeroed first, so a bar that does not fill in the structure reports a minimum of 0, which
        // LimitRowSplitter takes as no minimum.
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
    // The fixed bars and the gaps are taken off first; what is left, but not less than 0, belongs
    // to the resizable bars.
    int available = nAvailable + DoubleBorder(IsHorzDock()) * info.nBars - info.nOtherLength;
    available = std::max(available, 0);
    int remaining = available;
    ForRow(arrBars, nStart, [&](int i) {
        auto* bar = dynamic_cast<CUISizeControlBar*>(GetLiveBar(i, arrBars));
        if (bar == nullptr || !bar->IsVisible())
            return;
        // Shares are taken from the row's old total: with 592 pixels available, bars of 100 and
        // 300 become 148 and 444. The division rounds down, so a few pixels can stay unused. When
        // the stored lengths add up to 0, the first visible resizable bar gets everything and the
        // others 0.
        int length = remaining;
        if (info.nSizeLength > 0)
            length = static_cast<int>(static_cast<long long>(available) * BarLength(bar) / info.nSizeLength);
        length = std::clamp(length, 0, remaining);
        remaining -= length;
        SetBarLength(bar, length);
        // The resizable bars take the thickness of the thickest bar in the row, fixed ones
        // included, so the row has one depth.
        SetBarThickness(bar, info.nMaxThickness);
        // A layout query just measures: the stored sizes change, but no window is resized.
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
    // The operator does not short-circuit, so later rows are still distributed after one has
    // succeeded.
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
            // Doubling at each row end makes the split into rows count. With bars that add no
            // index, two in one row end at a value of 4, but one in each of two rows at 6.
            value *= 2;
            continue;
        }
        CControlBar* bar = GetLiveBar(i, m_arrBars);
        if (bar == nullptr || !bar->IsVisible())
            continue;
        ++count;
        ++value;
        // Adding the position makes the value depend on where these bars stand, not just on how
        // many there are.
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
    // A copy of the row without the dropped bar, with a null at both ends as in the real array, so
    // the row starts at index 1. It shares the bar pointers, so distributing it resizes the real
    // bars.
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
    // Beside other resizable bars the dropped one also costs a gap, which the copied row cannot
    // count because the bar is not in it.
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
            // A row without visible bars keeps lo above hi and cannot match. The far edge is
            // excluded, so a midpoint on the border of two touching rows belongs to the second.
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
        // Hidden bars count here, although finding the row by rectangle looks at visible ones.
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
    // If another bar of the row is already maximised, the restore sizes were saved then. Saving
    // again would overwrite them with the 21 pixel lengths.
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
            // The others' loss is the maximised bar's gain, so the row's length is kept: bars of
            // 200, 150 and 100 become 408, 21 and 21 when the first is maximised.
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
    // The signature was stored just before, so this layout sees no change of bars and does not
    // share the row out again over the new sizes.
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    const BOOL changed = pBar->m_bMaximized != bMaximize;
    pBar->m_bMaximized = bMaximize;
    if (changed)
        pBar->RedrawButtons();
}
