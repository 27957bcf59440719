// The tree and geometry queries, window longs and properties, show states, the desktop's composition and size, and
// SystemParametersInfo.
#include "WindowTestSupport.h"

#include "support/PixelGrab.h"
#include "win/windowimpl.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

// Drives the window core through Win32 calls and checks what can be read back: relations between
// windows, points, stored values, rectangles, messages and screen pixels. Windows made with Make
// run RecProc, which logs messages by window name into the shared Rec(). A test that compares
// messages sets Rec().messages as the filter, calls Take to drop lines logged by creation where
// there are such, acts, and calls Take again for the result. Colours are read after Pump, so that
// pending painting is done by then.
TEST(WindowTree, ParentsOwnersAndZOrder)
{
    const HWND top = Make("top", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    // The id is wider than 16 bits: cut to a word, 100001 would come back as 34465.
    const HWND first = Make("first", WS_CHILD, 0, 0, 10, 10, top, 100001);
    const HWND second = Make("second", WS_CHILD, 20, 0, 10, 10, top, 2);
    const HWND popup = Make("popup", WS_POPUP, 0, 0, 10, 10, first); // owned by first's top-level window
    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetParent(popup), top); // a pop-up's parent is its owner
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetAncestor(second, GA_ROOT), top);
    // GA_PARENT names the desktop for a top-level window, where GetParent above gives null.
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetWindow(top, GW_CHILD), first); // children in creation order
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetTopWindow(nullptr), popup);     // the newest top-level window is on top
    EXPECT_TRUE(IsChild(top, second));
    // IsChild follows parent links, and popup is tied to top by ownership alone.
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_EQ(GetDlgItem(top, 100001), first);   // ids are kept whole
    EXPECT_EQ(GetDlgCtrlID(first), 100001);
    SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), second);
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), popup);     // owned windows stay above their owner
    // Class and title are matched without regard to case.
    EXPECT_EQ(FindWindow("REC", "TOP"), top);
    // The search starts behind second. After the move to the top the order is second, first, so
    // first is found; in creation order nothing would follow second.
    EXPECT_EQ(FindWindowEx(top, second, "Rec", nullptr), first);
    EXPECT_EQ(SetParent(second, nullptr), top);
    EXPECT_EQ(GetParent(second), nullptr);
}

TEST(WindowTree, PointsAndHitTesting)
{
    // A WS_POPUP window without a border has its client origin at its window origin, so screen
    // positions below are plain sums: child covers x 110 to 159 and y 70 to 109.
    const HWND top = Make("top", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
    const HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, top, 1);
    const HWND hidden = Make("hidden", WS_CHILD, 100, 20, 50, 40, top, 2);
    const HWND disabled = Make("disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, 200, 20, 50, 40, top, 3);
    POINT p { 5, 5 };
    ClientToScreen(child, &p);
    // 5 + 10 + 100 = 115 across and 5 + 20 + 50 = 75 down.
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 75);
    EXPECT_EQ(WindowFromPoint(p), child);
    EXPECT_EQ(WindowFromPoint(POINT { 210, 80 }), top);  // under the hidden child
    EXPECT_EQ(WindowFromPoint(POINT { 310, 80 }), top);  // a disabled child gives its parent
    EXPECT_EQ(WindowFromPoint(POINT { 10, 10 }), nullptr);
    // Unlike WindowFromPoint, this call takes client coordinates and counts hidden and disabled
    // children, unless the Ex form is told to skip them.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT { 110, 30 }), hidden);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT { 110, 30 }, CWP_SKIPINVISIBLE), top);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT { 210, 30 }, CWP_SKIPDISABLED), top);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT { 210, 30 }, CWP_ALL), disabled);
    // x = 400 is outside the 300 wide client area, which gives null and not top.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT { 400, 30 }), nullptr);
    POINT pts[2] = { { 0, 0 }, { 1, 1 } };
    // The result packs the shift that was added to the points, x in the low word and y in the high
    // word.
    EXPECT_EQ(MapWindowPoints(child, top, pts, 2), MAKELONG(10, 20));
    EXPECT_EQ(pts[1].x, 11);
}

TEST(WindowTree, LongsExtraBytesAndProperties)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = RecProc;
    // Room for two 8-byte values, at indexes 0 and 8. Index 9 would need bytes 9 to 16, one more
    // than there are.
    wc.cbWndExtra = 16;
    wc.lpszClassName = "Extra";
    ASSERT_NE(RegisterClass(&wc), 0);
    const HWND w = CreateWindowEx(0, "Extra", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SetWindowLongPtr(w, 8, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtr(w, 8), 0x1234);
    EXPECT_EQ(GetWindowLongPtr(w, 9), 0); // past the extra bytes
    // Zero is also a valid stored value, so the error code is what tells a bad index from an empty
    // slot.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    SetWindowLongPtr(w, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 77);
    Rec().messages = { WM_STYLECHANGING, WM_STYLECHANGED };
    Rec().Take();
    // A style change sends WM_STYLECHANGING before and WM_STYLECHANGED after the new value is
    // stored, hence two lines.
    SetWindowLong(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
    EXPECT_EQ(Rec().Take().size(), 2u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_BORDER, static_cast<DWORD>(WS_BORDER));
    EXPECT_TRUE(SetProp(w, "Name", reinterpret_cast<HANDLE>(5)));
    // Property names ignore case: the three spellings used here reach the same entry.
    EXPECT_EQ(GetProp(w, "NAME"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(RemoveProp(w, "name"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetProp(w, "Name"), nullptr);
    // Subclassing: the new procedure sees the messages and can pass them on.
    static WNDPROC previous = nullptr;
    // The replacement procedure is a plain function pointer and cannot capture, so what it needs
    // has to be static.
    static int seen = 0;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
        +[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { seen += m == WM_USER; return CallWindowProc(previous, h, m, wp, lp); })));
    EXPECT_EQ(previous, RecProc);
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(seen, 1);
}

TEST(WindowTree, MaximiseMinimiseRestore)
{
    Rec().messages = { WM_SIZE };
    const HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200);
    Rec().Take();
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    // The maximised frame hangs 4 pixels over each side of the desktop: -4 to 1280 + 4.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.right, 1284);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    ShowWindow(w, SW_RESTORE); // back to maximised, where it was minimised from
    EXPECT_TRUE(IsZoomed(w));
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 30);
    // The second restore returns to the rectangle from creation: 40 + 200 = 240.
    EXPECT_EQ(r.bottom, 240);
    WINDOWPLACEMENT wp {};
    GetWindowPlacement(w, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    const auto sizes = Rec().Take();
    // One WM_SIZE for each ShowWindow call: maximise, minimise, back to maximised, back to normal.
    ASSERT_EQ(sizes.size(), 4u);
}

TEST(Desktop, ComposesTopLevelWindowsInZOrderAndFollowsItsSize)
{
    WNDCLASS wc {};
    // DefWindowProc erases with the class brush, so the colour of a pixel tells which window is on
    // top there.
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
    wc.lpszClassName = "Red";
    RegisterClass(&wc);
    wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    wc.lpszClassName = "Blue";
    RegisterClass(&wc);
    const HWND red = CreateWindowEx(0, "Red", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The two windows overlap from 50 to 99 in both directions; 75,75 lies in that square and
    // 25,25 belongs to red alone.
    const HWND blue = CreateWindowEx(0, "Blue", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr, nullptr, nullptr, nullptr);
    testsupport::Pump();
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 75, 75 }), RGB(0, 0, 255));
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 25, 25 }), RGB(255, 0, 0));
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 500, 500 }), RGB(58, 110, 165));
    SetWindowPos(blue, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    testsupport::Pump();
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 75, 75 }), RGB(255, 0, 0));
    MoveWindow(red, 300, 300, 100, 100, TRUE);
    testsupport::Pump();
    // The moved window must leave the bare desktop colour behind, not its old pixels.
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 25, 25 }), RGB(58, 110, 165));
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 350, 350 }), RGB(255, 0, 0));

    Rec().messages = { WM_DISPLAYCHANGE, WM_SIZE };
    const HWND max = Make("max", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, 0, 0, 100, 100);
    Rec().Take();
    win::SetDesktopSize(1024, 768);
    RECT r;
    GetWindowRect(max, &r);
    // The maximised window is refitted to the new width, again with 4 pixels over: 1024 + 4.
    EXPECT_EQ(r.right, 1028);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.bottom, 768);
    // The refit comes before the announcement. Red and blue run DefWindowProc and so add no lines.
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> { "max WM_SIZE", "max WM_DISPLAYCHANGE" }));
    EXPECT_EQ(win::DesktopRaster()->width, 1024);
}

TEST(SystemParameters, DragFullWindowsIsSettableAndAnnounced)
{
    Rec().messages = { WM_SETTINGCHANGE };
    // The window is there to receive the broadcast.
    Make("w", WS_POPUP, 0, 0, 10, 10);
    BOOL full = FALSE;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0));
    EXPECT_TRUE(full);
    EXPECT_TRUE(SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, SPIF_SENDCHANGE));
    SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    EXPECT_FALSE(full);
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> { "w WM_SETTINGCHANGE" }));
    // The setting is not tied to a window and would outlast this test, so it is put back, without
    // a broadcast.
    SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
    // Starts at the opposite of the expected answer, which proves that the call wrote it.
    BOOL animation = TRUE;
    SystemParametersInfo(SPI_GETMENUANIMATION, 0, &animation, 0);
    EXPECT_FALSE(animation);
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_EQ(metrics.iScrollWidth, 16);
    // cbSize tells the call which layout the caller has; a size that fits none is refused.
    metrics.cbSize = 3;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 3, &metrics, 0));
}

} // namespace
