// CWinThread: a thread's message loop in the framework's shape. Run pumps messages, gives each to
// PreTranslateMessage first (the application, then every framework window from the target up), and runs OnIdle with
// growing counts whenever the queue runs empty: count 0 updates the command states of the main window's tree, count
// 1 frees the temporary handle wrappers. A message that IsIdleMessage accepts starts the counts again; WM_PAINT and
// a mouse move that does not move do not.
#pragma once

#include "afx/CmdTarget.h"
#include "afx/Geometry.h"
#include "afx/MessageMap.h"
#include "win/synch.h"
#include "win/window.h"

class CException;
class CWnd;

typedef UINT (*AFX_THREADPROC)(LPVOID pParam);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    // A worker thread's object (AfxBeginThread's worker form): the thread runs pfnThreadProc(pParam).
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    HANDLE m_hThread = nullptr; // closed with the object
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
    operator HANDLE() const { return m_hThread; }
    // Starts the worker (CREATE_SUSPENDED keeps it waiting for ResumeThread).
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread(); // refused once the thread runs (win/synch.h)
    BOOL SetThreadPriority(int nPriority);
    int GetThreadPriority();

    CWnd* m_pMainWnd = nullptr;   // closing it ends the thread's loop
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    DWORD m_nThreadID = 0;
    MSG m_msgCur {};              // the message being pumped

    virtual CWnd* GetMainWnd();
    virtual BOOL InitInstance();
    virtual int ExitInstance(); // the WM_QUIT code
    virtual int Run();
    virtual BOOL PumpMessage(); // FALSE at WM_QUIT
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount); // TRUE: call again with lCount + 1
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Messages of the layer's own modal loops (WH_MSGFILTER); TRUE eats the message. Dialog loops
    // (MSGF_DIALOGBOX) go through PreTranslateMessage as the framework's own modal loop does.
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
    virtual void Delete();
    // A CException that left a window procedure: WM_CREATE fails (-1), WM_PAINT is validated, anything else is
    // reported (a CUserException silently) and a command counts as handled. The caller deletes e.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    static LRESULT DefaultWndProcException(CException* e, const MSG* pMsg);
    // A message posted to the thread (no window) to the thread's map (ON_THREAD_MESSAGE).
    BOOL DispatchThreadMessageEx(MSG* pMsg);

protected:
    CPoint m_ptCursorLast { -1, -1 };
    UINT m_nMsgLast = 0;

    DECLARE_MESSAGE_MAP()
};

CWinThread* AfxGetThread();

// Starts a worker thread running pfnThreadProc(pParam) and returns its object; the object deletes itself when the
// thread ends unless m_bAutoDelete is cleared first (create suspended, clear it, then ResumeThread, to wait on
// m_hThread safely). Null when the thread could not be started.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling worker with nExitCode, deleting its auto-delete object when bDelete.
[[noreturn]] void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
CWnd* AfxGetMainWnd();

// One message of the thread's loop, as CWinThread::PumpMessage handles it. FALSE at WM_QUIT.
BOOL AfxPumpMessage();
// The thread's PreTranslateMessage (without a thread object: the walk from the target window up).
BOOL AfxPreTranslateMessage(MSG* pMsg);

// For loops that retrieve messages themselves (the tests' pump): handles msg as PumpMessage does and notes whether
// it starts the idle counts again. TRUE when PreTranslateMessage ate it.
BOOL AfxPumpRetrievedMessage(MSG& msg);
// The idle phase of Run, once the queue is empty: OnIdle with growing counts until it returns FALSE or a message
// arrives, then nothing until a message restarts the counts. pRetrieved, when given, counts as one more retrieved
// message. TRUE when any OnIdle ran; FALSE without a thread object.
BOOL AfxRunIdlePass(const MSG* pRetrieved = nullptr);

// Installs the thread's message-filter hook (idempotent); the loop's entry points call it.
void AfxInstallThreadHooks();
