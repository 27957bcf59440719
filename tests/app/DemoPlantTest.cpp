// kelvor's demo plant as a newcomer meets it: online on SIM-SYS-1, the master's network scanned and uploaded, then
// its scanner and its RTU adapter as the program shows them.
#include "OnlineFixture.h"

#include "devices/EdsReader.h"
#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "rtu/RtuConfigDlg.h"
#include "rtu/RtuIoMappingDlg.h"
#include "scanner/ScanListWorkingCopy.h"
#include "scanner/ScannerModuleConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/VirtualClock.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

constexpr int kStationMac = 5;
constexpr int kRtuMac = 6;
constexpr const char* kStationCaption = "ZRRTU-DNET Configuration";
constexpr const char* kRtuCaption = "RTU Configuration";

// The description of the demo plant a user reads: the sections "The demo plant" of docs/manager.md and of the
// README, with line breaks and indentation read as single blanks.
std::string DemoDescription()
{
    std::string all;
    for (const char* file : { "docs/manager.md", "README.md" }) {
        std::ifstream in(testsupport::SourceFile(file));
        std::stringstream text;
        text << in.rdbuf();
        const std::string whole = text.str();
        const size_t from = whole.find("## The demo plant");
        EXPECT_NE(from, std::string::npos) << file << " describes the demo plant";
        if (from == std::string::npos)
            continue;
        const size_t to = whole.find("\n## ", from + 1);
        all += whole.substr(from, to == std::string::npos ? std::string::npos : to - from) + "\n";
    }
    return std::regex_replace(all, std::regex("\\s+"), " ");
}

std::string Escaped(const std::string& text) { return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); }

// Whether the description names the device at its MAC ID: "NAME (MAC ID n", "NAME (n," / "NAME (n)", or "NAME at
// MAC ID n" with up to three words between ("KMQDNET-LX master scanner at MAC ID 0").
bool NamesAt(const std::string& text, const std::string& name, int mac)
{
    const std::string n = std::to_string(mac);
    return !name.empty() && std::regex_search(text,
        std::regex(Escaped(name) + R"(( \((MAC ID )?|( [\w-]+){0,3} at MAC ID ))" + n + R"([,;). ])"));
}

// The revisions the description gives a device ("NAME (..., revision M.m"), all of them.
std::vector<std::string> RevisionsOf(const std::string& text, const std::string& name)
{
    std::vector<std::string> out;
    const std::regex r(Escaped(name) + R"( \([^)]*revision (\d+\.\d+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), r); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// The connections a node's scan-list entry enables, each with its sizes, in one line.
std::string Connections(const CNodeConfig& n)
{
    std::ostringstream out;
    if (n.m_bPolled)
        out << "Poll " << n.m_nPollInSize << "/" << n.m_nPollOutSize << "; ";
    if (n.m_bStrobed)
        out << "Strobe " << n.m_nStrobeInSize << "; ";
    if (n.m_bCosCyclic)
        out << (n.m_bCyclic ? "Cyclic " : "COS ") << n.m_nCosInSize << "/" << n.m_nCosOutSize << "; ";
    return out.str();
}

// The bytes [first, end) a connection takes in one of the scanner's tables, and whose they are.
struct TableRange {
    int first;
    int end;
    std::string owner;
};

// The ranges the node's counting connections take in the input table (input true) or the output table.
std::vector<TableRange> RangesOf(const CNodeConfig& n, int mac, bool input)
{
    std::vector<TableRange> out;
    const auto add = [&](bool counts, int start, int size, const char* kind) {
        if (counts && size > 0)
            out.push_back({ start, start + size, kind + std::string(" of MAC ID ") + std::to_string(mac) });
    };
    if (input) {
        add(n.m_bPolled, n.m_nPollInStart, n.m_nPollInSize, "Poll input");
        add(n.m_bStrobed, n.m_nStrobeInStart, n.m_nStrobeInSize, "Strobe input");
        add(n.m_bCosCyclic, n.m_nCosInStart, n.m_nCosInSize, "COS/Cyclic input");
    } else {
        add(n.m_bPolled, n.m_nPollOutStart, n.m_nPollOutSize, "Poll output");
        add(n.m_bCosCyclic && !n.m_bPolled, n.m_nCosOutStart, n.m_nCosOutSize, "COS/Cyclic output");
    }
    return out;
}

template <class Dialog>
Dialog& Opened(DialogScript& d)
{
    auto* pDialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(d.Dialog()));
    EXPECT_NE(pDialog, nullptr);
    return *pDialog;
}

class DemoPlantTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        for (const char* folder : { "zrrtuconf", "RTUCONF", "EDS", "ICON", "SYS" })
            testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/" + folder, folder);
    }
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    // Online on the demo's system channel (station 0), the master's network browsed and its scan list uploaded.
    CNetworkConfig& MasterUploaded()
    {
        Start(nullptr, "0");
        GoOnline();
        EXPECT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        Browse();
        // The selected network's master comes checked, as the user leaves it.
        DialogScript::Expect("Select Modules", [](DialogScript& d) { d.Click(IDOK); });
        ExpectProgress();
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_UPLOAD, 0);
        return *Doc()->m_networks[0];
    }
    // Online on the demo's Ethernet driver (the command-code PLC, station 1), its slot-0 master's network browsed
    // and uploaded.
    CNetworkConfig* CommandMasterUploaded()
    {
        Start(nullptr, "1", "SIM-ETH-1", "127.0.0.11");
        GoOnline();
        EXPECT_EQ(Doc()->m_bOnline, 1);
        CNetworkConfig* pMaster = nullptr;
        for (size_t k = 0; k < Doc()->m_networks.size() && pMaster == nullptr; ++k)
            if (Doc()->m_networks[k]->m_nScannerMode == CNetworkConfig::Master) {
                g_selectedNetwork = static_cast<int>(k);
                pMaster = Doc()->m_networks[k];
            }
        EXPECT_NE(pMaster, nullptr) << "the command-code PLC's master is listed";
        if (pMaster == nullptr)
            return nullptr;
        Browse();
        DialogScript::Expect("Select Modules", [](DialogScript& d) { d.Click(IDOK); });
        ExpectProgress();
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_UPLOAD, 0);
        return pMaster;
    }
    // A double click on the node's icon, its first click having selected the node.
    void DoubleClickNode(CNetworkConfig& net, int mac)
    {
        const int position = net.FindCanvasPosition(mac);
        ASSERT_GE(position, 0) << "MAC ID " << mac << " on the canvas";
        for (BYTE& entry : net.m_selection)
            entry = CNetworkConfig::kEmpty;
        net.m_selection[0] = static_cast<BYTE>(position);
        view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    }
    // The input and output sizes the demo's remote-I/O adapter reports of itself.
    std::vector<int> ReportedStationSizes()
    {
        const json adapter = kelvor.Call(json { { "cmd", "adapter" }, { "driver", 1 }, { "station", 0 },
                                                { "slot", 1 }, { "mac", kStationMac } });
        EXPECT_TRUE(adapter.value("ok", false)) << adapter.dump();
        const json hardware = adapter.value("hardware", json::object());
        return { hardware.value("inputSize", -1), hardware.value("outputSize", -1) };
    }
    // Start Monitor in the open station editor: the Status column of each module row once the rows are in, the
    // monitor stopped again.
    std::vector<std::string> MonitoredStatus(CRemoteIoConfigDlg& editor, DialogScript& d)
    {
        EXPECT_EQ(editor.m_monitor.bMonitoring, 1);
        CListCtrl& list = editor.m_listModuleStatus;
        for (int tick = 0; tick < 300 && list.GetItemCount() < 7; ++tick)
            VirtualClock::Advance(10);
        std::vector<std::string> status;
        for (int row = 0; row < list.GetItemCount(); ++row)
            status.push_back(std::string(list.GetItemText(row, 4)));
        d.Click(IDC_STATION_MONITOR);
        return status;
    }
    // Node Configuration's IO Configure opens the station editor, whose button is clicked once the online-state
    // check has enabled the online buttons.
    void ExpectEditorClick(CRemoteIoConfigDlg** ppEditor, int button)
    {
        DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Click(IDC_IO_CONFIGURE); });
        DialogScript::Expect(kStationCaption, [ppEditor, button](DialogScript& d) {
            *ppEditor = &Opened<CRemoteIoConfigDlg>(d);
            VirtualClock::Advance(200);
            d.Click(button);
        });
    }
    // The station editor opened and its Upload run, the question answered Yes.
    void ExpectEditorUpload(CRemoteIoConfigDlg** ppEditor)
    {
        ExpectEditorClick(ppEditor, IDC_STATION_UPLOAD);
        MessageBoxScript::Expect(IDS_UPLOAD_QUESTION, IDYES);
        ExpectStationProgress(ppEditor);
    }
    // The station editor's next progress dialog, run on the virtual clock until its sequence closes it.
    void ExpectStationProgress(CRemoteIoConfigDlg** ppEditor, const std::string& caption = "Progress")
    {
        DialogScript::Expect(caption, [ppEditor](DialogScript&) {
            for (int tick = 0; tick < 30000 && (*ppEditor)->m_request.pProgressDlg != nullptr; ++tick)
                VirtualClock::Advance(10);
            EXPECT_EQ((*ppEditor)->m_request.pProgressDlg, nullptr) << "the sequence ended";
        });
    }
};

// After Upload the Modbus-code master is its family's scanner, which a double click opens, and its scan list holds the
// five nodes; the RTU adapter at MAC ID 6 matches its shipped EDS file, in the browse and in the uploaded scan list.
TEST_F(DemoPlantTest, TheUploadedMasterIsItsFamilysScannerAndTheRtuAdapterIsKnown)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(net.m_nModel, 1) << "the small family's scanner";
    for (const int mac : { 2, 3, kStationMac, kRtuMac, 7 })
        EXPECT_EQ(net.m_nodes[mac].m_bInScanList, 1) << mac;
    const CNodeConfig& rtu = net.m_nodes[kRtuMac];
    EXPECT_EQ(rtu.m_nStatus, CNodeConfig::kStatusMatch);
    EXPECT_EQ(std::string(rtu.m_strName), "KMQRTU-DNET-LX");
    EXPECT_EQ(std::string(net.m_nodes[kStationMac].m_strName), "ZRRTU-DNET-3C");

    // What a double click on the master's icon asks before it opens the Scanner Module Configuration: the node at
    // the network's scanner address is a scanner of the network's own family, matched.
    ASSERT_GE(net.FindCanvasPosition(net.m_nScannerAddress), 0) << "the scanner is on the canvas";
    const CNodeConfig& scanner = net.m_nodes[net.m_nScannerAddress];
    EXPECT_EQ(scanner.m_bIsScanner, 1);
    EXPECT_EQ(scanner.m_nStatus, CNodeConfig::kStatusMatch);
    EXPECT_EQ(scanner.m_nProductCode, 64) << "the small family's scanner";
    MessageBoxScript::CheckAllAnswered();
}

// After Upload a double click on the master opens the Scanner Module Configuration with the uploaded scan list.
TEST_F(DemoPlantTest, ADoubleClickOnTheUploadedMasterShowsItsScanList)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    int listed = -1;
    DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d) {
        listed = Opened<CScannerModuleConfigDlg>(d).m_listScan.GetItemCount();
        d.Cancel();
    });
    DoubleClickNode(net, net.m_nScannerAddress);
    EXPECT_EQ(listed, 5) << "the five nodes of the uploaded scan list";
    MessageBoxScript::CheckAllAnswered();
}

// The remote-I/O station as shipped: opened from its icon, Scan takes the adapter's racks and modules, Auto-Addr lays
// them out in the sizes the adapter reports, Download is taken, and Start Monitor shows every module running.
TEST_F(DemoPlantTest, TheStationAtMac5ScansDownloadsAndMonitorsAsShipped)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    CRemoteIoConfigDlg* pEditor = nullptr;
    const std::string monitorProgress = CString(MAKEINTRESOURCE(IDS_START_MONITORING)).GetString();
    std::vector<int> laidOut;
    std::vector<std::string> status;
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Click(IDC_IO_CONFIGURE); });
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        pEditor = &Opened<CRemoteIoConfigDlg>(d);
        VirtualClock::Advance(200); // the online-state check enables the online buttons
        EXPECT_TRUE(d.Enabled(IDC_STATION_SCAN));
        d.Click(IDC_STATION_SCAN);
    });
    MessageBoxScript::Expect(IDS_RACK_DIFFERENT_QUESTION, IDOK);
    ExpectStationProgress(&pEditor);
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        const auto& modules = std::as_const(pEditor->m_station.modules);
        EXPECT_EQ(modules[3].nConfigModuleId, 0x5841) << "the serial module in rack 0, slot 3";
        EXPECT_EQ(modules[8].nConfigModuleId, 0x1002) << "the extension rack's first slot";
        d.Click(IDC_STATION_AUTO_ADDR);
        d.Click(IDC_STATION_DOWNLOAD);
    });
    MessageBoxScript::Expect(IDS_DOWNLOAD_QUESTION, IDYES);
    ExpectStationProgress(&pEditor);
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        laidOut = { pEditor->GetStationInputSize(), pEditor->GetStationOutputSize() };
        d.Click(IDC_STATION_MONITOR);
    });
    ExpectStationProgress(&pEditor, monitorProgress);
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        status = MonitoredStatus(*pEditor, d);
        d.Cancel();
    });
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Cancel(); });
    DoubleClickNode(net, kStationMac);
    EXPECT_EQ(status, std::vector<std::string>(7, "Running")) << "one row per module of both racks";
    EXPECT_EQ(laidOut, ReportedStationSizes()) << "the adapter reports the sizes of its modules laid out";
    MessageBoxScript::CheckAllAnswered();
}

// The station the adapter stores fits its scan-list entry: after the station editor's Upload the sizes the editor
// computes are the ones the adapter reports, the master's entry maps and the description gives, so OK keeps MAC ID 5
// in the scan list and Start Monitor then shows every module running.
TEST_F(DemoPlantTest, TheStationAtMac5FitsItsScanListEntryAfterTheEditorsUpload)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    const std::vector<int> reported = ReportedStationSizes();
    const CNodeConfig& node = net.m_nodes[kStationMac];
    ASSERT_EQ(node.m_bInScanList, 1);
    const std::vector<int> entry { node.m_nPollInSize, node.m_nPollOutSize };

    CRemoteIoConfigDlg* pEditor = nullptr;
    std::vector<int> computed;
    std::vector<std::string> status;
    ExpectEditorUpload(&pEditor);
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        computed = { pEditor->GetStationInputSize(), pEditor->GetStationOutputSize() };
        d.Ok();
    });
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Ok(); });
    DoubleClickNode(net, kStationMac);
    EXPECT_EQ(computed, reported) << "the station's sizes are the adapter's";
    EXPECT_EQ(computed, entry) << "the master maps the station whole";
    EXPECT_EQ(node.m_bInScanList, 1) << "OK keeps the station in the scan list";
    const std::string said = "remote-I/O adapter " + std::to_string(reported[0]) + " bytes in and "
        + std::to_string(reported[1]) + " out";
    EXPECT_NE(DemoDescription().find(said), std::string::npos) << "the description gives the sizes: " << said;

    ExpectEditorClick(&pEditor, IDC_STATION_MONITOR);
    ExpectStationProgress(&pEditor, CString(MAKEINTRESOURCE(IDS_START_MONITORING)).GetString());
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        status = MonitoredStatus(*pEditor, d);
        d.Cancel();
    });
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Cancel(); });
    DoubleClickNode(net, kStationMac);
    EXPECT_EQ(status, std::vector<std::string>(7, "Running"));
    MessageBoxScript::CheckAllAnswered();
}

// The command-code PLC's master as uploaded: the starts D1500 (input) and D1000 (output) in the header, the scan
// interval and packet rate, and a scan list of the counter at MAC ID 4 (cyclic, 8 bytes in, 2 out) and the drive at
// MAC ID 9 (polled, 4 and 4), as their EDS files declare; what the demo's description says of them holds.
TEST_F(DemoPlantTest, TheCommandCodeMasterUploadsItsStartsAndItsScanList)
{
    CNetworkConfig* pNet = CommandMasterUploaded();
    ASSERT_NE(pNet, nullptr);
    ASSERT_FALSE(HasFailure());
    const CNetworkConfig& net = *pNet;
    EXPECT_EQ(net.m_nSlaveOutStart, 1500) << "the start input";
    EXPECT_EQ(net.m_nSlaveInStart, 1000) << "the start output";
    EXPECT_EQ(net.m_nScanInterval, 10);
    EXPECT_EQ(net.m_nExpectedPacketRate, 75);
    EXPECT_EQ(net.m_nScannerMode, CNetworkConfig::Master);
    const CNodeConfig& counter = net.m_nodes[4];
    EXPECT_EQ(counter.m_bInScanList, 1);
    EXPECT_EQ(counter.m_bCosCyclic, 1);
    EXPECT_EQ(counter.m_bCyclic, 1);
    EXPECT_EQ(counter.m_nCosInSize, 8);
    EXPECT_EQ(counter.m_nCosOutSize, 2);
    const CNodeConfig& drive = net.m_nodes[9];
    EXPECT_EQ(drive.m_bInScanList, 1);
    EXPECT_EQ(drive.m_bPolled, 1);
    EXPECT_EQ(drive.m_nPollInSize, 4);
    EXPECT_EQ(drive.m_nPollOutSize, 4);
    EXPECT_EQ(drive.m_nMajorRev, 3);
    EXPECT_EQ(drive.m_nMinorRev, 2);
    int listed = -1;
    DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d) {
        listed = Opened<CScannerModuleConfigDlg>(d).m_listScan.GetItemCount();
        d.Cancel();
    });
    DoubleClickNode(*pNet, net.m_nScannerAddress);
    EXPECT_EQ(listed, 2) << "the counter and the drive";

    const std::string text = DemoDescription();
    for (const int mac : { 4, 9 })
        EXPECT_TRUE(NamesAt(text, std::string(net.m_nodes[mac].m_strName), mac)) << std::string(net.m_nodes[mac].m_strName);
    for (const char* phrase : { "start input D", "start output D" }) {
        const int start = std::string(phrase) == "start input D" ? net.m_nSlaveOutStart : net.m_nSlaveInStart;
        const std::regex r(std::string(phrase) + R"((\d+))");
        int said = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), r); it != std::sregex_iterator(); ++it, ++said)
            EXPECT_EQ(std::stoi((*it)[1]), start) << phrase;
        EXPECT_GT(said, 0) << "the description gives the " << phrase;
    }
    MessageBoxScript::CheckAllAnswered();
}

// The Modbus-code master's nodes and the RTU adapter's revision as the demo's description gives them.
TEST_F(DemoPlantTest, TheDescriptionNamesTheUploadedNodesAtTheirMacIds)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(net.m_nScanInterval, 10);
    EXPECT_EQ(net.m_nExpectedPacketRate, 75);
    const std::string text = DemoDescription();
    EXPECT_TRUE(NamesAt(text, std::string(net.m_nodes[net.m_nScannerAddress].m_strName), net.m_nScannerAddress));
    for (const int mac : { 2, 3, kStationMac, kRtuMac, 7 })
        EXPECT_TRUE(NamesAt(text, std::string(net.m_nodes[mac].m_strName), mac)) << std::string(net.m_nodes[mac].m_strName);
    const CNodeConfig& rtu = net.m_nodes[kRtuMac];
    const std::string revision = std::to_string(rtu.m_nMajorRev) + "." + std::to_string(rtu.m_nMinorRev);
    EXPECT_EQ(revision, "1.3") << "the first revision with the Modbus gateway";
    const std::vector<std::string> said = RevisionsOf(text, std::string(rtu.m_strName));
    EXPECT_FALSE(said.empty()) << "the description gives the RTU adapter's revision";
    for (const std::string& r : said)
        EXPECT_EQ(r, revision);
}

// The RTU adapter at MAC ID 6 has its gateway: Gateway is offered, a Scan IO reads the gateway station (and gives
// the sizes the master's entry maps), Gateway's OK keeps it, IO Mapping lists its words, and a Download writes it
// back into the adapter.
TEST_F(DemoPlantTest, TheRtuAdapterReachesItsGatewayAndDownloadsIt)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    CRtuConfigDlg* pRtu = nullptr;
    bool gatewayOffered = false;
    std::vector<int> scanned;
    std::vector<std::string> inputRows;
    // Runs the operation of the RTU dialog the step is on, to its end.
    const auto runOperation = [&pRtu](DialogScript& d) {
        ASSERT_TRUE(pRtu != nullptr && CWnd::FromHandlePermanent(d.Dialog()) == pRtu) << "the RTU dialog is open";
        for (int tick = 0; tick < 20000 && pRtu->m_bBusy; ++tick)
            VirtualClock::Advance(10);
        EXPECT_EQ(pRtu->m_bBusy, 0) << "the operation ended";
    };
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Click(IDC_IO_CONFIGURE); });
    DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
        pRtu = dynamic_cast<CRtuConfigDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
        ASSERT_NE(pRtu, nullptr);
        VirtualClock::Advance(200);
        gatewayOffered = d.Enabled(IDC_RTU_GATEWAY) != FALSE;
        d.Click(IDC_RTU_SCAN_IO);
    });
    DialogScript::Expect("Warning", [](DialogScript& w) { w.Ok(); });
    DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
        runOperation(d);
        scanned = { pRtu->m_nInputTotal, pRtu->m_nOutputTotal };
        d.Click(IDC_RTU_GATEWAY);
    });
    DialogScript::Expect("Modbus Gateway Setup", [](DialogScript& d) { d.Ok(); });
    DialogScript::Expect(kRtuCaption, [](DialogScript& d) { d.Click(IDC_RTU_IO_MAPPING); });
    DialogScript::Expect("RTU IO Mapping", [&](DialogScript& d) {
        if (auto* pMapping = dynamic_cast<CRtuIoMappingDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
            inputRows = testsupport::ListRows(pMapping->m_listInput.m_hWnd);
        d.Ok();
    });
    DialogScript::Expect(kRtuCaption, [](DialogScript& d) { d.Click(IDC_RTU_DOWNLOAD); });
    DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
        runOperation(d);
        d.Cancel();
    });
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Cancel(); });
    DoubleClickNode(net, kRtuMac);

    EXPECT_TRUE(gatewayOffered);
    const CNodeConfig& rtuNode = net.m_nodes[kRtuMac];
    EXPECT_EQ(scanned, (std::vector<int> { rtuNode.m_nPollInSize, rtuNode.m_nPollOutSize }))
        << "the scanned adapter's sizes are its scan-list entry's";
    const CModbusGatewayConfig& gateway = net.m_nodes[kRtuMac].m_rtu.gateway;
    EXPECT_EQ(gateway.nSpare, 1) << "one enabled station";
    ASSERT_EQ(gateway.stations[0].bEnable, 1);
    const std::string name = gateway.stations[0].strName.GetString();
    int gatewayRows = 0;
    for (const std::string& row : inputRows)
        gatewayRows += row.find(name + " | ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(gatewayRows, gateway.stations[0].readLinks[0].nLength) << ::testing::PrintToString(inputRows);
    const json node = kelvor.Call(json { { "cmd", "node" }, { "action", "get" }, { "driver", 1 }, { "station", 0 },
                                         { "slot", 1 }, { "mac", kRtuMac } });
    ASSERT_TRUE(node.value("ok", false)) << node.dump();
    EXPECT_EQ(node["rtuAdapter"]["gateway"]["2"]["1"], 0x8001) << "station 1 enabled, id 1, downloaded";
    MessageBoxScript::CheckAllAnswered();
}

// The station editor's Upload on a fresh demo brings the adapter's stored station back: the 8-slot main rack and the
// 4-slot extension rack with their modules, as the description lists them; the Message Output has nothing to say.
TEST_F(DemoPlantTest, TheStationEditorsUploadAtMac5BringsTheStationBack)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    CRemoteIoConfigDlg* pEditor = nullptr;
    std::vector<int> ids;
    std::vector<std::string> names;
    int racks[2] = { -1, -1 };
    ExpectEditorUpload(&pEditor);
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        const CRemoteIoStation& s = pEditor->m_station;
        racks[0] = s.racks[0].nRackId;
        racks[1] = s.racks[1].nRackId;
        for (int m = 0; m < 12; ++m) {
            ids.push_back(std::as_const(s.modules)[m].nConfigModuleId);
            names.push_back(std::as_const(s.modules)[m].szName);
        }
        d.Cancel();
    });
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Cancel(); });
    DoubleClickNode(net, kStationMac);
    EXPECT_EQ(racks[0], 1) << "an 8-slot main rack";
    EXPECT_EQ(racks[1], 3) << "a 4-slot extension rack";
    EXPECT_EQ(ids, (std::vector<int> { 0x0801, 0x0802, 0x1001, 0x5841, 0x0801, 0, 0, 0, 0x1002, 0x1801, 0, 0 }));
    for (const std::string& line : OutputLines())
        EXPECT_EQ(line.rfind("122 ", 0), std::string::npos) << line;
    // The description lists each rack's modules in slot order.
    const auto listed = [&](int first, int count) {
        std::string list;
        for (int m = first; m < first + count; ++m)
            if (ids[static_cast<size_t>(m)] != 0)
                list += (list.empty() ? "" : ", ") + names[static_cast<size_t>(m)];
        return list;
    };
    const std::string text = DemoDescription();
    EXPECT_NE(text.find("8-slot main rack (" + listed(0, 8) + ")"), std::string::npos) << listed(0, 8);
    EXPECT_NE(text.find("4-slot extension rack (" + listed(8, 4) + ")"), std::string::npos) << listed(8, 4);
    MessageBoxScript::CheckAllAnswered();
}

// Scan, Upload and Download with no edit between leave the master's scan list in the plant as it was, byte for byte:
// a node keeps none of the connections the scan gave it beside those of its entry.
TEST_F(DemoPlantTest, ScanUploadAndDownloadLeaveTheMastersScanListAsItWas)
{
    MasterUploaded();
    ASSERT_FALSE(HasFailure());
    // A scan and an upload read the scanner only: its entries are the demo's.
    const json master { { "cmd", "scanner" }, { "driver", 1 }, { "station", 0 }, { "slot", 1 } };
    const json before = kelvor.Call(master)["entries"];
    ASSERT_EQ(before.size(), 5u);
    std::vector<std::string> questions;
    const auto answer = [&questions](DialogScript& d) {
        questions.push_back(d.Text(IDC_LINE1));
        d.Ok();
    };
    DialogScript::Expect("Select Modules", [](DialogScript& d) { d.Click(IDOK); });
    ExpectProgress();
    DialogScript::Expect(answer); // the PLC runs: stopped for the download
    DialogScript::Expect(answer); // and started again after it
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_DOWNLOAD, 0);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(EntriesPastSequence(kelvor.Call(master)["entries"]), EntriesPastSequence(before));
    MessageBoxScript::CheckAllAnswered();
}

// An upload leaves the program online and idle: a manager that ends then is noticed at once, as before any upload.
TEST_F(DemoPlantTest, AManagerThatEndsAfterAnUploadIsNoticedAtOnce)
{
    MasterUploaded();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Doc()->m_bOnline, 1);
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    ASSERT_TRUE(kelvor.Stop());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Doc()->m_bOnline == 0; }));
    MessageBoxScript::CheckAllAnswered();
}

// A master of the demo plant: where kelvor holds its scanner.
struct DemoMaster {
    const char* name;
    int driver;
    int station;
    int slot;
};

void PrintTo(const DemoMaster& master, std::ostream* out) { *out << master.name; }

class DemoMasterEntriesTest : public DemoPlantTest, public ::testing::WithParamInterface<DemoMaster> {};

// Every node of each demo master's network is in its scan list with the connection its EDS file makes the default,
// carrying that connection's sizes; an adapter whose sizes its configuration decides carries the sizes it reports
// of itself. No two connections share a byte of the scanner's tables.
TEST_P(DemoMasterEntriesTest, EachEntryIsWhatItsDeviceReportsAndItsEdsDefaultConnectionGives)
{
    const DemoMaster& master = GetParam();
    CNetworkConfig* pNet = master.driver == 1 ? &MasterUploaded() : CommandMasterUploaded();
    ASSERT_NE(pNet, nullptr);
    ASSERT_FALSE(HasFailure());
    CNetworkConfig& net = *pNet;
    const json where { { "driver", master.driver }, { "station", master.station }, { "slot", master.slot } };
    const auto call = [&](json command) {
        command.update(where);
        return kelvor.Call(command);
    };
    const json scanner = call(json { { "cmd", "scanner" } });
    ASSERT_TRUE(scanner.value("ok", false)) << scanner.dump();
    std::set<int> onNetwork;
    for (const json& mac : scanner["nodes"])
        if (mac != scanner["macId"])
            onNetwork.insert(mac.get<int>());
    std::set<int> listed;
    for (const json& e : scanner["entries"])
        listed.insert(e["mac"].get<int>());
    EXPECT_EQ(listed, onNetwork) << "every node of the network is in the scan list";

    // The device as it joins a network: the connection the program gives it from its EDS file, on a free MAC ID.
    int scratch = CNetworkConfig::kNodeCount - 1;
    while (scratch > 0 && (net.FindCanvasPosition(scratch) >= 0 || listed.count(scratch) != 0))
        --scratch;
    const CString edsFolder = CEdsReader().GetAppDir() + "\\EDS\\";
    std::vector<TableRange> tables[2];
    for (const int mac : listed) {
        const CNodeConfig& node = net.m_nodes[mac];
        ASSERT_EQ(node.m_bInScanList, 1) << mac;
        CString key;
        key.Format("%04X%04X%04X%04X%04X", node.m_nVendorId, node.m_nDeviceType, node.m_nProductCode,
                   node.m_nMajorRev, node.m_nMinorRev);
        CNodeConfig& fresh = net.m_nodes[scratch];
        view->GiveNewNodeDefaultConnection(static_cast<BYTE>(scratch), edsFolder + key + ".eds");
        ASSERT_TRUE(fresh.m_bPolled || fresh.m_bStrobed || fresh.m_bCosCyclic) << "a default connection in " << key;
        // What the device reports of its own sizes, when its configuration decides them.
        const json adapter = call(json { { "cmd", "adapter" }, { "mac", mac } });
        const json described = call(json { { "cmd", "node" }, { "mac", mac } });
        if (adapter.value("ok", false)) {
            fresh.m_nPollInSize = adapter["hardware"]["inputSize"];
            fresh.m_nPollOutSize = adapter["hardware"]["outputSize"];
        } else if (described.contains("rtuAdapter")) {
            fresh.m_nPollInSize = described["rtuAdapter"]["adapter"].value("1", 0);
            fresh.m_nPollOutSize = described["rtuAdapter"]["adapter"].value("2", 0);
        }
        EXPECT_EQ(Connections(node), Connections(fresh)) << "MAC ID " << mac << ", " << key;
        for (const bool input : { true, false })
            for (const TableRange& r : RangesOf(node, mac, input))
                tables[input ? 0 : 1].push_back(r);
    }
    const bool large = net.m_nodes[net.m_nScannerAddress].m_nProductCode == ScanListWorkingCopy::kLargeScannerProduct;
    const int tableBytes = large ? 980 : 380;
    for (std::vector<TableRange>& table : tables) {
        std::sort(table.begin(), table.end(),
                  [](const TableRange& a, const TableRange& b) { return a.first < b.first; });
        for (size_t k = 0; k < table.size(); ++k) {
            EXPECT_LE(table[k].end, tableBytes) << table[k].owner;
            if (k > 0) {
                EXPECT_LE(table[k - 1].end, table[k].first) << table[k - 1].owner << " overlaps " << table[k].owner;
            }
        }
    }
    MessageBoxScript::CheckAllAnswered();
}

INSTANTIATE_TEST_SUITE_P(BothMasters, DemoMasterEntriesTest,
    ::testing::Values(DemoMaster { "ModbusCode", 1, 0, 1 }, DemoMaster { "CommandCode", 2, 1, 0 }),
    [](const ::testing::TestParamInfo<DemoMaster>& info) { return std::string(info.param.name); });

} // namespace
