/*
 * Decides on each pass of a pane's drag loop whether the drag goes on, dispatching other waiting
 * messages meanwhile.
 */
#include "grid/GridDragLoop.h"

#include "win/input.h"
#include "win/window.h"

bool DragLoopContinues(HWND pane)
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (::PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)
            || ::PeekMessage(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
            return false;
        ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        // The quit message has just been removed, so it is posted again for the outer loop.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return ::IsWindow(pane) && ::GetCapture() == pane && GetKeyState(VK_LBUTTON) < 0;
}
