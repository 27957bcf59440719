// The start-up picture: where it shows, what it shows, and what ends it.
#include "StartupFixture.h"

#include "app/StartupSplashWnd.h"
#include "resources/resource.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <cstdlib>
#include <functional>

namespace {

using namespace apptest;
using testsupport::Input;

// The bitmap's own pixel, read through a memory device context.
COLORREF BitmapPixel(int x, int y)
{
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBitmap(IDB_SPLASH));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const COLORREF colour = dc.GetPixel(x, y);
    // The device context gets its own bitmap back before it is destroyed. It goes before the
    // CBitmap, being declared later, so the bitmap is no longer selected when it is deleted.
    dc.SelectObject(pOld);
    return colour;
}

TEST_F(StartupTest, TheSplashShowsCentredOverTheFrameForTwoSeconds)
{
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    CStartupSplashWnd* pSplash = CStartupSplashWnd::Current();
    ASSERT_NE(pSplash, nullptr);
    const HWND hSplash = pSplash->m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(hSplash));
    // Of the three masked bits only WS_POPUP may be set, so the window is neither a child nor has
    // a caption.
    EXPECT_EQ(pSplash->GetStyle() & (WS_POPUP | WS_CHILD | WS_CAPTION), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(::GetWindow(hSplash, GW_OWNER), Frame()->m_hWnd);
    CRect rect;
    pSplash->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 432);
    EXPECT_EQ(rect.Height(), 300);
    RECT work {};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // One pixel of tolerance allows for rounding when an odd size is halved. The reference is the
    // work area, which the maximised frame covers.
    EXPECT_LE(std::abs(rect.CenterPoint().x - CRect(work).CenterPoint().x), 1);
    EXPECT_LE(std::abs(rect.CenterPoint().y - CRect(work).CenterPoint().y), 1);
    EXPECT_EQ(testsupport::ClientPixel(hSplash, 10, 10), BitmapPixel(10, 10));
    EXPECT_EQ(testsupport::ClientPixel(hSplash, 216, 70), BitmapPixel(216, 70));

    // A second call while it is up makes no second splash.
    CStartupSplashWnd::ShowAtStartup(Frame());
    EXPECT_EQ(CStartupSplashWnd::Current(), pSplash);

    // The clock is virtual, so nothing waits. Stopping at 1999 and then adding 1 pins the limit to
    // exactly 2000 milliseconds.
    testsupport::VirtualClock::Advance(1999);
    EXPECT_TRUE(::IsWindow(hSplash));
    testsupport::VirtualClock::Advance(1);
    EXPECT_FALSE(::IsWindow(hSplash));
    EXPECT_EQ(CStartupSplashWnd::Current(), nullptr);
}

// Counts the key and button presses that reach the frame's and the view's window procedures.
int g_presses = 0;
// The procedures the two windows had before the counters were installed. The counters pass each
// message on to them, and they are put back at the end of the case.
WNDPROC g_frameProc = nullptr;
WNDPROC g_viewProc = nullptr;

// Counts presses but not releases, so one key stroke or one click adds one. The message still goes
// on to the window's own procedure through CallWindowProc, which keeps the program's behaviour
// unchanged.
LRESULT Counted(WNDPROC proc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN)
        ++g_presses;
    return ::CallWindowProc(proc, hWnd, message, wParam, lParam);
}

// A window procedure receives no context of its own, so each window has a separate counter that
// names its saved procedure.
LRESULT CALLBACK FrameCounter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Counted(g_frameProc, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK ViewCounter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Counted(g_viewProc, hWnd, message, wParam, lParam);
}

// Input reaches the windows only once the splash is gone.
void ExpectSwallowedThenDelivered(const std::function<void()>& press)
{
    g_presses = 0; // an earlier case of the process counted its own
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    ASSERT_NE(CStartupSplashWnd::Current(), nullptr);
    // The handles are kept because the splash object cannot be asked for its window once it has
    // closed.
    const HWND hSplash = CStartupSplashWnd::Current()->m_hWnd;
    const HWND hFrame = Frame()->m_hWnd;
    const HWND hView = Frame()->GetActiveView()->m_hWnd;
    // Installed only after start-up, with the splash already showing, so that the count covers
    // just the presses made below.
    g_frameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameCounter)));
    g_viewProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ViewCounter)));
    press();
    testsupport::Pump();
    EXPECT_FALSE(::IsWindow(hSplash));
    EXPECT_EQ(CStartupSplashWnd::Current(), nullptr);
    EXPECT_EQ(g_presses, 0);
    // Two clicks at one point in quick succession can arrive as WM_LBUTTONDOWN followed by
    // WM_LBUTTONDBLCLK, and Counted ignores the latter.
    testsupport::VirtualClock::Advance(1000); // not a double click
    press();
    testsupport::Pump();
    EXPECT_EQ(g_presses, 1);
    ::SetWindowLongPtr(hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewProc));
    ::SetWindowLongPtr(hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
}

TEST_F(StartupTest, TheFirstKeyPressOnlyClosesTheSplash)
{
    ExpectSwallowedThenDelivered([] { Input::Key('A'); });
}

TEST_F(StartupTest, TheFirstClickOnTheFrameOnlyClosesTheSplash)
{
    // The position is worked out when the lambda runs. Before StartProgram there is no frame to
    // take the view from.
    ExpectSwallowedThenDelivered(
        [] { Input::Click(Input::At(Frame()->GetActiveView()->m_hWnd, 20, 20)); });
}

TEST_F(StartupTest, NoSplashWhenStartedEmbedded)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    EXPECT_EQ(CStartupSplashWnd::Current(), nullptr);
    EXPECT_NE(Frame(), nullptr);
}

} // namespace
