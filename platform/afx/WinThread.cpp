/*
 * Pumps a thread's messages, runs idle work between them, and starts and ends worker threads. The
 * per-thread state holds the current CWinThread, the filter hook and the idle flag and count, so
 * Run and the free functions that serve other loops advance one shared idle cycle. A retrieved
 * message goes to PreTranslateMessage first and is translated and dispatched only if that declines
 * it; messages of dialog loops reach the same method through the hook. A worker is created
 * suspended, runs its function in WorkerEntry, and leaves the thread state before its object may
 * delete itself.
 */
#include "afx/WinThread.h"

#include "afx/Exception.h"
#include "afx/HandleMap.h"
#include "afx/ThreadState.h"
#include "afx/Wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// A negative code must go straight to the next hook, as the hook contract demands. Returning 1
// tells the modal loop that the message is consumed.
LRESULT CALLBACK MsgFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    CWinThread* thread = state.m_pCurrentWinThread;
    if (code >= 0 && thread && thread->ProcessMessageFilter(code, reinterpret_cast<LPMSG>(lParam)))
        return 1;
    return ::CallNextHookEx(state.m_hHookMsgFilter, code, wParam, lParam);
}

// Flag and count change together: with the flag alone, OnIdle would resume at the old count and
// skip the command update done at count 0.
void RestartIdle(AFX_THREAD_STATE& state)
{
    state.m_bIdle = TRUE;
    state.m_lIdleCount = 0;
}

} // namespace

void AfxInstallThreadHooks()
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (!state.m_hHookMsgFilter)
        state.m_hHookMsgFilter = ::SetWindowsHookEx(WH_MSGFILTER, &MsgFilterHook, nullptr, ::GetCurrentThreadId());
}

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread) {
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    AFX_THREAD_STATE& state = AfxGetThreadState();
    // A worker's object normally stops here, because WorkerEntry and AfxEndThread clear the
    // pointer before calling Delete. Only the object still current takes the hook down with it.
    if (state.m_pCurrentWinThread != this)
        return;
    state.m_pCurrentWinThread = nullptr;
    if (state.m_hHookMsgFilter) {
        ::UnhookWindowsHookEx(state.m_hHookMsgFilter);
        state.m_hHookMsgFilter = nullptr;
    }
    RestartIdle(state);
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance()
{
    return FALSE; // a thread with a loop overrides this
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// With OnIdle as written here, an empty queue gives OnIdle(0), which returns TRUE, then OnIdle(1),
// which returns FALSE and clears m_bIdle. PumpMessage then blocks in GetMessage until something
// arrives, and a message accepted by IsIdleMessage sets the count back to 0.
int CWinThread::Run()
{
    AfxInstallThreadHooks();
    AFX_THREAD_STATE& state = AfxGetThreadState();
    MSG peek;
    for (;;) {
        while (state.m_bIdle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(state.m_lIdleCount++))
                state.m_bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur))
                RestartIdle(state);
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    // GetMessage's -1 (an error) ends the loop too, rather than spinning on it.
    if (::GetMessage(&m_msgCur, nullptr, 0, 0) <= 0)
        return FALSE;
    // WM_KICKIDLE is taken from the queue but never translated or dispatched; the result is still
    // TRUE, so the loop goes on.
    if (m_msgCur.message != WM_KICKIDLE && !AfxPreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    // A message without a window has no window procedure to reach, so the thread's own map is
    // tried first; if no entry handles it, the steps below still run.
    if (!pMsg->hwnd && DispatchThreadMessageEx(pMsg))
        return TRUE;

    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(AfxGetSafeHwnd(pMainWnd), pMsg))
        return TRUE;

    // A modeless window outside the main window's tree: the main window still sees it (its accelerators).
    if (pMainWnd && pMainWnd->m_hWnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        if (pWnd && pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    return pMsg ? DispatchMessageEntry(pMsg->message, pMsg->wParam, pMsg->lParam, nullptr) : FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible()) {
            // The main window is called separately because the walk over its descendants does not
            // include it.
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else if (AfxGetThreadState().m_nTempMapLock == 0) {
        AfxLockTempMaps();
        AfxUnlockTempMaps();
    }
    return lCount < 1;
}

// Remembers the last mouse message, so ask once per retrieved message. A WM_MOUSEMOVE at (10, 20)
// returns TRUE the first time and FALSE when repeated there; a WM_NCMOUSEMOVE at the same point
// returns TRUE again, since the message differs.
BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (!pMsg)
        return TRUE;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (m_ptCursorLast == pMsg->pt && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // Painting and the caret's blink come all the time and change no command state.
    return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER;
}

BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg)
{
    if (!lpMsg)
        return FALSE;
    if (code != MSGF_DIALOGBOX)
        return FALSE;
    // The framework's dialogs run in the layer's dialog loop and are offered their messages here, as the
    // framework's own loop would. A window of the system's own (a message box) keeps its messages: its owner's
    // PreTranslateMessage would otherwise catch the keys meant for it (Escape, Enter, Delete).
    if (lpMsg->hwnd) {
        const HWND hRoot = ::GetAncestor(lpMsg->hwnd, GA_ROOT);
        if (hRoot && !CWnd::FromHandlePermanent(hRoot))
            return FALSE;
    }
    // A dialog's PreTranslateMessage calls IsDialogMessage, which calls this filter again for the same message:
    // the inner call must leave it to the dialog, or the two would call each other until the stack ran out. A
    // message of a dialog opened meanwhile (from a handler of the filtered one) is another message and is filtered.
    static thread_local const MSG* s_pFiltered = nullptr;
    // The test compares addresses, not contents: the inner call is recognised because it passes on
    // the same MSG object.
    if (s_pFiltered == lpMsg)
        return FALSE;
    // Keeps the outer message for nested dialogs. If handling A opens a dialog that filters B, the
    // marker goes from A to B and back to A, so a later inner call for A is still declined.
    const MSG* const pOuter = s_pFiltered;
    s_pFiltered = lpMsg;
    const BOOL handled = PreTranslateMessage(lpMsg);
    s_pFiltered = pOuter;
    return handled;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    return DefaultWndProcException(e, pMsg);
}

// The order matters: WM_CREATE and WM_PAINT return before ReportError, so neither brings up a
// report. A null pMsg gives 0 without reporting, and a null e only skips the report.
LRESULT CWinThread::DefaultWndProcException(CException* e, const MSG* pMsg)
{
    if (!pMsg)
        return 0;
    if (pMsg->message == WM_CREATE)
        return -1;
    if (pMsg->message == WM_PAINT) {
        ::ValidateRect(pMsg->hwnd, nullptr); // or it would come back for ever
        return 0;
    }
    if (e)
        e->ReportError(e->IsKindOf(RUNTIME_CLASS(CMemoryException)) ? MB_ICONEXCLAMATION : MB_ICONSTOP);
    return pMsg->message == WM_COMMAND ? TRUE : 0;
}

CWinThread* AfxGetThread()
{
    return AfxGetThreadState().m_pCurrentWinThread;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

BOOL AfxPumpMessage()
{
    CWinThread* thread = AfxGetThread();
    if (thread)
        return thread->PumpMessage();
    // Without a thread object there is no m_msgCur to fill, so a local MSG goes through the same
    // steps.
    MSG msg;
    if (::GetMessage(&msg, nullptr, 0, 0) <= 0)
        return FALSE;
    if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* thread = AfxGetThread();
    if (thread)
        return thread->PreTranslateMessage(pMsg);
    return pMsg ? CWnd::WalkPreTranslateTree(nullptr, pMsg) : FALSE;
}

// FALSE means only that the message was not eaten, not that the loop should end as with
// AfxPumpMessage; WM_QUIT gets no special treatment, so the calling loop has to watch for it.
BOOL AfxPumpRetrievedMessage(MSG& msg)
{
    CWinThread* thread = AfxGetThread();
    if (thread) {
        AfxInstallThreadHooks();
        // Handlers that look at m_msgCur find the message being handled, as they would under
        // PumpMessage.
        thread->m_msgCur = msg;
    }
    BOOL eaten = FALSE;
    if (msg.message != WM_KICKIDLE) {
        eaten = AfxPreTranslateMessage(&msg);
        if (!eaten) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // The thread may have ended in the handler; look it up again.
    thread = AfxGetThread();
    if (thread && thread->IsIdleMessage(&msg))
        RestartIdle(AfxGetThreadState());
    return eaten;
}

BOOL AfxRunIdlePass(const MSG* pRetrieved)
{
    CWinThread* thread = AfxGetThread();
    if (!thread)
        return FALSE;
    AfxInstallThreadHooks();
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (pRetrieved) {
        MSG copy = *pRetrieved;
        if (thread->IsIdleMessage(&copy))
            RestartIdle(state);
    }
    BOOL ran = FALSE;
    MSG peek;
    // OnIdle may end the thread object, so the current pointer is compared again before each
    // further call through thread.
    while (state.m_bIdle && AfxGetThread() == thread && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
        ran = TRUE;
        if (!thread->OnIdle(state.m_lIdleCount++))
            state.m_bIdle = FALSE;
    }
    return ran;
}

// ---------------------------------------------------------------------------------------------------------------
// Worker threads.

namespace {

DWORD WorkerEntry(LPVOID param)
{
    auto* thread = static_cast<CWinThread*>(param);
    AfxGetThreadState().m_pCurrentWinThread = thread;
    // The exit code is kept in a local because Delete may destroy the object before it is
    // returned.
    const UINT code = thread->m_pfnThreadProc ? thread->m_pfnThreadProc(thread->m_pThreadParams) : 0;
    AfxGetThreadState().m_pCurrentWinThread = nullptr;
    thread->Delete();
    return code;
}

} // namespace

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // An object starts one thread at most; a second call fails while the first handle is held.
    if (m_hThread)
        return FALSE;
    DWORD id = 0;
    // Suspended until the object knows its handle, so the worker never sees it half-made.
    HANDLE h = ::CreateThread(lpSecurityAttrs, nStackSize, &WorkerEntry, this, dwCreateFlags | CREATE_SUSPENDED, &id);
    if (h == nullptr)
        return FALSE;
    m_hThread = h;
    m_nThreadID = id;
    // Once resumed, the worker may finish and delete this object at any moment, so the local h is
    // used and no member is touched afterwards.
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        ::ResumeThread(h);
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pfnThreadProc == nullptr)
        return nullptr;
    auto* thread = new CWinThread(pfnThreadProc, pParam);
    // Always created suspended, so the priority is in place before the first instruction of the
    // worker's function. The caller's own CREATE_SUSPENDED is honoured below by leaving out the
    // resume.
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        thread->ResumeThread();
    return thread;
}

// ExitThread does not return to WorkerEntry, so its closing steps are repeated here: clear the
// current pointer, then Delete, which still respects m_bAutoDelete. With bDelete FALSE the object
// stays and its holder must delete it.
void AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    CWinThread* thread = state.m_pCurrentWinThread;
    state.m_pCurrentWinThread = nullptr;
    if (thread && bDelete)
        thread->Delete();
    ::ExitThread(nExitCode);
}
