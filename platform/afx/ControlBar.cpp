/*
 * Gives a frame's bars their shared behaviour: registration, layout, painting, dragging, tips and
 * idle updates. A bar created directly in a frame registers there, and OnSizeParent then cuts its
 * strip from the rectangle passed along, so bars handled earlier lie further out. A delayed show
 * or hide waits in m_nStateFlags until a layout that moves windows, or the idle handler, carries
 * it out. m_pDockSite and m_pDockBar tie the bar to its frame and dock bar; OnDestroy undoes both
 * links before the window is gone.
 */
#include "afx/ControlBar.h"

#include "afx/AfxFormat.h"
#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/FrameWnd.h"
#include "win/commctrl.h"
#include "win/crt.h"
#include "win/sysparams.h"
#include "win/tooltips.h"

#include <algorithm>

namespace {
constexpr UINT_PTR kFlyByTimer = 0xE000; // polls whether the pointer has left the bar after a fly-by prompt
constexpr UINT kFlyByPollMs = 200;
} // namespace

// For the string "Open a file\nOpen" the prompt is "Open a file" and the tip is "Open". Either
// output may be null. TRUE means that the string was loaded, not that it has a tip, so WindowProc
// also tests the tip for being empty.
BOOL AfxGetCommandTexts(UINT nID, CString* pPrompt, CString* pTip)
{
    CString full;
    if (nID == 0 || !full.LoadString(nID))
        return FALSE;
    if (pPrompt != nullptr)
        AfxExtractSubString(*pPrompt, full, 0);
    if (pTip != nullptr)
        AfxExtractSubString(*pTip, full, 1);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // A bar destroyed as an object (a member of its frame) leaves its frame's list and its dock bar.
    if (m_pDockSite != nullptr)
        m_pDockSite->RemoveControlBar(this);
    delete m_pDockContext;
    // Cleared because DestroyWindow below can still bring messages to this object, and the mouse
    // handlers test this pointer.
    m_pDockContext = nullptr;
    // Inside a destructor this call runs CControlBar's own DestroyWindow, not an override in a
    // derived class, whose part is already destroyed.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// The new style is stored before the hook runs, so an override of OnBarStyleChange already sees it
// in m_dwStyle. Setting the same style again does not call the hook.
void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle == dwStyle)
        return;
    const DWORD old = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(old, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) { }

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    // The frame around the bar: the mini frame while it floats, the dock site while it is docked.
    for (CWnd* p = GetParent(); p != nullptr; p = p->GetParent())
        if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, p))
            return frame;
    return m_pDockSite;
}

// A dock bar answers from its own flag, another bar from the dock bar that holds it. A bar in no
// dock bar is not floating.
BOOL CControlBar::IsFloating() const
{
    if (IsDockBar())
        return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar != nullptr && m_pDockBar->m_bFloating;
}

// The drag context is made once and kept: a later call with 0 clears the permitted sides but
// leaves the context in place.
void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    if (m_pDockContext == nullptr && dwDockStyle != 0)
        m_pDockContext = new CDockContext(this);
    // The owner answers the bar's commands even while it floats in a mini frame.
    if (m_hWnd != nullptr && m_hWndOwner == nullptr && ::GetWindow(m_hWnd, GW_OWNER) == nullptr)
        SetOwner(GetParent());
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 means "as long as there is room"; OnSizeParent cuts it down to the space available. A
    // stretched horizontal bar therefore asks for (32767, 0) here, and a derived class has to
    // supply the thickness.
    return CSize(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    const DWORD style = m_dwStyle;
    if (style & CBRS_BORDER_LEFT)
        rect.left += 2;
    if (style & CBRS_BORDER_TOP)
        rect.top += 2;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= 2;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2;
    // Both bits are masked and compared with the gripper bit alone, so a floating bar has no
    // gripper even when the style asks for one.
    const bool gripper = (style & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz) {
        // With the default borders, a left border line and a gripper, the left edge moves by 2 + 6
        // + (2 + 3 + 2) = 15 pixels.
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if (gripper)
            rect.left += CX_BORDER_GRIPPER + CX_GRIPPER + CX_BORDER_GRIPPER;
    } else {
        // The borders turn with the bar: the cx values apply to the ends of its length and the cy
        // values to its long sides. By default a vertical bar loses 6 pixels at top and bottom and
        // 1 at each side.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if (gripper)
            rect.top += CY_BORDER_GRIPPER + CY_GRIPPER + CY_BORDER_GRIPPER;
    }
}

// BF_ADJUST shrinks rect past the lines drawn, so the caller gets back the area inside them.
// DoPaint relies on this when it passes the same rect to DrawGripper.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    const DWORD style = m_dwStyle;
    if (!(style & CBRS_BORDER_ANY))
        return;
    // Each bordered side: an etched pair of lines, the sides after the first starting inside it.
    if (style & CBRS_BORDER_TOP)
        pDC->DrawEdge(&rect, EDGE_ETCHED, BF_TOP | BF_ADJUST);
    if (style & CBRS_BORDER_BOTTOM)
        pDC->DrawEdge(&rect, EDGE_ETCHED, BF_BOTTOM | BF_ADJUST);
    if (style & CBRS_BORDER_LEFT)
        pDC->DrawEdge(&rect, EDGE_ETCHED, BF_LEFT | BF_ADJUST);
    if (style & CBRS_BORDER_RIGHT)
        pDC->DrawEdge(&rect, EDGE_ETCHED, BF_RIGHT | BF_ADJUST);
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    CRect grip;
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        grip = CRect(CPoint(rect.left + CX_BORDER_GRIPPER, rect.top + m_cyTopBorder),
            CSize(CX_GRIPPER, rect.Height() - m_cyTopBorder - m_cyBottomBorder));
    } else {
        // Lies across the top of a vertical bar: in a 30-pixel wide rect with default borders the
        // line is 28 wide and 3 high.
        grip = CRect(CPoint(rect.left + m_cyTopBorder, rect.top + CY_BORDER_GRIPPER),
            CSize(rect.Width() - m_cyTopBorder - m_cyBottomBorder, CY_GRIPPER));
    }
    pDC->DrawEdge(&grip, BDR_RAISEDINNER, BF_RECT);
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rect);
}

void CControlBar::EraseNonClient()
{
    // Nothing moves or changes size; SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again,
    // so the non-client area is worked out afresh.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::CalcInsideNonClient(NCCALCSIZE_PARAMS* lpncsp, BOOL bHorz) const
{
    // Starting from an empty rectangle turns CalcInsideRect's result into signed insets. With
    // default borders and no lines or gripper it is (6, 1, -6, -1), which is why the right and
    // bottom are added below, not subtracted.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    RECT& rc = lpncsp->rgrc[0];
    rc.left += inside.left;
    rc.top += inside.top;
    rc.right += inside.right;
    rc.bottom += inside.bottom;
    // A window smaller than its borders gets an empty client area instead of an inverted one.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
}

CRect CControlBar::FillNonClient(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    // At this point window is in client coordinates, so its negated corner is the client area's
    // offset within the window: a left of -8 moves client right by 8. This must come before window
    // itself is moved to the origin.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    // Keeps the fill off the client area. The exclusion stays in dc after the return, so later
    // drawing of the borders is clipped as well.
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
    return window;
}

// The earlier request is dropped first and a new one noted only if it differs from the window's
// real state. Show followed by hide on a hidden bar thus leaves nothing pending.
void CControlBar::DelayShow(BOOL bShow)
{
    m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
    const bool visible = (GetStyle() & WS_VISIBLE) != 0;
    if (bShow && !visible)
        m_nStateFlags |= delayShow;
    else if (!bShow && visible)
        m_nStateFlags |= delayHide;
}

BOOL CControlBar::IsVisible() const
{
    if (m_nStateFlags & delayHide)
        return FALSE;
    return (m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE);
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dwStyle = (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | (GetStyle() & WS_VISIBLE);
    if (!(m_nStateFlags & (delayHide | delayShow)))
        return dwStyle;
    UINT swp = 0;
    if (m_nStateFlags & delayHide) {
        if (dwStyle & WS_VISIBLE)
            swp = SWP_HIDEWINDOW;
    } else if (!(dwStyle & WS_VISIBLE)) {
        swp = SWP_SHOWWINDOW;
    }
    // The window is already in the requested state, so the request is finished without touching
    // it.
    if (swp == 0) {
        m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
        return dwStyle;
    }
    // Laid out as if already shown or hidden; the window follows only when the layout really moves windows.
    dwStyle ^= WS_VISIBLE;
    if (lpLayout != nullptr && lpLayout->hDWP != nullptr) {
        m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
        SetWindowPos(nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return dwStyle;
}

// The item's id is the child window's control id. Hidden children are skipped, while disabled ones
// still count as items, so a press on them does not pick up the bar.
INT_PTR CControlBar::HitTestItem(CPoint point) const
{
    const HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (child == nullptr || child == m_hWnd)
        return -1;
    return ::GetDlgCtrlID(child);
}

BOOL CControlBar::DestroyWindow()
{
    // A floating bar goes with its mini frame.
    if (m_hWnd != nullptr && !IsDockBar() && IsFloating()) {
        CFrameWnd* mini = GetDockingFrame();
        // GetDockingFrame falls back to the dock site when no parent frame is found; without this
        // test, destroying a bar could take the main frame with it.
        if (mini != nullptr && mini != m_pDockSite)
            return mini->DestroyWindow();
    }
    if (m_pDockBar != nullptr && !IsDockBar())
        m_pDockBar->RemoveControlBar(this, -1, FALSE);
    return CWnd::DestroyWindow();
}

void CControlBar::PostNcDestroy()
{
    // The object is gone after this, so nothing may use it once the window is destroyed. The flag
    // suits only bars created with new.
    if (m_bAutoDelete)
        delete this;
}

// The owner is tried before the parents so that a floating bar still reaches the frame that owns
// it, not the mini frame around it.
CFrameWnd* CControlBar::GetTargetFrame() const
{
    CWnd* owner = GetOwner();
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, owner))
        return frame;
    return GetDockingFrame();
}

// ---- messages ----

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        // A tool tip asking for a button's text: the command's string after "\n".
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr != nullptr && hdr->code == TTN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            // With TTF_IDISHWND set, idFrom holds a window handle and the command is that window's
            // control id; otherwise idFrom is the command itself.
            const UINT id = (info->uFlags & TTF_IDISHWND) ? static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom)))
                                                          : static_cast<UINT>(hdr->idFrom);
            CString tip;
            if (AfxGetCommandTexts(id, nullptr, &tip) && !tip.IsEmpty()) {
                // The text goes into the notification's own buffer, cut to fit with its
                // terminator, because tip is destroyed on return. If no tip was found, the request
                // falls through to the normal routing and the owner may answer it.
                lstrcpyn(info->szText, tip, static_cast<int>(sizeof info->szText));
                info->lpszText = info->szText;
                return 0;
            }
        }
        [[fallthrough]];
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // The bar's own map (and the child's reflection) first; the owner answers the rest.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        CWnd* owner = GetOwner();
        // A bar that is its own owner would otherwise send the message to itself without end.
        if (owner == nullptr || owner == this)
            return 0;
        return owner->SendMessage(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Bars created in a frame belong to it (a floating frame's dock bar is created in the main frame for this).
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) {
        m_pDockSite = frame;
        frame->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // Out of its dock bar's rows (no placeholder, no layout): the window is going away with its frame or alone.
    if (m_pDockBar != nullptr && !IsDockBar()) {
        // Runs backwards so that RemoveAt does not shift entries still to be visited.
        for (INT_PTR i = m_pDockBar->m_arrBars.GetSize() - 1; i >= 0; --i)
            if (m_pDockBar->m_arrBars[i] == this)
                m_pDockBar->m_arrBars.RemoveAt(i);
        m_pDockBar = nullptr;
    }
    if (m_pDockSite != nullptr) {
        m_pDockSite->RemoveControlBar(this);
        // Cleared so that the destructor does not ask the frame to remove the bar a second time.
        m_pDockSite = nullptr;
    }
    CWnd::OnDestroy();
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

HBRUSH CControlBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    LRESULT result = 0;
    // The child chooses its brush first, then the owner, then the default handling; a zero result
    // passes the choice on.
    if (pWnd != nullptr && pWnd->SendChildNotifyLastMsg(&result) && result != 0)
        return reinterpret_cast<HBRUSH>(result);
    CWnd* owner = GetOwner();
    if (owner != nullptr && owner != this) {
        // The owner needs the raw message parameters, and this handler has received them already
        // wrapped as objects.
        const MSG* msg = GetCurrentMessage();
        if (const LRESULT brush = owner->SendMessage(msg->message, msg->wParam, msg->lParam))
            return reinterpret_cast<HBRUSH>(brush);
    }
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on the bar's empty space picks the bar up.
    if (m_pDockBar != nullptr && m_pDockContext != nullptr && HitTestItem(point) == -1) {
        // StartDrag is given screen coordinates, while the mouse message carries client ones.
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockBar != nullptr && m_pDockContext != nullptr && HitTestItem(point) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_dwStyle & CBRS_FLYBY)
        SetStatusText(HitTestItem(point));
    CWnd::OnMouseMove(nFlags, point);
}

// Acts only when the hit changes, so repeated mouse moves over one item send nothing. Going from
// -1 to 5 shows prompt 5 and starts the timer; going from 5 to -1 restores the idle message and
// stops it. statusSet ensures that a prompt is taken away only if this bar put one up.
void CControlBar::SetStatusText(INT_PTR nHit)
{
    CFrameWnd* frame = GetTargetFrame();
    if (frame == nullptr || nHit == m_nFlyByHit)
        return;
    m_nFlyByHit = nHit;
    if (nHit > 0) {
        frame->SendMessage(WM_SETMESSAGESTRING, static_cast<WPARAM>(nHit));
        m_nStateFlags |= statusSet;
        SetTimer(kFlyByTimer, kFlyByPollMs);
    } else if (m_nStateFlags & statusSet) {
        m_nStateFlags &= ~static_cast<UINT>(statusSet);
        frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        KillTimer(kFlyByTimer);
    }
}

void CControlBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFlyByTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // Once the pointer is outside, the bar gets no more mouse moves, so the position has to be
    // polled.
    POINT pt {};
    ::GetCursorPos(&pt);
    if (::WindowFromPoint(pt) != m_hWnd)
        SetStatusText(-1);
}

int CControlBar::OnMouseActivate(CWnd*, UINT, UINT)
{
    // Clicking a bar never takes the activation or the focus from the view.
    return MA_NOACTIVATE;
}

// Takes a strip off layout->rect for the bars that follow. In a rectangle of 800 by 600, a top bar
// wanting 32767 by 28 is cut to 800 by 28 and moves the top to 28. The same bar at the bottom is
// placed from 572 to 600 and moves the bottom to 572.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const DWORD style = RecalcDelayShow(layout);
    if (!(style & WS_VISIBLE) || !(style & CBRS_ALIGN_ANY))
        return 0;
    CRect rect(layout->rect);
    const CSize avail = rect.Size();
    DWORD mode = layout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        mode |= LM_HORZ | LM_MRUWIDTH;
    else if (style & CBRS_ORIENT_HORZ)
        mode |= LM_HORZ | LM_HORZDOCK;
    else
        mode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, mode);
    size.cx = std::min(size.cx, avail.cx);
    size.cy = std::min(size.cy, avail.cy);
    if (style & CBRS_ORIENT_HORZ) {
        // Thicknesses add up because bars on the same side stack; along the length the longest bar
        // counts.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (style & CBRS_ALIGN_TOP) {
            layout->rect.top += size.cy;
        } else if (style & CBRS_ALIGN_BOTTOM) {
            rect.top = rect.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else if (style & CBRS_ORIENT_VERT) {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (style & CBRS_ALIGN_LEFT) {
            layout->rect.left += size.cx;
        } else if (style & CBRS_ALIGN_RIGHT) {
            rect.left = rect.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // Without hDWP the pass only measures: the rectangle and totals above are updated, but no
    // window moves.
    if (layout->hDWP != nullptr)
        AfxRepositionWindow(layout, m_hWnd, &rect);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    const bool visible = (GetStyle() & WS_VISIBLE) != 0;
    UINT swp = 0;
    if ((m_nStateFlags & delayHide) && visible)
        swp = SWP_HIDEWINDOW;
    else if ((m_nStateFlags & delayShow) && !visible)
        swp = SWP_SHOWWINDOW;
    // Both requests are dropped even if the window already matches, so a stale one cannot act
    // later.
    m_nStateFlags &= ~static_cast<UINT>(delayShow | delayHide);
    if (swp != 0)
        SetWindowPos(nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A hidden bar, or one in a hidden dock bar, has nothing to show.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // Being inside a hidden dock bar does not clear the bar's own WS_VISIBLE bit, so the dock bar
    // is tested separately.
    if (m_pDockBar != nullptr && !(m_pDockBar->GetStyle() & WS_VISIBLE))
        return 0;
    if (CFrameWnd* target = GetTargetFrame())
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}
