/*
 * Moves the mouse over the grid's corner button, drags its bottom and right edges, and checks the
 * heading sizes, the cursor and the exact order of the callbacks. The drags first rest the pointer
 * on a point, because an edge has to be hot before the press, and only then move on. The last test
 * instead checks that switching to right-to-left repaints the corner and the tab strip.
 */
#include "GridNavTestSupport.h"

#include "grid/GridCornerButton.h"
#include "grid/GridSheetTabs.h"

#include "support/PixelGrab.h"

#include "afx/Dc.h"

#include <string>

using testsupport::ClientPixel;
using testsupport::Input;
using testsupport::Pump;

namespace {

// The grid's corner is 40 x 20: the side heading's width by the heading's height.
struct CornerFixture : gridtest::NavFixture {
    CGridCornerButton* Corner() { return grid->GetCornerButton(); }
    HWND Button() { return Corner()->m_hWnd; }
    void MakeCorner()
    {
        Make();
        grid->calls.clear();
    }
    // Rest on a point (arming its edge), then drag from it to another.
    void DragFrom(POINT from, POINT to)
    {
        Input::Move(Input::At(Button(), from.x, from.y));
        Pump();
        Input::Drag({Input::At(Button(), from.x, from.y), Input::At(Button(), to.x, to.y)});
        Pump();
    }
};

TEST_F(CornerFixture, TheBottomEdgeSizesTheHeadingHeight)
{
    MakeCorner();
    Input::Move(Input::At(Button(), 20, 18));
    Pump();
    EXPECT_TRUE(Corner()->IsBottomEdgeHot());
    EXPECT_EQ(::GetCursor(), s->m_hSizeNSCursor);
    DragFrom({20, 18}, {20, 35});
    // The height is the y where the drag ended, not the old height plus the distance, which would
    // be 20 + 17 = 37.
    EXPECT_EQ(s->m_nTopHeadingHeight, 35);
    CRect rect;
    Corner()->GetClientRect(&rect);
    EXPECT_EQ(rect.Height(), 35);
    // Pressing logs 1 and releasing logs 0 as the first number; the second is 1 because an edge
    // was hot. The size is reported between the two.
    EXPECT_EQ(grid->calls,
        (std::vector<std::string> {"OnCB_LClicked 1 1", "OnTopHdgSized 35", "OnCB_LClicked 0 1"}));
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(CornerFixture, TheRightEdgeDraggedPastTheLeftGivesNoSideHeading)
{
    MakeCorner();
    // Released 15 pixels left of the button, the width is held at 0 instead of going negative.
    DragFrom({38, 8}, {-15, 8});
    EXPECT_EQ(s->m_nSideHeadingWidth, 0);
    EXPECT_EQ(grid->calls,
        (std::vector<std::string> {"OnCB_LClicked 1 1", "OnSideHdgSized 0", "OnCB_LClicked 0 1"}));
}

TEST_F(CornerFixture, WithSizingOffNoEdgeIsHotAndAClickIsOnlyAClick)
{
    MakeCorner();
    s->m_nSizingMode = 0;
    for (const POINT p : {POINT {38, 8}, POINT {20, 18}}) {
        Input::Move(Input::At(Button(), p.x, p.y));
        Pump();
        EXPECT_FALSE(Corner()->IsBottomEdgeHot() || Corner()->IsRightEdgeHot());
        EXPECT_EQ(::GetCursor(), s->m_hArrowCursor);
    }
    DragFrom({20, 18}, {25, 15});
    EXPECT_EQ(s->m_nTopHeadingHeight, 20);
    EXPECT_EQ(grid->calls, (std::vector<std::string> {"OnCB_LClicked 1 0", "OnCB_LClicked 0 0"}));
    EXPECT_EQ(::GetFocus(), Area()) << "a click in the corner leaves the focus in the cells";
}

TEST_F(CornerFixture, CornerAndTabStripPaintOverWhatWasThereAfterARightToLeftSwitch)
{
    Make();
    s->m_nTabWidth = 120;
    grid->LayoutPanes();
    grid->GetSheetTabs()->AddTab("A", 40, 0);
    Pump();
    CGridCell corner;
    grid->GetCellWithDefaults(-1, -1, &corner);
    const COLORREF stale = RGB(255, 0, 255);
    for (CWnd* pane : {static_cast<CWnd*>(Corner()), static_cast<CWnd*>(grid->GetSheetTabs())}) {
        CClientDC dc(pane);
        CRect rect;
        pane->GetClientRect(&rect);
        // Painted straight onto the windows without invalidating them, so the colour stays until
        // something really repaints the pane.
        dc.FillSolidRect(&rect, stale);
    }
    ASSERT_EQ(ClientPixel(Button(), 20, 10), stale);
    grid->SetRightToLeftLayout(TRUE);
    Pump();
    EXPECT_EQ(ClientPixel(Button(), 20, 10), corner.GetBackColor());
    CGridSheetTabs* tabs = grid->GetSheetTabs();
    CRect strip;
    tabs->GetClientRect(&strip);
    for (int x = 0; x < strip.right; ++x)
        for (int y = 0; y < strip.bottom; ++y)
            ASSERT_NE(ClientPixel(tabs->m_hWnd, x, y), stale) << x << "," << y;
}

} // namespace
