// Downloads and uploads in the command-code family against kelvor on the Ethernet driver: what the scanner holds
// after a download, the RUN/STOP handling around it, the failures and their bounds, what an upload brings back.
#include "OnlineFixture.h"

#include "model/HostLaunchInfo.h"
#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

#include <sstream>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

// A master (MAC ID 0) in slot 0 and a slave (MAC ID 9) in slot 3.
json TransferConfig(bool run)
{
    // The outer list has one item per slot, with 0 for an empty one, so the scanners sit at
    // indexes 0 and 3. RUN is set afterwards so that the same rack serves the fixtures with a
    // stopped and with a running PLC.
    json config = CommandPlcConfig(json { ModuleScanner(0, 0), 0, 0, ModuleScanner(1, 9), 0, 0 });
    config["drivers"][0]["plcs"][0]["run"] = run;
    return config;
}

// Splits at white space and reads each token as base 16, so "01 2C" gives { 1, 44 }. An empty
// string gives an empty vector; a token that does not start as a hex number makes std::stoi throw.
std::vector<int> HexBytes(const std::string& hex)
{
    std::istringstream in(hex);
    std::vector<int> out;
    for (std::string b; in >> b;)
        out.push_back(std::stoi(b, nullptr, 16));
    return out;
}

// A test edits the network in the document, runs a menu command through Transfer and then checks
// both ends: Requests() for what was sent, ScannerState() for what the scanner in kelvor ended up
// with. Dialogs and boxes must be scripted before the command is sent, because they open while it
// is being handled.
class CommandTransferTest : public OnlineTest {
protected:
    // Running() is called here and not in a constructor, so the override of a derived fixture
    // takes effect. The checks are fatal because the tests index both networks without looking at
    // the size again; when one fails, GoogleTest does not run the test body.
    void SetUp() override
    {
        OnlineTest::SetUp();
        Start(TransferConfig(Running()));
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        ASSERT_EQ(Doc()->m_bCommandFamily, 1);
        ASSERT_EQ(Doc()->m_networks.size(), 2u);
        g_selectedNetwork = 0;
        // Fetching the requests also empties the record. This drops the traffic of going online,
        // so a test counts from its own first transfer.
        Requests();
    }
    virtual bool Running() const { return false; }
    CNetworkConfig& Network(int i = 0) { return *Doc()->m_networks[static_cast<size_t>(i)]; }
    void AddEntry(int mac, int owner, int pollIn, int pollOut) { AddScanListEntry(Network(), mac, owner, pollIn, pollOut); }
    // Asks kelvor and not the application, so the answer does not depend on what the application
    // believes it wrote. Slot 0 is the master and slot 3 the slave.
    json ScannerState(int slot = 0)
    {
        return kelvor.Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", slot } });
    }
    // The values are merged over the fixed part, so a caller may give settings, entries or both.
    // The fatal assertion leaves this helper but not the calling test, which goes on with the
    // failure recorded.
    void SetScanner(const json& values)
    {
        json command { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 }, { "action", "set" } };
        command.update(values);
        ASSERT_TRUE(kelvor.Call(command).value("ok", false)) << command.dump();
    }
    bool PlcRunning() { return kelvor.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } }).value("run", false); }
    // A transfer under its progress dialog (questions scripted after ExpectProgress), then the ticks the closing
    // step may need.
    void Transfer(UINT id, bool expectProgress = true)
    {
        // Scripts are answered in the order they were registered, and the progress dialog opens
        // first. A test with questions of its own therefore passes false and calls ExpectProgress
        // before it scripts them.
        if (expectProgress)
            ExpectProgress();
        Frame()->SendMessage(WM_COMMAND, id, 0);
        for (int i = 0; i < 20; ++i)
            Tick();
    }
    static void Answer(const std::string& line1, bool ok)
    {
        // The captures are copies because the script runs later, inside Transfer, when the
        // arguments of this function are gone.
        DialogScript::Expect([line1, ok](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_LINE1), line1);
            ok ? d.Ok() : d.Cancel();
        });
    }
    // Gives 0 for a request that has no command code, such as the read of the RUN state, so it
    // matches none of the codes the tests compare with: 0x4224 for the RUN/STOP switch and 0x4253
    // for a block write.
    static int Command(const json& r) { return r["decoded"].value("command", 0); }
    // The data of a command request after its header of eleven bytes.
    static std::string Data(const json& r) { return r.value("request", "").substr(33); }
    // Keeps the order of sending, so the index in the result tells which write came first. The
    // default of -1 equals no block type, which leaves out writes without one. Uploads show up
    // here too, since they ask for a block by writing one: type 0x67 for the settings, where a
    // download writes 0x66 for the settings and 0x64 for an entry.
    static std::vector<json> BlockWrites(const std::vector<json>& requests, int type)
    {
        std::vector<json> out;
        for (const json& r : requests)
            if (Command(r) == 0x4253 && r["decoded"].value("blockType", -1) == type)
                out.push_back(r);
        return out;
    }
};

// The PLC is in RUN before the application goes online, so a download has to ask and stop it
// first. Each download here needs an answer scripted for that question.
class RunningCommandTransferTest : public CommandTransferTest {
protected:
    bool Running() const override { return true; }
};

// Five nodes are in the scan list and three may reach the scanner: MAC ID 0 is the scanner itself
// and MAC ID 9 belongs to scanner 7. The indexes close up over the nodes left out, so MAC ID 12
// gets index 1 and MAC ID 63 index 2.
TEST_F(CommandTransferTest, DownloadWritesTheSettingsAndTheEntriesOfTheMastersOwnNodes)
{
    CNetworkConfig& network = Network();
    network.m_nScanInterval = 10;
    network.m_nExpectedPacketRate = 75;
    network.m_nPolledOutputSize = 8;
    // Sizes above 255, here and at MAC IDs 4 and 12, would lose their high part if one byte were
    // written: 300 is 0x012C and would arrive as 44.
    network.m_nPolledInputSize = 300;
    network.m_bExtBaudEnable = 1;
    network.m_nExtBaudIndex = 2;
    network.m_nSlaveInDevice = 3;
    network.m_nSlaveInStart = 0x1234;
    network.m_nSlaveOutDevice = 4;
    network.m_nSlaveOutStart = 0x0567;
    AddEntry(0, 0, 1, 1); // the scanner's own MAC ID
    AddEntry(4, 0, 300, 2);
    AddEntry(9, 7, 2, 2); // another scanner's
    AddEntry(12, 0, 4, 0);
    CNodeConfig& twelve = network.m_nodes[12];
    twelve.m_bStrobed = 1;
    twelve.m_nStrobeInSize = 2;
    twelve.m_bCosCyclic = 1;
    twelve.m_bCyclic = 1;
    twelve.m_nCosInSize = 260;
    twelve.m_nCosOutSize = 3;
    twelve.m_nKeyMask = 0x05;
    AddEntry(63, 0, 1, 1);
    Transfer(ID_PROJECT_DOWNLOAD);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(view->m_transfer.bRunning, 0);

    const std::vector<json> requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0]["decoded"].value("fc", 0), 1) << "the RUN state first";
    for (const json& r : requests)
        EXPECT_NE(Command(r), 0x4224) << "a stopped PLC is not switched";
    const std::vector<json> settings = BlockWrites(requests, 0x66);
    ASSERT_EQ(settings.size(), 1u);
    // Fourteen bytes print as 41 characters: 28 digits and 13 blanks. The 00 1E is 30, the count
    // of bytes after the first four: ten more up to and including the word count, then the 20
    // bytes of block.
    EXPECT_EQ(Data(settings[0]).substr(0, 41), "42 53 00 1E 01 01 00 05 00 00 00 01 00 0B") << "word count 11";
    EXPECT_EQ(HexBytes(Data(settings[0])).size(), 4u + 30u) << "20 bytes of block";

    const json scanner = ScannerState();
    const std::vector<int> held = HexBytes(scanner["settings"].get<std::string>());
    ASSERT_EQ(held.size(), 20u);
    // The list starts at byte 1; byte 0 is not compared. Numbers go high byte first: the interval
    // 10 in bytes 3 and 4, the packet rate 75 in bytes 5 and 6, the input size 300 in bytes 9 and
    // 10. Each device stands before its start address: 3 before 12 34, and 4 before 05 67.
    const std::vector<int> expected { 0x66, 0, 0, 10, 0, 75, 0, 8, 0x01, 0x2C, 1, 2, 0, 3, 0x12, 0x34, 4, 0x05, 0x67 };
    EXPECT_EQ(std::vector<int>(held.begin() + 1, held.end()), expected);

    const json& entries = scanner["entries"];
    ASSERT_EQ(entries.size(), 3u) << scanner.dump();
    const int macs[] = { 4, 12, 63 };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(macs[i]);
        const CNodeConfig& node = network.m_nodes[macs[i]];
        EXPECT_EQ(entries[i]["index"], i) << "consecutive indexes";
        EXPECT_EQ(entries[i]["mac"], macs[i]);
        EXPECT_EQ(entries[i]["pollIn"], node.m_nPollInSize) << "two-byte sizes";
        EXPECT_EQ(entries[i]["pollOut"], node.m_nPollOutSize);
        EXPECT_EQ(entries[i]["cosIn"], node.m_nCosInSize);
        EXPECT_EQ(entries[i]["heartbeat"], 500);
    }
    // The node is strobed and cyclic besides its poll connection. In 0x26 the bit 0x20 is the one
    // that tells cyclic from plain COS, as the flags 0x30 and 0x10 of the upload test below show.
    EXPECT_EQ(entries[1]["flags"], 0x26);
    const std::vector<int> bytes = HexBytes(entries[1]["bytes"].get<std::string>());
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[13], 2) << "strobe size";
    EXPECT_EQ(bytes[38], 0x05) << "key mask";

    // A slave scanner gets its settings and no entries.
    g_selectedNetwork = 1;
    // The node is polled and owned by MAC ID 9, the slave's own, so the owner check alone would
    // let it through. What keeps it from being written is the scanner's role.
    CNodeConfig& slaveNode = Network(1).m_nodes[12];
    slaveNode.m_bInScanList = 1;
    slaveNode.m_nOwnerScanner = 9;
    slaveNode.m_bPolled = 1;
    Transfer(ID_PROJECT_DOWNLOAD);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(BlockWrites(Requests(), 0x64).size(), 0u);
    EXPECT_EQ(ScannerState(3)["entries"].size(), 0u);
}

// The scanner's reply names entry 9 where entry 0 was written. The download must not move on or
// fail: it writes entry 0 again, and since the index is the same the scanner still ends with one
// entry.
TEST_F(CommandTransferTest, AWrongEntryIndexWritesTheSameEntryAgain)
{
    AddEntry(4, 0, 2, 1);
    // The last argument is how many times the fault strikes; 0 keeps it in force until
    // ClearFaults.
    Fault({ { "part", "replyRead" }, { "blockType", 0x64 } }, { { "wrongIndex", 9 } }, 1);
    Transfer(ID_PROJECT_DOWNLOAD);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    const std::vector<json> entries = BlockWrites(Requests(), 0x64);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]["decoded"].value("entry", -1), 0);
    EXPECT_EQ(entries[1]["decoded"].value("mac", -1), 4);
    EXPECT_EQ(ScannerState()["entries"].size(), 1u);
}

// With the status word never ready, no reply block is ever read. Each new attempt begins with the
// settings block, so the three writes of type 0x66 count the attempts before the download gives up
// with its box.
TEST_F(CommandTransferTest, AStatusWordNeverReadyGivesUpAtTheThirdRestart)
{
    Fault({ { "part", "statusPoll" } }, { { "statusNeverReady", true } }, 0);
    MessageBoxScript::Expect(IDS_NO_SCANNER_RESPONSE_BOX);
    Transfer(ID_PROJECT_DOWNLOAD);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(BlockWrites(Requests(), 0x66).size(), 3u);
    // The failure's line, then what the download left: a settings block under way.
    const std::vector<std::string> lines = OutputLines();
    // Fatal, because with fewer than two lines the unsigned index size() - 2 would wrap round. The
    // "0 of 0" further down comes from a scan list without nodes in this test.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "103 Cannot get response from network. ");
    EXPECT_EQ(lines.back(), "109 " + LeftLine("the configuration of the scanner is incomplete (0 of 0 scan-list "
                                              "entries confirmed)."));
    EXPECT_EQ(view->m_transfer.bRunning, 0);
}

// The strobe size has one byte in an entry, so 256 is the first value that does not fit. The check
// comes before the progress dialog, which is why the command is sent directly and no dialog is
// scripted.
TEST_F(CommandTransferTest, ASizeAboveTheEntrysFieldsIsRefusedBeforeAnythingIsSent)
{
    AddEntry(4, 0, 2, 1);
    Network().m_nodes[4].m_nStrobeInSize = 256;
    MessageBoxScript::ExpectContaining("node 4 has a Poll or COS size above 65535 bytes or a Strobe size above 255");
    Frame()->SendMessage(WM_COMMAND, ID_PROJECT_DOWNLOAD, 0);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(RunningCommandTransferTest, DownloadStopsThePlcAfterTheQuestionAndStartsItAgain)
{
    AddEntry(4, 0, 2, 1);
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    Answer("Do you want to go back to the running state?", true);
    Transfer(ID_PROJECT_DOWNLOAD, false);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_TRUE(PlcRunning());
    EXPECT_EQ(ScannerState()["entries"].size(), 1u);
    // Records the switches in full and the first block write after the stop as one word. The list
    // grows to one with the stop, to two with that block, which also shuts out the later blocks,
    // and to three with the start. In the expected data 00 02 is the stop and 00 01 the start.
    std::vector<std::string> order;
    for (const json& r : Requests())
        if (Command(r) == 0x4224)
            order.push_back(Data(r));
        else if (Command(r) == 0x4253 && order.size() == 1)
            order.push_back("block");
    EXPECT_EQ(order, (std::vector<std::string> { "42 24 00 06 00 02 00 00 00 00", "block",
                                                 "42 24 00 06 00 01 00 00 00 00" }));
}

// Cancel counts as a failed operation although nothing went wrong on the line. No second question
// is scripted, because a PLC that was never stopped needs no return to RUN, and the output stays
// empty because the scanner was not touched.
TEST_F(RunningCommandTransferTest, CancelAtTheRunQuestionWritesNothing)
{
    AddEntry(4, 0, 2, 1);
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", false);
    Transfer(ID_PROJECT_DOWNLOAD, false);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_TRUE(PlcRunning());
    for (const json& r : Requests())
        EXPECT_NE(Command(r), 0x4253) << r.dump();
    EXPECT_TRUE(OutputLines().empty());
}

// kelvor now refuses block writes for as long as the PLC is in RUN. The download can succeed just
// when the stop takes effect before the first block and the start follows the last one.
TEST_F(RunningCommandTransferTest, APlcThatRefusesBlocksInRunTakesThemAfterTheStop)
{
    kelvor.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 }, { "action", "set" }, { "refuseInRun", true } });
    AddEntry(4, 0, 2, 1);
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    Answer("Do you want to go back to the running state?", true);
    Transfer(ID_PROJECT_DOWNLOAD, false);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(ScannerState()["entries"].size(), 1u);
    EXPECT_TRUE(PlcRunning());
}

// The user agrees to the stop but the PLC refuses the switch. The question about going back to RUN
// hangs on a stop that took place, not on the user's answer, so it must not appear here, and no
// block may follow.
TEST_F(RunningCommandTransferTest, ARefusedStopStoppedNothingAndAsksNothingAfter)
{
    AddEntry(4, 0, 2, 1);
    Fault({ { "command", 0x4224 } }, { { "refuseRunSwitch", 0x1404 } }, 1);
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    MessageBoxScript::ExpectText("I/O module is faulty.");
    Transfer(ID_PROJECT_DOWNLOAD, false);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    for (const json& r : Requests())
        EXPECT_NE(Command(r), 0x4253) << r.dump();
    EXPECT_TRUE(PlcRunning());
}

// Two failures after a successful stop, one from the scanner and one from the PLC. Both have to
// end in the question about RUN, or the user would be left with a stopped PLC without being asked.
// The second part relies on the first having brought the PLC back to RUN, since it expects the
// first question again.
TEST_F(RunningCommandTransferTest, FailuresAfterTheStopStillOfferRun)
{
    AddEntry(4, 0, 2, 1);
    // The scanner echoes another block type to the settings.
    Fault({ { "part", "replyRead" }, { "blockType", 0x66 } }, { { "wrongType", 0x55 } }, 1);
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    MessageBoxScript::Expect(IDS_DOWNLOAD_FAILED_BOX);
    Answer("Do you want to go back to the running state?", true);
    Transfer(ID_PROJECT_DOWNLOAD, false);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    const std::vector<std::string> lines = OutputLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "109 Cannot download configuration data to scanner. ");
    EXPECT_TRUE(PlcRunning());

    // The PLC refuses every read of the reply block: its text once, the transfer ended, RUN offered.
    Fault({ { "part", "replyRead" } }, { { "plcError", 0x8542 } }, 0);
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    MessageBoxScript::ExpectText("SID is out of range.");
    Answer("Do you want to go back to the running state?", true);
    Transfer(ID_PROJECT_DOWNLOAD, false);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    EXPECT_TRUE(PlcRunning());
    kelvor.ClearFaults();
}

// A download the PLC cuts after stopping it keeps the refusal's box and says what it left: the PLC in STOP (the
// user keeps it so) and the entries the scanner holds; its progress is never drawn complete.
TEST_F(RunningCommandTransferTest, ARefusedEntrySaysWhatTheDownloadLeft)
{
    for (int mac : { 4, 6, 8, 10 })
        AddEntry(mac, 0, 2, 1);
    // The second entry's block write is refused.
    ASSERT_NE(kelvor.Fault(json { { "match", { { "command", 0x4253 }, { "blockType", 0x64 } } },
                                  { "action", { { "plcError", 0x8542 } } }, { "times", 1 }, { "skip", 1 } }),
              0);
    // Stays at -1 unless the callback below runs, so the later check against 0 also proves that
    // the bar was read while the box was open.
    int barBehindBox = -1;
    ExpectProgress();
    Answer("Cannot perform this operation when PLC is in RUN mode!", true);
    // The callback runs while the box is up. Moving the virtual clock on lets the progress dialog
    // poll once more at the moment the transfer has failed but the dialog is still there, which is
    // when a wrongly completed bar would show.
    MessageBoxScript::ExpectRunning(0, [&] { // the PLC's text: a box of no string id
        testsupport::VirtualClock::Advance(100); // the progress dialog polls behind the box
        barBehindBox = ProgressBarPos();
    });
    Answer("Do you want to go back to the running state?", false);
    Transfer(ID_PROJECT_DOWNLOAD, false);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_GE(barBehindBox, 0);
    EXPECT_LT(barBehindBox, 63) << "a failed download is not drawn complete";
    const std::vector<std::string> lines = OutputLines();
    ASSERT_FALSE(lines.empty());
    // The fault skips one match and strikes the next, so entry 0 was taken and entry 1 refused:
    // one of four. The second half of the line follows from the answer above, which left the PLC
    // stopped.
    EXPECT_EQ(lines.back(), "109 " + LeftLine("the scanner now holds 1 of 4 scan-list entries. The PLC is in STOP."));
    EXPECT_FALSE(PlcRunning());
    EXPECT_EQ(ScannerState()["entries"].size(), 1u);
    kelvor.ClearFaults();
}

// A round trip: download, wipe the nodes and settings in the document, upload, compare. What comes
// back can only stem from the scanner, as the document no longer holds it.
TEST_F(CommandTransferTest, UploadReadsBackWhatWasDownloaded)
{
    CNetworkConfig& network = Network();
    network.m_nScanInterval = 12;
    network.m_nExpectedPacketRate = 80;
    network.m_nPolledInputSize = 16;
    network.m_nSlaveInStart = 1000;
    AddEntry(4, 0, 2, 1);
    AddEntry(12, 0, 300, 0);
    network.m_nodes[12].m_bCosCyclic = 1;
    network.m_nodes[12].m_bCyclic = 1;
    network.m_nodes[12].m_nCosInSize = 7;
    network.m_nodes[12].m_nAckTimeout = 44;
    AddEntry(63, 0, 1, 1);
    Transfer(ID_PROJECT_DOWNLOAD);
    ASSERT_EQ(ScannerState()["entries"].size(), 3u);

    // A fresh project: the same networks, nothing in them.
    for (int mac : { 4, 12, 63 })
        CTessarinView::ResetNodeRecord(network, static_cast<BYTE>(mac));
    network.m_nScanInterval = 0;
    network.m_nExpectedPacketRate = 0;
    network.m_nPolledInputSize = 0;
    network.m_nSlaveInStart = 0;
    // Set to the wrong role on purpose, so that the 0 checked below must have been written by the
    // upload.
    network.m_nScannerMode = 1;
    // Drops the download's requests; the count at the end is for the upload alone.
    Requests();
    Transfer(ID_PROJECT_UPLOAD);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(network.m_nScannerMode, 0);
    EXPECT_EQ(network.m_nScanInterval, 12) << "not the placement's scanner defaults";
    EXPECT_EQ(network.m_nExpectedPacketRate, 80);
    EXPECT_EQ(network.m_nPolledInputSize, 16);
    EXPECT_EQ(network.m_nSlaveInStart, 1000) << "device 0";
    for (int mac : { 4, 12, 63 }) {
        SCOPED_TRACE(mac);
        const CNodeConfig& node = network.m_nodes[mac];
        EXPECT_EQ(node.m_bInScanList, 1);
        EXPECT_EQ(node.m_nOwnerScanner, 0);
        EXPECT_EQ(node.m_nVendorId, 1001);
        EXPECT_EQ(node.m_nHeartbeat, 500);
        EXPECT_GE(network.FindCanvasPosition(mac), 0);
    }
    EXPECT_EQ(network.m_nodes[4].m_nPollInStart, 8);
    EXPECT_EQ(network.m_nodes[12].m_nPollInSize, 300);
    EXPECT_EQ(network.m_nodes[12].m_nCosInSize, 7);
    EXPECT_EQ(network.m_nodes[12].m_nAckTimeout, 44) << "the fields after the one-byte COS sizes";
    EXPECT_EQ(network.m_nodes[12].m_bCyclic, 1);
    // Settings, identity, then three entries, each written, polled and read.
    EXPECT_EQ(Requests().size(), 6u + 3u * 3u) << "no RUN state read, no closing request";
    EXPECT_EQ(view->m_engine.nStep, 1);
}

// Both nodes get stored parameters under vendor 1001, one as product 4 and one as product 99. The
// upload compares them with the device the scanner reports: the match keeps its parameters, the
// other loses them.
TEST_F(CommandTransferTest, UploadKeepsTheParametersStoredForTheDeviceFound)
{
    AddEntry(4, 0, 2, 1);
    AddEntry(12, 0, 4, 0);
    Transfer(ID_PROJECT_DOWNLOAD);
    ASSERT_EQ(ScannerState()["entries"].size(), 2u);
    PlaceStoredNode(Network(), 4, 1001, 4);
    PlaceStoredNode(Network(), 12, 1001, 99);
    Transfer(ID_PROJECT_UPLOAD);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_TRUE(HoldsStoredParams(Network(), 4));
    EXPECT_EQ(Network().m_nodes[12].m_nNodeFlag, 0) << "another product";
}

// The fault is set after the download, so the upload is the transfer that loses its replies.
// Losing the link has to end the transfer as well as the online state; otherwise the transfer
// would still count as running with no connection under it.
TEST_F(CommandTransferTest, AnUploadThatLosesTheLinkEndsAsATransferFails)
{
    AddEntry(4, 0, 2, 1);
    Transfer(ID_PROJECT_DOWNLOAD);
    Fault({ { "command", 0x4254 } }, { { "noReply", true } }, 5);
    ExpectProgress();
    MessageBoxScript::Expect(IDS_EXPLICIT_LINK_FAILED);
    Transfer(ID_PROJECT_UPLOAD, false);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    kelvor.ClearFaults();
}

// Checks how raw bytes are turned into members. The start address takes the device as its high
// part: device 1 and 0x03E8 give 65536 + 1000 = 66536. The flags decide the connections alone, so
// the ones preset on MAC IDs 20 and 21 have to be cleared where the flags lack them.
TEST_F(CommandTransferTest, UploadTakesEntriesAsTheScannerGivesThem)
{
    // Preloaded in the layouts the scanner is written with: settings with device 1 and start 1000, entries for
    // MAC IDs 12 (flags 0x30), 20 (0x10) and 21 (0x00).
    std::vector<int> settings(20, 0);
    settings[1] = 0x66;
    settings[14] = 1;
    settings[15] = 0x03;
    settings[16] = 0xE8;
    json entries = json::array();
    int index = 0;
    // In an entry, byte 2 is the index, byte 3 the MAC ID, bytes 4 and 5 the vendor with the high
    // byte first (0x03E9 is 1001), and byte 12 the flags.
    for (const auto& [mac, flags] : { std::pair { 12, 0x30 }, std::pair { 20, 0x10 }, std::pair { 21, 0x00 } }) {
        std::vector<int> e(40, 0);
        e[1] = 0x64;
        e[2] = index++;
        e[3] = mac;
        e[4] = 0x03;
        e[5] = 0xE9;
        e[12] = flags;
        entries.push_back(e);
    }
    SetScanner({ { "settings", settings }, { "entries", entries } });
    CNetworkConfig& network = Network();
    CNodeConfig& twenty = network.m_nodes[20];
    twenty.m_bCyclic = 1;
    CNodeConfig& other = network.m_nodes[21];
    other.m_bPolled = 1;
    other.m_bCosCyclic = 1;
    other.m_bCyclic = 1;
    // None of the entries has MAC ID 40. The results must come from the entries and not from what
    // an earlier operation left in this shared record.
    OnlineOperationState.currentNode = 40;
    Transfer(ID_PROJECT_UPLOAD);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(network.m_nSlaveInStart, 66536);
    EXPECT_EQ(network.m_nSlaveInDevice, 0) << "the device members stay";
    EXPECT_EQ(network.m_nodes[12].m_bCyclic, 1);
    EXPECT_EQ(network.m_nodes[12].m_bCosCyclic, 1);
    EXPECT_EQ(network.m_nodes[12].m_nVendorId, 1001);
    EXPECT_EQ(twenty.m_bCyclic, 0);
    EXPECT_EQ(twenty.m_bCosCyclic, 1);
    EXPECT_EQ(other.m_bPolled, 0) << "flags 0x00: no connection";
    EXPECT_EQ(other.m_bCosCyclic, 0);
    EXPECT_EQ(other.m_bCyclic, 0);
    EXPECT_EQ(std::string(network.m_nodes[12].m_strName), "Unknown Device");

    // No entries: the upload ends after the identity, finished.
    SetScanner({ { "entries", json::array() } });
    Requests();
    Transfer(ID_PROJECT_UPLOAD);
    EXPECT_EQ(OnlineOperationState.finished, 1);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    // Six requests are the fixed part of an upload, for settings and identity; each entry would
    // add three more.
    EXPECT_EQ(Requests().size(), 6u);
}

// Upload then Download with no edit leaves the scanner as it was: the nodes take the entries' connections exactly,
// whatever connections they had, so nothing the scanner does not hold is written back.
TEST_F(CommandTransferTest, UploadThenDownloadLeavesTheScannersEntriesByteForByte)
{
    json entries = json::array();
    for (size_t i = 0; i < PlantScanList().size(); ++i)
        entries.push_back(PlantEntryBytes(true, static_cast<int>(i), PlantScanList()[i]));
    // The network's own start addresses, so that the download after the upload passes the address check.
    std::vector<int> settings(20, 0);
    settings[1] = 0x66;
    settings[4] = 10;
    settings[6] = 75;
    // Splits the start into high and low byte, so 6250 (0x186A) would give 0x18 and 0x6A. The
    // device in byte 14 stays 0, so the upload reads back the same address.
    settings[15] = (Network().m_nSlaveInStart >> 8) & 0xFF;
    settings[16] = Network().m_nSlaveInStart & 0xFF;
    settings[18] = (Network().m_nSlaveOutStart >> 8) & 0xFF;
    settings[19] = Network().m_nSlaveOutStart & 0xFF;
    SetScanner({ { "settings", settings }, { "entries", entries } });
    PlaceWithOtherConnections(Network(), 0);
    // Taken from kelvor before either transfer, as the reference for the comparison at the end.
    const json before = ScannerState()["entries"];
    ASSERT_EQ(before.size(), PlantScanList().size());

    Transfer(ID_PROJECT_UPLOAD);
    // Fatal, since after a failed upload the download would write the connections the nodes were
    // placed with, and the last comparison would say nothing about the round trip.
    ASSERT_EQ(OnlineOperationState.failed, 0);
    for (const PlantEntry& e : PlantScanList())
        EXPECT_EQ(ConnectionsDifferFrom(Network().m_nodes[e.mac], e), "") << "MAC ID " << e.mac;

    Transfer(ID_PROJECT_DOWNLOAD);
    ASSERT_EQ(OnlineOperationState.failed, 0);
    // The sequence is left out on both sides, as it belongs to the single write and not to the
    // entry's content.
    EXPECT_EQ(EntriesPastSequence(ScannerState()["entries"]), EntriesPastSequence(before));
}

// A reply of the wrong type makes an upload ask for its settings again, where a download fails at
// the first one. The limit is eleven writes, the first and ten repeats, and then the box ends the
// transfer.
TEST_F(CommandTransferTest, AnUploadThatNeverGetsItsBlockEndsAtTheEleventh)
{
    Fault({ { "part", "replyRead" }, { "blockType", 0x67 } }, { { "wrongType", 0x55 } }, 0);
    MessageBoxScript::Expect(IDS_COMMUNICATION_ERROR);
    Transfer(ID_PROJECT_UPLOAD);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(BlockWrites(Requests(), 0x67).size(), 11u);
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    kelvor.ClearFaults();
}

// The settings reply carries the scanner's role where an entry has its index, so the fault turns
// the role into 7, which is neither master (0) nor slave (1). The upload has to ask once more and
// not store it.
TEST_F(CommandTransferTest, UploadedSettingsOfAnUnknownRoleAreAskedAgain)
{
    Fault({ { "part", "replyRead" }, { "blockType", 0x67 } }, { { "wrongIndex", 7 } }, 1);
    Transfer(ID_PROJECT_UPLOAD);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(BlockWrites(Requests(), 0x67).size(), 2u);
    EXPECT_EQ(Network().m_nScannerMode, 0);
    kelvor.ClearFaults();
}

TEST_F(CommandTransferTest, UnderAHostLaunchDifferentStartsAsk)
{
    std::vector<int> settings(20, 0);
    settings[1] = 0x66;
    settings[15] = 0x03;
    settings[16] = 0xE8; // Master<-Slave start 1000
    SetScanner({ { "settings", settings } });
    CNetworkConfig& network = Network();
    // The record is global and outlives the test, so it is copied here and put back at the end.
    // Keep the checks in between non-fatal: an ASSERT that fails would return before the restore.
    const HostLaunchInfoRecord saved = HostLaunchInfo;
    HostLaunchInfo.launchedByHost = 1;
    // The scanner holds 1000. With 500 in the document the question appears: OK takes 1000, Cancel
    // keeps 500, and neither makes the upload fail. With 1000 on both sides nothing is asked, so
    // no box is scripted.
    struct Case {
        int start;
        int answer; // 0: no question
        int after;
    } const cases[] = { { 500, IDOK, 1000 }, { 500, IDCANCEL, 500 }, { 1000, 0, 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        network.m_nSlaveInStart = c.start;
        if (c.answer != 0)
            MessageBoxScript::Expect(IDS_UPLOAD_ADDRESS_DIFFERS, c.answer);
        Transfer(ID_PROJECT_UPLOAD);
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        EXPECT_EQ(OnlineOperationState.failed, 0);
        EXPECT_EQ(network.m_nSlaveInStart, c.after);
    }
    HostLaunchInfo = saved;
}

// The status word that is never ready keeps the upload busy until Esc. An upload that went on
// behind the closed dialog would keep the engine from the explicit mailbox, so the test posts a
// request afterwards and looks whether it is served.
TEST_F(CommandTransferTest, EscOnAnUploadEndsItAndTheMailboxIsServedAgain)
{
    Fault({ { "part", "statusPoll" } }, { { "statusNeverReady", true } }, 0);
    DialogScript::Expect([&](DialogScript& d) {
        for (int i = 0; i < 20; ++i)
            Tick();
        // What Esc sends: the dialog ends with IDCANCEL.
        ::SendMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    Frame()->SendMessage(WM_COMMAND, ID_PROJECT_UPLOAD, 0);
    Tick();
    Tick();
    EXPECT_EQ(view->m_transfer.bRunning, 0);
    // The fault has to go before the request is posted, or a status word that is never ready could
    // still disturb what follows.
    kelvor.ClearFaults();
    Requests();
    const BYTE attribute = 1;
    ASSERT_TRUE(ExplicitMailbox::Post(0x0E, 0, 1, 1, &attribute, 1));
    for (int i = 0; i < 10; ++i)
        Tick();
    // Both states are ruled out: pending would mean the engine never looked at the mailbox, taken
    // that it started on the request and did not finish within the ten ticks.
    EXPECT_NE(ExplicitRequestBlock.state, ExplicitRequestRecord::kPending) << "the engine took the request";
    EXPECT_NE(ExplicitRequestBlock.state, ExplicitRequestRecord::kTaken);
    ExplicitMailbox::Withdraw();
}

} // namespace
