/*
 * Tracks the mouse while a control bar is dragged or its floating frame is resized, then docks,
 * floats or resizes the bar on release. A drag begins by building four screen rectangles, one per
 * orientation for docking and for floating; each mouse move shifts them together, asks the dock
 * site whether a side accepts the bar, and redraws the outline. A resize uses the same modal loop
 * and the same outline drawing, but lets the bar's own layout pick the size. m_bDragging tells the
 * loop which of the two is running, so it must be set before tracking starts. The positions
 * remembered at the end are what a later toggle goes back to.
 */
#include "afx/DockContext.h"

#include "afx/ControlBar.h"
#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/FrameWnd.h"
#include "afx/MiniFrameWnd.h"
#include "win/input.h"
#include "win/modalloop.h"
#include "win/sysparams.h"

#include <algorithm>

namespace {
// CBRS_ORIENT_HORZ covers both the top and bottom sides, so a single one of them is enough. Horz
// and Vert can both be true for a dock style that allows sides of each kind.
bool Horz(DWORD style) { return (style & CBRS_ORIENT_HORZ) != 0; }
bool Vert(DWORD style) { return (style & CBRS_ORIENT_VERT) != 0; }
constexpr int kBorder2 = 2;
} // namespace

// The dock site may still be null here if the bar has none yet; the entry points look it up again
// later. The float position (-1, -1) marks a bar that has not floated, which ToggleDocking tests
// for.
CDockContext::CDockContext(CControlBar* pBar)
    : m_ptMRUFloatPos(-1, -1)
    , m_pBar(pBar)
    , m_pDockSite(pBar->m_pDockSite)
{
    m_rectMRUDockPos.SetRectEmpty();
}

CDockContext::~CDockContext() = default;

void CDockContext::AdjustRectangle(CRect& rect, CPoint pt)
{
    // Each axis moves by the distance the point lies outside, or by 0 when it is within. With left
    // 100, right 200 and pt.x 230, dx is 30 and the rectangle becomes 130 to 230, its size
    // unchanged.
    const int dx = pt.x < rect.left ? pt.x - rect.left : (pt.x > rect.right ? pt.x - rect.right : 0);
    const int dy = pt.y < rect.top ? pt.y - rect.top : (pt.y > rect.bottom ? pt.y - rect.bottom : 0);
    rect.OffsetRect(dx, dy);
}

// Resets what a previous drag or resize left behind. It leaves m_bDragging, m_ptLast and m_ptStart
// alone, so the callers set those themselves.
void CDockContext::InitLoop()
{
    if (m_pDockSite == nullptr)
        m_pDockSite = m_pBar->m_pDockSite;
    // Pending painting is done before the first XOR outline appears; a repaint underneath it would
    // keep the second XOR from restoring the screen.
    m_pDockSite->UpdateWindow();
    m_rectLast.SetRectEmpty();
    m_sizeLast.cx = m_sizeLast.cy = 0;
    m_bDitherLast = FALSE;
    m_bRectDrawn = FALSE;
    m_bFlip = FALSE;
    // Ctrl held when the drag starts keeps the bar floating from the first move.
    m_bForceFrame = ::GetKeyState(VK_CONTROL) < 0;
    m_bCancelled = FALSE;
    m_bDone = FALSE;
    // Both styles are copied once, so the whole drag is judged by the orientation and allowed
    // sides the bar had at its start.
    m_dwStyle = m_pBar->GetBarStyle();
    m_dwDockStyle = m_pBar->m_dwDockStyle;
}

// Ends tracking whether it succeeded or not: EndDrag and EndResize call it too. A second call is
// harmless, because the outline is by then marked as not drawn and the capture is released only if
// the bar still holds it.
void CDockContext::CancelLoop()
{
    DrawFocusRect(TRUE);
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    m_bDragging = FALSE;
}

BOOL CDockContext::BeginDragAt(CPoint pt)
{
    if (m_pDockSite == nullptr)
        m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr)
        return FALSE;
    m_bDragging = TRUE;
    InitLoop();
    m_ptLast = m_ptStart = pt;
    return TRUE;
}

void CDockContext::TrackFrom(CPoint pt)
{
    // The rectangles start from the bar's own corner and may have another shape than the bar, so
    // the pointer can lie outside them until they are shifted.
    AdjustRectangle(m_rectDragHorz, pt);
    AdjustRectangle(m_rectDragVert, pt);
    AdjustRectangle(m_rectFrameDragHorz, pt);
    AdjustRectangle(m_rectFrameDragVert, pt);
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    // m_ptLast already equals pt, so this moves nothing; it draws the first outline before any
    // mouse message arrives.
    Move(pt);
    Track();
}

void CDockContext::StartDrag(CPoint pt)
{
    if (!BeginDragAt(pt))
        return;
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    // A dynamic bar is asked for its horizontal, vertical and floating sizes. Its two floating
    // rectangles are equal, since its orientation does not affect the floating shape.
    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        const CSize horz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
        const CSize vert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
        const CSize floating = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        m_rectDragHorz = CRect(rect.TopLeft(), horz);
        m_rectDragVert = CRect(rect.TopLeft(), vert);
        m_rectFrameDragHorz = CRect(rect.TopLeft(), floating);
        m_rectFrameDragVert = CRect(rect.TopLeft(), floating);
    } else {
        const bool horzNow = Horz(m_dwStyle);
        // A fixed bar keeps its present rectangle for the current orientation and needs a layout
        // only for the other one.
        const CSize other = m_pBar->CalcDynamicLayout(-1, horzNow ? LM_VERTDOCK : (LM_HORZ | LM_HORZDOCK));
        if (horzNow) {
            m_rectDragHorz = rect;
            // Centres the upright shape under the pointer, taking the bar's present height as its
            // width. For a bar 30 high grabbed at x 250, the left edge is 250 - 15 = 235.
            m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), other);
        } else {
            m_rectDragVert = rect;
            m_rectDragHorz = CRect(CPoint(pt.x - other.cx / 2, rect.top), other);
        }
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
    }
    // The floating frames are the bar with the mini frame's borders around it.
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragHorz);
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragVert);
    // Takes 2 pixels back off each side after CalcBorders has added the frame, so the outline is 4
    // narrower and 4 lower than the computed frame.
    m_rectFrameDragHorz.InflateRect(-kBorder2, -kBorder2);
    m_rectFrameDragVert.InflateRect(-kBorder2, -kBorder2);
    TrackFrom(pt);
}

// Shifts all four rectangles by the step since the last point, even those not on show, so that a
// change of side or a key press can switch to another one already in place.
void CDockContext::Move(CPoint pt)
{
    const CPoint offset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(offset);
    m_rectFrameDragHorz.OffsetRect(offset);
    m_rectDragVert.OffsetRect(offset);
    m_rectFrameDragVert.OffsetRect(offset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

void CDockContext::OnKey(int nChar, BOOL bDown)
{
    // Neither key moves the pointer, so the outline has to be refreshed from here instead of from
    // Move.
    if (nChar == VK_CONTROL)
        UpdateState(&m_bForceFrame, bDown);
    if (nChar == VK_SHIFT)
        UpdateState(&m_bFlip, bDown);
}

// pFlag points at m_bForceFrame or m_bFlip. Repeated key-down messages with an unchanged value
// return early, without testing the dock site or redrawing.
void CDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue)
{
    if (*pFlag == bNewValue)
        return;
    *pFlag = bNewValue;
    // Flipping means something only for a bar that docks both ways.
    m_bFlip = Horz(m_dwDockStyle) && Vert(m_dwDockStyle) && m_bFlip;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

// Returns the side that would accept the bar at its present place, or 0 to float. The bar's own
// orientation, or the flipped one, is tried first; a bar that cannot dock horizontally goes
// straight to the vertical test.
DWORD CDockContext::CanDock()
{
    bool horz = Horz(m_dwStyle);
    if (m_bFlip)
        horz = !horz;
    DWORD dock = 0;
    // Masking out the vertical sides leaves just top and bottom to be tested with the horizontal
    // rectangle; the vertical case mirrors this.
    if (horz && Horz(m_dwDockStyle))
        dock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_VERT));
    else if (Vert(m_dwDockStyle))
        dock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_HORZ));
    // With Shift down the user has chosen the orientation, so there is no fallback to the other
    // one.
    if (m_bFlip)
        return dock;
    // The other orientation docks only where both rectangles agree, so the bar does not flicker between sides.
    if (dock == 0 && Horz(m_dwDockStyle)) {
        const DWORD other = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_VERT));
        dock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_VERT));
        dock = dock == other ? dock : 0;
    }
    if (dock == 0 && Vert(m_dwDockStyle)) {
        const DWORD other = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_HORZ));
        dock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_HORZ));
        dock = dock == other ? dock : 0;
    }
    return dock;
}

// Repeats the dock site's test with the side already chosen, this time to get the dock bar itself.
// The result is null if no bar accepts the rectangle.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    CDockBar* bar = nullptr;
    if (Horz(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_VERT), &bar);
    if (bar == nullptr && Vert(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle & ~static_cast<DWORD>(CBRS_ORIENT_HORZ), &bar);
    return bar;
}

// Erases the previous outline and draws the new one in a single DrawDragRect call on the screen
// DC. Erasing works by repeating the XOR, so m_rectLast, m_sizeLast and m_bDitherLast must
// describe exactly what was drawn last.
void CDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    CSize size(1, 1);
    CRect rect;
    CBrush* white = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CBrush* dither = CDC::GetHalftoneBrush();
    CBrush* brush = white;
    if (Horz(m_dwOverDockStyle)) {
        rect = m_rectDragHorz;
    } else if (Vert(m_dwOverDockStyle)) {
        rect = m_rectDragVert;
    } else {
        // Floating: the thick frame of a window.
        size.cx = ::GetSystemMetrics(SM_CXFRAME) - 1;
        size.cy = ::GetSystemMetrics(SM_CYFRAME) - 1;
        const bool horz = (Horz(m_dwStyle) && !m_bFlip) || (Vert(m_dwStyle) && m_bFlip);
        rect = horz ? m_rectFrameDragHorz : m_rectFrameDragVert;
        brush = dither;
    }
    // A zero thickness gives the new outline no area, so the call only erases the old one.
    if (bRemoveRect)
        size.cx = size.cy = 0;
    if (Horz(m_dwOverDockStyle) || Vert(m_dwOverDockStyle))
        rect.InflateRect(-1, -1); // looks pushed into the dock bar
    const HDC hdc = ::GetDC(nullptr);
    // Returning before the fields below change keeps them matching what is really on the screen.
    if (hdc == nullptr)
        return;
    CDC* dc = CDC::FromHandle(hdc);
    dc->DrawDragRect(&rect, size, m_bRectDrawn ? &m_rectLast : nullptr, m_sizeLast, brush,
        m_bDitherLast ? dither : white);
    ::ReleaseDC(nullptr, hdc);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = brush == dither;
    m_bRectDrawn = !bRemoveRect;
}

// Rectangles and msg.pt are both in screen coordinates, so no conversion is needed in the loop. If
// another window already holds the capture, tracking does not start.
BOOL CDockContext::Track()
{
    if (::GetCapture() != nullptr && ::GetCapture() != m_pBar->m_hWnd)
        return FALSE;
    // The handle is kept apart from m_pBar so that the loop can still test it with IsWindow if the
    // window is destroyed meanwhile.
    const HWND bar = m_pBar->m_hWnd;
    ::SetCapture(bar);
    win::ModalLoop loop;
    loop.filterCode = MSGF_MOVE;
    loop.window = bar;
    loop.kind = "dockdrag";
    // Losing the capture ends the loop with m_bDone still FALSE, which counts as a cancel below.
    loop.done = [&] { return m_bDone || !::IsWindow(bar) || ::GetCapture() != bar; };
    loop.filter = [&](MSG& msg) {
        switch (msg.message) {
        case WM_LBUTTONUP:
            // A press released where it began is a click (the first of a double click): nothing moves.
            if (m_bDragging && CPoint(msg.pt) == m_ptStart) {
                m_bCancelled = TRUE;
                CancelLoop();
            } else if (m_bDragging) {
                EndDrag();
            } else {
                EndResize();
            }
            m_bDone = TRUE;
            return true;
        case WM_MOUSEMOVE:
            if (m_bDragging)
                Move(msg.pt);
            else
                Stretch(msg.pt);
            return true;
        case WM_KEYUP:
            if (m_bDragging)
                OnKey(static_cast<int>(msg.wParam), FALSE);
            return true;
        case WM_KEYDOWN:
            if (m_bDragging)
                OnKey(static_cast<int>(msg.wParam), TRUE);
            // This also ends a resize; EndResize is then not reached and no new size is committed.
            if (msg.wParam == VK_ESCAPE) {
                m_bCancelled = m_bDone = TRUE;
                CancelLoop();
            }
            return true;
        case WM_RBUTTONDOWN:
            m_bCancelled = m_bDone = TRUE;
            CancelLoop();
            return true;
        default:
            return false; // dispatched as usual (timers, painting)
        }
    };
    win::RunModalLoop(loop);
    const BOOL accepted = m_bDone && !m_bCancelled;
    if (!accepted && ::IsWindow(bar))
        CancelLoop();
    return accepted;
}

// The outline is erased first, before docking or floating repaints the windows beneath it.
// CancelLoop leaves m_dwOverDockStyle and the drag rectangles intact, and the rest relies on them.
void CDockContext::EndDrag()
{
    CancelLoop();
    if (m_dwOverDockStyle != 0) {
        CDockBar* dockBar = GetDockBar(m_dwOverDockStyle);
        if (dockBar == nullptr)
            return;
        CRect rect = Vert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
        m_uMRUDockID = static_cast<UINT>(dockBar->GetDlgCtrlID());
        // The remembered place is relative to the dock bar, so it stays valid when the frame
        // window moves; DockControlBar is given the screen rectangle.
        m_rectMRUDockPos = rect;
        dockBar->ScreenToClient(&m_rectMRUDockPos);
        m_pDockSite->DockControlBar(m_pBar, dockBar, &rect);
        m_pDockSite->RecalcLayout();
        return;
    }
    // Chooses the same orientation as the floating outline in DrawFocusRect. A dynamic bar is
    // treated as horizontal whatever its docked side.
    const bool horz = (m_dwStyle & CBRS_SIZE_DYNAMIC) || (Horz(m_dwStyle) && !m_bFlip) || (Vert(m_dwStyle) && m_bFlip);
    m_dwMRUFloatStyle = (horz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_ptMRUFloatPos = horz ? m_rectFrameDragHorz.TopLeft() : m_rectFrameDragVert.TopLeft();
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

void CDockContext::StartResize(int nHitTest, CPoint pt)
{
    if (m_pDockSite == nullptr)
        m_pDockSite = m_pBar->m_pDockSite;
    m_bDragging = FALSE;
    InitLoop();
    m_nHitTest = nHitTest;
    m_ptStart = m_ptLast = pt;
    // A floating bar sits in a dock bar, which sits in the mini frame, hence the parent's parent.
    CWnd* frame = m_pBar->GetParent() != nullptr ? m_pBar->GetParent()->GetParent() : nullptr;
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_rectRequestedSize = m_rectActualSize = rect;
    if (frame != nullptr)
        frame->GetWindowRect(&m_rectActualFrameSize);
    else
        m_rectActualFrameSize = rect;
    // Holds four border widths, not a place. A bar spanning 110 to 310 inside a frame spanning 100
    // to 320 gives 10 on the left and 10 on the right.
    m_rectFrameBorders = CRect(m_rectActualSize.left - m_rectActualFrameSize.left,
        m_rectActualSize.top - m_rectActualFrameSize.top, m_rectActualFrameSize.right - m_rectActualSize.right,
        m_rectActualFrameSize.bottom - m_rectActualSize.bottom);
    Track();
}

// The pointer's movement gathers in m_rectRequestedSize while the layout's answer goes to
// m_rectActualSize. Keeping them apart means movement too small to change the layout is not lost
// but adds up.
void CDockContext::Stretch(CPoint pt)
{
    const CPoint offset = pt - m_ptLast;
    m_ptLast = pt;
    switch (m_nHitTest) {
    case HTLEFT: m_rectRequestedSize.left += offset.x; break;
    case HTRIGHT: m_rectRequestedSize.right += offset.x; break;
    case HTTOP: m_rectRequestedSize.top += offset.y; break;
    case HTBOTTOM: m_rectRequestedSize.bottom += offset.y; break;
    // Other hit tests, corners among them, leave the outline as it is.
    default: return;
    }
    const bool byHeight = m_nHitTest == HTTOP || m_nHitTest == HTBOTTOM;
    const int length = byHeight ? m_rectRequestedSize.Height() : m_rectRequestedSize.Width();
    // Without LM_COMMIT this only asks for a size; EndResize makes the committing call.
    const CSize size = m_pBar->CalcDynamicLayout(length, LM_HORZ | (byHeight ? LM_LENGTHY : 0));
    CRect actual = m_rectRequestedSize;
    // The edge opposite the dragged one stays put. With right at 400 and a layout width of 180,
    // dragging the left edge puts it at 220.
    if (m_nHitTest == HTLEFT)
        actual.left = actual.right - size.cx;
    else
        actual.right = actual.left + size.cx;
    if (m_nHitTest == HTTOP)
        actual.top = actual.bottom - size.cy;
    else
        actual.bottom = actual.top + size.cy;
    m_rectActualSize = actual;
    m_rectActualFrameSize = CRect(actual.left - m_rectFrameBorders.left, actual.top - m_rectFrameBorders.top,
        actual.right + m_rectFrameBorders.right, actual.bottom + m_rectFrameBorders.bottom);
    // 0 selects the floating outline, and setting both frame rectangles makes the choice by
    // orientation irrelevant.
    m_dwOverDockStyle = 0;
    m_rectFrameDragHorz = m_rectFrameDragVert = m_rectActualFrameSize;
    DrawFocusRect();
}

void CDockContext::EndResize()
{
    CancelLoop();
    const bool byHeight = m_nHitTest == HTTOP || m_nHitTest == HTBOTTOM;
    // Commits with the length of the size last shown, not the one the pointer asked for.
    const int length = byHeight ? m_rectActualSize.Height() : m_rectActualSize.Width();
    m_pBar->CalcDynamicLayout(length, LM_HORZ | LM_COMMIT | (byHeight ? LM_LENGTHY : 0));
    CWnd* frame = m_pBar->GetParent() != nullptr ? m_pBar->GetParent()->GetParent() : nullptr;
    if (auto* mini = DYNAMIC_DOWNCAST(CFrameWnd, frame)) {
        mini->RecalcLayout();
        // Dragging the left or top edge moves this corner, so the remembered position has to
        // follow.
        m_ptMRUFloatPos = m_rectActualFrameSize.TopLeft();
    }
}

void CDockContext::ToggleDocking()
{
    if (m_pDockSite == nullptr)
        m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr)
        return;
    if (m_pBar->IsFloating()) {
        if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
            return;
        // Works on a copy, because ClientToScreen changes it and the remembered rectangle must
        // stay relative to the dock bar.
        CRect rect = m_rectMRUDockPos;
        CDockBar* dockBar = nullptr;
        if (m_uMRUDockID != 0) {
            dockBar = DYNAMIC_DOWNCAST(CDockBar, m_pDockSite->GetControlBar(m_uMRUDockID));
            if (dockBar != nullptr)
                dockBar->ClientToScreen(&rect);
        }
        // The rectangle is passed only along with a dock bar, as its coordinates mean nothing
        // without one.
        m_pDockSite->ReDockControlBar(m_pBar, dockBar, dockBar != nullptr ? &rect : nullptr);
        m_pDockSite->RecalcLayout();
        return;
    }
    CPoint pt = m_ptMRUFloatPos;
    // With no usable float position, the bar floats where it was last docked, converted from its
    // parent's client coordinates.
    if (pt.x < 0 || pt.y < 0) {
        pt = m_rectMRUDockPos.TopLeft();
        if (CWnd* parent = m_pBar->GetParent())
            parent->ClientToScreen(&pt);
    }
    m_pDockSite->FloatControlBar(m_pBar, pt, m_dwMRUFloatStyle != 0 ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
}
