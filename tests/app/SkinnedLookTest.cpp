// The running program's look under the "Office XP" skin: the flat status bar and the canvas view's thin border,
// the view painters of the other skins, and no GDI object lost to painting.
#include "StartupFixture.h"

#include "app/TessarinView.h"
#include "uikit/skins/ViewSkin.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/handles.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Runs the whole program for each case and gives the tests three tools: Start brings the frame up,
// Whole repaints a window and captures it, and RingIs judges the outermost pixels of the capture.
class SkinnedLookTest : public StartupTest {
protected:
    CMainFrame& Start()
    {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. The
        // reference returned below needs a start-up that made a frame.
        EXPECT_TRUE(StartProgram());
        testsupport::Pump();
        return *Frame();
    }
    static CView* View(CMainFrame& frame) { return frame.GetActiveView(); }
    static display::Raster Whole(CWnd& wnd)
    {
        // The border belongs to the non-client area, which a plain Invalidate does not repaint.
        // RDW_FRAME includes it, and RDW_UPDATENOW paints before the capture is taken.
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        testsupport::Pump();
        return testsupport::GrabWindow(wnd.m_hWnd, false);
    }
    // Checks a ring one pixel wide: first the top and bottom rows, then the left and right
    // columns. One differing pixel is enough for false, so a border shaded in two colours fails.
    static bool RingIs(const display::Raster& r, COLORREF colour)
    {
        const int w = r.width;
        const int h = r.height;
        for (int x = 0; x < w; ++x)
            if (testsupport::PixelOf(r, x, 0) != colour || testsupport::PixelOf(r, x, h - 1) != colour)
                return false;
        for (int y = 0; y < h; ++y)
            if (testsupport::PixelOf(r, 0, y) != colour || testsupport::PixelOf(r, w - 1, y) != colour)
                return false;
        return true;
    }
};

TEST_F(SkinnedLookTest, TheRunningFrameHasAFlatStatusBarAndAThinViewBorder)
{
    CMainFrame& frame = Start();
    CUIStatusBar& bar = frame.m_wndStatusBar;
    bar.Invalidate();
    bar.UpdateWindow();
    testsupport::Pump();
    const display::Raster shown = testsupport::GrabWindow(bar.m_hWnd);
    EXPECT_EQ(testsupport::PixelOf(shown, 1, 1), ::GetSysColor(COLOR_BTNFACE));
    CRect pane;
    bar.GetItemRect(1, &pane);
    // The first point lies on the pane's left edge and the second on its bottom edge; bottom is
    // exclusive in a CRect, hence the minus one. The same colour on both means a flat outline
    // instead of a raised or sunken one.
    EXPECT_EQ(testsupport::PixelOf(shown, pane.left, pane.top + 2), RGB(229, 220, 216));
    EXPECT_EQ(testsupport::PixelOf(shown, pane.left + 2, pane.bottom - 1), RGB(229, 220, 216));
    EXPECT_EQ(bar.GetPaneText(3), CString(" Offline "));

    CView* pView = View(frame);
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(RingIs(Whole(*pView), ::GetSysColor(COLOR_BTNSHADOW)));

    // Painting both a thousand times leaves no GDI object behind.
    const auto before = win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject);
    // The count was taken after the first paints, so objects made once and kept are already in it.
    // Losing a single object per pass would show as 1000 more.
    for (int i = 0; i < 1000; ++i) {
        bar.Invalidate();
        bar.UpdateWindow();
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    }
    EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject), before);
}

TEST_F(SkinnedLookTest, ViewPaintersOfTheThreeSkins)
{
    CMainFrame& frame = Start();
    CView* pView = View(frame);
    ASSERT_NE(pView, nullptr);
    CRect xp;
    pView->GetClientRect(&xp);
    // Captured before the skin changes, because the raster is compared after "Classic" has taken
    // over the window.
    const display::Raster xpShown = Whole(*pView);

    ASSERT_TRUE(theApp.SetCurrentSkin("Classic"));
    testsupport::Pump();
    CRect classic;
    pView->GetClientRect(&classic);
    // The thin border takes one pixel less on each side than the sunken edge, so a classic client
    // 400 wide would be 402 wide here.
    EXPECT_EQ(xp.Width(), classic.Width() + 2);
    EXPECT_EQ(xp.Height(), classic.Height() + 2);
    const display::Raster classicShown = Whole(*pView);
    EXPECT_TRUE(RingIs(xpShown, ::GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_FALSE(RingIs(classicShown, ::GetSysColor(COLOR_BTNSHADOW))); // the sunken edge

    // "Classic" looks exactly as a view without any skin: the platform's sunken edge.
    auto* pSkinned = dynamic_cast<CSkinnedScrollView*>(pView);
    ASSERT_NE(pSkinned, nullptr);
    EXPECT_EQ(pSkinned->GetViewSkin(), theApp.GetCurrentSkin()->GetViewSkin());
    // An unknown name leaves no skin current, which makes the view fall back on a classic painter
    // of its own.
    EXPECT_FALSE(theApp.SetCurrentSkin("none"));
    CViewSkin* pPrivate = pSkinned->GetViewSkin();
    EXPECT_NE(dynamic_cast<CViewSkinClassic*>(pPrivate), nullptr);
    EXPECT_EQ(pSkinned->GetViewSkin(), pPrivate); // made once
    void* pClassic = nullptr;
    // The registry still holds "Classic" although no skin is current, so its painter can be
    // compared with the view's private one.
    ASSERT_TRUE(theApp.GetSkins().Lookup("Classic", pClassic));
    EXPECT_NE(static_cast<CSkin*>(pClassic)->GetViewSkin(), pPrivate); // the skin's painter is another object
    // Nothing moves or changes size; SWP_FRAMECHANGED makes the window recalculate its non-client
    // area, so that the capture below shows the border of the painter now in use.
    pView->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(Whole(*pView), classicShown, &difference)) << difference;

    ASSERT_TRUE(theApp.SetCurrentSkin("Office 2003"));
    testsupport::Pump();
    // With a button shadow of 128 per channel, 128 + 38 gives the 166 expected here.
    EXPECT_TRUE(RingIs(Whole(*pView), RGB(166, 166, 166))); // no visual style: BTNSHADOW raised by 38
    ASSERT_TRUE(theApp.SetCurrentSkin("Office XP"));
}

} // namespace
