// Hooks (SetWindowsHookEx): their kinds, the codes they are called with and the structures they receive.
#pragma once

#include "win/messagestructs.h"
#include "win/wintypes.h"

// SetWindowsHookEx puts a procedure of this type at the front of its chain, and an event calls
// just the first one that applies. That procedure decides whether the rest run, by calling
// CallNextHookEx, and its return value becomes the result of the whole call.
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

// The fields run opposite to a window procedure's parameters, so a positional initialiser starts
// with lParam.
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};
typedef CWPSTRUCT* LPCWPSTRUCT;

struct CWPRETSTRUCT {
    LRESULT lResult;
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};
typedef CWPRETSTRUCT* LPCWPRETSTRUCT;

struct CBT_CREATEWND {
    LPCREATESTRUCT lpcs;
    HWND hwndInsertAfter;
};
typedef CBT_CREATEWND* LPCBT_CREATEWND;
typedef CBT_CREATEWND CBT_CREATEWNDA;

struct CBTACTIVATESTRUCT {
    BOOL fMouse;
    HWND hWndActive;
};
typedef CBTACTIVATESTRUCT* LPCBTACTIVATESTRUCT;

struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd;
    UINT wHitTestCode;
    ULONG_PTR dwExtraInfo;
};
typedef MOUSEHOOKSTRUCT* LPMOUSEHOOKSTRUCT;


#define WH_MSGFILTER (-1)
#define WH_JOURNALRECORD 0
#define WH_JOURNALPLAYBACK 1
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define WH_DEBUG 9
#define WH_SHELL 10
#define WH_FOREGROUNDIDLE 11
#define WH_CALLWNDPROCRET 12
#define WH_KEYBOARD_LL 13
#define WH_MOUSE_LL 14

#define HC_ACTION 0
#define HC_GETNEXT 1
#define HC_SKIP 2
#define HC_NOREMOVE 3
#define HC_SYSMODALON 4
#define HC_SYSMODALOFF 5

#define HCBT_MOVESIZE 0
#define HCBT_MINMAX 1
#define HCBT_QS 2
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_CLICKSKIPPED 6
#define HCBT_KEYSKIPPED 7
#define HCBT_SYSCOMMAND 8
#define HCBT_SETFOCUS 9

// WH_MSGFILTER codes: which loop of the layer calls the hook
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
#define MSGF_MAX 8
#define MSGF_USER 4096

// hmod is ignored. A thread id of 0 covers every thread; another must belong to a thread with a
// queue. Both journal types are refused.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
// WH_SYSMSGFILTER hooks go first, and a nonzero result from them keeps WH_MSGFILTER from being
// called.
BOOL CallMsgFilter(LPMSG lpMsg, int nCode);
