/*
 * Ties a hidden window to the object it serves: the owner goes into the window's user data, where
 * MessageWindowOwner finds it again.
 */
#include "manager/MessageWindow.h"

namespace kelvor {

HWND CreateMessageWindow(const char* className, WNDPROC proc, void* owner)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    const HWND hwnd = CreateWindowEx(0, className, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Messages sent during creation reach proc before this, with a null owner.
    if (hwnd)
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return hwnd;
}

} // namespace kelvor
