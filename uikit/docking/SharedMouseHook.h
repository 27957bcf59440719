// CSharedMouseHook: a thread mouse hook shared by the live windows of one kind. The first of them to be created
// installs it and the last to be destroyed removes it; every mouse move tells Moved the window the mouse was last
// seen over and the one it is over now, so that a window the mouse left can drop its hot look.
#pragma once

#include "win/hooks.h"
#include "win/window.h"
#include "win/windowmessages.h"

template <void (*Moved)(HWND previous, HWND now)>
class CSharedMouseHook {
public:
    static void AddUser()
    {
        if (s_nUsers++ == 0)
            s_hHook = ::SetWindowsHookEx(WH_MOUSE, &HookProc, nullptr, ::GetCurrentThreadId());
    }

    static void RemoveUser()
    {
        if (s_nUsers == 0 || --s_nUsers > 0)
            return;
        if (s_hHook != nullptr)
            ::UnhookWindowsHookEx(s_hHook);
        s_hHook = nullptr;
        s_hLast = nullptr;
    }

private:
    static LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE) && lParam != 0) {
            const HWND now = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->hwnd;
            Moved(s_hLast, now);
            s_hLast = now;
        }
        return ::CallNextHookEx(s_hHook, nCode, wParam, lParam);
    }

    static inline HHOOK s_hHook = nullptr;
    static inline int s_nUsers = 0;
    static inline HWND s_hLast = nullptr;
};
