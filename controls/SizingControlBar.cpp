/*
 * Implements a control bar that can be docked, floated and resized by its edges, with the drag
 * helper and the floating frame it uses. Each bar remembers separate sizes for horizontal docking,
 * vertical docking and floating. Frame layout enters through CalcDynamicLayout and
 * CalcFixedLayout, where the first sizing bar of a row shares out the length for its neighbours.
 * An edge drag changes the same remembered sizes and then asks the frame for a new layout, which
 * moves the windows. The dock bar ID, refreshed at every position change, decides which size and
 * which edges apply.
 */
#include "controls/SizingControlBar.h"

#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/DockState.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/WinApp.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/window.h"

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCHITTEST()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, &CSizingControlBar::OnSetText)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

namespace {

// Docked bars overlap each other and the dock bar's ends by 2 pixels.
constexpr int kOverlap = 2;

// Null ends a row and a placeholder stands for a bar that is not there. Neither is a CControlBar
// pointer, so entries must pass this test before they are cast.
bool IsPlaceHolderOrBreak(void* entry) { return entry == nullptr || AfxIsPlaceHolder(entry); }

} // namespace

// In a horizontal row the length is m_szHorz.cx and the thickness m_szHorz.cy; in a vertical one
// the length is m_szVert.cy and the thickness m_szVert.cx. Most of the row code below depends on
// this swap.
CSizingControlBar::CSizingControlBar()
    : m_szHorz(200, 200)
    , m_szVert(250, 200)
    , m_szFloat(200, 200)
    , m_szMinHorz(33, 32)
    , m_szMinVert(33, 32)
    , m_szMinFloat(37, 32)
{
}

CSizingControlBar::~CSizingControlBar() = default;

BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    // The CBRS_ bits describe the bar and not the window, so they are kept in m_dwStyle and masked
    // out of the style given to the window. The window starts empty and gets its size from the
    // layout.
    m_dwStyle = dwStyle & CBRS_ALL;
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
        ::GetSysColorBrush(COLOR_BTNFACE));
    const DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CLIPCHILDREN;
    return CWnd::Create(cls, lpszWindowName, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL, UINT nID,
    DWORD dwStyle)
{
    m_szHorz = m_szVert = m_szFloat = sizeDefault;
    return Create(lpszWindowName, pParentWnd, nID, dwStyle);
}

void CSizingControlBar::EnableDocking(DWORD dwDockStyle)
{
    // The context has to exist before the base call, because CControlBar::EnableDocking creates a
    // plain CDockContext when it finds none, and drags would then bypass CSizingBarDockContext.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CSizingBarDockContext(this);
    CControlBar::EnableDocking(dwDockStyle);
}

// Floating means only that the parent is none of the four side dock bars. It is therefore also
// true before the first position change has set the ID.
BOOL CSizingControlBar::IsFloating() const { return !IsHorzDocked() && !IsVertDocked(); }

BOOL CSizingControlBar::IsHorzDocked() const
{
    return m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CSizingControlBar::IsVertDocked() const
{
    return m_nDockBarID == AFX_IDW_DOCKBAR_LEFT || m_nDockBarID == AFX_IDW_DOCKBAR_RIGHT;
}

void CSizingControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) { }

// ---- the row ----

BOOL CSizingControlBar::GetRowInfo(int& nFirst, int& nLast, int& nThis) const
{
    // The row is returned as the half-open range nFirst to nLast. With the entries null, A, B,
    // null, C and this bar being B at index 2, the result is nFirst 1 and nLast 3. Placeholders
    // are not null, so they count as part of the row and callers must skip them.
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

// Returns the visible sizing bars of this bar's row in order. The index in pThis counts within
// that list, not within m_arrBars, and is -1 when this bar is hidden or in no row.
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
        // The pending flags are cleared before the window call, so layout code that runs inside it
        // does not find the same change still waiting.
        bar->m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
        bar->SetWindowPos(nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

CSize CSizingControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // A stretched bar is not sharing a row, so its length is given as practically unlimited and
    // only its thickness matters.
    if (bStretch)
        return bHorz ? CSize(32767, m_szHorz.cy) : CSize(m_szVert.cx, 32767);

    int self = -1;
    ApplyDelayedShows(GetRowSizingBars(&self));
    if (m_pDockBar != nullptr && IsVisible() && !IsFloating() && m_bParentSizing) {
        // The row is read a second time because the delayed changes just applied may have altered
        // which bars are visible, and with that which one comes first.
        self = -1;
        GetRowSizingBars(&self);
        // Only the first sizing bar negotiates, on behalf of the whole row; the others then find
        // their new sizes already stored. Without this test every bar would share the length out
        // again.
        if (self == 0) {
            CRect rc = m_pDockBar->m_rectLayout;
            if (rc.IsRectEmpty())
                m_pDockSite->GetClientRect(&rc);
            // A horizontal row starts 2 pixels left of the dock bar and ends 2 pixels beyond it.
            // As each bar is counted 2 pixels short, a width of 800 gives 802 to share.
            const int length = bHorz ? rc.Width() + kOverlap : rc.Height() - kOverlap;
            if (NegotiateSpace(length, bHorz))
                AlignRow();
        }
    }
    // The request holds for one layout only. Left set, it would make later, unrelated layouts
    // renegotiate the row.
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
    // These modes only ask for the present floating size. The others carry a new length for one
    // side, which is stored and then raised to the minimum.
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

// Fits the row into nLength by changing the stored sizes; no window moves here. For example, two
// bars 400 long count as 398 each, so with 802 available 6 pixels remain and both end at 403.
// FALSE means that there is no row or that this bar was pushed to the next one, and the caller
// must not align.
BOOL CSizingControlBar::NegotiateSpace(int nLength, BOOL bHorz)
{
    int first = 0;
    int last = 0;
    int self = 0;
    if (!GetRowInfo(first, last, self))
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
        // The test uses the smallest possible lengths, so a row is broken only when shrinking
        // cannot make it fit. Since the caller is the first sizing bar of the row, visible bars
        // before it are of other kinds and cannot shrink.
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
            // Other kinds of bar keep their window length, which is taken out of what the sizing
            // bars may share.
            lengthAvail -= windowLength - kOverlap;
        }
    }

    // Positive when the bars are too short for the row and negative when they are too long. A
    // single sizing bar takes all of it at once.
    int diff = lengthAvail - lengthActual;
    if (bars.size() == 1) {
        (bHorz ? m_szHorz.cx : m_szVert.cy) += diff;
        m_bKeepSize = FALSE;
        return TRUE;
    }
    // All sizing bars in a row get the thickness of the thickest one, since a row has a single
    // common thickness.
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
            // The minimum limits shrinking only. A bar already below its minimum may still grow.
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

// Places the bars one after another using the stored sizes, not the old window sizes, so it must
// follow a successful NegotiateSpace. Two horizontal bars 403 wide get their left sides at -2 and
// 399, because each step is the width less the 2 pixels of overlap.
void CSizingControlBar::AlignRow()
{
    int first = 0;
    int last = 0;
    int self = 0;
    if (!GetRowInfo(first, last, self))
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
    // A new layout is requested only after a real move. Requesting it every time would start
    // another layout from within each one.
    if (moved)
        m_pDockSite->DelayRecalcLayout(TRUE);
}

// ---- state in the profile ----

namespace {
// The order must match the values arrays in LoadState and SaveState, which pair keys and fields by
// index.
const char* const kSizeKeys[6] = { "sizeHorzCX", "sizeHorzCY", "sizeVertCX", "sizeVertCY", "sizeFloatCX",
    "sizeFloatCY" };
} // namespace

void CSizingControlBar::LoadState(LPCTSTR lpszProfileName)
{
    // The saved floating frames that hold this bar stand where a frame with a caption would stand; the frame's own
    // state is adjusted here in memory only, since writing it back would move the bar further at every start.
    CDockState state;
    state.LoadState(lpszProfileName);
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (!info->m_bFloating)
            continue;
        for (INT_PTR j = 0; j < info->m_arrBarID.GetSize(); ++j) {
            if (static_cast<UINT>(reinterpret_cast<UINT_PTR>(info->m_arrBarID[j])) != id)
                continue;
            info->m_pointPos.x += 1;
            info->m_pointPos.y += ::GetSystemMetrics(SM_CYSMCAPTION) + 1;
            break;
        }
    }

    CString section;
    // The control ID keeps the bars of one profile apart: profile "Main" and ID 100 give the
    // section "Main-SCBar-100". SaveState must build the same name.
    section.Format("%s-SCBar-%d", lpszProfileName, static_cast<int>(id));
    CWinApp* app = AfxGetApp();
    LONG* values[6] = { &m_szHorz.cx, &m_szHorz.cy, &m_szVert.cx, &m_szVert.cy, &m_szFloat.cx, &m_szFloat.cy };
    const LONG minimums[6] = { m_szMinHorz.cx, m_szMinHorz.cy, m_szMinVert.cx, m_szMinVert.cy, m_szMinFloat.cx,
        m_szMinFloat.cy };
    for (int i = 0; i < 6; ++i) {
        // The present size is passed as the default, so a key that was never written leaves the
        // field alone. Stored values below the minimum are raised to it, so the minimums should be
        // set before loading.
        const int value = static_cast<int>(app->GetProfileInt(section, kSizeKeys[i], static_cast<int>(*values[i])));
        *values[i] = std::max(static_cast<LONG>(value), minimums[i]);
    }
}

BOOL CSizingControlBar::SaveState(LPCTSTR lpszProfileName)
{
    CString section;
    section.Format("%s-SCBar-%d", lpszProfileName, GetDlgCtrlID());
    CWinApp* app = AfxGetApp();
    const LONG values[6] = { m_szHorz.cx, m_szHorz.cy, m_szVert.cx, m_szVert.cy, m_szFloat.cx, m_szFloat.cy };
    BOOL result = FALSE;
    for (int i = 0; i < 6; ++i)
        result = app->WriteProfileInt(section, kSizeKeys[i], static_cast<int>(values[i]));
    return result;
}

// ---- edges ----

CRect CSizingControlBar::GetEdgeRect(UINT nHitTest) const
{
    // The result is in screen coordinates, which suits both the hit test and the drag. An edge
    // that is not enabled gives an empty rectangle, and callers rely on that to skip it. The ends
    // of an edge are shortened by m_cxEdge where it would meet the edges across it.
    CRect rc;
    GetWindowRect(&rc);
    if (m_dwSCBStyle & SCBS_SHOWEDGES)
        rc.DeflateRect(1, 1);
    const BOOL bHorz = IsHorzDocked();
    switch (nHitTest) {
    case HTLEFT:
        if (!(m_dwSCBStyle & SCBS_EDGELEFT))
            return CRect(0, 0, 0, 0);
        rc.right = rc.left + m_cxEdge;
        if (bHorz)
            rc.DeflateRect(0, m_cxEdge);
        break;
    case HTRIGHT:
        if (!(m_dwSCBStyle & SCBS_EDGERIGHT))
            return CRect(0, 0, 0, 0);
        rc.left = rc.right - m_cxEdge;
        if (bHorz)
            rc.DeflateRect(0, m_cxEdge);
        break;
    case HTTOP:
        if (!(m_dwSCBStyle & SCBS_EDGETOP))
            return CRect(0, 0, 0, 0);
        rc.bottom = rc.top + m_cxEdge;
        if (!bHorz)
            rc.DeflateRect(m_cxEdge, 0);
        break;
    case HTBOTTOM:
        if (!(m_dwSCBStyle & SCBS_EDGEBOTTOM))
            return CRect(0, 0, 0, 0);
        rc.top = rc.bottom - m_cxEdge;
        if (!bHorz)
            rc.DeflateRect(m_cxEdge, 0);
        break;
    default:
        return CRect(0, 0, 0, 0);
    }
    return rc;
}

LRESULT CSizingControlBar::OnNcHitTest(CPoint point)
{
    // A floating bar has no edges of its own, since the frame around it does the sizing.
    // Everything outside an edge counts as client area, so a press on the gripper arrives as
    // WM_LBUTTONDOWN and starts a docking drag.
    if (IsFloating())
        return HTCLIENT;
    for (const UINT ht : { HTLEFT, HTTOP, HTRIGHT, HTBOTTOM })
        if (GetEdgeRect(ht).PtInRect(point))
            return ht;
    return HTCLIENT;
}

void CSizingControlBar::AdjustClientRect(CRect& rc, UINT nDockBarID)
{
    // A docked bar of 200 by 200 keeps a client area of 190 by 190, and a floating one 194 by 192,
    // before any room for visible edges is taken off.
    rc.DeflateRect(3, 5, 3, 3);
    if (nDockBarID != AFX_IDW_DOCKBAR_FLOAT)
        rc.DeflateRect(2, 0, 2, 2);
    // The draggable edge faces away from the side the bar is docked to: a bar at the top is sized
    // by its bottom edge. The flags are added to those already set for the neighbours.
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: m_dwSCBStyle |= SCBS_EDGEBOTTOM; break;
    case AFX_IDW_DOCKBAR_BOTTOM: m_dwSCBStyle |= SCBS_EDGETOP; break;
    case AFX_IDW_DOCKBAR_LEFT: m_dwSCBStyle |= SCBS_EDGERIGHT; break;
    case AFX_IDW_DOCKBAR_RIGHT: m_dwSCBStyle |= SCBS_EDGELEFT; break;
    default: break;
    }
    if (m_dwSCBStyle & SCBS_SHOWEDGES) {
        if (m_dwSCBStyle & SCBS_EDGELEFT)
            rc.left += m_cxEdge;
        if (m_dwSCBStyle & SCBS_EDGETOP)
            rc.top += m_cxEdge;
        if (m_dwSCBStyle & SCBS_EDGERIGHT)
            rc.right -= m_cxEdge;
        if (m_dwSCBStyle & SCBS_EDGEBOTTOM)
            rc.bottom -= m_cxEdge;
    }
}

void CSizingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rc(lpncsp->rgrc[0]);
    // The edge flags are rebuilt here from nothing, because the code below and AdjustClientRect
    // only add to them. Without the reset a bar would keep edges from its previous place.
    m_dwSCBStyle &= ~SCBS_EDGEALL;
    if (!IsFloating() && m_pDockBar != nullptr) {
        // The edges between sizing bars of the row can be dragged.
        int self = -1;
        const std::vector<CSizingControlBar*> bars = GetRowSizingBars(&self);
        if (self > 0)
            m_dwSCBStyle |= IsHorzDocked() ? SCBS_EDGELEFT : SCBS_EDGETOP;
        if (self >= 0 && self < static_cast<int>(bars.size()) - 1)
            m_dwSCBStyle |= IsHorzDocked() ? SCBS_EDGERIGHT : SCBS_EDGEBOTTOM;
    }
    AdjustClientRect(rc, m_nDockBarID);
    // A window smaller than its borders, such as the empty one Create makes, would otherwise get
    // an inverted client rectangle.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    lpncsp->rgrc[0] = rc;
}

void CSizingControlBar::PaintGripper(CDC*, const CRect&) { }

void CSizingControlBar::OnNcPaint()
{
    // Drawn off-screen and copied in one go, so dragging does not flicker.
    CWindowDC dc(this);
    CRect rcBar;
    GetWindowRect(&rcBar);
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    rcClient.OffsetRect(-rcBar.left, -rcBar.top);
    // rcBar has to be shifted last, because its left and top are the shift that rcClient needs;
    // once it is moved both are zero.
    rcBar.OffsetRect(-rcBar.left, -rcBar.top);
    if (rcBar.IsRectEmpty())
        return;

    CDC mdc;
    mdc.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcBar.Width(), rcBar.Height());
    CBitmap* oldBitmap = mdc.SelectObject(&bitmap);

    CRect rcDraw = rcBar;
    DrawBorders(&mdc, rcDraw);
    const auto background = reinterpret_cast<HBRUSH>(::GetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND));
    mdc.FillRect(&rcDraw, CBrush::FromHandle(background != nullptr ? background : ::GetSysColorBrush(COLOR_BTNFACE)));
    if (m_dwSCBStyle & SCBS_SHOWEDGES) {
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        for (const UINT ht : { HTLEFT, HTTOP, HTRIGHT, HTBOTTOM }) {
            CRect edge = GetEdgeRect(ht);
            if (edge.IsRectEmpty())
                continue;
            CRect window;
            GetWindowRect(&window);
            edge.OffsetRect(-window.left, -window.top);
            mdc.Draw3dRect(&edge, light, shadow);
        }
    }
    PaintGripper(&mdc, rcClient);

    // The client area is cut out of the copy, so the background drawn in the bitmap does not paint
    // over the child window.
    dc.ExcludeClipRect(&rcClient);
    dc.BitBlt(0, 0, rcBar.Width(), rcBar.Height(), &mdc, 0, 0, SRCCOPY);
    mdc.SelectObject(oldBitmap);
}

void CSizingControlBar::OnPaint()
{
    // The child covers the client area; the frame parts are non-client.
    CPaintDC dc(this);
}

// ---- resizing by an edge ----

void CSizingControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Other presses get no default handling: the frame's own moving or sizing would fight the dock bar.
    if (m_bTracking || IsFloating())
        return;
    // The hit codes from HTLEFT to HTBOTTOMRIGHT are consecutive and cover the sides and corners;
    // OnNcHitTest itself reports just the four sides.
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
        BeginResize(nHitTest, point);
}

void CSizingControlBar::BeginResize(UINT nHitTest, CPoint point)
{
    SetCapture();
    // Pending painting is finished before the line is drawn. If it came later it would wipe part
    // of the line, and the next inversion would leave marks instead of erasing it.
    if (!m_bDragShowContent)
        RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_htEdge = nHitTest;
    m_bTracking = TRUE;

    const BOOL bHorzTracking = m_htEdge == HTLEFT || m_htEdge == HTRIGHT;
    const CRect edge = GetEdgeRect(m_htEdge);
    m_nTrackPosOld = bHorzTracking ? point.x : point.y;
    // Remembers how far from the middle of the edge the press was, so that the line does not jump
    // to the pointer when the drag starts.
    m_nTrackEdgeOfs = m_nTrackPosOld - (bHorzTracking ? edge.CenterPoint().x : edge.CenterPoint().y);
    m_nTrackPosMin = m_nTrackPosMax = m_nTrackPosOld;

    int self = -1;
    const std::vector<CSizingControlBar*> bars = GetRowSizingBars(&self);
    const BOOL bHorz = IsHorzDocked();
    const BOOL alongRow = bHorz == bHorzTracking;
    if (alongRow) {
        // The edge lies between bars[edgeAt - 1] and bars[edgeAt].
        const int edgeAt = self + ((m_htEdge == HTRIGHT || m_htEdge == HTBOTTOM) ? 1 : 0);
        // Each bar can give up what it has above its minimum. With bars of 300 and 200, both with
        // a minimum of 33, the edge between them may move 267 pixels one way and 167 the other.
        for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
            const int spare = bars[i]->LengthOf(bHorz) - bars[i]->MinLengthOf(bHorz);
            if (i < edgeAt)
                m_nTrackPosMin -= spare;
            else
                m_nTrackPosMax += spare;
        }
    } else {
        int minThickness = 0;
        for (CSizingControlBar* bar : bars)
            minThickness = std::max(minThickness, static_cast<int>(bHorz ? bar->m_szMinHorz.cy : bar->m_szMinVert.cx));
        // Across the row all bars change together, so the largest minimum thickness among them
        // sets how far they can shrink. Growth is limited by the view area that the frame has left
        // over.
        const int shrink = (bHorz ? m_szHorz.cy : m_szVert.cx) - minThickness;
        CRect view;
        m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &view);
        const int grow = (bHorzTracking ? view.Width() : view.Height()) - kOverlap;
        if (m_htEdge == HTLEFT || m_htEdge == HTTOP) {
            m_nTrackPosMin -= grow;
            m_nTrackPosMax += shrink;
        } else {
            m_nTrackPosMin -= shrink;
            m_nTrackPosMax += grow;
        }
    }
    InvertResizeLine();
}

void CSizingControlBar::UpdateResize(CPoint point)
{
    const BOOL bHorzTracking = m_htEdge == HTLEFT || m_htEdge == HTRIGHT;
    // std::clamp needs an upper limit not below the lower one. The inner maximum ensures this when
    // a bar is already smaller than its minimum and its spare length is negative.
    const int pos = std::clamp(static_cast<int>(bHorzTracking ? point.x : point.y), m_nTrackPosMin,
        std::max(m_nTrackPosMin, m_nTrackPosMax));
    if (pos == m_nTrackPosOld)
        return;
    // Inverting at the old position erases the line, so this must run before m_nTrackPosOld
    // changes. The call at the end draws it at the new one.
    InvertResizeLine();
    const int delta = pos - m_nTrackPosOld;
    m_nTrackPosOld = pos;
    // Moving a left or top edge toward smaller coordinates makes the bar thicker. A top edge
    // dragged from 500 to 480 has a delta of -20 and a change of 20.
    const int change = (m_htEdge == HTLEFT || m_htEdge == HTTOP) ? -delta : delta;

    int self = -1;
    const std::vector<CSizingControlBar*> bars = GetRowSizingBars(&self);
    const BOOL bHorz = IsHorzDocked();
    if (bHorz != bHorzTracking) {
        const int thickness = (bHorz ? m_szHorz.cy : m_szVert.cx) + change;
        for (CSizingControlBar* bar : bars)
            (bHorz ? bar->m_szHorz.cy : bar->m_szVert.cx) = thickness;
    } else if (self >= 0) {
        // The bar behind the moving edge grows; the bars it moves toward give the length up, nearest first.
        const int edgeAt = self + ((m_htEdge == HTRIGHT || m_htEdge == HTBOTTOM) ? 1 : 0);
        const int count = static_cast<int>(bars.size());
        const int grower = delta > 0 ? edgeAt - 1 : edgeAt;
        const int step = delta > 0 ? 1 : -1;
        if (grower >= 0 && grower < count) {
            int need = std::abs(delta);
            (bHorz ? bars[grower]->m_szHorz.cx : bars[grower]->m_szVert.cy) += need;
            // If the edge moves by 30 and the nearest bar can spare only 10, the next one gives
            // the other 20. The grower gains what the others lose, so the row keeps its total
            // length while the position stays within the limits set by BeginResize.
            for (int i = delta > 0 ? edgeAt : edgeAt - 1; need > 0 && i >= 0 && i < count; i += step) {
                int& length = bHorz ? bars[i]->m_szHorz.cx : bars[i]->m_szVert.cy;
                const int give = std::min(need, std::max(0, length - bars[i]->MinLengthOf(bHorz)));
                length -= give;
                need -= give;
            }
        }
    }
    InvertResizeLine();
    if (m_bDragShowContent)
        m_pDockSite->DelayRecalcLayout();
}

void CSizingControlBar::EndResize()
{
    if (!m_bTracking)
        return;
    InvertResizeLine();
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and OnCaptureChanged would otherwise end the same drag again.
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_pDockSite != nullptr)
        m_pDockSite->DelayRecalcLayout();
}

// Draws or erases the drag line, depending on whether it is there: PATINVERT applied twice
// restores the pixels. Calls must therefore come in pairs with the same position. With
// full-content dragging there is no line, as the layout follows the pointer.
void CSizingControlBar::InvertResizeLine()
{
    if (m_bDragShowContent || m_pDockSite == nullptr || m_pDockBar == nullptr)
        return;
    const BOOL bHorzTracking = m_htEdge == HTLEFT || m_htEdge == HTRIGHT;
    CRect rc = GetEdgeRect(m_htEdge);
    if (IsHorzDocked() != bHorzTracking) {
        // Across the row: the line spans the whole dock bar.
        CRect dock;
        m_pDockBar->GetWindowRect(&dock);
        if (bHorzTracking) {
            rc.top = dock.top + 1;
            rc.bottom = dock.bottom - 1;
        } else {
            rc.left = dock.left + 1;
            rc.right = dock.right - 1;
        }
    }
    const int centre = bHorzTracking ? rc.CenterPoint().x : rc.CenterPoint().y;
    // The windows have not moved yet, so the line is offset from the real edge. For an edge
    // centred at 500 and pressed at 503, a pointer at 520 gives 520 - 3 - 500, or 17 pixels.
    const int offset = m_nTrackPosOld - m_nTrackEdgeOfs - centre;
    rc.OffsetRect(bHorzTracking ? offset : 0, bHorzTracking ? 0 : offset);

    CRect frame;
    m_pDockSite->GetWindowRect(&frame);
    // The device context covers the whole frame window with its origin at the window's corner, so
    // screen coordinates must be made relative to that corner.
    rc.OffsetRect(-frame.left, -frame.top);
    CDC* dc = m_pDockSite->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE);
    if (dc == nullptr)
        return;
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    dc->PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), PATINVERT);
    dc->SelectObject(old);
    m_pDockSite->ReleaseDC(dc);
}

void CSizingControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bTracking) {
        CControlBar::OnMouseMove(nFlags, point);
        return;
    }
    // Tracking works in screen coordinates, like the non-client press that began it, while this
    // message brings client ones.
    ClientToScreen(&point);
    UpdateResize(point);
}

void CSizingControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bTracking)
        EndResize();
    else
        CControlBar::OnLButtonUp(nFlags, point);
}

void CSizingControlBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    // A right click during a drag ends it at the size reached; it does not restore the size from
    // before.
    if (m_bTracking)
        EndResize();
    else
        CControlBar::OnRButtonDown(nFlags, point);
}

void CSizingControlBar::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture to another window ends the drag, since the button release would no longer
    // arrive here.
    if (m_bTracking && (pWnd == nullptr || pWnd->m_hWnd != m_hWnd))
        EndResize();
    CControlBar::OnCaptureChanged(pWnd);
}

// ---- moving and docking ----

void CSizingControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDockBar == nullptr || m_pDockContext == nullptr) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // The dock context expects a screen position. A bar without a dock bar or context was handled
    // above, as it cannot be dragged.
    ClientToScreen(&point);
    m_pDockContext->StartDrag(point);
}

void CSizingControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockBar == nullptr || m_pDockContext == nullptr) {
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    m_pDockContext->ToggleDocking();
}

void CSizingControlBar::OnNcMouseMove(UINT nHitTest, CPoint point) { CWnd::OnNcMouseMove(nHitTest, point); }

// ---- other messages ----

void CSizingControlBar::ReadDragSetting()
{
    // Stays FALSE if the query fails, and the drag then falls back to the inverted line.
    BOOL full = FALSE;
    ::SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    m_bDragShowContent = full;
}

int CSizingControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    ReadDragSetting();
    return 0;
}

void CSizingControlBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CControlBar::OnSettingChange(uFlags, lpszSection);
    ReadDragSetting();
}

void CSizingControlBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // The edges depend on the neighbours, which any move may change.
    lpwndpos->flags |= SWP_FRAMECHANGED;
    CControlBar::OnWindowPosChanging(lpwndpos);
    CWnd* parent = GetParent();
    // The parent may have changed since the last call, so the dock bar ID is read again here.
    // IsFloating and the edge code use this stored value, and it has to be current before the test
    // below.
    m_nDockBarID = parent != nullptr ? static_cast<UINT>(parent->GetDlgCtrlID()) : 0;
    // Tells NegotiateSpace to leave the length of a bar that has just appeared in a row alone for
    // as long as its neighbours can absorb the difference.
    if (!IsFloating() && (lpwndpos->flags & SWP_SHOWWINDOW))
        m_bKeepSize = TRUE;
    // A bar hidden in the middle of an edge drag ends the drag.
    if (m_bTracking && (lpwndpos->flags & SWP_HIDEWINDOW))
        EndResize();
}

void CSizingControlBar::OnClose()
{
    // Only the frame hides the bar (its close button); a close request leaves it as it is.
}

void CSizingControlBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    if (!(m_dwSCBStyle & SCBS_SIZECHILD))
        return;
    // Only the first child is fitted to the client area, so a bar with SCBS_SIZECHILD is expected
    // to hold a single window.
    CWnd* child = GetWindow(GW_CHILD);
    if (child == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    child->MoveWindow(&rc);
}

LRESULT CSizingControlBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    CWnd* frame = m_pDockBar != nullptr ? m_pDockBar->GetParent() : nullptr;
    // IsFloating is also true for a bar whose parent is no side dock bar, so the class of the
    // frame is checked before the cast.
    if (IsFloating() && frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        // The floating frame's caption shows the bar's title.
        m_pDockBar->SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        static_cast<CFrameWnd*>(frame)->DelayRecalcLayout();
    }
    (void)wParam;
    return result;
}

// ---- CSizingBarDockContext ----

void CSizingBarDockContext::StartDrag(CPoint pt)
{
    if (m_pDockSite == nullptr)
        m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr)
        return;
    m_bDragging = TRUE;
    InitLoop();
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = m_ptStart = pt;
    // All the outlines the drag may show are prepared before the pointer moves: docked
    // horizontally, docked vertically and floating. The docked sizes pass through CalcFixedLayout,
    // while LM_MRUWIDTH returns the stored floating size unchanged.
    m_rectDragHorz = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK));
    m_rectDragVert = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_VERTDOCK));
    // The floating frame has a sizing border and no caption of its own.
    CRect floating(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH));
    CMiniFrameWnd::CalcBorders(&floating, WS_THICKFRAME);
    floating.DeflateRect(2, 2);
    m_rectFrameDragHorz = m_rectFrameDragVert = floating;
    AdjustRectangle(m_rectDragHorz, pt);
    AdjustRectangle(m_rectDragVert, pt);
    AdjustRectangle(m_rectFrameDragHorz, pt);
    AdjustRectangle(m_rectFrameDragVert, pt);
    // The docking side under the pointer has to be known before Move draws the first outline.
    // Track then runs the drag.
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    Move(pt);
    Track();
}

// ---- CSizingMiniDockFrameWnd ----

IMPLEMENT_DYNCREATE(CSizingMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CSizingMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_NCLBUTTONDOWN()
    ON_WM_GETMINMAXINFO()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CSizingMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // The framework's floating frame is what a sizing bar starts in; it changes at its first position change.
    return CMiniDockFrameWnd::Create(pParent, dwBarStyle);
}

// The frame's first child is its dock bar, and that one's first child is the bar. The result is
// null when either is missing or the bar is of another kind, and the handlers below then leave the
// work to the framework.
CSizingControlBar* CSizingMiniDockFrameWnd::FindSizingBar() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    const HWND dock = ::GetWindow(m_hWnd, GW_CHILD);
    const HWND bar = dock != nullptr ? ::GetWindow(dock, GW_CHILD) : nullptr;
    return bar != nullptr ? DYNAMIC_DOWNCAST(CSizingControlBar, CWnd::FromHandlePermanent(bar)) : nullptr;
}

void CSizingMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // The caption, the close button and frames holding other bars keep the framework's behaviour.
    // For a sizing bar the call below goes past CMiniDockFrameWnd straight to CMiniFrameWnd.
    if (nHitTest == HTCAPTION || nHitTest == HTCLOSE || FindSizingBar() == nullptr) {
        CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
        return;
    }
    // The border sizes the frame itself; the bar follows through WM_SIZE.
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CSizingMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMiniDockFrameWnd::OnGetMinMaxInfo(lpMMI);
    CSizingControlBar* bar = FindSizingBar();
    if (bar == nullptr)
        return;
    CRect rc(CPoint(0, 0), bar->m_szMinFloat + CSize(4, 4));
    CMiniFrameWnd::CalcBorders(&rc, WS_THICKFRAME);
    lpMMI->ptMinTrackSize.x = rc.Width();
    lpMMI->ptMinTrackSize.y = rc.Height();
}

void CSizingMiniDockFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // MFS_4THICKFRAME also marks a frame that has not been converted yet. It is removed below, so
    // the change happens once per frame, and OnSize tests the same bit to see whether it is done.
    if ((GetStyle() & MFS_4THICKFRAME) != 0) {
        if (CSizingControlBar* bar = FindSizingBar()) {
            // From now on the bar's gripper moves the frame and any part of its border sizes it.
            lpwndpos->flags |= SWP_NOSIZE | SWP_FRAMECHANGED;
            m_wndDockBar.ModifyStyle(0, WS_CLIPCHILDREN);
            ModifyStyle(MFS_4THICKFRAME | WS_CAPTION | WS_SYSMENU, 0);
            DelayRecalcLayout();
            bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    CMiniDockFrameWnd::OnWindowPosChanging(lpwndpos);
}

void CSizingMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    // Sizes reported before the conversion belong to the framework's own frame and are not stored.
    // Afterwards a client width of 196 is kept as a floating width of 200, matching the 2 pixels a
    // side that StartDrag takes off.
    if (!(GetStyle() & MFS_4THICKFRAME)) {
        CSizingControlBar* bar = FindSizingBar();
        if (bar != nullptr && bar->IsWindowVisible())
            bar->m_szFloat = CSize(cx + 4, cy + 4);
    }
    CMiniDockFrameWnd::OnSize(nType, cx, cy);
}
