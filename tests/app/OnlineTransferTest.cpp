// Downloads and uploads in the Modbus-code family against kelvor, and the commands that start the online
// operations: what the scanner holds after a download, what the project holds after an upload, and the commands'
// enabling.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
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

// Clears the run flag of the first PLC on the first driver, so that a download reaches its blocks
// without the question about RUN mode. Tests that want that question build on Config directly.
json StoppedPlc(const json& units)
{
    json config = Config(units);
    config["drivers"][0]["plcs"][0]["run"] = false;
    return config;
}

// Each test begins online with one stopped PLC, its single network selected and the request log
// drained. Scripts for dialogs and message boxes have to be queued before the command that raises
// them, in the order they appear, because the command does not return until they are closed. What
// the engine still has to send after that goes out in the ticks that follow.
class TransferTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // One master scanner with MAC ID 0 in slot 0. The seven plain zeros fill the remaining
        // unit slots, so going online must find exactly one network.
        Start(StoppedPlc(json { Scanner(0, 0), 0, 0, 0, 0, 0, 0, 0 }));
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        ASSERT_EQ(Doc()->m_networks.size(), 1u);
        g_selectedNetwork = 0;
        // Throws away the requests of going online. Tests compare whole request lists or expect an
        // empty one, and those leftovers would be counted as theirs.
        Requests();
    }
    CNetworkConfig& Network() { return *Doc()->m_networks[0]; }
    void AddEntry(int mac, int owner, int pollIn, int pollOut) { AddScanListEntry(Network(), mac, owner, pollIn, pollOut); }
    // A command whose progress dialog runs the engine to its end; then the ticks of the closing steps.
    void RunCommand(UINT id)
    {
        // SendMessage is synchronous: it comes back after every dialog the command opened has
        // closed. A script queued after this call would come too late.
        Frame()->SendMessage(WM_COMMAND, id, 0);
    }
    // Hides the base class's version with its tick limits and early OK. The script drives the
    // virtual clock itself, one 10 ms engine tick at a time and at most 5000 of them, which is 50
    // s of virtual time. An engine that never finishes gets OK pressed, so the test fails on its
    // checks instead of hanging in the modal dialog.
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
    json Scanner0() { return ScannerAt(0); }
    // Asks kelvor what the module in this slot holds, so a check compares against the scanner's
    // own memory and not against the project's copy of it.
    json ScannerAt(int slot)
    {
        return kelvor.Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", slot } });
    }
    // Downloads the selected network with the PLC stopped; the ticks of the closing steps after.
    void Download()
    {
        ExpectProgress();
        RunCommand(ID_PROJECT_DOWNLOAD);
        // The dialog is gone by now, but the engine's closing steps still need ticks. Without them
        // bRunning could still be set and the last requests could leak into the next check.
        for (int i = 0; i < 20; ++i)
            Tick();
    }
    void Upload()
    {
        ExpectProgress();
        RunCommand(ID_PROJECT_UPLOAD);
        for (int i = 0; i < 20; ++i)
            Tick();
    }
    // Function code 16 is Modbus "write multiple registers", the request that carries a whole
    // configuration block. Requests without a decoded function code count as 0 and are passed
    // over.
    static int BlockWrites(const std::vector<json>& requests)
    {
        int n = 0;
        for (const json& r : requests)
            n += r["decoded"].value("fc", 0) == 16;
        return n;
    }
    // The block types written, in order (byte 1 of each block write's data).
    static std::vector<int> BlockTypes(const std::vector<json>& requests)
    {
        std::vector<int> types;
        for (const json& r : requests)
            if (r["decoded"].value("fc", 0) == 16)
                types.push_back(std::stoi(r.value("request", "").substr(33 + 6 * 3 + 3, 2), nullptr, 16));
        return types;
    }
    // Looks through the whole output window, so a line left by an earlier step of the same test
    // matches as well.
    bool HasLine(const std::string& fragment)
    {
        for (const std::string& l : OutputLines())
            if (l.find(fragment) != std::string::npos)
                return true;
        return false;
    }
};

// Of the five nodes, MAC ID 0 is the scanner itself and 9 belongs to scanner 7, so 4, 12 and 63
// remain. Their indexes must run 0, 1, 2 without gaps for the nodes left out.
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
    // The answer is kept in a local because entries is a reference into it. Taken straight from
    // the temporary that Scanner0 returns, the reference would dangle.
    const json scanner = Scanner0();
    const json& entries = scanner["entries"];
    ASSERT_EQ(entries.size(), 3u) << scanner.dump();
    const int macs[] = { 4, 12, 63 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i]["index"], i);
        EXPECT_EQ(entries[i]["mac"], macs[i]);
        EXPECT_EQ(entries[i]["pollIn"], Network().m_nodes[macs[i]].m_nPollInSize);
        // Flag value 2 is the polled connection alone, the one kind AddEntry switches on.
        EXPECT_EQ(entries[i]["flags"], 2);
    }
    EXPECT_EQ(scanner["settings"].get<std::string>().substr(0, 22).size(), 22u);
    EXPECT_EQ(view->m_transfer.bRunning, 0);
}

// An entry has a single byte for each size, so 300 does not fit. The refusal comes before any
// progress dialog, which is why none is scripted, and before any request. The reason must appear
// both in the box and in the output window.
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
    // Wipes in the project what was just downloaded, and names a wrong owner, 9. The values
    // checked after the upload can then have come from the scanner alone.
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
    // The owner is not kept from the project: the upload replaces the 9 set above with the MAC ID
    // of the scanner that was read, 0.
    EXPECT_EQ(Network().m_nodes[12].m_nOwnerScanner, 0);
    // The same network once per run.
    EXPECT_EQ(view->m_transfer.networks.size(), 1u);
}

// AddEntry gives a device the product code of its MAC ID. Node 4 is then placed with product 4,
// which matches the scanner's entry, so its stored parameters survive. Node 12 is placed with
// product 99 while the entry says 12, so its parameters belong to another device and must go.
TEST_F(TransferTest, UploadKeepsTheParametersStoredForTheDeviceFound)
{
    AddEntry(4, 0, 2, 1);
    AddEntry(12, 0, 4, 0);
    ExpectProgress();
    RunCommand(ID_PROJECT_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    ASSERT_EQ(Scanner0()["entries"].size(), 2u);
    PlaceStoredNode(Network(), 4, 1001, 4);
    PlaceStoredNode(Network(), 12, 1001, 99);
    view->m_scan.nodes[0].nNodeFlag = 1; // left staged by an earlier placement
    ExpectProgress();
    RunCommand(ID_PROJECT_UPLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_TRUE(HoldsStoredParams(Network(), 4));
    EXPECT_EQ(Network().m_nodes[12].m_nNodeFlag, 0) << "another product";
    EXPECT_EQ(Network().m_nodes[0].m_nNodeFlag, 0) << "the scanner, placed by the upload";
}

// Five unanswered block writes are enough to end the download as a lost link. The program then
// goes offline as well, since the PLC can no longer be reached, and the transfer must not stay
// marked as running.
TEST_F(TransferTest, ADownloadThatLosesTheLinkEndsAsATransferFails)
{
    AddEntry(4, 0, 2, 1);
    Fault({ { "fc", 16 } }, { { "noReply", true } }, 5);
    ExpectProgress();
    testsupport::MessageBoxScript::Expect(IDS_EXPLICIT_LINK_FAILED);
    RunCommand(ID_PROJECT_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
    EXPECT_TRUE(OnlineOperationState.failed);
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_TRUE(HasLine("104 Cannot get response from MPU."));
}

// The same project against a PLC in RUN, with node 4 already in the scan list. SetUp calls
// OnlineTest::SetUp and leaves out TransferTest's, which would start the program with the stopped
// PLC first.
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
    // Reads the mode from kelvor, so it shows what the PLC really does and also works after the
    // program has lost its link.
    bool Running() { return kelvor.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } }).value("run", false); }
    static void Answer(const std::string& line1, bool ok)
    {
        // The text and the answer are captured by value, because the script runs after Answer has
        // returned and its parameters are gone.
        DialogScript::Expect([line1, ok](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_LINE1), line1);
            ok ? d.Ok() : d.Cancel();
        });
    }
};

TEST_F(RunningPlcTest, DownloadStopsThePlcAfterTheQuestionAndOffersRunAtTheEnd)
{
    // The progress dialog opens first and both questions come up while its script is advancing the
    // clock, so its script is queued ahead of theirs.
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
    // Other requests, such as reads, are allowed before the question. Only a block write would
    // mean that the scanner was touched.
    for (const json& r : Requests())
        EXPECT_NE(r["decoded"].value("fc", 0), 16) << r.dump();
    EXPECT_EQ(Scanner0()["entries"].size(), 0u);
}

// Starts from the enabled state and breaks one condition at a time: no network selected, a scanner
// mode other than 0 (master), then a host mismatch. The mode is put back before the last step so
// that the mismatch alone is tested.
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


// Formats as kelvor logs bytes, so results compare as strings. Values are masked to their low byte
// here, and callers rely on that when they pass a whole word as its own low half.
std::string Hex(const std::vector<int>& bytes)
{
    std::string out;
    char text[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(text, sizeof text, i ? " %02X" : "%02X", bytes[i] & 0xFF);
        out += text;
    }
    return out;
}

// A node entry as a scanner holds it, from byte 1 (the type) on.
std::string EntryBytes(int index, int mac, const CNodeConfig& n)
{
    // High byte first. The second element is the whole value, cut to its low byte by Hex: 301
    // gives 1 and 301, printed "01 2D".
    const auto w = [](int v) { return std::vector<int> { v >> 8, v }; };
    std::vector<int> b { 100, index, mac };
    for (int v : { n.m_nVendorId, n.m_nDeviceType, n.m_nProductCode })
        for (int x : w(v))
            b.push_back(x);
    b.push_back(n.m_nMajorRev);
    b.push_back(n.m_nMinorRev);
    // Cyclic is a variant of change-of-state, so it counts only when m_bCosCyclic is set, and then
    // 0x20 replaces 0x10. In the test below MAC ID 1 has polled, strobed and cyclic, 2 + 4 + 0x20
    // = 0x26; MAC ID 2 has polled and change-of-state, 2 + 0x10 = 0x12; MAC ID 3 has polled and
    // strobed, 6.
    b.push_back(n.m_bPolled * 2 + n.m_bStrobed * 4 + n.m_bCosCyclic * (n.m_bCyclic ? 0x20 : 0x10));
    b.push_back(n.m_nStrobeInSize);
    for (int v : { n.m_nStrobeInStart, n.m_nPollInStart, n.m_nPollOutStart })
        for (int x : w(v))
            b.push_back(x);
    b.push_back(n.m_nPollInSize);
    b.push_back(n.m_nPollOutSize);
    for (int v : { n.m_nCosInStart, n.m_nCosOutStart })
        for (int x : w(v))
            b.push_back(x);
    b.push_back(n.m_nCosInSize);
    b.push_back(n.m_nCosOutSize);
    for (int v : { n.m_nHeartbeat, n.m_nAckTimeout, n.m_nInhibitTime })
        for (int x : w(v))
            b.push_back(x);
    b.push_back(n.m_nKeyMask);
    b.push_back(0);
    return Hex(b);
}

// Nearly every field gets a value derived from the MAC ID with its own offset or factor, so two
// fields swapped in the block, or an entry built from the wrong node, show up as a difference.
TEST_F(TransferTest, TwentyNodesGiveNineteenEntriesWithEveryFieldAndTheSettingsGoByteForByte)
{
    Network().m_nScanInterval = 10;
    Network().m_nExpectedPacketRate = 75;
    Network().m_nPolledOutputSize = 8;
    Network().m_nPolledInputSize = 8;
    Network().m_bExtBaudEnable = 0;
    Network().m_nExtBaudIndex = 7;
    AddEntry(0, 0, 1, 1);
    for (int mac = 1; mac <= 20; ++mac) {
        // MAC ID 9 goes to scanner 7, which leaves 19 of the 20 nodes. The sizes run against each
        // other, 1 and 20 for the first node up to 20 and 1 for the last, so input and output
        // cannot be confused.
        AddEntry(mac, mac == 9 ? 7 : 0, mac, 21 - mac);
        CNodeConfig& n = Network().m_nodes[mac];
        n.m_nVendorId = 0x100 + mac;
        n.m_nMajorRev = static_cast<BYTE>(mac % 3 + 1);
        n.m_nMinorRev = static_cast<BYTE>(mac);
        n.m_bStrobed = mac % 2;
        n.m_nStrobeInSize = mac % 2;
        n.m_nStrobeInStart = 300 + mac;
        n.m_nPollOutStart = 400 + mac;
        n.m_bCosCyclic = mac % 3 != 0;
        n.m_bCyclic = mac % 3 == 1;
        n.m_nCosInStart = 500 + mac;
        n.m_nCosOutStart = 600 + mac;
        n.m_nCosInSize = mac + 1;
        n.m_nCosOutSize = mac + 2;
        n.m_nAckTimeout = 1000 + mac;
        n.m_nInhibitTime = mac * 3;
        n.m_nKeyMask = static_cast<BYTE>(mac);
    }
    // Fixes the sequence number so that the settings block can be compared in full: the download
    // counts on from 2, and the block carries 03.
    Doc()->m_nRequestSeq = 2;
    Download();
    EXPECT_FALSE(OnlineOperationState.failed);
    const std::vector<json> requests = Requests();
    const json scanner = Scanner0();
    const json& entries = scanner["entries"];
    ASSERT_EQ(entries.size(), 19u) << scanner.dump();
    int index = 0;
    for (int mac = 1; mac <= 20; ++mac) {
        if (mac == 9)
            continue;
        EXPECT_EQ(entries[index]["index"], index);
        // Skips three characters, the sequence byte and its blank, which differ from block to
        // block.
        EXPECT_EQ(entries[index]["bytes"].get<std::string>().substr(3), EntryBytes(index, mac, Network().m_nodes[mac]))
            << mac;
        ++index;
    }
    std::string settings;
    for (const json& r : requests)
        if (r["decoded"].value("fc", 0) == 16) {
            // The first block write is the settings block. Cutting off 33 characters drops the
            // eleven bytes ahead of the function code.
            settings = r.value("request", "").substr(33);
            break;
        }
    // Function code 10, address 994E (39246), 8 registers in 10 hex = 16 bytes, then sequence 03
    // and type 66 = 102. Further on stand the scan interval 0A = 10, the packet rate 4B = 75, the
    // two polled sizes 08 and the extended baud index 07.
    EXPECT_EQ(settings, "10 99 4E 00 08 10 03 66 00 00 0A 00 4B 00 08 00 08 00 07 00 DF 44");
    // One settings block and 19 entries, with no block sent twice.
    EXPECT_EQ(BlockWrites(requests), 20);
}

// Node 4 is in the scan list, yet a scanner in slave mode gets no entry: the settings block, type
// 102, is the whole download.
TEST_F(TransferTest, ASlaveGetsItsSettingsOnly)
{
    Network().m_nScannerMode = 1;
    AddEntry(4, 0, 2, 1);
    Download();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(BlockTypes(Requests()), (std::vector<int> { 102 }));
    EXPECT_EQ(Scanner0()["entries"].size(), 0u);
}

// Three kinds of bad answer to a written block, from one that is repaired by sending again to two
// that end the download. Each part clears kelvor's faults first, since unused repetitions would
// otherwise spoil the next one.
TEST_F(TransferTest, EchoFaults)
{
    for (int mac : { 4, 12, 30 })
        AddEntry(mac, 0, 2, 1);
    // A wrong index echo: the same entry again, the indexes stay consecutive.
    Fault({ { "part", "replyRead" }, { "blockType", 100 } }, { { "wrongIndex", 7 } }, 1);
    Download();
    EXPECT_FALSE(OnlineOperationState.failed);
    // One settings block, three entries and one repeat of the first entry, whose echo was wrong.
    EXPECT_EQ(BlockTypes(Requests()), (std::vector<int> { 102, 100, 100, 100, 100 }));
    const json entries = Scanner0()["entries"];
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[i]["index"], i);

    // Another block type eleven times: the download fails with its line and box.
    kelvor.ClearFaults();
    Fault({ { "part", "replyRead" }, { "blockType", 100 } }, { { "wrongType", 0x55 } }, 11);
    testsupport::MessageBoxScript::Expect(IDS_DOWNLOAD_FAILED_BOX);
    Download();
    EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
    EXPECT_TRUE(OnlineOperationState.failed);
    EXPECT_TRUE(HasLine("109 Cannot download configuration data to scanner."));
    EXPECT_EQ(view->m_transfer.bRunning, 0);

    // Six damaged reply blocks.
    kelvor.ClearFaults();
    // Drops the block writes of the failed download above, so the list checked below belongs to
    // this part alone.
    Requests();
    Fault({ { "part", "replyRead" }, { "blockType", 102 } }, { { "badCrc", true } }, 6);
    testsupport::MessageBoxScript::Expect(IDS_COMMUNICATION_ERROR);
    Download();
    EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
    EXPECT_TRUE(OnlineOperationState.failed);
    // The settings block goes out six times, once for each damaged reply, and the download ends
    // before any entry is sent.
    EXPECT_EQ(BlockTypes(Requests()), std::vector<int>(6, 102));
}

// Uploads ask with block types of their own: 103 for the settings, 104 for the identity and 101
// for each entry. The scanner does hold an entry, but its settings answer claims none, so no 101
// may follow.
TEST_F(TransferTest, UploadOfNoEntriesReadsTheIdentityOnly)
{
    AddEntry(4, 0, 2, 1);
    Download();
    Requests();
    Fault({ { "part", "replyRead" }, { "blockType", 103 } }, { { "entryCount", 0 } }, 1);
    Upload();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(BlockTypes(Requests()), (std::vector<int> { 103, 104 }));
    EXPECT_EQ(view->m_transfer.bRunning, 0);
}

// A settings block naming a role a scanner cannot have is asked again: taken, it would leave the network in a
// mode that offers no upload any more.
TEST_F(TransferTest, UploadedSettingsOfAnUnknownRoleAreAskedAgain)
{
    AddEntry(4, 0, 2, 1);
    Download();
    Requests();
    // The byte that carries the index in an entry carries the scanner's role in a settings block,
    // so the value 7 arrives as an impossible role. It is sent once, and the repeated 103 gets a
    // good answer.
    Fault({ { "part", "replyRead" }, { "blockType", 103 } }, { { "wrongIndex", 7 } }, 1);
    Upload();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(BlockTypes(Requests()), (std::vector<int> { 103, 103, 104, 101 }));
    EXPECT_EQ(Network().m_nScannerMode, 0);
    EXPECT_EQ(Network().m_nodes[4].m_bInScanList, 1);
}

// An entry block cut short by the manager is a wrong block: it is asked again, and none of its missing fields is
// taken (with the block CRC off only its length can tell).
TEST_F(TransferTest, AnEntryCutShortInsideItsBlockIsAskedAgain)
{
    Network().m_nBlockCrc = 0;
    AddEntry(4, 0, 2, 1);
    CNodeConfig& node = Network().m_nodes[4];
    node.m_nAckTimeout = 400;
    node.m_nInhibitTime = 7;
    Download();
    // Cleared in the project after the download, so that 400 and 7 can come back only from a
    // complete entry. Taken from the cut block, the time-out would have just its high byte and the
    // inhibit time nothing.
    node.m_nAckTimeout = 0;
    node.m_nInhibitTime = 0;
    Requests();
    // 36 bytes: the block's first 31, cut inside the acknowledge time-out.
    Fault({ { "part", "replyRead" }, { "blockType", 101 } }, { { "truncate", 36 } }, 1);
    Upload();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(BlockTypes(Requests()), (std::vector<int> { 103, 104, 101, 101 }));
    EXPECT_EQ(node.m_nAckTimeout, 400);
    EXPECT_EQ(node.m_nInhibitTime, 7);
}

// Upload then Download with no edit leaves the scanner as it was: the nodes take the entries' connections exactly,
// whatever connections they had, so nothing the scanner does not hold is written back.
TEST_F(TransferTest, UploadThenDownloadLeavesTheScannersEntriesByteForByte)
{
    json entries = json::array();
    for (size_t i = 0; i < PlantScanList().size(); ++i)
        entries.push_back(PlantEntryBytes(false, static_cast<int>(i), PlantScanList()[i]));
    // The settings block as a download would leave it, without a block CRC: type 102, role 0, scan
    // interval 10, packet rate 75 and both polled sizes 8.
    const std::vector<int> settings { 0, 102, 0, 0, 10, 0, 75, 0, 8, 0, 8, 0, 0, 0 };
    ASSERT_TRUE(kelvor
                    .Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 },
                                 { "action", "set" }, { "settings", settings }, { "entries", entries } })
                    .value("ok", false));
    PlaceWithOtherConnections(Network(), 0);
    const json before = Scanner0()["entries"];
    ASSERT_EQ(before.size(), PlantScanList().size());

    Upload();
    ASSERT_FALSE(OnlineOperationState.failed);
    for (const PlantEntry& e : PlantScanList())
        EXPECT_EQ(ConnectionsDifferFrom(Network().m_nodes[e.mac], e), "") << "MAC ID " << e.mac;

    Download();
    ASSERT_FALSE(OnlineOperationState.failed);
    // The sequence byte is left out of the comparison because the second download writes its own.
    EXPECT_EQ(EntriesPastSequence(Scanner0()["entries"]), EntriesPastSequence(before));
}

// After the download each node's enables are changed to contradict its entry. The upload must
// therefore both set the bits the entry has and clear those it lacks; merging the flags would
// leave node 4 strobed and node 5 cyclic.
TEST_F(TransferTest, UploadedFlagsSetTheirEnablesAndAClearBitClearsItsEnable)
{
    AddEntry(4, 0, 2, 1);  // 0x02
    AddEntry(5, 0, 2, 1);  // 0x10
    AddEntry(6, 0, 2, 1);  // 0x20
    Network().m_nodes[5].m_bPolled = 0;
    Network().m_nodes[5].m_bCosCyclic = 1;
    Network().m_nodes[6].m_bPolled = 0;
    Network().m_nodes[6].m_bCosCyclic = 1;
    Network().m_nodes[6].m_bCyclic = 1;
    Download();
    ASSERT_EQ(Scanner0()["entries"].size(), 3u);
    Network().m_nodes[4].m_bPolled = 0;
    Network().m_nodes[4].m_bStrobed = 1;
    Network().m_nodes[5].m_bCyclic = 1;
    Network().m_nodes[5].m_bCosCyclic = 0;
    Network().m_nodes[6].m_bCyclic = 0;
    Network().m_nodes[6].m_bCosCyclic = 0;
    Upload();
    EXPECT_FALSE(OnlineOperationState.failed);
    const CNodeConfig* n = Network().m_nodes;
    EXPECT_EQ(n[4].m_bPolled, 1);
    EXPECT_EQ(n[4].m_bStrobed, 0) << "0x02 alone: no strobe";
    EXPECT_EQ(n[5].m_bCosCyclic, 1);
    EXPECT_EQ(n[5].m_bCyclic, 0);
    EXPECT_EQ(n[6].m_bCosCyclic, 1);
    EXPECT_EQ(n[6].m_bCyclic, 1);
}

TEST_F(TransferTest, UploadKeepsASlavesOwnSettings)
{
    Network().m_nScannerMode = 1;
    Network().m_nScanInterval = 12;
    Network().m_nExpectedPacketRate = 80;
    Download();
    // The project is turned into a master with empty settings, so the slave role has to come back
    // from the scanner along with the interval and the packet rate.
    Network().m_nScannerMode = 0;
    Network().m_nScanInterval = 0;
    Network().m_nExpectedPacketRate = 0;
    Upload();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(Network().m_nScannerMode, 1);
    EXPECT_EQ(Network().m_nScanInterval, 12);
    EXPECT_EQ(Network().m_nExpectedPacketRate, 80);
}

// Two answers that stay wrong for eleven tries: an entry naming MAC ID 200, where the highest used
// here is 63, and a settings answer of a foreign block type. Both must end in the same box and a
// failed state, not in values taken over or an endless repeat.
TEST_F(TransferTest, UploadFaultsEndWithCommunicationError)
{
    AddEntry(4, 0, 2, 1);
    Download();
    const json faults[] = {
        { { "match", { { "part", "replyRead" }, { "blockType", 101 } } }, { "action", { { "macField", 200 } } } },
        { { "match", { { "part", "replyRead" }, { "blockType", 103 } } }, { "action", { { "wrongType", 0x55 } } } },
    };
    for (const json& fault : faults) {
        SCOPED_TRACE(fault.dump());
        kelvor.ClearFaults();
        Fault(fault["match"], fault["action"], 11);
        testsupport::MessageBoxScript::Expect(IDS_COMMUNICATION_ERROR);
        Upload();
        EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
        EXPECT_TRUE(OnlineOperationState.failed);
    }
}

TEST_F(TransferTest, EarlyCloses)
{
    // With 39 entries neither transfer can be over when the scripts below close its dialog after
    // 60 or 30 ticks.
    for (int mac = 1; mac < 40; ++mac)
        AddEntry(mac, 0, 2, 1);
    // Download: OK part-way sends the engine to its closing step and says what the scanner keeps.
    DialogScript::Expect([&](DialogScript& d) {
        for (int i = 0; i < 60; ++i)
            VirtualClock::Advance(10);
        d.Ok();
    });
    RunCommand(ID_PROJECT_DOWNLOAD);
    EXPECT_EQ(view->m_engine.nStep, 14);
    EXPECT_TRUE(HasLine("109 Download stopped"));
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    // The closing steps have been served. Once the log is drained, a further tick must send
    // nothing.
    Requests();
    Tick();
    EXPECT_TRUE(Requests().empty());

    // The uploads below read a whole scan list.
    Download();
    ASSERT_EQ(Scanner0()["entries"].size(), 39u);

    // Upload: OK stops at once.
    DialogScript::Expect([&](DialogScript& d) {
        for (int i = 0; i < 30; ++i)
            VirtualClock::Advance(10);
        d.Ok();
    });
    RunCommand(ID_PROJECT_UPLOAD);
    Requests();
    Tick();
    EXPECT_TRUE(Requests().empty());

    // Upload closed with Esc while it reads the entries (the network's selection left the focus in the dialog):
    // the closing steps run, then it ends.
    DialogScript::Expect([&](DialogScript& d) {
        // Waits for the upload to reach its entry reading, operation code 5, so that Esc lands in
        // the middle of it. The limit of 500 ticks keeps a wrong state from looping forever.
        for (int i = 0; i < 500 && !(view->m_transfer.bRunning && view->m_engine.nOperationCode == 5); ++i)
            VirtualClock::Advance(10);
        d.Key("Esc");
    });
    RunCommand(ID_PROJECT_UPLOAD);
    Requests();
    for (int i = 0; i < 10; ++i)
        Tick();
    const std::vector<json> closing = Requests();
    // Exactly two requests close the upload, a single register write (function code 6) and then a
    // single coil write (5). After them the engine is back at step 0.
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[0]["decoded"].value("fc", 0), 6);
    EXPECT_EQ(closing[1]["decoded"].value("fc", 0), 5);
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    EXPECT_EQ(view->m_engine.nStep, 0);
}

TEST_F(TransferTest, BrowseClosedWithOkSendsNothingAfterTheNextTick)
{
    DialogScript::Expect([&](DialogScript& d) {
        for (int i = 0; i < 40; ++i)
            VirtualClock::Advance(10);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCAN, 0);
    Requests();
    // The tick right after closing may still send something, so its requests are discarded; the
    // tick after that has to be silent.
    Tick();
    Requests();
    Tick();
    EXPECT_TRUE(Requests().empty());
}

// The family flag is set to a wrong value as a marker: still 1 after Cancel, it proves the command
// touched nothing before asking. It is put back to 0 before the second half, which really goes
// online with the Modbus-code PLC.
TEST_F(TransferTest, ProjectUpdate)
{
    // Cancel changes nothing, not even the family byte.
    Doc()->m_bCommandFamily = 1;
    testsupport::MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDCANCEL);
    RunCommand(ID_PROJECT_UPDATE);
    EXPECT_EQ(Doc()->m_bCommandFamily, 1);
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_TRUE(Requests().empty());
    Doc()->m_bCommandFamily = 0;

    // OK goes online again; the network takes the PLC's scanner address.
    Network().m_nScannerAddress = 5;
    testsupport::MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    ExpectProgress();
    RunCommand(ID_PROJECT_UPDATE);
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(Doc()->m_bOnline, 1);
    ASSERT_EQ(Doc()->m_networks.size(), 1u);
    EXPECT_EQ(Network().m_nScannerAddress, 0);
    EXPECT_EQ(Network().m_nHostMatch, 0);
    EXPECT_EQ(view->m_scan.nTreeRebuildMode, 0) << "a later going online compares again";
}

// The refused cases come first and share one check that no request was sent. A host mismatch is
// refused without any box, so no script is queued for it, while the address conflict must show its
// own.
TEST_F(TransferTest, NetworkDownloadAndUploadOfOneNetwork)
{
    AddEntry(4, 0, 2, 1);
    // A host mismatch: nothing happens.
    Network().m_nHostMatch = 1;
    RunCommand(ID_NETWORK_DOWNLOAD);
    Network().m_nHostMatch = 0;
    // An address conflict: its box, no request.
    const int start = Network().m_nSlaveOutStart;
    Network().m_nSlaveOutStart = -1;
    testsupport::MessageBoxScript::Expect(IDS_ADDRESS_CONFLICT);
    RunCommand(ID_NETWORK_DOWNLOAD);
    EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
    Network().m_nSlaveOutStart = start;
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_TRUE(Requests().empty());

    ExpectProgress();
    RunCommand(ID_NETWORK_DOWNLOAD);
    EXPECT_EQ(Scanner0()["entries"].size(), 1u);

    // Upload of the only network does not look at the selection.
    Network().m_nodes[4].m_bInScanList = 0;
    g_selectedNetwork = -1;
    ExpectProgress();
    RunCommand(ID_NETWORK_UPLOAD);
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(Network().m_nodes[4].m_bInScanList, 1);
}

// The message is posted 20 ticks into the download, while the engine is busy with blocks. It must
// wait its turn: its own block, type 0x70, comes after the settings and both entries, and neither
// of the two loses anything.
TEST_F(TransferTest, AMessagePostedDuringADownloadIsServedAfterIt)
{
    for (int mac : { 4, 12 })
        AddEntry(mac, 0, 2, 1);
    DialogScript::Expect([&](DialogScript&) {
        for (int i = 0; i < 20; ++i)
            VirtualClock::Advance(10);
        const BYTE attribute[] = { 1 };
        EXPECT_TRUE(ExplicitMailbox::Post(0x0E, 4, 1, 1, attribute, 1));
        for (int i = 0; i < 5000 && !OnlineOperationState.finished; ++i)
            VirtualClock::Advance(10);
        VirtualClock::Advance(30);
    });
    RunCommand(ID_PROJECT_DOWNLOAD);
    // The reply arrives some ticks after the dialog has closed. The loop stops as soon as it is
    // ready, or after 3000 ticks.
    for (int i = 0; i < 3000 && ExplicitMailbox::Poll() != ExplicitRequestRecord::kReplyReady; ++i)
        Tick();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
    EXPECT_EQ(BlockTypes(Requests()), (std::vector<int> { 102, 100, 100, 0x70 })) << "the download's blocks first";
    EXPECT_EQ(Scanner0()["entries"].size(), 2u);
    // Both blocks are global and outlive the test; a reply left there would be found by the next
    // one.
    ExplicitRequestBlock = {};
    ExplicitReplyBlock = {};
}

// Two masters on one PLC, MAC ID 0 in slot 0 and MAC ID 63 in slot 1, so that list selection,
// ownership and register addresses are tested for more than one network.
class TwoScannersTest : public TransferTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Start(StoppedPlc(json { Scanner(0, 0), Scanner(0, 63), 0, 0, 0, 0, 0, 0 }));
        GoOnline();
        ASSERT_EQ(Doc()->m_networks.size(), 2u);
        g_selectedNetwork = 0;
        Requests();
    }
    CNetworkConfig& Net(int i) { return *Doc()->m_networks[static_cast<size_t>(i)]; }
    void Entry(int network, int mac)
    {
        CNodeConfig& node = Net(network).m_nodes[mac];
        node.m_nVendorId = 1001;
        node.m_nDeviceType = 7;
        node.m_nProductCode = mac;
        node.m_bPolled = 1;
        node.m_nPollInSize = 2;
        node.m_nPollOutSize = 1;
        node.m_bInScanList = 1;
        // The owner is the scanner of the node's own network, 0 or 63. With any other owner the
        // download would pass the node over.
        node.m_nOwnerScanner = static_cast<BYTE>(Net(network).m_nScannerAddress);
    }
    // With more than one network the command first asks which ones to transfer. This script must
    // be queued ahead of the progress dialog's.
    void SelectAll()
    {
        DialogScript::Expect([](DialogScript& d) {
            d.Tick(IDC_SELECT_ALL);
            d.Ok();
        });
    }
};

// Each scanner lists the other one's MAC ID, 63 for the first and 0 for the second. A scanner
// leaves out its own MAC ID alone, so both must get two entries.
TEST_F(TwoScannersTest, BothScannersHoldTheirEntriesAndTheListSelectsTheSecond)
{
    ASSERT_EQ(Net(1).m_nScannerAddress, 63);
    Entry(0, 4);
    Entry(0, 63);
    Entry(1, 0);
    Entry(1, 12);
    SelectAll();
    ExpectProgress();
    RunCommand(ID_NETWORK_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_FALSE(OnlineOperationState.failed);
    EXPECT_EQ(ScannerAt(0)["entries"].size(), 2u);
    EXPECT_EQ(ScannerAt(1)["entries"].size(), 2u);
    EXPECT_EQ(g_selectedNetwork, 1);
    CTreeCtrl& tree = Frame()->m_treeProject;
    const HTREEITEM selected = tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    // A network's tree item is identified by its rack in the high byte and its slot in the low
    // byte; in rack 0, slot 1 would give 1.
    EXPECT_EQ(tree.GetItemData(selected), static_cast<DWORD_PTR>(Net(1).m_nRack * 256 + Net(1).m_nSlot));

    // Upload of both: every entry of both modules comes back, the MAC 63 ones too.
    for (int n : { 0, 1 })
        for (CNodeConfig& node : Net(n).m_nodes)
            node.m_bInScanList = 0;
    SelectAll();
    ExpectProgress();
    RunCommand(ID_NETWORK_UPLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_FALSE(OnlineOperationState.failed);
    for (const auto& [n, mac] : { std::pair { 0, 4 }, { 0, 63 }, { 1, 0 }, { 1, 12 } }) {
        EXPECT_EQ(Net(n).m_nodes[mac].m_bInScanList, 1) << n << " " << mac;
        EXPECT_EQ(Net(n).m_nodes[mac].m_nOwnerScanner, Net(n).m_nScannerAddress) << n << " " << mac;
    }
}

// The size check works per network: the first is reported and dropped before the progress dialog
// opens, and the second still goes through.
TEST_F(TwoScannersTest, ANetworkWithAnOversizedNodeIsLeftOutTheOtherIsDownloaded)
{
    Entry(0, 4);
    Net(0).m_nodes[4].m_nPollInSize = 300;
    Entry(1, 12);
    SelectAll();
    testsupport::MessageBoxScript::ExpectContaining("node 4 has an I/O size above 255");
    ExpectProgress();
    RunCommand(ID_NETWORK_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_TRUE(HasLine("node 4 has an I/O size above 255"));
    EXPECT_EQ(ScannerAt(1)["entries"].size(), 1u);
    EXPECT_EQ(ScannerAt(0)["entries"].size(), 0u);
    for (const json& r : Requests()) {
        if (r["decoded"].value("fc", 0) == 16) {
            // Each slot has its own register area, 500 registers apart: slot 0 starts at 39246 and
            // slot 1 at 39746. The address alone therefore shows which scanner a block was meant
            // for.
            EXPECT_EQ(r["decoded"].value("address", 0), 39246 + 500 * Net(1).m_nSlot) << "nothing for the first";
        }
    }
}

// A download cut part-way keeps the failure's line and box, never draws its progress complete, and says what it
// left: the PLC it stopped, and the entries the scanner holds, or that the scanner's configuration is incomplete
// where the block under way may or may not have been taken.
class CutDownloadTest : public RunningPlcTest {
protected:
    // The caller picks the requests that stay unanswered: skip lets that many matching ones
    // through first, then five in a row get no reply. The expected line and the number of entries
    // kelvor really holds are given separately, since the program cannot know about an entry whose
    // confirmation was lost.
    void Cut(const json& match, int skip, const std::string& left, size_t entriesLeft)
    {
        // Together with node 4 from SetUp these make the four entries that the expected lines
        // count.
        for (int mac : { 6, 8, 10 })
            AddEntry(mac, 0, 2, 1);
        ASSERT_NE(kelvor.Fault(json { { "match", match }, { "action", { { "noReply", true } } }, { "times", 5 },
                                      { "skip", skip } }),
                  0);
        int barBehindBox = -1;
        ExpectProgress();
        Answer("Cannot perform this operation when PLC is in RUN mode!", true);
        // The check runs while the box is still open, because the progress dialog behind it, whose
        // bar is read, closes afterwards.
        testsupport::MessageBoxScript::ExpectRunning(IDS_EXPLICIT_LINK_FAILED, [&] {
            VirtualClock::Advance(100); // the progress dialog polls behind the box
            barBehindBox = ProgressBarPos();
        });
        RunCommand(ID_PROJECT_DOWNLOAD);
        for (int i = 0; i < 20; ++i)
            Tick();
        EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
        EXPECT_TRUE(OnlineOperationState.failed);
        EXPECT_GE(barBehindBox, 0);
        EXPECT_LT(barBehindBox, 63) << "a failed download is not drawn complete";
        const std::vector<std::string> lines = OutputLines();
        ASSERT_GE(lines.size(), 2u);
        // The order matters: first the cause, then as the last line what the download left behind.
        EXPECT_EQ(lines[lines.size() - 2], "104 Cannot get response from MPU. ");
        EXPECT_EQ(lines.back(), "109 " + LeftLine(left));
        kelvor.ClearFaults();
        EXPECT_FALSE(Running()) << "no RUN offered without a link";
        EXPECT_EQ(Scanner0()["entries"].size(), entriesLeft);
    }
};

TEST_F(CutDownloadTest, CutBeforeTheScannerTakesTheSecondEntry)
{
    // The second entry's block write (after the settings and the first entry) gets no reply: not handed over.
    Cut({ { "fc", 16 } }, 2, "the scanner now holds 1 of 4 scan-list entries. The PLC is in STOP.", 1);
}

TEST_F(CutDownloadTest, CutWhileTheScannerTakesTheSecondEntry)
{
    // The command register raised for the second entry gets no reply: the scanner took the entry, unconfirmed.
    Cut({ { "fc", 6 } }, 2,
        "the configuration of the scanner is incomplete (1 of 4 scan-list entries confirmed). The PLC is in STOP.", 2);
}

// Here the link still works, so after the failure box the program can offer to put the PLC back
// into RUN, which it cannot do when the link is lost. The fault hits the first entry, after the
// PLC has been stopped.
TEST_F(RunningPlcTest, AFailedDownloadOffersRunAgain)
{
    Fault({ { "part", "replyRead" }, { "blockType", 100 } }, { { "wrongType", 0x55 } }, 11);
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    testsupport::MessageBoxScript::Expect(IDS_DOWNLOAD_FAILED_BOX);
    Answer("Do you want to go back to the running state?", true);
    RunCommand(ID_PROJECT_DOWNLOAD);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
    EXPECT_TRUE(OnlineOperationState.failed);
    EXPECT_TRUE(HasLine("109 Cannot download configuration data to scanner."));
    EXPECT_TRUE(Running());
}

} // namespace
