// Browsing a network in the Modbus-code family against kelvor: five identity attributes per present MAC ID, the
// devices matched with the EDS files and the icon table kelvor wrote, the pace, the stop by OK, and the failures.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/CommRequestBuilder.h"
#include "online/OnlineOperationState.h"
#include "support/CommandState.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <filesystem>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::MessageBoxScript;

constexpr int kBlockA = 2;  // EDS file and icon line 5
constexpr int kBlockB = 3;  // EDS file, no icon line
constexpr int kSensor = 7;  // no EDS file
constexpr const char* kBlockAEds = "EDS/03E90007000100010001.eds";
constexpr const char* kBlockBEds = "EDS/03E90007000200010001.eds";

json BrowsedNetwork()
{
    json nodes = json::array();
    nodes.push_back(Node(kBlockA, 1001, 1, "Block A"));
    nodes.back()["icon"] = 5;
    nodes.push_back(Node(kBlockB, 1001, 2, "Block B"));
    nodes.back()["icon"] = nullptr;
    nodes.push_back(Node(kSensor, 1002, 1, "Sensor"));
    nodes.back()["eds"] = false;
    // The scanner answers at its own MAC ID 0 too: four devices.
    return Config(json { Scanner(0, 0, nodes), 0, 0, 0, 0, 0, 0, 0 });
}

constexpr int kPresent = 4;

class BrowseTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Start(BrowsedNetwork());
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        ASSERT_EQ(Doc()->m_networks.size(), 1u);
        g_selectedNetwork = 0;
        Requests();
    }
    CNetworkConfig& Network() { return *Doc()->m_networks[0]; }
    // A browse without its dialog, tick by tick, until finished (or maxTicks).
    int TickBrowse(int maxTicks = 2000)
    {
        OnlineOperationState.ClearOutcome();
        view->m_scan.nScanRequested = 1;
        int ticks = 0;
        while (ticks < maxTicks && !OnlineOperationState.finished) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    static std::vector<json> BlockWrites(const std::vector<json>& requests)
    {
        std::vector<json> out;
        for (const json& r : requests)
            if (r["decoded"].value("fc", 0) == 16)
                out.push_back(r["decoded"]);
        return out;
    }
};

TEST_F(BrowseTest, PresentDevicesAreReadAndPlacedAbsentOnesMarked)
{
    // Block B's description asks for Poll and Strobe together: no connection is enabled for it.
    std::string text = testsupport::ReadHostFile(testsupport::Folders().program + "/" + kBlockBEds);
    const size_t at = text.find("Default = 0x0001");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 16, "Default = 0x0003");
    testsupport::WriteProgramFile(kBlockBEds, text);
    Network().m_nodes[1].m_nStatus = 2;

    const int ticks = Browse();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(ticks, 257 + 16 * kPresent) << "one exchange in every tick";
    EXPECT_EQ(Requests().size(), 259u + 16u * kPresent) << "with the two closing requests";
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(Doc()->m_bOnline, 1);

    const CNetworkConfig& network = Network();
    const auto& a = network.m_nodes[kBlockA];
    EXPECT_EQ(std::string(a.m_strName), "Block A");
    EXPECT_EQ(std::string(a.m_strIcon), "00005");
    EXPECT_EQ(a.m_bPolled, 1) << "default connection mask 1";
    EXPECT_EQ(a.m_nStatus, 2);
    EXPECT_GE(network.FindCanvasPosition(kBlockA), 0);
    const auto& b = network.m_nodes[kBlockB];
    EXPECT_EQ(std::string(b.m_strName), "Block B");
    EXPECT_EQ(std::string(b.m_strIcon), "99999") << "no icon line";
    EXPECT_EQ(b.m_bPolled, 0);
    EXPECT_EQ(b.m_bStrobed, 0);
    const auto& sensor = network.m_nodes[kSensor];
    EXPECT_EQ(std::string(sensor.m_strName), "Unknown Device");
    EXPECT_EQ(std::string(sensor.m_strIcon), "99999");
    EXPECT_EQ(sensor.m_nVendorId, 1002);
    EXPECT_EQ(network.m_nodes[1].m_nStatus, 0) << "nothing at MAC ID 1";
    EXPECT_LT(network.FindCanvasPosition(1), 0);
    EXPECT_TRUE(OutputLines().empty());
}

// After a browse the link holds nothing unread, so a manager that ends while the program is idle is noticed at
// once, as it is right after going online.
TEST_F(BrowseTest, AManagerThatEndsAfterABrowseIsNoticedAtOnce)
{
    Browse();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    DWORD unread = 1;
    ASSERT_TRUE(Frame()->m_commLink.m_socket.IOCtl(FIONREAD, &unread));
    EXPECT_EQ(unread, 0u) << "every reply read whole, nothing more";
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    ASSERT_TRUE(kelvor.Stop());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Doc()->m_bOnline == 0; }));
    MessageBoxScript::CheckAllAnswered();
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "104 Cannot get response from MPU. " }));
    testsupport::VirtualClock::Advance(300);
    EXPECT_EQ(testsupport::StatusPaneText(3), " Offline");
}

TEST_F(BrowseTest, ASurplusByteLeftAfterAnExchangeDoesNotHideTheManagersEnd)
{
    Browse();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    // One exchange whose reply carries a byte too many: nothing reads that byte before the next exchange, and the
    // manager's close behind it must still be told while the program is idle.
    kelvor.Fault(json { { "match", { { "fc", 3 } } }, { "action", { { "extraBytes", 1 } } }, { "times", 1 } });
    BYTE request[255];
    BYTE reply[255];
    const int length = CCommRequestBuilder().BuildRegisterRequest(1, 0, 3, 0, 20, request, sizeof request);
    ASSERT_GT(Frame()->m_commLink.Exchange(request, length, reply, sizeof reply, 51), 0);
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    ASSERT_TRUE(kelvor.Stop());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Doc()->m_bOnline == 0; }));
    MessageBoxScript::CheckAllAnswered();
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "104 Cannot get response from MPU. " }));
}

TEST_F(BrowseTest, ANodeOnTheCanvasIsOnlyCompared)
{
    CNetworkConfig& network = Network();
    for (const int mac : { kBlockA, kBlockB }) {
        CNodeConfig& node = network.m_nodes[mac];
        node.m_nVendorId = 1001;
        node.m_nDeviceType = 7;
        node.m_nProductCode = mac == kBlockA ? 1 : 2;
        node.m_nMajorRev = 1;
        node.m_nMinorRev = mac == kBlockA ? 2 : 1;
        node.m_strName = "Mine";
        network.m_canvasOrder[mac] = static_cast<BYTE>(mac);
    }
    Browse();
    EXPECT_EQ(network.m_nodes[kBlockA].m_nStatus, 1) << "another minor revision";
    EXPECT_EQ(network.m_nodes[kBlockB].m_nStatus, 2);
    EXPECT_EQ(std::string(network.m_nodes[kBlockA].m_strName), "Mine");
    EXPECT_EQ(std::string(network.m_nodes[kBlockB].m_strName), "Mine");
}

TEST_F(BrowseTest, StoredParametersStayWithTheDeviceTheyWereStoredFor)
{
    CNetworkConfig& network = Network();
    PlaceStoredNode(network, kBlockA, 1001, 1, 2); // the same device, another minor revision
    PlaceStoredNode(network, kBlockB, 1001, 5);    // another product at the MAC ID
    network.m_nodes[kSensor].m_nNodeFlag = 1;      // not placed: a record left from an earlier node
    view->m_scan.nodes[kSensor].nNodeFlag = 1;
    Browse();
    EXPECT_TRUE(HoldsStoredParams(network, kBlockA));
    EXPECT_EQ(network.m_nodes[kBlockA].m_nStatus, 1);
    EXPECT_EQ(network.m_nodes[kBlockB].m_nNodeFlag, 0) << "another device starts from its EDS defaults";
    EXPECT_EQ(network.m_nodes[kBlockB].m_nStatus, 1);
    EXPECT_GE(network.FindCanvasPosition(kSensor), 0);
    EXPECT_EQ(network.m_nodes[kSensor].m_nNodeFlag, 0);
}

TEST_F(BrowseTest, OkStopsTheBrowseAndTheNextResumesAtTheAttribute)
{
    // The coil, then MAC ID 0's vendor id and device type: its product code is being asked at tick 12.
    Browse(5000, 12);
    EXPECT_EQ(OnlineOperationState.finished, 0);
    EXPECT_EQ(view->m_scan.nIdentityAttribute, 3);
    Requests();
    Tick();
    Tick();
    EXPECT_TRUE(Requests().empty());

    TickBrowse(2);
    const std::vector<json> writes = BlockWrites(Requests());
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].value("mac", -1), 0);
    EXPECT_EQ(writes[0].value("attribute", -1), 3);
}

TEST_F(BrowseTest, ExplicitErrors)
{
    // The scanner cannot go online.
    Fault({ { "part", "replyRead" } }, { { "explicitStatus", { 0x21, 0x3C } } }, 1);
    MessageBoxScript::ExpectText("*** Error: Scanner cannot change to online, Error code:3C");
    TickBrowse();
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "108 Cannot change the work mode to Online." }));
    EXPECT_EQ(view->m_scan.nBrowseRunning, 0);

    // Other error statuses: the sixth ends the browse.
    Fault({ { "part", "replyRead" } }, { { "explicitStatus", { 0x05, 0 } } }, 6);
    MessageBoxScript::Expect(IDS_COMMUNICATION_FAILED);
    TickBrowse();
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(OnlineOperationState.currentNode, 63);

    // A manager error ends the browse at once and takes the document offline.
    Fault({ { "fc", 16 } }, { { "managerError", 4 } }, 1);
    MessageBoxScript::ExpectText("KELVOR:Communication is timeout.");
    TickBrowse();
    EXPECT_EQ(OnlineOperationState.currentNode, 63);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    Requests();
    Tick();
    EXPECT_TRUE(Requests().empty());
    Doc()->m_bOnline = 1;

    // Six damaged blocks.
    kelvor.ClearFaults();
    Fault({ { "part", "replyRead" } }, { { "badCrc", true } }, 6);
    MessageBoxScript::Expect(IDS_COMMUNICATION_ERROR);
    TickBrowse();
    EXPECT_EQ(OnlineOperationState.failed, 1);
}

TEST_F(BrowseTest, AnAnswerForAnotherMacIdOrADamagedLengthAsksTheSameAttributeAgain)
{
    kelvor.ClearFaults();
    Fault({ { "part", "replyRead" } }, { { "wrongMac", 9 } }, 1);
    TickBrowse(9); // the coil, then two rounds of four
    std::vector<json> writes = BlockWrites(Requests());
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].value("attribute", -1), 1);
    EXPECT_EQ(writes[1].value("mac", -1), 0);
    EXPECT_EQ(Doc()->m_bOnline, 1);
    view->m_scan.nBrowseRunning = 0;
    view->m_engine.nStep = 0;

    // A length byte that points past the block: the CRC cannot match, nothing is read beyond the block.
    Fault({ { "part", "replyRead" } }, { { "lengthField", 255 } }, 1);
    TickBrowse(8);
    EXPECT_EQ(view->m_engine.nCrcErrors, 1);
    writes = BlockWrites(Requests());
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].value("attribute", -1), writes[0].value("attribute", -2));
    view->m_scan.nBrowseRunning = 0;
    view->m_engine.nStep = 0;
}

TEST_F(BrowseTest, WithoutTheIconTableDevicesTakeTheDefaultIconAndOneBoxTellsWhy)
{
    std::filesystem::remove(testsupport::Folders().program + "/SYS/deviceicon.cfg");
    MessageBoxScript::ExpectContaining("deviceicon.cfg");
    const int ticks = TickBrowse(2000);
    EXPECT_EQ(ticks, 257 + 16 * kPresent);
    EXPECT_EQ(std::string(Network().m_nodes[kBlockA].m_strIcon), "99999");
    EXPECT_EQ(std::string(Network().m_nodes[kBlockA].m_strName), "Block A");
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

} // namespace
