// The framework's tool bar and status bar in a frame: buttons from a tool-bar resource, their states from the
// command route, clicks routed to the view, tips and fly-by prompts from the commands' strings; status panes sized
// from their indicator strings, texts, an owner-drawn pane, the lock-key indicators; an idle pass that changes
// nothing repaints nothing.
#include "FrameFixture.h"

#include "afx/AfxResources.h"
#include "afx/StatusBar.h"
#include "afx/ToolBar.h"
#include "support/CommandState.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"
#include "win/resources.h"
#include "win/tooltips.h"

#include <gtest/gtest.h>

using namespace framefixture;
using testsupport::Input;
using testsupport::Pump;

namespace {

constexpr UINT kToolBarId = 9200;
constexpr UINT kDamagedToolBarId = 9201;

struct BarsFrame {
    CTestApp app;
    BarsFrame()
    {
        AfxSetResourceHandle(::LoadLibrary("barstest.dll"));
        ::InitCommonControls();
        EXPECT_TRUE(app.Start());
        Frame()->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
        Frame()->ShowWindow(SW_SHOW);
        Pump();
    }
    ~BarsFrame() { AfxSetResourceHandle(nullptr); }
    void Idle()
    {
        app.OnIdle(0);
        Pump();
    }
    static CRect InFrame(const CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        Frame()->ScreenToClient(&rect);
        return rect;
    }
};

BOOL MakeToolBar(CToolBar& bar, DWORD extra = 0)
{
    return bar.CreateEx(Frame(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | extra,
               CRect(0, 0, 0, 0))
        && bar.LoadToolBar(kToolBarId);
}

const UINT kIndicators[] = { ID_SEPARATOR, 61448, 61450, 61451, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL };

POINT ButtonCentre(const CToolBar& bar, int index)
{
    CRect r;
    bar.GetItemRect(index, &r);
    return Input::At(bar.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
}

TEST(ToolBar, ButtonsComeFromTheResourceAndTheirStatesFromTheRoute)
{
    BarsFrame f;
    CToolBar bar;
    ASSERT_TRUE(MakeToolBar(bar));
    ASSERT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.GetItemID(0), ID_TEST_VIEW);
    EXPECT_EQ(bar.GetItemID(1), static_cast<UINT>(ID_SEPARATOR));
    EXPECT_EQ(bar.CommandToIndex(ID_TEST_CHECKED), 3);
    EXPECT_EQ(bar.CommandToIndex(4242), -1);
    Frame()->RecalcLayout();
    f.Idle();

    struct Case {
        UINT id;
        bool disabled;
        bool checked;
    };
    for (const Case& c : { Case { ID_TEST_VIEW, false, false }, Case { ID_TEST_FRAME, false, false },
             Case { ID_TEST_CHECKED, false, true }, Case { ID_TEST_NOBODY, true, false } }) {
        SCOPED_TRACE(c.id);
        const UINT style = bar.GetButtonStyle(bar.CommandToIndex(c.id));
        EXPECT_EQ((style & TBBS_DISABLED) != 0, c.disabled);
        EXPECT_EQ((style & TBBS_CHECKED) != 0, c.checked);
    }

    // A bar straight in the frame stretches across its top; the view starts below it.
    CRect client;
    Frame()->GetClientRect(&client);
    const CRect barRect = BarsFrame::InFrame(bar);
    EXPECT_EQ(barRect, CRect(0, 0, client.right, 22 + 2)); // buttons, and the bottom border of CBRS_TOP
    EXPECT_EQ(BarsFrame::InFrame(*View()).top, barRect.bottom);

    // A click routes to the view; a disabled button does nothing.
    CallLog().clear();
    Input::Click(ButtonCentre(bar, 0));
    Pump();
    testsupport::VirtualClock::Advance(1000);
    Input::Click(ButtonCentre(bar, 4));
    Pump();
    EXPECT_EQ(JoinedCallLog(), "view");
}

TEST(ToolBar, MissingOrDamagedResourcesFailCleanly)
{
    BarsFrame f;
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(Frame()));
    EXPECT_FALSE(bar.LoadToolBar(9299));
    EXPECT_FALSE(bar.LoadToolBar(kDamagedToolBarId));
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 0);
    CToolBar notCreated;
    EXPECT_FALSE(notCreated.LoadToolBar(kToolBarId));
}

TEST(ToolBar, TipsAndFlyByPromptsComeFromTheCommandsString)
{
    BarsFrame f;
    CToolBar bar;
    ASSERT_TRUE(MakeToolBar(bar));
    CStatusBar status;
    ASSERT_TRUE(status.Create(Frame()));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 1));
    Frame()->RecalcLayout();
    f.Idle();

    // The tip window asks the button's bar for the text after "\n".
    NMTTDISPINFO info {};
    info.hdr = { nullptr, ID_TEST_VIEW, TTN_GETDISPINFO };
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "View command");
    NMTTDISPINFO none {};
    none.hdr = { nullptr, ID_TEST_NOBODY, TTN_GETDISPINFO };
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&none));
    EXPECT_EQ(none.lpszText, nullptr); // no string, no tip

    // Over a button the prompt before "\n" shows in the first pane, and after the delay the tip shows.
    Input::Move(ButtonCentre(bar, 2));
    Pump();
    EXPECT_EQ(testsupport::StatusPaneText(0), "Run the frame's command");
    testsupport::VirtualClock::Advance(1500);
    Pump();
    const HWND tip = reinterpret_cast<HWND>(bar.SendMessage(TB_GETTOOLTIPS));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(::IsWindowVisible(tip));
    char shown[80] = {};
    ::GetWindowText(tip, shown, sizeof shown);
    EXPECT_STREQ(shown, "Frame command");
    Input::Move(Input::At(View()->m_hWnd, 100, 100));
    testsupport::VirtualClock::Advance(500);
    Pump();
    EXPECT_EQ(testsupport::StatusPaneText(0), "Ready");
}

TEST(StatusBar, PaneWidthsComeFromTheIndicatorStringsAndTheSeparatorStretches)
{
    BarsFrame f;
    CStatusBar status;
    ASSERT_TRUE(status.Create(Frame()));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 7));
    Frame()->SetWindowPos(nullptr, 0, 0, 1000, 480, SWP_NOMOVE | SWP_NOZORDER); // room for every pane
    Pump();

    CClientDC dc(nullptr);
    ::SelectObject(dc.m_hDC, reinterpret_cast<HFONT>(status.SendMessage(WM_GETFONT)) != nullptr
            ? reinterpret_cast<HGDIOBJ>(status.SendMessage(WM_GETFONT))
            : ::GetStockObject(DEFAULT_GUI_FONT));
    int rights[7] = {};
    ASSERT_EQ(status.GetStatusBarCtrl().GetParts(7, rights), 7);
    CRect inside;
    status.GetClientRect(&inside);
    EXPECT_EQ(rights[6], inside.right); // the first pane took what the others left
    for (int i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        CString text;
        text.LoadString(kIndicators[i]);
        EXPECT_EQ(rights[i] - rights[i - 1], dc.GetTextExtent(text).cx + CX_PANE_BORDER + 2);
    }
    EXPECT_EQ(status.GetPaneStyle(0), static_cast<UINT>(SBPS_STRETCH | SBPS_NOBORDERS));

    // The status bar takes the frame's bottom; the view ends above it.
    CRect client;
    Frame()->GetClientRect(&client);
    const CRect barRect = BarsFrame::InFrame(status);
    EXPECT_EQ(barRect.bottom, client.bottom);
    EXPECT_EQ(barRect.Width(), client.Width());
    EXPECT_EQ(BarsFrame::InFrame(*View()), CRect(0, 0, client.right, barRect.top));

    // A missing indicator string fails.
    const UINT missing[] = { ID_SEPARATOR, 4711 };
    EXPECT_FALSE(status.SetIndicators(missing, 2));
}

TEST(StatusBar, TextsReachTheControlAndUnchangedTextsRepaintNothing)
{
    BarsFrame f;
    CStatusBar status;
    ASSERT_TRUE(status.Create(Frame()));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 4));
    Frame()->RecalcLayout();
    Pump();
    EXPECT_TRUE(status.SetPaneText(1, "System Channel"));
    EXPECT_EQ(status.GetPaneText(1), CString("System Channel"));
    EXPECT_EQ(testsupport::StatusPaneText(1), "System Channel");
    status.UpdateWindow();
    Pump();
    EXPECT_TRUE(status.SetPaneText(1, "System Channel"));
    CRect update;
    EXPECT_FALSE(status.GetUpdateRect(&update));
    EXPECT_TRUE(status.SetPaneText(2, "10.0.0.7"));
    EXPECT_TRUE(status.GetUpdateRect(&update));
    CRect pane;
    status.GetItemRect(2, &pane);
    EXPECT_TRUE(CRect().IntersectRect(&update, &pane));
    // Waiting texts reach the control at the next update.
    EXPECT_TRUE(status.SetPaneText(3, " Online", FALSE));
    EXPECT_EQ(testsupport::StatusPaneText(3), " Offline ");
    status.UpdateAllPanes(FALSE, TRUE);
    EXPECT_EQ(testsupport::StatusPaneText(3), " Online");
    EXPECT_FALSE(status.SetPaneText(9, "x"));
}

class CDrawingStatusBar : public CStatusBar {
public:
    std::vector<UINT> drawn;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override { drawn.push_back(lpDrawItemStruct->itemID); }
};

TEST(StatusBar, OwnerDrawnPaneIsDrawnByTheBarThroughReflection)
{
    BarsFrame f;
    CDrawingStatusBar status;
    ASSERT_TRUE(status.Create(Frame()));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 4));
    status.SetPaneInfo(2, 61450, SBPS_OWNERDRAW, 80);
    Frame()->RecalcLayout();
    status.Invalidate();
    status.UpdateWindow();
    Pump();
    EXPECT_EQ(status.drawn, std::vector<UINT> { 2 });
}

TEST(StatusBar, LockIndicatorsShowTheKeysState)
{
    BarsFrame f;
    CStatusBar status;
    ASSERT_TRUE(status.Create(Frame()));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 7));
    Frame()->RecalcLayout();
    const bool capsOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    f.Idle();
    EXPECT_EQ(testsupport::StatusPaneText(4), capsOn ? "CAP" : "");
    Input::Key(VK_CAPITAL);
    Pump();
    f.Idle();
    EXPECT_EQ(testsupport::StatusPaneText(4), capsOn ? "" : "CAP");
    EXPECT_EQ(status.GetPaneText(4), CString("CAP")); // the bar keeps the text; the control shows it when enabled
}

TEST(Bars, AnIdlePassThatChangesNothingRepaintsNothing)
{
    BarsFrame f;
    CToolBar bar;
    ASSERT_TRUE(MakeToolBar(bar));
    CStatusBar status;
    ASSERT_TRUE(status.Create(Frame()));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 7));
    Frame()->RecalcLayout();
    f.Idle();
    Frame()->UpdateWindow();
    Pump();
    f.app.OnIdle(0); // no pump: what the pass invalidated is still to be painted
    CRect update;
    EXPECT_FALSE(bar.GetUpdateRect(&update));
    EXPECT_FALSE(status.GetUpdateRect(&update));
    // A state that changes repaints its button: the guarded command's update handler disables it.
    bar.SetButtonInfo(4, ID_TEST_GUARDED, TBBS_BUTTON, 3);
    Frame()->UpdateWindow();
    Pump();
    f.app.OnIdle(0);
    EXPECT_TRUE(bar.GetUpdateRect(&update));
    CRect button;
    bar.GetItemRect(4, &button);
    EXPECT_EQ(update, button);
}

} // namespace
