/*
 * Runs a drag and drop inside one process. DoDragDrop first has the drop source's OnBeginDrag
 * decide whether the press becomes a drag, then a DragSession runs the modal loop. Each mouse, key
 * or timer message there asks the drop source to go on, cancel or drop, and the session passes the
 * answer to the target found through the window map. Scrolling is tried before the target's own
 * enter or over handler. Target handlers can run arbitrary code, so the session checks the map
 * again before it relies on a target it has kept.
 */
#include "afx/OleDragDrop.h"

#include "afx/View.h"
#include "afx/Wnd.h"
#include "win/globalmem.h"
#include "win/image.h"
#include "win/input.h"
#include "win/modalloop.h"
#include "win/profile.h"
#include "win/scrollbar.h"
#include "win/tickclock.h"
#include "win/window.h"

#include <cstring>

namespace {

// Registered targets by window; a window has at most one.
std::map<HWND, COleDropTarget*>& Targets()
{
    // A function-local static is built on first use, so a target registered while other globals
    // are still being constructed finds a working map.
    static std::map<HWND, COleDropTarget*> targets;
    return targets;
}

// Compares the pointer without dereferencing it, so it can be asked about a target that has
// already been deleted. The IsWindow test also rejects an entry whose window is gone but which has
// not been revoked.
bool StillRegistered(const COleDropTarget* pTarget, HWND hWnd)
{
    const auto it = Targets().find(hWnd);
    return it != Targets().end() && it->second == pTarget && ::IsWindow(hWnd);
}

// The MK_ state of the buttons and modifier keys now.
DWORD KeyStateNow()
{
    DWORD keys = 0;
    // The high bit of GetKeyState means the key is down; the low bit is only the toggle state and
    // must be masked off.
    auto down = [](int vk) { return (::GetKeyState(vk) & 0x8000) != 0; };
    if (down(VK_LBUTTON))
        keys |= MK_LBUTTON;
    if (down(VK_RBUTTON))
        keys |= MK_RBUTTON;
    if (down(VK_MBUTTON))
        keys |= MK_MBUTTON;
    if (down(VK_SHIFT))
        keys |= MK_SHIFT;
    if (down(VK_CONTROL))
        keys |= MK_CONTROL;
    if (down(VK_MENU))
        keys |= MK_ALT;
    return keys;
}

constexpr UINT_PTR kDragTimer = 0xDDD0; // repeats "over" while the mouse rests, for edge scrolling
constexpr UINT kDragTimerMs = 50;

// Gives the caller a separate block, so that freeing it leaves the data source's own block alone.
// Returns null when the allocation fails.
HGLOBAL CopyBlock(HGLOBAL hSource)
{
    const SIZE_T size = ::GlobalSize(hSource);
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (hCopy == nullptr)
        return nullptr;
    const void* from = ::GlobalLock(hSource);
    void* to = ::GlobalLock(hCopy);
    if (from != nullptr && to != nullptr && size > 0)
        std::memcpy(to, from, size);
    ::GlobalUnlock(hCopy);
    ::GlobalUnlock(hSource);
    return hCopy;
}

// One drag over the registered targets, as the system's drag loop drives them.
class DragSession {
public:
    DragSession(COleDataSource& source, COleDropSource& dropSource, DWORD allowed, HWND hCapture)
        : m_source(source), m_dropSource(dropSource), m_allowed(allowed), m_hCapture(hCapture)
    {
    }

    // Does one Over before any message arrives, so a target already under the start point is
    // entered at once. The modal loop then runs until Step sets m_finished or the done test sees
    // the drag broken off. Must be called once per session, since m_finished is not reset.
    DROPEFFECT Run(POINT start)
    {
        ::SetCapture(m_hCapture);
        ::SetTimer(m_hCapture, kDragTimer, kDragTimerMs, nullptr);
        m_pt = start;
        Over(start, KeyStateNow());
        win::ModalLoop loop;
        loop.filterCode = MSGF_DIALOGBOX;
        loop.window = m_hCapture;
        loop.kind = "drag";
        // Ends the loop when the capture window dies, when another window takes the capture, or
        // when the current target is revoked or its window destroyed.
        loop.done = [this] {
            return m_finished || !::IsWindow(m_hCapture) || ::GetCapture() != m_hCapture
                || (m_hTarget != nullptr && !StillRegistered(m_pTarget, m_hTarget));
        };
        loop.filter = [this](MSG& msg) { return Filter(msg); };
        win::RunModalLoop(loop);
        if (!m_finished) {
            // Cancelled from outside: a window went away or the capture was taken.
            Leave();
            m_result = DROPEFFECT_NONE;
        }
        // The capture window may have been destroyed during the loop, and the capture may by now
        // belong to another window, which must keep it.
        if (::IsWindow(m_hCapture))
            ::KillTimer(m_hCapture, kDragTimer);
        if (::GetCapture() == m_hCapture)
            ::ReleaseCapture();
        return m_result;
    }

private:
    // Returning true keeps the message from its normal dispatch, so windows under the drag see no
    // mouse or key input while it lasts.
    bool Filter(MSG& msg)
    {
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: {
            m_pt = msg.pt;
            // Mouse messages carry the button, Shift and Ctrl state as it was when they were made,
            // but not Alt, which is added from the keyboard state.
            DWORD keys = static_cast<DWORD>(msg.wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
            if (::GetKeyState(VK_MENU) & 0x8000)
                keys |= MK_ALT;
            Step(FALSE, keys);
            return true;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // Every key change takes a step, so pressing or releasing Ctrl, Shift or Alt updates
            // the effect without a mouse move. Only Esc going down cancels.
            Step(msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE, KeyStateNow());
            return true;
        case WM_TIMER:
            // The window test matters because another window may use the same timer number. The
            // timer calls Over directly and does not ask the drop source whether to continue.
            if (msg.hwnd == m_hCapture && msg.wParam == kDragTimer) {
                if (!m_finished)
                    Over(m_pt, KeyStateNow());
                return true;
            }
            return false;
        default: return false; // painting and other timers go on as usual
        }
    }

    // Turns the drop source's answer into an action. Leave and Drop each take their leave of the
    // target, so Run does nothing more with it once m_finished is set.
    void Step(BOOL bEscape, DWORD keys)
    {
        const SCODE sc = m_dropSource.QueryContinueDrag(bEscape, keys);
        if (sc == DRAGDROP_S_CANCEL) {
            Leave();
            m_result = DROPEFFECT_NONE;
            m_finished = true;
        } else if (sc == DRAGDROP_S_DROP) {
            m_result = Drop(keys);
            m_finished = true;
        } else {
            Over(m_pt, keys);
        }
    }

    CWnd* TargetWindow(CPoint& client) const
    {
        CWnd* pWnd = CWnd::FromHandle(m_hTarget);
        client = m_pt;
        ::ScreenToClient(m_hTarget, &client);
        return pWnd;
    }

    // Finds the target under the point and tells it about the drag. When the target changes, the
    // old one gets its leave before the new one gets its enter; otherwise the same target gets an
    // over.
    void Over(POINT screen, DWORD keys)
    {
        const HWND hUnder = ::WindowFromPoint(screen);
        COleDropTarget* pTarget = COleDropTarget::FromWindow(hUnder);
        const HWND hTarget = pTarget != nullptr ? pTarget->m_hWnd : nullptr;
        DROPEFFECT effect = DROPEFFECT_NONE;
        // The handle and the pointer are both compared, so a different target registered on the
        // same window in mid-drag also counts as a change.
        if (hTarget != m_hTarget || pTarget != m_pTarget) {
            Leave();
            m_hTarget = hTarget;
            m_pTarget = pTarget;
            if (m_pTarget != nullptr)
                effect = Call(keys, true);
        } else if (m_pTarget != nullptr) {
            effect = Call(keys, false);
        }
        // An effect the source does not allow is dropped: with only COPY (1) allowed, a target
        // answering MOVE (2) yields 0 and the "no" cursor. The scroll bit is let through for
        // GiveFeedback to see.
        m_effect = effect & (m_allowed | DROPEFFECT_SCROLL);
        m_dropSource.GiveFeedback(m_effect);
    }

    DROPEFFECT Call(DWORD keys, bool enter)
    {
        // Set before OnDragScroll, because ScrollAtEdge builds its data object from this field
        // when a scroll episode ends.
        m_pTarget->m_lpDataObject = &m_source;
        COleDataObject data;
        // FALSE because the session only borrows the source; with TRUE the local object's
        // destructor would delete it.
        data.Attach(&m_source, FALSE);
        CPoint client;
        CWnd* pWnd = TargetWindow(client);
        const DROPEFFECT scroll = m_pTarget->OnDragScroll(pWnd, keys, client);
        // While the edge scrolls, the target's enter and over handlers are not called.
        // ScrollAtEdge sends the missing enter when scrolling ends.
        if (scroll & DROPEFFECT_SCROLL)
            return scroll;
        // OnDragScroll can send scroll messages or run an override, and either may revoke the
        // target or destroy its window.
        if (!StillRegistered(m_pTarget, m_hTarget))
            return DROPEFFECT_NONE;
        return enter ? m_pTarget->OnDragEnter(pWnd, &data, keys, client)
                     : m_pTarget->OnDragOver(pWnd, &data, keys, client);
    }

    void Leave()
    {
        // A target that has gone is only forgotten, not called. Resetting m_nTimerID ends any
        // scroll episode, so the next drag over this window starts with a fresh delay.
        if (m_pTarget != nullptr && StillRegistered(m_pTarget, m_hTarget)) {
            m_pTarget->m_nTimerID = 0xFFFF;
            m_pTarget->OnDragLeave(CWnd::FromHandle(m_hTarget));
            m_pTarget->m_lpDataObject = nullptr;
        }
        m_pTarget = nullptr;
        m_hTarget = nullptr;
    }

    // Asks the target one last time for its effect, offers it OnDropEx, and falls back to OnDrop
    // when that answers -1. The result is masked with the allowed effects, so a handler cannot
    // report one the source did not offer.
    DROPEFFECT Drop(DWORD keys)
    {
        if (m_pTarget == nullptr || !StillRegistered(m_pTarget, m_hTarget))
            return DROPEFFECT_NONE;
        COleDropTarget* pTarget = m_pTarget;
        pTarget->m_nTimerID = 0xFFFF;
        COleDataObject data;
        data.Attach(&m_source, FALSE);
        CPoint client;
        CWnd* pWnd = TargetWindow(client);
        pTarget->m_lpDataObject = &m_source;
        // The final over uses the key state of the button release, so a modifier changed at the
        // last moment still counts.
        const DROPEFFECT dropDefault = pTarget->OnDragOver(pWnd, &data, keys, client) & m_allowed;
        DROPEFFECT effect = pTarget->OnDropEx(pWnd, &data, dropDefault, m_allowed, client);
        if (effect == static_cast<DROPEFFECT>(-1)) {
            effect = dropDefault;
            // With no acceptable effect the target gets a leave instead of a drop, so it can still
            // remove its drag feedback.
            if (effect == DROPEFFECT_NONE)
                pTarget->OnDragLeave(pWnd);
            else if (!pTarget->OnDrop(pWnd, &data, effect, client))
                effect = DROPEFFECT_NONE;
        }
        // The drop handler may have deleted the target, so the field is written only if the map
        // still holds this pointer.
        if (StillRegistered(pTarget, m_hTarget))
            pTarget->m_lpDataObject = nullptr;
        m_pTarget = nullptr;
        m_hTarget = nullptr;
        return effect & m_allowed;
    }

    COleDataSource& m_source;
    COleDropSource& m_dropSource;
    const DWORD m_allowed;
    const HWND m_hCapture;
    // Set and cleared together with m_pTarget; both are null while no registered target is under
    // the mouse.
    HWND m_hTarget = nullptr;
    COleDropTarget* m_pTarget = nullptr;
    POINT m_pt {};
    DROPEFFECT m_effect = DROPEFFECT_NONE;
    DROPEFFECT m_result = DROPEFFECT_NONE;
    bool m_finished = false;
};

} // namespace

// ---- COleDataObject ----

void COleDataObject::Attach(COleDataSource* pSource, BOOL bAutoRelease)
{
    Release();
    m_pSource = pSource;
    m_bAutoRelease = bAutoRelease;
}

// The caller takes over whatever duty to delete this object had. Clearing the flag keeps the
// destructor from deleting the source afterwards.
COleDataSource* COleDataObject::Detach()
{
    COleDataSource* p = m_pSource;
    m_pSource = nullptr;
    m_bAutoRelease = FALSE;
    return p;
}

void COleDataObject::Release()
{
    if (m_bAutoRelease)
        delete m_pSource;
    m_pSource = nullptr;
    m_bAutoRelease = FALSE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    return m_pSource != nullptr && m_pSource->FindGlobalData(cfFormat) != nullptr;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const
{
    const HGLOBAL hData = m_pSource != nullptr ? m_pSource->FindGlobalData(cfFormat) : nullptr;
    return hData != nullptr ? CopyBlock(hData) : nullptr;
}

// ---- COleDataSource ----

COleDataSource::~COleDataSource() { Empty(); }

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal)
{
    auto [it, inserted] = m_cache.emplace(cfFormat, hGlobal);
    if (!inserted) {
        // Caching the same handle again must not free it, or the map would keep a dead block.
        if (it->second != hGlobal)
            ::GlobalFree(it->second);
        it->second = hGlobal;
    }
}

// The map is cleared after the blocks are freed, so a later call or the destructor frees nothing
// twice.
void COleDataSource::Empty()
{
    for (auto& [format, hGlobal] : m_cache)
        ::GlobalFree(hGlobal);
    m_cache.clear();
}

// The returned handle still belongs to the source and lasts until its format is replaced or Empty
// runs; callers must not free it.
HGLOBAL COleDataSource::FindGlobalData(CLIPFORMAT cfFormat) const
{
    const auto it = m_cache.find(cfFormat);
    return it != m_cache.end() ? it->second : nullptr;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource)
{
    COleDropSource defaultSource;
    COleDropSource& source = pDropSource != nullptr ? *pDropSource : defaultSource;
    // Where the message that started the drag happened, not where the mouse has got to since.
    const auto MessagePoint = [] {
        const DWORD pos = ::GetMessagePos();
        // The packed coordinates are signed 16-bit values. Without the casts to short, a point
        // left of the primary monitor such as 0xFFF6 would read as 65526 instead of -10.
        return POINT { static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)) };
    };
    const POINT cursor = MessagePoint();
    if (lpRectStartDrag != nullptr) {
        source.m_rectStartDrag = *lpRectStartDrag;
    } else {
        const int d = COleDropSource::GetDragMinDist();
        // PtInRect leaves out the right and bottom edges, hence the +1. With d = 2 and the cursor
        // at x = 100 the rectangle runs from 98 to 103, so 98 to 102 count as not moved.
        source.m_rectStartDrag = CRect(cursor.x - d, cursor.y - d, cursor.x + d + 1, cursor.y + d + 1);
    }
    // The drag button drops, the other one cancels.
    const bool right = (::GetKeyState(VK_RBUTTON) & 0x8000) && !(::GetKeyState(VK_LBUTTON) & 0x8000);
    source.m_dwButtonDrop = right ? MK_RBUTTON : MK_LBUTTON;
    source.m_dwButtonCancel = right ? MK_LBUTTON : MK_RBUTTON;
    HWND hWnd = ::GetCapture();
    if (hWnd == nullptr)
        hWnd = ::WindowFromPoint(cursor);
    if (hWnd == nullptr)
        return DROPEFFECT_NONE;
    // OnBeginDrag runs its own message loop, during which the window may be destroyed, so the
    // handle is tested again.
    if (!source.OnBeginDrag(CWnd::FromHandle(hWnd)) || !::IsWindow(hWnd))
        return DROPEFFECT_NONE;
    DragSession session(*this, source, dwEffects, hWnd);
    // Read afresh, because the messages handled by OnBeginDrag have moved the message position on
    // from the original press.
    return session.Run(MessagePoint());
}

// ---- COleDropSource ----

COleDropSource::COleDropSource() = default;

UINT COleDropSource::GetDragDelay() { return ::GetProfileInt("windows", "DragDelay", 200); }

int COleDropSource::GetDragMinDist() { return static_cast<int>(::GetProfileInt("windows", "DragMinDist", 2)); }

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Cancel is tested first, so pressing the other button cancels even while the drag button is
    // still down.
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel))
        return DRAGDROP_S_CANCEL;
    // Releasing the drag button is a drop only if OnBeginDrag had let the drag start.
    if (!(dwKeyState & m_dwButtonDrop))
        return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT dropEffect)
{
    ::SetCursor(::LoadCursor(nullptr, (dropEffect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
    return S_OK;
}

// Waits in a modal loop that swallows mouse and key input. Leaving the start rectangle or the
// delay timer sets m_bDragStarted; a button message, Esc, a lost capture or a destroyed window
// ends the wait without it. The capture is given up on return and DragSession::Run takes it again.
BOOL COleDropSource::OnBeginDrag(CWnd* pWnd)
{
    // Cleared first because a caller's drop source may be used for more than one drag.
    m_bDragStarted = FALSE;
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr)
        return FALSE;
    const HWND hWnd = pWnd->m_hWnd;
    ::SetCapture(hWnd);
    constexpr UINT_PTR kDelayTimer = 0xDDD1;
    ::SetTimer(hWnd, kDelayTimer, GetDragDelay(), nullptr);
    bool ended = false;
    win::ModalLoop loop;
    loop.filterCode = MSGF_DIALOGBOX;
    loop.window = hWnd;
    loop.kind = "dragstart";
    loop.done = [&] { return m_bDragStarted || ended || !::IsWindow(hWnd) || ::GetCapture() != hWnd; };
    loop.filter = [&](MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (!m_rectStartDrag.PtInRect(msg.pt))
                m_bDragStarted = TRUE;
            return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            ended = true;
            return true;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                ended = true;
            return true;
        case WM_TIMER:
            if (msg.hwnd == hWnd && msg.wParam == kDelayTimer) {
                m_bDragStarted = TRUE;
                return true;
            }
            return false;
        default: return false;
        }
    };
    win::RunModalLoop(loop);
    if (::IsWindow(hWnd)) {
        ::KillTimer(hWnd, kDelayTimer);
        if (::GetCapture() == hWnd)
            ::ReleaseCapture();
    }
    return m_bDragStarted;
}

// ---- COleDropTarget ----

COleDropTarget::COleDropTarget()
{
    m_nScrollInset = static_cast<int>(::GetProfileInt("windows", "DragScrollInset", 11));
    m_nScrollDelayFirst = ::GetProfileInt("windows", "DragScrollDelay", 50);
    m_nScrollInterval = ::GetProfileInt("windows", "DragScrollInterval", 50);
}

// The qualified call says plainly that an override of Revoke does not run here; the derived part
// is already destroyed.
COleDropTarget::~COleDropTarget() { COleDropTarget::Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (pWnd == nullptr || !::IsWindow(pWnd->m_hWnd))
        return FALSE;
    // Leaves the previous window first, since m_hWnd remembers only one and the old map entry
    // would otherwise still point here.
    Revoke();
    m_hWnd = pWnd->m_hWnd;
    Targets()[m_hWnd] = this;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd == nullptr)
        return;
    const auto it = Targets().find(m_hWnd);
    // Another target may have been registered on the same window since, replacing this one; its
    // entry must stay.
    if (it != Targets().end() && it->second == this)
        Targets().erase(it);
    m_hWnd = nullptr;
}

COleDropTarget* COleDropTarget::FromWindow(HWND hWnd)
{
    for (HWND h = hWnd; h != nullptr; h = ::GetParent(h)) {
        const auto it = Targets().find(h);
        if (it != Targets().end() && ::IsWindow(h))
            return it->second;
        // Climbs through child windows only. For a top-level window GetParent may return the
        // owner, whose target should not receive drags over its popup.
        if (!(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    // Marks the drop as not handled, which sends DragSession::Drop on to OnDrop.
    return static_cast<DROPEFFECT>(-1);
}

void COleDropTarget::OnDragLeave(CWnd*) { }

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    // Only views scroll by themselves.
    if (dynamic_cast<CView*>(pWnd) == nullptr)
        return DROPEFFECT_NONE;
    return ScrollAtEdge(pWnd, dwKeyState, point);
}

// Called again and again while the mouse rests or moves. It works out a scroll code from the edge
// band under the point, starts, continues or ends an episode kept in m_nTimerID, and returns
// DROPEFFECT_SCROLL while the episode lasts.
DROPEFFECT COleDropTarget::ScrollAtEdge(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr)
        return DROPEFFECT_NONE;
    CRect client;
    pWnd->GetClientRect(&client);
    CRect inside(client);
    // With an inset of 11 and a 200 by 100 client area the inside runs from 11 to 189 and 11 to
    // 89, which leaves a band 11 pixels wide along each edge.
    inside.DeflateRect(m_nScrollInset, m_nScrollInset);
    UINT code = 0xFFFF;
    if (client.PtInRect(point) && !inside.PtInRect(point)) {
        const DWORD style = static_cast<DWORD>(pWnd->GetStyle());
        auto usable = [&](int bar, DWORD styleBit) {
            SCROLLINFO si {};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            if (!::GetScrollInfo(pWnd->m_hWnd, bar, &si))
                return false;
            const int page = static_cast<int>(si.nPage);
            // A bar whose page covers the whole range has nothing to scroll: a maximum of 99 with
            // a page of 100 fails, a page of 20 passes.
            if (style & styleBit)
                return si.nMax != 0 && page != 0 && si.nMax >= page;
            return si.nMax > 0 && page > 0 && si.nMax >= page;
        };
        UINT horz = 0xFF, vert = 0xFF;
        if (usable(SB_HORZ, WS_HSCROLL)) {
            if (point.x < inside.left)
                horz = SB_LINEUP;
            else if (point.x >= inside.right)
                horz = SB_LINEDOWN;
        }
        if (usable(SB_VERT, WS_VSCROLL)) {
            if (point.y < inside.top)
                vert = SB_LINEUP;
            else if (point.y >= inside.bottom)
                vert = SB_LINEDOWN;
        }
        // Scrolling right alone gives 0x01FF and up alone gives 0xFF00. With neither axis in use
        // the code is 0xFFFF, the value for no episode.
        code = (horz << 8) | vert;
    }
    if (code == 0xFFFF) {
        if (m_nTimerID == 0xFFFF)
            return DROPEFFECT_NONE;
        // Scrolling ends: the target's feedback comes back.
        COleDataObject data;
        data.Attach(m_lpDataObject, FALSE);
        // Ended before the enter call, and NONE is returned so that DragSession::Call goes on to
        // the target's normal handler.
        m_nTimerID = 0xFFFF;
        OnDragEnter(pWnd, &data, dwKeyState, point);
        return DROPEFFECT_NONE;
    }
    const DWORD now = ::GetTickCount();
    // Entering the band or moving to a different edge restarts the longer-term clock with the
    // first delay, so merely crossing the band does not scroll.
    if (code != m_nTimerID) {
        m_dwLastTick = now;
        m_nScrollDelay = m_nScrollDelayFirst;
    }
    // Unsigned subtraction stays right when the tick count wraps. The test is strict: with a delay
    // of 50, a call exactly 50 ms later does not scroll yet.
    if (now - m_dwLastTick > m_nScrollDelay) {
        const UINT vert = code & 0xFF, horz = code >> 8;
        // In a corner only the vertical bar scrolls: code 0x0100 has a vertical part of 0, line
        // up, and its horizontal part is ignored.
        if (vert != 0xFF)
            pWnd->SendMessage(WM_VSCROLL, vert);
        else
            pWnd->SendMessage(WM_HSCROLL, horz);
        m_dwLastTick = now;
        m_nScrollDelay = m_nScrollInterval;
    }
    // Only the first call of an episode sends the leave, so it must come before m_nTimerID takes
    // the new code.
    if (m_nTimerID == 0xFFFF)
        OnDragLeave(pWnd); // the drop feedback goes while scrolling
    m_nTimerID = code;
    // The target is not asked while scrolling, so the effect is taken from the keys alone:
    // Ctrl+Shift links, Ctrl copies, Alt or Shift moves.
    DROPEFFECT effect = DROPEFFECT_SCROLL;
    if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT))
        effect |= DROPEFFECT_LINK;
    else if (dwKeyState & MK_CONTROL)
        effect |= DROPEFFECT_COPY;
    else if (dwKeyState & (MK_ALT | MK_SHIFT))
        effect |= DROPEFFECT_MOVE;
    return effect;
}
