// The hidden windows that carry socket notifications and timers to kelvor's objects on the window thread.
#pragma once

#include "win/win32.h"

namespace kelvor {

// A hidden window of its own class (registered on first use) whose user data is owner; null when it cannot be made.
HWND CreateMessageWindow(const char* className, WNDPROC proc, void* owner);

template <class T>
T* MessageWindowOwner(HWND hwnd)
{
    return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

} // namespace kelvor
