// Edit > Add: the device selected in the Device List placed at the lowest free MAC ID of the selected network, with
// its EDS identity, name, icon number and default connection.
#include "CatalogFixture.h"
#include "NodeCommandsFixture.h"

#include "model/StationOperations.h"
#include "resources/resource.h"
#include "support/CommandState.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using namespace catalogtest;
using testsupport::MessageBoxScript;

// A key is five groups of four hexadecimal digits: vendor, device type, product code, major and
// minor revision. 03ED 0007 0003 0001 0001 is vendor 0x03ED, type 7, product 3, revision 1.1, the
// same numbers as in the EDS text below.
constexpr const char* kPollBlock = "03ED0007000300010001"; // no icon-table line; Poll 6 in, 2 out by default
constexpr const char* kBlockKey = "03E90007000100010001";  // "IO16 Block" of vendor 1001, icon 00001

// Fixture with a small device catalogue on disk. A test makes a network, chooses a device by its
// key and sends the Add command, then reads the network's canvas order and the node record of the
// MAC ID it received.
class NodeAddTest : public NodeCommandsTest {
protected:
    void SetUp() override
    {
        // The catalogue and the extra EDS file are written before Start(), so the Device List the
        // tests choose from includes them.
        InstallCatalogFixture({ kBlockOfExample, kTarvoRev11, kTarvoRev12 });
        testsupport::WriteProgramFile(std::string("EDS/") + kPollBlock + ".eds",
            "[File]\r\n\tDescText = \"Poll Block\";\r\n\r\n[Device]\r\n\tVendCode = 0x03ED;\r\n"
            "\tVendName = \"Poll Makers\";\r\n\tProdType = 7;\r\n\tProdTypeStr = \"General Purpose Discrete I/O\";\r\n"
            "\tProdCode = 3;\r\n\tMajRev = 1;\r\n\tMinRev = 1;\r\n\tProdName = \"Poll Block\";\r\n\r\n"
            "[IO_Info]\r\n\tDefault = 0x0001;\r\n\tPollInfo = 0x0001, 1, 1;\r\n"
            "\tInput1 = 6, 0, 0x0001, \"In\", 6, \"20 04 24 64 30 03\", \"In\";\r\n"
            "\tOutput1 = 2, 0, 0x0001, \"Out\", 6, \"20 04 24 65 30 03\", \"Out\";\r\n");
        Start();
    }

    CTreeCtrl& Tree() { return Frame()->m_treeDevices; }
    // The Device List item of an identity key, depth first; null when none.
    HTREEITEM ItemOf(const CString& key)
    {
        // A tree item holds a serial number, not a key. The view's table translates it, so an item
        // is found here only while its serial is known to that table.
        return FindDeviceItem(Tree(), TVI_ROOT, key, [this](int serial) { return m_pView->LookupNodeKey(serial); });
    }
    void Choose(const CString& key)
    {
        const HTREEITEM item = ItemOf(key);
        ASSERT_NE(item, nullptr) << key.GetString();
        Tree().SelectItem(item);
    }
    void Add() { Frame()->SendMessage(WM_COMMAND, ID_EDIT_ADD); }
};

TEST_F(NodeAddTest, TheDeviceGoesToTheLowestFreeAddress)
{
    struct Case {
        const char* what;
        std::vector<int> canvas; // MAC IDs at positions 0, 1, ...
        int scannerAddress;
        int mac;
        int position;
    };
    // The MAC ID and the position are searched separately, and 100 marks an empty position. With {
    // 3, 0, 1 } the lowest free MAC ID is 2 and the first empty position is 3. With { 100, 0, 100,
    // 1 } the MAC ID is again 2, but position 0 is empty. A scanner address of 0 with no node on
    // the canvas does not reserve MAC ID 0.
    const std::vector<Case> cases = {
        { "empty network", {}, -1, 0, 0 },
        { "0, 1 and 3 in any order", { 3, 0, 1 }, -1, 2, 3 },
        { "a gap in the positions", { 100, 0, 100, 1 }, -1, 2, 0 },
        { "the scanner's address without its node", {}, 0, 0, 0 },
    };
    // Choosing once is enough: the tree keeps its selection while each case makes a new network.
    Choose(kBlockKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetworkConfig& net = NewNetwork();
        for (size_t i = 0; i < c.canvas.size(); ++i)
            net.m_canvasOrder[i] = static_cast<BYTE>(c.canvas[i]);
        net.m_nScannerAddress = c.scannerAddress;
        Add();
        EXPECT_EQ(net.m_canvasOrder[c.position], c.mac);
        // Node records are indexed by MAC ID, the canvas order by position, so the two numbers of
        // a case lead to different tables.
        const CNodeConfig& node = net.m_nodes[c.mac];
        EXPECT_EQ(node.m_nVendorId, 1001);
        EXPECT_EQ(node.m_nDeviceType, 7);
        EXPECT_EQ(node.m_nProductCode, 1);
        EXPECT_EQ(node.m_nMajorRev, 1);
        EXPECT_EQ(node.m_nMinorRev, 1);
        EXPECT_STREQ(node.m_strName, "IO16 Block");
        EXPECT_STREQ(node.m_strIcon, "00001");
        EXPECT_EQ(node.m_nStatus, 2);
        EXPECT_TRUE(Doc()->IsModified());
    }
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(NodeAddTest, TheDefaultConnectionAndAMissingIconLine)
{
    CNetworkConfig& net = NewNetwork();
    Choose(kPollBlock);
    Add();
    ASSERT_EQ(net.m_canvasOrder[0], 0);
    const CNodeConfig& node = net.m_nodes[0];
    EXPECT_EQ(node.m_nVendorId, 0x03ED);
    EXPECT_STREQ(node.m_strName, "Poll Block");
    // The key has no line in the icon table, and 99999 takes the place of the missing number.
    EXPECT_STREQ(node.m_strIcon, "99999");
    EXPECT_EQ(node.m_bPolled, 1);
    EXPECT_EQ(node.m_nPollInSize, 6);
    EXPECT_EQ(node.m_nPollOutSize, 2);

    // Icon lines cut short give what they hold; a line without a number counts as none.
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", std::string(kPollBlock) + "     \r\n" + kBlockKey + "     012\r\n");
    // The table was replaced while the program runs and after a first Add. The next result comes
    // from the new text, so the file is read again for an Add.
    Choose(kBlockKey);
    Add();
    // The short number is taken as it stands and is not padded to five digits.
    EXPECT_STREQ(net.m_nodes[1].m_strIcon, "012");
    Choose(kPollBlock);
    Add();
    EXPECT_STREQ(net.m_nodes[2].m_strIcon, "99999");

    // A scanner module is recognised as one.
    Choose("0F0F000C004200010002");
    Add();
    // Three devices were added before, at MAC IDs 0 to 2, so this one gets 3.
    ASSERT_EQ(net.m_canvasOrder[3], 3);
    EXPECT_EQ(net.m_nodes[3].m_bIsScanner, 1);
    // The catalogue holds two revisions of this scanner; the last group of the key, 0002, tells
    // which one was chosen.
    EXPECT_EQ(net.m_nodes[3].m_nMinorRev, 2);
}

TEST_F(NodeAddTest, NothingHappensWithoutADeviceOrANetwork)
{
    CNetworkConfig& net = NewNetwork();
    // A group: the type branch, and the scanner's product folder of its two revisions.
    Tree().SelectItem(Tree().GetChildItem(Tree().GetRootItem()));
    Add();
    const HTREEITEM revision = ItemOf("0F0F000C004200010001");
    ASSERT_NE(revision, nullptr);
    // The parent of a revision is a folder without a device of its own, even though it stands for
    // one product.
    Tree().SelectItem(Tree().GetParentItem(revision));
    Add();
    // A serial the node-key table does not know.
    const HTREEITEM block = ItemOf(kBlockKey);
    ASSERT_NE(block, nullptr);
    Tree().SetItemData(block, 999);
    Tree().SelectItem(block);
    Add();
    // One check serves the three attempts: whichever had placed a node would have filled position
    // 0 first.
    EXPECT_EQ(net.m_canvasOrder[0], 100);
    EXPECT_FALSE(Doc()->IsModified());

    // No network selected: the command stays available and does nothing.
    Choose(kPollBlock);
    g_selectedNetwork = -1;
    EXPECT_TRUE(testsupport::QueryCommandState(ID_EDIT_ADD).enabled);
    Add();
    EXPECT_EQ(net.m_canvasOrder[0], 100);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
    EXPECT_TRUE(OutputLines().empty());
}

TEST_F(NodeAddTest, AFullNetworkGetsTheOutputLineAndTheBox)
{
    CNetworkConfig& net = NewNetwork();
    // The 64 positions hold the MAC IDs 63 down to 0. The reverse order makes a rearranged canvas
    // visible in the check at the end.
    for (int i = 0; i < 64; ++i)
        net.m_canvasOrder[i] = static_cast<BYTE>(63 - i);
    Choose(kBlockKey);
    MessageBoxScript::ExpectText("Node Number is greater than 63, invalid!");
    // The line is there before the box opens.
    static int linesWhenTheBoxOpened = -1;
    // The hook runs on this thread as a window is about to be created. The first one that is not a
    // child window is the box, and the number of output lines is taken at that moment; the test
    // for a negative value keeps later windows from replacing it. The lambda captures nothing, as
    // a hook procedure must be a plain function, so the count is static.
    const HHOOK hook = ::SetWindowsHookEx(WH_CBT, [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const HWND created = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND && linesWhenTheBoxOpened < 0 && !(::GetWindowLong(created, GWL_STYLE) & WS_CHILD))
            linesWhenTheBoxOpened = Frame()->m_listOutput.GetItemCount();
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }, nullptr, ::GetCurrentThreadId());
    Add();
    ::UnhookWindowsHookEx(hook);
    // A count of 0 would mean that the box opened before the line was written, and -1 that no such
    // window was created.
    EXPECT_EQ(linesWhenTheBoxOpened, 1);
    EXPECT_EQ(OutputLines(),
        std::vector<std::string> { "101 | Cannot add new device to network because the network is full." });
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(net.m_canvasOrder[i], 63 - i);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(NodeAddTest, AMissingIconTableIsReportedOnceAndNothingIsPlaced)
{
    CNetworkConfig& net = NewNetwork();
    // The file goes after the program has started, so the device can still be chosen and the
    // failure comes with the Add.
    std::filesystem::remove(std::filesystem::path(testsupport::Folders().program) / "SYS" / "deviceicon.cfg");
    Choose(kBlockKey);
    MessageBoxScript::ExpectContaining("deviceicon.cfg");
    Add();
    EXPECT_EQ(net.m_canvasOrder[0], 100);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

TEST_F(NodeAddTest, AMissingEdsFileIsReportedOnceAndTheNodePlacedWithZeros)
{
    CNetworkConfig& net = NewNetwork();
    Choose(kPollBlock);
    // Unlike a missing icon table, a missing EDS file does not stop the Add. The device is chosen
    // first and its file removed after that.
    std::filesystem::remove(std::filesystem::path(testsupport::Folders().program) / "EDS" / (std::string(kPollBlock) + ".eds"));
    MessageBoxScript::ExpectContaining(kPollBlock);
    Add();
    ASSERT_EQ(net.m_canvasOrder[0], 0);
    const CNodeConfig& node = net.m_nodes[0];
    // The key itself contains vendor 03ED and type 0007, yet the record has zeros: the identity is
    // taken from the EDS file and not from the key.
    EXPECT_EQ(node.m_nVendorId, 0);
    EXPECT_EQ(node.m_nDeviceType, 0);
    EXPECT_EQ(node.m_nProductCode, 0);
    EXPECT_STREQ(node.m_strName, "");
    EXPECT_EQ(node.m_bPolled, 0);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

// A free record keeps what its last node left (Cut leaves it all); the device added there starts clean.
TEST_F(NodeAddTest, TheFreeRecordIsResetBeforeTheDeviceIsStaged)
{
    CNetworkConfig& net = NewNetwork();
    // MAC IDs 0 to 3 are in use, so the Add must take record 4, the one filled with old values
    // below.
    for (int mac = 0; mac < 4; ++mac)
        net.m_canvasOrder[mac] = static_cast<BYTE>(mac);
    CNodeConfig& stale = net.m_nodes[4];
    stale.m_nProductCode = CNodeConfig::kProductRemoteIoAdapter;
    testsupport::StationBuilder(5).Station(stale.m_station);
    stale.m_params[17] = { "stale", 17 };
    stale.m_nKeyMask = 0x1F;
    stale.m_nCosOutSize = 9;
    // The expected station is built like the old one and then reset, not created empty, so
    // whatever a reset leaves in place is the same on both sides of the comparison.
    auto expected = std::make_unique<CRemoteIoStation>();
    testsupport::StationBuilder(5).Station(*expected);
    CStationOperations::ResetRemoteIoStation(expected.get());

    Choose(kBlockKey);
    Add();
    ASSERT_EQ(net.m_canvasOrder[4], 4);
    EXPECT_EQ(testsupport::DumpStation(stale.m_station), testsupport::DumpStation(*expected));
    EXPECT_EQ(stale.m_params[17].m_nValue, 0);
    EXPECT_STREQ(stale.m_params[17].m_strText, "");
    EXPECT_EQ(stale.m_nKeyMask, 0);
    EXPECT_EQ(stale.m_nCosOutSize, 0);
    // The reference still names record 4, which now describes the new device: the adapter's
    // product code has given way to 1.
    EXPECT_EQ(stale.m_nProductCode, 1);
}

} // namespace
