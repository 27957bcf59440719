// The non-client area: sizes by style, hit tests, caption buttons, moving and sizing by the mouse, window scroll
// bars, carets and dropped files.
#include "InputProbe.h"

#include "support/PixelGrab.h"
#include "support/VirtualClock.h"

#include <algorithm>

using namespace inputtest;
using testsupport::Input;
using testsupport::VirtualClock;

namespace {

// Creates real windows through Make, feeds them mouse input and compares rectangles, messages and
// desktop pixels with values worked out from the system metrics. Input is queued first and takes
// effect in Pump; moving, sizing and scroll bar tracking run modal loops inside it, so a check in
// the middle of a drag has to be scripted with ScriptModalStep before pumping. The probe P() is
// shared: its record list picks the messages to log, Take empties the log, and handlers stand in
// for a window's procedure. Blinking, repeats and pauses between clicks run on the virtual clock,
// not on real time.
TEST(NonClientTest, SizesByStyle)
{
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int small = GetSystemMetrics(SM_CYSMCAPTION);
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        RECT inset; // left, top, right, bottom between the window and client rectangles
    } const cases[] = {
        { "overlapped window", WS_OVERLAPPEDWINDOW, 0, { 4, 4 + caption, 4, 4 } },
        { "fixed caption", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, { 3, 3 + caption, 3, 3 } },
        { "modal frame", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, { 3, 3 + caption, 3, 3 } },
        { "tool window", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, { 3, 3 + small, 3, 3 } },
        { "border", WS_POPUP | WS_BORDER, 0, { 1, 1, 1, 1 } },
        { "dialog frame", WS_POPUP | WS_DLGFRAME, 0, { 3, 3, 3, 3 } },
        { "client edge", WS_POPUP, WS_EX_CLIENTEDGE, { 2, 2, 2, 2 } },
        { "static edge", WS_POPUP, WS_EX_STATICEDGE, { 1, 1, 1, 1 } },
        { "thick frame and client edge", WS_POPUP | WS_THICKFRAME, WS_EX_CLIENTEDGE, { 6, 6, 6, 6 } },
        { "bare popup", WS_POPUP, 0, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT r { 100, 100, 300, 250 };
        // Goes from client to window rectangle: for the overlapped window, left 100 becomes 96 and
        // bottom 250 becomes 254.
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
        EXPECT_EQ(r.left, 100 - c.inset.left);
        EXPECT_EQ(r.top, 100 - c.inset.top);
        EXPECT_EQ(r.right, 300 + c.inset.right);
        EXPECT_EQ(r.bottom, 250 + c.inset.bottom);

        // The opposite direction: a window 300 wide with 4 on either side must leave a client area
        // 292 wide, so both calculations have to agree on the insets.
        HWND w = Make(c.style, 50, 50, 300, 200, nullptr, true, c.exStyle);
        RECT client {};
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 300 - c.inset.left - c.inset.right);
        EXPECT_EQ(client.bottom, 200 - c.inset.top - c.inset.bottom);
        DestroyWindow(w);
    }
    // A menu bar adds its height; scroll bars are not counted by AdjustWindowRectEx but take client space.
    RECT r { 0, 0, 100, 100 };
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW | WS_VSCROLL, TRUE, 0);
    EXPECT_EQ(r.top, -(4 + caption + GetSystemMetrics(SM_CYMENU)));
    // Just the 4 pixel frame is added to 100; the vertical scroll bar in the style adds nothing.
    EXPECT_EQ(r.right, 104);
    // A popup without any border, so the scroll bars alone account for the difference in client
    // size.
    HWND w = Make(WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 200, 100);
    RECT client {};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));
}

TEST(NonClientTest, HitTests)
{
    // Has both scroll bars, so that the bars and the box where they meet can be hit as well as the
    // frame and caption.
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100, 100, 400, 300);
    // No sizing frame and no system menu: its edge answers HTBORDER, and its caption's left end is
    // plain caption where the first window has its icon.
    HWND dialog = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 600, 100, 200, 100, nullptr, true, WS_EX_DLGMODALFRAME);
    struct Case {
        HWND hwnd;
        int x; // relative to the window's top-left corner
        int y;
        // Note the corner zones reach along the edges: (1, 20) is far below the 4 pixel frame's
        // top but still HTTOPLEFT.
        LRESULT hit;
    } const cases[] = {
        { w, 1, 150, HTLEFT }, { w, 398, 150, HTRIGHT }, { w, 200, 1, HTTOP }, { w, 200, 298, HTBOTTOM },
        { w, 1, 1, HTTOPLEFT }, { w, 1, 20, HTTOPLEFT }, { w, 398, 1, HTTOPRIGHT }, { w, 1, 298, HTBOTTOMLEFT },
        { w, 398, 298, HTBOTTOMRIGHT }, { w, 200, 12, HTCAPTION }, { w, 8, 12, HTSYSMENU },
        { w, 386, 12, HTCLOSE }, { w, 368, 12, HTMAXBUTTON }, { w, 352, 12, HTMINBUTTON },
        { w, 200, 150, HTCLIENT }, { w, 388, 150, HTVSCROLL }, { w, 200, 288, HTHSCROLL },
        { w, 388, 288, HTGROWBOX }, { w, -3, 150, HTNOWHERE },
        { dialog, 1, 50, HTBORDER }, { dialog, 100, 12, HTCAPTION }, { dialog, 5, 12, HTCAPTION },
    };
    for (const Case& c : cases) {
        RECT r {};
        GetWindowRect(c.hwnd, &r);
        // WM_NCHITTEST takes screen coordinates, so the window's corner is added to the relative
        // point. Sending it directly leaves the pointer out of the test.
        const LRESULT hit = SendMessage(c.hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + c.x, r.top + c.y));
        EXPECT_EQ(hit, c.hit) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST(NonClientTest, CaptionButtonsAndDoubleClicks)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    Pump();
    RECT start {};
    GetWindowRect(w, &start);
    // The same offsets as in HitTests, x 368 for maximize and 386 for close; they hold for a
    // window 400 wide.
    const POINT maxButton { start.left + 368, start.top + 12 };
    const POINT closeButton { start.left + 386, start.top + 12 };

    Input::Click(maxButton);
    Pump();
    EXPECT_TRUE(IsZoomed(w));
    RECT zoomed {};
    GetWindowRect(w, &zoomed);
    // Aims by the maximized rectangle, since the caption is no longer where the window started.
    Input::DoubleClick(POINT { (zoomed.left + zoomed.right) / 2, zoomed.top + 12 });
    Pump();
    EXPECT_FALSE(IsZoomed(w));
    RECT restored {};
    GetWindowRect(w, &restored);
    // Restoring must bring back the exact rectangle from before maximizing, position included.
    EXPECT_TRUE(EqualRect(&restored, &start));

    // Pressed on the close button and released elsewhere: nothing happens.
    VirtualClock::Advance(1000);
    // The window must survive this, because a caption button acts only if the release is on it
    // too.
    Input::Drag({ closeButton, POINT { closeButton.x - 100, closeButton.y + 100 } });
    Pump();
    EXPECT_TRUE(IsWindow(w));
    // Lets time pass so that the next press on the same button does not join the previous one into
    // a double click.
    VirtualClock::Advance(1000);
    Input::Click(closeButton);
    Pump();
    EXPECT_FALSE(IsWindow(w));
}

TEST(NonClientTest, CaptionColoursFollowActivation)
{
    HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    Pump();
    RECT r {};
    GetWindowRect(a, &r);
    // Skips the 4 pixel frame to reach the caption's first pixel, where the gradient still has its
    // pure starting colour.
    const POINT captionStart { r.left + 4, r.top + 4 };
    EXPECT_EQ(testsupport::DesktopPixel(captionStart), GetSysColor(COLOR_ACTIVECAPTION));
    // The gradient runs evenly from the caption colour to its gradient colour: along the caption's top row (above
    // the icon, text and buttons), column x of width w has from + (to - from) * x / (w - 1) in each channel.
    {
        const COLORREF from = GetSysColor(COLOR_ACTIVECAPTION);
        const COLORREF to = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
        // The 300 pixel window less 4 on each side gives a caption of 292 columns.
        const int width = (r.right - r.left) - 8;
        // Multiplies before dividing, in integers, so fractions are cut: from 0 to 255 at x = 145
        // gives 255 * 145 / 291 = 127. The subtraction is done in int, so a channel that falls
        // along the caption works too.
        const auto mix = [&](BYTE f, BYTE t, int x) { return static_cast<BYTE>(f + (t - f) * x / (width - 1)); };
        int wrong = 0;
        for (int x = 0; x < width / 2; ++x) {
            const COLORREF expected = RGB(mix(GetRValue(from), GetRValue(to), x), mix(GetGValue(from), GetGValue(to), x),
                                          mix(GetBValue(from), GetBValue(to), x));
            // The counter moves only on a mismatch, and after three reports the rest stay silent,
            // so a wrong gradient does not flood the output.
            if (testsupport::DesktopPixel(POINT { captionStart.x + x, captionStart.y }) != expected && wrong++ < 3)
                ADD_FAILURE() << "caption column " << x;
        }
    }
    // Starts at x = 500, clear of the first window, so the pixel read below is still that window's
    // caption and not something covering it.
    HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 300, 200);
    Pump();
    ASSERT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(testsupport::DesktopPixel(captionStart), GetSysColor(COLOR_INACTIVECAPTION));
    Input::Click(POINT { r.left + 150, r.top + 12 });
    Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(testsupport::DesktopPixel(captionStart), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST(NonClientTest, MovingAndSizingWithTheMouse)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    Pump();
    P().record = { WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_MOVING, WM_SIZING };
    // The result must be the same in both modes; the loop ends with full dragging off, which the
    // outline check after it relies on.
    for (const BOOL full : { TRUE, FALSE }) {
        SCOPED_TRACE(full ? "full drag" : "outline drag");
        SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, full, nullptr, 0);
        RECT before {};
        GetWindowRect(w, &before);
        const POINT grab { before.left + 200, before.top + 12 };
        // The last point counts, not the sum of the steps: the window ends 60 right and 40 down
        // from where it was.
        Input::Drag({ grab, POINT { grab.x + 30, grab.y + 10 }, POINT { grab.x + 60, grab.y + 40 } });
        Pump();
        RECT after {};
        GetWindowRect(w, &after);
        EXPECT_EQ(after.left, before.left + 60);
        EXPECT_EQ(after.top, before.top + 40);
        EXPECT_EQ(after.right - after.left, 400);
        const auto log = P().Take();
        ASSERT_FALSE(log.empty());
        // The enter and exit messages must bracket the log, with any WM_MOVING between them.
        EXPECT_EQ(log.front().message, static_cast<UINT>(WM_ENTERSIZEMOVE));
        EXPECT_EQ(log.back().message, static_cast<UINT>(WM_EXITSIZEMOVE));
        // No outline is left behind where the window was.
        EXPECT_EQ(testsupport::DesktopPixel(POINT { before.left + 1, before.top + 1 }), GetSysColor(COLOR_DESKTOP));
        VirtualClock::Advance(1000);
    }
    // During an outline drag the window stays and an inverted frame shows where it would go.
    RECT still {};
    GetWindowRect(w, &still);
    const POINT grab { still.left + 200, still.top + 12 };
    const POINT corner { still.left + 100 + 1, still.top + 100 + 1 }; // inside the outline's top-left corner
    // Read before the press, because the outline check compares against the same pixel without the
    // frame.
    const COLORREF plain = testsupport::DesktopPixel(corner);
    Input::Press(grab);
    // Stays queued until Pump, and the button is not released yet, so the move loop is still
    // running when the scripted step is called.
    Input::Move(POINT { grab.x + 100, grab.y + 100 });
    COLORREF during = plain;
    RECT duringRect {};
    testsupport::ScriptModalStep("movesize", [&](win::ModalLoop&) {
        during = testsupport::DesktopPixel(corner);
        GetWindowRect(w, &duringRect);
        // Ends the move loop; without a release here it would go on waiting for one.
        Input::Release(POINT { grab.x + 100, grab.y + 100 });
    });
    Pump();
    // Inverting flips every colour bit, so white turns black and drawing the frame again restores
    // the pixel.
    EXPECT_EQ(during, plain ^ 0xFFFFFFu);
    EXPECT_TRUE(EqualRect(&duringRect, &still));
    // Puts full dragging back on; it is a system parameter, not a setting of this window.
    SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
    VirtualClock::Advance(1000);

    // The bottom-right corner sizes; the minimum track size holds.
    RECT before {};
    GetWindowRect(w, &before);
    // Starts on the last pixel inside the corner, so right - 1 to right + 49 is a change of 50:
    // 400 grows to 450, and 300 to 320 in height.
    Input::Drag({ POINT { before.right - 1, before.bottom - 1 }, POINT { before.right + 49, before.bottom + 19 } });
    Pump();
    RECT after {};
    GetWindowRect(w, &after);
    EXPECT_EQ(after.right - after.left, 450);
    EXPECT_EQ(after.bottom - after.top, 320);
    VirtualClock::Advance(1000);
    // Pulls the right edge 300 pixels past the left one, which would make the width negative; the
    // minimum track width has to stop it. The grab is 150 below the top to keep away from the
    // corner zones.
    Input::Drag({ POINT { after.right - 1, after.top + 150 }, POINT { after.left - 300, after.top + 150 } });
    Pump();
    GetWindowRect(w, &after);
    EXPECT_EQ(after.right - after.left, GetSystemMetrics(SM_CXMINTRACK));
}

// Gives a window a vertical bar and plays the part of the application: the handler notes the track
// position at each WM_VSCROLL and moves the thumb only on SB_THUMBPOSITION. Arrow and page clicks
// therefore leave the position at 0, and the tests rely on the thumb still being at the top.
class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
        P().record = { WM_VSCROLL };
        P().handlers[w] = [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
            if (msg == WM_VSCROLL) {
                // Asks for the track position separately, since the message itself carries only 16
                // bits of it.
                SCROLLINFO si { sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0 };
                GetScrollInfo(hwnd, SB_VERT, &si);
                trackPositions.push_back(si.nTrackPos);
                if (LOWORD(wp) == SB_THUMBPOSITION)
                    SetScrollPos(hwnd, SB_VERT, HIWORD(wp), TRUE);
                return 0;
            }
            return std::nullopt;
        };
        // Range 0 to 99 with a page of 10, so the highest reachable position is 99 - 10 + 1 = 90.
        // Setting it also makes the bar appear, as the window was made without WS_VSCROLL.
        SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0 };
        SetScrollInfo(w, SB_VERT, &si, TRUE);
        Pump();
        GetWindowRect(w, &r);
    }

    // Reads the scroll codes from the low words and empties the log, so each call returns just
    // what came since the last one. No filter is needed because WM_VSCROLL is the only message
    // recorded.
    std::vector<WPARAM> Codes()
    {
        std::vector<WPARAM> codes;
        for (const Msg& m : P().Take())
            codes.push_back(LOWORD(m.wParam));
        return codes;
    }

    HWND w = nullptr;
    RECT r {};
    std::vector<int> trackPositions;
};

TEST_F(ScrollBarTest, InformationShowsHidesAndClamps)
{
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
    RECT client {};
    GetClientRect(w, &client);
    // The 8 is the sizing frame, 4 on each side; the bar takes the rest.
    EXPECT_EQ(client.right, 400 - 8 - GetSystemMetrics(SM_CXVSCROLL));

    SCROLLINFO si { sizeof si, SIF_POS, 0, 0, 0, 500, 0 };
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 90); // max - page + 1
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);

    // A page of 200 covers the whole range, so there is nothing left to scroll.
    si = SCROLLINFO { sizeof si, SIF_PAGE, 0, 0, 200, 0, 0 };
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL); // not needed: hidden
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
    EXPECT_EQ(si.nPage, 100u); // at most the range
    // The position follows the page: with 100 the highest position is 99 - 100 + 1 = 0, which
    // pulls the earlier 90 down.
    EXPECT_EQ(si.nPos, 0);

    si = SCROLLINFO { sizeof si, SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 200, 0, 0 };
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL); // kept, disabled

    int lo = 0;
    int hi = 0;
    SetScrollRange(w, SB_HORZ, 5, 50, TRUE);
    EXPECT_TRUE(GetScrollRange(w, SB_HORZ, &lo, &hi));
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 50);
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(GetScrollPos(reinterpret_cast<HWND>(0x7FFFFFF0), SB_VERT), 0);
    // 0 is also a valid position, so only the last error tells a bad handle from a bar at its
    // start.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(ScrollBarTest, ArrowsTrackAndThumb)
{
    // In from the right edge by the 4 pixel frame and half of a 16 pixel bar.
    const int bar = r.right - 4 - 8; // the vertical bar's middle column
    const int bottomArrow = r.bottom - 4 - 8;
    Input::Click(POINT { bar, bottomArrow });
    Pump();
    // Even a single click ends with SB_ENDSCROLL after the action's own code.
    EXPECT_EQ(Codes(), std::vector<WPARAM>({ SB_LINEDOWN, SB_ENDSCROLL }));

    VirtualClock::Advance(1000);
    Input::Click(POINT { bar, bottomArrow - 40 }); // the track below the thumb
    Pump();
    EXPECT_EQ(Codes(), std::vector<WPARAM>({ SB_PAGEDOWN, SB_ENDSCROLL }));

    // Held down, the arrow repeats on the clock.
    VirtualClock::Advance(1000);
    Input::Press(POINT { bar, bottomArrow });
    // The steps run in order inside the tracking loop: the first lets 500 ms pass with the button
    // down so the repeat can fire, the second releases and ends the loop.
    testsupport::ScriptModalStep("scrollbar", [](win::ModalLoop&) { win::AdvanceVirtualClock(500); });
    testsupport::ScriptModalStep("scrollbar", [&](win::ModalLoop&) { Input::Release(POINT { bar, bottomArrow }); });
    Pump();
    const auto held = Codes();
    // At least the first line, one repeat and the end; the exact number of repeats is left open.
    ASSERT_GE(held.size(), 3u);
    EXPECT_EQ(held.back(), static_cast<WPARAM>(SB_ENDSCROLL));
    EXPECT_EQ(std::count(held.begin(), held.end(), static_cast<WPARAM>(SB_LINEDOWN)), static_cast<long>(held.size() - 1));

    // Dragging the thumb to the bottom tracks it and settles at the end.
    VirtualClock::Advance(1000);
    trackPositions.clear();
    // Past the frame, the caption and the upper arrow, then 3 pixels into the thumb, which sits at
    // the top while the position is 0.
    const int thumbY = r.top + 4 + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYVSCROLL) + 3;
    // Ends 100 pixels below the window, so the thumb has to stop at its lowest place; x stays on
    // the bar throughout.
    Input::Drag({ POINT { bar, thumbY }, POINT { bar, thumbY + 50 }, POINT { bar, r.bottom + 100 } });
    Pump();
    const auto codes = Codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], static_cast<WPARAM>(SB_THUMBTRACK));
    EXPECT_EQ(codes[codes.size() - 2], static_cast<WPARAM>(SB_THUMBPOSITION));
    EXPECT_EQ(codes.back(), static_cast<WPARAM>(SB_ENDSCROLL));
    // Second from last is the SB_THUMBPOSITION entry, as in the codes above, for the handler adds
    // one position per message.
    EXPECT_EQ(trackPositions[trackPositions.size() - 2], 90);
    // The handler's SetScrollPos did this; the bar leaves the final position to the application.
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
}

TEST(ScrollWindowTest, MovesPixelsAndInvalidatesWhatIsUncovered)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    // Paints ten bands of 10 rows, each in its own colour, so a pixel shows which row it came
    // from: the band at y = 30 is RGB(60, 0, 195).
    P().handlers[w] = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        for (int y = 0; y < 100; y += 10) {
            RECT band { 0, y, 100, y + 10 };
            SetDCBrushColor(dc, RGB(y * 2, 0, 255 - y * 2));
            FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
        EndPaint(hwnd, &ps);
        return 0;
    };
    Pump();
    // Row 35 lies in the band from 30 to 39; after scrolling up by 20 it should appear at row 15.
    const COLORREF band3 = testsupport::ClientPixel(w, 50, 35);
    RECT update {};
    // With no scroll or clip rectangle the whole client area moves, and rows 80 to 99 are
    // uncovered. The test does not pump before reading pixels, so a repaint cannot hide a failed
    // copy.
    const int kind = ScrollWindowEx(w, 0, -20, nullptr, nullptr, nullptr, &update, SW_INVALIDATE);
    EXPECT_EQ(kind, SIMPLEREGION);
    EXPECT_EQ(update.top, 80);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_EQ(testsupport::ClientPixel(w, 50, 15), band3); // moved up by 20 before any repaint
    RECT pending {};
    // Looks at the pending area without validating it, which must match the rectangle the scroll
    // returned.
    EXPECT_TRUE(GetUpdateRect(w, &pending, FALSE));
    EXPECT_TRUE(EqualRect(&pending, &update));
    EXPECT_EQ(ScrollWindowEx(reinterpret_cast<HWND>(0x7FFFFFF0), 0, 1, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
}

TEST(CaretTest, BlinksOnTheClock)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    Pump();
    const COLORREF white = RGB(255, 255, 255);
    // The caret inverts what is under it, so the black expected below depends on a white
    // background here.
    ASSERT_EQ(testsupport::ClientPixel(w, 11, 11), white);
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 16));
    SetCaretPos(10, 10);
    EXPECT_EQ(testsupport::ClientPixel(w, 11, 11), white); // created hidden
    ShowCaret(w);
    EXPECT_EQ(testsupport::ClientPixel(w, 11, 11), RGB(0, 0, 0));
    // The caret is 2 wide from x = 10, covering columns 10 and 11; column 12 is the first outside
    // it.
    EXPECT_EQ(testsupport::ClientPixel(w, 12, 11), white);
    // One blink time turns the caret off and a second turns it on again.
    VirtualClock::Advance(GetCaretBlinkTime());
    EXPECT_EQ(testsupport::ClientPixel(w, 11, 11), white);
    VirtualClock::Advance(GetCaretBlinkTime());
    EXPECT_EQ(testsupport::ClientPixel(w, 11, 11), RGB(0, 0, 0));
    // Painting hides it and shows it again: no trace left of the old inversion.
    InvalidateRect(w, nullptr, TRUE);
    // Repaints at once, without a pump. A caret left in place while painting would later invert
    // the fresh background wrongly.
    UpdateWindow(w);
    EXPECT_EQ(testsupport::ClientPixel(w, 11, 11), RGB(0, 0, 0));
    HideCaret(w);
    EXPECT_EQ(testsupport::ClientPixel(w, 11, 11), white);
    POINT p {};
    // Hiding keeps the caret and its position; only DestroyCaret makes this query fail.
    EXPECT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 10);
    DestroyCaret();
    EXPECT_FALSE(GetCaretPos(&p));
}

TEST(DropFilesTest, DroppedFilesReachTheAcceptingWindow)
{
    HWND main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND pane = Make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main);
    Pump();
    std::vector<std::string> names;
    POINT at {};
    BOOL inClient = FALSE;
    // Kept beyond the handler so the end of the test can query the handle after DragFinish.
    HDROP seen = nullptr;
    P().handlers[main] = [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_DROPFILES)
            return std::nullopt;
        HDROP drop = reinterpret_cast<HDROP>(wp);
        seen = drop;
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[MAX_PATH];
            // With no buffer the call returns the length without the terminator, which must equal
            // the number of characters copied.
            EXPECT_EQ(DragQueryFile(drop, i, nullptr, 0), DragQueryFile(drop, i, name, sizeof name));
            names.push_back(name);
        }
        // Room for three characters and the terminator, so the name is cut after the drive and its
        // backslash.
        char small[4];
        EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 3u); // truncated, terminated
        EXPECT_EQ(std::string(small), "Z:\\");
        inClient = DragQueryPoint(drop, &at);
        // Releases the drop, so names and point have to be read before this.
        DragFinish(drop);
        return 0;
    };
    // Nobody accepts files yet.
    win::input::FilesDropped(Input::At(pane, 5, 6), { "/tmp/a.txt" });
    Pump();
    EXPECT_TRUE(names.empty());

    DragAcceptFiles(main, TRUE);
    // The files land on the child pane, which does not accept them, so the message must go up to
    // its parent. The paths come out as names on drive Z with backslashes.
    win::input::FilesDropped(Input::At(pane, 5, 6), { "/tmp/a.txt", "/data/EDS/b.eds" });
    Pump();
    EXPECT_EQ(names, std::vector<std::string>({ "Z:\\tmp\\a.txt", "Z:\\data\\EDS\\b.eds" }));
    EXPECT_TRUE(inClient);
    // The point is in the accepting window's client coordinates: the pane's offset of 10 plus 5
    // gives 15, and 10 plus 6 gives 16.
    EXPECT_EQ(at.x, 15);
    EXPECT_EQ(at.y, 16);
    EXPECT_EQ(DragQueryFile(seen, 0xFFFFFFFF, nullptr, 0), 0u); // finished: stale
}

} // namespace
