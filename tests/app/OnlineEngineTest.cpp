// The online step engine and going online in the Modbus-code family, against kelvor: the pace of the ticks, the
// failure, short-reply, poll and exception rules, the PLC's identification and the scan of its scanner units.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "support/CommandState.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::MessageBoxScript;

// A master at unit position 1 (MAC ID 5, CRC blocks) and a slave at 2 (MAC ID 9, none), behind a plain unit.
json TwoScanners()
{
    return Config(json { 0x4132, 0, Scanner(0, 5), Scanner(1, 9, json::array(), false), 0, 0, 0, 0 });
}

class GoingOnlineTest : public OnlineTest {
protected:
    // Going online once through the command connects the socket; then the document goes offline again, so a test
    // can arm the engine itself and watch it tick by tick.
    void Connect(const json& config = TwoScanners())
    {
        Start(config);
        GoOnline();
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
        ASSERT_EQ(Doc()->m_bOnline, 0);
        Requests();
    }
    void Arm()
    {
        OnlineOperationState.ClearOutcome();
        Doc()->m_bCommandFamily = 0;
        view->m_engine.nOnlineStartTicks = 1;
    }
    // Ticks until the operation finished (or maxTicks); the ticks run.
    int RunToEnd(int maxTicks = 3000)
    {
        int ticks = 0;
        while (ticks < maxTicks && !OnlineOperationState.finished) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    static std::string Frame16(const json& request) { return request.value("request", ""); }
};

TEST_F(GoingOnlineTest, NetworkOnlineListsTheScannerUnitsOfThePlc)
{
    Start(TwoScanners());
    GoOnline();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Doc()->m_bOnline, 1);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    const std::vector<json> requests = Requests();
    EXPECT_EQ(requests.size(), 2u + 10u * 2u);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(Frame16(requests[0]), "01 00 00 02 00 00 00 00 00 00 01 67 00 12 00 03");
    EXPECT_EQ(Frame16(requests[1]), "01 00 00 02 00 00 00 00 00 00 01 03 15 6A 00 08");
    EXPECT_EQ(Frame16(requests[2]), "01 00 00 02 00 00 00 00 00 00 01 05 B0 11 FF 00");
    ASSERT_EQ(Doc()->m_networks.size(), 2u);
    const CNetworkConfig& master = *Doc()->m_networks[0];
    const CNetworkConfig& slave = *Doc()->m_networks[1];
    EXPECT_EQ(master.m_nSlot, 1);
    EXPECT_EQ(master.m_nScannerMode, 0);
    EXPECT_EQ(master.m_nScannerAddress, 5);
    EXPECT_EQ(master.m_nBlockCrc, 1);
    EXPECT_EQ(slave.m_nSlot, 2);
    EXPECT_EQ(slave.m_nScannerMode, 1);
    EXPECT_EQ(slave.m_nScannerAddress, 9);
    EXPECT_EQ(slave.m_nBlockCrc, 0) << "its probe was answered without a CRC";
    EXPECT_EQ(Frame()->m_treeProject.GetCount(), 3u);
    EXPECT_TRUE(testsupport::QueryCommandState(ID_NETWORK_ONLINE).checked);
    EXPECT_TRUE(OutputLines().empty());
}

TEST_F(GoingOnlineTest, TheDemoGoesOnlineAsANewUserSeesIt)
{
    Start(nullptr, "0");
    GoOnline();
    EXPECT_EQ(Doc()->m_bOnline, 1);
    ASSERT_EQ(Doc()->m_networks.size(), 2u);
    EXPECT_EQ(Doc()->m_networks[0]->m_nScannerMode, 0);
    EXPECT_EQ(Doc()->m_networks[1]->m_nScannerMode, 1);
    EXPECT_EQ(Doc()->m_networks[1]->m_nScannerAddress, 10);
    testsupport::VirtualClock::Advance(300);
    EXPECT_EQ(testsupport::StatusPaneText(3), " Online");
}

// The manager ends while the program is online and idle: the closed connection is noticed at once, told as the next
// command would tell it, and the status bar shows Offline without any command being tried.
TEST_F(GoingOnlineTest, AManagerThatEndsWhileIdleIsNoticedAtOnce)
{
    Start(TwoScanners());
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    testsupport::VirtualClock::Advance(300);
    EXPECT_EQ(testsupport::StatusPaneText(3), " Online");
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    ASSERT_TRUE(kelvor.Stop());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Doc()->m_bOnline == 0; }));
    MessageBoxScript::CheckAllAnswered();
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "104 Cannot get response from MPU. " }));
    testsupport::VirtualClock::Advance(300);
    EXPECT_EQ(testsupport::StatusPaneText(3), " Offline");
}

TEST_F(GoingOnlineTest, ClosingTheDialogBeforeTheStartStopsGoingOnline)
{
    Start(TwoScanners());
    EXPECT_EQ(GoOnline(2000, 0), 0);
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(view->m_engine.nOnlineStartTicks, 0);
    EXPECT_EQ(Doc()->m_bOnline, 0);
}

TEST_F(GoingOnlineTest, TheFirstRequestGoesOnTheSecondTickAndEachTickCarriesOneExchange)
{
    Connect();
    Arm();
    Tick();
    EXPECT_TRUE(Requests().empty());
    Tick();
    EXPECT_EQ(Requests().size(), 1u) << "the identification";
    EXPECT_EQ(view->m_engine.nStep, 5);
    int ticks = 2;
    size_t exchanges = 1;
    while (!OnlineOperationState.finished && ticks < 100) {
        Tick();
        ++ticks;
        const size_t now = Requests().size();
        ASSERT_EQ(now, 1u) << "tick " << ticks;
        exchanges += now;
    }
    EXPECT_EQ(exchanges, 22u);
    EXPECT_EQ(ticks, 23) << "two ticks to start, then no idle tick";
    EXPECT_EQ(Doc()->m_bOnline, 1);
    Tick();
    EXPECT_TRUE(Requests().empty()) << "nothing after the end";
}

TEST_F(GoingOnlineTest, ACounterAboveThreeIsResetWithoutStarting)
{
    Connect();
    view->m_engine.nOnlineStartTicks = 4;
    Tick();
    EXPECT_EQ(view->m_engine.nOnlineStartTicks, 0);
    EXPECT_EQ(OnlineOperationState.moduleScanActive, 0);
    EXPECT_EQ(view->m_engine.nStep, 0);
    Tick();
    EXPECT_TRUE(Requests().empty());
}

TEST_F(GoingOnlineTest, FourFailedExchangesAreRetriedTheFifthSinceTheLastGiveUpEndsIt)
{
    Connect();
    Fault({ { "fc", 103 } }, { { "noReply", true } }, 4);
    Arm();
    RunToEnd();
    EXPECT_EQ(Doc()->m_bOnline, 1) << "four failures, then the identification came";
    EXPECT_EQ(OnlineOperationState.failed, 0);

    // Four failures, a good reply, one more failure: the count is not cleared by success.
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    Requests();
    kelvor.ClearFaults();
    Fault({ { "fc", 103 } }, { { "noReply", true } }, 4);
    Fault({ { "fc", 3 }, { "address", 5482 } }, { { "noReply", true } }, 1);
    Arm();
    // A give-up of an earlier operation left nothing behind: start the count as this one.
    view->m_engine.nRequestRetries = 3;
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    RunToEnd();
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(OnlineOperationState.currentNode, 63);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "104 Cannot get response from MPU. " }));
    EXPECT_EQ(Requests().size(), 6u);
    Tick();
    EXPECT_TRUE(Requests().empty());
}

TEST_F(GoingOnlineTest, AGiveUpLeavesNoCountForTheNextOnline)
{
    Connect();
    Fault({ { "fc", 103 } }, { { "noReply", true } }, 5);
    Arm();
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    RunToEnd();
    ASSERT_EQ(OnlineOperationState.failed, 1);
    // Counts an earlier operation could have left: the next one starts them from 0, so four failed exchanges, a
    // reply of another station and a damaged block do not end it.
    Fault({ { "fc", 103 } }, { { "noReply", true } }, 4);
    Fault({ { "fc", 3 }, { "address", 5482 } }, { { "wrongStation", 7 } }, 1);
    Fault({ { "part", "replyRead" }, { "blockType", 104 } }, { { "badCrc", true } }, 1);
    Arm();
    view->m_engine.nShortReplies = 4;
    view->m_engine.nStepPolls = 10;
    view->m_engine.nStepRestarts = 1;
    view->m_engine.nCrcErrors = 5;
    RunToEnd();
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(Doc()->m_bOnline, 1);
}

TEST_F(GoingOnlineTest, ShortRepliesKeepTheIdentificationElsewhereGoBackToTheCoilAndTheFifthGivesUp)
{
    Connect();
    Fault({ { "fc", 103 } }, { { "truncate", 2 } }, 1);
    Fault({ { "fc", 16 } }, { { "truncate", 2 } }, 1);
    Arm();
    RunToEnd();
    EXPECT_EQ(Doc()->m_bOnline, 1);
    std::vector<int> functions;
    for (const json& r : Requests())
        functions.push_back(r["decoded"].value("fc", 0));
    ASSERT_GE(functions.size(), 7u);
    // The identification again; after the cut block write the coil again.
    EXPECT_EQ(std::vector<int>(functions.begin(), functions.begin() + 7), (std::vector<int> { 103, 103, 3, 5, 16, 5, 16 }));
    EXPECT_EQ(functions.size(), 25u) << "22, and the identification, the coil and the block again";

    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    Fault({ { "fc", 103 } }, { { "truncate", 2 } }, 5);
    Arm();
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    RunToEnd();
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_EQ(Requests().size(), 5u);
}

TEST_F(GoingOnlineTest, AManagerErrorShowsItsTextOnceAndEndsAtOnce)
{
    Connect();
    const struct {
        int code;
        int status;
        UINT text;
    } cases[] = {
        { 0, 0x80, IDS_MGR_UNKNOWN_ERROR }, { 1, 0x80, IDS_MGR_NOT_SUPPORTED }, { 7, 0x81, IDS_MGR_IP_INCORRECT },
        { 11, 0x80, IDS_MGR_SOCKET_502 },   { 12, 0x81, IDS_MGR_UNKNOWN_ERROR }, { 255, 0x80, IDS_MGR_UNKNOWN_ERROR },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Doc()->m_bOnline = 1;
        Fault({ { "fc", 103 } }, { { "managerError", c.code }, { "status", c.status } }, 1);
        Arm();
        MessageBoxScript::ExpectText(CString(MAKEINTRESOURCE(c.text)).GetString());
        RunToEnd(10);
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        EXPECT_EQ(OnlineOperationState.failed, 1);
        EXPECT_EQ(OnlineOperationState.currentNode, 63);
        EXPECT_EQ(Doc()->m_bOnline, 0);
        Tick();
        Tick();
        EXPECT_EQ(Requests().size(), 1u) << "no further request";
    }
}

TEST_F(GoingOnlineTest, RepliesOfAnotherStationCountAsUnexpectedUntilTheGiveUp)
{
    Connect();
    Fault({ { "fc", 103 } }, { { "wrongStation", 7 } }, 0);
    Arm();
    MessageBoxScript::Expect(IDS_NO_SCANNER_RESPONSE_BOX);
    RunToEnd(100);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(Requests().size(), 22u) << "two rounds of eleven";
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "103 Cannot get response from network. " }));
}

TEST_F(GoingOnlineTest, OverEthernetTheStationIsNotCompared)
{
    Connect();
    Doc()->m_nInterfaceType = 2;
    Fault({ { "fc", 103 } }, { { "wrongStation", 7 } }, 0);
    Arm();
    Tick();
    Tick();
    EXPECT_EQ(view->m_engine.nStep, 5);
}

TEST_F(GoingOnlineTest, TheIdentificationDecidesTheFamily)
{
    Connect();
    // Not a supported PLC.
    Fault({ { "fc", 103 } }, { { "identity", { 2, 0x3C01, 0 } } }, 1);
    Arm();
    MessageBoxScript::Expect(IDS_COMMUNICATION_FAILED);
    RunToEnd(10);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_EQ(Requests().size(), 1u);

    // The modular family's CPU and a small-family project: Cancel keeps the project and ends as a failure.
    Doc()->DeleteAllNetworks();
    auto network = std::make_unique<CNetworkConfig>();
    network->m_nModel = 1;
    Doc()->m_networks.push_back(network.release());
    Fault({ { "fc", 103 } }, { { "identity", { 1, 0xE001, 0 } } }, 1);
    Arm();
    MessageBoxScript::Expect(IDS_PLC_IS_MODULAR, IDCANCEL);
    RunToEnd(10);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(Doc()->m_networks.size(), 1u);
    EXPECT_EQ(Doc()->m_bCommandFamily, 1);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    Requests();

    // OK deletes the networks; the next request is the command-code family's module table.
    Fault({ { "fc", 103 } }, { { "identity", { 1, 0xE001, 0 } } }, 1);
    Arm();
    MessageBoxScript::Expect(IDS_PLC_IS_MODULAR, IDOK);
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_TRUE(Doc()->m_networks.empty());
    EXPECT_EQ(Doc()->m_bCommandFamily, 1);
    const std::vector<json> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]["decoded"].value("command", 0), 0x4255);
    view->m_engine.nStep = 0;
    OnlineOperationState.moduleScanActive = 0;

    // Any other CPU and a modular project: the other question.
    network = std::make_unique<CNetworkConfig>();
    network->m_nModel = 0;
    Doc()->m_networks.push_back(network.release());
    Arm();
    MessageBoxScript::Expect(IDS_PLC_IS_NOT_MODULAR, IDCANCEL);
    RunToEnd(10);
    EXPECT_EQ(Doc()->m_bCommandFamily, 0);
    EXPECT_EQ(Doc()->m_networks.size(), 1u);
}

TEST_F(GoingOnlineTest, APlcWithoutScannerUnitsSaysSo)
{
    Start(Config(json { 0x4132, 0x4133, 0, 0, 0, 0, 0, 0 }));
    MessageBoxScript::Expect(IDS_NO_SCANNER_FOUND);
    GoOnline();
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "110 No scanner module was found in the PLC." }));
    EXPECT_EQ(view->m_scan.moduleIds[1], 0x4132);
    EXPECT_EQ(view->m_scan.moduleIds[2], 0x4133);
}

TEST_F(GoingOnlineTest, ModuleScanFaults)
{
    Connect();
    // Six refusals of the first unit's block write skip it; the next starts at its identity block.
    Fault({ { "fc", 16 } }, { { "modbusException", 4 } }, 6);
    Arm();
    RunToEnd();
    EXPECT_EQ(Doc()->m_bOnline, 1);
    ASSERT_EQ(view->m_scan.foundModules.size(), 2u);
    EXPECT_EQ(view->m_scan.foundModules[0].nodeAddress, -1);
    EXPECT_EQ(view->m_scan.foundModules[0].blockCrc, 0);
    EXPECT_EQ(view->m_scan.foundModules[1].nodeAddress, 9);
    const std::vector<json> requests = Requests();
    ASSERT_GE(requests.size(), 11u);
    EXPECT_EQ(requests[9]["decoded"].value("blockType", 0), 104) << "no probe for the next unit";

    // Five damaged identity blocks are read again; the sixth ends going online.
    for (const int times : { 5, 6 }) {
        SCOPED_TRACE(times);
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
        kelvor.ClearFaults();
        Fault({ { "part", "replyRead" }, { "blockType", 104 } }, { { "badCrc", true } }, times);
        Arm();
        if (times == 6)
            MessageBoxScript::Expect(IDS_COMMUNICATION_ERROR);
        RunToEnd();
        EXPECT_EQ(OnlineOperationState.failed, times == 6 ? 1 : 0);
        EXPECT_EQ(Doc()->m_bOnline, times == 6 ? 0 : 1);
    }

    // A node address no node can have is not taken.
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    kelvor.ClearFaults();
    Fault({ { "part", "replyRead" }, { "blockType", 104 } }, { { "macField", 200 } }, 1);
    Arm();
    RunToEnd();
    EXPECT_EQ(view->m_scan.foundModules[0].nodeAddress, -1);
    EXPECT_EQ(view->m_scan.foundModules[1].nodeAddress, 9);
}

TEST_F(GoingOnlineTest, TheWatchdogHoldsTransfersFor501Ticks)
{
    Connect();
    Doc()->m_bOnline = 1;
    view->m_transfer.bRunning = 1;
    view->m_engine.bStepReady = 0;
    view->m_engine.nWatchdogTicks = 0;
    for (int tick = 1; tick <= 500; ++tick)
        Tick();
    EXPECT_EQ(view->m_transfer.bRunning, 1);
    EXPECT_EQ(view->m_engine.bStepReady, 0);
    Tick();
    EXPECT_EQ(view->m_engine.bStepReady, 1);
    EXPECT_EQ(view->m_transfer.bRunning, 0) << "the routine ran, and had nothing to send";
}

TEST_F(GoingOnlineTest, ATransferLeftInStepZeroEndsAndTheMailboxIsServedNext)
{
    Connect();
    Doc()->m_bOnline = 1;
    view->m_transfer.bRunning = 1;
    view->m_engine.bStepReady = 1;
    view->m_engine.nStep = 0;
    g_selectedNetwork = 0;
    ExplicitRequestBlock.state = ExplicitRequestRecord::kPending;
    Tick();
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kPending);
    EXPECT_TRUE(Requests().empty());
    Tick();
    EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kTaken);
    // Taken at step 6: the coil went out in the same tick.
    const std::vector<json> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["decoded"].value("fc", 0), 5);
    EXPECT_EQ(view->m_engine.nStep, 10);
    ExplicitRequestBlock = {};
}

} // namespace
