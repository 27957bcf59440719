// The sizing bars in a frame: a row's length shared out on every frame resize, the edges between bars and toward
// the view dragged with the mouse, hit testing, rows that cannot fit, the sizes in the profile, and the drag line
// drawn without full-window dragging.
#include "tests/appcontrols/BarFrame.h"
#include "tests/appcontrols/RectPrinting.h"

#include "afx/DockBar.h"
#include "afx/DockState.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/window.h"

#include <gtest/gtest.h>

namespace bartest {
namespace {

using testsupport::Input;
using testsupport::Pump;

LRESULT HitTest(CWnd* bar, POINT screen)
{
    return bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

// Docks a second bar into the row of first, below (or right of) it.
CTestCoolBar* JoinRow(BarFrameTest* test, CFrameWnd* frame, CTestCoolBar* first, CTestCoolBar* bar)
{
    (void)test;
    CRect rect;
    first->GetWindowRect(&rect);
    if (first->IsHorzDocked())
        rect.OffsetRect(rect.Width() / 2, 0);
    else
        rect.OffsetRect(0, rect.Height() / 2);
    frame->DockControlBar(bar, first->m_pDockBar, &rect);
    return bar;
}

class SizingBar : public BarFrameTest { };

TEST_F(SizingBar, ALoneBarTakesTheWholeRowAtEveryFrameSize)
{
    const CSize sizes[] = { { 640, 480 }, { 800, 600 }, { 420, 300 }, { 300, 640 }, { 1000, 700 } };
    for (const CSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        ResizeFrame(size.cx, size.cy);
        const CRect left = InFrame(DockBarOf(Device()));
        const CRect bottom = InFrame(DockBarOf(Output()));
        // A vertical row starts 2 above its dock bar and ends 2 above its end; a horizontal one overlaps both ends.
        EXPECT_EQ(InParent(Device()), CRect(-2, -2, Device()->m_szVert.cx - 2, left.Height() - 2));
        EXPECT_EQ(InParent(Output()), CRect(-2, -2, bottom.Width() + 2, 118));
        EXPECT_EQ(ViewRect(), CRect(left.right, 0, bottom.right, bottom.top));
    }
}

TEST_F(SizingBar, TheEdgeBetweenTwoBarsMovesLengthFromOneToTheOther)
{
    struct Case {
        UINT dock;
        UINT edge;   // of the first bar, toward the second
        int minimum; // the second bar's length can go no lower
    };
    const Case cases[] = { { AFX_IDW_DOCKBAR_LEFT, HTBOTTOM, 32 }, { AFX_IDW_DOCKBAR_BOTTOM, HTRIGHT, 33 } };
    UINT id = 130;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dock bar " << c.dock);
        CTestCoolBar* first = c.dock == AFX_IDW_DOCKBAR_LEFT ? Device() : Output();
        CTestCoolBar* second = AddBar(id++, "Second", c.dock);
        JoinRow(this, Frame(), first, second);
        Layout();
        const bool horz = first->IsHorzDocked();
        ASSERT_EQ(DockBarOf(first), DockBarOf(second));
        const auto length = [horz](CWnd* w) {
            CRect r;
            w->GetWindowRect(&r);
            return horz ? r.Width() : r.Height();
        };
        const int total = length(first) + length(second);
        EXPECT_EQ(InParent(second).TopLeft(), horz ? CPoint(InParent(first).right - 2, InParent(first).top)
                                                    : CPoint(InParent(first).left, InParent(first).bottom - 2));

        // 40 pixels toward the second bar.
        POINT from = EdgeMiddle(first, c.edge);
        POINT to = horz ? POINT { from.x + 40, from.y } : POINT { from.x, from.y + 40 };
        const int firstBefore = length(first);
        Input::Drag({ from, to });
        Pump();
        EXPECT_EQ(length(first), firstBefore + 40);
        EXPECT_EQ(length(first) + length(second), total);

        // Far past the second bar: it keeps its minimum.
        from = EdgeMiddle(first, c.edge);
        to = horz ? POINT { from.x + 2000, from.y } : POINT { from.x, from.y + 2000 };
        Input::Drag({ from, to });
        Pump();
        EXPECT_EQ(length(second), c.minimum);
        EXPECT_EQ(length(first) + length(second), total);
        EXPECT_EQ(::GetCapture(), nullptr);

        // And back the other way, past the first bar's start.
        from = EdgeMiddle(first, c.edge);
        to = horz ? POINT { from.x - 2000, from.y } : POINT { from.x, from.y - 2000 };
        Input::Drag({ from, to });
        Pump();
        EXPECT_EQ(length(first), c.minimum);
        EXPECT_EQ(length(first) + length(second), total);
    }
}

TEST_F(SizingBar, TheInnerEdgeChangesTheRowsThicknessWithinTheViewsRoom)
{
    CTestCoolBar* second = JoinRow(this, Frame(), Device(), AddBar(130, "Second", AFX_IDW_DOCKBAR_LEFT));
    Layout();
    const int width = InFrame(Device()).Width();
    POINT from = EdgeMiddle(Device(), HTRIGHT);
    Input::Drag({ from, POINT { from.x + 60, from.y } });
    Pump();
    EXPECT_EQ(InFrame(Device()).Width(), width + 60);
    EXPECT_EQ(InFrame(second).Width(), width + 60);
    EXPECT_EQ(ViewRect().left, InFrame(DockBarOf(Device())).right);

    // Past the view's far side: the view keeps 2 pixels.
    const CRect view = ViewRect();
    from = EdgeMiddle(Device(), HTRIGHT);
    Input::Drag({ from, POINT { from.x + 3000, from.y } });
    Pump();
    EXPECT_EQ(InFrame(Device()).Width(), width + 60 + view.Width() - 2);

    // The bottom bar's top edge, up by 30 and then far down to its minimum thickness.
    const int height = InFrame(Output()).Height();
    from = EdgeMiddle(Output(), HTTOP);
    Input::Drag({ from, POINT { from.x, from.y - 30 } });
    Pump();
    EXPECT_EQ(InFrame(Output()).Height(), height + 30);
    from = EdgeMiddle(Output(), HTTOP);
    Input::Drag({ from, POINT { from.x, from.y + 3000 } });
    Pump();
    EXPECT_EQ(InFrame(Output()).Height(), Output()->m_szMinHorz.cy);
}

TEST_F(SizingBar, OnlyTheEdgeFacingTheViewOrANeighbourHitTestsAsAnEdge)
{
    CTestCoolBar* right = AddBar(130, "Right", AFX_IDW_DOCKBAR_RIGHT);
    CTestCoolBar* top = AddBar(131, "Top", AFX_IDW_DOCKBAR_TOP);
    Layout();
    struct Case {
        CTestCoolBar* bar;
        UINT edge;
    };
    const Case cases[] = { { Device(), HTRIGHT }, { right, HTLEFT }, { top, HTBOTTOM }, { Output(), HTTOP } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.bar->GetDlgCtrlID());
        CRect window;
        c.bar->GetWindowRect(&window);
        const POINT edge = EdgeMiddle(c.bar, c.edge);
        EXPECT_EQ(HitTest(c.bar, edge), static_cast<LRESULT>(c.edge));
        // The other sides and the middle are client area (a press there moves the bar).
        EXPECT_EQ(HitTest(c.bar, window.CenterPoint()), HTCLIENT);
        for (const UINT other : { HTLEFT, HTTOP, HTRIGHT, HTBOTTOM })
            if (other != c.edge) {
                EXPECT_TRUE(c.bar->GetEdgeRect(other).IsRectEmpty()) << other;
            }
    }
    EXPECT_EQ(HTLEFT, 10);
    EXPECT_EQ(HTRIGHT, 11);
    EXPECT_EQ(HTTOP, 12);
    EXPECT_EQ(HTBOTTOM, 15);

    // A non-client press with another code does nothing at all: no move loop, no capture.
    const CRect before = InFrame(Device());
    CRect window;
    Device()->GetWindowRect(&window);
    Device()->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(window.left + 20, window.top + 20));
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(InFrame(Device()), before);
}

TEST_F(SizingBar, APressAwayFromTheEdgesMovesTheBar)
{
    // Dropped over the view with Ctrl held: the bar floats in its own mini frame.
    POINT target = CRect(ViewRect()).CenterPoint();
    ::ClientToScreen(Frame()->m_hWnd, &target);
    Input::KeyDown(VK_CONTROL);
    Input::Drag({ GripperPoint(Device()), POINT { target.x - 40, target.y }, target });
    Input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_TRUE(Device()->IsFloating());
    CWnd* frame = Device()->GetParent()->GetParent();
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CSizingMiniDockFrameWnd)));
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| #123 |");
    // Floating, the bar's own edges do not answer: the frame's border sizes it.
    CRect window;
    Device()->GetWindowRect(&window);
    EXPECT_EQ(HitTest(Device(), POINT { window.right - 1, window.CenterPoint().y }), HTCLIENT);
}

// ---- rows that cannot fit ----

TEST_F(SizingBar, FittingARowAlwaysEnds)
{
    CTestCoolBar* second = JoinRow(this, Frame(), Device(), AddBar(130, "Second", AFX_IDW_DOCKBAR_LEFT));
    CTestCoolBar* third = JoinRow(this, Frame(), second, AddBar(131, "Third", AFX_IDW_DOCKBAR_LEFT));
    Layout();
    ASSERT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| 123 130 131 |");
    CTestCoolBar* bars[] = { Device(), second, third };
    struct Case {
        const char* what;
        int length;
        int sizes[3];
        int minimum;
        bool keepSize;
    };
    const Case cases[] = {
        { "minimums above the length", 50, { 100, 100, 100 }, 32, false },
        { "keep-size on every bar, growing", 400, { 40, 40, 40 }, 32, true },
        { "keep-size on every bar, shrinking", 100, { 200, 200, 200 }, 32, true },
        { "already shorter than the minimums", 300, { 5, 5, 5 }, 32, false },
        { "minimums that leave less than the overlap", 90, { 60, 60, 60 }, 31, true },
        { "no length at all", 0, { 60, 60, 60 }, 32, false },
        { "a negative length", -40, { 60, 60, 60 }, 32, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to one row of three, every time.
        auto* dock = DockBarOf(Device());
        dock->m_arrBars.RemoveAll();
        for (void* entry : { static_cast<void*>(nullptr), static_cast<void*>(Device()), static_cast<void*>(second),
                 static_cast<void*>(third), static_cast<void*>(nullptr) })
            dock->m_arrBars.Add(entry);
        for (int i = 0; i < 3; ++i) {
            bars[i]->m_szVert.cy = c.sizes[i];
            bars[i]->m_szMinVert.cy = c.minimum;
            bars[i]->m_bKeepSize = c.keepSize;
        }
        const BOOL fitted = Device()->NegotiateSpace(c.length, FALSE);
        int sum = 0;
        for (CTestCoolBar* bar : bars)
            sum += bar->m_szVert.cy - 2;
        if (fitted && Rows(AFX_IDW_DOCKBAR_LEFT) == "| 123 130 131 |" && c.length >= 2 + 3 * (c.minimum - 2)) {
            EXPECT_EQ(sum, c.length);
        }
        // Unless this bar alone is too long for the row, fitting releases every bar.
        if (c.length >= 2 + 3 * (c.minimum - 2)) {
            for (CTestCoolBar* bar : bars)
                EXPECT_FALSE(bar->m_bKeepSize);
        }
    }
    // Minimums above the length break the row: the bars that do not fit start a row of their own.
    auto* dock = DockBarOf(Device());
    dock->m_arrBars.RemoveAll();
    for (void* entry : { static_cast<void*>(nullptr), static_cast<void*>(Device()), static_cast<void*>(second),
             static_cast<void*>(third), static_cast<void*>(nullptr) })
        dock->m_arrBars.Add(entry);
    for (CTestCoolBar* bar : bars)
        bar->m_szMinVert.cy = 100;
    EXPECT_TRUE(Device()->NegotiateSpace(230, FALSE));
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| 123 130 | 131 |");
    Layout();
}

TEST_F(SizingBar, AFrameTooSmallForItsBarsStillLaysOut)
{
    JoinRow(this, Frame(), Device(), AddBar(130, "Second", AFX_IDW_DOCKBAR_LEFT));
    Layout();
    for (const CSize size : { CSize(120, 90), CSize(60, 60), CSize(640, 480) }) {
        ResizeFrame(size.cx, size.cy);
        Layout();
    }
    EXPECT_TRUE(Device()->IsWindowVisible());
}

// ---- the profile ----

TEST_F(SizingBar, SizesRoundTripThroughTheProfile)
{
    Device()->m_szHorz = CSize(300, 90);
    Device()->m_szVert = CSize(180, 400);
    Device()->m_szFloat = CSize(220, 260);
    EXPECT_TRUE(Device()->SaveState("Bars"));
    EXPECT_EQ(m_app->GetProfileInt("Bars-SCBar-123", "sizeVertCX", 0), 180u);

    Device()->m_szHorz = Device()->m_szVert = Device()->m_szFloat = CSize(50, 50);
    Device()->LoadState("Bars");
    EXPECT_EQ(Device()->m_szHorz, CSize(300, 90));
    EXPECT_EQ(Device()->m_szVert, CSize(180, 400));
    EXPECT_EQ(Device()->m_szFloat, CSize(220, 260));

    // Nothing saved under another name: the sizes stay.
    Device()->LoadState("Other");
    EXPECT_EQ(Device()->m_szVert, CSize(180, 400));

    // Values below the minimum, zero or negative come back as the minimum.
    m_app->WriteProfileInt("Bars-SCBar-123", "sizeHorzCX", 0);
    m_app->WriteProfileInt("Bars-SCBar-123", "sizeVertCY", -5);
    m_app->WriteProfileInt("Bars-SCBar-123", "sizeFloatCX", 10);
    Device()->LoadState("Bars");
    EXPECT_EQ(Device()->m_szHorz.cx, 33);
    EXPECT_EQ(Device()->m_szVert.cy, 32);
    EXPECT_EQ(Device()->m_szFloat.cx, 37);
}

TEST_F(SizingBar, LoadingStateLeavesTheSavedFloatingPositionsAlone)
{
    Device()->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, -5));
    Pump();
    ASSERT_TRUE(Device()->IsFloating());
    Frame()->SaveBarState("Bars");
    CDockState saved;
    saved.LoadState("Bars");
    CPoint floating(-1, -1);
    int index = -1;
    for (INT_PTR i = 0; i < saved.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(saved.m_arrBarInfo[i]);
        if (info->m_bDockBar && info->m_bFloating) {
            floating = info->m_pointPos;
            index = static_cast<int>(i);
        }
    }
    ASSERT_GE(index, 0);
    CString section;
    section.Format("Bars-Bar%d", index);
    Device()->LoadState("Bars");
    Device()->LoadState("Bars");
    EXPECT_EQ(static_cast<int>(m_app->GetProfileInt(section, "XPos", -9)), floating.x);
    EXPECT_EQ(static_cast<int>(m_app->GetProfileInt(section, "YPos", -9)), floating.y);
}

// ---- without full-window dragging ----

class DragLine : public BarFrameTest {
protected:
    void SetUp() override
    {
        ::SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, SPIF_SENDCHANGE);
        BarFrameTest::SetUp();
    }
    void TearDown() override
    {
        BarFrameTest::TearDown();
        ::SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, SPIF_SENDCHANGE);
    }
};

TEST_F(DragLine, TheLineShowsDuringTheDragAndLeavesNoPixelBehind)
{
    EXPECT_FALSE(Device()->m_bDragShowContent);
    const auto before = testsupport::GrabWindow(Frame()->m_hWnd, false);
    const POINT from = EdgeMiddle(Device(), HTRIGHT);
    Input::Press(from);
    Input::Move(POINT { from.x + 30, from.y });
    Pump();
    EXPECT_EQ(::GetCapture(), Device()->m_hWnd);
    // The bars have not moved yet, but a line stands 30 pixels into the view.
    const auto during = testsupport::GrabWindow(Frame()->m_hWnd, false);
    EXPECT_FALSE(testsupport::SamePixels(before, during));
    CRect frame;
    Frame()->GetWindowRect(&frame);
    // A halftone line: of two neighbouring pixels one is inverted.
    const int x = from.x + 30 - frame.left;
    const int y = from.y - frame.top;
    EXPECT_TRUE(testsupport::PixelOf(during, x, y) != testsupport::PixelOf(before, x, y)
        || testsupport::PixelOf(during, x + 1, y) != testsupport::PixelOf(before, x + 1, y));
    Input::Move(from);
    Input::Release(from);
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(before, testsupport::GrabWindow(Frame()->m_hWnd, false), &difference))
        << difference;
}

TEST_F(DragLine, SettingChangesReachTheBars)
{
    EXPECT_FALSE(Device()->m_bDragShowContent);
    ::SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, SPIF_SENDCHANGE);
    Pump();
    EXPECT_TRUE(Device()->m_bDragShowContent);
}

// ---- drags that end some other way ----

TEST_F(DragLine, ADragEndsCleanlyWhenCaptureIsTakenOrTheBarHides)
{
    const int width = InFrame(Device()).Width();
    POINT from = EdgeMiddle(Device(), HTRIGHT);
    Input::Press(from);
    Input::Move(POINT { from.x + 30, from.y });
    Pump();
    ASSERT_TRUE(Device()->m_bTracking);
    View()->SetCapture();
    EXPECT_FALSE(Device()->m_bTracking);
    ::ReleaseCapture();
    Input::Release(POINT { from.x + 30, from.y });
    Pump();
    EXPECT_EQ(InFrame(Device()).Width(), width + 30);

    from = EdgeMiddle(Device(), HTRIGHT);
    Input::Press(from);
    Input::Move(POINT { from.x + 20, from.y });
    Pump();
    ASSERT_TRUE(Device()->m_bTracking);
    Frame()->ShowControlBar(Device(), FALSE, FALSE);
    EXPECT_FALSE(Device()->m_bTracking);
    EXPECT_EQ(::GetCapture(), nullptr);
    Input::Release(POINT { from.x + 20, from.y });
    Pump();
    EXPECT_EQ(ViewRect().left, 0);

    // The right button also ends a drag.
    Frame()->ShowControlBar(Device(), TRUE, FALSE);
    Pump();
    from = EdgeMiddle(Device(), HTRIGHT);
    Input::Press(from);
    Input::Move(POINT { from.x + 20, from.y });
    Input::Press(POINT { from.x + 20, from.y }, testsupport::MouseButton::Right);
    Pump();
    EXPECT_FALSE(Device()->m_bTracking);
    EXPECT_EQ(::GetCapture(), nullptr);
    Input::Release(POINT { from.x + 20, from.y }, testsupport::MouseButton::Right);
    Input::Release(POINT { from.x + 20, from.y });
    Pump();
}

} // namespace
} // namespace bartest
