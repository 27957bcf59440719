// The cool tool bar's own mechanics: deleting buttons keeps no separator at an end, command states reach the control
// only when they change, the layout of an empty bar, the floating and docking notices, presses on empty space and
// the button texts of the five text types.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "afx/DockBar.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/ToolBarButtons.h"

#include <gtest/gtest.h>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;

namespace {

// Counts what reaches the control and the bar's own notices.
class ProbeBar : public CUICoolToolBar {
public:
    // Building a bar and its first command update may also send TB_SETSTATE, so the tests set this
    // to 0 just before the step they measure.
    int m_nSetStates = 0;
    int m_nFloatingChanges = 0;
    int m_nAlignmentChanges = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The comparison adds 1 for TB_SETSTATE and 0 for any other message; the message is then
        // passed on, so the control still changes state.
        m_nSetStates += message == TB_SETSTATE;
        return CUICoolToolBar::WindowProc(message, wParam, lParam);
    }
    void OnFloatingChanged(BOOL bFloating) override
    {
        // Counting comes before the base call, which still runs, so the bar behaves as it would
        // without the probe.
        ++m_nFloatingChanges;
        CUICoolToolBar::OnFloatingChanged(bFloating);
    }
    void OnDockAlignmentChanged(DWORD dwAlignment) override
    {
        ++m_nAlignmentChanges;
        CUICoolToolBar::OnDockAlignmentChanged(dwAlignment);
    }
};

constexpr UINT kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;

// A bar of the given buttons docked at the frame's top.
void MakeBar(CUikitFrame& frame, CUICoolToolBar& bar, const std::vector<UINT>& ids)
{
    // The ASSERT_ macros return from the enclosing function, which is why this helper returns
    // void.
    ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
    // An empty list goes in as a null pointer with a count of 0, which the empty-bar test relies
    // on.
    ASSERT_TRUE(bar.SetButtons(ids.empty() ? nullptr : ids.data(), static_cast<int>(ids.size())));
    bar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    frame.DockControlBar(&bar);
    // Layout and pending messages are finished here, so callers can read item rectangles and
    // docking state at once.
    frame.RecalcLayout();
    Pump();
}

TEST(CoolToolBarMechanics, NoSeparatorStaysAtAnEndAfterADelete)
{
    UikitApp a;
    CUICoolToolBar bar;
    MakeBar(*a.frame, bar,
        { ID_EDIT_ADD, ID_SEPARATOR, ID_EDIT_REMOVE, ID_NETWORK_ONLINE, ID_SEPARATOR, ID_NETWORK_SCAN });
    // Deleting index 0 would leave the separator in front, so it goes too: six entries become
    // four.
    ASSERT_TRUE(bar.SendMessage(TB_DELETEBUTTON, 0));
    EXPECT_EQ(testsupport::ToolBarButtonIds(bar),
        (std::vector<UINT> { ID_EDIT_REMOVE, ID_NETWORK_ONLINE, ID_SEPARATOR, ID_NETWORK_SCAN }));
    // Index 3 is now ID_NETWORK_SCAN. Without it the separator at index 2 would be last, so only
    // the first two buttons remain.
    ASSERT_TRUE(bar.SendMessage(TB_DELETEBUTTON, 3));
    EXPECT_EQ(testsupport::ToolBarButtonIds(bar), (std::vector<UINT> { ID_EDIT_REMOVE, ID_NETWORK_ONLINE }));
    // A delete in the middle leaves its neighbours; a failed one changes nothing.
    ASSERT_TRUE(bar.SendMessage(TB_DELETEBUTTON, 1));
    // One button is left, so index 5 does not exist and the control refuses the delete.
    EXPECT_FALSE(bar.SendMessage(TB_DELETEBUTTON, 5));
    EXPECT_EQ(testsupport::ToolBarButtonIds(bar), (std::vector<UINT> { ID_EDIT_REMOVE }));
    ASSERT_TRUE(bar.SendMessage(TB_DELETEBUTTON, 0));
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 0);
    Pump();

    // Moving a button keeps the bar's order as the control reports it.
    CUICoolToolBar moved;
    MakeBar(*a.frame, moved, { ID_EDIT_ADD, ID_EDIT_REMOVE, ID_NETWORK_ONLINE });
    // The button from index 0 ends at index 2 and the two others each move one place left.
    EXPECT_TRUE(moved.MoveButton(0, 2));
    // Index 7 lies outside the three buttons; the order checked below is still that of the first
    // move.
    EXPECT_FALSE(moved.MoveButton(0, 7));
    EXPECT_EQ(testsupport::ToolBarButtonIds(moved),
        (std::vector<UINT> { ID_EDIT_REMOVE, ID_NETWORK_ONLINE, ID_EDIT_ADD }));
}

TEST(CoolToolBarMechanics, CommandStatesReachTheControlOnlyWhenTheyChange)
{
    UikitApp a;
    ProbeBar bar;
    MakeBar(*a.frame, bar, { ID_FILE_NEW, ID_SEPARATOR, ID_NETWORK_SCAN, ID_EDIT_ADD });
    // This first pass settles every button's state, so the second pass below has nothing to change
    // and must send nothing.
    bar.OnUpdateCmdUI(a.frame, TRUE);
    EXPECT_TRUE(bar.SendMessage(TB_GETSTATE, ID_FILE_NEW) & TBSTATE_ENABLED);
    EXPECT_FALSE(bar.SendMessage(TB_GETSTATE, ID_NETWORK_SCAN) & TBSTATE_ENABLED); // nobody handles it
    bar.m_nSetStates = 0;
    bar.OnUpdateCmdUI(a.frame, TRUE);
    EXPECT_EQ(bar.m_nSetStates, 0);

    // SetCheck: 1 checks, 2 is indeterminate, 0 clears both; each change is one TB_SETSTATE.
    CCoolToolBarCmdUI state;
    // The command object is filled by hand with the bar and the command, so each call acts on this
    // one button outside a full update pass.
    state.m_pOther = &bar;
    state.m_nID = ID_EDIT_ADD;
    // The rows depend on their order, as each starts from the state the row before left: the first
    // 1 sends a message, the second 1 finds the button already checked and sends none.
    const struct {
        int check;
        UINT expected;
        int sends;
    } cases[] = { { 1, TBSTATE_CHECKED, 1 }, { 1, TBSTATE_CHECKED, 0 }, { 2, TBSTATE_INDETERMINATE, 1 },
        { 0, 0, 1 }, { 0, 0, 0 } };
    for (const auto& c : cases) {
        bar.m_nSetStates = 0;
        state.SetCheck(c.check);
        // The mask drops the other state bits, such as TBSTATE_ENABLED, so only the check state is
        // compared.
        EXPECT_EQ(bar.SendMessage(TB_GETSTATE, ID_EDIT_ADD) & (TBSTATE_CHECKED | TBSTATE_INDETERMINATE),
            static_cast<LRESULT>(c.expected));
        EXPECT_EQ(bar.m_nSetStates, c.sends) << c.check;
    }
    bar.m_nSetStates = 0;
    // Two equal calls in a row: the first changes the state and sends one message, the second
    // sends none.
    state.Enable(FALSE);
    state.Enable(FALSE);
    EXPECT_EQ(bar.m_nSetStates, 1);
    EXPECT_FALSE(bar.SendMessage(TB_GETSTATE, ID_EDIT_ADD) & TBSTATE_ENABLED);
}

TEST(CoolToolBarMechanics, AnEmptyBarDockedAtTheTopMeasuresHalfAButtonWide)
{
    UikitApp a;
    CUICoolToolBar bar;
    MakeBar(*a.frame, bar, {});
    const CSize button = bar.GetToolBarCtrl().GetButtonSize();
    ASSERT_FALSE(bar.IsFloating());
    // The second argument chooses the direction: a horizontal bar halves the width, a vertical one
    // the height. With a 24 x 22 button that gives 12 x 22 and 24 x 11.
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(button.cx / 2, button.cy));
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE), CSize(button.cx, button.cy / 2));
    a.frame->FloatControlBar(&bar, CPoint(300, 300));
    Pump();
    // Once floating, the empty bar measures a whole button, even for the same arguments.
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), button);
}

TEST(CoolToolBarMechanics, FloatingAndDockingAgainEachTellTheBarOnce)
{
    UikitApp a;
    ProbeBar bar;
    MakeBar(*a.frame, bar, { ID_FILE_NEW, ID_EDIT_ADD });
    // Notices from creating and first docking the bar are left out of the count.
    bar.m_nFloatingChanges = 0;
    a.frame->FloatControlBar(&bar, CPoint(300, 300));
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_EQ(bar.m_nFloatingChanges, 1);
    a.frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    Pump();
    EXPECT_FALSE(bar.IsFloating());
    // The count runs on from the floating step: one notice for floating plus one for docking at
    // the left.
    EXPECT_EQ(bar.m_nFloatingChanges, 2);
    // Moves that change neither leave the notices alone.
    bar.m_nAlignmentChanges = 0;
    a.frame->RecalcLayout();
    Pump();
    EXPECT_EQ(bar.m_nFloatingChanges, 2);
    EXPECT_EQ(bar.m_nAlignmentChanges, 0);
}

TEST(CoolToolBarMechanics, WithoutClickAnywhereAPressOnEmptySpaceDoesNothing)
{
    // Each pass builds its own application and bar, because the first pass leaves its bar
    // floating.
    for (const BOOL anywhere : { TRUE, FALSE }) {
        SCOPED_TRACE(anywhere ? "anywhere" : "buttons only");
        UikitApp a;
        CUICoolToolBar bar;
        MakeBar(*a.frame, bar, { ID_FILE_NEW, ID_SEPARATOR, ID_EDIT_ADD });
        bar.SetClickAnywhere(anywhere);
        CRect separator;
        // Index 1 is the separator, which gives a point inside the bar that belongs to no button.
        bar.GetToolBarCtrl().GetItemRect(1, &separator);
        const POINT from = Input::At(bar.m_hWnd, separator.CenterPoint().x, separator.CenterPoint().y);
        // The drag ends 80 pixels right and 300 below its start, well away from the top dock.
        Input::Drag({ from, POINT { from.x + 40, from.y + 200 }, POINT { from.x + 80, from.y + 300 } });
        Pump();
        EXPECT_EQ(bar.IsFloating() != FALSE, anywhere != FALSE);
        if (anywhere)
            continue;
        // A press on a button still presses it.
        const CRect button = [&] {
            CRect r;
            bar.GetToolBarCtrl().GetItemRect(bar.CommandToIndex(ID_FILE_NEW), &r);
            return r;
        }();
        // Emptying the log leaves only the command that the click below causes.
        a.frame->m_log.clear();
        Input::Click(Input::At(bar.m_hWnd, button.CenterPoint().x, button.CenterPoint().y));
        Pump();
        EXPECT_EQ(a.frame->m_log, std::vector<std::string> { "new" });
    }
}

TEST(CoolToolBarMechanics, TextTypesGiveThePromptTheTipTheMenuTextOrNothing)
{
    UikitApp a;
    CUICoolToolBar bar;
    // A command without a string resource, so its text is expected to be empty for every type.
    constexpr UINT kNoString = 4711;
    MakeBar(*a.frame, bar, { ID_FILE_NEW, ID_EDIT_ADD, kNoString });
    CString full;
    ASSERT_TRUE(full.LoadString(ID_FILE_NEW));
    // The resource holds the prompt, a newline and the tip. A position above 0 proves that the
    // newline exists and the prompt is not empty.
    const int newline = full.Find('\n');
    ASSERT_GT(newline, 0);
    const CString prompt = full.Left(newline), tip = full.Mid(newline + 1);
    auto text = [&](UINT nID) { return bar.GetButtonText(bar.CommandToIndex(nID)); };
    // Types 2 and 3 both give the menu text with its ampersand. Type 9 is stored as 4 and gives no
    // text.
    const struct {
        int type;
        CString newText;
    } cases[] = { { 0, prompt }, { 1, tip }, { 2, "&New" }, { 3, "&New" }, { 4, "" }, { 9, "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        bar.SetButtonTextType(0, 0xFFFF, c.type);
        EXPECT_EQ(bar.GetButtonTextType(), std::min(c.type, 4));
        EXPECT_EQ(text(ID_FILE_NEW), c.newText);
        EXPECT_EQ(text(kNoString), "");
    }
    // Only the commands in the range change; the menu has no Add item.
    bar.SetButtonTextType(0, 0xFFFF, 0);
    // A range whose ends are equal touches one command, so ID_FILE_NEW keeps the prompt set just
    // before.
    bar.SetButtonTextType(ID_EDIT_ADD, ID_EDIT_ADD, 2);
    EXPECT_EQ(text(ID_FILE_NEW), prompt);
    EXPECT_EQ(text(ID_EDIT_ADD), "");
}

} // namespace
