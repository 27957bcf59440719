// The resizable bars in a frame that docks with sizing dock bars on its four sides and answers WM_QUERYSIZEDOCKING:
// caption buttons, caption drag, context menu, row layout, splitters, docking at a point, the tab strip, the cool
// tool bar's move, the size tool bar and the bars' life.
#include "afx/AfxResources.h"
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"
#include "resources/resource.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/Pump.h"
#include "support/TabDump.h"
#include "support/VirtualClock.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/docking/UISizeToolBar.h"
#include "uikit/menus/UIMenuBar.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/tooltips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using testsupport::Input;
using testsupport::MenuScript;
using testsupport::Pump;

namespace {

// A plain CFrameWnd that takes part in size docking merely by answering 1 to WM_QUERYSIZEDOCKING;
// the sizing dock bars are added from outside by CUISizeDockBar::EnableFrameDocking.
class SizeDockFrame : public CFrameWnd {
public:
    std::vector<WPARAM> m_prompts; // WM_SETMESSAGESTRING ids

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QUERYSIZEDOCKING)
            return 1;
        // Notes the id and still lets the base class handle the message, so the frame behaves as
        // it would without the recording.
        if (message == WM_SETMESSAGESTRING)
            m_prompts.push_back(wParam);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// A bar that counts its button paints and answers a minimum tracking size.
class CountingBar : public CUISizeControlBar {
public:
    explicit CountingBar(DWORD style)
        : CUISizeControlBar(style)
    {
    }
    // Grows for the whole life of the bar, so a test compares two readings and does not rely on
    // the absolute count.
    int closePaints = 0;
    // Copied into the answer to each WM_GETMINMAXINFO, so a change takes effect at the next query
    // without further notice to the bar.
    CSize minTrack;
    void DrawCloseButton(CDC* pDC) override
    {
        ++closePaints;
        CUISizeControlBar::DrawCloseButton(pDC);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class goes first, so that the minimum written afterwards replaces whatever it
        // filled in.
        const LRESULT result = CUISizeControlBar::WindowProc(message, wParam, lParam);
        if (message == WM_GETMINMAXINFO) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
            mmi->ptMinTrackSize.x = minTrack.cx;
            mmi->ptMinTrackSize.y = minTrack.cy;
        }
        return result;
    }
};

// Sets up a frame with sizing dock bars on its four sides. The bars that Add makes delete
// themselves with their windows, whereas a test that docks a bar from its own stack must destroy
// that bar's window before it returns.
struct DockFixture {
    CWinApp app { "Size Dock Test" };
    SizeDockFrame* frame = nullptr;
    int bars = 0;

    DockFixture()
    {
        frame = new SizeDockFrame;
        EXPECT_TRUE(frame->Create(nullptr, "Size Dock", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = frame;
        CUISizeDockBar::EnableFrameDocking(frame, CBRS_ALIGN_ANY);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        Pump();
    }
    ~DockFixture()
    {
        if (app.m_pMainWnd != nullptr && ::IsWindow(app.m_pMainWnd->m_hWnd))
            app.m_pMainWnd->DestroyWindow();
        Pump();
    }
    // Gives nullptr when the side has no dock bar or has one of another class.
    CUISizeDockBar* Side(UINT id) const { return dynamic_cast<CUISizeDockBar*>(frame->GetControlBar(id)); }

    // A bar of the given docked size (length x thickness along its side), docked as a new row of the side, or into
    // the row of a screen rectangle.
    template <typename Bar = CountingBar>
    Bar* Add(const char* title, UINT side, CSize size, const RECT* at = nullptr, DWORD style = 0)
    {
        // The size is given as length by thickness, so it is swapped for the upright sides:
        // CSize(240, 160) becomes 160 wide and 240 high on the left, but stays 240 wide and 160
        // high at the top. The third argument of DockControlBar chooses the row; null leaves that
        // to the dock bar.
        auto* bar = new Bar(style);
        bar->m_bAutoDelete = TRUE;
        const bool across = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
        EXPECT_TRUE(bar->Create(frame, title, 0xE900 + static_cast<UINT>(++bars), WS_CHILD | WS_VISIBLE | CBRS_TOP,
            across ? CRect(0, 0, size.cx, size.cy) : CRect(0, 0, size.cy, size.cx)));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, side, at);
        frame->RecalcLayout();
        Pump();
        return bar;
    }
    // Two bars in one row of a side: the second dropped after the first.
    std::pair<CountingBar*, CountingBar*> Pair(UINT side, CSize a, CSize b)
    {
        // The drop rectangle starts 4 pixels past the end of the first bar and level with it,
        // which places the second bar in the same row. At the top, a first bar ending at x = 300
        // and b = (300, 120) give a rectangle from 304 to 604. On an upright side the same is done
        // downwards, with b swapped.
        CountingBar* first = Add("First", side, a);
        CRect r;
        first->GetWindowRect(&r);
        const bool across = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
        CRect at = across ? CRect(r.right + 4, r.top, r.right + 4 + b.cx, r.top + b.cy)
                          : CRect(r.left, r.bottom + 4, r.left + b.cy, r.bottom + 4 + b.cx);
        CountingBar* second = Add("Second", side, b, &at);
        return { first, second };
    }
};

CRect WindowOf(CWnd* wnd)
{
    CRect r;
    wnd->GetWindowRect(&r);
    return r;
}

// The screen point at the middle of a rectangle of the bar's client coordinates.
POINT Middle(CWnd* bar, const CRect& client)
{
    // Converts to screen coordinates, as the Input calls and hit tests expect, while the button
    // and caption rectangles of a bar are in its client coordinates.
    CPoint p(client.CenterPoint());
    bar->ClientToScreen(&p);
    return p;
}

POINT Offset(POINT p, int dx, int dy) { return POINT { p.x + dx, p.y + dy }; }

// A press at p and a move to `to` start the drag that `dragging` reports; the release ends it.
void ExpectDragStarts(POINT p, POINT to, const std::function<bool()>& dragging)
{
    // The clock moves on first so that the press is not taken as the second half of a double
    // click. The predicate is asked twice, once with the button still down and once after the
    // release, so it must read the live state each time.
    testsupport::VirtualClock::Advance(1000);
    Input::Press(p);
    Input::Move(to);
    Pump();
    EXPECT_TRUE(dragging());
    Input::Release(to);
    Pump();
    EXPECT_FALSE(dragging());
}

// A single click, never the second of a double click.
void Click(POINT p)
{
    // Several tests click one spot repeatedly, such as the maximise button, and without this pause
    // two such clicks would merge into a double click.
    testsupport::VirtualClock::Advance(1000);
    Input::Click(p);
}

} // namespace

// ---- buttons ----

TEST(SizeDock, MaximisePressAloneInItsRowDoesNothingAndTakesNoCapture)
{
    DockFixture f;
    CountingBar* bar = f.Add("Alone", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    // Makes sure that there is a button to press; with an empty rectangle the rest would pass
    // without testing anything.
    ASSERT_FALSE(bar->m_rectMaximize.IsRectEmpty());
    const CRect before = WindowOf(bar);
    Input::Press(Middle(bar, bar->m_rectMaximize));
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(bar->m_nPressedButton, -1);
    Input::Release(Middle(bar, bar->m_rectMaximize));
    Pump();
    EXPECT_FALSE(bar->m_bMaximized);
    EXPECT_EQ(WindowOf(bar), before);
}

TEST(SizeDock, ClosePressHidesOnlyWhenReleasedOnTheButtonAndLooksPressedWhileOnIt)
{
    DockFixture f;
    CountingBar* bar = f.Add("Closing", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    const POINT close = Middle(bar, bar->m_rectClose);
    Input::Press(close);
    Pump();
    EXPECT_EQ(::GetCapture(), bar->m_hWnd);
    // m_nPressedButton holds -3 while the close button looks pressed and -1 while no button does.
    EXPECT_EQ(bar->m_nPressedButton, -3);
    Input::Move(Offset(close, 0, 60));
    Pump();
    EXPECT_EQ(bar->m_nPressedButton, -1); // off the button: not pressed
    // The press is remembered while the mouse is away: coming back with the button still held
    // makes it look pressed again, without a new press.
    Input::Move(close);
    Pump();
    EXPECT_EQ(bar->m_nPressedButton, -3);
    // Released 60 pixels below the button, the press is dropped: the bar stays visible and the
    // capture is given back.
    Input::Move(Offset(close, 0, 60));
    Input::Release(Offset(close, 0, 60));
    Pump();
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(::GetCapture(), nullptr);

    Click(close);
    Pump();
    EXPECT_FALSE(bar->IsWindowVisible());
}

TEST(SizeDock, MaximiseGivesTheNeighbourTwentyOnePixelsAndRestoresAndEndsOnResize)
{
    DockFixture f;
    auto [first, second] = f.Pair(AFX_IDW_DOCKBAR_LEFT, CSize(200, 160), CSize(200, 160));
    const int firstHeight = WindowOf(first).Height();
    const int secondHeight = WindowOf(second).Height();
    // The row's length stays the same throughout, so what one bar gains the other loses. With
    // heights of 290 each, maximising leaves 21 for the second bar and gives 559 to the first.
    const int total = firstHeight + secondHeight;
    ASSERT_TRUE(first->CanMaximize());

    Click(Middle(first, first->m_rectMaximize));
    Pump();
    EXPECT_TRUE(first->m_bMaximized);
    EXPECT_EQ(WindowOf(second).Height(), 21);
    EXPECT_EQ(WindowOf(first).Height(), total - 21);

    // The rectangle is read anew, because maximising changed the bar's size and its buttons may
    // have moved with it.
    Click(Middle(first, first->m_rectMaximize));
    Pump();
    EXPECT_FALSE(first->m_bMaximized);
    EXPECT_EQ(WindowOf(first).Height(), firstHeight);
    EXPECT_EQ(WindowOf(second).Height(), secondHeight);

    Click(Middle(first, first->m_rectMaximize));
    Pump();
    ASSERT_TRUE(first->m_bMaximized);
    // Resizing the outer frame relays the row, after which the heights remembered for a restore no
    // longer fit; the bar must leave the maximised state.
    f.frame->SetWindowPos(nullptr, 0, 0, 820, 640, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_FALSE(first->m_bMaximized);
}

// ---- caption drag ----

TEST(SizeDock, CaptionDragStartsAfterMoreThanThreePixels)
{
    DockFixture f;
    CountingBar* bar = f.Add("Dragged", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    CRect caption(bar->m_rectCaption);
    // Comes out 8 pixels in from the caption's left end, at half its height.
    const POINT start = Middle(bar, CRect(caption.left + 4, caption.top, caption.left + 12, caption.bottom));
    Input::Press(start);
    // Moves 3 pixels on both axes at once. That is about 4.2 pixels along the diagonal and still
    // no drag, so the threshold applies to each axis separately.
    Input::Move(Offset(start, 3, 3));
    Pump();
    EXPECT_FALSE(bar->IsDragging());
    // One axis going from 3 to 4 pixels is enough, even though the other returns to 0.
    Input::Move(Offset(start, 4, 0));
    Pump();
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(::GetCapture(), bar->m_hWnd);
    Input::Release(Offset(start, 4, 0));
    Pump();
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(SizeDock, CaptionDragDocksOverADockBarAndFloatsWithCtrl)
{
    DockFixture f;
    CountingBar* bar = f.Add("Dragged", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    // No bar is docked on this side yet, so the test aims by the frame's client edge and not by
    // the dock bar's own rectangle.
    CUISizeDockBar* right = f.Side(AFX_IDW_DOCKBAR_RIGHT);
    const CRect frameRect = WindowOf(f.frame);
    CRect client;
    f.frame->GetClientRect(&client);
    f.frame->ClientToScreen(&client);
    const POINT start = Middle(bar, CRect(bar->m_rectCaption.left + 4, bar->m_rectCaption.top,
                                         bar->m_rectCaption.left + 12, bar->m_rectCaption.bottom));
    // Over the view it floats, then docks where the drag ends.
    const POINT overRight { client.right - 5, client.top + 100 };
    // The second point is 10 pixels away, past the drag threshold. The drag then crosses the
    // middle of the view and ends 5 pixels inside the right edge.
    Input::Drag({ start, Offset(start, 10, 0), POINT { client.CenterPoint().x, client.CenterPoint().y }, overRight });
    Pump();
    EXPECT_EQ(bar->m_pDockBar, right);
    EXPECT_FALSE(bar->IsFloatingBar());

    // With Ctrl held it floats even over a dock bar.
    const POINT again = Middle(bar, CRect(bar->m_rectCaption.left + 4, bar->m_rectCaption.top,
                                         bar->m_rectCaption.left + 12, bar->m_rectCaption.bottom));
    // Pressed before the drag begins and let go after it ends, so Ctrl is down at the moment of
    // the release, when the bar would otherwise dock on the left.
    Input::KeyDown(VK_CONTROL);
    Input::Drag({ again, Offset(again, -10, 0), POINT { client.left + 5, client.top + 100 } });
    Input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_TRUE(bar->IsFloatingBar());
    EXPECT_EQ(::GetCapture(), nullptr);
    (void)frameRect;
}

TEST(SizeDock, DragOffsetOfATopBarAndOfACollapsedBar)
{
    DockFixture f;
    CountingBar* bar = f.Add("Top", AFX_IDW_DOCKBAR_TOP, CSize(300, 200));
    bar->SetFloatSize(CSize(100, 150));
    CRect r = WindowOf(bar);
    // Brings the whole window rectangle into client coordinates. The point tested below then lies
    // 7 pixels from the left edge and 200 - 80 = 120 pixels from the top.
    bar->ScreenToClient(&r);
    ASSERT_EQ(r.Height(), 200);
    EXPECT_FALSE(bar->SetDragOffset(r.left + 7, r.bottom - 80));
    EXPECT_EQ(bar->GetDragOffset(), CSize(40, 10));

    // Collapses the bar to nothing. A point cannot lie within a width of 0, yet the horizontal
    // offset must still come out as 5.
    bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    bar->SetDragOffset(0, 0);
    EXPECT_EQ(bar->GetDragOffset().cx, 5);
}

// ---- context menu and commands ----

TEST(SizeDock, ContextMenuItemsByStyle)
{
    DockFixture f;
    CountingBar* plain = f.Add("Plain", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160), nullptr, 0);
    const CRect w = WindowOf(plain);
    // Style 0 has no context menu, so the message must pass without one being opened.
    plain->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(plain->m_hWnd), MAKELPARAM(w.left + 20, w.top + 40));
    Pump();
    EXPECT_TRUE(MenuScript::Shown().empty());

    CountingBar* menu = f.Add("Menu", AFX_IDW_DOCKBAR_RIGHT, CSize(240, 160), nullptr, SBS_CONTEXTMENU);
    // The inspector and the choice are both set up before the message is sent, because the menu is
    // opened and answered while SendMessage is still running.
    MenuScript::Inspect([](const testsupport::MenuSnapshot& shown) {
        ASSERT_EQ(shown.items.size(), 2u);
        EXPECT_EQ(shown.items[0].label, "Allow docking");
        EXPECT_TRUE(shown.items[0].checked);
        EXPECT_EQ(shown.items[1].label, "Hide");
    });
    MenuScript::ChooseId(IDS_HIDE_BAR);
    const CRect m = WindowOf(menu);
    menu->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(menu->m_hWnd), MAKELPARAM(m.left + 20, m.top + 40));
    Pump();
    EXPECT_FALSE(menu->IsWindowVisible());
}

TEST(SizeDock, AllowDockingOffFloatsTheBarAndOnRestoresItsSides)
{
    DockFixture f;
    CountingBar* bar = f.Add("Menu", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160), nullptr, SBS_CONTEXTMENU);
    // Sent straight to the bar, which skips the menu and tests the command alone. It acts as a
    // switch: the first time it takes the docking sides away, the second time it gives them back.
    bar->SendMessage(WM_COMMAND, IDS_ALLOW_DOCKING);
    Pump();
    EXPECT_EQ(bar->m_dwDockStyle & CBRS_ALIGN_ANY, 0u);
    EXPECT_TRUE(bar->IsFloatingBar());
    // The sides are kept here while docking is off, so that they can be restored later.
    EXPECT_EQ(bar->GetSavedDockStyle(), static_cast<DWORD>(CBRS_ALIGN_ANY));
    bar->SendMessage(WM_COMMAND, IDS_ALLOW_DOCKING);
    // Checks the allowed sides only; whether the bar is still floating at this point is left open.
    EXPECT_EQ(bar->m_dwDockStyle & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_ANY));
}

TEST(SizeDock, ActiveCaptionFollowsTheFocusAndActivatingOneDeactivatesTheOthers)
{
    DockFixture f;
    CountingBar* first = f.Add("First", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    CountingBar* second = f.Add("Second", AFX_IDW_DOCKBAR_RIGHT, CSize(240, 160));
    CWnd edit;
    // A child of the first bar, so that the focus lies inside the bar and not on the bar's own
    // window.
    ASSERT_TRUE(edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), first, 1));
    edit.SetFocus();
    // Called directly, since a frame normally does this update at idle time and the test does not
    // wait for that.
    first->OnUpdateCmdUI(f.frame, FALSE);
    EXPECT_TRUE(first->m_bActive);
    // Activating the second bar also moves the focus to it, out of the edit field, and takes the
    // active look from the first.
    second->SetActive(TRUE, TRUE);
    EXPECT_TRUE(second->m_bActive);
    EXPECT_FALSE(first->m_bActive);
    EXPECT_EQ(::GetFocus(), second->m_hWnd);
}

// ---- row layout ----

TEST(SizeDock, RowSpaceIsSharedInProportionAfterBordersAndTheGap)
{
    DockFixture f;
    auto [first, second] = f.Pair(AFX_IDW_DOCKBAR_TOP, CSize(100, 120), CSize(300, 120));
    CUISizeDockBar* top = f.Side(AFX_IDW_DOCKBAR_TOP);
    // Set again by hand, because docking the pair has already laid the row out and may have
    // changed the lengths; the calculation below needs exactly 1 to 3.
    first->SetHorzSize(CSize(100, 120));
    second->SetHorzSize(CSize(300, 120));
    const int start = top->GetRowStart(top->FindBar(first));
    ASSERT_EQ(start, top->GetRowStart(top->FindBar(second)));
    // Of the 800 pixels, 4 go to borders and the gap, which leaves 796. Shared 100 to 300 that is
    // 796 / 4 = 199 for the first bar and 3 * 199 = 597 for the second.
    EXPECT_TRUE(top->DistributeRowSpace(start, 800, top->m_arrBars));
    EXPECT_EQ(first->GetHorzSize().cx, 199);
    EXPECT_EQ(second->GetHorzSize().cx, 597);
}

TEST(SizeDock, ABarShownAgainKeepsItsLengthAndTheOthersShrinkInProportion)
{
    DockFixture f;
    auto [first, second] = f.Pair(AFX_IDW_DOCKBAR_TOP, CSize(200, 120), CSize(200, 120));
    CRect at = WindowOf(second);
    // Shifts the second bar's rectangle by its width plus 10, to just past its end and at the same
    // height, so the third bar joins the row.
    at.OffsetRect(at.Width() + 10, 0);
    CountingBar* third = f.Add("Third", AFX_IDW_DOCKBAR_TOP, CSize(200, 120), &at);
    Pump();
    const int w1 = WindowOf(first).Width();
    const int w2 = WindowOf(second).Width();
    const int w3 = WindowOf(third).Width();
    // Hiding lets the other two take over the free length. The point is that showing the bar again
    // undoes this, and does so in proportion.
    f.frame->ShowControlBar(third, FALSE, FALSE);
    Pump();
    f.frame->ShowControlBar(third, TRUE, FALSE);
    Pump();
    // Within what the proportional shares lose to truncation.
    EXPECT_NEAR(WindowOf(third).Width(), w3, 3);
    EXPECT_NEAR(WindowOf(first).Width(), w1, 3);
    EXPECT_NEAR(WindowOf(second).Width(), w2, 3);
    EXPECT_NEAR(static_cast<double>(WindowOf(first).Width()) / WindowOf(second).Width(), double(w1) / w2, 0.02);
}

TEST(SizeDock, ARowWithoutResizableBarsIsLeftToTheFramework)
{
    DockFixture f;
    CUISizeDockBar* top = f.Side(AFX_IDW_DOCKBAR_TOP);
    CDockRowInfo info;
    // Index 0 of the array holds the empty entry that begins the first row, so rows are read from
    // index 1. Here nothing is docked, and the row information must still be filled in with a
    // count of 0.
    top->GetRowInfo(1, info, top->m_arrBars);
    EXPECT_EQ(info.nSizeBars, 0);
    // False means that nothing was laid out here, so the caller has to use the ordinary layout.
    EXPECT_FALSE(top->ResizeAllRows(800));
    EXPECT_FALSE(top->HoldsSizeBar());
}

// ---- splitters ----

namespace {
// Returns the first splitter of the orientation, or nullptr. Orientation 1 is an upright splitter
// that is dragged sideways, 2 a level one that is dragged up and down. At the top, 2 therefore
// resizes the row and 1 separates two neighbouring bars.
CDockSplitter* SplitterOf(CUISizeDockBar* dock, BYTE orientation)
{
    for (INT_PTR i = 0; i < dock->m_arrSplitters.GetSize(); ++i)
        if (auto* s = static_cast<CDockSplitter*>(dock->m_arrSplitters[i]); s->m_nOrientation == orientation)
            return s;
    return nullptr;
}
POINT SplitterPoint(CUISizeDockBar* dock, CDockSplitter* s)
{
    // A splitter's rectangle is in the client coordinates of its dock bar, so that window does the
    // conversion.
    CPoint p = s->m_rect.CenterPoint();
    dock->ClientToScreen(&p);
    return p;
}
} // namespace

TEST(SizeDock, RowSplitterChangesTheRowThicknessOnEachSide)
{
    struct Case {
        UINT side;
        BYTE orientation;
        int dx, dy;
        int growth; // of the bars' thickness
    };
    // Growth is 30 in all four cases although the signs differ: a dock bar grows towards the
    // middle of the frame, which is leftwards for the right side and upwards for the bottom.
    const Case cases[] = {
        { AFX_IDW_DOCKBAR_LEFT, 1, 30, 0, 30 },
        { AFX_IDW_DOCKBAR_RIGHT, 1, -30, 0, 30 },
        { AFX_IDW_DOCKBAR_TOP, 2, 0, 30, 30 },
        { AFX_IDW_DOCKBAR_BOTTOM, 2, 0, -30, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        DockFixture f;
        CountingBar* bar = f.Add("Row", c.side, CSize(200, 150));
        CUISizeDockBar* dock = f.Side(c.side);
        CDockSplitter* s = SplitterOf(dock, c.orientation);
        ASSERT_NE(s, nullptr);
        const bool horz = c.orientation == 2;
        const int before = horz ? WindowOf(bar).Height() : WindowOf(bar).Width();
        // No splitter covers the bar.
        CRect splitterScreen(s->m_rect);
        dock->ClientToScreen(&splitterScreen);
        CRect overlap;
        // IntersectRect returns false when the rectangles share no area, so a splitter may touch
        // the bar but not lie over it.
        EXPECT_FALSE(overlap.IntersectRect(&splitterScreen, WindowOf(bar)));
        const POINT p = SplitterPoint(dock, s);
        Input::Drag({ p, Offset(p, c.dx / 2, c.dy / 2), Offset(p, c.dx, c.dy) });
        Pump();
        const int after = horz ? WindowOf(bar).Height() : WindowOf(bar).Width();
        EXPECT_EQ(after - before, c.growth);
    }
}

TEST(SizeDock, RowSplitterStopsAtTheMinimumTrackingSize)
{
    struct Case {
        UINT side;
        int dx, dy;
    };
    const Case cases[] = {
        { AFX_IDW_DOCKBAR_LEFT, -140, 0 },
        { AFX_IDW_DOCKBAR_RIGHT, 140, 0 },
        { AFX_IDW_DOCKBAR_TOP, 0, -140 },
        { AFX_IDW_DOCKBAR_BOTTOM, 0, 140 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        DockFixture f;
        CountingBar* bar = f.Add("Row", c.side, CSize(200, 150));
        // Set after docking but before the drag, which has to ask for it while the splitter moves.
        bar->minTrack = CSize(100, 100);
        CUISizeDockBar* dock = f.Side(c.side);
        const bool horz = c.side == AFX_IDW_DOCKBAR_TOP || c.side == AFX_IDW_DOCKBAR_BOTTOM;
        CDockSplitter* s = SplitterOf(dock, horz ? 2 : 1);
        ASSERT_NE(s, nullptr);
        const POINT p = SplitterPoint(dock, s);
        // Shrinking 150 by 140 would leave 10, well below the minimum of 100. The row must stop at
        // 100 or more, and a result under 150 shows that the splitter did move.
        Input::Drag({ p, Offset(p, c.dx, c.dy) });
        Pump();
        const int thickness = horz ? WindowOf(bar).Height() : WindowOf(bar).Width();
        EXPECT_GE(thickness, 100);
        EXPECT_LT(thickness, 150);
    }
}

TEST(SizeDock, BarSplitterMovesLengthBetweenNeighbours)
{
    DockFixture f;
    auto [first, second] = f.Pair(AFX_IDW_DOCKBAR_TOP, CSize(300, 120), CSize(300, 120));
    CUISizeDockBar* top = f.Side(AFX_IDW_DOCKBAR_TOP);
    // Orientation 1 picks the splitter between the two bars, not the one along the edge of the
    // row.
    CDockSplitter* s = SplitterOf(top, 1);
    ASSERT_NE(s, nullptr);
    const int w1 = WindowOf(first).Width();
    const int w2 = WindowOf(second).Width();
    const POINT p = SplitterPoint(top, s);
    Input::Drag({ p, Offset(p, -20, 0), Offset(p, -40, 0) });
    Pump();
    // What the first bar loses goes to the second, 40 pixels each, so the length of the row is
    // unchanged.
    EXPECT_EQ(WindowOf(first).Width(), w1 - 40);
    EXPECT_EQ(WindowOf(second).Width(), w2 + 40);
}

TEST(SizeDock, SplitterCursorAndAnEscapedDragChangesNothing)
{
    DockFixture f;
    CountingBar* bar = f.Add("Row", AFX_IDW_DOCKBAR_LEFT, CSize(200, 150));
    CUISizeDockBar* left = f.Side(AFX_IDW_DOCKBAR_LEFT);
    CDockSplitter* s = SplitterOf(left, 1);
    ASSERT_NE(s, nullptr);
    const POINT p = SplitterPoint(left, s);
    Input::Move(p);
    Pump();
    // Handles can be compared directly, because LoadCursor returns the same shared handle each
    // time the same resource is loaded.
    EXPECT_EQ(::GetCursor(), ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_DOCK_SPLIT_WE)));
    Input::Move(Offset(p, 0, 0));
    const CRect before = WindowOf(bar);
    Input::Press(p);
    Input::Move(Offset(p, 40, 0));
    // Comes after the move and before the release, so the size is still pending; the release that
    // follows must not apply it either.
    Input::Key(VK_ESCAPE);
    Input::Release(Offset(p, 40, 0));
    Pump();
    EXPECT_EQ(WindowOf(bar), before);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// ---- finding and docking ----

TEST(SizeDock, FindsTheLeftDockBarTwentyPixelsOutsideButNotInItsExcludedBand)
{
    DockFixture f;
    CountingBar* bar = f.Add("Any", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    CUISizeDockBar* left = f.Side(AFX_IDW_DOCKBAR_LEFT);
    const CRect r = WindowOf(left);
    EXPECT_EQ(CUISizeDockBar::FindDockBarAtPoint(r.left - 20, r.top + 100, bar), left);
    // Here y is the bottom edge - 6. If the search area reaches 20 pixels past the edge and its
    // lowest 28 are excluded, that band starts at the bottom edge - 8, and the point is 2 pixels
    // inside it.
    EXPECT_NE(CUISizeDockBar::FindDockBarAtPoint(r.left - 10, r.bottom + 20 - 28 + 2, bar), left);
}

TEST(SizeDock, ResizableBarsAndCoolToolBarsDoNotShareADockBar)
{
    DockFixture f;
    CUICoolToolBar cool;
    ASSERT_TRUE(cool.CreateEx(f.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC));
    ASSERT_TRUE(cool.LoadToolBar(IDR_MAINFRAME));
    cool.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    f.frame->DockControlBar(&cool, AFX_IDW_DOCKBAR_TOP);
    f.frame->RecalcLayout();
    CountingBar* bar = f.Add("Left", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    CUISizeDockBar* top = f.Side(AFX_IDW_DOCKBAR_TOP);
    CUISizeDockBar* left = f.Side(AFX_IDW_DOCKBAR_LEFT);
    const CRect t = WindowOf(top);
    const CRect l = WindowOf(left);
    // The top dock bar holds a tool bar and the left one a resizable bar, so each refuses the
    // other kind. The last of the three lookups shows that the same point on the left does accept
    // a resizable bar.
    EXPECT_NE(CUISizeDockBar::FindDockBarAtPoint(t.CenterPoint().x, t.CenterPoint().y, bar), top);
    EXPECT_NE(CUISizeDockBar::FindDockBarAtPoint(l.CenterPoint().x, l.CenterPoint().y, &cool), left);
    EXPECT_EQ(CUISizeDockBar::FindDockBarAtPoint(l.CenterPoint().x, l.CenterPoint().y, bar), left);
    // The tool bar lives on the stack and is destroyed before the fixture, so its window has to go
    // while both the object and the frame still exist.
    cool.DestroyWindow();
}

// A bar dropped onto the row of the menu bar lands in a row below it; onto the row of another tool bar it joins it.
TEST(SizeDock, ABarDroppedOnTheMenuBarsRowLandsBelowIt)
{
    // The two rounds differ in the bar that already occupies the top row; the drop is the same in
    // both, which ties the different result to the menu bar.
    for (const bool menuBarFirst : { true, false }) {
        SCOPED_TRACE(menuBarFirst ? "menu bar" : "tool bar");
        DockFixture f;
        HMENU menu = ::CreateMenu();
        ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&File");
        CUIMenuBar menuBar;
        CUICoolToolBar plain;
        CUICoolToolBar* first = &plain;
        if (menuBarFirst) {
            ASSERT_TRUE(menuBar.CreateMenuBar(f.frame));
            ASSERT_TRUE(menuBar.SetMenu(menu));
            first = &menuBar;
        } else {
            ASSERT_TRUE(plain.CreateEx(f.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC));
            ASSERT_TRUE(plain.LoadToolBar(IDR_MAINFRAME));
        }
        first->EnableDocking(CBRS_ALIGN_ANY, TRUE);
        f.frame->DockControlBar(first, AFX_IDW_DOCKBAR_TOP);
        CUICoolToolBar cool;
        // Takes an id of its own, since the plain tool bar of the second round already uses the
        // default one.
        ASSERT_TRUE(cool.CreateEx(f.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC,
            CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR + 1));
        ASSERT_TRUE(cool.LoadToolBar(IDR_MAINFRAME));
        cool.EnableDocking(CBRS_ALIGN_ANY, TRUE);
        // Docked at the bottom first, so the drop moves a bar that already has a place, as a drag
        // would.
        f.frame->DockControlBar(&cool, AFX_IDW_DOCKBAR_BOTTOM);
        f.frame->RecalcLayout();
        Pump();
        const CRect row = WindowOf(first);
        // Begins 20 pixels to the right of the first bar and 2 below its top, a place that would
        // normally mean the same row.
        const CRect drop(row.right + 20, row.top + 2, row.right + 220, row.top + 2 + row.Height());
        f.Side(AFX_IDW_DOCKBAR_TOP)->DockControlBar(&cool, &drop);
        f.frame->RecalcLayout();
        Pump();
        EXPECT_EQ(cool.m_pDockBar, f.Side(AFX_IDW_DOCKBAR_TOP));
        const CRect landed = WindowOf(&cool);
        // Below the menu bar an overlap of 2 pixels is allowed for; next to a tool bar the tops
        // must match exactly.
        if (menuBarFirst)
            EXPECT_GE(landed.top, WindowOf(first).bottom - 2);
        else
            EXPECT_EQ(landed.top, WindowOf(first).top);
        // Both bars are local to this round, so their windows are ended before the objects leave
        // scope and before the menu is destroyed.
        cool.DestroyWindow();
        first->DestroyWindow();
        ::DestroyMenu(menu);
    }
}

namespace {
// Two bars stacked on the left: the second dropped on the bottom band of the left dock bar, twice, as a drag's steps
// do (the first step docks it beside the first bar, the second finds both at one place).
std::pair<CountingBar*, CountingBar*> Stack(DockFixture& f)
{
    CountingBar* first = f.Add("First", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    CountingBar* second = f.Add("Second", AFX_IDW_DOCKBAR_RIGHT, CSize(240, 160));
    CUISizeDockBar* left = f.Side(AFX_IDW_DOCKBAR_LEFT);
    const CRect l = WindowOf(left);
    // Starts 20 pixels above the lower edge of the dock bar and measures 160 by 240, the size the
    // bar has when docked on an upright side.
    const CRect drop(l.left + 4, l.bottom - 20, l.left + 164, l.bottom - 20 + 240);
    for (int step = 0; step < 2; ++step) {
        left->DockControlBar(second, &drop);
        f.frame->RecalcLayout();
        Pump();
    }
    return { first, second };
}
} // namespace

TEST(SizeDock, TwoBarsDroppedAtOnePlaceShareATabStrip)
{
    DockFixture f;
    auto [first, second] = Stack(f);
    CUISizeDockBar* left = f.Side(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_EQ(left->GetTabHeight(), 28);
    const std::vector<std::string> tabs = testsupport::TabItems(left->GetTabStrip()->m_hWnd);
    ASSERT_EQ(tabs.size(), 2u);
    // The two visibility flags add up to 1 when exactly one of the stacked bars is shown and the
    // other waits behind its tab.
    EXPECT_EQ(first->IsWindowVisible() + second->IsWindowVisible(), 1);

    // Removing the second-to-last tab removes the last.
    left->GetTabStrip()->RemoveTab(second);
    Pump();
    EXPECT_EQ(left->GetTabStrip()->GetItemCount(), 0);
    // With the strip empty, the dock bar gives the 28 pixels back to its bars.
    EXPECT_EQ(left->GetTabHeight(), 0);
}

TEST(SizeDock, DraggingATabStartsItsBarsDrag)
{
    DockFixture f;
    auto [first, second] = Stack(f);
    CUISizeDockBar* left = f.Side(AFX_IDW_DOCKBAR_LEFT);
    CDockBarTabCtrl* strip = left->GetTabStrip();
    ASSERT_EQ(strip->GetItemCount(), 2);
    CRect tab;
    strip->GetItemRect(strip->FindTab(first), &tab);
    // The tab rectangle is in the strip's client coordinates, so the strip and not the dock bar is
    // passed for the conversion.
    const POINT p = Middle(strip, tab);
    Input::Press(p);
    // Two pixels are too few to begin a drag. The release afterwards ends this attempt, so that
    // the next press starts afresh.
    Input::Move(Offset(p, 2, 0));
    Pump();
    EXPECT_FALSE(first->IsDragging());
    Input::Release(Offset(p, 2, 0));
    Pump();
    // Copies the pointer into the capture under a new name, because a structured binding such as
    // first cannot be captured directly before C++20.
    ExpectDragStarts(p, Offset(p, 5, 0), [bar = first] { return bar->IsDragging(); });
}

// ---- the cool tool bar's move ----

TEST(SizeDock, CoolToolBarMovesIntoADockBarAndFloatsWithCtrl)
{
    DockFixture f;
    CUICoolToolBar cool;
    ASSERT_TRUE(cool.CreateEx(f.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC));
    ASSERT_TRUE(cool.LoadToolBar(IDR_MAINFRAME));
    cool.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    f.frame->DockControlBar(&cool, AFX_IDW_DOCKBAR_TOP);
    f.frame->RecalcLayout();
    Pump();
    CRect client;
    cool.GetClientRect(&client);
    // Lies 4 pixels in from the right end, past the buttons, where a press takes hold of the bar
    // itself.
    const POINT empty = Middle(&cool, CRect(client.right - 6, client.top, client.right - 2, client.bottom));
    Input::Press(empty);
    Pump();
    EXPECT_EQ(::GetCapture(), cool.m_hWnd);
    CRect frameClient;
    f.frame->GetClientRect(&frameClient);
    f.frame->ClientToScreen(&frameClient);
    // The bar docks during the move, with the mouse button still down; the check that follows does
    // not wait for a release.
    Input::Move(POINT { frameClient.left + 4, frameClient.top + 200 });
    Pump();
    EXPECT_EQ(cool.m_pDockBar, f.Side(AFX_IDW_DOCKBAR_LEFT));
    Input::KeyDown(VK_CONTROL);
    // The same drag goes on with Ctrl held, so the bar leaves the left dock bar again and floats.
    Input::Move(POINT { frameClient.left + 300, frameClient.top + 200 });
    Pump();
    EXPECT_TRUE(cool.IsFloating());
    Input::KeyUp(VK_CONTROL);
    Input::Release(POINT { frameClient.left + 300, frameClient.top + 200 });
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    cool.DestroyWindow();
}

TEST(SizeDock, PendingPaintsOfAWindowThatNeverValidatesAreDispatchedOnce)
{
    DockFixture f;
    // Stands for a window that ignores its paint duty. Windows keeps producing WM_PAINT as long as
    // the update region is not empty, so a loop that dispatched until none was left would not end.
    struct NeverValid : CWnd {
        int paints = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_PAINT) {
                ++paints;
                return 0; // never validates
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), f.frame, 77));
    wnd.Invalidate();
    EXPECT_TRUE(DispatchPendingPaints());
    // Exactly one paint: the window got its turn, and the region left over did not bring it a
    // second.
    EXPECT_EQ(wnd.paints, 1);
    // Empties the update region by hand, so that no further paint is due for the window while it
    // is being destroyed.
    wnd.ValidateRect(nullptr);
    wnd.DestroyWindow();
}

// ---- the size tool bar ----

namespace {
CUISizeToolBar* AddToolBar(DockFixture& f, const UINT* ids = nullptr, int count = 0)
{
    auto* bar = new CUISizeToolBar(0, ids, count);
    bar->m_bAutoDelete = TRUE;
    // Id 0xE980 lies well above those that Add hands out from 0xE901 on, so both kinds of bar can
    // share a frame.
    EXPECT_TRUE(bar->Create(f.frame, "Tools", 0xE980, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 400, 80)));
    EXPECT_TRUE(bar->LoadToolBar(IDR_MAINFRAME));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    f.frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    f.frame->RecalcLayout();
    Pump();
    return bar;
}
int Rows(CSizeToolBarCtrl& ctrl)
{
    // Collects the different top edges of the buttons, one for each row. Tops of 0, 0, 22, 22 and
    // 44 give 3. It reads the control's present layout, so it has to be called after the step
    // whose wrapping is to be counted.
    std::vector<int> tops;
    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
        CRect r;
        ctrl.GetItemRect(i, &r);
        if (std::find(tops.begin(), tops.end(), r.top) == tops.end())
            tops.push_back(r.top);
    }
    return static_cast<int>(tops.size());
}
} // namespace

TEST(SizeDock, SizeToolBarWrapsItsButtonsAsItIsResized)
{
    DockFixture f;
    CUISizeToolBar* bar = AddToolBar(f);
    CSizeToolBarCtrl& ctrl = bar->GetToolBarCtrl();
    ASSERT_GT(ctrl.GetButtonCount(), 4);
    // Besides returning a size, the call wraps the buttons in the control itself, which is why the
    // rows are counted before the next width is tried.
    const CSize wide = bar->CalcWrappedSize(2000);
    EXPECT_EQ(Rows(ctrl), 1);
    const CSize narrow = bar->CalcWrappedSize(80);
    EXPECT_GT(Rows(ctrl), 2);
    EXPECT_GT(narrow.cy, wide.cy);

    // Docked at the top, the bar grows higher as a narrower frame wraps its buttons.
    f.frame->RecalcLayout();
    Pump();
    // Measured after a fresh layout, since the trial at 80 pixels left the buttons wrapped into
    // several rows.
    const int oneRow = WindowOf(bar).Height();
    f.frame->SetWindowPos(nullptr, 0, 0, 220, 600, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_GT(Rows(ctrl), 1);
    EXPECT_GT(WindowOf(bar).Height(), oneRow);
}

TEST(SizeDock, SizeToolBarPressOnASeparatorStartsTheBarsDrag)
{
    DockFixture f;
    CUISizeToolBar* bar = AddToolBar(f);
    CSizeToolBarCtrl& ctrl = bar->GetToolBarCtrl();
    int separator = -1;
    // Stops at the first separator. A tool bar without one leaves -1, which the assertion below
    // reports.
    for (int i = 0; i < ctrl.GetButtonCount() && separator < 0; ++i) {
        TBBUTTON b {};
        ctrl.GetButton(i, &b);
        if (b.fsStyle & TBSTYLE_SEP)
            separator = i;
    }
    ASSERT_GE(separator, 0);
    CRect r;
    ctrl.GetItemRect(separator, &r);
    // On a separator the hit test reports no button, which leaves the press free to start a drag
    // of the bar.
    EXPECT_EQ(ctrl.HitTestButton(r.CenterPoint().x, r.CenterPoint().y), -1);
    ExpectDragStarts(Middle(&ctrl, r), Offset(Middle(&ctrl, r), 0, 10), [bar] { return bar->IsDragging(); });
}

TEST(SizeDock, SizeToolBarTipsAndPrompts)
{
    DockFixture f;
    CUISizeToolBar* bar = AddToolBar(f);
    struct Case {
        UINT id;
        const char* tip; // nullptr: no tip
        bool prompt;
    };
    // The tip is the part of the command's string after the newline and the prompt is a separate
    // message to the frame. A string without a newline therefore gives a prompt but no tip, and a
    // missing string gives neither.
    const Case cases[] = {
        { ID_FILE_NEW, "New", true },
        { IDS_ALLOW_DOCKING, nullptr, true }, // a string without a newline
        { 0x7FF0, nullptr, false },           // no string at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        f.frame->m_prompts.clear();
        // Starts zeroed, so lpszText stays null unless the handler supplies a text.
        NMTTDISPINFOA info {};
        info.hdr.hwndFrom = bar->GetToolBarCtrl().m_hWnd;
        info.hdr.idFrom = c.id;
        info.hdr.code = TTN_NEEDTEXTA;
        bar->SendMessage(WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&info));
        if (c.tip == nullptr)
            EXPECT_EQ(info.lpszText, nullptr);
        else
            EXPECT_STREQ(info.lpszText, c.tip);
        EXPECT_EQ(f.frame->m_prompts.size(), c.prompt ? 1u : 0u);
    }
}

TEST(SizeDock, SizeToolBarCustomiseListIsTheIdTableWithTerminatedTexts)
{
    DockFixture f;
    // Static, so the table outlives the bar whether or not the bar keeps the pointer.
    static const UINT ids[] = { ID_FILE_NEW, 0x7FF0, IDS_ALLOW_DOCKING };
    CUISizeToolBar* bar = AddToolBar(f, ids, 3);
    const char* expected[] = { "New", "???", "???" };
    // Runs one past the three entries: index 3 must be refused, which is how the customise dialog
    // learns that the list has ended.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        char text[3];
        std::memset(text, 'x', sizeof text);
        NMTOOLBARA info {};
        info.hdr.hwndFrom = bar->GetToolBarCtrl().m_hWnd;
        info.hdr.idFrom = CUISizeToolBar::kControlId;
        info.hdr.code = TBN_GETBUTTONINFOA;
        info.iItem = i;
        info.pszText = text;
        info.cchText = sizeof text;
        const LRESULT result = bar->SendMessage(WM_NOTIFY, CUISizeToolBar::kControlId, reinterpret_cast<LPARAM>(&info));
        if (i == 3) {
            EXPECT_EQ(result, FALSE);
            continue;
        }
        EXPECT_EQ(result, TRUE);
        EXPECT_EQ(info.tbButton.idCommand, static_cast<int>(ids[i]));
        // The image index is the position in the table and has nothing to do with the command id.
        EXPECT_EQ(info.tbButton.iBitmap, i);
        EXPECT_EQ(std::string(text), std::string(expected[i]).substr(0, 2));
    }
}

// ---- life ----

TEST(SizeDock, TheMouseHookOutlivesADestroyedBar)
{
    DockFixture f;
    CountingBar* first = f.Add("First", AFX_IDW_DOCKBAR_LEFT, CSize(240, 160));
    CountingBar* second = f.Add("Second", AFX_IDW_DOCKBAR_RIGHT, CSize(240, 160));
    // Goes first while another bar remains, so the hook must not be removed along with it.
    first->DestroyWindow();
    Pump();
    Input::Move(Middle(second, CRect(10, 10, 20, 20)));
    Pump();
    // Read once the mouse is already over the second bar, so paints caused by its arrival do not
    // count. The increase must come from the mouse leaving for the middle of the frame.
    const int before = second->closePaints;
    CRect client;
    f.frame->GetClientRect(&client);
    Input::Move(Middle(f.frame, CRect(client.CenterPoint(), CSize(2, 2))));
    Pump();
    EXPECT_GT(second->closePaints, before);
}

TEST(SizeDock, DestroyBarsOfFrameDeletesOnlyThatFramesBarsAndFreesTheList)
{
    DockFixture f;
    // A second frame next to the main one. The fixture's teardown handles app.m_pMainWnd alone, so
    // this frame has to be destroyed at the end of the test.
    auto* other = new SizeDockFrame;
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CUISizeDockBar::EnableFrameDocking(other, CBRS_ALIGN_ANY);
    auto make = [](CFrameWnd* frame, UINT id) {
        // SBS_REGISTERED enters the bar in the list that GetBarList returns. In contrast to the
        // fixture's Add, m_bAutoDelete is left as it is.
        auto* bar = new CUISizeControlBar(SBS_REGISTERED);
        EXPECT_TRUE(bar->Create(frame, "Registered", id, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 100, 100)));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
        return bar;
    };
    make(f.frame, 0xE901);
    make(f.frame, 0xE902);
    CUISizeControlBar* kept = make(other, 0xE903);
    ASSERT_EQ(CUISizeControlBar::GetBarList()->GetSize(), 3);
    CUISizeControlBar::DestroyBarsOfFrame(f.frame);
    // The list itself stays as long as one bar is in it. When the other frame's bar goes too,
    // GetBarList returns nullptr and not an empty list.
    ASSERT_NE(CUISizeControlBar::GetBarList(), nullptr);
    ASSERT_EQ(CUISizeControlBar::GetBarList()->GetSize(), 1);
    EXPECT_EQ(CUISizeControlBar::GetBarList()->GetAt(0), kept);
    CUISizeControlBar::DestroyBarsOfFrame(other);
    EXPECT_EQ(CUISizeControlBar::GetBarList(), nullptr);
    other->DestroyWindow();
    Pump();
}

// ---- bad input ----

TEST(SizeDock, DegenerateSizesPlaceholdersAndLostCaptureEndCleanly)
{
    DockFixture f;
    // Zero and negative sizes go through creation, docking and layout here, before the array is
    // disturbed.
    auto [first, second] = f.Pair(AFX_IDW_DOCKBAR_TOP, CSize(0, 0), CSize(-5, 100));
    CUISizeDockBar* top = f.Side(AFX_IDW_DOCKBAR_TOP);
    // An entry can be a small id in place of a pointer, marking the spot of an absent bar. Code
    // that walks the array has to tell the two apart before it follows an entry.
    top->m_arrBars.InsertAt(1, reinterpret_cast<void*>(static_cast<UINT_PTR>(0xE9F0))); // a placeholder
    top->m_arrBars.Add(nullptr);                                                       // an empty row
    // Asks for more than any row offers, so the layout cannot meet the minimum and must still
    // finish.
    first->minTrack = CSize(100000, 100000);
    // A negative row length is handled as well, and the answer stays true because the row holds
    // resizable bars.
    EXPECT_TRUE(top->ResizeAllRows(-20));
    f.frame->RecalcLayout();
    Pump();
    top->MaximizeBarInRow(first, TRUE);
    top->MaximizeBarInRow(first, FALSE);
    // A drag whose capture is taken away ends.
    const POINT start = Middle(second, CRect(second->m_rectCaption.left + 2, second->m_rectCaption.top + 30,
                                            second->m_rectCaption.left + 4, second->m_rectCaption.top + 32));
    Input::Press(start);
    // Ten pixels pass the drag threshold, so a drag can be under way when the frame takes the
    // capture and drops it.
    Input::Move(Offset(start, 0, 10));
    Pump();
    ::SetCapture(f.frame->m_hWnd);
    ::ReleaseCapture();
    // With the capture gone, further movement and the release must neither revive the drag nor
    // leave a window holding the mouse.
    Input::Move(Offset(start, 0, 30));
    Input::Release(Offset(start, 0, 30));
    Pump();
    EXPECT_FALSE(second->IsDragging());
    EXPECT_EQ(::GetCapture(), nullptr);
}
