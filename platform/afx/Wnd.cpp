// CWnd: objects and handles, creation, subclassing and the framework's window procedure.
#include "afx/Wnd.h"

#include "afx/AfxResources.h"
#include "afx/Exception.h"
#include "afx/ThreadState.h"
#include "afx/WinThread.h"
#include "afx/WrapperMap.h"
#include "win/image.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

using WndMap = CWrapperMap<&CWnd::m_hWnd>;

bool IsSpecialInsertAfter(const CWnd* wnd)
{
    return wnd == &CWnd::wndTop || wnd == &CWnd::wndBottom || wnd == &CWnd::wndTopMost
        || wnd == &CWnd::wndNoTopMost;
}

// The creation hook: attaches the object CreateEx is making to the window before its first message.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (code != HCBT_CREATEWND || !state.m_pWndInit)
        return ::CallNextHookEx(state.m_hHookOldCbtFilter, code, wParam, lParam);

    HWND hWnd = reinterpret_cast<HWND>(wParam);
    CWnd* pWndInit = state.m_pWndInit;
    state.m_pWndInit = nullptr;
    if (!pWndInit->Attach(hWnd))
        return ::CallNextHookEx(state.m_hHookOldCbtFilter, code, wParam, lParam);
    CWnd* const pOuterCreating = state.m_pWndCreating;
    state.m_pWndCreating = pWndInit;
    pWndInit->PreSubclassWindow();
    state.m_pWndCreating = pOuterCreating;
    WNDPROC* super = pWndInit->GetSuperWndProcAddr();
    const WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc && !*super)
        *super = old;
    return ::CallNextHookEx(state.m_hHookOldCbtFilter, code, wParam, lParam);
}

} // namespace

// ---- objects and handles ----

CWnd::CWnd() = default;

CWnd::CWnd(HWND hWndSpecial)
    : m_hWnd(hWndSpecial)
{
}

CWnd::~CWnd()
{
    if (IsSpecialInsertAfter(this) || !m_hWnd)
        return;
    // An object destroyed with its window still attached takes the window with it; its own handlers no longer run
    // (the object is a plain CWnd by now), and WM_NCDESTROY detaches it.
    if (FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd) { return WndMap::FromHandle(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return WndMap::FromHandlePermanent(hWnd); }

void CWnd::DeleteTempMap() { WndMap::DeleteTemp(); }

BOOL CWnd::Attach(HWND hWndNew)
{
    // One object per window: a second one would leave the first pointing at a window it no longer gets messages of.
    if (!::IsWindow(hWndNew) || FromHandlePermanent(hWndNew))
        return FALSE;
    return WndMap::Attach(*this, hWndNew);
}

HWND CWnd::Detach() { return WndMap::Detach(*this); }

WNDPROC* CWnd::GetSuperWndProcAddr()
{
    return &m_pfnSuper;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC* super = GetSuperWndProcAddr();
    const WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc && !*super)
        *super = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(AfxGetSafeHwnd(pParent), static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    WNDPROC* super = GetSuperWndProcAddr();
    if (*super)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
    *super = nullptr;
    return Detach();
}

// ---- creation and destruction ----

void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (state.m_pWndInit == pWnd)
        return;
    if (!state.m_hHookOldCbtFilter)
        state.m_hHookOldCbtFilter = ::SetWindowsHookEx(WH_CBT, &CbtFilterHook, nullptr, ::GetCurrentThreadId());
    state.m_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (state.m_hHookOldCbtFilter) {
        ::UnhookWindowsHookEx(state.m_hHookOldCbtFilter);
        state.m_hHookOldCbtFilter = nullptr;
    }
    if (state.m_pWndInit) {
        state.m_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd),
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)),
        lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE; // one window per object

    CREATESTRUCT cs { lpParam, AfxGetInstanceHandle(), nIDorHMenu, hWndParent, nHeight, nWidth, y, x,
        static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle };
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
        cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // The hook never saw the window: the object got no WM_NCDESTROY, so it is cleaned up here.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // With no window the object may be gone already (destroyed by WM_CREATE returning -1, then PostNcDestroy).
    return hWnd ? TRUE : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        WNDCLASS wndcls {};
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.lpfnWndProc = &::DefWindowProc;
        wndcls.hInstance = AfxGetInstanceHandle();
        wndcls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wndcls.lpszClassName = AFX_WND_CLASS_NAME;
        if (!AfxRegisterClass(&wndcls))
            return FALSE;
        cs.lpszClass = AFX_WND_CLASS_NAME;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

void CWnd::PostNcDestroy()
{
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hWndOrig = m_hWnd;
    // An object that gets the window's messages (directly, or behind a later subclass) is detached by
    // WM_NCDESTROY and may delete itself there, so it is not touched again; one only attached never hears of the
    // destruction and is still in the map, which tells the two apart without touching the object.
    const BOOL result = ::DestroyWindow(hWndOrig);
    if (FromHandlePermanent(hWndOrig) == this)
        Detach();
    return result;
}

// ---- the window procedure ----

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    const MSG oldState = state.m_lastSentMsg; // handlers send messages too
    state.m_lastSentMsg.hwnd = hWnd;
    state.m_lastSentMsg.message = nMsg;
    state.m_lastSentMsg.wParam = wParam;
    state.m_lastSentMsg.lParam = lParam;
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // A framework exception no handler caught: reported (or WM_CREATE failed, WM_PAINT validated) here, so it
        // never unwinds through the window manager.
        const MSG current = state.m_lastSentMsg;
        CWinThread* thread = AfxGetThread();
        result = thread ? thread->ProcessWndProcException(e, &current) : CWinThread::DefaultWndProcException(e, &current);
        e->Delete();
    }
    state.m_lastSentMsg = oldState;
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd || pWnd->m_hWnd != hWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

WNDPROC AfxGetAfxWndProc()
{
    return &AfxWndProc;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC super = *GetSuperWndProcAddr();
    if (super)
        return ::CallWindowProc(super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState().m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    return &AfxGetThreadState().m_lastSentMsg;
}

// ---- classes ----

BOOL AfxRegisterClass(WNDCLASS* lpWndClass)
{
    if (!lpWndClass)
        return FALSE;
    WNDCLASS existing {};
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Names live as long as the program (callers keep the pointer); a deque never moves its elements.
    static std::mutex mutex;
    static std::deque<std::string> names;

    HINSTANCE hInst = AfxGetInstanceHandle();
    char name[128];
    const auto hex = [](const void* handle) {
        return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle));
    };
    std::snprintf(name, sizeof name, "Afx:%08llx:%x:%08llx:%08llx:%08llx", hex(hInst), nClassStyle, hex(hCursor),
        hex(hbrBackground), hex(hIcon));

    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& known : names) {
        if (known == name)
            return known.c_str();
    }
    WNDCLASS wndcls {};
    wndcls.style = nClassStyle;
    wndcls.lpfnWndProc = &::DefWindowProc;
    wndcls.hInstance = hInst;
    wndcls.hIcon = hIcon;
    wndcls.hCursor = hCursor;
    wndcls.hbrBackground = hbrBackground;
    wndcls.lpszClassName = name;
    if (!AfxRegisterClass(&wndcls))
        return nullptr;
    names.emplace_back(name);
    return names.back().c_str();
}

void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew)
{
    const CString newText(lpszNew ? lpszNew : "");
    const int length = ::GetWindowTextLength(hWndCtrl);
    if (length == newText.GetLength()) {
        CString current;
        ::GetWindowText(hWndCtrl, current.GetBuffer(length), length + 1);
        current.ReleaseBuffer();
        if (current == newText)
            return;
    }
    ::SetWindowText(hWndCtrl, newText);
}
