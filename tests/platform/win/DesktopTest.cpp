// The desktop as a whole: screenshots, minimised windows along the bottom edge, the host window's resize and
// close button, and a process with no host window at all.
#include "InputProbe.h"

#include "display/Host.h"
#include "display/ImageCodec.h"
#include "support/Harness.h"
#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "win/windowimpl.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <unistd.h>

using namespace inputtest;
using testsupport::Input;
using testsupport::VirtualClock;

namespace {

TEST(DesktopTest, AScreenshotIsTheDesktopImage)
{
    Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    Pump();
    const display::Raster desktop = testsupport::GrabDesktop();
    ASSERT_EQ(desktop.width, 1280);
    ASSERT_EQ(desktop.height, 800);
    const std::string first = display::SaveDesktopScreenshot(desktop);
    const std::string second = display::SaveDesktopScreenshot(desktop);
    const std::string folder = testsupport::Folders().home + "/screenshots/";
    EXPECT_EQ(first, folder + "desktop-1.png");
    EXPECT_EQ(second, folder + "desktop-2.png");

    const std::string bytes = testsupport::ReadHostFile(first);
    display::Raster decoded;
    ASSERT_TRUE(display::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded));
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(decoded, desktop, &difference)) << difference;
    EXPECT_EQ(testsupport::PixelOf(decoded, 5, 5), GetSysColor(COLOR_DESKTOP));
}

TEST(DesktopTest, MinimisedWindowsLineTheBottomEdgeAndAClickRestoresThem)
{
    HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 300, 200);
    HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 250, 300, 200);
    Pump();
    RECT original {};
    GetWindowRect(a, &original);
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(IsIconic(a));
    const int w = GetSystemMetrics(SM_CXMINIMIZED);
    const int h = GetSystemMetrics(SM_CYMINIMIZED);
    RECT ra {};
    RECT rb {};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    EXPECT_EQ(ra.left, 0);
    EXPECT_EQ(ra.bottom, 800);
    EXPECT_EQ(ra.right - ra.left, w);
    EXPECT_EQ(ra.bottom - ra.top, h);
    EXPECT_EQ(rb.left, w); // the next slot
    EXPECT_EQ(rb.bottom, 800);
    // The bar is a caption: its gradient starts with a caption colour.
    const COLORREF bar = testsupport::DesktopPixel(POINT { ra.left + 4, ra.top + 4 });
    EXPECT_TRUE(bar == GetSysColor(COLOR_ACTIVECAPTION) || bar == GetSysColor(COLOR_INACTIVECAPTION));

    Input::Click(POINT { ra.left + 40, ra.top + h / 2 });
    Pump();
    EXPECT_FALSE(IsIconic(a));
    RECT restored {};
    GetWindowRect(a, &restored);
    EXPECT_TRUE(EqualRect(&restored, &original));
    EXPECT_TRUE(IsIconic(b));
}

TEST(DesktopTest, AResizedHostWindowResizesMaximisedWindows)
{
    HWND maximised = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND normal = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 200, 100);
    ShowWindow(maximised, SW_MAXIMIZE);
    Pump();
    RECT before {};
    GetWindowRect(maximised, &before);
    RECT normalBefore {};
    GetWindowRect(normal, &normalBefore);
    P().record = { WM_DISPLAYCHANGE };

    win::input::HostResized(1024, 600);
    Pump();

    const SIZE desktop = win::DesktopSize();
    EXPECT_EQ(desktop.cx, 1024);
    EXPECT_EQ(desktop.cy, 600);
    RECT after {};
    GetWindowRect(maximised, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left - 256);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - 200);
    EXPECT_EQ(after.left, before.left);
    RECT normalAfter {};
    GetWindowRect(normal, &normalAfter);
    EXPECT_TRUE(EqualRect(&normalAfter, &normalBefore));
    const auto log = P().Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].wParam, 32u);
    EXPECT_EQ(LOWORD(log[0].lParam), 1024);
    EXPECT_EQ(HIWORD(log[0].lParam), 600);
    EXPECT_EQ(testsupport::GrabDesktop().width, 1024);
}

TEST(DesktopTest, TheHostCloseButtonClosesTheFirstUnownedWindow)
{
    HWND main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND owned = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 200, 100, main);
    Pump();
    ASSERT_EQ(GetWindow(owned, GW_OWNER), main);
    win::input::HostCloseRequested();
    Pump();
    EXPECT_FALSE(IsWindow(main)); // WM_CLOSE's default processing destroys it, and its owned window with it
    EXPECT_FALSE(IsWindow(owned));

    // With no window left, closing the host ends the program.
    win::input::HostCloseRequested();
    MSG msg {};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

// The gallery beside the test executables' folder, as the build puts it.
std::string GalleryPath()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path().parent_path() / "bin" / "gallery").string();
}

// Thousands of pixels set one by one over a window and over the desktop itself all reach the desktop image.
TEST(DesktopTest, PixelsSetOneByOneAllReachTheDesktop)
{
    const HWND window = Make(WS_POPUP | WS_VISIBLE, 50, 60, 300, 200);
    Pump();
    std::map<std::pair<int, int>, COLORREF> expected; // desktop point -> colour, the last one set there
    HDC dc = GetDC(window);
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < 3000; ++i) {
        const int x = (i * 7) % 300;
        const int y = (i * 13) % 200;
        const COLORREF colour = RGB(i % 256, 10, 200);
        SetPixel(dc, x, y, colour);
        expected[{ 50 + x, 60 + y }] = colour;
        SetPixel(screen, 600 + y, 300 + x, colour); // beside the window, on the desktop
        expected[{ 600 + y, 300 + x }] = colour;
    }
    ReleaseDC(nullptr, screen);
    ReleaseDC(window, dc);
    const display::Raster desktop = testsupport::GrabDesktop();
    int wrong = 0;
    for (const auto& [point, colour] : expected)
        wrong += testsupport::PixelOf(desktop, point.first, point.second) != colour ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "of " << expected.size();
}

TEST(DesktopTest, AProcessWithNoHostWindowPaintsInMemory)
{
    const std::string gallery = GalleryPath();
    ASSERT_TRUE(std::filesystem::exists(gallery)) << gallery;
    const std::string home = testsupport::Folders().home;
    // No display at all, and no test platform: the process decides by itself, from VELTRANE_DISPLAY.
    const std::string command = "env -u DISPLAY -u QT_QPA_PLATFORM VELTRANE_DISPLAY=none VELTRANE_HOME='" + home
        + "' LSAN_OPTIONS=detect_leaks=0 '" + gallery + "' --selftest 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("selftest: ok"), std::string::npos) << output;
    // Its SIGUSR1 screenshot went to its configuration folder.
    const std::string shot = home + "/screenshots/desktop-1.png";
    EXPECT_NE(output.find("Screenshot: " + shot), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
