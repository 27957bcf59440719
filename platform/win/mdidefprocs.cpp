// The default procedures of MDI frames and children and the accelerators of the Window menu (see win/mdi.h).
#include "win/mdi.h"
#include "win/mdiimpl.h"

#include "win/input.h"
#include "win/windowimpl.h"

using namespace win;
using namespace win::mdi;

LRESULT DefFrameProc(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Without a client the frame is treated as an ordinary window.
    ClientState* s = StateOf(hWndMDIClient);
    if (!s)
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        Prune(*s);
        for (const HWND child : s->children) {
            if (static_cast<UINT>(GetWindowLongPtr(child, GWLP_ID)) == id && id >= s->idFirstChild) {
                // Sent as a message rather than calling Activate, because the client's handler
                // also opens a minimised child. The return must follow at once: activation may
                // change the list this loop walks through.
                SendMessage(hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
                return 0;
            }
        }
        // The maximised child's buttons and system menu on the frame's bar.
        if (lParam == 0 && (id & 0xF000) == 0xF000 && s->merged && IsWindow(s->merged)) {
            // System commands start at 0xF000, which tells them from the program's own, and a zero
            // lParam means that no control sent the command. The child receives it as if chosen
            // from its own system menu.
            SendMessage(s->merged, WM_SYSCOMMAND, id, 0);
            return 0;
        }
        break;
    }
    case WM_SETTEXT:
        // Only the frame's own part is stored. ShowFrameCaption adds the child's name and sets the
        // text, so the message goes no further.
        s->frameTitle = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        ShowFrameCaption(*s);
        return TRUE;
    case WM_SIZE:
        // The client fills the whole client area of the frame. A frame that needs room for a
        // toolbar has to place the client itself and not pass this message on.
        if (wParam != SIZE_MINIMIZED)
            MoveWindow(hWndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        SetFocus(hWndMDIClient);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
            SendMessage(hWndMDIClient, WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const HWND client = ClientOf(hWnd);
    if (!client)
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!info)
            return 0;
        const RECT r = MaximizedChildRect(client, hWnd);
        info->ptMaxPosition = POINT { r.left, r.top };
        info->ptMaxSize = POINT { r.right - r.left, r.bottom - r.top };
        // The maximised window is larger than the client by its borders, so the tracking limit is
        // raised where it would cut the size down.
        info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, info->ptMaxSize.x);
        info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, info->ptMaxSize.y);
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = DefWindowProc(hWnd, uMsg, wParam, lParam);
        if (ClientState* s = StateOf(client); s && IsListedChild(*s, hWnd)) {
            // Every size other than maximised takes the child out of the frame, but only if it is
            // the merged one. A child restored because another took over therefore leaves the new
            // one's items in place.
            if (wParam == SIZE_MAXIMIZED)
                Merge(*s, hWnd);
            else if (s->merged == hWnd)
                Unmerge(*s);
            if (wParam == SIZE_MINIMIZED && (s = StateOf(client)) != nullptr)
                ArrangeIcons(client, *s);
        }
        return result;
    }
    case WM_MOUSEACTIVATE: {
        const LRESULT result = DefWindowProc(hWnd, uMsg, wParam, lParam);
        // A child that declines activation by the click does not become the active one.
        if (result != MA_NOACTIVATE && result != MA_NOACTIVATEANDEAT)
            if (ClientState* s = StateOf(client); s && s->active != hWnd)
                Activate(client, hWnd);
        return result;
    }
    case WM_CHILDACTIVATE:
        Activate(client, hWnd);
        return 0;
    case WM_SETFOCUS:
        // The comparison ends the circle in which Activate sets the focus and the focus message
        // activates again.
        if (ClientState* s = StateOf(client); s && s->active != hWnd && IsWindowVisible(hWnd))
            Activate(client, hWnd);
        break;
    case WM_CLOSE:
        // Closing goes through the client, so that another child takes over before the window is
        // destroyed.
        SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hWnd), 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
            SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hWnd), (wParam & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        }
        break;
    case WM_SETTEXT: {
        // The default procedure stores the new text first, since the caption and the menu read it
        // back from the window.
        const LRESULT result = DefWindowProc(hWnd, uMsg, wParam, lParam);
        if (ClientState* s = StateOf(client)) {
            if (s->merged == hWnd)
                ShowFrameCaption(*s);
            RefreshWindowList(*s);
        }
        return result;
    }
    case WM_WINDOWPOSCHANGED: {
        const LRESULT result = DefWindowProc(hWnd, uMsg, wParam, lParam);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Showing or hiding changes which children are listed; plain moves and size changes do not
        // rebuild the menu.
        if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
            if (ClientState* s = StateOf(client))
                RefreshWindowList(*s);
        return result;
    }
    case WM_DESTROY:
        // Catches a child destroyed directly with DestroyWindow. After WM_MDIDESTROY it is no
        // longer listed and nothing happens here.
        ChildGone(client, hWnd);
        break;
    default:
        break;
    }
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    ClientState* s = StateOf(hWndClient);
    if (!s)
        return FALSE;
    Prune(*s);
    const HWND active = s->active;
    if (!active || !IsWindowEnabled(active))
        return FALSE;
    // Ctrl must be down and Alt up, so that Alt combinations such as Alt+F4 are left to others.
    if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000))
        return FALSE;
    WPARAM command = 0;
    switch (lpMsg->wParam) {
    case VK_F4:
        command = SC_CLOSE;
        break;
    case VK_F6:
    case VK_TAB:
        command = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
        break;
    default:
        return FALSE;
    }
    // Goes to the child as a system command, so its own procedure may refuse. By default the next
    // and previous commands return to the client as WM_MDINEXT.
    SendMessage(active, WM_SYSCOMMAND, command, 0);
    return TRUE;
}

HWND CreateMDIWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
    HWND hWndParent, HINSTANCE hInstance, LPARAM lParam)
{
    // The instance comes third and the style after the sizes, unlike the parameters. The structure
    // may live on the stack because SendMessage returns only when the child has been created.
    MDICREATESTRUCT mcs { lpClassName, lpWindowName, hInstance, X, Y, nWidth, nHeight, dwStyle, lParam };
    return reinterpret_cast<HWND>(SendMessage(hWndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}
