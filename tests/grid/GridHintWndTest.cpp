/*
 * Checks the grid's hint window through real windows: where it is placed, how it centres its text
 * and how it accompanies a drag of the vertical thumb. Each test calls Make first, then either
 * drives the hint directly or sends scroll messages to the grid. Messages are pumped before
 * positions, visibility or pixels are read. Positions are compared in the grid's client
 * coordinates.
 */
#include "GridNavTestSupport.h"

#include "grid/GridHintWnd.h"
#include "grid/GridVScrollBar.h"

#include <string>

using testsupport::Pump;

namespace {

struct HintFixture : gridtest::NavFixture {
    CGridHintWnd* Hint() { return grid->GetHintWnd(); }
    // The hint's window rectangle in the grid's client coordinates.
    RECT HintRect()
    {
        RECT r = {};
        // GetWindowRect answers in screen coordinates, so the two corners are mapped as a pair of
        // points from the screen (null window) to the grid.
        Hint()->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, grid->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

TEST_F(HintFixture, ShownAtTheBordersItStaysInsideTheGridWithoutTakingTheFocus)
{
    Make();
    RECT client = {};
    grid->GetClientRect(&client);
    // Taken before the first ShowAt, so the comparison after the loop covers all four showings.
    const HWND focus = ::GetFocus();
    const HWND active = ::GetActiveWindow();
    Hint()->SetText("Row 123");

    struct Case {
        WORD alignment;
        int x;
    };
    // Each position is a border of the client area, where the hint has to end flush with that
    // border whatever its alignment.
    for (const Case c : {Case {1, static_cast<int>(client.right)}, Case {4, static_cast<int>(client.right)},
             Case {4, 0}, Case {2, 0}}) {
        Hint()->SetAlignment(c.alignment);
        Hint()->ShowAt(c.x, 20);
        Pump();
        const RECT r = HintRect();
        EXPECT_TRUE(Hint()->IsWindowVisible());
        EXPECT_GE(r.left, 0) << "alignment " << c.alignment << " at " << c.x;
        EXPECT_LE(r.right, client.right) << "alignment " << c.alignment << " at " << c.x;
        if (c.x == 0)
            EXPECT_EQ(r.left, 0);
        else
            EXPECT_EQ(r.right, client.right);
    }
    EXPECT_EQ(::GetFocus(), focus);
    EXPECT_EQ(::GetActiveWindow(), active);
    Hint()->Hide();
    EXPECT_FALSE(Hint()->IsWindowVisible());
}

TEST_F(HintFixture, AMinimumWidthWiderThanTheTextCentresIt)
{
    Make();
    Hint()->SetAlignment(1);
    Hint()->SetText("7");
    // The third argument is the minimum width: with alignment 1 the hint spans 100 to 160.
    Hint()->ShowAt(100, 50, 60);
    Pump();
    const RECT r = HintRect();
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.left, 100);

    // The ink of the text lies in the middle of the hint.
    CClientDC dc(Hint());
    RECT inside = {};
    Hint()->GetClientRect(&inside);
    const COLORREF back = dc.GetPixel(1, 1);
    // Columns of the leftmost and rightmost pixel that differ from the background; -1 means none
    // was found.
    int first = -1, last = -1;
    for (int x = 0; x < inside.right; ++x)
        for (int y = 0; y < inside.bottom; ++y)
            if (dc.GetPixel(x, y) != back) {
                if (first < 0)
                    first = x;
                last = x;
            }
    ASSERT_GE(first, 0) << "the text was painted";
    // Integer midpoints: in a client width of 60 the ink's middle may lie from 28 to 32.
    EXPECT_LE(std::abs((first + last) / 2 - inside.right / 2), 2);
}

} // namespace

namespace {

class HintGrid : public gridtest::NavGrid {
public:
    int OnVScrollHint(int row, CString* pText) override
    {
        pText->Format("Row %d", row);
        return 1;
    }
};

struct ThumbHintFixture : HintFixture {
    // Puts the overriding grid in place before the test calls Make.
    void SetUp() override { grid = std::make_unique<HintGrid>(); }
};

TEST_F(ThumbHintFixture, DraggingTheVerticalThumbShowsTheRowBesideTheBar)
{
    Make(100, 3);
    s->m_bVScrollHint = 1;
    auto* bar = grid->GetVScrollBar();
    ASSERT_TRUE(bar && bar->m_hWnd);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), reinterpret_cast<LPARAM>(bar->m_hWnd));
    Pump();
    ASSERT_TRUE(Hint()->IsWindowVisible());
    EXPECT_STREQ(Hint()->GetText(), "Row 30");
    RECT barRect = {};
    bar->GetWindowRect(&barRect);
    ::MapWindowPoints(nullptr, grid->m_hWnd, reinterpret_cast<POINT*>(&barRect), 2);
    const RECT r = HintRect();
    EXPECT_EQ(r.right, barRect.left - 1) << "the hint's right edge beside the bar";
    EXPECT_GE(r.right - r.left, 40);

    // Releasing the thumb hides the hint and leaves row 30 on top.
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), reinterpret_cast<LPARAM>(bar->m_hWnd));
    Pump();
    EXPECT_FALSE(Hint()->IsWindowVisible());
    EXPECT_EQ(grid->GetTopRow(), 30);
}

} // namespace
