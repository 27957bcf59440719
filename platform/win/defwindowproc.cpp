// DefWindowProc: the non-client area, the mouse and keyboard defaults and the classic look; everything else goes
// to the window core's default processing.
#include "win/inputinternal.h"
#include "win/nonclient.h"
#include "win/scrollbar.h"
#include "win/scrollbarimpl.h"

#include "win/gdi.h"
#include "win/image.h"
#include "win/input.h"
#include "win/rect.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

namespace win {
namespace {

// GetParent also returns the owner of a popup, so the cursor, activation, context menu and wheel
// defaults test WS_CHILD first and pass a message up only from a real child.
bool IsChildWindow(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0; }

HWND RootOf(HWND hwnd)
{
    HWND root = GetAncestor(hwnd, GA_ROOT);
    return root ? root : hwnd;
}

// Each coordinate is cut to 16 bits, as mouse messages carry it. A screen x of -5 is packed as
// 0xFFFB, and GET_X_LPARAM reads it back as -5.
LPARAM ScreenPointOf(HWND hwnd, LPARAM clientPoint)
{
    POINT p { GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint) };
    ClientToScreen(hwnd, &p);
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

POINT PointOf(LPARAM lp) { return POINT { GET_X_LPARAM(lp), GET_Y_LPARAM(lp) }; }

// Turns the proposed window rectangle into the client rectangle, in place. With wp set, lp is an
// NCCALCSIZE_PARAMS and only rgrc[0] is changed; otherwise lp is the RECT itself.
LRESULT CalcSize(HWND hwnd, WPARAM wp, LPARAM lp)
{
    RECT* rect = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
    const WindowPtr w = FindWindowRecord(hwnd);
    if (!rect || !w)
        return 0;
    nc::Geometry g; // menus: LayoutAt counts the menu bar's rows
    // The layout is made for the proposed size, not the current one, and is relative to the
    // window's corner. With the window at x 100 and g.client.left at 4, the client area starts at
    // 104.
    nc::LayoutAt(hwnd, rect->right - rect->left, rect->bottom - rect->top, g);
    const LONG left = rect->left;
    const LONG top = rect->top;
    *rect = RECT { left + g.client.left, top + g.client.top, left + g.client.right, top + g.client.bottom };
    return 0;
}

LRESULT HitTestAt(HWND hwnd, LPARAM lp)
{
    nc::Geometry g;
    // The handle is tested again after LayoutOf has returned, before HitTest uses it.
    if (!nc::LayoutOf(hwnd, g) || !IsWindow(hwnd))
        return HTNOWHERE;
    return nc::HitTest(hwnd, g, nc::WindowPoint(hwnd, POINT { GET_X_LPARAM(lp), GET_Y_LPARAM(lp) }));
}

LRESULT SetCursorDefault(HWND hwnd, WPARAM wp, LPARAM lp)
{
    // The parent decides first.
    if (IsChildWindow(hwnd)) {
        HWND parent = GetParent(hwnd);
        if (parent && SendMessage(parent, WM_SETCURSOR, wp, lp))
            return TRUE;
    }
    // The cast to SHORT keeps the sign: HTERROR is -2 and arrives as 0xFFFE, which would match no
    // case if read as unsigned.
    const SHORT hit = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp)));
    const UINT mouse = HIWORD(static_cast<DWORD_PTR>(lp));
    LPCSTR shape = IDC_ARROW;
    switch (hit) {
    case HTCLIENT: {
        HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
        // A class without a cursor leaves the current shape alone, so a program can set its own
        // while the mouse moves.
        if (!cursor)
            return FALSE;
        SetCursor(cursor);
        return TRUE;
    }
    case HTERROR:
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
            MessageBeep(0);
        break;
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    default:
        break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return hit == HTERROR ? FALSE : TRUE;
}

LRESULT MouseActivateDefault(HWND hwnd, WPARAM wp, LPARAM lp)
{
    if (IsChildWindow(hwnd)) {
        HWND parent = GetParent(hwnd);
        if (parent) {
            const LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wp, lp);
            // The MA_ codes start at 1, so 0 means the parent has not decided and the child falls
            // back to MA_ACTIVATE.
            if (answer)
                return answer;
        }
    }
    return MA_ACTIVATE;
}

LRESULT EraseBackground(HWND hwnd, HDC dc)
{
    // An erase ahead of WM_PAINT (RDW_ERASENOW) must not paint over a shown caret: EndPaint shows it again.
    HideCaretForPaint(hwnd);
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
    // Returning 0 tells the sender that the background was not erased, which leaves that work to
    // the window's own painting.
    if (!brush || !dc)
        return 0;
    // A class may give a system colour index plus one in place of a brush handle, the one being
    // added so that index 0 differs from no brush. COLOR_WINDOW + 1 is 6 and selects the brush of
    // colour 5.
    const auto value = reinterpret_cast<uintptr_t>(brush);
    if (value <= COLOR_MENUBAR + 1)
        brush = GetSysColorBrush(static_cast<int>(value) - 1); // COLOR_* + 1
    RECT r {};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    return 1;
}

// Keyboard commands go to the top-level window, because the focus may be in a child while the menu
// and the close command belong to its root.
void SysCommandToRoot(HWND hwnd, WPARAM command, LPARAM lp) { SendMessage(RootOf(hwnd), WM_SYSCOMMAND, command, lp); }

// Turns a press into WM_SYSCOMMAND instead of acting at once, so the window procedure can
// intercept the command before SysCommand carries it out. The low four bits of the command tell
// SysCommand where the press was.
LRESULT NcButtonDown(HWND hwnd, WPARAM hit, LPARAM lp)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    switch (hit) {
    case HTCAPTION:
        // The added HTCAPTION (2) makes the low digit nonzero, so SysCommand passes true to
        // MoveSizeLoop; a plain SC_MOVE passes false.
        SendMessage(hwnd, WM_SYSCOMMAND, (style & WS_MINIMIZE) ? SC_RESTORE : SC_MOVE + HTCAPTION, lp);
        break;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTHELP: {
        // The press alone does nothing: the command is sent only when TrackCaptionButton returns
        // true.
        if (!nc::TrackCaptionButton(hwnd, static_cast<LRESULT>(hit)))
            break;
        WPARAM command = SC_CLOSE;
        if (hit == HTMINBUTTON)
            command = (style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE;
        else if (hit == HTMAXBUTTON)
            command = (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
        else if (hit == HTHELP)
            command = SC_CONTEXTHELP;
        SendMessage(hwnd, WM_SYSCOMMAND, command, lp);
        break;
    }
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // Relies on the eight border codes being consecutive: HTLEFT (10) gives 1 and
        // HTBOTTOMRIGHT (17) gives 8. SysCommand reverses this sum, so the two must change
        // together.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lp);
        break;
    case HTGROWBOX:
        // 8 is the digit of HTBOTTOMRIGHT, so the grow box sizes from that corner.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + 8, lp);
        break;
    case HTVSCROLL:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lp);
        break;
    case HTHSCROLL:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lp);
        break;
    case HTSYSMENU:
    case HTMENU:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + hit, lp);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT NcDoubleClick(HWND hwnd, WPARAM hit, LPARAM lp)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    switch (hit) {
    case HTCAPTION:
        if (style & WS_MINIMIZE)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lp);
        else if (style & WS_MAXIMIZEBOX)
            SendMessage(hwnd, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
        return 0;
    case HTSYSMENU:
        if (!(GetClassLong(hwnd, GCL_STYLE) & CS_NOCLOSE))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
        return 0;
    case HTVSCROLL:
    case HTHSCROLL:
        // The second press of a quick pair arrives as a double click; treating it as a press keeps
        // fast scrolling from losing every other click.
        return NcButtonDown(hwnd, hit, lp);
    default:
        return 0;
    }
}

LRESULT SysCommand(HWND hwnd, WPARAM wp, LPARAM lp)
{
    // The low four bits hold the hit code or edge, so they are masked off to compare commands.
    // SC_MOVE + 2 still matches SC_MOVE.
    const WPARAM command = wp & 0xFFF0;
    switch (command) {
    case SC_CLOSE:
        // Tested here as well as on the double click, so that Alt+F4, the close button and the
        // menu obey CS_NOCLOSE too.
        if (!(GetClassLong(hwnd, GCL_STYLE) & CS_NOCLOSE))
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        return 0;
    case SC_MOVE:
        nc::MoveSizeLoop(hwnd, HTCAPTION, PointOf(lp), (wp & 0x000F) != 0);
        return 0;
    case SC_SIZE: {
        const int edge = static_cast<int>(wp & 0x000F);
        // Edge 1 becomes HTLEFT and edge 8 HTBOTTOMRIGHT. Edge 0 is a plain SC_SIZE with no border
        // chosen; it starts at the bottom right corner and passes false.
        nc::MoveSizeLoop(hwnd, edge ? HTLEFT + edge - 1 : HTBOTTOMRIGHT, PointOf(lp), edge != 0);
        return 0;
    }
    case SC_VSCROLL:
    case SC_HSCROLL:
        sb::TrackWindowScrollBar(hwnd, command == SC_VSCROLL ? SB_VERT : SB_HORZ, PointOf(lp));
        return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        // The whole wp is passed on, since its low digit tells HTSYSMENU from HTMENU. Releasing
        // Alt alone sends lp 0 and so stays silent.
        if (!nc::RunMenuCommand(hwnd, wp, lp) && command == SC_KEYMENU && lp != 0)
            MessageBeep(0); // a mnemonic no menu answers
        return 0;
    default:
        return 0;
    }
}

LRESULT SysKeyDown(HWND hwnd, WPARAM wp, LPARAM lp)
{
    // Bit 29 of lParam is set while Alt is down. Bit 30 is set when the key was already down, so
    // holding Alt+F4 does not go on closing windows by auto-repeat.
    const bool alt = (lp & (1 << 29)) != 0;
    if (wp == VK_F4 && alt && !(lp & (1 << 30))) {
        SysCommandToRoot(hwnd, SC_CLOSE, 0);
        return 0;
    }
    if (wp == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
        // An lParam of -1 means the menu was asked for by keyboard and has no mouse position.
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    }
    return 0;
}

LRESULT SysKeyUp(HWND hwnd, WPARAM wp, LPARAM)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // F10 with Shift is left out because SysKeyDown has already asked for the context menu.
    if ((wp == VK_MENU && input::AltReleasedAlone()) || (wp == VK_F10 && !shift))
        SysCommandToRoot(hwnd, SC_KEYMENU, 0);
    return 0;
}

LRESULT SysChar(HWND hwnd, WPARAM wp, LPARAM lp)
{
    if (!(lp & (1 << 29)))
        return 0;
    // Enter and Escape are no mnemonics; passed on, they could end in the beep for an unanswered
    // key.
    if (wp == '\r' || wp == 0x1B)
        return 0;
    SysCommandToRoot(hwnd, SC_KEYMENU, static_cast<LPARAM>(wp));
    return 0;
}

LRESULT NcActivate(HWND hwnd, WPARAM wp)
{
    // The state is recorded even for a hidden window, so that a later paint can draw the right
    // caption.
    nc::SetCaptionActive(hwnd, wp != 0);
    if (IsWindowVisible(hwnd))
        nc::PaintNonClient(hwnd);
    // For a deactivation, FALSE would refuse the change.
    return TRUE;
}

} // namespace
} // namespace win

// Runs the default action for a message a window procedure did not handle. The cases here may send
// further messages, which go through the window procedure again; 0 is returned for an unknown
// window.
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    using namespace win;
    // Borrowed for a window of this thread: only the core's default processing below reads the record.
    const WindowRef w = FindWindowForCall(hWnd);
    if (!w)
        return 0;
    switch (Msg) {
    case WM_NCCALCSIZE:
        return CalcSize(hWnd, wParam, lParam);
    case WM_NCHITTEST:
        return HitTestAt(hWnd, lParam);
    case WM_NCPAINT:
        if (IsWindowVisible(hWnd))
            nc::PaintNonClient(hWnd);
        return 0;
    case WM_NCACTIVATE:
        return NcActivate(hWnd, wParam);
    case WM_NCLBUTTONDOWN:
        return NcButtonDown(hWnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        return NcDoubleClick(hWnd, wParam, lParam);
    case WM_NCRBUTTONUP:
        // Non-client mouse messages already carry screen coordinates, so lParam passes unchanged;
        // WM_RBUTTONUP carries client ones and must be converted.
        SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), lParam);
        return 0;
    case WM_RBUTTONUP:
        SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), ScreenPointOf(hWnd, lParam));
        return 0;
    // Climbs one parent at a time, as each parent that defaults comes back here. wParam keeps
    // naming the window where the request began.
    case WM_CONTEXTMENU:
        if (IsChildWindow(hWnd))
            if (HWND parent = GetParent(hWnd))
                SendMessage(parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (IsChildWindow(hWnd))
            if (HWND parent = GetParent(hWnd))
                return SendMessage(parent, Msg, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        return SetCursorDefault(hWnd, wParam, lParam);
    case WM_MOUSEACTIVATE:
        return MouseActivateDefault(hWnd, wParam, lParam);
    case WM_ERASEBKGND:
        return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_ICONERASEBKGND:
        return 0;
    case WM_SYSCOMMAND:
        return SysCommand(hWnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        return SysKeyDown(hWnd, wParam, lParam);
    case WM_SYSKEYUP:
        return SysKeyUp(hWnd, wParam, lParam);
    case WM_SYSCHAR:
        return SysChar(hWnd, wParam, lParam);
    case WM_KEYUP:
        // The menu key acts on release.
        if (wParam == VK_APPS)
            SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return 0;
    case WM_SYSTIMER:
        if (caret::OnSystemTimer(hWnd, wParam) || nc::OnCaptionFlashTimer(hWnd, wParam))
            return 0;
        // Passes the handle, not w, which was looked up before the two handlers ran.
        return CoreDefWindowProc(hWnd, Msg, wParam, lParam);
    case WM_GETMINMAXINFO:
        // The structure stays as the sender filled it, so the limits prepared by SetDesktopSize
        // stand unless the window changes them.
        return 0;
    case WM_QUERYDRAGICON:
        return static_cast<LRESULT>(GetClassLongPtr(hWnd, GCLP_HICON));
    case WM_PRINTCLIENT:
    case WM_DROPFILES:
        return 0;
    default:
        return CoreDefWindowProc(*w, Msg, wParam, lParam);
    }
}
