// Nothing the user can click does nothing: every item of the main frame's menus (submenus too) and every button of
// its tool bars that shows enabled reaches a handler through the frame's command routing. The commands are walked
// in the states that enable the most of them: an empty project, a project with a selected network, online, and a
// launch by the host.
#include "StartupFixture.h"

#include "afx/Menu.h"
#include "afx/View.h"
#include "support/Pump.h"
#include "win/commctrl.h"

#include <set>
#include <sstream>

namespace {

using namespace apptest;

// The frame's routing answers whether a handler exists without calling it.
bool Handled(CMainFrame& f, UINT id)
{
    AFX_CMDHANDLERINFO info {};
    return f.OnCmdMsg(id, CN_COMMAND, nullptr, &info) != FALSE;
}

// Each popup is prepared as the menu loop prepares it when it opens, then its enabled commands are gathered.
void CollectMenu(CMainFrame& f, HMENU menu, std::set<UINT>& enabled, std::set<UINT>& all)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (const HMENU sub = ::GetSubMenu(menu, i)) {
            f.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, FALSE));
            CollectMenu(f, sub, enabled, all);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (id == 0 || (state & MF_SEPARATOR))
            continue;
        all.insert(id);
        if ((state & (MF_GRAYED | MF_DISABLED)) == 0)
            enabled.insert(id);
    }
}

// The bars' states after an idle pass, as the user sees the buttons.
void CollectToolBar(CToolBar& bar, std::set<UINT>& enabled, std::set<UINT>& all)
{
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i) {
        const UINT id = bar.GetItemID(i);
        if (id == ID_SEPARATOR)
            continue;
        all.insert(id);
        if ((bar.GetButtonStyle(i) & TBBS_DISABLED) == 0)
            enabled.insert(id);
    }
}

class CommandHandlersTest : public StartupTest {
protected:
    // The commands that show enabled with no handler behind them, by where they are.
    std::string Unhandled()
    {
        CMainFrame& f = *Frame();
        theApp.OnIdle(0);
        testsupport::Pump();
        std::set<UINT> menuEnabled, toolEnabled;
        CollectMenu(f, f.GetMenu()->GetSafeHmenu(), menuEnabled, m_all);
        CollectToolBar(f.m_wndToolBar, toolEnabled, m_all);
        CollectToolBar(f.m_wndNetworkToolBar, toolEnabled, m_all);
        m_enabled.insert(menuEnabled.begin(), menuEnabled.end());
        m_enabled.insert(toolEnabled.begin(), toolEnabled.end());
        std::ostringstream out;
        for (const UINT id : menuEnabled)
            if (!Handled(f, id))
                out << "menu " << id << "; ";
        for (const UINT id : toolEnabled)
            if (!Handled(f, id))
                out << "button " << id << "; ";
        return out.str();
    }

    void AddSelectedNetwork()
    {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_nScannerAddress = 0;
        Doc()->m_networks.push_back(network);
        g_selectedNetwork = 0;
    }

    std::set<UINT> m_enabled; // every command seen enabled in some state
    std::set<UINT> m_all;     // every command of the menus and bars
};

TEST_F(CommandHandlersTest, EveryEnabledMenuItemAndButtonHasAHandler)
{
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    EXPECT_EQ(Unhandled(), "") << "an empty project";
    AddSelectedNetwork();
    EXPECT_EQ(Unhandled(), "") << "a project with a selected network";
    Doc()->m_bOnline = 1;
    EXPECT_EQ(Unhandled(), "") << "online";

    // The walk saw the whole frame: the menus' and bars' commands, and the file commands enabled on the way.
    EXPECT_GE(m_all.size(), 40u);
    for (const UINT id : { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_APP_ABOUT })
        EXPECT_EQ(m_enabled.count(id), 1u) << id;
    // Printing is enabled once there is a network to print, and handled.
    for (const UINT id : { ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW })
        EXPECT_EQ(m_enabled.count(id), 1u) << id;
}

TEST_F(CommandHandlersTest, UnderAHostLaunchEveryEnabledCommandHasAHandler)
{
    ASSERT_TRUE(StartProgram(HostArguments(DrivePath("work\\line_a_b"))));
    testsupport::Pump();
    AddSelectedNetwork();
    Doc()->m_bOnline = 1;
    EXPECT_EQ(Unhandled(), "");
}

// A view that prints, as the program's view will: Print and Print Preview follow the project's networks.
class CPrintingView : public CView {
public:
    void OnDraw(CDC*) override { }
    afx_msg void OnPrint() { }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPrintingView, CView)
    ON_COMMAND(ID_FILE_PRINT, &CPrintingView::OnPrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CPrintingView::OnPrint)
END_MESSAGE_MAP()

bool ButtonEnabled(const CToolBar& bar, UINT id)
{
    return (bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DISABLED) == 0;
}

TEST_F(CommandHandlersTest, PrintFollowsTheNetworksOnceAViewPrints)
{
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    CMainFrame& f = *Frame();
    CView* program = f.GetActiveView();
    auto* view = new CPrintingView; // deleted with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &f, AFX_IDW_PANE_FIRST + 1, nullptr));
    Doc()->AddView(view);
    f.SetActiveView(view);

    theApp.OnIdle(0);
    EXPECT_FALSE(ButtonEnabled(f.m_wndToolBar, ID_FILE_PRINT));
    EXPECT_FALSE(ButtonEnabled(f.m_wndToolBar, ID_FILE_PRINT_PREVIEW));
    AddSelectedNetwork();
    theApp.OnIdle(0);
    EXPECT_TRUE(ButtonEnabled(f.m_wndToolBar, ID_FILE_PRINT));
    EXPECT_TRUE(ButtonEnabled(f.m_wndToolBar, ID_FILE_PRINT_PREVIEW));

    // The program's own view prints too: back to it, Print stays enabled while the network is there.
    f.SetActiveView(program);
    Doc()->RemoveView(view);
    view->DestroyWindow();
    theApp.OnIdle(0);
    EXPECT_TRUE(ButtonEnabled(f.m_wndToolBar, ID_FILE_PRINT));
}

} // namespace
