// Devices dragged from the Device List onto the canvas, and double-clicked there: the drag image follows the mouse,
// a release inside the view places the device at the lowest free MAC ID, and every release leaves the mouse free.
#include "CatalogFixture.h"
#include "NodeCommandsFixture.h"

#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using namespace catalogtest;
using testsupport::Input;
using testsupport::MessageBoxScript;

constexpr const char* kBlockKey = "03E90007000100010001";   // "IO16 Block" of vendor 1001, icon 00001
constexpr const char* kScannerKey = "0F0F000C004200010001"; // the modular scanner 1.1

class DeviceDragTest : public NodeCommandsTest {
protected:
    void SetUp() override
    {
        InstallCatalogFixture({ kBlockOfExample, kTarvoRev11 });
        Start();
        Frame()->m_tabCtrl.SetActiveTab(1);
        testsupport::Pump();
    }

    CTreeCtrl& Tree() { return Frame()->m_treeDevices; }
    HTREEITEM ItemOf(const CString& key)
    {
        return FindDeviceItem(Tree(), TVI_ROOT, key, [this](int serial) { return m_pView->LookupNodeKey(serial); });
    }
    // The screen point at the middle of an item's label, the item made visible first.
    POINT ItemPoint(HTREEITEM item)
    {
        Tree().EnsureVisible(item);
        testsupport::Pump();
        CRect label;
        Tree().GetItemRect(item, &label, TRUE);
        return Input::At(Tree().m_hWnd, label.CenterPoint().x, label.CenterPoint().y);
    }
    POINT ViewPoint(int x, int y) { return Input::At(m_pView->m_hWnd, x, y); }

    // Presses on the item and moves past the drag distance into the view (or to another point): the drag begins.
    void BeginDrag(HTREEITEM item, POINT to)
    {
        Input::Press(ItemPoint(item));
        Input::Move(to);
        testsupport::Pump();
    }
    void Release(POINT at)
    {
        Input::Release(at);
        testsupport::Pump();
        testsupport::VirtualClock::Advance(1000);
    }
    // A whole drag from the item through the view's points, released at the last.
    void DragTo(HTREEITEM item, const std::vector<POINT>& path)
    {
        BeginDrag(item, path.front());
        for (const POINT& p : path) {
            Input::Move(p);
            testsupport::Pump();
        }
        Release(path.back());
    }
    static bool DragImageShown() { return ::ImageList_GetDragImage(nullptr, nullptr) != nullptr; }
    void ExpectDragOver()
    {
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_FALSE(DragImageShown());
        EXPECT_FALSE(m_pView->m_drag.bDragging);
        EXPECT_EQ(m_pView->m_drag.pImage, nullptr);
    }
};

TEST_F(DeviceDragTest, TheDragShowsItsImageAndADropPlacesTheDevice)
{
    CNetworkConfig& net = NewNetwork();
    // What a cut node left in the free record does not reach the dropped device.
    net.m_nodes[0].m_nKeyMask = 0x1F;
    net.m_nodes[0].m_params[17] = { "stale", 17 };
    const HTREEITEM block = ItemOf(kBlockKey);
    ASSERT_NE(block, nullptr);
    BeginDrag(block, ViewPoint(200, 300));
    EXPECT_EQ(::GetCapture(), m_pView->m_hWnd);
    EXPECT_TRUE(DragImageShown());
    EXPECT_TRUE(m_pView->m_drag.bDragging);
    // The image follows the mouse: its place is kept in the view's window coordinates.
    Input::Move(ViewPoint(250, 320));
    testsupport::Pump();
    POINT at {};
    ::ImageList_GetDragImage(&at, nullptr);
    CRect window;
    m_pView->GetWindowRect(&window);
    const POINT screen = ViewPoint(250, 320);
    EXPECT_EQ(at.x, screen.x - window.left);
    EXPECT_EQ(at.y, screen.y - window.top);
    EXPECT_EQ(Tree().GetDropHilightItem(), block);

    // Wherever it is dropped, the device takes the first free position and the lowest free MAC ID.
    Release(ViewPoint(250, 320));
    ExpectDragOver();
    EXPECT_EQ(net.m_canvasOrder[0], 0);
    EXPECT_STREQ(net.m_nodes[0].m_strName, "IO16 Block");
    EXPECT_STREQ(net.m_nodes[0].m_strIcon, "00001");
    EXPECT_EQ(net.m_nodes[0].m_nVendorId, 1001);
    EXPECT_EQ(net.m_nodes[0].m_nKeyMask, 0);
    EXPECT_EQ(net.m_nodes[0].m_params[17].m_nValue, 0);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(DeviceDragTest, DropsThatPlaceNothingStillFreeTheMouse)
{
    struct Case {
        const char* what;
        bool slave;
        bool group;
        const char* where; // "view", "list" (the Device List itself), "outside" (beyond the frame)
    };
    const std::vector<Case> cases = {
        { "a slave network: no drag", true, false, "view" },
        { "onto the Device List", false, false, "list" },
        { "outside the frame", false, false, "outside" },
        { "a group", false, true, "view" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetworkConfig& net = NewNetwork();
        net.m_nScannerMode = c.slave ? CNetworkConfig::Slave : CNetworkConfig::Master;
        const HTREEITEM block = ItemOf(kBlockKey);
        const HTREEITEM item = c.group ? Tree().GetParentItem(block) : block;
        ASSERT_NE(item, nullptr);
        CRect frame;
        Frame()->GetWindowRect(&frame);
        const std::string where = c.where;
        const POINT end = where == "view" ? ViewPoint(200, 300)
            : where == "list"            ? Input::At(Tree().m_hWnd, 20, 5)
                                         : POINT { frame.right + 20, frame.top + 100 };
        BeginDrag(item, ViewPoint(200, 300));
        EXPECT_EQ(DragImageShown(), !c.slave);
        EXPECT_EQ(::GetCapture() == m_pView->m_hWnd, !c.slave);
        Input::Move(end);
        testsupport::Pump();
        Release(end);
        ExpectDragOver();
        EXPECT_EQ(net.m_canvasOrder[0], 100);
        EXPECT_FALSE(Doc()->IsModified());
    }
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(DeviceDragTest, TheLowestFreeAddressAndAFullNetwork)
{
    CNetworkConfig& net = NewNetwork();
    for (int i = 0; i < 63; ++i)
        net.m_canvasOrder[i + 1] = static_cast<BYTE>(i);
    const HTREEITEM block = ItemOf(kBlockKey);
    DragTo(block, { ViewPoint(200, 300), ViewPoint(210, 310) });
    EXPECT_EQ(net.m_canvasOrder[0], 63);
    EXPECT_STREQ(net.m_nodes[63].m_strName, "IO16 Block");

    Doc()->SetModifiedFlag(FALSE);
    MessageBoxScript::ExpectText("Node Number is greater than 63, invalid!");
    DragTo(block, { ViewPoint(200, 300), ViewPoint(210, 310) });
    ExpectDragOver();
    EXPECT_EQ(OutputLines(),
        std::vector<std::string> { "101 | Cannot add new device to network because the network is full." });
    EXPECT_EQ(net.m_canvasOrder[0], 63);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(DeviceDragTest, AMissingIconTableIsReportedOnceAndNothingIsPlaced)
{
    CNetworkConfig& net = NewNetwork();
    std::filesystem::remove(std::filesystem::path(testsupport::Folders().program) / "SYS" / "deviceicon.cfg");
    MessageBoxScript::ExpectContaining("deviceicon.cfg");
    DragTo(ItemOf(kBlockKey), { ViewPoint(200, 300), ViewPoint(210, 310) });
    ExpectDragOver();
    EXPECT_EQ(net.m_canvasOrder[0], 100);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

// The release ends the drag before anything else: without a network it used to keep the capture.
TEST_F(DeviceDragTest, AReleaseWithoutANetworkFreesTheMouse)
{
    CNetworkConfig& net = NewNetwork();
    BeginDrag(ItemOf(kBlockKey), ViewPoint(200, 300));
    ASSERT_EQ(::GetCapture(), m_pView->m_hWnd);
    g_selectedNetwork = -1;
    Release(ViewPoint(200, 300));
    ExpectDragOver();
    EXPECT_EQ(net.m_canvasOrder[0], 100);
}

// The drop takes the item whose drag began, not the list's drop highlight, which a release without a move over
// the view leaves on the previous drag's item.
TEST_F(DeviceDragTest, ADragReleasedWithoutMovingDropsItsOwnDevice)
{
    CNetworkConfig& net = NewNetwork();
    DragTo(ItemOf(kBlockKey), { ViewPoint(200, 300), ViewPoint(210, 310) });
    ASSERT_EQ(net.m_canvasOrder[0], 0);
    ASSERT_EQ(Tree().GetDropHilightItem(), ItemOf(kBlockKey));

    BeginDrag(ItemOf(kScannerKey), ViewPoint(200, 300));
    Release(ViewPoint(200, 300));
    ExpectDragOver();
    ASSERT_EQ(net.m_canvasOrder[1], 1);
    EXPECT_EQ(net.m_nodes[1].m_nProductCode, 66);
    EXPECT_EQ(net.m_nodes[1].m_bIsScanner, 1);
}

// A capture taken away mid-drag (a box, another window) ends the drag without a drop.
TEST_F(DeviceDragTest, ALostCaptureEndsTheDrag)
{
    CNetworkConfig& net = NewNetwork();
    BeginDrag(ItemOf(kBlockKey), ViewPoint(200, 300));
    ASSERT_TRUE(m_pView->m_drag.bDragging);
    Frame()->SetCapture();
    EXPECT_FALSE(m_pView->m_drag.bDragging);
    EXPECT_FALSE(DragImageShown());
    ::ReleaseCapture();
    Release(ViewPoint(200, 300));
    ExpectDragOver();
    EXPECT_EQ(net.m_canvasOrder[0], 100);
}

TEST_F(DeviceDragTest, ADoubleClickAddsADeviceAndNotAGroup)
{
    CNetworkConfig& net = NewNetwork();
    const HTREEITEM block = ItemOf(kBlockKey);
    const HTREEITEM group = Tree().GetParentItem(block);
    Input::DoubleClick(ItemPoint(group));
    testsupport::Pump();
    testsupport::VirtualClock::Advance(1000);
    EXPECT_EQ(net.m_canvasOrder[0], 100);
    EXPECT_FALSE(Doc()->IsModified());

    Input::DoubleClick(ItemPoint(block));
    testsupport::Pump();
    EXPECT_EQ(net.m_canvasOrder[0], 0);
    EXPECT_STREQ(net.m_nodes[0].m_strName, "IO16 Block");
    EXPECT_EQ(net.m_nodes[0].m_nStatus, 2);
    EXPECT_TRUE(Doc()->IsModified());
}

} // namespace
