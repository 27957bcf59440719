// Changing the system colours: the table and its brushes follow, every top-level window hears WM_SYSCOLORCHANGE
// once and is repainted; and GradientFill as programs reach it, by name in "msimg32.dll".
#include "GdiTestSupport.h"

#include "win/resources.h"
#include "win/sysparams.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<HWND, int> g_colourChanges;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOLORCHANGE)
        ++g_colourChanges[hWnd];
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

TEST(SysColors, SetSysColorsRecoloursTheTableAndItsBrushesAndTellsEachTopLevelWindowOnce)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = &CountingProc;
    wc.lpszClassName = "SysColourSpy";
    ::RegisterClass(&wc);
    const HWND first = ::CreateWindowEx(0, "SysColourSpy", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
        nullptr, nullptr, nullptr, nullptr);
    const HWND second = ::CreateWindowEx(0, "SysColourSpy", "", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr,
        nullptr, nullptr, nullptr);
    const HWND child = ::CreateWindowEx(0, "SysColourSpy", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, first, nullptr,
        nullptr, nullptr);
    ::UpdateWindow(first);
    ::UpdateWindow(second);
    RECT dirty {};
    ASSERT_FALSE(::GetUpdateRect(second, &dirty, FALSE));
    g_colourChanges.clear();

    const COLORREF oldWindow = ::GetSysColor(COLOR_WINDOW);
    const HBRUSH brush = ::GetSysColorBrush(COLOR_WINDOW);
    const INT elements[] = { COLOR_WINDOW, 9999, -1 };
    const COLORREF values[] = { 0xFF030201, RGB(9, 9, 9), RGB(9, 9, 9) };
    ASSERT_TRUE(::SetSysColors(3, elements, values));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), RGB(1, 2, 3)); // the high byte is not a colour
    EXPECT_EQ(::GetSysColorBrush(COLOR_WINDOW), brush);   // the same brush, recoloured
    gditest::MemoryCanvas canvas(4, 4);
    const RECT all { 0, 0, 4, 4 };
    ::FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(canvas.At(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(g_colourChanges[first], 1);
    EXPECT_EQ(g_colourChanges[second], 1);
    EXPECT_EQ(g_colourChanges.count(child), 0u); // top-level windows only; a framework passes it on itself
    EXPECT_TRUE(::GetUpdateRect(second, &dirty, FALSE));

    const INT window = COLOR_WINDOW;
    EXPECT_TRUE(::SetSysColors(1, &window, &oldWindow));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), oldWindow);
    ::FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(canvas.At(1, 1), oldWindow);

    // Bad arguments change nothing and tell no window.
    g_colourChanges.clear();
    EXPECT_FALSE(::SetSysColors(-1, &window, &oldWindow));
    EXPECT_FALSE(::SetSysColors(1, nullptr, &oldWindow));
    EXPECT_FALSE(::SetSysColors(1, &window, nullptr));
    EXPECT_TRUE(g_colourChanges.empty());
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), oldWindow);
    ::DestroyWindow(first);
    ::DestroyWindow(second);
}

using GradientFillProc = BOOL (*)(HDC, PTRIVERTEX, ULONG, void*, ULONG, ULONG);

TEST(SysColors, GradientFillByNameWithSixteenBitChannels)
{
    const HMODULE msimg32 = ::LoadLibraryA("Msimg32.dll");
    ASSERT_NE(msimg32, nullptr);
    const auto gradient = reinterpret_cast<GradientFillProc>(::GetProcAddress(msimg32, "GradientFill"));
    ASSERT_NE(gradient, nullptr);
    win::HidePseudoProc("msimg32.dll", "GradientFill", true);
    EXPECT_EQ(::GetProcAddress(msimg32, "GradientFill"), nullptr); // an older system without the export
    win::HidePseudoProc("msimg32.dll", "GradientFill", false);

    // Left to right from black to 0xFF00 red: column i of 4 is i/4 of the way; only the high byte counts.
    gditest::MemoryCanvas canvas(8, 8);
    TRIVERTEX ends[2] = { { 0, 0, 0, 0, 0, 0 }, { 4, 2, 0xFF00, 0x00FF, 0, 0 } };
    GRADIENT_RECT rect { 0, 1 };
    ASSERT_TRUE(gradient(canvas.dc(), ends, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(2, 1), RGB(127, 0, 0));
    EXPECT_EQ(canvas.At(3, 1), RGB(191, 0, 0));
    EXPECT_EQ(canvas.At(4, 0), RGB(255, 255, 255)); // the right edge is not filled
    EXPECT_EQ(canvas.At(0, 2), RGB(255, 255, 255));
    // Top to bottom.
    ASSERT_TRUE(gradient(canvas.dc(), ends, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(canvas.At(3, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 1), RGB(127, 0, 0));

    // A triangle takes its corners' colours near them and nothing outside it.
    gditest::MemoryCanvas tri(10, 10);
    TRIVERTEX corners[3] = { { 0, 0, 0xFF00, 0, 0, 0 }, { 10, 0, 0, 0xFF00, 0, 0 }, { 0, 10, 0, 0, 0xFF00, 0 } };
    GRADIENT_TRIANGLE one { 0, 1, 2 };
    ASSERT_TRUE(gradient(tri.dc(), corners, 3, &one, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_GT(GetRValue(tri.At(0, 0)), 200);
    EXPECT_GT(GetGValue(tri.At(8, 0)), 200);
    EXPECT_GT(GetBValue(tri.At(0, 8)), 200);
    EXPECT_EQ(tri.At(9, 9), RGB(255, 255, 255));

    // A vertex index out of range or an unknown mode draws nothing.
    GRADIENT_RECT bad { 0, 5 };
    EXPECT_FALSE(gradient(canvas.dc(), ends, 2, &bad, 1, GRADIENT_FILL_RECT_H));
    EXPECT_FALSE(gradient(canvas.dc(), ends, 2, &rect, 1, 7));
    ::FreeLibrary(msimg32);
}

} // namespace
