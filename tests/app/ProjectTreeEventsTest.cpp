// The Project List's events as the user makes them: clicks, double clicks and arrow keys choose the network the
// canvas shows, and a right click offers the PROJECT menu with the items that apply.
#include "ProjectTreeFixture.h"

#include "app/TessarinView.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/VirtualClock.h"

namespace {

using namespace apptest;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MouseButton;

class ProjectTreeEventsTest : public ProjectTreeInputTest {
protected:
    HTREEITEM Child(int n)
    {
        HTREEITEM item = Tree().GetChildItem(Tree().GetRootItem());
        while (item != nullptr && n-- > 0)
            item = Tree().GetNextSiblingItem(item);
        return item;
    }

    POINT Centre(HTREEITEM item)
    {
        CRect rect;
        Tree().GetItemRect(item, &rect, TRUE);
        return Input::At(Tree().m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
    }

    POINT EmptySpace()
    {
        CRect rect;
        Tree().GetClientRect(&rect);
        return Input::At(Tree().m_hWnd, 10, rect.bottom - 10);
    }

    void Do(void (*input)(POINT, MouseButton), POINT at, MouseButton button = MouseButton::Left)
    {
        input(at, button);
        testsupport::Pump();
        testsupport::VirtualClock::Advance(1000); // no double click of two separate clicks
    }

    bool CanvasInvalid() { return ::GetUpdateRect(View().m_hWnd, nullptr, FALSE) != FALSE; }

    // The labels of the enabled items of the menu the right click at the point shows.
    std::string MenuAt(POINT at)
    {
        std::string enabled;
        MenuScript::Inspect([&](const testsupport::MenuSnapshot& menu) {
            for (const testsupport::MenuItemSnapshot& item : menu.items) {
                if (!item.separator && item.enabled)
                    enabled += (enabled.empty() ? "" : ", ") + item.label;
            }
        });
        MenuScript::Cancel();
        Do(Input::Click, at, MouseButton::Right);
        return enabled;
    }
};

TEST_F(ProjectTreeEventsTest, ClicksKeysAndDoubleClicksChooseTheNetwork)
{
    AddNetwork(0, 1, 2, 0, 1);
    AddNetwork(0, 1, 5, 0, 2);
    g_selectedNetwork = 0;
    Fill();

    Do(Input::Click, Centre(Child(1)));
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_EQ(View().m_treeEdit.nProjectItemData, 0x105);
    Do(Input::Click, Centre(Tree().GetRootItem())); // the root changes nothing
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_EQ(View().m_treeEdit.nProjectItemData, 0xFFFF);

    // The canvas is invalidated when the selection reaches a network, not the root.
    ::ValidateRect(View().m_hWnd, nullptr);
    Tree().SelectItem(Child(0));
    EXPECT_TRUE(CanvasInvalid());
    ::ValidateRect(View().m_hWnd, nullptr);
    Tree().SelectItem(Tree().GetRootItem());
    EXPECT_FALSE(CanvasInvalid());

    Do(Input::DoubleClick, Centre(Child(0)));
    EXPECT_EQ(g_selectedNetwork, 0);
    Input::Key(VK_DOWN);
    testsupport::Pump();
    EXPECT_EQ(g_selectedNetwork, 1);

    // An item whose network has moved names no network: the selection stays.
    Document().m_networks[1]->m_nSlot = 7;
    Do(Input::Click, Centre(Child(0)));
    Do(Input::Click, Centre(Child(1)));
    EXPECT_EQ(g_selectedNetwork, 0);

    // A tree that still lists networks the document no longer holds.
    Document().DeleteAllNetworks();
    g_selectedNetwork = 0;
    Do(Input::Click, Centre(Child(0)));
    EXPECT_EQ(g_selectedNetwork, -1);
}

TEST_F(ProjectTreeEventsTest, TheNameEditLosesItsFocusBeforeTheNetworkChanges)
{
    AddNetwork(0, 1, 2, 0, 1);
    AddNetwork(0, 1, 5, 0, 2);
    g_selectedNetwork = 0;
    Fill();

    CEdit& edit = View().m_treeEdit.editName;
    edit.MoveWindow(10, 10, 120, 20);
    edit.ShowWindow(SW_SHOW);
    edit.SetFocus();
    static int selectedAtFocusLoss = -2;
    static WNDPROC previous = nullptr;
    previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(edit.m_hWnd, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_KILLFOCUS)
                selectedAtFocusLoss = g_selectedNetwork;
            return ::CallWindowProc(previous, hwnd, message, wParam, lParam);
        })));
    ASSERT_EQ(::GetFocus(), edit.m_hWnd);

    // As a command that selects another item does, while the name is being typed.
    Tree().SelectItem(Child(1));
    testsupport::Pump();
    EXPECT_EQ(selectedAtFocusLoss, 0);
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_FALSE(edit.IsWindowVisible());
    ::SetWindowLongPtr(edit.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

TEST_F(ProjectTreeEventsTest, TheProjectMenuEnablesWhatAppliesToTheItemUnderTheCursor)
{
    AddNetwork(0, 1, 0, 0, 1);    // master
    AddNetwork(0, 1, 1, 1, 2);    // slave
    AddNetwork(0, 1, 2, 0, 3, 4); // master the host does not list
    AddNetwork(0, 1, 3, 2, 4);    // undecided
    g_selectedNetwork = 0;
    Fill();

    EXPECT_EQ(MenuAt(EmptySpace()), "Add");
    View().m_clipboard.bNetworkFull = 1; // as after PROJECT > Copy
    EXPECT_EQ(MenuAt(Centre(Tree().GetRootItem())), "Add, Paste");
    View().m_clipboard.bNetworkFull = 0;
    EXPECT_EQ(MenuAt(Centre(Child(0))), "Copy, Delete, Properties...");
    EXPECT_EQ(g_selectedNetwork, 0);

    Document().m_bOnline = 1;
    EXPECT_EQ(MenuAt(EmptySpace()), "Update, Add");
    EXPECT_EQ(MenuAt(Centre(Tree().GetRootItem())), "Update, Add"); // the root offers what empty space does
    EXPECT_EQ(MenuAt(Centre(Child(0))), "Scan DeviceNet Network, Download, Upload, Update, Copy, Delete, Properties...");
    EXPECT_EQ(MenuAt(Centre(Child(1))), "Download, Update, Copy, Delete, Properties...");
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_EQ(Tree().GetSelectedItem(), Child(1));
    EXPECT_EQ(MenuAt(Centre(Child(2))), "Update, Copy, Delete, Properties...");
    EXPECT_EQ(MenuAt(Centre(Child(3))), "Update, Copy, Delete, Properties...");

    // A network item while the document holds no networks: no menu (an unscripted one would fail the test).
    Document().DeleteAllNetworks();
    g_selectedNetwork = 2;
    Do(Input::Click, Centre(Child(1)), MouseButton::Right);
    EXPECT_EQ(g_selectedNetwork, -1);
    EXPECT_EQ(MenuScript::Shown().size(), 9u);
    // The root still offers its menu then.
    Document().m_bOnline = 0;
    EXPECT_EQ(MenuAt(Centre(Tree().GetRootItem())), "Add");
}

} // namespace
