// Downloads and uploads in the Modbus-code family against kelvor, and the commands that start the online
// operations: what the scanner holds after a download, what the project holds after an upload, and the commands'
// enabling.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/OnlineOperationState.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/Harness.h"
#include "support/VirtualClock.h"

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::VirtualClock;

json StoppedPlc(const json& units)
{
    json config = Config(units);
    config["drivers"][0]["plcs"][0]["run"] = false;
    return config;
}

class TransferTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Start(StoppedPlc(json { Scanner(0, 0), 0, 0, 0, 0, 0, 0, 0 }));
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        ASSERT_EQ(Doc()->m_networks.size(), 1u);
        g_selectedNetwork = 0;
        Requests();
    }
    CNetworkConfig& Network() { return *Doc()->m_networks[0]; }
    void AddEntry(int mac, int owner, int pollIn, int pollOut)
    {
        CNodeConfig& node = Network().m_nodes[mac];
        node.m_nVendorId = 1001;
        node.m_nDeviceType = 7;
        node.m_nProductCode = mac;
        node.m_nMajorRev = 1;
        node.m_nMinorRev = 1;
        node.m_bPolled = 1;
        node.m_nPollInSize = pollIn;
        node.m_nPollOutSize = pollOut;
        node.m_nPollInStart = 2 * mac;
        node.m_nHeartbeat = 500;
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = static_cast<BYTE>(owner);
    }
    // A command whose progress dialog runs the engine to its end; then the ticks of the closing steps.
    void RunCommand(UINT id)
    {
        Frame()->SendMessage(WM_COMMAND, id, 0);
    }
    void ExpectProgress()
    {
        DialogScript::Expect([&](DialogScript& d) {
            int ticks = 0;
            while (ticks < 5000 && !OnlineOperationState.finished) {
                VirtualClock::Advance(10);
                ++ticks;
            }
            if (OnlineOperationState.finished)
                VirtualClock::Advance(30);
            else
                d.Ok();
        });
    }
    json Scanner0() { return kelvor.Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 } }); }
};

TEST_F(TransferTest, DownloadWritesSettingsAndConsecutiveEntriesOfTheMastersOwnNodes)
{
    Network().m_nScanInterval = 10;
    Network().m_nExpectedPacketRate = 75;
    Network().m_nPolledOutputSize = 8;
    Network().m_nPolledInputSize = 8;
    AddEntry(0, 0, 1, 1);  // the scanner's own MAC ID
    AddEntry(4, 0, 2, 1);
    AddEntry(9, 7, 2, 2);  // another scanner's
    AddEntry(12, 0, 4, 0);
    AddEntry(63, 0, 1, 1);
    ExpectProgress();
    RunCommand(ID_PROJECT_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_FALSE(OnlineOperationState.failed);
    const json scanner = Scanner0();
    const json& entries = scanner["entries"];
    ASSERT_EQ(entries.size(), 3u) << scanner.dump();
    const int macs[] = { 4, 12, 63 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i]["index"], i);
        EXPECT_EQ(entries[i]["mac"], macs[i]);
        EXPECT_EQ(entries[i]["pollIn"], Network().m_nodes[macs[i]].m_nPollInSize);
        EXPECT_EQ(entries[i]["flags"], 2);
    }
    EXPECT_EQ(scanner["settings"].get<std::string>().substr(0, 22).size(), 22u);
    EXPECT_EQ(view->m_bTransferRunning, 0);
}

TEST_F(TransferTest, DownloadRefusesANetworkWhoseSizesAnEntryCannotCarry)
{
    AddEntry(4, 0, 300, 1);
    testsupport::MessageBoxScript::ExpectContaining("node 4 has an I/O size above 255");
    RunCommand(ID_PROJECT_DOWNLOAD);
    EXPECT_TRUE(Requests().empty());
    bool line = false;
    for (const std::string& l : OutputLines())
        line = line || l.find("node 4 has an I/O size above 255") != std::string::npos;
    EXPECT_TRUE(line);
}

TEST_F(TransferTest, UploadReadsBackWhatWasDownloaded)
{
    Network().m_nScanInterval = 12;
    Network().m_nExpectedPacketRate = 80;
    AddEntry(4, 0, 2, 1);
    AddEntry(12, 0, 4, 0);
    Network().m_nodes[12].m_bCosCyclic = 1;
    Network().m_nodes[12].m_bCyclic = 1;
    ExpectProgress();
    RunCommand(ID_PROJECT_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    ASSERT_EQ(Scanner0()["entries"].size(), 2u);
    for (int mac : { 4, 12 }) {
        CNodeConfig& node = Network().m_nodes[mac];
        node.m_bInScanList = 0;
        node.m_nPollInSize = node.m_nPollInStart = 0;
        node.m_bCyclic = node.m_bCosCyclic = 0;
        node.m_nOwnerScanner = 9;
    }
    Network().m_nScanInterval = 0;
    Network().m_nExpectedPacketRate = 0;
    ExpectProgress();
    RunCommand(ID_PROJECT_UPLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(Network().m_nScanInterval, 12);
    EXPECT_EQ(Network().m_nExpectedPacketRate, 80);
    EXPECT_EQ(Network().m_nodes[4].m_bInScanList, 1);
    EXPECT_EQ(Network().m_nodes[4].m_nPollInSize, 2);
    EXPECT_EQ(Network().m_nodes[4].m_nPollInStart, 8);
    EXPECT_EQ(Network().m_nodes[12].m_nPollInSize, 4);
    EXPECT_EQ(Network().m_nodes[12].m_bCyclic, 1);
    EXPECT_EQ(Network().m_nodes[12].m_bCosCyclic, 1);
    EXPECT_EQ(Network().m_nodes[12].m_nOwnerScanner, 0);
    // The same network once per run.
    EXPECT_EQ(view->m_transferModules.size(), 1u);
}

class RunningPlcTest : public TransferTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Start(Config(json { Scanner(0, 0), 0, 0, 0, 0, 0, 0, 0 }));
        GoOnline();
        ASSERT_EQ(Doc()->m_networks.size(), 1u);
        g_selectedNetwork = 0;
        AddEntry(4, 0, 2, 1);
        Requests();
    }
    bool Running() { return kelvor.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } }).value("run", false); }
    static void Answer(const std::string& line1, bool ok)
    {
        DialogScript::Expect([line1, ok](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_LINE1), line1);
            ok ? d.Ok() : d.Cancel();
        });
    }
};

TEST_F(RunningPlcTest, DownloadStopsThePlcAfterTheQuestionAndOffersRunAtTheEnd)
{
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    Answer("Do you want to go back to the running state?", true);
    RunCommand(ID_PROJECT_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_TRUE(Running());
    EXPECT_EQ(Scanner0()["entries"].size(), 1u);
    EXPECT_FALSE(OnlineOperationState.failed);
}

TEST_F(RunningPlcTest, CancelAtTheFirstQuestionWritesNoBlockAndLeavesThePlcRunning)
{
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", false);
    RunCommand(ID_PROJECT_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_TRUE(Running());
    EXPECT_TRUE(OnlineOperationState.failed);
    for (const json& r : Requests())
        EXPECT_NE(r["decoded"].value("fc", 0), 16) << r.dump();
    EXPECT_EQ(Scanner0()["entries"].size(), 0u);
}

TEST_F(TransferTest, ScanIsEnabledOnlyOnAnOnlineMatchingMaster)
{
    EXPECT_TRUE(testsupport::QueryCommandState(ID_NETWORK_SCAN, view).enabled);
    g_selectedNetwork = -1;
    EXPECT_FALSE(testsupport::QueryCommandState(ID_NETWORK_SCAN, view).enabled);
    g_selectedNetwork = 0;
    for (int mode : { 1, 2 }) {
        Network().m_nScannerMode = static_cast<BYTE>(mode);
        EXPECT_FALSE(testsupport::QueryCommandState(ID_NETWORK_SCAN, view).enabled);
    }
    Network().m_nScannerMode = 0;
    Network().m_nHostMatch = 1;
    EXPECT_FALSE(testsupport::QueryCommandState(ID_NETWORK_SCAN, view).enabled);
}

} // namespace
