// Notifications of the frame's trees and list reach the view: from a tree through the tab control, its bar and the
// frame; from the list through its bar and the frame, each once.
#include "StartupFixture.h"

#include "afx/View.h"
#include "resources/resource.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"

namespace {

using namespace apptest;
using testsupport::Input;
using testsupport::Pump;

// A view whose map names the notifications the program's view takes from the frame's controls.
class CRoutingView : public CView {
public:
    CRoutingView() = default;
    // Kept in order of arrival with repeats, so one comparison at the end shows a lost, doubled or
    // misplaced notification alike.
    std::vector<std::string> m_seen;
    void OnDraw(CDC*) override { }
    // The handlers share this to note their name and answer 0, the result that lets the control go
    // on with its default handling.
    void Seen(const char* what, LRESULT* pResult)
    {
        m_seen.push_back(what);
        *pResult = 0;
    }
    afx_msg void OnProjectSelChanged(NMHDR*, LRESULT* pResult) { Seen("project selchanged", pResult); }
    afx_msg void OnProjectDblClk(NMHDR*, LRESULT* pResult) { Seen("project dblclk", pResult); }
    afx_msg void OnProjectRClick(NMHDR*, LRESULT* pResult) { Seen("project rclick", pResult); }
    afx_msg void OnDevicesBeginDrag(NMHDR*, LRESULT* pResult) { Seen("devices begindrag", pResult); }
    afx_msg void OnDevicesDblClk(NMHDR*, LRESULT* pResult) { Seen("devices dblclk", pResult); }
    afx_msg void OnOutputDblClk(NMHDR*, LRESULT* pResult) { Seen("output dblclk", pResult); }
    DECLARE_MESSAGE_MAP()
};

// ON_NOTIFY matches code and control id together: NM_DBLCLK appears three times and is told apart
// by the id alone.
BEGIN_MESSAGE_MAP(CRoutingView, CView)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE_PROJECT, &CRoutingView::OnProjectSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE_PROJECT, &CRoutingView::OnProjectDblClk)
    ON_NOTIFY(NM_RCLICK, IDC_TREE_PROJECT, &CRoutingView::OnProjectRClick)
    ON_NOTIFY(TVN_BEGINDRAG, IDC_TREE_DEVICES, &CRoutingView::OnDevicesBeginDrag)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE_DEVICES, &CRoutingView::OnDevicesDblClk)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST_OUTPUT, &CRoutingView::OnOutputDblClk)
END_MESSAGE_MAP()

POINT ItemCentre(CTreeCtrl& tree, HTREEITEM item)
{
    CRect rect;
    // TRUE asks for the rectangle of the item's text only, so the centre lies on the label and not
    // on the empty part of the row.
    tree.GetItemRect(item, &rect, TRUE);
    return Input::At(tree.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
}

TEST_F(StartupTest, NotificationsOfTheTreesAndTheListReachTheView)
{
    ASSERT_TRUE(StartProgram());
    Pump();
    testsupport::VirtualClock::Advance(2100); // the splash, which takes the first click, has gone
    CMainFrame& f = *Frame();
    auto* view = new CRoutingView; // deleted with its window
    // The program's own view already has the id AFX_IDW_PANE_FIRST, so this second view takes the
    // next one.
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f, AFX_IDW_PANE_FIRST + 1,
        nullptr));
    // The frame hands on what it does not handle itself to its active view, so from here the
    // notifications end in this one.
    f.SetActiveView(view);

    const HTREEITEM root = f.m_treeProject.GetRootItem();
    Input::Click(ItemCentre(f.m_treeProject, root));
    Pump();
    // A second between the gestures keeps a click from being joined with the one before into a
    // double click.
    testsupport::VirtualClock::Advance(1000);
    Input::DoubleClick(ItemCentre(f.m_treeProject, root));
    Pump();
    testsupport::VirtualClock::Advance(1000);
    Input::Click(ItemCentre(f.m_treeProject, root), testsupport::MouseButton::Right);
    Pump();
    testsupport::VirtualClock::Advance(1000);

    // The Device List is hidden behind the first tab, and a hidden tree would take no mouse input.
    f.m_tabCtrl.SetActiveTab(1);
    Pump();
    const HTREEITEM device = f.m_treeDevices.InsertItem("Device");
    Pump();
    const POINT from = ItemCentre(f.m_treeDevices, device);
    // The pointer moves away from the label in two steps, 10 and then 40 pixels both ways, so the
    // tree sees movement with the button held and can begin a drag.
    Input::Drag({ from, POINT { from.x + 10, from.y + 10 }, POINT { from.x + 40, from.y + 40 } });
    Pump();
    testsupport::VirtualClock::Advance(1000);
    Input::DoubleClick(ItemCentre(f.m_treeDevices, device));
    Pump();
    testsupport::VirtualClock::Advance(1000);

    f.m_listOutput.InsertItem(0, "12:00:00");
    Pump();
    CRect line;
    f.m_listOutput.GetItemRect(0, &line, LVIR_BOUNDS);
    // 20 pixels from the left edge is well inside the first column, on the row's text.
    Input::DoubleClick(Input::At(f.m_listOutput.m_hWnd, line.left + 20, line.CenterPoint().y));
    Pump();

    // The later clicks hit the item already selected, so the selection change is expected once
    // only.
    EXPECT_EQ(view->m_seen, (std::vector<std::string> { "project selchanged", "project dblclk", "project rclick",
                                "devices begindrag", "devices dblclk", "output dblclk" }));
    // Cleared before the window goes, because the view is deleted with it and the frame would keep
    // a pointer to a dead object.
    f.SetActiveView(nullptr);
    view->DestroyWindow();
}

} // namespace
