// The pop-up menu window as a program that decorates it sees it: its border is non-client (client at (3, 3)), a
// window grown by its class leaves the extra strip to the program, WM_PRINT composes frame and client, the
// highlighted item carries MFS_HILITE, and desktop pixel reads see what lies behind a newly shown window.
#include "MenuTestSupport.h"

#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/PixelGrab.h"
#include "win/menuimpl.h"

#include <gtest/gtest.h>

using menutest::MakeBar;
using menutest::MakeOwner;
using menutest::TheOwner;
using testsupport::Input;
using testsupport::Pump;
using testsupport::ScriptModalStep;

namespace {

// Scans the owner's recorded menus and returns the first whose name matches, or null when the name
// was never recorded.
HMENU Named(const char* name)
{
    for (const auto& [menu, n] : TheOwner().names)
        if (n == name)
            return menu;
    return nullptr;
}

// Looks the item up by position. The zeroed info makes a failed query read as not highlighted, and
// the expectation inside reports the failure as well.
bool Hilite(HMENU menu, UINT position)
{
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    EXPECT_TRUE(GetMenuItemInfo(menu, position, TRUE, &info));
    return (info.fState & MFS_HILITE) != 0;
}

// A memory DC of a size, white.
struct Canvas {
    // The bitmap has to be selected before the fill, because a new memory DC starts with a
    // one-pixel bitmap. The white fill also serves as a marker: a pixel that is still white was
    // not drawn by the print call under test.
    Canvas(int cx, int cy)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(cx, cy, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
        RECT all { 0, 0, cx, cy };
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The old bitmap goes back first, because a bitmap should not be deleted while a DC still has
    // it selected.
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST(MenuPopupWindowTest, ClientInsideTheFrameAndPrintComposesWhatTheDesktopShows)
{
    const HWND owner = MakeOwner(MakeBar());
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        // The bar takes level 0 here, so the drop-down is level 1. A menu opened by
        // TrackPopupMenu, as in the grown pop-up test, is itself level 0.
        const HWND popup = win::menu::TrackerOf(loop)->levels[1].window;
        RECT window {};
        GetWindowRect(popup, &window);
        POINT origin { 0, 0 };
        ClientToScreen(popup, &origin);
        EXPECT_EQ(origin.x - window.left, 3);
        EXPECT_EQ(origin.y - window.top, 3);
        RECT client {};
        GetClientRect(popup, &client);
        // The 3-pixel border lies on both sides, so the client is 6 pixels narrower than the
        // window.
        EXPECT_EQ(client.right, window.right - window.left - 6);
        // The first item starts at the client's top-left.
        RECT first {};
        // GetMenuItemRect answers in screen coordinates, which is why the result is compared with
        // the converted client origin and not with (0, 0).
        GetMenuItemRect(owner, Named("file"), 0, &first);
        EXPECT_EQ(first.left, origin.x);
        EXPECT_EQ(first.top, origin.y);

        const int cx = window.right - window.left;
        const int cy = window.bottom - window.top;
        Canvas whole(cx, cy);
        // With the frame included, the DC's origin is the window's corner, so the canvas and the
        // grabbed raster can be compared at equal coordinates.
        SendMessage(popup, WM_PRINT, reinterpret_cast<WPARAM>(whole.dc), PRF_NONCLIENT | PRF_CLIENT);
        const display::Raster shown = testsupport::GrabWindow(popup, false);
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                if (GetPixel(whole.dc, x, y) != testsupport::PixelOf(shown, x, y)) {
                    ADD_FAILURE() << "WM_PRINT differs at " << x << "," << y;
                    // The break leaves just the inner loop. Moving y to the end stops the outer
                    // one too, so a mismatch is reported once and not for every differing pixel.
                    y = cy;
                    break;
                }
        // The client alone lands at the DC's origin; the frame alone leaves the client untouched.
        Canvas inner(cx, cy);
        SendMessage(popup, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(inner.dc), PRF_CLIENT);
        // Client pixel (4, 2) is window pixel (7, 5) once the 3-pixel border is added to both
        // coordinates.
        EXPECT_EQ(GetPixel(inner.dc, 4, 2), testsupport::PixelOf(shown, 7, 5));
        Canvas frame(cx, cy);
        SendMessage(popup, WM_PRINT, reinterpret_cast<WPARAM>(frame.dc), PRF_NONCLIENT);
        EXPECT_EQ(GetPixel(frame.dc, 0, 0), testsupport::PixelOf(shown, 0, 0));
        // Window pixel (7, 5) lies in the client area, so after a print of the frame alone it must
        // still have the canvas's white.
        EXPECT_EQ(GetPixel(frame.dc, 7, 5), RGB(255, 255, 255));
        // The first Escape closes the drop-down and the second leaves the bar, which lets the
        // modal loop end.
        Input::Key(VK_ESCAPE);
        Input::Key(VK_ESCAPE);
    });
    // The step is scripted before this input, since the checks have to run while the menu's modal
    // loop is active.
    Input::Chord("Alt+F");
    Pump();
}

TEST(MenuPopupWindowTest, TheHighlightedItemCarriesHilite)
{
    const HWND owner = MakeOwner(MakeBar());
    (void)owner;
    HMENU file = nullptr;
    // The first step checks the state right after opening by keyboard, which highlights item 0,
    // and then sends Down. The second step sees the result of that key.
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        file = Named("file");
        EXPECT_TRUE(Hilite(file, 0));
        EXPECT_FALSE(Hilite(file, 1));
        Input::Key(VK_DOWN);
    });
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        EXPECT_FALSE(Hilite(file, 0));
        EXPECT_TRUE(Hilite(file, 1));
        Input::Key(VK_ESCAPE);
        Input::Key(VK_ESCAPE);
    });
    Input::Chord("Alt+F");
    Pump();
    // The handle is set inside the first step, so a null here means that step never ran or found
    // no such menu.
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(Hilite(file, 1)); // the closed menu has no highlighted item
}

// A program class of the same name that grows each pop-up by 4 pixels, as a decorating program does.
WNDPROC g_layerPopupProc = nullptr;

// Enlarges the requested size before it is applied, then passes the message on to the saved class
// procedure. Changes with SWP_NOSIZE are left alone because their cx and cy carry no size.
// g_layerPopupProc has to be set before a window of this class exists.
LRESULT CALLBACK GrowingPopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOSIZE)) {
            pos->cx += 4;
            pos->cy += 4;
        }
    }
    return CallWindowProc(g_layerPopupProc, hwnd, msg, wp, lp);
}

TEST(MenuPopupWindowTest, AGrownPopupLeavesItsExtraStripShowingWhatWasBehind)
{
    const HWND owner = MakeOwner(MakeBar());
    WNDCLASS layer {};
    ASSERT_TRUE(GetClassInfo(nullptr, "#32768", &layer)); // readable before any pop-up showed
    g_layerPopupProc = layer.lpfnWndProc;
    // Starting from a copy keeps the class name and the other settings. The procedure and the
    // owning module are what differ, so pop-ups created afterwards run through GrowingPopupProc.
    WNDCLASS mine = layer;
    mine.lpfnWndProc = GrowingPopupProc;
    mine.hInstance = GetModuleHandle(nullptr);
    ASSERT_NE(RegisterClass(&mine), 0);

    const HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 501, "Alpha");
    AppendMenu(popup, MF_STRING, 502, "Beta");
    SIZE natural {};
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        const HWND window = win::menu::TrackerOf(loop)->levels[0].window;
        natural = win::menu::MeasurePopup(popup, owner);
        RECT r {};
        GetWindowRect(window, &r);
        EXPECT_EQ(r.right - r.left, natural.cx + 4);
        EXPECT_EQ(r.bottom - r.top, natural.cy + 4);
        // Outside the owner, over the bare desktop: the client strips right of and below the items still show the
        // desktop, since nothing painted them; the items and the frame are painted.
        const COLORREF desktop = RGB(58, 110, 165);
        // Take a natural width of 100: the window is 104 wide, the items fill columns 3 to 96, the
        // strip is 97 to 100 and the right border is 101 to 103. This reads column 99 in the
        // strip; the checks below read column 96, the last of the items, and column 103, the
        // outermost of the frame.
        EXPECT_EQ(testsupport::DesktopPixel(POINT { r.left + natural.cx - 1, r.top + 10 }), desktop);
        EXPECT_EQ(testsupport::DesktopPixel(POINT { r.left + 10, r.top + natural.cy - 1 }), desktop);
        EXPECT_EQ(testsupport::DesktopPixel(POINT { r.left + natural.cx - 4, r.top + 10 }), GetSysColor(COLOR_MENU));
        EXPECT_EQ(testsupport::DesktopPixel(POINT { r.right - 1, r.top + 10 }), GetSysColor(COLOR_3DDKSHADOW));
        Input::Key(VK_ESCAPE);
    });
    // Runs its own modal loop and returns after the menu closes, so the step must already be
    // scripted and no Pump is needed.
    TrackPopupMenu(popup, 0, 700, 500, 0, owner, nullptr);
    DestroyMenu(popup);
    // Removes the program's class so that later pop-ups are not grown. Unregistering fails while a
    // window of the class exists, so this also shows that the pop-up window is gone.
    EXPECT_TRUE(UnregisterClass("#32768", GetModuleHandle(nullptr)));
}

// Leaves every pixel of the window as it was. BeginPaint and EndPaint still run, because they
// validate the update region and WM_PAINT would otherwise keep coming. Returning 1 for the erase
// message claims the background is done, and WM_NCPAINT draws no frame.
LRESULT CALLBACK UnpaintedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps {};
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCPAINT:
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

TEST(MenuPopupWindowTest, DesktopReadsSeeWhatLiesBehindANewWindow)
{
    const HWND owner = MakeOwner();
    // The owner's client area, filled red, sits under the new window.
    HDC ownerDc = GetDC(owner);
    RECT ownerClient {};
    GetClientRect(owner, &ownerClient);
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(ownerDc, &ownerClient, red);
    DeleteObject(red);
    ReleaseDC(owner, ownerDc);
    POINT under { 20, 20 };
    ClientToScreen(owner, &under);

    WNDCLASS wc {};
    wc.lpfnWndProc = UnpaintedProc;
    wc.lpszClassName = "UnpaintedTopLevel";
    RegisterClass(&wc);
    // The window is 30 by 30 and starts 5 pixels up and left of the point, so it covers client
    // pixels 15 to 44 of the owner in both directions. The reads below hit its inner pixel (5, 5)
    // and its last pixel (29, 29).
    const HWND top = CreateWindowEx(WS_EX_TOPMOST, "UnpaintedTopLevel", "", WS_POPUP, under.x - 5, under.y - 5, 30,
        30, owner, nullptr, nullptr, nullptr);
    ShowWindow(top, SW_SHOWNA);
    UpdateWindow(top);
    Pump();
    HDC screen = GetDC(GetDesktopWindow());
    EXPECT_EQ(GetPixel(screen, under.x, under.y), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(screen, under.x - 5 + 29, under.y - 5 + 29), RGB(200, 0, 0));
    ReleaseDC(GetDesktopWindow(), screen);
    // The window goes before its class, since a class with a living window cannot be unregistered.
    DestroyWindow(top);
    UnregisterClass("UnpaintedTopLevel", nullptr);
}

TEST(MenuPopupWindowTest, OwnerDrawnItemsAreDrawnInTheMenuFont)
{
    const HWND owner = MakeOwner();
    LOGFONT drawn {};
    TheOwner().handler = [&](UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // The font is copied out as a LOGFONT while the message is being handled, because the DC
        // belongs to the drawing in progress and cannot be queried later.
        GetObject(GetCurrentObject(dis->hDC, OBJ_FONT), sizeof drawn, &drawn);
        *result = TRUE;
        return true;
    };
    const HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_OWNERDRAW, 401, nullptr);
    ScriptModalStep("menu", [&](win::ModalLoop&) { Input::Key(VK_ESCAPE); });
    TrackPopupMenu(popup, 0, 150, 150, 0, owner, nullptr);
    // The handler refers to the local variable drawn, so it must be removed before this test
    // returns.
    TheOwner().handler = nullptr;
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    EXPECT_STREQ(drawn.lfFaceName, metrics.lfMenuFont.lfFaceName);
    EXPECT_EQ(drawn.lfHeight, metrics.lfMenuFont.lfHeight);
    DestroyMenu(popup);
}

} // namespace
