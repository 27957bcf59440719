/*
 * Runs a resizable control bar through docking, dragging, tabbing and closing. While docked, the
 * bar reports its whole window as client area, so presses on its caption and buttons arrive as
 * ordinary mouse messages and pass from arming to dragging to release in three handlers. A drag
 * docks or floats the bar at each step, and the release merely ends it. While floating, the bar
 * leaves presses to its frame, which can start the same drag from outside. Three stored sizes feed
 * layout, and a skin painter computes and draws the non-client parts.
 */
#include "afx/afx.h"

#include "uikit/docking/UISizeControlBar.h"

#include "uikit/docking/UISizableMiniDockFrameWnd.h"

#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "uikit/docking/SharedMouseHook.h"
#include "uikit/docking/SizeDockContext.h"
#include "afx/FrameWnd.h"
#include "afx/Menu.h"
#include "resources/resource.h"
#include "uikit/docking/DockBarTabCtrl.h"
#include "uikit/docking/UIMDIFloatWnd.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/NonClientRects.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/hooks.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/sysparams.h"
#include "win/messagestructs.h"
#include "win/resources.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUISizeControlBar, CControlBar)

namespace {

// The bars registered with size-bar style 0x02, destroyed with their top-level frame.
CPtrArray* g_pBarList = nullptr;

// Leaving a bar clears the hot look of its buttons.
void RedrawLeftBarButtons(HWND previous, HWND now)
{
    // The window left may have been destroyed in the meantime, so the handle is tested before its
    // object is looked up. Other windows fail the cast and are ignored.
    if (previous != nullptr && previous != now && ::IsWindow(previous))
        if (auto* bar = dynamic_cast<CUISizeControlBar*>(CWnd::FromHandlePermanent(previous)))
            bar->RedrawButtons();
}

// Shared by the live bars.
using BarMouseHook = CSharedMouseHook<&RedrawLeftBarButtons>;

// The window at the top of hwnd's parent and owner chain.
HWND TopLevelOf(HWND hwnd)
{
    // Goes to the parent of a child window and to the owner of any other. A bar in a floating
    // frame thus leads over the dock bar and that frame to the frame's owner, the main window. The
    // last window that was not null is returned.
    for (HWND up = hwnd; up != nullptr;) {
        hwnd = up;
        up = (::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hwnd) : ::GetWindow(hwnd, GW_OWNER);
    }
    return hwnd;
}

bool AcceptsSizeDocking()
{
    // Without a main window the answer is no, and presses then stay with the framework.
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr && pMain->m_hWnd != nullptr && pMain->SendMessage(WM_QUERYSIZEDOCKING) != 0;
}

} // namespace

CUISizeControlBar::CUISizeControlBar(DWORD dwSizeBarStyle)
    : m_dwSizeBarStyle(dwSizeBarStyle)
{
    // The list is made for the first registered bar and deleted with the last one, so code that
    // walks it has to expect a null pointer.
    if (m_dwSizeBarStyle & SBS_REGISTERED) {
        if (g_pBarList == nullptr)
            g_pBarList = new CPtrArray;
        g_pBarList->Add(this);
    }
}

CUISizeControlBar::~CUISizeControlBar()
{
    if ((m_dwSizeBarStyle & SBS_REGISTERED) && g_pBarList != nullptr) {
        for (INT_PTR i = g_pBarList->GetSize() - 1; i >= 0; --i)
            if (g_pBarList->GetAt(i) == this)
                g_pBarList->RemoveAt(i);
        // Destroying a bar can therefore delete the list under a loop that is walking it;
        // DestroyBarsOfFrame tests for this.
        if (g_pBarList->GetSize() == 0) {
            delete g_pBarList;
            g_pBarList = nullptr;
        }
    }
    delete m_pPrivateSkin;
}

BOOL CUISizeControlBar::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // The bar bits are kept here and masked out of the window style below, since their values
    // would mean something else to Windows.
    m_dwStyle = dwStyle & CBRS_ALL;
    CRect r(rect);
    // The default rectangle becomes the right half and bottom quarter of the parent. A client area
    // of 800 by 600 gives left 400, top 450, right 800, bottom 600, so a bar of 400 by 150.
    if (r == CFrameWnd::rectDefault && pParentWnd != nullptr) {
        CRect client;
        pParentWnd->GetClientRect(&client);
        const int cx = client.Width();
        const int cy = client.Height();
        r.SetRect(cx - cx / 2, cy - cy / 4, cx, cy);
    }
    m_szFloat = CSize(r.Width(), r.Height());
    m_szHorz = CSize(r.Width(), r.Height());
    // The vertical size is the horizontal one turned round: 400 by 150 becomes 150 by 400.
    m_szVert = CSize(r.Height(), r.Width());
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive, which toggles docking. A caller that
    // passes its own class has to include it.
    if (lpszClassName == nullptr)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
            ::GetSysColorBrush(COLOR_BTNFACE));
    // The CBRS_ bits are the bar's, not window styles.
    const DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CLIPCHILDREN;
    return CWnd::Create(lpszClassName, lpszWindowName, windowStyle, r, pParentWnd, nID, pContext);
}

BOOL CUISizeControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID, DWORD dwStyle, const RECT& rect)
{
    return Create(nullptr, lpszTitle, dwStyle, rect, pParentWnd, nID, nullptr);
}

// The framework's result is dropped and one of the three remembered sizes is returned. The caption
// side is synchronised here too, because layout may be the first to notice a new docking side.
CSize CUISizeControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CControlBar::CalcFixedLayout(bStretch, bHorz);
    SyncFrameToCaption();
    if (IsFloatingBar())
        return m_szFloat;
    return bHorz ? m_szHorz : m_szVert;
}

// Refused for floating bars, for bars outside a size dock bar and for places that show tabs.
BOOL CUISizeControlBar::CanMaximize()
{
    auto* pDock = dynamic_cast<CUISizeDockBar*>(m_pDockBar);
    if (pDock == nullptr || IsFloatingBar() || pDock->GetTabHeight() != 0)
        return FALSE;
    CRect window;
    GetWindowRect(&window);
    return pDock->CountBarsInRowAt(this, &window) > 0;
}

// The focus can move without the bar being told, so each update pass compares it with m_bActive.
// Other bars are not deactivated from here, as each one notices its own change in the same way.
void CUISizeControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    const HWND focus = ::GetFocus();
    const BOOL inside = focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    if (inside != m_bActive)
        SetActive(inside, FALSE);
}

void CUISizeControlBar::EnableDocking(DWORD dwDockStyle)
{
    // The library's drag rules, made before the framework would make its own context.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CSizeDockContext(this);
    CControlBar::EnableDocking(dwDockStyle);
}

// Finds the nearest frame above the bar. For a floating bar that is the small floating frame, so
// callers that need the main frame go on with GetTopLevelFrame.
CFrameWnd* CUISizeControlBar::FrameOfBar() const
{
    for (HWND up = ::GetParent(m_hWnd); up != nullptr; up = ::GetParent(up))
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(up)))
            return pFrame;
    return nullptr;
}

void CUISizeControlBar::SetActive(BOOL bActive, BOOL bDeactivateOthers)
{
    // Stored even when there is no window yet; everything below needs one.
    m_bActive = bActive;
    if (m_hWnd == nullptr)
        return;
    CFrameWnd* pFrame = FrameOfBar();
    if (pFrame != nullptr && IsFloatingBar())
        pFrame = pFrame->GetTopLevelFrame();
    const HWND focus = ::GetFocus();
    // A focus already inside the bar stays where it is, so clicking into an edit field does not
    // lose it to the bar.
    if (bActive && focus != m_hWnd && !::IsChild(m_hWnd, focus)) {
        // Into the bar, then down its first children until the focus lands inside.
        ::SetFocus(m_hWnd);
        // Each pass goes one level deeper. The loop ends at a window without children, or when the
        // next child already has the focus because its parent passed it on.
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr && ::GetFocus() != child;
             child = ::GetWindow(child, GW_CHILD))
            ::SetFocus(child);
    }
    // The other bars are looked up in the docking frame's list. They are called with FALSE for
    // both arguments, so they neither move the focus nor start another round.
    if (bActive && bDeactivateOthers && pFrame != nullptr) {
        CFrameWnd* pSite = GetDockingFrame() != nullptr ? GetDockingFrame() : pFrame;
        for (POSITION pos = pSite->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
            auto* other = dynamic_cast<CUISizeControlBar*>(
                static_cast<CControlBar*>(pSite->m_listControlBars.GetNext(pos)));
            if (other != nullptr && other != this && other->m_bActive)
                other->SetActive(FALSE, FALSE);
        }
    }
    // An MDI size-docking frame remembers the bar with the focus; it forgets it when the focus went into its active
    // child.
    if (auto* pMDIFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(pFrame)) {
        if (bActive) {
            pMDIFrame->SetActiveSizeBar(this);
        } else if (pMDIFrame->GetActiveSizeBar() == this) {
            CMDIChildWnd* pChild = pMDIFrame->GetActiveChild();
            const HWND now = ::GetFocus();
            if (pChild && (now == pChild->m_hWnd || ::IsChild(pChild->m_hWnd, now)))
                pMDIFrame->SetActiveSizeBar(nullptr);
        }
    }
    CRect caption(m_rectCaption);
    RedrawWindow(&caption, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// Works out which point of the floating window the cursor should hold, by scaling the press
// position to the floating width. With a docked width of 200, a floating width of 300 and a press
// 50 from the left, the result is 300 * 50 / 200 = 75. Returns whether the bar is floating.
BOOL CUISizeControlBar::SetDragOffset(int x, int y)
{
    CRect r;
    GetWindowRect(&r);
    // In client coordinates the window's corner may be negative, because the caption lies outside
    // the client area. Subtracting r.left and r.top makes the offsets count from the window edge.
    ScreenToClient(&r);
    const int floatWidth = m_szFloat.cx;
    double offsetX = 0;
    if (IsHorzDocked()) {
        m_sizeDragOffset.cy = x - r.left;
        // For a horizontally docked bar the height is mapped to the width, counted from the
        // bottom. With height 100, 75 above the bottom and floating width 300 the offset is 225.
        offsetX = r.Height() > 0 ? static_cast<double>(floatWidth) * (r.bottom - y) / r.Height() : 0;
    } else {
        offsetX = r.Width() > 0 ? static_cast<double>(floatWidth) * (x - r.left) / r.Width() : 0;
        m_sizeDragOffset.cy = y - r.top;
    }
    // A collapsed bar (no extent) takes the smallest offset.
    int cx = static_cast<int>(offsetX);
    // Keeps the offset between 5 and 20 short of the floating width. The lower limit is applied
    // last, so it wins for tiny bars: width 20 gives 0 first and then 5.
    cx = std::min(cx, floatWidth - 20);
    m_sizeDragOffset.cx = std::max(cx, 5);
    const BOOL floating = IsFloatingBar();
    if (!floating)
        m_sizeDragOffset.cy = 10;
    return floating;
}

// Called from the bar's own mouse handling and from the floating frame. The flag makes a floating
// bar accept moves and releases it would otherwise pass on, and the capture brings them in from
// anywhere on the screen.
void CUISizeControlBar::BeginCaptionDrag()
{
    m_bDragArmed = FALSE;
    m_bDragging = TRUE;
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

// May be called when no drag runs. The flag is cleared before the capture is released, because the
// release sends WM_CAPTURECHANGED. For a press that was merely armed the capture stays, and
// OnButtonUp releases it.
void CUISizeControlBar::EndCaptionDrag()
{
    m_bDragArmed = FALSE;
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

CDockBarTabCtrl* CUISizeControlBar::GetTabStrip() const
{
    auto* pDock = dynamic_cast<CUISizeDockBar*>(m_pDockBar);
    if (pDock == nullptr || pDock->GetTabStrip() == nullptr)
        return nullptr;
    CDockBarTabCtrl* pStrip = pDock->GetTabStrip();
    // A strip can exist without a tab for this bar, so null here means that the bar itself is not
    // tabbed.
    return pStrip->FindTab(const_cast<CUISizeControlBar*>(this)) >= 0 ? pStrip : nullptr;
}

void CUISizeControlBar::ShowBar(BOOL bShow)
{
    // Both sides are reduced to true or false first, as BOOL values other than 1 may occur.
    // Nothing happens if the state already fits.
    if (m_hWnd == nullptr || (IsVisible() != FALSE) == (bShow != FALSE))
        return;
    CFrameWnd* pFrame = GetDockingFrame();
    auto* pDock = dynamic_cast<CUISizeDockBar*>(m_pDockBar);
    const bool docked = pDock != nullptr && !IsFloatingBar();
    if (bShow) {
        // A bar that still has a tab is shown by selecting the tab; the frame is not involved.
        if (CDockBarTabCtrl* pStrip = GetTabStrip()) {
            pStrip->SetCurSel(pStrip->FindTab(this));
            pStrip->ShowSelectedBar();
            return;
        }
        if (pFrame != nullptr)
            pFrame->ShowControlBar(this, TRUE, TRUE);
        // Brings a bar back to its former tab position when at least two bars share the place.
        // With m_nSavedTab at 1 it returns as the second tab, unless it has a tab already, which
        // is then selected.
        if (docked && m_nSavedTab >= 0 && pDock->CountBarsAtSamePlace(this) >= 2) {
            CDockBarTabCtrl* pStrip = pDock->GetTabStrip();
            const int tab = pStrip->FindTab(this);
            if (tab >= 0) {
                pStrip->SetCurSel(tab);
                pStrip->ShowSelectedBar();
            } else {
                pStrip->InsertTab(this, m_nSavedTab, TRUE);
            }
        }
        return;
    }
    if (pFrame != nullptr)
        pFrame->ShowControlBar(this, FALSE, TRUE);
    if (docked && pDock->GetTabHeight() != 0) {
        CDockBarTabCtrl* pStrip = pDock->GetTabStrip();
        // The index is read before the tab goes, so that a later ShowBar(TRUE) can restore it. A
        // bar without a tab stores -1, which turns the restoring off.
        m_nSavedTab = pStrip->FindTab(this);
        if (m_nSavedTab >= 0)
            pStrip->RemoveTab(this);
    }
}

const CPtrArray* CUISizeControlBar::GetBarList() { return g_pBarList; }

// Works in two rounds: first the windows belonging to the frame are destroyed, then registered
// bars without a window are deleted. The second round does not look at the frame and uses delete,
// so registered bars have to be allocated with new.
void CUISizeControlBar::DestroyBarsOfFrame(CWnd* pFrame)
{
    if (g_pBarList == nullptr || pFrame == nullptr)
        return;
    for (INT_PTR i = g_pBarList->GetSize() - 1; g_pBarList != nullptr && i >= 0; --i) {
        // Destroying one bar may remove several entries. If the size falls from 4 to 2 after index
        // 3, index 2 is skipped and the walk goes on at 1.
        if (i >= g_pBarList->GetSize())
            continue;
        auto* bar = static_cast<CUISizeControlBar*>(g_pBarList->GetAt(i));
        // TopLevelOf follows owners as well, so bars in floating frames owned by this frame are
        // included.
        if (bar->m_hWnd != nullptr && ::IsWindow(bar->m_hWnd) && TopLevelOf(bar->m_hWnd) == pFrame->m_hWnd)
            bar->DestroyWindow();
    }
    // The list changes as bars go: take the dead ones first.
    CPtrArray dead;
    for (INT_PTR i = 0; g_pBarList != nullptr && i < g_pBarList->GetSize(); ++i) {
        auto* bar = static_cast<CUISizeControlBar*>(g_pBarList->GetAt(i));
        if (bar->m_hWnd == nullptr || !::IsWindow(bar->m_hWnd))
            dead.Add(bar);
    }
    // The pointers come from the private copy, because each destructor edits the global list and
    // the last one deletes it.
    for (INT_PTR i = 0; i < dead.GetSize(); ++i)
        delete static_cast<CUISizeControlBar*>(dead[i]);
}

// The string ids serve as command ids too, and OnCommand matches on them. A new item needs its
// case there.
void CUISizeControlBar::FillContextMenu(HMENU hMenu)
{
    const BOOL inFloatWnd = IsInMDIFloatWnd();
    if ((m_dwSizeBarStyle & SBS_MDIFLOAT) && m_pDockContext != nullptr) {
        // Floating as an MDI window needs a main window that is an MDI size-docking frame.
        CString text;
        text.LoadString(IDS_FLOAT_AS_MDI_WINDOW);
        const BOOL possible = dynamic_cast<CUIMDIFrameWndSizeDock*>(AfxGetMainWnd()) != nullptr;
        ::AppendMenu(hMenu, MF_STRING | (possible ? 0 : MF_GRAYED) | (inFloatWnd ? MF_CHECKED : 0),
            IDS_FLOAT_AS_MDI_WINDOW, text);
    }
    // The item also appears while docking is switched off, as long as a saved style exists to
    // return to. It is left out inside an MDI float window.
    if (!inFloatWnd && ((m_dwDockStyle & CBRS_ALIGN_ANY) != 0 || m_dwSavedDockStyle != 0)) {
        CString text;
        text.LoadString(IDS_ALLOW_DOCKING);
        ::AppendMenu(hMenu, MF_STRING | ((m_dwDockStyle & CBRS_ALIGN_ANY) ? MF_CHECKED : 0), IDS_ALLOW_DOCKING, text);
    }
    CString text;
    text.LoadString(IDS_HIDE_BAR);
    ::AppendMenu(hMenu, MF_STRING, IDS_HIDE_BAR, text);
}

void CUISizeControlBar::DestroyAndDelete()
{
    // Must be read before DestroyWindow, since an auto-deleting bar is gone when that call
    // returns. The caller may not use the bar afterwards in either case.
    const BOOL autoDelete = m_bAutoDelete;
    DestroyWindow();
    if (!autoDelete)
        delete this;
}

// Turns the client size of the floating frame into the size layout returns for a floating bar.
// Each side with a border bit adds twice the system border: with a border of 1 and both left and
// right set, 300 becomes 304.
void CUISizeControlBar::SetFloatSizeFromClient(int cx, int cy)
{
    const int border2 = 2 * ::GetSystemMetrics(SM_CXBORDER);
    const int w = cx + ((m_dwStyle & CBRS_BORDER_LEFT) ? border2 : 0) + ((m_dwStyle & CBRS_BORDER_RIGHT) ? border2 : 0);
    const int h = cy + ((m_dwStyle & CBRS_BORDER_TOP) ? border2 : 0) + ((m_dwStyle & CBRS_BORDER_BOTTOM) ? border2 : 0);
    m_szFloat = CSize(w, h);
}

BOOL CUISizeControlBar::IsInMDIFloatWnd() const
{
    return m_hWnd != nullptr && dynamic_cast<CUIMDIFloatWnd*>(FrameOfBar()) != nullptr;
}

// Does nothing unless the main window is an MDI size-docking frame. The new child window opens at
// the last floating position, or at 0, 0 for a bar without a dock context.
void CUISizeControlBar::ToggleFloatAsMDIWindow()
{
    auto* pMDIFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(AfxGetMainWnd());
    if (pMDIFrame == nullptr)
        return;
    if (IsInMDIFloatWnd()) {
        pMDIFrame->FloatBarOutOfMDIChild(this, CBRS_ALIGN_TOP);
        return;
    }
    const CPoint at = m_pDockContext != nullptr ? m_pDockContext->m_ptMRUFloatPos : CPoint(0, 0);
    pMDIFrame->FloatBarInMDIChild(this, at.x, at.y, CBRS_ALIGN_TOP, TRUE);
}

void CUISizeControlBar::ToggleAllowDocking()
{
    // No alignment bit means docking is off now, so the saved style is put back.
    if ((m_dwDockStyle & CBRS_ALIGN_ANY) == 0) {
        EnableDocking(m_dwSavedDockStyle);
        return;
    }
    // The style is saved before EnableDocking(0) clears it. A docked bar is made to float first,
    // since a bar that may not dock should not remain docked.
    m_dwSavedDockStyle = m_dwDockStyle & CBRS_ALIGN_ANY;
    if (!IsFloatingBar() && m_pDockContext != nullptr)
        m_pDockContext->ToggleDocking();
    EnableDocking(0);
}

BOOL CUISizeControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDS_ALLOW_DOCKING:
        ToggleAllowDocking();
        return TRUE;
    case IDS_HIDE_BAR:
        if (auto* pFloat = dynamic_cast<CUIMDIFloatWnd*>(FrameOfBar())) {
            // The next document window takes over from the float window.
            pFloat->ShowControlBar(this, FALSE, FALSE);
            if (auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pFloat->GetTopLevelFrame()))
                ::SendMessage(pMDIFrame->m_hWndMDIClient, WM_MDINEXT, 0, 0);
        } else if (CFrameWnd* pFrame = GetDockingFrame()) {
            pFrame->ShowControlBar(this, FALSE, FALSE);
        }
        return TRUE;
    case IDS_FLOAT_AS_MDI_WINDOW:
        ToggleFloatAsMDIWindow();
        return TRUE;
    default:
        return CControlBar::OnCommand(wParam, lParam);
    }
}

// The point is in client coordinates and may be negative over the caption. The order of the tests
// matters: a press on a button must not arm a drag. In both button members -3 stands for close, -2
// for maximise and -1 for none.
void CUISizeControlBar::OnButtonDown(UINT nFlags, CPoint point)
{
    if (m_rectClose.PtInRect(point) && !(m_dwSizeBarStyle & SBS_NOCLOSE)) {
        SetCapture();
        // The tracked button stays fixed until the release, while the pressed one follows the
        // cursor and controls the look.
        m_nPressedButton = m_nTrackedButton = -3;
        RedrawButtons();
        return;
    }
    if (m_rectMaximize.PtInRect(point) && !(m_dwSizeBarStyle & SBS_NOMAXIMIZE)) {
        // The press is swallowed when maximising is impossible, so it does not begin a drag
        // either.
        if (!CanMaximize())
            return;
        SetCapture();
        m_nPressedButton = m_nTrackedButton = -2;
        RedrawButtons();
        return;
    }
    if (AcceptsSizeDocking()) {
        // The moves that may start the drag come here, also when the press came from a child (a tool bar's
        // empty space).
        m_ptDragStart = point;
        // The drag is armed here and begins after a move of more than 3 pixels, so a plain click
        // or a double click leaves the bar in place. The capture lets a fast move that leaves the
        // bar still start it.
        m_bDragArmed = TRUE;
        SetCapture();
        return;
    }
    CControlBar::WindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// A running drag comes first, then an armed one, then the look of the buttons.
void CUISizeControlBar::OnPointerMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        DragTo(nFlags, point);
        return;
    }
    // From a press at x = 10, a move to 13 does nothing and one to 14 starts the drag.
    if (m_bDragArmed && (nFlags & MK_LBUTTON)
        && (std::abs(point.x - m_ptDragStart.x) > 3 || std::abs(point.y - m_ptDragStart.y) > 3)) {
        SetDragOffset(point.x, point.y);
        BeginCaptionDrag();
        return;
    }
    if (::GetCapture() == m_hWnd && m_nTrackedButton != -1) {
        // A button looks pressed only while the cursor is on it.
        int pressed = -1;
        if (m_rectClose.PtInRect(point) && m_nTrackedButton == -3)
            pressed = -3;
        else if (m_rectMaximize.PtInRect(point) && m_nTrackedButton == -2 && CanMaximize())
            pressed = -2;
        m_nPressedButton = pressed;
    }
    // Done on each move without a drag, so the hot look follows the cursor even when no button is
    // held down.
    RedrawButtons();
    if (::GetCapture() != m_hWnd)
        CControlBar::WindowProc(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
}

// The bar has already been docked or floated during the moves, so the release of a drag has
// nothing left to place.
void CUISizeControlBar::OnButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        EndCaptionDrag();
        return;
    }
    // A press that did not become a drag gives the capture back here. The test further down then
    // finds no capture, and the framework receives the release as an ordinary click.
    if (m_bDragArmed && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_bDragArmed = FALSE;
    // Copied before the reset because the decision below needs it. The reset comes before the
    // capture is released, so WM_CAPTURECHANGED finds no tracked button and does not redraw again.
    const int tracked = m_nTrackedButton;
    m_nTrackedButton = m_nPressedButton = -1;
    RedrawButtons();
    if (::GetCapture() != m_hWnd || tracked == -1) {
        CControlBar::WindowProc(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    ::ReleaseCapture();
    // The button acts only if the release is on the same one as the press; moving off it first
    // cancels the click.
    if (tracked == -3 && m_rectClose.PtInRect(point)) {
        ShowBar(FALSE);
    } else if (tracked == -2 && m_rectMaximize.PtInRect(point)) {
        if (auto* pDock = dynamic_cast<CUISizeDockBar*>(m_pDockBar))
            pDock->MaximizeBarInRow(this, !m_bMaximized);
    }
}

// One step of the drag. The bar is really docked or floated each time, so the user sees the result
// and not an outline.
void CUISizeControlBar::DragTo(UINT nFlags, CPoint point)
{
    // Where the message says the cursor was on the screen: the bar itself moves between the steps, so its client
    // coordinates of an earlier step no longer map back.
    const DWORD pos = ::GetMessagePos();
    CPoint screen(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
    (void)point;
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // Painting is brought up to date before the bar moves again. A false result ends the drag, as
    // does a main window that is not a frame.
    if (pFrame == nullptr || !DispatchPendingPaints()) {
        EndCaptionDrag();
        return;
    }
    if (m_hWnd == nullptr || !m_bDragging)
        return; // a paint ended the drag
    // Docking or floating re-parents the bar, which may take the capture away: the drag goes on.
    m_bRelocating = TRUE;
    if (m_pDockContext == nullptr) {
        pFrame->FloatControlBar(this, screen, CBRS_ALIGN_TOP);
        m_bRelocating = FALSE;
        if (m_bDragging && ::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd)
            SetCapture();
        return;
    }
    // The dock bar under the cursor decides: found, the bar docks there; not found, it floats.
    // Holding Ctrl makes it float even over a dock bar.
    CDockBar* pTarget = CUISizeDockBar::FindDockBarAtPoint(screen.x, screen.y, this);
    if (pTarget == nullptr || (nFlags & MK_CONTROL)) {
        // The tab is removed before the bar leaves, so that the strip does not keep an entry for a
        // bar that floats elsewhere.
        if (auto* pDock = dynamic_cast<CUISizeDockBar*>(m_pDockBar); pDock != nullptr && pDock->GetTabStrip() != nullptr
            && pDock->GetTabStrip()->FindTab(this) >= 0)
            pDock->GetTabStrip()->RemoveTab(this);
        // Subtracting the offset keeps the cursor on the point that was grabbed: cursor 500, 400
        // and offset 75, 10 give the position 425, 390.
        pFrame->FloatControlBar(this, screen - m_sizeDragOffset, CBRS_ALIGN_TOP);
    } else {
        CRect window;
        GetWindowRect(&window);
        // The rectangle keeps the bar's present size, with its corner at the cursor.
        const CRect at(screen, window.Size());
        CUISizeDockBar::DockBarInto(pTarget, this, &at);
    }
    m_bRelocating = FALSE;
    // The capture is taken again if moving the bar lost it, otherwise the next moves would go
    // elsewhere. The window may also have been destroyed on the way.
    if (m_bDragging && ::GetCapture() != m_hWnd && ::IsWindow(m_hWnd))
        SetCapture();
}

CCaptionSkin* CUISizeControlBar::GetCaptionSkin() { return LookupSkinPainter(&CSkin::GetCaptionSkin, m_pPrivateSkin); }

// The result is compared with the side used at the last non-client calculation: 0 without a
// caption, 2 when docked horizontally, 1 otherwise.
int CUISizeControlBar::CaptionSide() const
{
    if (!HasCaption())
        return 0;
    return IsHorzDocked() ? 2 : 1;
}

void CUISizeControlBar::SyncFrameToCaption()
{
    const int side = CaptionSide();
    if (m_hWnd == nullptr || side == m_nFrameCaptionSide)
        return;
    m_nFrameCaptionSide = side; // no second request from the messages the recomputation sends
    // Neither moves nor resizes the bar; SWP_FRAMECHANGED alone makes Windows send WM_NCCALCSIZE,
    // where the caption's space is cut from the client area.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUISizeControlBar::LayoutCaption() { GetCaptionSkin()->LayoutCaption(this); }

void CUISizeControlBar::DrawGripper(CDC* pDC) { GetCaptionSkin()->DrawGripper(pDC, this); }
void CUISizeControlBar::DrawCloseButton(CDC* pDC) { GetCaptionSkin()->DrawCloseButton(pDC, this); }
void CUISizeControlBar::DrawMaximizeButton(CDC* pDC) { GetCaptionSkin()->DrawMaximizeButton(pDC, this); }

void CUISizeControlBar::RedrawButtons()
{
    if (m_hWnd == nullptr)
        return;
    // A window DC is needed because the buttons lie outside the client area. Drawing is immediate
    // and does not wait for a paint message.
    CWindowDC dc(this);
    if (!(m_dwSizeBarStyle & SBS_NOCLOSE))
        DrawCloseButton(&dc);
    if (!(m_dwSizeBarStyle & SBS_NOMAXIMIZE))
        DrawMaximizeButton(&dc);
}

void CUISizeControlBar::DrawNonClient()
{
    CWindowDC dc(this);
    auto [window, client] = GetNonClientRects(*this);
    // With the client area cut out of the clip region, the background painting cannot cover the
    // child windows.
    dc.ExcludeClipRect(&client);
    dc.IntersectClipRect(&window);
    CCaptionSkin* pSkin = GetCaptionSkin();
    pSkin->DrawBarBackground(&dc, &window, this);
    // Must run before the gripper and buttons are drawn, as they are drawn from the rectangles it
    // sets.
    LayoutCaption();
    if (!(m_dwSizeBarStyle & SBS_NOCAPTION))
        DrawGripper(&dc);
    if (!(m_dwSizeBarStyle & SBS_NOCLOSE))
        DrawCloseButton(&dc);
    if (!(m_dwSizeBarStyle & SBS_NOMAXIMIZE))
        DrawMaximizeButton(&dc);
    if (m_bClientFrame) {
        CRect frame(client);
        // Grown by one pixel, the frame lies just outside the client area and so is not clipped
        // away.
        frame.InflateRect(1, 1);
        CBrush brush(pSkin->GetClientFrameColor());
        dc.FrameRect(&frame, &brush);
    }
}

// The two grouped handlers return TRUE when they have filled in the result; anything else goes on
// to the framework.
LRESULT CUISizeControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        result = CControlBar::WindowProc(message, wParam, lParam);
        if (result != -1)
            BarMouseHook::AddUser();
        return result;
    case WM_DESTROY:
        OnBarDestroy();
        break;
    case WM_SIZEBAR_FILLCONTEXTMENU:
        FillContextMenu(reinterpret_cast<HMENU>(lParam));
        return 1;
    case WM_SIZEBAR_FLOATFRAMECHANGED:
        if (auto* pFloating = dynamic_cast<CUISizableMiniDockFrameWnd*>(FrameOfBar()))
            pFloating->ResetFrameMode();
        return 1;
    case WM_WINDOWPOSCHANGED:
        // The framework goes first, so that the bar's own follow-up sees the final position and
        // size.
        result = CControlBar::WindowProc(message, wParam, lParam);
        OnBarPosChanged();
        return result;
    default:
        if (OnBarMouseMessage(message, wParam, lParam, result) || OnBarFrameMessage(message, wParam, lParam, result))
            return result;
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// Runs before the framework handles the destruction, while the parent windows can still be walked.
// An MDI frame that remembers this bar has to forget it here, or it would keep a pointer to a dead
// bar.
void CUISizeControlBar::OnBarDestroy()
{
    m_bDragging = m_bDragArmed = FALSE;
    BarMouseHook::RemoveUser();
    CFrameWnd* pFrame = FrameOfBar();
    if (pFrame != nullptr && IsFloatingBar())
        pFrame = pFrame->GetTopLevelFrame();
    if (auto* pMDIFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(pFrame); pMDIFrame && pMDIFrame->GetActiveSizeBar() == this)
        pMDIFrame->SetActiveSizeBar(nullptr);
}

// The changes are collected as bits: 1 for a new size, 2 for a switch between docked and floating.
// A bar that starts to float and changes its size reports 3, while a pure move reports nothing.
void CUISizeControlBar::OnBarPosChanged()
{
    SyncFrameToCaption();
    CRect window;
    GetWindowRect(&window);
    const int floating = IsFloatingBar() ? 1 : 0;
    int changes = 0;
    if (window.Width() != m_nLastWidth || window.Height() != m_nLastHeight)
        changes |= 1;
    if (floating != m_nLastFloating)
        changes |= 2;
    if (changes != 0) {
        // Stored before the notification, so that a position change caused by it is compared with
        // the new values and not reported twice.
        m_nLastWidth = window.Width();
        m_nLastHeight = window.Height();
        m_nLastFloating = floating;
        OnSizeOrDockChanged(window.Width(), window.Height(), floating, changes);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    // Needed after each change, since hit tests in the mouse handlers use these rectangles.
    LayoutCaption();
    // Any later move or resize ends the maximised state.
    if (m_bMaximized) {
        m_bMaximized = FALSE;
        CWindowDC dc(this);
        DrawMaximizeButton(&dc);
    }
}

BOOL CUISizeControlBar::OnBarMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Meaningful for the mouse messages alone. For WM_CONTEXTMENU it holds screen coordinates, and
    // for WM_CAPTURECHANGED it is not used.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    result = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        // The caption of a floating bar belongs to its frame, which handles the press there.
        if (IsFloatingBar())
            break;
        OnButtonDown(static_cast<UINT>(wParam), point);
        return TRUE;
    case WM_MOUSEMOVE:
        // A floating bar takes moves only during a drag, which the frame may have started or which
        // made the bar float in the first place.
        if (IsFloatingBar() && !m_bDragging)
            break;
        OnPointerMove(static_cast<UINT>(wParam), point);
        return TRUE;
    case WM_LBUTTONUP:
        // The release must also arrive for a tracked button, otherwise the button would stay
        // pressed.
        if (IsFloatingBar() && !m_bDragging && m_nTrackedButton == -1)
            break;
        OnButtonUp(static_cast<UINT>(wParam), point);
        return TRUE;
    case WM_CAPTURECHANGED:
        // The capture taken away ends a drag or a button press.
        if (reinterpret_cast<HWND>(lParam) != m_hWnd && !m_bRelocating) {
            m_bDragging = FALSE;
            if (m_nTrackedButton != -1) {
                m_nTrackedButton = m_nPressedButton = -1;
                RedrawButtons();
            }
        }
        break;
    case WM_LBUTTONDBLCLK:
        // ChildWindowFromPoint gives null outside the client area, as on the caption, and the bar
        // itself on an empty spot. Both count as the bar; a double click on a child does not.
        if (const HWND child = ::ChildWindowFromPoint(m_hWnd, point);
            !IsFloatingBar() && (child == nullptr || child == m_hWnd)) {
            // A tabbed bar gives up its tab before docking is toggled, as in a drag.
            auto* pDock = dynamic_cast<CUISizeDockBar*>(m_pDockBar);
            if (pDock != nullptr && AcceptsSizeDocking() && pDock->GetTabStrip() != nullptr
                && pDock->GetTabStrip()->FindTab(this) >= 0)
                pDock->GetTabStrip()->RemoveTab(this);
            if (m_pDockContext != nullptr)
                m_pDockContext->ToggleDocking();
            return TRUE;
        }
        break;
    case WM_CONTEXTMENU: {
        if (!(m_dwSizeBarStyle & SBS_CONTEXTMENU))
            break;
        CMenu menu;
        if (!menu.CreatePopupMenu())
            return TRUE;
        // Filling goes through a message, so whoever handles it for a bar can add items of its
        // own.
        SendMessage(WM_SIZEBAR_FILLCONTEXTMENU, 0, reinterpret_cast<LPARAM>(menu.GetSafeHmenu()));
        CPoint at(point);
        if (lParam == -1) { // from the keyboard: at the bar's top-left corner
            CRect window;
            GetWindowRect(&window);
            at = window.TopLeft();
        }
        // The bar is the menu's owner, so the choice comes back as a command to OnCommand.
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
        return TRUE;
    }
    default:
        break;
    }
    return FALSE;
}

BOOL CUISizeControlBar::OnBarFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        result = CControlBar::WindowProc(message, wParam, lParam);
        // Records the side this calculation is made for. Without it SyncFrameToCaption would ask
        // for the same recalculation again.
        m_nFrameCaptionSide = CaptionSide();
        GetCaptionSkin()->CalcClientRect(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam),
            this);
        return TRUE;
    }
    case WM_NCPAINT:
        DrawNonClient();
        result = 0;
        return TRUE;
    case WM_PAINT: {
        // Validates the client area and draws nothing: the children cover it.
        CPaintDC dc(this);
        result = 0;
        return TRUE;
    }
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        CRect clip;
        pDC->GetClipBox(&clip);
        pDC->FillSolidRect(&clip, ::GetSysColor(COLOR_BTNFACE));
        result = TRUE;
        return TRUE;
    }
    case WM_NCHITTEST:
        if (!IsFloatingBar()) {
            CRect window;
            GetWindowRect(&window);
            if (window.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
                // The whole window of a docked bar counts as client area, which is why caption
                // presses reach OnBarMouseMessage. Returning other codes here would cut off the
                // buttons and the drag.
                result = HTCLIENT;
                return TRUE;
            }
        }
        break;
    case WM_SETCURSOR:
        // Over a child the result is FALSE, which leaves the choice of cursor to the child.
        result = reinterpret_cast<HWND>(wParam) == m_hWnd;
        if (result)
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    default:
        break;
    }
    return FALSE;
}
