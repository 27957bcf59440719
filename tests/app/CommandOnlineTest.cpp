// Going online and browsing in the command-code family against kelvor: the module table, the mode and MAC ID
// queries of each scanner module, the browse through explicit blocks, the PLC's refusals and their texts.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/OnlineOperationState.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <filesystem>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::MessageBoxScript;

// Station 1, DriverID 2, the target 127.0.0.11:502.
constexpr const char* kHeader = "01 00 00 02 7F 00 00 0B 01 F6 01 ";

// CPU type 2 (six records), a master (MAC ID 5) in slot 0 and a slave (MAC ID 9) in slot 3.
json CommandConfig(const json& masterNodes = json::array(), int cpuType = 2, int tableStatus = 1)
{
    // The position in the list is the slot, so the zeros and the other module id between the two
    // scanners have to stay: they put the slave in slot 3.
    json config = CommandPlcConfig(json { ModuleScanner(0, 5, masterNodes), 0x4132, 0, ModuleScanner(1, 9), 0, 0 });
    json& plc = config["drivers"][0]["plcs"][0];
    plc["cpuType"] = cpuType;
    plc["tableStatus"] = tableStatus;
    return config;
}

// Drives the operations tick by tick: Arm or ArmBrowse sets the start condition, RunToEnd ticks
// until the operation reports its end, and the test then looks at the request log, the output
// lines and the document. Faults and expected message boxes have to be set before the ticks that
// meet them.
class CommandOnlineTest : public OnlineTest {
protected:
    static int Command(const json& r) { return r["decoded"].value("command", 0); }
    // The header is 11 bytes written as 33 characters, so the result begins with the command code.
    // A request shorter than that makes substr throw.
    static std::string Data(const json& r) { return r.value("request", "").substr(std::string(kHeader).size()); }
    // Ticks without a dialog until the operation finished (or maxTicks).
    int RunToEnd(int maxTicks = 5000)
    {
        // Returns 0 at once if finished is still set from an earlier run, which is why both arming
        // methods clear the outcome first. Reaching maxTicks is not reported as a failure; the
        // caller's checks must notice it.
        int ticks = 0;
        while (ticks < maxTicks && !OnlineOperationState.finished) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    // Starts going online from the tick handler instead of through GoOnline, so a test can count
    // ticks and place faults. The family flag and the retry counter are reset because an earlier
    // run leaves them set.
    void Arm()
    {
        OnlineOperationState.ClearOutcome();
        Doc()->m_bCommandFamily = 0;
        view->m_engine.nErrorReplyRetries = 0;
        view->m_engine.nOnlineStartTicks = 1;
    }
    // Browses the first network, the scanner in slot 0. The retry counter is left alone here,
    // unlike in Arm.
    void ArmBrowse()
    {
        OnlineOperationState.ClearOutcome();
        g_selectedNetwork = 0;
        view->m_scan.nScanRequested = 1;
    }
};

// Checks the bytes on the wire as well as the outcome. The word after the command code is the
// number of bytes that follow: 00 04 for the table, 00 0C for a block write, 00 0A for a read.
TEST_F(CommandOnlineTest, GoingOnlineReadsTheTableAndAsksEachScannerItsModeAndMacId)
{
    Start(CommandConfig());
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    EXPECT_EQ(Doc()->m_bCommandFamily, 1);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    ASSERT_EQ(Doc()->m_networks.size(), 2u);
    const CNetworkConfig& master = *Doc()->m_networks[0];
    const CNetworkConfig& slave = *Doc()->m_networks[1];
    EXPECT_EQ(master.m_nSlot, 0);
    EXPECT_EQ(master.m_nScannerMode, 0);
    EXPECT_EQ(master.m_nScannerAddress, 5);
    EXPECT_EQ(slave.m_nSlot, 3);
    EXPECT_EQ(slave.m_nScannerMode, 1);
    EXPECT_EQ(slave.m_nScannerAddress, 9);

    const std::vector<json> requests = Requests();
    // The identification, the table, then six exchanges per scanner module.
    ASSERT_EQ(requests.size(), 2u + 6u * 2u);
    EXPECT_EQ(Command(requests[1]), 0x4255);
    EXPECT_EQ(requests[1].value("request", "").substr(0, std::string(kHeader).size()), kHeader);
    EXPECT_EQ(Data(requests[1]), "42 55 00 04 01 01 00 00");
    // 42 characters are 14 bytes; the byte after them is skipped, and position 45 is the last
    // byte, the block type.
    EXPECT_EQ(Data(requests[2]).substr(0, 42), "42 53 00 0C 01 01 00 05 00 00 00 01 00 05 ") << "word count 5";
    EXPECT_EQ(Data(requests[2]).substr(45), "67");
    // A block exchange is three requests: write the block, poll the status word (word count 1),
    // read the reply (word count 5). Two exchanges make the six requests per module, so the
    // slave's begin at index 8.
    EXPECT_EQ(Data(requests[3]), "42 54 00 0A 01 01 00 05 00 00 00 00 00 01");
    EXPECT_EQ(Data(requests[4]), "42 54 00 0A 01 01 00 05 00 00 00 01 00 05");
    // Block type 68 is the exchange whose reply carries the MAC ID.
    EXPECT_EQ(Data(requests[5]).substr(45), "68");
    EXPECT_EQ(Data(requests[8]).substr(0, 17), "42 53 00 0C 01 04") << "slot 3 + 1";
}

// The CPU code decides how many records the table has, and a reply cut short yields just the
// records it holds completely.
TEST_F(CommandOnlineTest, TheTableGivesItsRecordsByCpuCodeAndOnlyWholeOnes)
{
    Start(CommandConfig());
    GoOnline();
    // The same command that goes online also goes offline again, so each armed run starts from the
    // offline state.
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    ASSERT_EQ(Doc()->m_bOnline, 0);
    struct Case {
        int cpu;
        int records;
    } const cases[] = { { 0, 12 }, { 1, 8 }, { 3, 4 }, { 9, 8 }, { 11, 4 }, { 7, 8 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpu);
        Fault({ { "command", 0x4255 } }, { { "cpuType", c.cpu } }, 1);
        Arm();
        RunToEnd();
        // Entry 0 is one more than the number of records: 13 for the 12 records of CPU code 0.
        EXPECT_EQ(view->m_scan.moduleIds[0], 1 + c.records);
        EXPECT_EQ(Doc()->m_bOnline, 1);
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    }
    // 60 bytes hold records 0..3 whole.
    Fault({ { "command", 0x4255 } }, { { "truncate", 60 } }, 1);
    Arm();
    RunToEnd();
    // Four whole records give 4 + 1 = 5.
    EXPECT_EQ(view->m_scan.moduleIds[0], 5);
    EXPECT_EQ(view->m_scan.moduleIds[5], 0);
}

TEST_F(CommandOnlineTest, ATableNotValidIsNotParsedAndLeavesNoStaleIds)
{
    Start(CommandConfig());
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    // Reading the log also empties it, so the count of 2 below covers this run alone: the
    // identification and the table, with no scanner exchange after them.
    Requests();
    // The previous run's ids (two scanners) must not be scanned again.
    Fault({ { "command", 0x4255 } }, { { "tableStatus", 0 } }, 1);
    Arm();
    MessageBoxScript::Expect(IDS_NO_SCANNER_FOUND);
    RunToEnd();
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(OutputLines().back(), "110 No scanner module was found in the PLC.");
}

// Refusals are counted in one counter that good replies do not reset. The seventh has an effect
// that depends on the operation: a module scan skips the module, a browse ends with an error.
TEST_F(CommandOnlineTest, TheSeventhRefusalIsActedOn)
{
    Start(CommandConfig());
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);

    // During the module scan: six refusals are written again, the seventh skips the module; after the last module
    // going online ends all the same.
    struct Case {
        int slot;
        int refusals;
        int masterAddress;
        int slaveAddress;
    } const cases[] = { { 0, 6, 5, 9 }, { 0, 7, -1, 9 }, { 3, 6, 5, 9 }, { 3, 7, 5, -1 }, { -1, 14, -1, -1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " x" << c.refusals);
        Doc()->DeleteAllNetworks();
        // Without a "scanner" entry the fault matches block writes to both modules, so 14 refusals
        // are used up as seven for each.
        json match { { "command", 0x4253 } };
        if (c.slot >= 0)
            match["scanner"] = c.slot;
        Fault(match, { { "plcError", 0x8532 } }, c.refusals);
        Arm();
        RunToEnd();
        EXPECT_EQ(Doc()->m_bOnline, 1);
        EXPECT_EQ(OnlineOperationState.failed, 0);
        EXPECT_TRUE(OutputLines().empty());
        // A skipped module stays in the list; its address of -1 shows that it gave no answer.
        ASSERT_EQ(view->m_scan.foundModules.size(), 2u);
        EXPECT_EQ(view->m_scan.foundModules[0].nodeAddress, c.masterAddress);
        EXPECT_EQ(view->m_scan.foundModules[1].nodeAddress, c.slaveAddress);
        // Six refusals leave the counter at 6 although the scan went on successfully; the seventh
        // sets it back to 0, as 7 % 7 and 14 % 7 do here.
        EXPECT_EQ(view->m_engine.nErrorReplyRetries, c.refusals % 7);
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
        kelvor.ClearFaults();
    }
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    Requests();

    // A browse: six refused block writes are sent again, the seventh ends it with the PLC's text, also with good
    // replies in between.
    Fault({ { "part", "blockWrite" } }, { { "plcError", 0x8532 } }, 3);
    // The twelve ticks use up the three refusals and let good exchanges follow. The next four
    // refusals then make 3 + 4 = 7, which ends the browse only because the good replies did not
    // clear the counter.
    ArmBrowse();
    for (int i = 0; i < 12; ++i)
        Tick();
    Fault({ { "part", "blockWrite" } }, { { "plcError", 0x8532 } }, 4);
    MessageBoxScript::ExpectText("SID is out of range.");
    RunToEnd();
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(view->m_scan.nBrowseRunning, 0);
    EXPECT_EQ(OutputLines().back(), "107 SID is out of range.");
}

// Unlike a refusal, a status word that never becomes ready does not skip the module: it ends going
// online as a whole, and the second scanner is not asked.
TEST_F(CommandOnlineTest, AStatusWordNeverReadyWritesTheBlockAgainThenGivesUp)
{
    Start(CommandConfig());
    GoOnline();
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    Requests();
    // A count of 0 keeps the fault in force for the whole run.
    Fault({ { "part", "statusPoll" } }, { { "statusNeverReady", true } }, 0);
    Arm();
    MessageBoxScript::Expect(IDS_NO_SCANNER_RESPONSE_BOX);
    // Two rounds of about 501 polls each fit well within 3000 ticks.
    RunToEnd(3000);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    int writes = 0;
    for (const json& r : Requests())
        writes += Command(r) == 0x4253;
    EXPECT_EQ(writes, 2) << "written again after 501 polls";
    EXPECT_EQ(OutputLines().back(), "103 Cannot get response from network. ");
}

// Each tick sends one request. Asking 64 MAC IDs for a first attribute takes 64 x 3 = 192
// requests, and a MAC ID that answers costs 12 more, four further exchanges.
TEST_F(CommandOnlineTest, ABrowseReadsEveryMacIdAndPlacesTheDevices)
{
    Start(CommandConfig(json { Node(2, 1001, 1, "Block A"), Node(63, 1002, 1, "Sensor") }));
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    g_selectedNetwork = 0;
    Requests();
    // The scanner answers at its own MAC ID 5 too.
    const int present = 3;
    const int ticks = Browse();
    // Two devices and the scanner itself make 192 + 36 = 228.
    EXPECT_EQ(ticks, 192 + 12 * present);
    EXPECT_EQ(Requests().size(), 192u + 12u * present) << "no closing requests";
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(view->m_engine.nStep, 0);
    const CNetworkConfig& network = *Doc()->m_networks[0];
    EXPECT_EQ(network.m_nodes[2].m_nVendorId, 1001);
    EXPECT_EQ(network.m_nodes[2].m_nStatus, 2);
    EXPECT_GE(network.FindCanvasPosition(2), 0);
    EXPECT_EQ(network.m_nodes[63].m_nVendorId, 1002);
    EXPECT_EQ(network.m_nodes[1].m_nStatus, 0);
}

// Stored parameters survive a browse when the device found is the one stored. Node 2 matches in
// vendor and product; node 63 is stored as product 9 but answers as product 1, so its node flag
// ends at 0.
TEST_F(CommandOnlineTest, ABrowseKeepsTheParametersStoredForTheDeviceFound)
{
    Start(CommandConfig(json { Node(2, 1001, 1, "Block A"), Node(63, 1002, 1, "Sensor") }));
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    g_selectedNetwork = 0;
    CNetworkConfig& network = *Doc()->m_networks[0];
    PlaceStoredNode(network, 2, 1001, 1);
    PlaceStoredNode(network, 63, 1002, 9);
    Browse();
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_TRUE(HoldsStoredParams(network, 2));
    EXPECT_EQ(network.m_nodes[2].m_nStatus, 2);
    EXPECT_EQ(network.m_nodes[63].m_nNodeFlag, 0) << "another product";
}

// Three browses in a row on one connection, which also shows that a new one can start after a
// failed one.
TEST_F(CommandOnlineTest, BrowseFaults)
{
    Start(CommandConfig());
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    Requests();

    // MAC ID 63 absent: finished and idle with nothing more to send.
    ArmBrowse();
    RunToEnd();
    EXPECT_EQ(view->m_scan.nBrowseRunning, 0);
    EXPECT_EQ(view->m_engine.nStep, 0);
    // Empties the log first, so a request seen after the extra tick could only come from a browse
    // that had not stopped.
    Requests();
    Tick();
    EXPECT_TRUE(Requests().empty());

    // The scanner cannot go online: its additional code in the box.
    Fault({ { "part", "replyRead" } }, { { "explicitStatus", { 0x21, 0x3C } } }, 1);
    ArmBrowse();
    MessageBoxScript::ExpectText("*** Error: Scanner cannot change to online, Error code:3C");
    RunToEnd();
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OutputLines().back(), "108 Cannot change the work mode to Online.");

    // Six other statuses: communication failed.
    Fault({ { "part", "replyRead" } }, { { "explicitStatus", { 0x08, 0 } } }, 6);
    ArmBrowse();
    MessageBoxScript::Expect(IDS_COMMUNICATION_FAILED);
    RunToEnd();
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(OnlineOperationState.failed, 1);
}

// A reply that names another MAC ID must not be stored for the one asked, and the browse must not
// move on because of it.
TEST_F(CommandOnlineTest, AnAnswerForAnotherMacIdAsksTheSameAttributeAgain)
{
    Start(CommandConfig(json { Node(0, 1001, 1, "Block A") }));
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    Requests();
    Fault({ { "part", "replyRead" } }, { { "wrongMac", 9 } }, 1);
    // Cleared by hand so that the check below proves the mismatched reply set it again.
    Doc()->m_bOnline = 0;
    ArmBrowse();
    view->m_scan.nodes[0].nVendorId = 0;
    // Write, poll, read: the answer for MAC ID 9 is not taken, but the document is marked online by it.
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(view->m_scan.nodes[0].nVendorId, 0);
    EXPECT_EQ(Doc()->m_bOnline, 1);
    for (int i = 0; i < 3; ++i)
        Tick();
    std::vector<int> attributes;
    // Each write is packed as MAC ID x 100 + attribute: MAC ID 0 with attribute 1 gives 1. Moving
    // on would show as 2 for the next attribute or 101 for the next MAC ID.
    for (const json& r : Requests())
        if (Command(r) == 0x4253)
            attributes.push_back(r["decoded"].value("mac", -1) * 100 + r["decoded"].value("attribute", -1));
    EXPECT_EQ(attributes, (std::vector<int> { 1, 1 })) << "MAC ID 0, vendor id twice";
    EXPECT_EQ(view->m_scan.nodes[0].nVendorId, 1001);
    // The browse is still in its first MAC ID here, so it is stopped by hand.
    view->m_scan.nBrowseRunning = 0;
    view->m_engine.nStep = 0;
}

// Two devices need an icon, so a box for each of them would show up as a second one. The missing
// table costs neither extra ticks nor the names and status of the devices.
TEST_F(CommandOnlineTest, WithoutTheIconTableDevicesTakeTheDefaultIconAndOneBoxTellsWhy)
{
    json a = Node(2, 1001, 1, "Block A");
    a["icon"] = 5;
    json b = Node(3, 1001, 2, "Block B");
    b["icon"] = 6;
    Start(CommandConfig(json { a, b }));
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    std::filesystem::remove(testsupport::Folders().program + "/SYS/deviceicon.cfg");
    MessageBoxScript::ExpectContaining("deviceicon.cfg");
    ArmBrowse();
    EXPECT_EQ(RunToEnd(), 192 + 12 * 3);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(OnlineOperationState.failed, 0);
    const CNetworkConfig& network = *Doc()->m_networks[0];
    for (const int mac : { 2, 3 }) {
        EXPECT_EQ(std::string(network.m_nodes[mac].m_strIcon), "99999");
        EXPECT_EQ(network.m_nodes[mac].m_nStatus, 2);
    }
    EXPECT_EQ(std::string(network.m_nodes[2].m_strName), "Block A");
}

// MAC IDs run from 0 to 63. A reply of 200 leaves the address at -1, yet the network is still
// created and the second scanner is read normally.
TEST_F(CommandOnlineTest, AMacIdAbove63IsNoNodeAddress)
{
    Start(CommandConfig());
    Fault({ { "part", "replyRead" }, { "blockType", 0x68 } }, { { "macField", 200 } }, 1);
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    ASSERT_EQ(Doc()->m_networks.size(), 2u);
    EXPECT_EQ(Doc()->m_networks[0]->m_nScannerAddress, -1);
    EXPECT_EQ(Doc()->m_networks[1]->m_nScannerAddress, 9);
}

// The text depends on the pair of reply command and code, not on the code alone. The reply command
// is the request's plus 0x8000, so 0x4253 answers as 0xC253. Code 0x8541 is a BID range error for
// 0xC254 but falls back to the general communication error for 0xC253.
TEST(PlcErrorText, EveryCodeHasItsText)
{
    struct Case {
        int command;
        int code;
        UINT text;
    } const cases[] = {
        { 0xC253, 0x7401, IDS_COMMAND_UNDEFINED }, { 0xC255, 0x7402, IDS_PLC_PACKET_TOO_LONG },
        { 0xC254, 0x7403, IDS_PLC_PACKET_TOO_SHORT }, { 0xC253, 0x7404, IDS_PLC_PACKET_FORM },
        { 0xC255, 0x7405, IDS_PLC_BYTE_LENGTH }, { 0xC254, 0x7406, IDS_PLC_CHECKSUM },
        { 0xC255, 0x740F, IDS_PLC_TIMEOUT }, { 0xC253, 0x8501, IDS_PLC_MODULE_RUNNING },
        { 0xC255, 0x8501, IDS_COMMUNICATION_ERROR }, { 0xC253, 0x8531, IDS_PLC_BID_RANGE },
        { 0xC254, 0x8541, IDS_PLC_BID_RANGE }, { 0xC255, 0x8551, IDS_PLC_BID_RANGE },
        { 0xC253, 0x8541, IDS_COMMUNICATION_ERROR }, { 0xC253, 0x8532, IDS_PLC_SID_RANGE },
        { 0xC254, 0x8542, IDS_PLC_SID_RANGE }, { 0xC255, 0x8552, IDS_PLC_SID_RANGE },
        { 0xC255, 0x8553, IDS_PLC_ACTION_TYPE }, { 0xC253, 0x8533, IDS_PLC_DATA_AREA },
        { 0xC254, 0x8543, IDS_PLC_DATA_AREA }, { 0xC253, 0x8534, IDS_PLC_BEGIN_ADDRESS },
        { 0xC254, 0x8544, IDS_PLC_BEGIN_ADDRESS }, { 0xC253, 0x8535, IDS_PLC_WORD_COUNT },
        { 0xC254, 0x8545, IDS_PLC_WORD_COUNT }, { 0xC253, 0x8536, IDS_PLC_DATA },
        { 0xC254, 0x854A, IDS_PLC_CLEAR_LOG_FAILED }, { 0xC253, 0x854A, IDS_COMMUNICATION_ERROR },
        { 0xC253, 0x853B, IDS_PLC_IO_NOT_CONFIGURED }, { 0xC254, 0x854B, IDS_PLC_IO_NOT_CONFIGURED },
        { 0xC253, 0x853C, IDS_PLC_IO_MISSING }, { 0xC254, 0x854C, IDS_PLC_IO_MISSING },
        { 0x00E7, 0x0001, IDS_COMMAND_UNDEFINED }, { 0xC224, 0x1400, IDS_PLC_COPROCESSOR_ACCESS },
        { 0xC228, 0x1401, IDS_PLC_IO_ACCESS }, { 0xC224, 0x1402, IDS_PLC_IO_MISMATCH },
        { 0xC224, 0x1403, IDS_PLC_IO_READ_WRONG }, { 0xC224, 0x1404, IDS_PLC_IO_FAULTY },
        { 0xC224, 0x1405, IDS_PLC_IO_SETTING_MISSING }, { 0xC224, 0x1406, IDS_PLC_MAIN_PROCESSOR },
        { 0xC224, 0x1407, IDS_PLC_COPROCESSOR }, { 0xC224, 0x1408, IDS_PLC_IO_COMM },
        { 0xC224, 0x1409, IDS_PLC_RACK_COUNT }, { 0xC224, 0x140A, IDS_PLC_RACK_COMM },
        { 0xC224, 0x140B, IDS_PLC_NIO_COUNT }, { 0xC253, 0x1404, IDS_COMMUNICATION_ERROR },
        { 0x00E7, 0x1404, IDS_COMMUNICATION_ERROR }, { 0xC224, 0x7401, IDS_COMMUNICATION_ERROR },
        { 0xC254, 0x1234, IDS_COMMUNICATION_ERROR },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.command << "/" << c.code);
        const CString expected(MAKEINTRESOURCE(c.text));
        // Guards the comparison below: if the string resource were missing, two empty texts would
        // compare equal.
        EXPECT_FALSE(expected.IsEmpty());
        EXPECT_EQ(std::string(CTessarinView::ReportPlcError(c.command, c.code)), std::string(expected));
    }
}

} // namespace
