// CScrollView: which bars show for a total size, scrolling by bar, keys and wheel, the drawing origin, and
// SetScrollSizes called while painting.
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/ScrollView.h"
#include "afx/WinApp.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "win/input.h"
#include "win/scrollbar.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Pump;

class CCanvasView : public CScrollView {
    DECLARE_DYNCREATE(CCanvasView)
public:
    int m_draws = 0;
    CSize m_sizeInDraw; // when set, OnDraw calls SetScrollSizes with it, as a canvas that measures while drawing
    void OnDraw(CDC*) override
    {
        ++m_draws;
        if (m_sizeInDraw.cx > 0)
            SetScrollSizes(MM_TEXT, m_sizeInDraw);
    }
    using CScrollView::SetScrollSizes;
};
// Together with the DECLARE macro this lets the frame make the view from its RUNTIME_CLASS, as the
// fixture below does.
IMPLEMENT_DYNCREATE(CCanvasView, CScrollView)

struct Canvas {
    CWinApp app { "Scroll" };
    // On the heap because a CFrameWnd deletes itself once its window is destroyed; the destructor
    // therefore destroys the window and has no delete.
    CFrameWnd* frame = new CFrameWnd;
    CCanvasView* view = nullptr;
    CSize client; // the view's client area without bars
    // Taken from the system, so that the expected values hold for whatever bar size is set.
    CSize bar { ::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL) };

    Canvas()
    {
        CCreateContext context;
        // The frame creates the view itself during Create, from the class named in this context.
        context.m_pNewViewClass = RUNTIME_CLASS(CCanvasView);
        EXPECT_TRUE(frame->Create(nullptr, "Scroll", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr,
            nullptr, 0, &context));
        // Makes the view the active one, which GetActiveView on the next line relies on.
        frame->InitialUpdateFrame(nullptr, TRUE);
        view = static_cast<CCanvasView*>(frame->GetActiveView());
        Pump();
        CRect rect;
        view->GetClientRect(&rect);
        // Measured before any call of SetScrollSizes, so neither bar takes space away yet. The
        // tests work out their totals and limits from this size.
        client = CSize(rect.Width(), rect.Height());
    }
    ~Canvas()
    {
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
    }
    bool Has(DWORD bit) const { return (view->GetStyle() & bit) != 0; }
    SCROLLINFO Info(int nBar) const
    {
        SCROLLINFO info {};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ::GetScrollInfo(view->m_hWnd, nBar, &info);
        return info;
    }
};

TEST(ScrollView, BarsShowOnlyWhenTheTotalExceedsTheClient)
{
    Canvas c;
    ASSERT_NE(c.view, nullptr);
    const int w = c.client.cx;
    const int h = c.client.cy;
    const struct {
        CSize total;
        bool horz;
        bool vert;
    } cases[] = {
        { { w, h }, false, false },
        { { w + 1, h / 2 }, true, false },
        { { w / 2, h + 1 }, false, true },
        { { w - c.bar.cx / 2, h + 1 }, true, true }, // the vertical bar leaves too little width
        { { w + 1, h - c.bar.cy / 2 }, true, true }, // the horizontal bar leaves too little height
        { { w * 2, h * 2 }, true, true },
        { { 10, 10 }, false, false },
    };
    // One view goes through all the cases in turn, so bars must also disappear again, as in the
    // last step from twice the client size to 10 by 10.
    for (const auto& t : cases) {
        c.view->SetScrollSizes(MM_TEXT, t.total);
        EXPECT_EQ(c.Has(WS_HSCROLL), t.horz) << t.total.cx << "x" << t.total.cy;
        EXPECT_EQ(c.Has(WS_VSCROLL), t.vert) << t.total.cx << "x" << t.total.cy;
        if (t.vert) {
            // The range starts at 0 and includes its end, so a total of n gives a maximum of n -
            // 1. The page is the height still visible, less the horizontal bar if there is one.
            EXPECT_EQ(c.Info(SB_VERT).nMax, t.total.cy - 1);
            EXPECT_EQ(static_cast<int>(c.Info(SB_VERT).nPage), h - (t.horz ? c.bar.cy : 0));
        }
        if (t.horz) {
            EXPECT_EQ(static_cast<int>(c.Info(SB_HORZ).nPage), w - (t.vert ? c.bar.cx : 0));
        }
    }
    EXPECT_EQ(c.view->GetTotalSize(), CSize(10, 10));
}

TEST(ScrollView, ScrollingByBarKeysAndWheel)
{
    Canvas c;
    c.view->SetScrollSizes(MM_TEXT, CSize(1000, 2000)); // page a tenth of the total, line a tenth of the page
    const auto pos = [&] { return c.view->GetScrollPosition(); };
    // The thumb position travels in the high word beside the code; it matters for SB_THUMBTRACK
    // alone.
    const auto vscroll = [&](UINT code, UINT thumb = 0) { c.view->SendMessage(WM_VSCROLL, MAKEWPARAM(code, thumb)); };
    // Keys go in as real input and have to be pumped through, unlike the scroll messages, which
    // are sent directly.
    const auto key = [&](UINT vk) {
        testsupport::Input::Key(static_cast<int>(vk));
        Pump();
    };

    // A line is 20 and a page 200 down, so the position goes 0, 20, 220, then to the tracked 500
    // and back to 480.
    vscroll(SB_LINEDOWN);
    EXPECT_EQ(pos(), CPoint(0, 20));
    vscroll(SB_PAGEDOWN);
    EXPECT_EQ(pos(), CPoint(0, 220));
    vscroll(SB_THUMBTRACK, 500);
    EXPECT_EQ(pos(), CPoint(0, 500));
    vscroll(SB_LINEUP);
    EXPECT_EQ(pos(), CPoint(0, 480));
    vscroll(SB_BOTTOM);
    // The furthest position shows the last line at the bottom edge. The total width of 1000 is
    // more than the window has, so the horizontal bar takes its share of the height.
    const int yLimit = 2000 - (c.client.cy - c.bar.cy);
    EXPECT_EQ(pos(), CPoint(0, yLimit));
    vscroll(SB_PAGEDOWN); // nothing past the end
    EXPECT_EQ(pos(), CPoint(0, yLimit));

    // Home goes to the left edge and leaves the height alone; Right then adds one line of 10.
    key(VK_HOME);
    key(VK_RIGHT);
    EXPECT_EQ(pos(), CPoint(10, yLimit));
    key(VK_PRIOR);
    EXPECT_EQ(pos(), CPoint(10, yLimit - 200));

    c.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0); // one notch towards the user
    // A negative delta scrolls down, here by 60, which is three lines of 20.
    EXPECT_EQ(pos(), CPoint(10, yLimit - 200 + 60));
    c.view->ScrollToPosition(CPoint(-5, 30));
    // The negative x is brought back to 0, while the valid y is taken as given.
    EXPECT_EQ(pos(), CPoint(0, 30));
}

TEST(ScrollView, DrawingOriginFollowsTheScrollPositionExceptWhenPrinting)
{
    Canvas c;
    c.view->SetScrollSizes(MM_TEXT, CSize(1000, 1000));
    c.view->ScrollToPosition(CPoint(30, 40));
    CClientDC dc(c.view);
    c.view->OnPrepareDC(&dc);
    // The origin moves the opposite way, so that the logical point (30, 40) falls on the client's
    // top left corner.
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-30, -40));
    // The same DC is used again, so its origin must be set back to zero when printing and not
    // merely left alone.
    dc.m_bPrinting = TRUE;
    c.view->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
}

TEST(ScrollView, SetScrollSizesWhilePaintingCausesNoFurtherPaint)
{
    Canvas c;
    c.view->m_sizeInDraw = CSize(1500, 1500);
    c.view->Invalidate();
    Pump(); // the first paint shows the bars (and may repaint what they uncovered)
    ASSERT_TRUE(c.Has(WS_VSCROLL));
    // The count is taken once the bars have settled. The next paint sets the same size again, and
    // that must not ask for another one.
    const int draws = c.view->m_draws;
    c.view->Invalidate();
    Pump();
    EXPECT_EQ(c.view->m_draws, draws + 1);
    // A second round would deliver a paint that was requested during the first.
    Pump();
    EXPECT_EQ(c.view->m_draws, draws + 1);
}

} // namespace
