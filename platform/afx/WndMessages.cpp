// CWnd: message dispatch through the maps, commands and notifications, reflection to child controls, the walk of
// PreTranslateMessage, and CWnd's own map.
#include "afx/Menu.h"
#include "afx/Wnd.h"

#include "afx/ThreadState.h"
#include "afx/WinThread.h"

// Routes a message that reached a window to a handler in the maps. OnWndMsg sends commands,
// notifications and control colours through their own functions and looks the rest up directly.
// Many messages about a child arrive at its parent, so the parent's handlers first offer them
// back: ReflectLastMsg finds the child's object, and ReflectChildNotify enters the child's map
// under an offset message number. What is reflected is the message held in the thread state's
// m_lastSentMsg, so this works only while that message is being handled. If the child declines,
// the handlers here fall back to Default().
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    // The scroll-bar argument is for derived classes; CWnd's own handlers reflect through the message itself.
    AFX_WM(WM_HSCROLL, Wm_ScrollNoBar, OnHScroll)
    AFX_WM(WM_VSCROLL, Wm_ScrollNoBar, OnVScroll)
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// Records whether a command is enabled, to refuse a menu or accelerator command that became disabled.
class CTestCmdUI : public CCmdUI {
public:
    // Starts as TRUE so that a command without an update handler is let through.
    BOOL m_bEnabled = TRUE;
    // Keeps the answer instead of passing it to the base class, since no menu item or control
    // stands behind this object.
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // Update handlers may also set check marks or text. Those calls are swallowed, as just the
    // enabled state is wanted.
    void SetCheck(int) override { }
    void SetRadio(BOOL) override { }
    void SetText(LPCTSTR) override { }
};

} // namespace

// Returns TRUE when a handler took the message. *pResult is written only in that case, and pResult
// may be null.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only locals and *pResult are touched once a handler has run: it may have deleted this object.
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        // A handled command reports result 1, whatever the handler did.
        handled = OnCommand(wParam, lParam);
        result = handled ? 1 : 0;
    } else if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // A notification without a header or sender counts as unhandled. OnNotify relies on this
        // test, because it dereferences the header without checking it again.
        handled = header && header->hwndFrom && OnNotify(wParam, lParam, &result);
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // The seven WM_CTLCOLORxxx numbers are consecutive, so a range test covers them.
        handled = OnCtlColorMessage(message, wParam, lParam, &result);
    } else if ((message == WM_CTLCOLOR || message == WM_REFLECT_BASE + WM_CTLCOLOR)
        && reinterpret_cast<const void*>(lParam) != AfxGetThreadState().m_pCtlColor) {
        handled = FALSE; // not the framework's own: lParam is no AFX_CTLCOLOR
    } else {
        handled = DispatchWindowMessage(message, wParam, lParam, &result);
    }
    if (handled && pResult)
        *pResult = result;
    return handled;
}

BOOL CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return DispatchMessageEntry(message, wParam, lParam, pResult);
}

// Records the address of ctl in the thread state for the length of the call, which is how OnWndMsg
// recognizes a WM_CTLCOLOR of the framework's own. Calls nest: the parent's OnCtlColor may reflect
// to the control, which dispatches a second structure. The outer address is therefore saved and
// put back.
BOOL CWnd::DispatchCtlColor(UINT message, const AFX_CTLCOLOR& ctl, LRESULT* pResult)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    const void* outer = state.m_pCtlColor;
    state.m_pCtlColor = &ctl;
    const BOOL handled = DispatchWindowMessage(message, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
    AfxGetThreadState().m_pCtlColor = outer;
    return handled;
}

// The WM_CTLCOLOR family reaches the maps as one WM_CTLCOLOR; CWnd's entry reflects it to the control.
BOOL CWnd::OnCtlColorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    AFX_CTLCOLOR ctl;
    ctl.hWnd = reinterpret_cast<HWND>(lParam);
    ctl.hDC = reinterpret_cast<HDC>(wParam);
    // Gives the CTLCOLOR_ constant: WM_CTLCOLORSTATIC (0x0138) minus WM_CTLCOLORMSGBOX (0x0132) is
    // 6, CTLCOLOR_STATIC.
    ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
    return DispatchCtlColor(WM_CTLCOLOR, ctl, pResult);
}

// A null lParam means a menu or accelerator command; otherwise lParam is the control that sends
// the notification. TRUE means that nothing more should be done, which includes commands that were
// refused.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // A menu or accelerator command: refused when its command state says disabled.
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // Runs the command's update handler before the command itself, so the state is current
        // even if the menu was never opened.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 0 for a menu and 1 for an accelerator. Replacing both by CN_COMMAND
        // lets one map entry serve either source.
        nCode = CN_COMMAND;
    } else {
        // While this window is the thread's lockout window, notifications from its controls are
        // swallowed and reported as handled.
        if (AfxGetThreadState().m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        // The control's own reflected handler goes first.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        // Tested after the reflection, which does not need an id; routing through the parent's map
        // does.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Expects a valid header with a sender, as checked in OnWndMsg. The order is lockout, then the
// control's own handler, then the parent's map.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The id is the control's own, whole (an id above 0xFFFF routes too).
    const UINT nID = static_cast<UINT>(::GetDlgCtrlID(hWndCtrl));
    const int nCode = static_cast<int>(pNMHDR->code);
    if (AfxGetThreadState().m_hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // Packs the low 16 bits of the code with WM_NOTIFY in the high word, which keeps it apart from
    // a WM_COMMAND code. NM_CLICK (-2) becomes 0x004EFFFE.
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only a child with a permanent C++ object can have handlers of its own; for other handles the
    // answer is FALSE and the parent carries on.
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd ? pWnd->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    // Taken as a copy, because the record is shared by the whole thread and handlers may send
    // further messages.
    const MSG msg = AfxGetThreadState().m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the child. The calls are qualified with CWnd::, so they enter the child's map without
// passing through a derived class's override of OnWndMsg or OnCmdMsg. FALSE hands the message back
// to the parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        const int nCode = HIWORD(wParam);
        // The id is 0 because the entry belongs to the control itself; the notification code alone
        // selects the handler.
        if (CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (!pNMHDR)
            return FALSE;
        // Gives the handler somewhere to write its result when the caller passed no pResult; the
        // value is then dropped.
        LRESULT local = 0;
        AFX_NOTIFY notify;
        notify.pResult = pResult ? pResult : &local;
        notify.pNMHDR = pNMHDR;
        return CWnd::OnCmdMsg(0, MAKELONG(static_cast<int>(pNMHDR->code), WM_REFLECT_BASE + WM_NOTIFY), &notify,
            nullptr);
    }
    default:
        break;
    }
    // The original WM_CTLCOLORxxx number arrives here, not WM_CTLCOLOR, because the reflected
    // message is the one last sent to the parent. The structure is therefore built afresh.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        AFX_CTLCOLOR ctl;
        ctl.hWnd = reinterpret_cast<HWND>(lParam);
        ctl.hDC = reinterpret_cast<HDC>(wParam);
        ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
        LRESULT brush = 0;
        const BOOL handled = DispatchCtlColor(WM_REFLECT_BASE + WM_CTLCOLOR, ctl, &brush);
        // A reflected handler returning no brush lets the parent decide.
        if (!handled || brush == 0)
            return FALSE;
        if (pResult)
            *pResult = brush;
        return TRUE;
    }
    return FALSE;
}

// FALSE lets the walk below go on to the parent.
BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers a queued message to its target window first and then to each parent in turn. TRUE means
// that one of them consumed it.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Handles are never reused, so a window destroyed by a handler ends the walk (GetParent fails) instead of
    // reaching a stranger.
    PreFilterToolTipMessage(pMsg); // Tool tips: the mouse moves they follow, the keys and presses that cancel them
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        // Windows without a permanent object are stepped over, but their parents still get their
        // turn.
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the call, so the stop window itself also sees the message. With a null
        // hWndStop the walk runs until there is no parent left.
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) const
{
    if (m_hWnd)
        SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
    BOOL bOnlyPerm)
{
    if (!hWnd)
        return;
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild; hWndChild = ::GetNextWindow(hWndChild, GW_HWNDNEXT)) {
        // With bOnlyPerm the window procedure is called directly on the child's C++ object.
        // Children without one get no message, yet their own children are still visited when bDeep
        // is set.
        if (bOnlyPerm) {
            if (CWnd* pWnd = FromHandlePermanent(hWndChild))
                AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessage(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild))
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// Brings each direct child up to date by asking its handlers for a command state. One CCmdUI
// serves the whole loop, with the id and control set anew for each child.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    constexpr UINT kDlgcButton = 0x2000;
    constexpr UINT kAutoCheckBox = 3, kAuto3State = 6, kGroupBox = 7, kAutoRadioButton = 9;
    if (!m_hWnd || !pTarget)
        return;
    CCmdUI state;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetNextWindow(hWndChild, GW_HWNDNEXT)) {
        CWnd* pChild = FromHandle(hWndChild);
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        state.m_pOther = pChild;
        // The control's own update handler, then the parent's, then the target's.
        CWnd* pPermanent = FromHandlePermanent(hWndChild);
        // 0xFFFF is the low word of CN_UPDATE_COMMAND_UI (-1), packed with the reflected
        // WM_COMMAND as in ReflectChildNotify.
        if (pPermanent
            && pPermanent->CWnd::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, nullptr))
            continue;
        if (CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr))
            continue;
        // Decided afresh for each child, so an exemption does not carry over to the next one.
        BOOL disable = bDisableIfNoHndler;
        if (disable) {
            if ((::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0) & kDlgcButton) == 0) {
                disable = FALSE; // only buttons are disabled for want of a handler
            } else {
                // The low four bits hold the button type. A style of 0x50010003 gives 3, an
                // automatic check box, which stays enabled; a push button gives 0 and can be
                // disabled.
                const UINT style = static_cast<UINT>(::GetWindowLong(hWndChild, GWL_STYLE)) & 0x0F;
                if (style == kAutoCheckBox || style == kAuto3State || style == kGroupBox || style == kAutoRadioButton)
                    disable = FALSE;
            }
        }
        state.DoUpdate(pTarget, disable);
    }
}

// ---- default handlers ----

void CWnd::OnNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread) {
        // Closing the main window ends the thread's loop.
        if (pThread->m_pMainWnd == this) {
            ::PostQuitMessage(0);
            // Cleared so the thread does not keep a pointer to an object that may soon be deleted.
            pThread->m_pMainWnd = nullptr;
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = nullptr;
    }
    // Default processing, then back to the window's own procedure, and detach; the object may delete itself in
    // PostNcDestroy, so nothing of it is touched after that.
    const LONG_PTR procedure = ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC);
    Default();
    if (::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == procedure) {
        const WNDPROC super = *GetSuperWndProcAddr();
        if (super)
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    }
    // Must come before PostNcDestroy: an object that deletes itself there should no longer be tied
    // to the handle.
    Detach();
    PostNcDestroy();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    // The control's own CtlColor (reflected) wins over the default; a parent handler that does not call this
    // one wins over both.
    LRESULT result = 0;
    // A reflected handler that returns no brush makes ReflectLastMsg return FALSE, so the default
    // brush is used.
    if (pWnd && pWnd->m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An owner-drawn menu item goes to the permanent menu object of its menu, when there is one.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU) {
        // For a menu item, hwndItem holds the menu's handle rather than a window's.
        if (CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    // Menus are drawn by the frame; a control's own DrawItem goes first.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && lpDrawItemStruct->hwndItem
        && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

// WM_MEASUREITEM carries no window handle, so the child is found by its id and not through
// ReflectLastMsg. Id 0 means a menu and goes to default processing.
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT)
{
    if (nIDCtl != 0) {
        CWnd* pChild = GetDescendantWindow(nIDCtl, TRUE);
        if (pChild && pChild->SendChildNotifyLastMsg())
            return;
    }
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    const MSG* msg = GetCurrentMessage();
    // lParam is the scroll-bar control; for the window's own bar it is zero and there is no child
    // to ask. The message is checked because this handler can also be called while another one is
    // current.
    if (msg->message == WM_HSCROLL && msg->lParam && ReflectLastMsg(reinterpret_cast<HWND>(msg->lParam)))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    const MSG* msg = GetCurrentMessage();
    if (msg->message == WM_VSCROLL && msg->lParam && ReflectLastMsg(reinterpret_cast<HWND>(msg->lParam)))
        return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // Only creation and destruction put the child's handle in lParam; for mouse presses it holds
    // coordinates. LOWORD is needed because the high word carries the child's id.
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY)
        && ReflectLastMsg(reinterpret_cast<HWND>(lParam)))
        return;
    Default();
}

// From here on the handlers just run default processing. Default() takes no arguments, so a
// derived class that passes different values to the base handler does not change what is
// processed.
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnChildActivate() { Default(); }
// Default processing destroys the window. An override keeps it open by not calling this.
void CWnd::OnClose() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
// Passed on in full, as the high word holds the action and the low word the item.
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
// Default processing also validates the update region. An override that skips both this and its
// own BeginPaint would keep receiving WM_PAINT.
void CWnd::OnPaint() { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnStyleChanging(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// Default processing sends WM_SIZE and WM_MOVE from here, so an override that does not call this
// one stops OnSize and OnMove from being reached that way.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
