// The command route of a frame (active view, its document, the frame, the application), command states as the
// idle pass and the menu pass compute them, and the re-test of menu and accelerator commands.
#include "FrameFixture.h"

#include "afx/Menu.h"
#include "support/CommandState.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/Pump.h"
#include "win/commctrl.h"
#include "win/menu.h"

#include <gtest/gtest.h>

namespace {

using namespace framefixture;
using testsupport::QueryCommandState;

// Sends one command to the frame and returns the names logged by the handlers that ran.
// SendMessage returns after they have finished, so the log is complete. A high word of 0 with no
// lParam is a menu command and 1 an accelerator; with a window in lParam the high word is a
// control's notification code.
std::string Route(UINT nID, WPARAM high = 0, LPARAM lParam = 0)
{
    CallLog().clear();
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(nID, high), lParam);
    return JoinedCallLog();
}

TEST(Routing, CommandsReachViewDocumentFrameAndApplicationInThatOrder)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    // ID_TEST_ALL shows that the first handler ends the route: the log holds just "view", and just
    // "frame" once the view is gone.
    const struct {
        UINT id;
        const char* withView;
        const char* withoutView;
    } cases[] = {
        { ID_TEST_VIEW, "view", "" },
        { ID_TEST_DOC, "doc", "" }, // the document is reached through its view
        { ID_TEST_FRAME, "frame", "frame" },
        { ID_TEST_APP, "app", "app" },
        { ID_TEST_ALL, "view", "frame" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Route(c.id), c.withView) << c.id;
    // Kept so that the same view can be made active again at the end, which must bring the full
    // route back.
    CView* view = View();
    Frame()->SetActiveView(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(Route(c.id), c.withoutView) << c.id;
    Frame()->SetActiveView(view);
    EXPECT_EQ(Route(ID_TEST_ALL), "view");
}

// A bar-like child of the frame that hands its children's notifications to its owner, as control bars do.
class CForwardingBar : public CWnd {
public:
    // The message goes on unchanged to the parent, and the answer comes back in *pResult. TRUE
    // says it has been dealt with, so the bar does no routing of its own.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        *pResult = GetParent()->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
};

TEST(Routing, NotificationFromAControlInsideABarReachesTheView)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    CForwardingBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), Frame(), 0xE880));
    CWnd tree;
    ASSERT_TRUE(tree.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &bar, IDC_BAR_TREE));
    // The tree sends nothing itself; the header is filled in as if it had, and the message goes to
    // its parent, the bar, as a control's notification does.
    NMHDR nm { tree.m_hWnd, IDC_BAR_TREE, static_cast<UINT>(NM_CLICK) };
    CallLog().clear();
    // The 7 has to travel back through the frame and the bar's *pResult, so this checks the return
    // path as well as the way to the view.
    EXPECT_EQ(bar.SendMessage(WM_NOTIFY, IDC_BAR_TREE, reinterpret_cast<LPARAM>(&nm)), 7);
    EXPECT_EQ(JoinedCallLog(), "view:notify");
    // The child goes first, as destroying the bar would take the tree's window with it.
    tree.DestroyWindow();
    bar.DestroyWindow();
}

TEST(Routing, CommandStatesFollowHandlersAndUpdateHandlers)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    const struct {
        UINT id;
        bool enabled;
        bool checked;
        const char* text;
    } cases[] = {
        { ID_TEST_FRAME, true, false, "" },               // a handler, no update handler
        { ID_TEST_DOC, true, false, "" },                 // a handler further along the route
        { ID_TEST_NOBODY, false, false, "" },             // nothing: disabled
        { ID_TEST_GUARDED, false, false, "" },            // the update handler decides
        { ID_TEST_UPDATE_ONLY, true, false, "Enabled by update" },
        { ID_TEST_CHECKED, true, true, "" },              // checked by its update, enabled by its handler
        { 0xF060 /* SC_CLOSE */, true, false, "" },       // system commands are never disabled for want of a handler
    };
    for (const auto& c : cases) {
        const testsupport::CommandState state = QueryCommandState(c.id);
        EXPECT_EQ(state.enabled, c.enabled) << c.id;
        EXPECT_EQ(state.checked, c.checked) << c.id;
        EXPECT_EQ(state.text, c.text) << c.id;
    }
    // The same id now gives another answer with nothing but the frame's flag changed, so the state
    // is worked out at each query.
    Frame()->m_bGuardEnabled = TRUE;
    EXPECT_TRUE(QueryCommandState(ID_TEST_GUARDED).enabled);
}

TEST(Routing, MenuAndAcceleratorCommandsAreTestedAgainControlCommandsAreNot)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    // The guard is still off here, so the command is dropped before its handler can log anything.
    EXPECT_EQ(Route(ID_TEST_GUARDED), "");                 // from a menu
    EXPECT_EQ(Route(ID_TEST_GUARDED, 1), "");              // from an accelerator
    CWnd button;
    // The button shares the guarded command's id and is not shown; the test needs it just for a
    // window handle to put in lParam.
    ASSERT_TRUE(button.Create("BUTTON", "b", WS_CHILD, CRect(0, 0, 10, 10), Frame(), ID_TEST_GUARDED));
    // A window in lParam marks a control's command, which is not tested again: the handler runs
    // although its update handler would disable it.
    EXPECT_EQ(Route(ID_TEST_GUARDED, 0 /* BN_CLICKED */, reinterpret_cast<LPARAM>(button.m_hWnd)), "frame:guarded");
    Frame()->m_bGuardEnabled = TRUE;
    EXPECT_EQ(Route(ID_TEST_GUARDED), "frame:guarded");
    button.DestroyWindow();
}

TEST(Routing, MenuPassSetsStatesAndUpdatesSubmenuItemsByTheirOwnId)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    HMENU popup = ::CreatePopupMenu();
    if (!popup)
        GTEST_SKIP() << "menus are not available yet";
    HMENU languages = ::CreatePopupMenu();
    ::AppendMenu(languages, MF_STRING, 28416, "English");
    ::AppendMenu(popup, MF_STRING, ID_TEST_FRAME, "Frame");
    ::AppendMenu(popup, MF_STRING, ID_TEST_NOBODY, "Nobody");
    ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(popup, MF_STRING, ID_TEST_CHECKED, "Checked");
    ::AppendMenu(popup, MF_STRING | MF_GRAYED, ID_TEST_UPDATE_ONLY, "Update only");
    ::AppendMenu(popup, MF_STRING, 0xF060, "Close");
    ::AppendMenu(popup, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(languages), "Language");
    // An item made with MF_POPUP gets no command id of its own from AppendMenu, so one is set here
    // by position. The separator counts too, which makes "Language" number 6.
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    info.wID = ID_TEST_LANGUAGE;
    ASSERT_TRUE(::SetMenuItemInfo(popup, 6, TRUE, &info));

    // Sent by hand in place of opening the menu: SendMessage returns with the states already set,
    // so they can be read at once.
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    const auto state = [&](UINT pos) { return ::GetMenuState(popup, pos, MF_BYPOSITION); };
    EXPECT_FALSE(state(0) & MF_GRAYED);
    EXPECT_TRUE(state(1) & MF_GRAYED);
    EXPECT_TRUE(state(3) & MF_CHECKED);
    // Appended as grayed, so the update handler must have enabled it during the pass.
    EXPECT_FALSE(state(4) & MF_GRAYED);
    EXPECT_FALSE(state(5) & MF_GRAYED);
    EXPECT_EQ(Frame()->m_languageUpdates, 1);
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_EQ(Frame()->m_languageUpdates, 2); // every time the menu opens

    // The system menu keeps its states.
    ::EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
    // The high word of lParam marks the system menu, for which the pass is left out. Otherwise
    // item 0, grayed by hand just above, would be enabled again because the frame has a handler
    // for it.
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, TRUE));
    EXPECT_TRUE(state(0) & MF_GRAYED);
    ::DestroyMenu(popup);
}

TEST(Routing, PopupOwnedByTheViewKeepsTheCallersStatesAndSendsTheCommandAfterwards)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, ID_TEST_NOBODY, "Nobody"); // enabled by the caller, handled by nobody
    ::AppendMenu(popup, MF_STRING | MF_GRAYED, ID_TEST_FRAME, "Frame"); // grayed by the caller
    ::AppendMenu(popup, MF_STRING, ID_TEST_VIEW, "View");
    // Both flags start at the opposite of what is expected, so the test fails if the inspection
    // does not run.
    bool nobodyEnabled = false;
    bool frameEnabled = true;
    // Inspection and choice are set up beforehand, because TrackPopupMenu runs its own loop and
    // returns after the menu has closed.
    testsupport::MenuScript::Inspect([&](const testsupport::MenuSnapshot& menu) {
        nobodyEnabled = menu.Find(ID_TEST_NOBODY) && menu.Find(ID_TEST_NOBODY)->enabled;
        frameEnabled = menu.Find(ID_TEST_FRAME) && menu.Find(ID_TEST_FRAME)->enabled;
    });
    testsupport::MenuScript::ChooseId(ID_TEST_VIEW);
    CallLog().clear();
    CRect rect;
    View()->GetWindowRect(&rect);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.left + 20, rect.top + 20, 0, View()->m_hWnd, nullptr);
    // The view owns this menu, so the frame's update pass does not touch it: an item without a
    // handler stays enabled, and one with a handler stays gray.
    EXPECT_TRUE(nobodyEnabled);
    EXPECT_FALSE(frameEnabled);
    EXPECT_EQ(JoinedCallLog(), ""); // not yet: the command is posted
    testsupport::Pump();
    EXPECT_EQ(JoinedCallLog(), "view");
    ::DestroyMenu(popup);
}

TEST(Routing, BarMenuOpenedByAltLetterShowsTheRoutesStatesAndRecentFiles)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    // Opening a document puts its file on the recent list, which the menu item further down has to
    // show.
    const std::string path = WriteDocFile("recent.tst", "r", 1);
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    HMENU file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, ID_TEST_FRAME, "&Frame");
    ::AppendMenu(file, MF_STRING, ID_TEST_NOBODY, "&Nobody");
    ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(file, MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    CMenu* barMenu = CMenu::FromHandle(bar);
    ASSERT_TRUE(Frame()->SetMenu(barMenu));
    EXPECT_EQ(Frame()->GetMenu()->m_hMenu, bar);
    // Alt+F is sent as keyboard input, so the frame must be in front and the focus inside it
    // before the keys arrive.
    Frame()->SetForegroundWindow();
    View()->SetFocus();
    testsupport::Pump();

    testsupport::MenuSnapshot seen;
    // The snapshot is copied out, since it is examined after the menu has closed; the pointers
    // found later point into this copy.
    testsupport::MenuScript::Inspect([&](const testsupport::MenuSnapshot& menu) { seen = menu; });
    testsupport::MenuScript::ChoosePath("File/Frame");
    CallLog().clear();
    testsupport::Input::Chord("Alt+F");
    testsupport::Pump();
    EXPECT_EQ(JoinedCallLog(), "frame");
    const testsupport::MenuItemSnapshot* nobody = seen.Find(ID_TEST_NOBODY);
    const testsupport::MenuItemSnapshot* recent = seen.Find(ID_FILE_MRU_FILE1);
    ASSERT_NE(nobody, nullptr);
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(nobody->enabled);
    EXPECT_TRUE(seen.Find(ID_TEST_FRAME)->enabled);
    // The placeholder "Recent File" has been replaced as the menu opened: a numbered mnemonic in
    // front, the file's name at the end.
    EXPECT_TRUE(recent->text.starts_with("&1 ")) << recent->text;
    EXPECT_TRUE(recent->text.ends_with("recent.tst")) << recent->text;
    EXPECT_TRUE(recent->enabled);
}

} // namespace
