// The framework's state of one thread: the message being handled, the window being created, the hooks it installed,
// the thread object and the idle bookkeeping of its loop.
#pragma once

#include "win/window.h"

class CWnd;
class CWinThread;

struct AFX_THREAD_STATE {
    MSG m_lastSentMsg {};            // the message the innermost window procedure is handling (Default uses it)
    CWnd* m_pWndInit = nullptr;      // the object CreateEx attaches when the creation hook sees its window
    CWnd* m_pWndCreating = nullptr;  // that object while its PreSubclassWindow runs inside the creation hook
    HHOOK m_hHookOldCbtFilter = nullptr;
    HHOOK m_hHookMsgFilter = nullptr;
    HWND m_hLockoutNotifyWindow = nullptr; // notifications to this window are swallowed (while it sets its controls)
    CWinThread* m_pCurrentWinThread = nullptr;
    int m_nTempMapLock = 0;
    // The AFX_CTLCOLOR the framework is dispatching: a WM_CTLCOLOR (or its reflection) with any other lParam came
    // from outside and is not trusted to point at one.
    const void* m_pCtlColor = nullptr;

    // The loop's idle state: OnIdle runs with growing counts until it returns FALSE, and again from 0 after a message
    // that IsIdleMessage accepts.
    BOOL m_bIdle = TRUE;
    LONG m_lIdleCount = 0;
};

AFX_THREAD_STATE& AfxGetThreadState();

// While it lives, the notifications and control commands that reach hWnd's handlers are swallowed: the window is
// setting its own controls, and their news is not the user's. The window still receives every message.
class CNotifyLockout {
public:
    explicit CNotifyLockout(HWND hWnd)
        : m_hWndOld(AfxGetThreadState().m_hLockoutNotifyWindow)
    {
        AfxGetThreadState().m_hLockoutNotifyWindow = hWnd;
    }
    ~CNotifyLockout() { AfxGetThreadState().m_hLockoutNotifyWindow = m_hWndOld; }
    CNotifyLockout(const CNotifyLockout&) = delete;
    CNotifyLockout& operator=(const CNotifyLockout&) = delete;

private:
    HWND m_hWndOld;
};
