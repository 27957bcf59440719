// LockWindowUpdate: the locked window's painting waits for the unlock, one lock at a time; an outline drawn with XOR
// through the desktop's DC over locked windows leaves no trace once drawn again.
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<HWND, int>& Paints()
{
    static std::map<HWND, int> paints;
    return paints;
}

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        ++Paints()[hwnd];
        PAINTSTRUCT ps {};
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

HWND MakeCounting(int x, int y, HWND parent = nullptr)
{
    static const bool registered = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = CountingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = "LockCounting";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    return CreateWindowEx(0, "LockCounting", "w", style, x, y, 200, 150, parent, nullptr, nullptr, nullptr);
}

TEST(LockWindowUpdateTest, PaintingWaitsForTheUnlockAndOneWindowIsLockedAtATime)
{
    const HWND top = MakeCounting(20, 20);
    const HWND child = MakeCounting(10, 10, top);
    const HWND other = MakeCounting(300, 20);
    testsupport::Pump();
    Paints().clear();

    ASSERT_TRUE(LockWindowUpdate(top));
    EXPECT_FALSE(LockWindowUpdate(other)); // another lock is held
    InvalidateRect(top, nullptr, TRUE);
    InvalidateRect(child, nullptr, TRUE);
    InvalidateRect(other, nullptr, TRUE);
    UpdateWindow(top);
    testsupport::Pump();
    EXPECT_EQ(Paints()[top], 0);
    EXPECT_EQ(Paints()[child], 0);
    EXPECT_EQ(Paints()[other], 1); // outside the lock

    EXPECT_TRUE(LockWindowUpdate(nullptr));
    testsupport::Pump();
    EXPECT_EQ(Paints()[top], 1);
    EXPECT_EQ(Paints()[child], 1);
    EXPECT_FALSE(LockWindowUpdate(nullptr)); // nothing is locked

    // A locked window that goes releases the lock.
    ASSERT_TRUE(LockWindowUpdate(other));
    DestroyWindow(other);
    EXPECT_TRUE(LockWindowUpdate(top));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_FALSE(LockWindowUpdate(other));
    DestroyWindow(top);
    testsupport::Pump();
}

TEST(LockWindowUpdateTest, AnOutlineOverTheLockedDesktopLeavesNoTrace)
{
    const HWND top = MakeCounting(40, 40);
    testsupport::Pump();
    const RECT area { 20, 20, 320, 260 };
    const display::Raster before = testsupport::GrabDesktop(&area);
    ASSERT_TRUE(LockWindowUpdate(GetDesktopWindow()));
    const HDC dc = GetDCEx(GetDesktopWindow(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    ASSERT_NE(dc, nullptr);
    // An outline three pixels thick, inverted.
    auto outline = [dc] {
        PatBlt(dc, 60, 60, 200, 3, DSTINVERT);
        PatBlt(dc, 60, 197, 200, 3, DSTINVERT);
        PatBlt(dc, 60, 63, 3, 134, DSTINVERT);
        PatBlt(dc, 257, 63, 3, 134, DSTINVERT);
    };
    outline();
    InvalidateRect(top, nullptr, TRUE); // held: no paint covers the outline
    testsupport::Pump();
    EXPECT_NE(testsupport::GrabDesktop(&area).pixels, before.pixels);
    outline(); // drawn again: gone
    ReleaseDC(GetDesktopWindow(), dc);
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    testsupport::Pump();
    EXPECT_EQ(testsupport::GrabDesktop(&area).pixels, before.pixels);
    DestroyWindow(top);
    testsupport::Pump();
}

} // namespace
