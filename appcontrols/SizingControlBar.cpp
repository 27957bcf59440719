/*
 * A control bar that docks, floats and is resized by dragging its edges. Each position change
 * records the dock bar it sits in and forces WM_NCCALCSIZE, which marks in m_dwSCBStyle the edges
 * that can be dragged. GetEdgeRect turns those marks into screen rectangles, and hit testing,
 * painting and dragging all rely on them. A press on an edge runs BeginResize, mouse moves run
 * UpdateResize, and EndResize finishes with a new layout. The drag changes the stored docked sizes
 * of the bars in the row, and LoadState and SaveState keep those sizes in the profile.
 */
#include "appcontrols/SizingControlBar.h"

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

} // namespace

// In a docked size one part is the length along the row and the other the thickness across it: cx
// and cy in m_szHorz, but cy and cx in m_szVert.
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
    // The CBRS_ bits belong to the bar and are kept here. They are masked out of the window style
    // below, so that Windows does not read them as style bits of its own.
    m_dwStyle = dwStyle & CBRS_ALL;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; OnLButtonDblClk toggles docking
    // on it.
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
        ::GetSysColorBrush(COLOR_BTNFACE));
    const DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CLIPCHILDREN;
    return CWnd::Create(cls, lpszWindowName, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL, UINT nID,
    DWORD dwStyle)
{
    // One size serves all three states and replaces the constructor's defaults. It is set before
    // the window exists, so the first layout already finds it.
    m_szHorz = m_szVert = m_szFloat = sizeDefault;
    return Create(lpszWindowName, pParentWnd, nID, dwStyle);
}

void CSizingControlBar::EnableDocking(DWORD dwDockStyle)
{
    // The bar's own context goes in before the base class call, which in MFC creates a plain
    // CDockContext when none is set. A second call keeps the existing context.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CSizingBarDockContext(this);
    CControlBar::EnableDocking(dwDockStyle);
}

// Floating is decided by exclusion: whatever is not one of the four side dock bars counts,
// including the id 0 that OnWindowPosChanging stores for a bar without a parent.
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

// ---- state in the profile ----

namespace {
// The order is shared with the value arrays in LoadState and SaveState and with the minimums; a
// key moved here must move in all of them.
const char* const kSizeKeys[6] = { "sizeHorzCX", "sizeHorzCY", "sizeVertCX", "sizeVertCY", "sizeFloatCX",
    "sizeFloatCY" };
} // namespace

void CSizingControlBar::LoadState(LPCTSTR lpszProfileName)
{
    // A saved floating frame that holds this bar is moved by the caption it no longer has, on the loaded copy only:
    // written back, the move would add up at every start. (The frame's own LoadBarState restores the frame's saved
    // window position as it is, so nothing else needs the adjusted copy.)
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

    // The section is specific to the bar: profile name "Main" and control id 500 give
    // "Main-SCBar-500".
    CString section;
    section.Format("%s-SCBar-%d", lpszProfileName, static_cast<int>(id));
    CWinApp* app = AfxGetApp();
    LONG* values[6] = { &m_szHorz.cx, &m_szHorz.cy, &m_szVert.cx, &m_szVert.cy, &m_szFloat.cx, &m_szFloat.cy };
    const LONG minimums[6] = { m_szMinHorz.cx, m_szMinHorz.cy, m_szMinVert.cx, m_szMinVert.cy, m_szMinFloat.cx,
        m_szMinFloat.cy };
    for (int i = 0; i < 6; ++i) {
        // The current size is the default, so a missing key changes nothing unless the size is
        // below its minimum. A stored sizeHorzCX of 10 is raised to 33 under the constructor's
        // minimum.
        const int value = static_cast<int>(app->GetProfileInt(section, kSizeKeys[i], static_cast<int>(*values[i])));
        *values[i] = std::max(static_cast<LONG>(value), minimums[i]);
    }
}

// Writes the section that LoadState reads, so the profile name and the bar's control id must stay
// the same from one run to the next for the sizes to be found again.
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
    // Works in screen coordinates, as WM_NCHITTEST points are. An edge that is not enabled yields
    // an empty rectangle, which contains no point and is skipped when painting.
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
        // In a horizontal row the side edges stop short of the corners, which go to the top and
        // bottom edges. With m_cxEdge 5 and a bar 100 high without SCBS_SHOWEDGES, the left edge
        // covers heights 5 to 95.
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
        // The reverse holds outside a horizontal row: here the top and bottom edges give up the
        // corners to the side edges.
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

// Everything that is not an edge is reported as client area, borders included. Presses there
// therefore arrive as WM_LBUTTONDOWN and move the bar instead of resizing it.
LRESULT CSizingControlBar::OnNcHitTest(CPoint point)
{
    if (IsFloating())
        return HTCLIENT;
    for (const UINT ht : { HTLEFT, HTTOP, HTRIGHT, HTBOTTOM })
        if (GetEdgeRect(ht).PtInRect(point))
            return ht;
    return HTCLIENT;
}

void CSizingControlBar::AdjustClientRect(CRect& rc, UINT nDockBarID)
{
    // A docked bar without SCBS_SHOWEDGES loses 5 pixels on each side (3+2, 5+0, 3+2, 3+2), so 200
    // by 100 leaves a client area of 190 by 90. In a floating dock bar it loses 3, and 5 at the
    // top.
    rc.DeflateRect(3, 5, 3, 3);
    if (nDockBarID != AFX_IDW_DOCKBAR_FLOAT)
        rc.DeflateRect(2, 0, 2, 2);
    // Adds the edge that faces the middle of the frame, which changes the thickness of the row. It
    // joins the edges between neighbours already set by OnNcCalcSize.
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
    // Starts from no edges, since the dock side and the neighbours may have changed since the last
    // calculation.
    m_dwSCBStyle &= ~SCBS_EDGEALL;
    if (!IsFloating() && m_pDockBar != nullptr) {
        // The edges between sizing bars of the row can be dragged.
        int self = -1;
        // A bar with neighbours on both sides gets both edges, the first and last bar of a row one
        // each, and a bar alone in its row none.
        const std::vector<CSizingControlBar*> bars = GetRowSizingBars(&self);
        if (self > 0)
            m_dwSCBStyle |= IsHorzDocked() ? SCBS_EDGELEFT : SCBS_EDGETOP;
        if (self >= 0 && self < static_cast<int>(bars.size()) - 1)
            m_dwSCBStyle |= IsHorzDocked() ? SCBS_EDGERIGHT : SCBS_EDGEBOTTOM;
    }
    // Must follow the neighbour test: it takes the room for visible edges from the flags as they
    // stand by now.
    AdjustClientRect(rc, m_nDockBarID);
    // A bar smaller than its borders would give an inverted rectangle: a docked bar of width 0
    // comes out with left 5 and right -5, and right is put back to 5.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    lpncsp->rgrc[0] = rc;
}

// Draws nothing here. OnNcPaint calls it after the edges, with the client rectangle in window
// coordinates.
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
    // A window DC has its origin at the window's corner. The client rectangle must be shifted
    // first, because the next line sets rcBar's own origin to zero and the distance would be lost.
    rcClient.OffsetRect(-rcBar.left, -rcBar.top);
    rcBar.OffsetRect(-rcBar.left, -rcBar.top);
    if (rcBar.IsRectEmpty())
        return;

    CDC mdc;
    mdc.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcBar.Width(), rcBar.Height());
    CBitmap* oldBitmap = mdc.SelectObject(&bitmap);

    // A copy, because DrawBorders takes the rectangle by reference and the final BitBlt needs
    // rcBar whole.
    CRect rcDraw = rcBar;
    DrawBorders(&mdc, rcDraw);
    const auto background = reinterpret_cast<HBRUSH>(::GetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND));
    mdc.FillRect(&rcDraw, CBrush::FromHandle(background != nullptr ? background : ::GetSysColorBrush(COLOR_BTNFACE)));
    if (m_dwSCBStyle & SCBS_SHOWEDGES) {
        for (const UINT ht : { HTLEFT, HTTOP, HTRIGHT, HTBOTTOM }) {
            CRect edge = GetEdgeRect(ht);
            if (edge.IsRectEmpty())
                continue;
            // rcBar no longer holds the screen position, so it is fetched again to bring the edge
            // into window coordinates.
            CRect window;
            GetWindowRect(&window);
            edge.OffsetRect(-window.left, -window.top);
            mdc.DrawEdge(&edge, BDR_RAISEDINNER, BF_RECT);
        }
    }
    PaintGripper(&mdc, rcClient);

    // Keeps the copy off the client area, where it would paint over the child.
    dc.ExcludeClipRect(&rcClient);
    dc.BitBlt(0, 0, rcBar.Width(), rcBar.Height(), &mdc, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before its destructor runs, since GDI does not delete a
    // selected bitmap.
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
    if (m_bTracking || IsFloating() || m_pDockSite == nullptr)
        return;
    // OnNcHitTest reports just the four sides out of this range, and those are the codes
    // GetEdgeRect has rectangles for.
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
        BeginResize(nHitTest, point);
}

void CSizingControlBar::BeginResize(UINT nHitTest, CPoint point)
{
    // With the capture, moves and the button release reach this window even when the pointer is
    // outside it.
    SetCapture();
    // Pending painting is finished before the line is drawn. Painted later, it would wipe out part
    // of the line, and the next inversion would leave marks instead of removing it.
    if (!m_bDragShowContent)
        RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_htEdge = nHitTest;
    m_bTracking = TRUE;

    const BOOL bHorzTracking = m_htEdge == HTLEFT || m_htEdge == HTRIGHT;
    const CRect edge = GetEdgeRect(m_htEdge);
    m_nTrackPosOld = bHorzTracking ? point.x : point.y;
    // Remembers how far from the middle of the edge the press was, so the line does not jump to
    // the pointer: a press at 203 on an edge centred at 201 gives 2.
    m_nTrackEdgeOfs = m_nTrackPosOld - (bHorzTracking ? edge.CenterPoint().x : edge.CenterPoint().y);
    m_nTrackPosMin = m_nTrackPosMax = m_nTrackPosOld;

    int self = -1;
    const std::vector<CSizingControlBar*> bars = GetRowSizingBars(&self);
    const BOOL bHorz = IsHorzDocked();
    // True when the drag shifts length between neighbours; otherwise it changes the thickness of
    // the whole row.
    const BOOL alongRow = bHorz == bHorzTracking;
    if (alongRow) {
        // The edge lies between bars[edgeAt - 1] and bars[edgeAt].
        const int edgeAt = self + ((m_htEdge == HTRIGHT || m_htEdge == HTBOTTOM) ? 1 : 0);
        // The edge can move back by the spare length of the bars before it and forward by that of
        // the bars after it. Two bars of 200 and 250 with a minimum of 33 allow 167 back and 217
        // forward.
        for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
            const int spare = bars[i]->LengthOf(bHorz) - bars[i]->MinLengthOf(bHorz);
            if (i < edgeAt)
                m_nTrackPosMin -= spare;
            else
                m_nTrackPosMax += spare;
        }
    } else {
        // The bars of a row share one thickness, so the largest minimum among them is the limit:
        // with a thickness of 200 and minimums of 32 and 60, the row can shrink by 140.
        int minThickness = 0;
        for (CSizingControlBar* bar : bars)
            minThickness = std::max(minThickness, static_cast<int>(bHorz ? bar->m_szMinHorz.cy : bar->m_szMinVert.cx));
        const int shrink = (bHorz ? m_szHorz.cy : m_szVert.cx) - minThickness;
        CRect view;
        // reposQuery moves nothing; it just reports the room the bars leave for the view, which is
        // what the row can grow into.
        m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &view);
        const int grow = (bHorzTracking ? view.Width() : view.Height()) - kOverlap;
        // A left or top edge thickens the row when it moves toward smaller coordinates, so the two
        // limits change places.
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
    // std::clamp requires that the upper limit is not below the lower one. If the range comes out
    // inverted, as when a bar is already under its minimum, the lower limit is used for both.
    const int pos = std::clamp(static_cast<int>(bHorzTracking ? point.x : point.y), m_nTrackPosMin,
        std::max(m_nTrackPosMin, m_nTrackPosMax));
    if (pos == m_nTrackPosOld)
        return;
    // Removes the line at its old place, so it must run before m_nTrackPosOld changes.
    InvertResizeLine();
    const int delta = pos - m_nTrackPosOld;
    m_nTrackPosOld = pos;
    // Dragging a left edge from 500 to 480 gives a delta of -20 and a change of +20. Used for the
    // thickness alone; the branch along the row works from delta.
    const int change = (m_htEdge == HTLEFT || m_htEdge == HTTOP) ? -delta : delta;

    int self = -1;
    const std::vector<CSizingControlBar*> bars = GetRowSizingBars(&self);
    const BOOL bHorz = IsHorzDocked();
    if (bHorz != bHorzTracking) {
        // Taken from this bar and given to all bars of the row, which evens out any differences
        // between them.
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
            // With bars of 200, 50 and 250 and a minimum of 33, moving the first inner edge by +60
            // makes the first bar 260; the second gives 17 and the third 43, leaving 33 and 207.
            // The total stays 500.
            for (int i = delta > 0 ? edgeAt : edgeAt - 1; need > 0 && i >= 0 && i < count; i += step) {
                int& length = bHorz ? bars[i]->m_szHorz.cx : bars[i]->m_szVert.cy;
                // A bar already below its minimum gives nothing, rather than a negative amount
                // that would lengthen it.
                const int give = std::min(need, std::max(0, length - bars[i]->MinLengthOf(bHorz)));
                length -= give;
                need -= give;
            }
        }
    }
    InvertResizeLine();
    // Without live dragging the new sizes are just stored for now, and the layout waits for
    // EndResize.
    if (m_bDragShowContent && m_pDockSite != nullptr)
        m_pDockSite->DelayRecalcLayout();
}

// Ends a drag from whichever event comes first: button release, right press, lost capture or
// hiding. The sizes reached so far are kept, as nothing restores the earlier ones.
void CSizingControlBar::EndResize()
{
    if (!m_bTracking)
        return;
    InvertResizeLine();
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and OnCaptureChanged would otherwise come back in here and invert the line again.
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_pDockSite != nullptr)
        m_pDockSite->DelayRecalcLayout();
}

// Inverts pixels, so a second call at the same position restores the screen. The calls must stay
// paired: one in BeginResize, two for each move, one in EndResize.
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
    // The bar itself has not moved yet, so the line is shifted from the real edge. With the
    // pointer at 250, a press offset of 2 and the edge centred at 201, the shift is 47.
    const int offset = m_nTrackPosOld - m_nTrackEdgeOfs - centre;
    rc.OffsetRect(bHorzTracking ? offset : 0, bHorzTracking ? 0 : offset);

    CRect frame;
    m_pDockSite->GetWindowRect(&frame);
    rc.OffsetRect(-frame.left, -frame.top);
    // The DC covers the whole frame window and is not clipped to exclude its children, so the line
    // shows on top of the bars and the view.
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
    // WM_MOUSEMOVE gives client coordinates, while the tracking limits were set from the screen
    // coordinates of the non-client press.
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
    if (m_bTracking)
        EndResize();
    else
        CControlBar::OnRButtonDown(nFlags, point);
}

void CSizingControlBar::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture to another window means the button release may never arrive, so the drag
    // ends here.
    if (m_bTracking && (pWnd == nullptr || pWnd->m_hWnd != m_hWnd))
        EndResize();
    CControlBar::OnCaptureChanged(pWnd);
}

// ---- moving and docking ----

void CSizingControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Moving needs both a dock bar and the context made by EnableDocking; without them the press
    // gets the plain window handling.
    if (m_pDockBar == nullptr || m_pDockContext == nullptr) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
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
    // Preset so that a failed query leaves the drag on the inverted line instead of live layout.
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
    // The user can switch full window dragging while the program runs, so it is read again.
    ReadDragSetting();
}

void CSizingControlBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // The edges depend on the neighbours, which any move may change.
    lpwndpos->flags |= SWP_FRAMECHANGED;
    CControlBar::OnWindowPosChanging(lpwndpos);
    CWnd* parent = GetParent();
    // The parent dock bar's control id tells where the bar is docked. It must be current before
    // the IsFloating test below and before the frame calculation that SWP_FRAMECHANGED brings
    // about.
    m_nDockBarID = parent != nullptr ? static_cast<UINT>(parent->GetDlgCtrlID()) : 0;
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
    // Just the first child in Z order is stretched over the client area; others keep their place.
    CWnd* child = GetWindow(GW_CHILD);
    if (child == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    child->MoveWindow(&rc);
}

LRESULT CSizingControlBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // Runs first, so the bar has stored its own text before the title is passed on.
    const LRESULT result = Default();
    CWnd* frame = m_pDockBar != nullptr ? m_pDockBar->GetParent() : nullptr;
    if (IsFloating() && frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        // The floating frame's caption shows the bar's title.
        m_pDockBar->SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        // In MFC a floating frame takes its caption from its dock bar during layout, so the text
        // set above needs a layout to appear.
        static_cast<CFrameWnd*>(frame)->DelayRecalcLayout();
    }
    (void)wParam;
    return result;
}
