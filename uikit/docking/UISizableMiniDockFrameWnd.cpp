/*
 * Handles the messages of a floating frame that adapts to what it holds. The frame mode is decided
 * late, at the first press on the border or caption, because the held bar is not yet known when
 * the window is created. Presses then go to one of three movers: the window procedure, the held
 * bar's own drag, or the bar's dock context. Sizing runs the other way, with the frame writing its
 * client size into the bar before layout reads it back. Closing can delete the frame object in
 * mid-call, so the close path works from saved handles.
 */
#include "uikit/docking/UISizableMiniDockFrameWnd.h"

#include "afx/DockContext.h"
#include "resources/resource.h"
#include "uikit/docking/SharedMouseHook.h"
#include "uikit/docking/UIMDIChildWndSizeDock.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeViewBar.h"
#include "uikit/skins/MiniFrameSkin.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/hooks.h"
#include "win/menu.h"
#include "win/sysparams.h"

IMPLEMENT_DYNCREATE(CUISizableMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {

// The floating frame hWnd is or lies in, or null.
CUISizableMiniDockFrameWnd* FrameOfWindow(HWND hWnd)
{
    // Climbs from hWnd until a permanent object of this class turns up. The climb stops at the
    // first window without WS_CHILD, because GetParent would go on from there to the owner, which
    // the window does not lie in.
    for (HWND h = hWnd; h != nullptr && ::IsWindow(h); h = ::GetParent(h)) {
        if (auto* frame = dynamic_cast<CUISizableMiniDockFrameWnd*>(CWnd::FromHandlePermanent(h)))
            return frame;
        if (!(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

// A floating frame the mouse leaves repaints its caption buttons plain.
void RepaintLeftFrameButtons(HWND previous, HWND now)
{
    // Moving between two windows of the same frame is no leave, so both handles are resolved to
    // their frames before they are compared.
    if (CUISizableMiniDockFrameWnd* old = FrameOfWindow(previous)) {
        if (FrameOfWindow(now) != old)
            old->GetMiniFrameSkin()->DrawCaptionButtons(old);
    }
}

// Shared by all floating frames.
using FrameMouseHook = CSharedMouseHook<&RepaintLeftFrameButtons>;

// A main window that does not know the message answers 0, which counts as no, as does a main
// window not yet created. Caption drags then stay with the framework.
BOOL MainWindowSizeDocks()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr && pMain->m_hWnd != nullptr && pMain->SendMessage(WM_QUERYSIZEDOCKING) != 0;
}

} // namespace

// The frame owns the painter held in m_pPrivateSkin; deleting a null pointer does nothing.
CUISizableMiniDockFrameWnd::~CUISizableMiniDockFrameWnd() { delete m_pPrivateSkin; }

CMiniFrameSkin* CUISizableMiniDockFrameWnd::GetMiniFrameSkin()
{
    return LookupSkinPainter(&CSkin::GetMiniFrameSkin, m_pPrivateSkin);
}

BOOL CUISizableMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Every frame starts with a sizing border, as the held bar is unknown here. InitFrameMode
    // later takes WS_THICKFRAME away again where the bar cannot be sized.
    cs.style &= ~static_cast<LONG>(MFS_4THICKFRAME | MFS_MOVEFRAME);
    cs.style |= WS_THICKFRAME | MFS_THICKFRAME;
    return CMiniDockFrameWnd::PreCreateWindow(cs);
}

// A frame that holds several bars, or none yet, ends up as modeFixed. The answer is kept, so a
// caller that changes the held bar needs ResetFrameMode before the next call.
int CUISizableMiniDockFrameWnd::InitFrameMode()
{
    if (m_nFrameMode != modeUndecided)
        return m_nFrameMode;
    CControlBar* pBar = FirstBar();
    const BOOL multi = (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) != 0;
    auto* pSizeBar = multi ? nullptr : dynamic_cast<CUISizeControlBar*>(pBar);
    if (pSizeBar != nullptr) {
        m_nFrameMode = modeResizable;
        // Only Move, Size and the close item stay.
        ::GetSystemMenu(m_hWnd, TRUE);
        // The call with TRUE dropped any menu copy edited earlier, so deciding the mode again
        // starts from the default items. This call fetches a fresh copy that may be edited.
        if (const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
            for (UINT cmd : { SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, SC_TASKLIST })
                ::DeleteMenu(sysMenu, cmd, MF_BYCOMMAND);
            // Runs from the last item to the first, so that a deletion does not shift the
            // positions still to be visited.
            for (int i = ::GetMenuItemCount(sysMenu) - 1; i >= 0; --i)
                if (::GetMenuState(sysMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)
                    ::DeleteMenu(sysMenu, static_cast<UINT>(i), MF_BYPOSITION);
            // The item keeps the id SC_CLOSE and changes its text alone, so choosing it still
            // takes the normal close path. If the string cannot be loaded the default text stays.
            if (!(pSizeBar->GetSizeBarStyle() & SBS_DELETEONCLOSE)) {
                CString hide;
                if (hide.LoadString(IDS_MINIFRAME_HIDE))
                    ::ModifyMenu(sysMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, hide);
            }
        }
        return m_nFrameMode;
    }
    m_nFrameMode = modeFixed;
    // A bar with dynamic layout keeps the sizing border, and OnNcPress passes its border presses
    // to the dock context. Other bars lose the border; SWP_FRAMECHANGED makes Windows recompute
    // the non-client area for the new style.
    if (pBar != nullptr && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
        ModifyStyle(0, MFS_4THICKFRAME);
    else
        ModifyStyle(WS_THICKFRAME, MFS_MOVEFRAME, SWP_FRAMECHANGED);
    return m_nFrameMode;
}

// Takes screen coordinates. TPM_RETURNCMD hands the choice back instead of posting it, and 0 means
// the menu was dismissed. Sending the choice as WM_SYSCOMMAND brings it through WindowProc, where
// the dock command is picked out.
void CUISizableMiniDockFrameWnd::TrackSystemMenu(CPoint point)
{
    const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (sysMenu == nullptr)
        return;
    const UINT cmd = static_cast<UINT>(::TrackPopupMenu(sysMenu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
        point.x, point.y, 0, m_hWnd, nullptr));
    if (cmd != 0)
        SendMessage(WM_SYSCOMMAND, cmd);
}

// Returns TRUE when the press is fully dealt with and FALSE when the caller should pass it to the
// window procedure. The point is in screen coordinates.
BOOL CUISizableMiniDockFrameWnd::OnNcPress(UINT nHitTest, CPoint point)
{
    const int mode = InitFrameMode();
    CControlBar* pBar = FirstBar();
    // The hit-test codes of the four edges and four corners are consecutive, from 10 (HTLEFT) to
    // 17 (HTBOTTOMRIGHT), so one range test covers them.
    const bool sizingBorder = nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT;
    auto activateTop = [this] {
        if (CWnd* pTop = GetTopLevelParent())
            pTop->SetActiveWindow();
    };
    if (mode == modeResizable && sizingBorder) {
        activateTop();
        return FALSE; // the window procedure sizes the frame
    }
    if (mode == modeResizable && nHitTest == HTSYSMENU) {
        // The client origin lies right below the caption, so the menu drops down from there and
        // not from the cursor.
        CPoint corner(0, 0);
        ClientToScreen(&corner);
        TrackSystemMenu(corner);
        return TRUE;
    }
    if (nHitTest == HTCAPTION) {
        activateTop();
        if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && pBar != nullptr) {
            if (!MainWindowSizeDocks()) {
                CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
                return TRUE;
            }
            // The caption lies above the bar, so inBar.y is normally negative here; the drag code
            // has to accept that.
            CPoint inBar(point);
            pBar->ScreenToClient(&inBar);
            if (auto* pCool = dynamic_cast<CUICoolToolBar*>(pBar)) {
                pCool->BeginMove(inBar);
                return TRUE;
            }
            if (auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(pBar)) {
                // The offset must be set before the drag starts, since each drag step places the
                // bar by it. From BeginCaptionDrag on the bar holds the capture, and further moves
                // and the release go to the bar, not to this frame.
                pSizeBar->SetDragOffset(inBar.x, inBar.y);
                pSizeBar->BeginCaptionDrag();
                return TRUE;
            }
        }
        return FALSE;
    }
    // Reached in modeFixed alone, because a resizable frame returned above. A bar without a dock
    // context swallows the press.
    if (sizingBorder) {
        activateTop();
        if (pBar != nullptr && pBar->m_pDockContext != nullptr)
            pBar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
        return TRUE;
    }
    if (nHitTest == HTCLOSE) {
        const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE);
        const BOOL hasItems = sysMenu != nullptr && ::GetMenuItemCount(sysMenu) > 0;
        // A nonzero result keeps the press here. With menu items present nothing more happens
        // until WM_NCLBUTTONUP; with an empty menu the button acts as part of the caption. On zero
        // the framework handles the close button.
        if (GetMiniFrameSkin()->DrawCaptionButtons(this)) {
            if (hasItems)
                return TRUE; // the release closes
            CMiniDockFrameWnd::OnNcLButtonDown(HTCAPTION, point);
            return TRUE;
        }
        CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
        return TRUE;
    }
    return FALSE;
}

// A non-null result also promises a live child, so callers use GetMDIChild() without testing it.
// An empty frame gives null through the cast.
CUISizeViewBar* CUISizableMiniDockFrameWnd::HeldViewBar() const
{
    if (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)
        return nullptr;
    auto* pViewBar = dynamic_cast<CUISizeViewBar*>(FirstBar());
    return pViewBar != nullptr && pViewBar->HasLiveChild() ? pViewBar : nullptr;
}

void CUISizableMiniDockFrameWnd::AddDockMenuItem(HMENU hSysMenu)
{
    CUISizeViewBar* pViewBar = HeldViewBar();
    if (pViewBar == nullptr || hSysMenu == nullptr)
        return;
    const UINT id = DockMDIChildCommandId();
    // GetMenuState returns -1 for an id that is absent. The test keeps the item from being added
    // again each time the menu opens, as the menu copy lives on between openings.
    if (::GetMenuState(hSysMenu, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
        return;
    ::AppendMenu(hSysMenu, MF_SEPARATOR, 0, nullptr);
    pViewBar->GetMDIChild()->AppendDockMenuItem(hSysMenu);
}

void CUISizableMiniDockFrameWnd::OnCloseFrame()
{
    // Hiding, docking or closing the child below may send WM_CLOSE to this frame again; the flag
    // makes such a nested call return at once.
    if (m_bClosing)
        return;
    m_bClosing = TRUE;
    auto* pSizeBar = (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) ? nullptr
                                                                 : dynamic_cast<CUISizeControlBar*>(FirstBar());
    auto* pViewBar = dynamic_cast<CUISizeViewBar*>(pSizeBar);
    if (pViewBar != nullptr && !(pViewBar->GetSizeBarStyle() & SBS_DELETEONCLOSE) && pViewBar->m_hWnd != nullptr
        && !pViewBar->IsDestroying()) {
        // The bar shows a docked document: closing it closes the document's window, after its question.
        if (!pViewBar->CanCloseChild()) {
            m_bClosing = FALSE;
            return;
        }
        // The steps below may destroy the frame and delete this object. The handle is copied
        // first, and m_bClosing is touched afterwards only if the window still exists.
        const HWND hSelf = m_hWnd;
        // Taken before the bar is hidden and docked back, since those steps may change what the
        // bar holds. The child's window is tested again before it is used.
        CUIMDIChildWndSizeDock* pChild = pViewBar->HasLiveChild() ? pViewBar->GetMDIChild() : nullptr;
        if (CFrameWnd* pSite = pViewBar->GetDockingFrame())
            pSite->ShowControlBar(pViewBar, FALSE, FALSE);
        if (pViewBar->m_pDockContext != nullptr)
            pViewBar->m_pDockContext->ToggleDocking();
        if (pChild != nullptr && ::IsWindow(pChild->m_hWnd)) {
            pChild->SetCloseAgreed(); // asked once, above
            pChild->SendMessage(WM_CLOSE);
        }
        if (::IsWindow(hSelf))
            m_bClosing = FALSE;
        return;
    }
    CMiniDockFrameWnd::OnClose();
    if (pSizeBar != nullptr && (pSizeBar->GetSizeBarStyle() & SBS_DELETEONCLOSE)) {
        // The bar goes for good; its frame closes with it (the dock bar may have closed the emptied frame
        // already, deleting this object).
        const HWND hSelf = m_hWnd;
        pSizeBar->DestroyAndDelete();
        if (::IsWindow(hSelf))
            ::DestroyWindow(hSelf);
        // Leaves without resetting m_bClosing, because the object holding it may be gone.
        return;
    }
    m_bClosing = FALSE;
}

// Opposite edges and corners share a cursor; anything else, such as the caption, gets the arrow.
// The TRUE result stops further cursor processing.
BOOL CUISizableMiniDockFrameWnd::OnSetCursorFrame(UINT nHitTest)
{
    LPCTSTR cursor = IDC_ARROW;
    switch (nHitTest) {
    case HTLEFT:
    case HTRIGHT:
        cursor = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        cursor = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        cursor = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        cursor = IDC_SIZENESW;
        break;
    default:
        break;
    }
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return TRUE;
}

// A break hands the message on to the framework's handling, while Default() skips that and goes
// straight to the window procedure. Which of the two a case uses is therefore part of its
// behaviour.
LRESULT CUISizableMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
        m_bClosing = FALSE;
        m_nFrameMode = modeUndecided;
        if (result != -1)
            FrameMouseHook::AddUser();
        return result;
    }
    case WM_DESTROY:
        FrameMouseHook::RemoveUser();
        break;
    case WM_SIZE: {
        const int cx = LOWORD(lParam);
        const int cy = HIWORD(lParam);
        auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(FirstBar());
        // A zero width or height, as sent on minimising, must not overwrite the remembered
        // floating size. The bar is told before the framework handles the message, so layout
        // already gets the new size from CalcFixedLayout.
        if (cx != 0 && cy != 0 && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && pSizeBar != nullptr
            && pSizeBar->IsVisible()) {
            pSizeBar->SetFloatSizeFromClient(cx, cy);
        }
        const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return result;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE: {
        LRESULT result = 0;
        GetMiniFrameSkin()->OnFrameMessage(this, message, wParam, &result);
        return result;
    }
    case WM_SETCURSOR:
        return OnSetCursorFrame(LOWORD(lParam));
    case WM_NCLBUTTONDOWN:
        if (OnNcPress(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            return 0;
        return Default();
    case WM_NCLBUTTONUP:
        // OnNcPress may have swallowed the press, so the close happens on release over the button.
        // SC_CLOSE then leads to WM_CLOSE and OnCloseFrame.
        if (wParam == HTCLOSE) {
            const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE);
            if (sysMenu != nullptr && ::GetMenuItemCount(sysMenu) > 0) {
                SendMessage(WM_SYSCOMMAND, SC_CLOSE);
                return 0;
            }
        }
        return Default();
    case WM_NCRBUTTONDOWN:
        // The mode must be decided first, as that is what trims the menu about to be shown.
        InitFrameMode();
        TrackSystemMenu(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_NCMOUSEMOVE:
        GetMiniFrameSkin()->OnFrameMessage(this, message, wParam, nullptr);
        return Default();
    case WM_SYSCOMMAND:
        GetMiniFrameSkin()->OnFrameMessage(this, message, wParam, nullptr);
        if ((wParam & 0xFFFF) == DockMDIChildCommandId()) {
            if (CUISizeViewBar* pViewBar = HeldViewBar())
                pViewBar->GetMDIChild()->ToggleDocked();
            // Returned even without a held view bar, so that the private command id does not reach
            // the framework.
            return 0;
        }
        break;
    case WM_INITMENUPOPUP:
        // Ends any capture or tracking in the child windows before the menu starts its own loop.
        SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE, TRUE);
        // A nonzero high word marks the window menu. TrackSystemMenu shows the same menu as an
        // ordinary popup, so it is also recognised by its handle.
        if (HIWORD(lParam))
            AddDockMenuItem(reinterpret_cast<HMENU>(wParam));
        else if (reinterpret_cast<HMENU>(wParam) == ::GetSystemMenu(m_hWnd, FALSE))
            AddDockMenuItem(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_ACTIVATE: {
        const LRESULT result = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
        if (CUISizeViewBar* pViewBar = HeldViewBar())
            pViewBar->SendMessage(WM_SIZEBAR_ACTIVATE, LOWORD(wParam) != WA_INACTIVE, 3);
        return result;
    }
    case WM_MOUSEACTIVATE: {
        if (CUISizeViewBar* pViewBar = HeldViewBar())
            pViewBar->SendMessage(WM_SIZEBAR_ACTIVATE, TRUE, 3);
        const UINT hit = LOWORD(lParam);
        // A border press on a resizable frame skips the framework's activation handling; OnNcPress
        // activates the top-level window itself.
        if (m_nFrameMode == modeResizable && hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
            return Default();
        break;
    }
    case WM_PARENTNOTIFY:
        // A click inside a child window reaches the frame this way, so the held bar becomes active
        // even when the frame already was.
        if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN || LOWORD(wParam) == WM_MBUTTONDOWN)
            if (CUISizeViewBar* pViewBar = HeldViewBar())
                pViewBar->SendMessage(WM_SIZEBAR_ACTIVATE, TRUE, 3);
        break;
    case WM_CLOSE:
        OnCloseFrame();
        return 0;
    case WM_WINDOWPOSCHANGED:
        // The window procedure turns this message into WM_SIZE and WM_MOVE, and the WM_SIZE case
        // depends on that.
        return Default();
    default:
        break;
    }
    return CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
}
