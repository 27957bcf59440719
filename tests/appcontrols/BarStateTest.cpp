// The frame's saved bar state with sizing bars: where they float, their rows and whether they show come back
// from the profile; the sizes come back through the bars' own state.
#include "tests/appcontrols/BarFrame.h"
#include "tests/appcontrols/RectPrinting.h"

#include "afx/DockBar.h"
#include "afx/DockState.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

namespace bartest {
namespace {

using testsupport::Pump;

class BarState : public BarFrameTest { };

TEST_F(BarState, FloatingRowsAndVisibilityComeBackFromTheProfile)
{
    CRect first;
    Device()->GetWindowRect(&first);
    // Half a bar's height further down, the rectangle still lies in the first bar's column.
    // Docking there puts bar 130 after 123 in one row instead of a row of its own.
    first.OffsetRect(0, first.Height() / 2);
    CTestCoolBar* second = AddBar(130, "Second", AFX_IDW_DOCKBAR_LEFT);
    Frame()->DockControlBar(second, DockBarOf(Device()), &first);
    Layout();
    ASSERT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| 123 130 |");

    Frame()->FloatControlBar(Device(), CPoint(400, 150));
    Frame()->ShowControlBar(Output(), FALSE, FALSE);
    // Differs from the 200 x 200 set again before loading, so the size compared at the end can
    // come from the saved state alone.
    Device()->m_szFloat = CSize(180, 160);
    Layout();
    CRect floatingFrame;
    // Two steps up: the bar's parent is the dock bar, and that one's parent is the mini frame.
    Device()->GetParent()->GetParent()->GetWindowRect(&floatingFrame);
    Frame()->SaveBarState("Layout");
    EXPECT_TRUE(Device()->SaveState("Layout"));

    // Everything back as it was at the start.
    Device()->m_pDockContext->ToggleDocking();
    Frame()->ShowControlBar(Output(), TRUE, FALSE);
    Device()->m_szFloat = CSize(200, 200);
    Layout();
    ASSERT_FALSE(Device()->IsFloating());

    // The bar's own state brings back the floating size and is read first, so the size is there
    // when LoadBarState floats the bar.
    Device()->LoadState("Layout");
    Frame()->LoadBarState("Layout");
    Pump();
    EXPECT_TRUE(Device()->IsFloating());
    CWnd* mini = Device()->GetParent()->GetParent();
    ASSERT_TRUE(mini->IsKindOf(RUNTIME_CLASS(CSizingMiniDockFrameWnd)));
    CRect now;
    mini->GetWindowRect(&now);
    EXPECT_EQ(now.TopLeft(), floatingFrame.TopLeft());
    EXPECT_EQ(now.Size(), floatingFrame.Size());
    // The # marks the place that the floating bar still holds in its old row, ahead of 130.
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| #123 130 |");
    EXPECT_FALSE(Output()->IsWindowVisible());
    EXPECT_TRUE(second->IsWindowVisible());
}

TEST_F(BarState, DamagedOrUnknownEntriesAreLeftOut)
{
    m_app->WriteProfileInt("Broken-Summary", "Bars", 3);
    m_app->WriteProfileInt("Broken-Bar0", "BarID", 0); // no id
    m_app->WriteProfileInt("Broken-Bar1", "BarID", 999); // no such bar
    m_app->WriteProfileInt("Broken-Bar1", "Visible", 0);
    m_app->WriteProfileInt("Broken-Bar2", "BarID", static_cast<int>(AFX_IDW_DOCKBAR_LEFT));
    m_app->WriteProfileInt("Broken-Bar2", "Bars", 3);
    // Zeros mark the row ends, so this dock bar is saved with one row that holds the unknown bar
    // 777.
    m_app->WriteProfileInt("Broken-Bar2", "Bar#0", 0);
    m_app->WriteProfileInt("Broken-Bar2", "Bar#1", 777);
    m_app->WriteProfileInt("Broken-Bar2", "Bar#2", 0);
    CDockState state;
    state.LoadState("Broken");
    // Of the three entries the one with id 0 is dropped. Id 999 is kept here, since the state does
    // not know which bars the frame has; it must do no harm when the frame loads it.
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 2);
    Frame()->LoadBarState("Broken");
    Pump();
    // The saved row does not name 123, yet the bar keeps its place.
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| 123 |");
    EXPECT_TRUE(Device()->IsWindowVisible());
}

} // namespace
} // namespace bartest
