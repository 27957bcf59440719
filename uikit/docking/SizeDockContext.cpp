/*
 * Runs the drag that docks or floats a resizable bar. StartDrag prepares six rectangles around the
 * grab point, locks the desktop and enters Track, whose loop passes mouse moves to Move and keys
 * to OnKey. Both lead to CanDock, which stores the landing place in m_rectDrop and returns the
 * side, zero meaning that the bar would float, and then to DrawFocusRect. Releasing the button
 * runs EndDrag, which ends the tracking first and then docks or floats. The bar, and this context
 * with it, can be destroyed while messages are handled, so the code checks for that before it
 * touches members again.
 */
#include "uikit/docking/SizeDockContext.h"

#include "afx/ControlBar.h"
#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/FrameWnd.h"
#include "afx/MiniFrameWnd.h"
#include "afx/WinApp.h"
#include "resources/resource.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "win/input.h"
#include "win/modalloop.h"
#include "win/sysparams.h"

namespace {
// A docked length this close to the frame's inside length is shown as a third of it.
constexpr int kNearlyFull = 16;
constexpr DWORD kTopBottom = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD kLeftRight = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
} // namespace

CSizeDockContext::CSizeDockContext(CControlBar* pBar)
    : CDockContext(pBar)
{
}

CSizeDockContext::~CSizeDockContext()
{
    // The bar goes while its drag runs (its frame was destroyed): the loop learns it and nothing stays locked.
    if (m_pLoopGone != nullptr)
        *m_pLoopGone = TRUE;
    CancelLoop();
}

void CSizeDockContext::SetStatusText(UINT nID) const
{
    // A drag can end while the application is closing, when the main window is already gone.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && ::IsWindow(pMain->m_hWnd))
        pMain->SendMessage(WM_SETMESSAGESTRING, nID);
}

CRect CSizeDockContext::InsideArea() const
{
    CRect area;
    // reposQuery only measures what the bars leave free and moves nothing. The side dock bars are
    // then added back: a free area from 100 to 700 with a left dock bar 100 wide starts at 0.
    m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &area);
    m_pDockSite->ClientToScreen(&area);
    for (UINT id : { static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT) }) {
        CControlBar* pDock = m_pDockSite->GetControlBar(id);
        if (pDock == nullptr || !pDock->IsWindowVisible())
            continue;
        CRect rect;
        pDock->GetWindowRect(&rect);
        if (id == AFX_IDW_DOCKBAR_LEFT)
            area.left -= rect.Width();
        else
            area.right += rect.Width();
    }
    return area;
}

CRect CSizeDockContext::FloatingFrameRect(CRect rect, DWORD dwAlign) const
{
    // The frame the bar would float in tells its own borders.
    CMiniFrameWnd* pFrame = m_pDockSite->CreateFloatingFrame(dwAlign);
    if (pFrame == nullptr) {
        CMiniFrameWnd::CalcBorders(&rect);
        return rect;
    }
    // The frame exists just to be measured. Its DestroyWindow also deletes the object, so pFrame
    // must not be used after it.
    pFrame->CalcWindowRect(&rect);
    pFrame->DestroyWindow();
    return rect;
}

void CSizeDockContext::ToggleDocking()
{
    if (auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(m_pBar); pSizeBar != nullptr && pSizeBar->IsInMDIFloatWnd())
        return;
    CDockContext::ToggleDocking();
}

void CSizeDockContext::StartDrag(CPoint pt)
{
    auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(m_pBar);
    if (pSizeBar == nullptr) {
        CDockContext::StartDrag(pt);
        return;
    }
    if (m_bTracking || pSizeBar->IsInMDIFloatWnd() || !BeginDragAt(pt))
        return;
    m_ptDragStart = pt;
    const HWND bar = m_pBar->m_hWnd;
    if ((m_dwDockStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_ANY)
        SetStatusText(IDS_PREVENT_DOCKING);
    m_bTracking = TRUE; // from here every end passes through CancelLoop
    // Paints are dispatched before the desktop is locked, since locked windows cannot draw. They
    // may also destroy the bar and this context, so the check uses the local handle and touches no
    // member when the window is gone.
    if (!DispatchPendingPaints() || !::IsWindow(bar)) {
        if (::IsWindow(bar))
            CancelLoop();
        return;
    }

    const CRect area = InsideArea();
    CRect window;
    m_pBar->GetWindowRect(&window);
    const CPoint at = window.TopLeft();
    const CSize horz = pSizeBar->GetHorzSize();
    const CSize vert = pSizeBar->GetVertSize();
    const CSize floating = pSizeBar->GetFloatSize();
    m_rectRow = CRect(area.left, at.y, area.right, at.y + horz.cy);
    m_rectColumn = CRect(at.x, area.top, at.x + vert.cx, area.bottom);
    // With an inside width of 900, a bar 884 or wider is shown 300 wide, while one of 883 keeps
    // its width.
    const int horzWidth = horz.cx >= area.Width() - kNearlyFull ? area.Width() / 3 : horz.cx;
    const int vertHeight = vert.cy >= area.Height() - kNearlyFull ? area.Height() / 3 : vert.cy;
    m_rectDragHorz = CRect(at.x, at.y, at.x + horzWidth, at.y + horz.cy);
    m_rectDragVert = CRect(at.x, at.y, at.x + vert.cx, at.y + vertHeight);
    const BOOL horzDocked = (m_dwStyle & kTopBottom) != 0 && !(m_dwStyle & CBRS_FLOATING);
    m_rectFrameDragHorz = FloatingFrameRect(CRect(at, floating), horzDocked ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    m_rectFrameDragVert = m_rectFrameDragHorz;
    // Creating and destroying the measuring frame sends messages, so the bar is checked again.
    if (!::IsWindow(bar))
        return;
    // The rectangles may be smaller than the bar itself, so each is shifted where needed to keep
    // the pointer within it.
    for (CRect* rect : { &m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert, &m_rectRow,
             &m_rectColumn })
        AdjustRectangle(*rect, pt);

    const HWND desktop = ::GetDesktopWindow();
    m_bLocked = ::LockWindowUpdate(desktop);
    // A locked desktop clips ordinary drawing; DCX_LOCKWINDOWUPDATE lets this DC draw the drag
    // frame all the same. LockWindowUpdate can fail, so the flag follows its result.
    m_hDesktopDC = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | (m_bLocked ? DCX_LOCKWINDOWUPDATE : 0));
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    Move(pt);
    // This stays the last step, because the context may no longer exist when Track returns.
    Track();
}

void CSizeDockContext::Move(CPoint pt)
{
    // The shift is relative to the previous point, so m_ptLast has to be updated with each move or
    // the rectangles would drift from the pointer.
    const CPoint offset = pt - m_ptLast;
    for (CRect* rect : { &m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert, &m_rectRow,
             &m_rectColumn })
        rect->OffsetRect(offset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

void CSizeDockContext::OnKey(int nChar, BOOL bDown)
{
    if (nChar == VK_CONTROL)
        UpdateState(&m_bForceFrame, bDown);
}

void CSizeDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue)
{
    // A held key repeats WM_KEYDOWN; an unchanged flag ends here without another hit test or
    // redraw.
    if (*pFlag == bNewValue)
        return;
    *pFlag = bNewValue;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

DWORD CSizeDockContext::CanDock()
{
    m_pOverDockBar = nullptr;
    // A side of the frame first (row or column), then the place in it.
    struct Side {
        DWORD sides;
        const CRect* strip;
        const CRect* drag;
        bool horz;
    };
    // Rows are tried before columns, so where both would fit, as in a corner, the top or bottom
    // side wins. The long strip finds the side, the drag rectangle then the dock bar on it.
    for (const Side& side : { Side { kTopBottom, &m_rectRow, &m_rectDragHorz, true },
             Side { kLeftRight, &m_rectColumn, &m_rectDragVert, false } }) {
        const DWORD style = m_dwDockStyle & side.sides;
        if (style == 0)
            continue;
        const DWORD dock = m_pDockSite->CanDock(*side.strip, style);
        if (dock == 0)
            continue;
        m_rectDrop = *side.strip;
        CDockBar* pDock = nullptr;
        if (m_pDockSite->CanDock(*side.drag, style, &pDock) != 0 && pDock != nullptr) {
            m_pOverDockBar = pDock;
            // Into a row holding others the bar takes its share of the row; into a new row its drag rectangle.
            m_rectDrop = *side.drag;
            const auto* pSizeDock = dynamic_cast<CUISizeDockBar*>(pDock);
            // With a strip 900 wide and two other bars in the row, the drop rectangle becomes 300
            // wide.
            const int others = pSizeDock != nullptr ? pSizeDock->CountBarsInRowAt(m_pBar, side.drag) : 0;
            if (others > 0 && side.horz)
                m_rectDrop.right = m_rectDrop.left + side.strip->Width() / (others + 1);
            else if (others > 0)
                m_rectDrop.bottom = m_rectDrop.top + side.strip->Height() / (others + 1);
        }
        return dock;
    }
    return 0;
}

CDockBar* CSizeDockContext::GetDockBar()
{
    if (m_dwOverDockStyle == 0)
        return nullptr;
    CDockBar* pDock = nullptr;
    m_pDockSite->CanDock(m_rectDrop, m_dwOverDockStyle, &pDock);
    // The shrunken drop rectangle may miss the dock bar that the drag rectangle touched, so the
    // one CanDock remembered serves as fallback.
    return pDock != nullptr ? pDock : m_pOverDockBar;
}

void CSizeDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    // A drag can be cancelled before the DC is acquired; there is no frame to erase then.
    if (m_hDesktopDC == nullptr)
        return;
    CSize size(1, 1);
    CRect rect;
    CBrush* white = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CBrush* dither = CDC::GetHalftoneBrush();
    CBrush* brush = white;
    if (m_dwOverDockStyle != 0) {
        rect = m_rectDrop;
        rect.InflateRect(-1, -1); // looks pushed into the dock bar
    } else {
        size.cx = ::GetSystemMetrics(SM_CXFRAME) - 1;
        size.cy = ::GetSystemMetrics(SM_CYFRAME) - 1;
        rect = m_rectFrameDragHorz;
        brush = dither;
    }
    // With a zero border the call below takes away the last frame and draws no new one.
    if (bRemoveRect)
        size.cx = size.cy = 0;
    CDC::FromHandle(m_hDesktopDC)->DrawDragRect(&rect, size, m_bRectDrawn ? &m_rectLast : nullptr, m_sizeLast,
        brush, m_bDitherLast ? dither : white);
    // The next call erases by these values, so they must describe exactly what was just drawn.
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = brush == dither;
    m_bRectDrawn = !bRemoveRect;
}

BOOL CSizeDockContext::Track()
{
    const HWND bar = m_pBar->m_hWnd;
    if (::GetCapture() != nullptr && ::GetCapture() != bar) {
        CancelLoop();
        return FALSE;
    }
    ::SetCapture(bar);
    BOOL gone = FALSE;
    // The destructor sets this local through the pointer, which lets the loop learn of the
    // context's end without reading the context.
    m_pLoopGone = &gone;
    m_bLoopDone = m_bLoopCancelled = FALSE;
    win::ModalLoop loop;
    loop.filterCode = MSGF_MOVE;
    loop.window = bar;
    loop.kind = "dockdrag";
    // gone is tested first, because m_bLoopDone may not be read once the context is destroyed.
    loop.done = [&] { return gone || m_bLoopDone || !::IsWindow(bar) || ::GetCapture() != bar; };
    loop.filter = [&](MSG& msg) {
        switch (msg.message) {
        case WM_LBUTTONUP:
            if (CPoint(msg.pt) != m_ptLast)
                Move(msg.pt);
            // Set before EndDrag, since docking or floating can destroy the bar and with it this
            // context.
            m_bLoopDone = TRUE;
            EndDrag();
            return true;
        case WM_MOUSEMOVE:
            Move(msg.pt);
            return true;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE && msg.message == WM_KEYDOWN)
                m_bLoopDone = m_bLoopCancelled = TRUE;
            else
                OnKey(static_cast<int>(msg.wParam), msg.message == WM_KEYDOWN);
            return true;
        case WM_RBUTTONDOWN:
            m_bLoopDone = m_bLoopCancelled = TRUE;
            return true;
        default:
            return false; // dispatched as usual (timers, painting)
        }
    };
    const win::ModalResult result = win::RunModalLoop(loop);
    if (gone)
        return FALSE; // the context went with its bar, which ended the drag
    // gone leaves scope with this call, so the pointer to it must not stay behind.
    m_pLoopGone = nullptr;
    // The loop also ends when the capture is lost or the window goes. m_bLoopDone is still unset
    // then, so the drag is not accepted.
    const BOOL accepted = result == win::ModalResult::Done && m_bLoopDone && !m_bLoopCancelled;
    if (!accepted)
        CancelLoop();
    return accepted;
}

void CSizeDockContext::CancelLoop()
{
    if (!m_bTracking)
        return;
    // Cleared first, so a call that comes back here while the capture is being released returns at
    // once.
    m_bTracking = FALSE;
    // The frame is erased while the desktop DC still exists; after its release it would stay on
    // the screen.
    DrawFocusRect(TRUE);
    if (m_pBar->m_hWnd != nullptr && ::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    if (m_bLocked)
        ::LockWindowUpdate(nullptr);
    m_bLocked = FALSE;
    if (m_hDesktopDC != nullptr)
        ::ReleaseDC(nullptr, m_hDesktopDC);
    m_hDesktopDC = nullptr;
    m_bRectDrawn = FALSE;
    m_bDragging = FALSE;
    SetStatusText(AFX_IDS_IDLEMESSAGE);
}

void CSizeDockContext::EndDrag()
{
    // Ending the tracking first unlocks the desktop, so the layout that follows can paint.
    CancelLoop();
    // A press and release on the same spot is a click and leaves the bar where it is.
    if (m_ptLast == m_ptDragStart)
        return;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    if (m_dwOverDockStyle != 0) {
        CDockBar* pDock = GetDockBar();
        if (pDock == nullptr)
            return;
        // The dropped size is stored before docking, so that the layout already finds it.
        if (auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(m_pBar)) {
            if (m_dwOverDockStyle & kTopBottom)
                pSizeBar->SetHorzSize(m_rectDrop.Size());
            else
                pSizeBar->SetVertSize(m_rectDrop.Size());
        }
        auto* pSizeDock = dynamic_cast<CUISizeDockBar*>(pDock);
        const CDockBar* pPrevious = m_pBar->m_pDockBar;
        // Taken before docking for comparison. The row is adjusted if the bar came from another
        // dock bar or the layout changed; a drop that changes neither leaves the row's sizes
        // alone.
        const int signature = pSizeDock != nullptr ? pSizeDock->GetLayoutSignature() : 0;
        CRect rect = m_rectDrop;
        // The framework's ToggleDocking returns the bar to this remembered place, which it expects
        // in the dock bar's client coordinates.
        m_uMRUDockID = static_cast<UINT>(pDock->GetDlgCtrlID());
        m_rectMRUDockPos = rect;
        pDock->ScreenToClient(&m_rectMRUDockPos);
        CUISizeDockBar::DockBarInto(pDock, m_pBar, &rect);
        if (pSizeDock != nullptr && (pPrevious != pDock || pSizeDock->GetLayoutSignature() != signature)) {
            pSizeDock->AdjustRowForBar(m_pBar);
            pSizeDock->ForgetLayoutSignature();
        }
        m_pDockSite->RecalcLayout();
        return;
    }
    m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
    m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    if (::IsWindow(m_pBar->m_hWnd))
        m_pBar->SendMessage(WM_SIZEBAR_FLOATFRAMECHANGED);
}
