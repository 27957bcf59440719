// Node placement in the running program: a scanned identity compared with the node at its MAC ID or placed as a new
// node, the scanner rule, the highest address, the EDS's default connection, and the bounds that keep a bad
// selection, transfer index or MAC ID from touching any network.
#include "StartupFixture.h"

#include "app/TessarinView.h"
#include "devices/DevicesTestSupport.h"
#include "devices/EdsReader.h"
#include "model/VendorIds.h"
#include "resources/resource.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;
using testsupport::Pump;

// The revision defaults to 1.1, so a case that does not depend on it can be written with three
// numbers. Scan and Put both take this type, so a found and a placed identity can be made equal or
// different in a single field.
struct Identity {
    int vendor;
    int type;
    int product;
    BYTE major = 1;
    BYTE minor = 1;
};

// What placement may change of one network, for comparing a whole network before and after.
struct NetworkState {
    std::vector<int> canvas;
    std::vector<std::string> nodes;
    int mode;
    int packetRate;
    int scanInterval;
    // The defaulted comparison covers each member, with the vectors compared element by element,
    // so one EXPECT_EQ notices a change to any recorded value of any node.
    bool operator==(const NetworkState&) const = default;
};

// Puts the identity first and the connection part last, beginning at "poll". The default
// connection test cuts the text at the first "poll", so a node name holding that word would break
// it. The Strobe and COS sizes and the scan list flag are not in the text; a test that cares about
// them has to check them itself.
std::string NodeText(const CNodeConfig& n)
{
    char text[256];
    std::snprintf(text, sizeof text, "%d/%d/%d/%d.%d %s %s flag %d status %d scanner %d owner %d poll %d %d/%d "
        "strobe %d cos %d cyclic %d", n.m_nVendorId, n.m_nDeviceType, n.m_nProductCode, n.m_nMajorRev, n.m_nMinorRev,
        n.m_strName.GetString(), n.m_strIcon.GetString(), n.m_nNodeFlag, n.m_nStatus, n.m_bIsScanner,
        n.m_nOwnerScanner, n.m_bPolled, n.m_nPollInSize, n.m_nPollOutSize, n.m_bStrobed, n.m_bCosCyclic,
        n.m_bCyclic);
    return text;
}

// Records all canvas positions and all node records, placed or not, so a write to a record that no
// position names is noticed as well.
NetworkState StateOf(const CNetworkConfig& net)
{
    NetworkState state { {}, {}, net.m_nScannerMode, net.m_nExpectedPacketRate, net.m_nScanInterval };
    for (int i = 0; i < CNetworkConfig::kNodeCount; ++i) {
        state.canvas.push_back(net.m_canvasOrder[i]);
        state.nodes.push_back(NodeText(net.m_nodes[i]));
    }
    return state;
}

class NodePlacement : public StartupTest {
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so the bodies use m_pView
    // and m_pDoc without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram());
        Pump();
        m_pView = dynamic_cast<CTessarinView*>(Frame()->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = Doc();
        ASSERT_NE(m_pDoc, nullptr);
    }

    // A network with its defaults, appended and selected; its canvas is painted, so nothing waits to be repainted.
    CNetworkConfig& AddNetwork()
    {
        auto* pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(pNetwork);
        m_pDoc->m_networks.push_back(pNetwork);
        g_selectedNetwork = static_cast<int>(m_pDoc->m_networks.size()) - 1;
        m_pView->Invalidate();
        Pump();
        // The list holds pointers, so this reference stays good when a later call appends another
        // network. The upload test keeps two of them at once.
        return *pNetwork;
    }

    // Fills only the view's scan result for this MAC ID; the network does not change until the
    // test calls MatchNodeWithEds. The index is not checked, so callers keep mac below 64.
    void Scan(BYTE mac, const Identity& id, const char* name = "Found", const char* icon = "00017", BYTE flag = 0)
    {
        ScannedNodeInfo& info = m_pView->m_scan.nodes[mac];
        info.nVendorId = id.vendor;
        info.nDeviceType = id.type;
        info.nProductCode = id.product;
        info.nMajorRev = id.major;
        info.nMinorRev = id.minor;
        info.nNodeFlag = flag;
        info.strName = name;
        info.strIcon = icon;
    }

    // Writes the canvas position and the node record directly, past the view, so neither the
    // modified flag nor the highest address moves. The name and icon differ from those Scan gives
    // by default, so a placed node overwritten by a scan would show it.
    static void Put(CNetworkConfig& net, int position, int mac, const Identity& id)
    {
        net.m_canvasOrder[position] = static_cast<BYTE>(mac);
        CNodeConfig& node = net.m_nodes[mac];
        node.m_nVendorId = id.vendor;
        node.m_nDeviceType = id.type;
        node.m_nProductCode = id.product;
        node.m_nMajorRev = id.major;
        node.m_nMinorRev = id.minor;
        node.m_strName = "Placed";
        node.m_strIcon = "00006";
    }

    // With no rectangle and no erase, GetUpdateRect only asks whether an update region exists. It
    // does not validate the region, so the answer stays the same until messages are pumped.
    bool RepaintPending() const { return ::GetUpdateRect(m_pView->m_hWnd, nullptr, FALSE) != FALSE; }

    // Settles a call's repaint and clears the modified flag, for the next case.
    void Settle()
    {
        Pump();
        m_pDoc->SetModifiedFlag(FALSE);
    }

    CTessarinView* m_pView = nullptr;
    CTessarinDoc* m_pDoc = nullptr;
};

// Reads as 1/7/3/2.5 in NodeText. Type 7 is not the type 12 the scanner rule asks for, so placing
// this device leaves the network's mode and rates alone.
constexpr Identity kDevice { 1, 7, 3, 2, 5 };

TEST_F(NodePlacement, ANewNodeTakesTheFirstFreePositionAndTheScannedIdentity)
{
    CNetworkConfig& net = AddNetwork();
    // Positions 0 to 2 are taken and position 3 holds 64, so the new node must land at 3, and
    // position 4 must keep its empty mark.
    Put(net, 0, 10, kDevice);
    Put(net, 1, 20, kDevice);
    Put(net, 2, 30, kDevice);
    net.m_canvasOrder[3] = 64; // any value from 64 on marks a free position
    CNodeConfig& node = net.m_nodes[5];
    node.m_nStatus = CNodeConfig::kStatusMismatch;
    node.m_bPolled = 1; // connections are the default-connection step's, never placement's
    node.m_nPollInSize = 7;
    Scan(5, kDevice, "Drive 7", "00017", 3);

    m_pView->MatchNodeWithEds(5, FALSE);

    EXPECT_EQ(net.m_canvasOrder[3], 5);
    EXPECT_EQ(net.m_canvasOrder[4], CNetworkConfig::kEmpty);
    // The identity, name, icon and flag come from the scan. In "poll 1 7/4" the 1 and the 7 are
    // the values set above and the 4 is the record's own output size, so placement touched none of
    // them.
    EXPECT_EQ(NodeText(node), "1/7/3/2.5 Drive 7 00017 flag 3 status 2 scanner 0 owner 100 poll 1 7/4 strobe 0 cos 0 "
                              "cyclic 0");
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_TRUE(RepaintPending());
    EXPECT_EQ(m_pDoc->m_nMaxNodeAddress, 5);
}

TEST_F(NodePlacement, APlacedNodeIsOnlyCompared)
{
    struct Case {
        const char* what;
        Identity found;
        BYTE keyMask;
        BYTE status;
        bool repaint;
    };
    // The placed device has revision 2.5. The last row repeats the 2.6 of the second with another
    // key mask and expects the same mismatch, so the mask does not change the comparison.
    const Case cases[] = {
        { "same identity", kDevice, 0, CNodeConfig::kStatusMatch, false },
        { "minor revision differs", { 1, 7, 3, 2, 6 }, 0, CNodeConfig::kStatusMismatch, true },
        { "vendor differs", { 2, 7, 3, 2, 5 }, 0, CNodeConfig::kStatusMismatch, true },
        { "key mask leaves nothing out", { 1, 7, 3, 2, 6 }, 31, CNodeConfig::kStatusMismatch, true },
    };
    CNetworkConfig& net = AddNetwork();
    Put(net, 0, 1, kDevice);
    Put(net, 1, 9, kDevice); // the MAC ID is found wherever it stands
    CNodeConfig& node = net.m_nodes[9];
    node.m_bPolled = 1;
    node.m_nOwnerScanner = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node.m_nKeyMask = c.keyMask;
        // Each case starts from the opposite status, so a call that wrote nothing could not pass.
        const BYTE other = c.status == CNodeConfig::kStatusMatch ? CNodeConfig::kStatusMismatch
                                                                 : CNodeConfig::kStatusMatch;
        node.m_nStatus = other;
        const NetworkState before = StateOf(net);
        Scan(9, c.found, "Other name", "00001", 7);

        m_pView->MatchNodeWithEds(9, FALSE);

        EXPECT_EQ(node.m_nStatus, c.status);
        // A repaint is expected for a mismatch only. The first row goes from mismatch to match and
        // still leaves nothing to paint.
        EXPECT_EQ(RepaintPending(), c.repaint);
        EXPECT_FALSE(m_pDoc->IsModified());
        // The snapshot was taken with the opposite status in place. Putting that back leaves the
        // status out of the comparison, so any other difference fails it.
        node.m_nStatus = other;
        EXPECT_EQ(StateOf(net), before); // identity, name, icon, flag, connections, canvas: all as they were
        Settle();
    }
    EXPECT_EQ(m_pDoc->m_nMaxNodeAddress, 0);
}

TEST_F(NodePlacement, AFullNetworkReportsAndPlacesNothing)
{
    CNetworkConfig& net = AddNetwork();
    // Positions 0 to 62 get the MAC IDs 0 to 62 and the last position gets 0 again. All 64
    // positions are then taken while 63 stands nowhere, which is the only way a MAC ID in range
    // can be new and still find no room.
    for (int position = 0; position < 63; ++position)
        Put(net, position, position, kDevice);
    Put(net, 63, 0, kDevice); // a damaged file: MAC 0 twice, MAC 63 nowhere
    Scan(63, kDevice);
    const NetworkState before = StateOf(net);
    // The count before the call is also the index of the first row the call adds, so the checks
    // below read exactly that row: column 1 is the code, column 2 the text.
    const int lines = Frame()->m_listOutput.GetItemCount();
    MessageBoxScript::Expect(IDS_NODE_NUMBER_INVALID);

    m_pView->MatchNodeWithEds(63, FALSE);

    ASSERT_EQ(Frame()->m_listOutput.GetItemCount(), lines + 1);
    EXPECT_EQ(std::string(Frame()->m_listOutput.GetItemText(lines, 1)), "101");
    EXPECT_EQ(std::string(Frame()->m_listOutput.GetItemText(lines, 2)),
        "Cannot add new device to network because the network is full.");
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "Node Number is greater than 63, invalid!");
    EXPECT_EQ(StateOf(net), before);
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_EQ(m_pDoc->m_nMaxNodeAddress, 0);
}

TEST_F(NodePlacement, ScannerIdentitiesMakeTheNetworkAMaster)
{
    struct Case {
        Identity found;
        bool scanner;
    };
    // A scanner needs the home or partner vendor, type 12 and product 64 or 66. The last three
    // rows each break one condition: the product, the vendor, then the type.
    const Case cases[] = {
        { { kHomeVendorId, 12, 66 }, true },
        { { kPartnerVendorId, 12, 66 }, true },
        { { kHomeVendorId, 12, 64 }, true },
        { { kPartnerVendorId, 12, 64 }, true },
        { { kHomeVendorId, 12, 65 }, false },
        { { 1, 12, 66 }, false },
        { { kHomeVendorId, 7, 66 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.found.vendor) + "/" + std::to_string(c.found.type) + "/"
            + std::to_string(c.found.product));
        // A network of its own for each case keeps position 0 free and the mode and rates
        // unaffected by the case before.
        CNetworkConfig& net = AddNetwork();
        // Slave, 40 and 99 differ from the Master, 75 and 10 that a scanner brings, so both
        // outcomes can be told apart: a scanner must replace all three, another device must leave
        // all three.
        net.m_nScannerMode = CNetworkConfig::Slave;
        net.m_nExpectedPacketRate = 40;
        net.m_nScanInterval = 99;
        net.m_nodes[6].m_bIsScanner = 1; // a leftover the rule clears for a device that is no scanner
        Scan(6, c.found);

        m_pView->MatchNodeWithEds(6, FALSE);

        const CNodeConfig& node = net.m_nodes[6];
        EXPECT_EQ(net.m_canvasOrder[0], 6);
        EXPECT_EQ(node.m_bIsScanner, c.scanner ? 1 : 0);
        // A scanner owns itself, so the owner is its own MAC ID, 6 here.
        EXPECT_EQ(node.m_nOwnerScanner, c.scanner ? 6 : CNodeConfig::kNoScanner);
        EXPECT_EQ(net.m_nScannerMode, c.scanner ? CNetworkConfig::Master : CNetworkConfig::Slave);
        EXPECT_EQ(net.m_nExpectedPacketRate, c.scanner ? 75 : 40);
        EXPECT_EQ(net.m_nScanInterval, c.scanner ? 10 : 99);
        Settle();
    }
}

TEST_F(NodePlacement, TheHighestAddressFollowsNewNodesOnly)
{
    CNetworkConfig& net = AddNetwork();
    // Each pair is a MAC ID and the highest address after it. 3 is new but lower, so 12 stays. The
    // second 5 is already placed and takes no position, so four nodes fill positions 0 to 3.
    const std::pair<BYTE, int> steps[] = { { 0, 0 }, { 5, 5 }, { 12, 12 }, { 3, 12 }, { 5, 12 } };
    for (const auto& [mac, highest] : steps) {
        Scan(mac, kDevice);
        m_pView->MatchNodeWithEds(mac, FALSE);
        EXPECT_EQ(m_pDoc->m_nMaxNodeAddress, highest) << int(mac);
    }
    EXPECT_EQ(net.m_canvasOrder[3], 3);
    EXPECT_EQ(net.m_canvasOrder[4], CNetworkConfig::kEmpty); // 5 again was only compared
}

TEST_F(NodePlacement, TheDefaultConnectionComesFromTheEdsMask)
{
    struct Case {
        const char* fixture;
        const char* connection; // NodeText from "poll" on
        const char* sizes;      // Strobe input, COS/Cyclic input and output
    };
    // A connection other than Poll brings the sizes of its entries; the Poll sizes are then the file's (none here).
    const Case cases[] = {
        { "mask1-poll.eds", "poll 1 6/2 strobe 0 cos 0 cyclic 0", "0 0/0" },
        { "mask1-nopollinfo.eds", "poll 1 4/4 strobe 0 cos 0 cyclic 0", "0 0/0" },
        { "mask1-oversize.eds", "poll 1 4/2 strobe 0 cos 0 cyclic 0", "0 0/0" }, // 5000 bytes: the node keeps its size
        { "mask2.eds", "poll 0 0/0 strobe 1 cos 0 cyclic 0", "3 0/0" },
        { "mask4.eds", "poll 0 0/0 strobe 0 cos 1 cyclic 0", "0 3/1" },
        { "mask8.eds", "poll 0 0/0 strobe 0 cos 1 cyclic 1", "0 3/1" },
        { "mask3.eds", "poll 0 4/4 strobe 0 cos 0 cyclic 0", "0 0/0" },
        { "no-ioinfo.eds", "poll 0 4/4 strobe 0 cos 0 cyclic 0", "0 0/0" },
    };
    CNetworkConfig& net = AddNetwork();
    CNodeConfig& node = net.m_nodes[4];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = devicestest::InstallFixture(std::string("EDS/") + c.fixture,
            std::string("eds/") + c.fixture);
        // Each row must start from the defaults, no connection on and Poll sizes 4/4. The rows
        // that expect 4 in a size rely on it, since there the file gives no usable value and the
        // node keeps its own.
        node.SetConnectionDefaults();
        const std::string identityBefore = NodeText(node).substr(0, NodeText(node).find(" poll"));

        // The result is 1 for a file without usable I/O data and for a missing file too, so it
        // does not tell whether a connection was set. Only the node does.
        EXPECT_EQ(m_pView->SetDefaultPollConnection(4, path.c_str()), 1);

        const std::string text = NodeText(node);
        EXPECT_EQ(text.substr(text.find("poll")), c.connection);
        // NodeText leaves these sizes out, so they are compared on their own.
        EXPECT_EQ(std::to_string(node.m_nStrobeInSize) + " " + std::to_string(node.m_nCosInSize) + "/"
                + std::to_string(node.m_nCosOutSize),
            c.sizes);
        EXPECT_EQ(text.substr(0, text.find(" poll")), identityBefore);
    }
    EXPECT_EQ(net.m_canvasOrder[0], CNetworkConfig::kEmpty); // no node placed

    // A file that is not there: its box once, nothing changed.
    node.SetConnectionDefaults();
    const std::string before = NodeText(node);
    const std::string missing = devicestest::ProgramPath("EDS/missing.eds");
    devicestest::ExpectFileError(61858, missing);
    EXPECT_EQ(m_pView->SetDefaultPollConnection(4, missing.c_str()), 1);
    EXPECT_EQ(NodeText(node), before);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    // The flag is not cleared anywhere in this test, so this check covers the rows above as well
    // as the missing file.
    EXPECT_FALSE(m_pDoc->IsModified());
}

// The Device List item's serial of the leaf named text, 0 when there is none.
DWORD_PTR SerialOf(const CTreeCtrl& tree, HTREEITEM hParent, const CString& text)
{
    for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h)) {
        // Only leaves count: a folder with the same text is passed over and its children are
        // searched instead.
        if (tree.GetChildItem(h) == nullptr && tree.GetItemText(h) == text)
            return tree.GetItemData(h);
        if (const DWORD_PTR serial = SerialOf(tree, h, text))
            return serial;
    }
    return 0;
}

// The way Edit > Add goes: the Device List item's serial to the key, the installed EDS's identity, its default
// connection, then placement.
TEST_F(NodePlacement, AddingAnInstalledScannerMakesItTheMaster)
{
    struct Case {
        const char* fixture;
        const char* name;
        bool scanner;
    };
    const Case cases[] = {
        { "scanner-68.eds", "Partner Scanner 66", true },
        { "scanner-home.eds", "Home Scanner 64", true },
        { "not-scanner-65.eds", "Adapter 65", false },
    };
    CEdsReader reader;
    for (const Case& c : cases) {
        const std::string path = devicestest::InstallFixture(std::string("EDS/") + c.fixture,
            std::string("eds/") + c.fixture);
        // The key is made from the installed file, so the file must exist under its fixture name
        // first. It is then renamed to the key, because the path is later built as the key plus
        // ".eds".
        const std::string key(reader.MakeIdentityKey(path.c_str()));
        ASSERT_EQ(key.size(), 20u) << c.fixture;
        std::filesystem::rename(testsupport::Folders().program + "/EDS/" + c.fixture,
            testsupport::Folders().program + "/EDS/" + key + ".eds");
    }
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", "");
    // The tree is rebuilt only after all files carry their key names, since the loop below looks
    // for their leaves and opens the files by key.
    Frame()->RefreshDeviceCatalog();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        CNetworkConfig& net = AddNetwork();
        net.m_nExpectedPacketRate = 40;
        net.m_nScanInterval = 99;
        const DWORD_PTR serial = SerialOf(Frame()->m_treeDevices, TVI_ROOT, c.name);
        ASSERT_NE(serial, 0u);
        const CString key = m_pView->LookupNodeKey(static_cast<int>(serial));
        ASSERT_EQ(key.GetLength(), 20);
        const CString file = reader.GetAppDir() + "\\EDS\\" + key + ".eds";
        // The identity is read from the file the serial led to, so a wrong key would give a wrong
        // identity. The revision is not read and stays 1.1.
        Scan(2,
            { reader.ParseNumber(reader.GetDeviceValue(file, "VendCode")),
                reader.ParseNumber(reader.GetDeviceValue(file, "ProdType")),
                reader.ParseNumber(reader.GetDeviceValue(file, "ProdCode")) },
            c.name, "99999");

        // Placement leaves connections alone, so the sizes set here are still in the node when
        // they are checked below.
        m_pView->SetDefaultPollConnection(2, file);
        m_pView->MatchNodeWithEds(2, FALSE);

        const CNodeConfig& node = net.m_nodes[2];
        EXPECT_EQ(net.m_canvasOrder[0], 2);
        EXPECT_EQ(std::string(node.m_strName), c.name);
        EXPECT_EQ(node.m_bIsScanner, c.scanner ? 1 : 0);
        EXPECT_EQ(net.m_nScannerMode, c.scanner ? CNetworkConfig::Master : CNetworkConfig::Undecided);
        // For the adapter this only asks that the two values are not 75 and 10 together.
        EXPECT_EQ(net.m_nExpectedPacketRate == 75 && net.m_nScanInterval == 10, c.scanner);
        EXPECT_EQ(node.m_bPolled, 1);
        EXPECT_EQ(node.m_nPollInSize, c.scanner ? 8 : 4);
        Settle();
    }
    // A serial that belongs to no device gives an empty key.
    EXPECT_EQ(std::string(m_pView->LookupNodeKey(99)), "");
}

TEST_F(NodePlacement, UploadsPlaceIntoTheTransferNetworkAndBadIndexesChangeNothing)
{
    CNetworkConfig& first = AddNetwork();
    CNetworkConfig& second = AddNetwork();
    g_selectedNetwork = 0;
    // The transfer index picks an entry of this list, and the entry is the network's index in the
    // document. Index 0 gives 1, the second network, although the first one is selected.
    m_pView->m_transfer.networks = { 1 };
    m_pView->m_transfer.nNetworkIndex = 0;
    Scan(8, kDevice);
    m_pView->MatchNodeWithEds(8, TRUE);
    EXPECT_EQ(second.m_canvasOrder[0], 8);
    EXPECT_EQ(second.m_nodes[8].m_nProductCode, kDevice.product);
    EXPECT_EQ(first.m_canvasOrder[0], CNetworkConfig::kEmpty);
    Settle();

    struct Case {
        const char* what;
        int selected;
        std::vector<int> transfer;
        int index;
        BOOL useTransfer;
        BYTE mac;
    };
    // The document holds two networks, so only 0 and 1 name one. The first seven rows fail to name
    // a network, the last two have a MAC ID above 63.
    const Case cases[] = {
        { "no network selected", -1, { 1 }, 0, FALSE, 9 },
        { "selection past the list", 2, { 1 }, 0, FALSE, 9 },
        { "transfer index past the list", 0, { 1 }, 1, TRUE, 9 },
        { "negative transfer index", 0, { 1 }, -1, TRUE, 9 },
        { "no transfer networks", 0, {}, 0, TRUE, 9 },
        { "transfer entry names no network", 0, { 5 }, 0, TRUE, 9 },
        { "negative transfer entry", 0, { -1 }, 0, TRUE, 9 },
        { "MAC ID 64", 0, { 1 }, 0, FALSE, 64 },
        { "MAC ID 255", 0, { 1 }, 0, TRUE, 255 },
    };
    const std::string eds = devicestest::InstallFixture("EDS/mask1-poll.eds", "eds/mask1-poll.eds");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_selectedNetwork = c.selected;
        m_pView->m_transfer.networks = c.transfer;
        m_pView->m_transfer.nNetworkIndex = c.index;
        if (c.mac < 64)
            Scan(c.mac, { kHomeVendorId, 12, 66 });
        const NetworkState firstBefore = StateOf(first);
        const NetworkState secondBefore = StateOf(second);

        m_pView->MatchNodeWithEds(c.mac, c.useTransfer);
        // SetDefaultPollConnection takes no transfer flag. In the transfer rows the selection is a
        // good one, so the call would rightly change the first network and spoil the comparison.
        if (!c.useTransfer) {
            EXPECT_EQ(m_pView->SetDefaultPollConnection(c.mac, eds.c_str()), 1);
        }

        EXPECT_EQ(StateOf(first), firstBefore);
        EXPECT_EQ(StateOf(second), secondBefore);
        EXPECT_FALSE(m_pDoc->IsModified());
        EXPECT_FALSE(RepaintPending());
    }
    // The 8 of the upload above is still the highest address: none of the refused calls counted
    // its MAC ID.
    EXPECT_EQ(m_pDoc->m_nMaxNodeAddress, 8);
}

} // namespace
