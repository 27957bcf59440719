// The saved places of a frame's control bars: CFrameWnd::GetDockState / SetDockState, and SaveBarState /
// LoadBarState through the application profile.
#include "afx/FrameWnd.h"

#include "afx/ControlBar.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/DockState.h"
#include "afx/MiniDockFrameWnd.h"

#include <vector>

namespace {

// The bar id lists hold void* entries, so a numeric id is stored as a pointer value that must
// never be dereferenced.
void* IdEntry(UINT_PTR id) { return reinterpret_cast<void*>(id); }

// Dock bars and plain bars fill different parts of the record. A dock bar saves its row list and
// returns early; a plain bar saves its own position and, if it has a dock context, the last docked
// and floating places.
void FillBarInfo(CControlBar* bar, CControlBarInfo* info)
{
    info->m_pBar = bar;
    info->m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
    info->m_bHorz = (bar->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    info->m_nMRUWidth = bar->m_nMRUWidth;
    if (bar->IsDockBar()) {
        auto* dock = static_cast<CDockBar*>(bar);
        info->m_bDockBar = TRUE;
        info->m_bFloating = dock->m_bFloating;
        CWnd* frame = dock->GetParent();
        // A docked dock bar counts as visible whatever its window state; a floating one takes the
        // visibility of its frame.
        info->m_bVisible = !dock->m_bFloating || (frame != nullptr && frame->IsWindowVisible());
        if (dock->m_bFloating && frame != nullptr) {
            CRect rect;
            frame->GetWindowRect(&rect);
            info->m_pointPos = rect.TopLeft();
        }
        // Null stays null and marks a row break, a placeholder keeps its id with a flag added, and
        // a real bar becomes its control id. The placeholder test must come before the cast,
        // because such an entry is an id and not an object.
        for (INT_PTR i = 0; i < dock->m_arrBars.GetSize(); ++i) {
            void* entry = dock->m_arrBars[i];
            if (entry == nullptr)
                info->m_arrBarID.Add(nullptr);
            else if (AfxIsPlaceHolder(entry))
                info->m_arrBarID.Add(IdEntry(reinterpret_cast<UINT_PTR>(entry) | AFX_BARINFO_PLACEHOLDER));
            else
                info->m_arrBarID.Add(IdEntry(static_cast<UINT>(static_cast<CControlBar*>(entry)->GetDlgCtrlID())));
        }
        return;
    }
    info->m_bVisible = bar->IsVisible();
    info->m_bFloating = bar->IsFloating();
    CRect rect;
    bar->GetWindowRect(&rect);
    // Inside a dock bar the position is kept in the dock bar's client coordinates, so it still
    // holds after the frame has moved.
    if (bar->m_pDockBar != nullptr)
        bar->m_pDockBar->ScreenToClient(&rect);
    info->m_pointPos = rect.TopLeft();
    if (const CDockContext* context = bar->m_pDockContext) {
        info->m_bDocking = TRUE;
        info->m_uMRUDockID = context->m_uMRUDockID;
        info->m_rectMRUDockPos = context->m_rectMRUDockPos;
        info->m_dwMRUFloatStyle = context->m_dwMRUFloatStyle;
        info->m_ptMRUFloatPos = context->m_ptMRUFloatPos;
    }
}

} // namespace

void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Id 0 can't be saved: in a row list it means a row break, and SetDockState finds bars
        // again by id.
        if (bar->m_hWnd == nullptr || bar->GetDlgCtrlID() == 0)
            continue;
        if (bar->IsDockBar() && static_cast<CDockBar*>(bar)->m_bFloating
            && static_cast<CDockBar*>(bar)->GetDockedCount() == 0)
            continue; // an empty floating frame is on its way out
        auto* info = new CControlBarInfo;
        FillBarInfo(bar, info);
        state.m_arrBarInfo.Add(info);
    }
}

// The bar (not a dock bar) with control id nID, or null.
static CControlBar* FindPlainBar(CFrameWnd* frame, UINT nID)
{
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* bar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos));
        // If ids repeat, the first bar in the list wins.
        if (!bar->IsDockBar() && bar->m_hWnd != nullptr && static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

// Works in two passes: dock bars first, to put bars in their rows, then each plain bar's width,
// position and show state. New floating frames are laid out and shown last, once their bars are
// set.
void CFrameWnd::SetDockState(const CDockState& state)
{
    std::vector<CMiniDockFrameWnd*> floating;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        const auto* info = static_cast<const CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (!info->m_bDockBar)
            continue;
        // The bars the entry names, in its order; ids of bars that no longer exist are dropped.
        std::vector<void*> entries;
        std::vector<CControlBar*> bars;
        for (INT_PTR j = 0; j < info->m_arrBarID.GetSize(); ++j) {
            const auto id = reinterpret_cast<UINT_PTR>(info->m_arrBarID[j]);
            if (id == 0) {
                // Dropped bars can leave an empty row, so adjacent breaks are merged. With bar 500
                // gone, 0, 500, 0, 501, 0 becomes null, bar 501, null.
                if (entries.empty() || entries.back() != nullptr)
                    entries.push_back(nullptr);
            } else if (id & AFX_BARINFO_PLACEHOLDER) {
                entries.push_back(IdEntry(id & 0xFFFF));
            } else if (CControlBar* bar = FindPlainBar(this, static_cast<UINT>(id))) {
                entries.push_back(bar);
                bars.push_back(bar);
            }
        }
        // Placeholders alone don't count, so no floating frame is created without a real bar to
        // hold.
        if (bars.empty())
            continue;
        CDockBar* dock = nullptr;
        if (info->m_bFloating) {
            DWORD style = info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
            style |= bars.front()->m_dwStyle & CBRS_SIZE_DYNAMIC;
            auto* frame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, CreateFloatingFrame(style));
            if (frame == nullptr)
                continue;
            // Only the position is restored here; the layout comes from RecalcLayout in the last
            // loop.
            frame->SetWindowPos(nullptr, info->m_pointPos.x, info->m_pointPos.y, 0, 0,
                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            dock = &frame->m_wndDockBar;
            floating.push_back(frame);
        } else {
            dock = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(info->m_nBarID));
        }
        if (dock == nullptr)
            continue;
        // Docking must come before the array is rebuilt, since the rows these calls make are
        // thrown away.
        for (CControlBar* bar : bars)
            dock->DockControlBar(bar);
        // Then the rows exactly as saved.
        dock->m_arrBars.RemoveAll();
        // The array must begin and end with a row break, so a lone bar is stored as null, bar,
        // null.
        if (entries.empty() || entries.front() != nullptr)
            dock->m_arrBars.Add(nullptr);
        for (void* entry : entries)
            dock->m_arrBars.Add(entry);
        if (dock->m_arrBars[dock->m_arrBars.GetSize() - 1] != nullptr)
            dock->m_arrBars.Add(nullptr);
    }

    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        const auto* info = static_cast<const CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (info->m_bDockBar)
            continue;
        CControlBar* bar = FindPlainBar(this, info->m_nBarID);
        if (bar == nullptr)
            continue;
        bar->m_nMRUWidth = info->m_nMRUWidth;
        // A floating bar is placed by its frame, and an x of -1 means no position to apply.
        if (!info->m_bFloating && info->m_pointPos.x != -1)
            bar->SetWindowPos(nullptr, info->m_pointPos.x, info->m_pointPos.y, 0, 0,
                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (CDockContext* context = bar->m_pDockContext; context != nullptr && info->m_bDocking) {
            context->m_uMRUDockID = info->m_uMRUDockID;
            context->m_rectMRUDockPos = info->m_rectMRUDockPos;
            context->m_dwMRUFloatStyle = info->m_dwMRUFloatStyle;
            context->m_ptMRUFloatPos = info->m_ptMRUFloatPos;
        }
        // The show state is delayed until the idle layout, which DelayRecalcLayout requests once
        // for all bars.
        ShowControlBar(bar, info->m_bVisible, TRUE);
    }
    for (CMiniDockFrameWnd* frame : floating) {
        frame->RecalcLayout(TRUE);
        // A frame whose bars are all hidden isn't shown; SW_SHOWNA shows the others without taking
        // activation.
        if (frame->m_wndDockBar.GetDockedVisibleCount() > 0)
            frame->ShowWindow(SW_SHOWNA);
    }
    DelayRecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

// The bars must already have their windows, because SetDockState looks them up by id and skips
// those it can't find.
void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CDockState state;
    state.LoadState(lpszProfileName);
    SetDockState(state);
}
