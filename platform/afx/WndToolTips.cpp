// The framework's tool tips: a window that enabled them answers OnToolHitTest for the mouse position; each mouse
// message the thread pre-translates for it (or a child) goes through FilterToolTipMessage, which keeps the one tool
// tip control of the thread in step with the tool under the mouse and relays the message to it. Keys and presses
// cancel the tip.
#include "afx/ToolTipCtrl.h"
#include "afx/Wnd.h"

#include "win/controls.h"
#include "win/input.h"

#include <cstdlib>
#include <set>

namespace {

// The tool tip control of the thread deletes itself with its window (which goes with its owner).
class CFrameworkToolTip : public CToolTipCtrl {
protected:
    void PostNcDestroy() override;
};

struct ToolTipThreadState {
    CToolTipCtrl* tip = nullptr;
    HWND tipWnd = nullptr;
    HWND lastHitWnd = nullptr; // the window whose tool was hit last, NULL for none
    INT_PTR lastHit = -1;
    TOOLINFO lastInfo {};
    bool haveLastInfo = false;
    std::set<HWND> enabled;  // windows with tool tips (handles are never reused)
    std::set<HWND> tracking; // of those, the tracking ones
};

ToolTipThreadState& State()
{
    thread_local ToolTipThreadState state;
    return state;
}

// The thread forgets its control as the control goes, so a later window with a recycled handle is never taken for it.
void CFrameworkToolTip::PostNcDestroy()
{
    ToolTipThreadState& st = State();
    if (st.tip == this) {
        st.tip = nullptr;
        st.tipWnd = nullptr;
        st.haveLastInfo = false;
    }
    delete this;
}

// The thread's control, NULL once its window went (with its owner).
CToolTipCtrl* LiveTip()
{
    ToolTipThreadState& st = State();
    // A handle of a destroyed tip may already name another window.
    if (st.tip != nullptr && (!::IsWindow(st.tipWnd) || CWnd::FromHandlePermanent(st.tipWnd) != st.tip)) {
        st.tip = nullptr;
        st.tipWnd = nullptr;
        st.haveLastInfo = false;
    }
    return st.tip;
}

bool IsEnabled(HWND hWnd) { return State().enabled.count(hWnd) != 0; }

// The nearest window from hWnd up the parent chain that enabled tool tips.
HWND NearestEnabled(HWND hWnd)
{
    for (HWND h = hWnd; h != nullptr; h = ::GetParent(h))
        if (IsEnabled(h))
            return h;
    return nullptr;
}

bool IsMouseUpOrMove(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP
        || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

bool ButtonsUp()
{
    return ::GetKeyState(VK_LBUTTON) >= 0 && ::GetKeyState(VK_RBUTTON) >= 0 && ::GetKeyState(VK_MBUTTON) >= 0;
}

// The message as the window under its point sees it.
void Relay(CToolTipCtrl* tip, const MSG* pMsg)
{
    MSG msg = *pMsg;
    POINT at = pMsg->pt;
    msg.hwnd = reinterpret_cast<HWND>(tip->SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&at)));
    if (msg.hwnd == nullptr)
        return;
    POINT pt = pMsg->pt;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        ::ScreenToClient(msg.hwnd, &pt);
    msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    tip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// A hit test's text is the framework's to free when it is a copy on the heap.
void FreeHitText(TOOLINFO& ti)
{
    if (ti.lpszText != nullptr && ti.lpszText != LPSTR_TEXTCALLBACK && ti.hinst == nullptr
        && !IS_INTRESOURCE(ti.lpszText))
        std::free(ti.lpszText);
    ti.lpszText = nullptr;
}

bool IsTopParentActive(const CWnd* pWnd)
{
    const HWND top = ::GetAncestor(pWnd->m_hWnd, GA_ROOT);
    const HWND active = ::GetActiveWindow();
    return top != nullptr && (active == top || active == ::GetLastActivePopup(top));
}

// The control for pWnd's top-level window, created (inactive) when there is none or it belongs to another.
CToolTipCtrl* TipFor(CWnd* pWnd)
{
    ToolTipThreadState& st = State();
    CWnd* pOwner = pWnd->GetTopLevelParent();
    CToolTipCtrl* tip = LiveTip();
    if (tip != nullptr && ::GetWindow(st.tipWnd, GW_OWNER) != AfxGetSafeHwnd(pOwner)) {
        ::DestroyWindow(st.tipWnd);
        tip = LiveTip();
    }
    if (tip != nullptr)
        return tip;
    auto* created = new CFrameworkToolTip;
    if (!created->Create(pOwner, TTS_ALWAYSTIP)) {
        delete created;
        return nullptr;
    }
    created->SendMessage(TTM_ACTIVATE, FALSE);
    st.tip = created;
    st.tipWnd = created->m_hWnd;
    st.haveLastInfo = false;
    return created;
}

} // namespace

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    ToolTipThreadState& st = State();
    if (!m_hWnd)
        return FALSE;
    if (bEnable) {
        st.enabled.insert(m_hWnd);
        return TRUE;
    }
    if (st.lastHitWnd == m_hWnd)
        CancelToolTips(TRUE);
    if (CToolTipCtrl* tip = LiveTip(); tip != nullptr && st.haveLastInfo && st.lastInfo.hwnd == m_hWnd) {
        tip->SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&st.lastInfo));
        st.haveLastInfo = false;
        st.lastHitWnd = nullptr;
        st.lastHit = -1;
    }
    st.enabled.erase(m_hWnd);
    st.tracking.erase(m_hWnd);
    return TRUE;
}

BOOL CWnd::EnableTrackingToolTips(BOOL bEnable)
{
    if (!EnableToolTips(bEnable))
        return FALSE;
    if (bEnable)
        State().tracking.insert(m_hWnd);
    return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // The visible child under the point, disabled ones included (WindowFromPoint would skip them).
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (static_cast<WORD>(::GetDlgCtrlID(child)) == 0xFFFF || !(::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT rc;
        ::GetWindowRect(child, &rc);
        if (!::PtInRect(&rc, screen))
            continue;
        if (pTI != nullptr && pTI->cbSize >= TTTOOLINFO_V1_SIZE) {
            pTI->hwnd = m_hWnd;
            pTI->uId = reinterpret_cast<UINT_PTR>(child);
            pTI->uFlags |= TTF_IDISHWND;
            pTI->lpszText = LPSTR_TEXTCALLBACK;
            // Tips of controls other than buttons sit centred below them.
            if (!(::SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
                pTI->uFlags |= TTF_NOTBUTTON | TTF_CENTERTIP;
        }
        return ::GetDlgCtrlID(child);
    }
    return -1;
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    ToolTipThreadState& st = State();
    const UINT message = pMsg->message;
    if (IsMouseUpOrMove(message) && ButtonsUp()) {
        const HWND owner = NearestEnabled(pMsg->hwnd);
        if (owner != m_hWnd) {
            if (owner == nullptr) {
                st.lastHitWnd = nullptr;
                st.lastHit = -1;
            }
            return;
        }
        CToolTipCtrl* tip = TipFor(this);
        if (tip == nullptr)
            return;
        TOOLINFO tiHit {};
        tiHit.cbSize = sizeof(TOOLINFO);
        CPoint point = pMsg->pt;
        ScreenToClient(&point);
        const INT_PTR nHit = OnToolHitTest(point, &tiHit);
        const HWND hitWnd = nHit == -1 ? nullptr : m_hWnd;
        if (st.lastHit == nHit && st.lastHitWnd == hitWnd) {
            if (nHit != -1)
                Relay(tip, pMsg);
            FreeHitText(tiHit);
            return;
        }
        if (nHit != -1) {
            TOOLINFO ti = tiHit;
            ti.uFlags &= ~(TTF_NOTBUTTON | TTF_ALWAYSTIP);
            if (st.tracking.count(m_hWnd))
                ti.uFlags |= TTF_TRACK;
            tip->SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
            if ((tiHit.uFlags & TTF_ALWAYSTIP) || IsTopParentActive(this)) {
                tip->SendMessage(TTM_ACTIVATE, TRUE);
                ::SetWindowPos(tip->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
            }
        } else {
            tip->SendMessage(TTM_ACTIVATE, FALSE);
        }
        Relay(tip, pMsg);
        // The old tool goes only now: the new one (perhaps with the same window and id) is in place already.
        if (st.haveLastInfo && LiveTip() == tip)
            tip->SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&st.lastInfo));
        st.lastHitWnd = hitWnd;
        st.lastHit = nHit;
        FreeHitText(tiHit);
        st.lastInfo = tiHit;
        st.haveLastInfo = true;
        return;
    }
    if (!IsEnabled(m_hWnd))
        return;
    HWND h = pMsg->hwnd;
    while (h != nullptr && h != m_hWnd && !IsEnabled(h))
        h = ::GetParent(h);
    if (h != m_hWnd)
        return;
    const bool keys = (message >= WM_KEYFIRST && message <= WM_KEYLAST);
    if (!st.tracking.count(m_hWnd) && (keys || win::IsMouseButtonPress(message)))
        CancelToolTips(keys);
}

void CWnd::CancelToolTips(BOOL)
{
    if (CToolTipCtrl* tip = LiveTip())
        tip->SendMessage(TTM_ACTIVATE, FALSE);
}

void CWnd::PreFilterToolTipMessage(MSG* pMsg)
{
    if (pMsg == nullptr || pMsg->hwnd == nullptr || State().enabled.empty())
        return;
    const HWND owner = NearestEnabled(pMsg->hwnd);
    if (owner == nullptr) {
        if (IsMouseUpOrMove(pMsg->message)) {
            State().lastHitWnd = nullptr;
            State().lastHit = -1;
        }
        return;
    }
    if (CWnd* pWnd = CWnd::FromHandlePermanent(owner))
        pWnd->FilterToolTipMessage(pMsg);
}
