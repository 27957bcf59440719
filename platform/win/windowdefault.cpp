// The core of default window processing; DefWindowProc (the non-client area, input, the classic look) passes the
// rest here.
#include "win/errors.h"
#include "win/menuimpl.h"
#include "win/windowcore.h"

#include <algorithm>
#include <cstring>

namespace win {

// Supplies the standard answer to messages that reach default handling. The overload taking a
// handle finds the record and passes it to the one taking a record, where a single switch picks
// the answer. Text, icons and the redraw flag live in the record itself, while closing, painting
// and focus go through public calls that can run other handlers. A message without a case gives 0.
LRESULT CoreDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const WindowRef w = FindWindowForCall(hwnd);
    return w ? CoreDefWindowProc(*w, msg, wParam, lParam) : 0;
}

LRESULT CoreDefWindowProc(Window& record, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The record may be borrowed: no case reads it once something that could destroy the window has run, except
    // WM_WINDOWPOSCHANGED, which holds it across its two messages.
    Window* const w = &record;
    // Copied out so that cases which may destroy the window, such as BeginPaint followed by
    // EndPaint, go on with the handle alone.
    const HWND hwnd = w->handle;
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A name that is an integer resource is a number, not a pointer, and must not be read as
        // text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            SetWindowTextInternal(*w, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT:
        SetWindowTextInternal(*w, reinterpret_cast<const char*>(lParam));
        // WS_CAPTION is two bits, one of them WS_BORDER, so a plain non-zero test would also pass
        // for a bordered window without a title.
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
    case WM_GETTEXT:
        return static_cast<LRESULT>(win::CopyTextTruncated(w->text, reinterpret_cast<char*>(lParam), wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        const WindowPtr held = FindWindowRecord(hwnd);
        if (pos == nullptr || !held)
            return 0;
        if (!(pos->flags & SWP_NOCLIENTSIZE)) {
            const Window& h = *held;
            const WPARAM kind = (h.style & WS_MINIMIZE) ? SIZE_MINIMIZED
                : (h.style & WS_MAXIMIZE)               ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
            SendTo(held, WM_SIZE, kind, MAKELPARAM(h.client.right - h.client.left, h.client.bottom - h.client.top));
        }
        // The WM_SIZE handler may have destroyed or moved the window, so both are looked at
        // afresh. With rect.left 100 and client.left 8 the x sent is 108; a negative -5 travels as
        // 0xFFFB.
        if (!Gone(held) && !(pos->flags & SWP_NOCLIENTMOVE))
            SendTo(held, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(held->rect.left + held->client.left),
                                                static_cast<WORD>(held->rect.top + held->client.top)));
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ACTIVATE:
        // A non-zero high word means the window is minimised, and then it takes no focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(hwnd);
        return 0;
    case WM_CANCELMODE:
        win::menu::CancelFor(hwnd); // a menu tracked for this window closes
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETREDRAW:
        w->redrawDisabled = wParam == 0;
        return 0;
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        const HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_NCHITTEST: {
        const POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        const RECT client = ClientRectOnScreen(*w);
        const RECT whole = WindowRectOnScreen(*w);
        // The client area is tested first because it lies within the whole rectangle. PtInRect
        // leaves out the right and bottom edges.
        if (PtInRect(&client, pt))
            return HTCLIENT;
        return PtInRect(&whole, pt) ? HTBORDER : HTNOWHERE;
    }
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    default:
        return 0;
    }
}

} // namespace win

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (lpPrevWndFunc == nullptr)
        return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
