// The gallery: the platform's windows on the real desktop, to try by hand what the tests check. A frame window
// holds a drawing page and an input echo (mouse, keys and typed text as messages, with a caret and a scroll bar);
// a tool window floats above it. `gallery --selftest` builds the same windows, saves a screenshot through the
// SIGUSR1 path and ends: the desktop tests run it with VELTRANE_DISPLAY=none. F2 opens a sample dialog with every
// standard control and kind of data exchange, F3 and F4 the open and save file dialogs.
#include "afx/FileDialog.h"
#include "support/gallery/GalleryPages.h"
#include "support/gallery/SampleDialog.h"
#include "win/win32.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

HWND g_frame = nullptr;
HWND g_drawing = nullptr;
HWND g_echo = nullptr;
HWND g_tool = nullptr;
// Oldest line first. Echo appends, PaintEcho draws, and the scroll range is derived from the size,
// so a change made elsewhere must also call UpdateEchoScroll.
std::deque<std::string> g_lines;
constexpr size_t kMaxLines = 200;
constexpr int kLineHeight = 16;

std::string Describe(UINT msg, WPARAM wp, LPARAM lp)
{
    char text[160];
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        // Indexed by distance from WM_LBUTTONDOWN, because the button messages are numbered in a
        // row. WM_RBUTTONDBLCLK has no case above but keeps its slot; without it the two middle
        // button names would move up by one.
        static const char* names[] = { "LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "RBUTTONDOWN", "RBUTTONUP",
            "RBUTTONDBLCLK", "MBUTTONDOWN", "MBUTTONUP" };
        std::snprintf(text, sizeof text, "WM_%s (%d, %d) keys %02X", names[msg - WM_LBUTTONDOWN], GET_X_LPARAM(lp),
            GET_Y_LPARAM(lp), static_cast<unsigned>(wp));
        break;
    }
    case WM_MOUSEWHEEL:
        std::snprintf(text, sizeof text, "WM_MOUSEWHEEL delta %d", GET_WHEEL_DELTA_WPARAM(wp));
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        // The two empty slots stand for WM_CHAR and WM_DEADCHAR, which lie between WM_KEYUP and
        // WM_SYSKEYDOWN. The cases above never select them.
        static const char* names[] = { "KEYDOWN", "KEYUP", "", "", "SYSKEYDOWN", "SYSKEYUP" };
        // The scan code is in bits 16 to 23 of lp and bit 24 marks an extended key. That bit, for
        // example, tells the right Ctrl from the left one, as wp is VK_CONTROL for both.
        std::snprintf(text, sizeof text, "WM_%s vk %02X scan %02X%s%s", names[msg - WM_KEYDOWN],
            static_cast<unsigned>(wp), static_cast<unsigned>((lp >> 16) & 0xFF), (lp & (1 << 24)) ? " extended" : "",
            GetKeyState(VK_RCONTROL) < 0 ? " (right Ctrl held)" : GetKeyState(VK_LCONTROL) < 0 ? " (left Ctrl held)" : "");
        break;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
        // The byte is always shown in hex, and as a character just in the printable ASCII range
        // 0x20 to 0x7E. Each byte of a longer UTF-8 sequence would thus appear as a number.
        std::snprintf(text, sizeof text, "%s byte %02X%s%c", msg == WM_CHAR ? "WM_CHAR" : "WM_SYSCHAR",
            static_cast<unsigned>(wp), wp >= 0x20 && wp < 0x7F ? " " : "", wp >= 0x20 && wp < 0x7F ? static_cast<char>(wp) : ' ');
        break;
    case WM_CONTEXTMENU:
        std::snprintf(text, sizeof text, "WM_CONTEXTMENU at (%d, %d)", GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        break;
    default:
        std::snprintf(text, sizeof text, "message %04X", msg);
        break;
    }
    return text;
}

void UpdateEchoScroll()
{
    RECT r {};
    GetClientRect(g_echo, &r);
    // Positions count lines, not pixels. With 50 lines and a client height of 320 the range is 0
    // to 49 and the page 20. The page is at least 1, even when the pane is lower than one line.
    SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE, 0, static_cast<int>(g_lines.size()) - 1,
        static_cast<UINT>(std::max<LONG>(1, r.bottom / kLineHeight)), 0, 0 };
    SetScrollInfo(g_echo, SB_VERT, &si, TRUE);
}

void Echo(const std::string& line)
{
    g_lines.push_back(line);
    // One line comes in and at most one goes out, so the list never stays above 200 entries.
    if (g_lines.size() > kMaxLines)
        g_lines.pop_front();
    UpdateEchoScroll();
    RECT r {};
    GetClientRect(g_echo, &r);
    // Asks for a position past the end and lets the scroll bar cut it back to the last full page:
    // with 50 lines and a page of 20 it becomes 30, so the newest line is visible. The range must
    // be set first, or the cut would use the old one.
    SetScrollPos(g_echo, SB_VERT, static_cast<int>(g_lines.size()), TRUE);
    InvalidateRect(g_echo, nullptr, TRUE);
}

void PaintEcho(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The scroll position is the index of the first line drawn. Drawing runs on to the end of the
    // list, and whatever falls below the pane is clipped.
    const int first = GetScrollPos(hwnd, SB_VERT);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int y = 2;
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < g_lines.size(); ++i, y += kLineHeight)
        TextOut(dc, 4, y, g_lines[i].c_str(), static_cast<int>(g_lines[i].size()));
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK EchoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT:
        PaintEcho(hwnd);
        return 0;
    case WM_SETFOCUS:
        // A caret belongs to the window with the focus, since a message queue has just one. It is
        // made on each gain of focus and destroyed on each loss.
        CreateCaret(hwnd, nullptr, 2, 14);
        SetCaretPos(4, 2);
        ShowCaret(hwnd);
        return 0;
    case WM_KILLFOCUS:
        DestroyCaret();
        return 0;
    case WM_LBUTTONDOWN:
        // A click does not move the focus by itself; without this call the pane would get no keys
        // after another window had the focus.
        SetFocus(hwnd);
        Echo(Describe(msg, wp, lp));
        return 0;
    case WM_VSCROLL: {
        int pos = GetScrollPos(hwnd, SB_VERT);
        switch (LOWORD(wp)) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= 10; break;
        case SB_PAGEDOWN: pos += 10; break;
        case SB_THUMBTRACK: {
            // The tracking position is read from the scroll bar because the one packed into wp has
            // just 16 bits.
            SCROLLINFO si { sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0 };
            GetScrollInfo(hwnd, SB_VERT, &si);
            pos = si.nTrackPos;
            break;
        }
        default: break;
        }
        // The steps above may leave the range, such as -1 after a line up at the top; SetScrollPos
        // clamps them, and PaintEcho reads the clamped value back.
        SetScrollPos(hwnd, SB_VERT, pos, TRUE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wp);
        // The index 0xFFFFFFFF asks for the number of files; the loop then fetches the names one
        // at a time.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[MAX_PATH];
            DragQueryFile(drop, i, name, sizeof name);
            Echo(std::string("dropped ") + name);
        }
        // Frees the memory behind the drop handle, so it has to follow the last DragQueryFile.
        DragFinish(drop);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        Echo(Describe(msg, wp, lp));
        // DefWindowProc would pass these two on to the parent window, so they end here. The keys
        // and buttons do go on to it, which keeps system keys such as Alt+F4 working. A released
        // right button takes the default branch, where DefWindowProc turns it into the
        // WM_CONTEXTMENU echoed here.
        if (msg == WM_MOUSEWHEEL || msg == WM_CONTEXTMENU)
            return 0;
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

void PaintDrawing(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r {};
    GetClientRect(hwnd, &r);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 120, 0));
    HBRUSH blue = CreateSolidBrush(RGB(40, 80, 200));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    // This first selection returns the context's original pen. The result of selecting the wide
    // pen is ignored because it would just be the red one.
    HGDIOBJ oldPen = SelectObject(dc, red);
    for (int x = 10; x < 200; x += 20) {
        MoveToEx(dc, x, 10, nullptr);
        LineTo(dc, x + 40, 90);
    }
    SelectObject(dc, wide);
    HGDIOBJ oldBrush = SelectObject(dc, blue);
    Rectangle(dc, 220, 10, 320, 90);
    SelectObject(dc, hatch);
    Ellipse(dc, 340, 10, 440, 90);
    // Original brush and pen return to the context before the four objects are deleted below, as a
    // selected object must not be deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    RECT edge { 10, 110, 150, 160 };
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    RECT sunk { 170, 110, 310, 160 };
    DrawEdge(dc, &sunk, EDGE_SUNKEN, BF_RECT);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 225));
    const char* text = "Text in an opaque cell, and UTF-8: \xC3\xA9\xC3\xA0\xC3\xBC \xE6\xBC\xA2\xE5\xAD\x97";
    // The length is a count of bytes, not of characters, which is what TextOut takes for this
    // UTF-8 text.
    TextOut(dc, 10, 175, text, static_cast<int>(std::strlen(text)));
    RECT box { 10, 200, 300, 260 };
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "DrawText with DT_WORDBREAK wraps this sentence inside its rectangle.", -1, &box, DT_WORDBREAK);
    RECT focus { 320, 110, 440, 160 };
    DrawFocusRect(dc, &focus);
    DeleteObject(red);
    DeleteObject(wide);
    DeleteObject(blue);
    DeleteObject(hatch);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK DrawingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PaintDrawing(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

void Layout(HWND frame)
{
    RECT r {};
    GetClientRect(frame, &r);
    const int half = r.right / 2;
    MoveWindow(g_drawing, 0, 0, half, r.bottom, TRUE);
    // The echo pane takes what the halving leaves over, so an odd width shows no gap: 985 splits
    // into 492 and 493.
    MoveWindow(g_echo, half, 0, r.right - half, r.bottom, TRUE);
    if (g_echo)
        UpdateEchoScroll();
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SIZE:
        // The frame can receive WM_SIZE while it is still being created and has no panes yet.
        // CreateGallery therefore calls Layout itself once both exist.
        if (g_drawing && g_echo)
            Layout(hwnd);
        return 0;
    case WM_SETFOCUS:
        // The frame has no use for keys, so the focus moves on to the echo pane whenever the frame
        // is activated.
        if (g_echo)
            SetFocus(g_echo);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

void Register(const char* name, WNDPROC proc, UINT style, int background)
{
    WNDCLASS wc {};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A window class may name a system colour in place of a brush, given as the colour index plus
    // one so that index 0 differs from "no brush".
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(background + 1));
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

bool CreateGallery()
{
    Register("GalleryFrame", FrameProc, CS_HREDRAW | CS_VREDRAW, COLOR_3DFACE);
    Register("GalleryDrawing", DrawingProc, CS_HREDRAW | CS_VREDRAW, COLOR_WINDOW);
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK to the pane; without it a double
    // click would arrive as two plain presses.
    Register("GalleryEcho", EchoProc, CS_DBLCLKS, COLOR_WINDOW);
    g_frame = CreateWindowEx(0, "GalleryFrame", "Veltrane gallery", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30,
        1000, 600, nullptr, nullptr, nullptr, nullptr);
    if (!g_frame)
        return false;
    g_drawing = CreateWindowEx(0, "GalleryDrawing", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, g_frame, nullptr,
        nullptr, nullptr);
    g_echo = CreateWindowEx(WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES, "GalleryEcho", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
        0, 0, 10, 10, g_frame, nullptr, nullptr, nullptr);
    Layout(g_frame);
    Echo("Click here, type, use the wheel, right-click; drop files on this pane.");
    Echo("F2: sample dialog. F3, F4: open and save file dialogs.");
    // The page files register themselves from initialisers at namespace scope, so the list is
    // filled before main gets here. The key number comes from the code: VK_F8 - VK_F1 + 1 gives
    // F8.
    for (const auto& page : gallery::Pages())
        Echo(std::string(page.shift ? "Shift+" : "") + "F" + std::to_string(page.key - VK_F1 + 1) + ": " + page.title);
    ShowWindow(g_frame, SW_SHOW);
    // Shares the drawing pane's class, so PaintDrawing serves both. As a popup owned by the frame
    // it stays above the frame and is destroyed with it.
    g_tool = CreateWindowEx(WS_EX_TOOLWINDOW, "GalleryDrawing", "Tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU
        | WS_THICKFRAME | WS_VISIBLE, 760, 420, 320, 200, g_frame, nullptr, nullptr, nullptr);
    UpdateWindow(g_frame);
    return true;
}

void PumpPending()
{
    MSG msg;
    // The limit ends the loop even if some window keeps producing messages; otherwise the self
    // test could hang here.
    for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Headless check: the windows exist and painted into the in-memory desktop; SIGUSR1 saves a screenshot.
int SelfTest()
{
    if (!CreateGallery())
        return 1;
    PumpPending();
    const auto desktop = win::DesktopRaster();
    RECT r {};
    GetWindowRect(g_frame, &r);
    // Tests a point 10 pixels inside the frame, which also fails when the frame lies outside the
    // desktop image.
    if (!desktop || !desktop->Contains(r.left + 10, r.top + 10)) {
        std::printf("selftest: no desktop\n");
        return 1;
    }
    std::raise(SIGUSR1);
    // Waits without handles until a message arrives or one second has passed, then pumps again, so
    // that work started by the signal gets its turn before the frame is destroyed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
    PumpPending();
    DestroyWindow(g_frame);
    std::printf("selftest: ok\n");
    return 0;
}

// The dialog keys; the results are echoed like any input.
bool RunDialogForKey(const MSG& msg)
{
    // F10 is a system key: it arrives as WM_SYSKEYDOWN.
    const bool f10 = msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10;
    if (msg.message != WM_KEYDOWN && !f10)
        return false;
    for (const auto& page : gallery::Pages()) {
        // Shift has to match exactly, so a page on F9 and another on Shift+F9 can live side by
        // side. Pages are searched first and would win over the built-in F2 to F4.
        if (msg.wParam == page.key && page.shift == (GetKeyState(VK_SHIFT) < 0)) {
            page.open(g_frame);
            return true;
        }
    }
    if (msg.wParam != VK_F2 && msg.wParam != VK_F3 && msg.wParam != VK_F4)
        return false;
    if (msg.wParam == VK_F2) {
        gallery::CGallerySampleDlg dlg;
        Echo(dlg.DoModal() == IDOK ? "Sample dialog: OK" : "Sample dialog: cancelled");
        return true;
    }
    // The first argument picks the kind of dialog: true for F3 opens, false for F4 saves. The
    // filter is made of pairs of label and pattern divided by bars, and a double bar ends it.
    CFileDialog dlg(msg.wParam == VK_F3, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
        "Text files (*.txt)|*.txt|All files (*.*)|*.*||");
    const bool chosen = dlg.DoModal() == IDOK;
    Echo(chosen ? std::string("File dialog: ") + static_cast<LPCTSTR>(dlg.GetPathName()) : "File dialog: cancelled");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--selftest") == 0)
        return SelfTest();
    if (!CreateGallery())
        return 1;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        // Keys are looked at before dispatch, so they work whichever gallery window has the focus.
        // A handled key is dropped here and never reaches the echo pane as a key line.
        if (RunDialogForKey(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
