// kelvor's demo plant as a newcomer meets it: online on SIM-SYS-1, the master's network scanned and uploaded, then
// its scanner and its RTU adapter as the program shows them.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "scanner/ScannerModuleConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/VirtualClock.h"

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

constexpr int kStationMac = 5;
constexpr int kRtuMac = 6;
constexpr const char* kStationCaption = "ZRRTU-DNET Configuration";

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
        for (const char* folder : { "zrrtuconf", "EDS", "ICON", "SYS" })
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
// them out, Download is taken, and Start Monitor shows every module running.
TEST_F(DemoPlantTest, TheStationAtMac5ScansDownloadsAndMonitorsAsShipped)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    CRemoteIoConfigDlg* pEditor = nullptr;
    const std::string monitorProgress = CString(MAKEINTRESOURCE(IDS_START_MONITORING)).GetString();
    int rows = -1;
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
    DialogScript::Expect(kStationCaption, [](DialogScript& d) { d.Click(IDC_STATION_MONITOR); });
    ExpectStationProgress(&pEditor, monitorProgress);
    DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
        EXPECT_EQ(pEditor->m_monitor.bMonitoring, 1);
        CListCtrl& list = pEditor->m_listModuleStatus;
        for (int tick = 0; tick < 300 && list.GetItemCount() < 7; ++tick)
            VirtualClock::Advance(10);
        rows = list.GetItemCount();
        for (int row = 0; row < rows; ++row)
            status.push_back(std::string(list.GetItemText(row, 4)));
        d.Click(IDC_STATION_MONITOR);
        d.Cancel();
    });
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) { d.Cancel(); });
    DoubleClickNode(net, kStationMac);
    EXPECT_EQ(rows, 7) << "one row per module of both racks";
    for (const std::string& text : status)
        EXPECT_EQ(text, "Running");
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

} // namespace
