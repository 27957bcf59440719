// The station editor's online work end to end: the program online against kelvor, the editor open on a remote-I/O
// adapter node, its buttons clicked; each request goes through the mailbox and the view's engine to kelvor's
// adapter model, and the editor's progress dialog runs while the virtual clock drives both timers.
#include "OnlineFixture.h"

#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"
#include "remoteio/ModuleMonitorDlg.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "remoteio/SetValueDlg.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/SourcePaths.h"
#include "support/VirtualClock.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <utility>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

constexpr int kAdapterMac = 5;
constexpr const char* kEditorCaption = "ZRRTU-DNET Configuration";

// A master scanner (MAC ID 0) whose network holds the adapter at MAC ID 5: an 8-slot main rack with a digital
// input, a digital output and an analog input, an empty slot and another digital input, and a 4-slot extension
// rack with an analog output.
json AdapterNetwork(const json& changes = json::object())
{
    json adapter = Node(kAdapterMac, 3855, 0x3010, "ZRRTU-DNET-3C");
    adapter["deviceType"] = 12;
    adapter["adapter"] = json::parse(R"({ "inputSize": 14, "outputSize": 6, "firmware": 288,
        "racks": [ { "slots": 8, "power": 1, "modules": [ 2049, 2050, 4097, 0, 2049 ] },
                   { "slots": 4, "power": 1, "modules": [ 4098 ] } ] })");
    adapter["adapter"].update(changes);
    return Config(json { 0x4132, Scanner(0, 0, json::array({ adapter })), 0, 0, 0, 0, 0, 0 });
}

class StationOnlineTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/zrrtuconf", "zrrtuconf");
    }
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    void Online(const json& changes = json::object())
    {
        Start(AdapterNetwork(changes));
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        Requests();
    }
    // The adapter's node in the project, in its master's scan list (as Monitor and Download SCM require).
    void PlaceAdapterInScanList()
    {
        CNodeConfig& node = *Doc()->GetNetwork(g_selectedNetwork)->GetNode(kAdapterMac);
        node.m_nVendorId = 3855;
        node.m_nDeviceType = 12;
        node.m_nProductCode = 0x3010;
        node.m_bInScanList = 1;
    }
    // The editor's next progress dialog, run on the virtual clock until the sequence closes it.
    void ExpectProgress(const std::string& caption = "Progress")
    {
        DialogScript::Expect(caption, [this](DialogScript&) {
            for (int tick = 0; tick < 30000 && m_editor->m_request.pProgressDlg != nullptr; ++tick)
                VirtualClock::Advance(10);
            EXPECT_EQ(m_editor->m_request.pProgressDlg, nullptr) << "the sequence ended";
        });
    }
    // Scripts a user's Scan (the adapter's racks taken), Auto-Addr, Download and Start Monitor in the editor.
    void ExpectScanDownloadAndMonitor()
    {
        DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
            VirtualClock::Advance(200);
            d.Click(IDC_STATION_SCAN);
        });
        MessageBoxScript::Expect(IDS_RACK_DIFFERENT_QUESTION, IDOK);
        ExpectProgress();
        DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
            d.Click(IDC_STATION_AUTO_ADDR);
            d.Click(IDC_STATION_DOWNLOAD);
        });
        MessageBoxScript::Expect(IDS_DOWNLOAD_QUESTION, IDYES);
        ExpectProgress();
        DialogScript::Expect(kEditorCaption, [](DialogScript& d) { d.Click(IDC_STATION_MONITOR); });
        ExpectProgress(CString(MAKEINTRESOURCE(IDS_START_MONITORING)).GetString());
    }
    // In the Module Monitor's list: clicks the first row showing an output value, then "Set..." (the Set Value
    // dialog follows).
    static void PressSetOnAnOutputRow(CReadWriteListCtrl& list)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (!list.GetItemText(row, CReadWriteListCtrl::kColumnOutput).IsEmpty()) {
                CRect rc;
                list.GetSubItemRect(row, 1, LVIR_LABEL, rc);
                testsupport::Input::Click(testsupport::Input::At(list.GetSafeHwnd(), rc.left + 8, rc.CenterPoint().y));
                testsupport::Pump();
                break;
            }
        list.m_buttonSet.PostMessage(BM_CLICK);
    }
    json AdapterState()
    {
        return kelvor.Call(json { { "cmd", "adapter" }, { "driver", 2 }, { "station", 1 }, { "slot", 1 },
            { "mac", kAdapterMac } });
    }

    std::unique_ptr<CRemoteIoConfigDlg> m_editor = std::make_unique<CRemoteIoConfigDlg>();
};

// As a user: Scan an empty station (the adapter's racks taken after the question), Auto-Addr, Download, then Upload
// into the same editor gives the station back and writes its work file.
TEST_F(StationOnlineTest, ScanDownloadAndUploadAgainstTheAdapter)
{
    Online();
    auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::ResetRemoteIoStation(station.get());
    auto downloaded = std::make_unique<CRemoteIoStation>();

    DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
        VirtualClock::Advance(200); // the online-state check has enabled the online buttons
        EXPECT_TRUE(d.Enabled(IDC_STATION_SCAN));
        EXPECT_TRUE(d.Enabled(IDC_STATION_DOWNLOAD));
        d.Click(IDC_STATION_SCAN);
    });
    MessageBoxScript::Expect(IDS_RACK_DIFFERENT_QUESTION, IDOK);
    ExpectProgress();
    DialogScript::Expect(kEditorCaption, [this](DialogScript& d) {
        const CRemoteIoStation& s = m_editor->m_station;
        EXPECT_EQ(s.racks[0].nRackId, 1);
        EXPECT_EQ(s.racks[1].nRackId, 3);
        const auto& modules = std::as_const(s.modules);
        EXPECT_EQ(modules[0].nConfigModuleId, 0x0801);
        EXPECT_EQ(modules[2].nConfigModuleId, 0x1001);
        EXPECT_EQ(modules[3].nConfigModuleId, 0);
        EXPECT_EQ(modules[8].nConfigModuleId, 0x1002) << "the extension rack's first slot";
        EXPECT_EQ(s.nFirmwareVersion, 288);
        d.Click(IDC_STATION_AUTO_ADDR);
        d.Click(IDC_STATION_DOWNLOAD);
    });
    MessageBoxScript::Expect(IDS_DOWNLOAD_QUESTION, IDYES);
    ExpectProgress();
    DialogScript::Expect(kEditorCaption, [&](DialogScript& d) {
        const json state = AdapterState();
        ASSERT_TRUE(state.value("ok", false)) << state.dump();
        EXPECT_EQ(state["handshakeOpen"], false);
        EXPECT_EQ(state["stored"]["modules"]["1"]["4"], 0x0801);
        EXPECT_EQ(state["stored"]["modules"]["4"]["4"], 0) << "the empty slot written as empty";
        EXPECT_EQ(state["stored"]["adapter"]["18"], 4);
        EXPECT_TRUE(std::filesystem::exists(testsupport::Folders().program + "/temp/5.tmp"));
        CRemoteIoConfigDlg::CopyRemoteIoStation(downloaded.get(), &m_editor->m_station);
        d.Click(IDC_STATION_UPLOAD);
    });
    MessageBoxScript::Expect(IDS_UPLOAD_QUESTION, IDYES);
    ExpectProgress();
    DialogScript::Expect(kEditorCaption, [&](DialogScript& d) {
        const CRemoteIoStation& s = m_editor->m_station;
        const auto& modules = std::as_const(s.modules);
        const auto& before = std::as_const(downloaded->modules);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(modules[m].nConfigModuleId, before[m].nConfigModuleId) << "slot " << m + 1;
            EXPECT_EQ(modules[m].nConfigInputLength, before[m].nConfigInputLength) << "slot " << m + 1;
            EXPECT_EQ(modules[m].nInputDOffset, before[m].nInputDOffset) << "slot " << m + 1;
        }
        EXPECT_EQ(s.racks[1].nRackId, 3);
        d.Ok();
    });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDOK);
    MessageBoxScript::CheckAllAnswered();
}

// Upload from an adapter that never took a download: the station it gives back has the adapter's racks and no
// module, as the adapter answers, and the Message Output says why; an upload that brings modules says nothing.
TEST_F(StationOnlineTest, AnUploadOfAnAdapterHoldingNoConfigurationSaysSoInTheOutput)
{
    Online();
    auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::ResetRemoteIoStation(station.get());
    CString text;
    text.Format(IDS_UPLOAD_NOTHING_STORED, kAdapterMac);
    const std::string told = "122 " + std::string(text.GetString());
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
        VirtualClock::Advance(200);
        d.Click(IDC_STATION_UPLOAD);
    });
    MessageBoxScript::Expect(IDS_UPLOAD_QUESTION, IDYES);
    ExpectProgress();
    std::vector<std::string> afterEmpty;
    DialogScript::Expect(kEditorCaption, [&](DialogScript& d) {
        const CRemoteIoStation& s = m_editor->m_station;
        EXPECT_EQ(s.racks[0].nRackId, 1) << "the main rack of 8 slots";
        EXPECT_EQ(s.racks[1].nRackId, 3) << "the extension rack of 4 slots";
        for (int m = 0; m < 12; ++m)
            EXPECT_EQ(std::as_const(s.modules)[m].nConfigModuleId, 0) << "slot " << m + 1;
        afterEmpty = OutputLines();
        // The same upload once the adapter holds what a download of the scanned station left.
        d.Click(IDC_STATION_SCAN);
    });
    ExpectProgress(); // the racks are the adapter's already: no question
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
        d.Click(IDC_STATION_AUTO_ADDR);
        d.Click(IDC_STATION_DOWNLOAD);
    });
    MessageBoxScript::Expect(IDS_DOWNLOAD_QUESTION, IDYES);
    ExpectProgress();
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) { d.Click(IDC_STATION_UPLOAD); });
    MessageBoxScript::Expect(IDS_UPLOAD_QUESTION, IDYES);
    ExpectProgress();
    std::vector<std::string> afterFilled;
    DialogScript::Expect(kEditorCaption, [&](DialogScript& d) {
        EXPECT_EQ(std::as_const(m_editor->m_station.modules)[0].nConfigModuleId, 0x0801);
        afterFilled = OutputLines();
        d.Ok();
    });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDOK);
    EXPECT_EQ(std::count(afterEmpty.begin(), afterEmpty.end(), told), 1) << ::testing::PrintToString(afterEmpty);
    EXPECT_EQ(std::count(afterFilled.begin(), afterFilled.end(), told), 1) << "no second line for the filled upload";
    MessageBoxScript::CheckAllAnswered();
}

// As a user: Scan and Download, then Start Monitor. The status list and the picture follow the adapter's live
// changes; Stop Monitor ends it; started again, closing the editor while monitoring ends it with no worker left.
TEST_F(StationOnlineTest, MonitorFollowsTheAdapterAndEndsWithStopOrClosing)
{
    Online();
    PlaceAdapterInScanList();
    auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::ResetRemoteIoStation(station.get());
    const std::string monitorProgress = CString(MAKEINTRESOURCE(IDS_START_MONITORING)).GetString();
    // Ticks until the module status list shows the text in the row of rack 1, slot 3.
    auto rowShows = [this](int column, const CString& text) {
        for (int tick = 0; tick < 3000; ++tick) {
            CListCtrl& list = m_editor->m_listModuleStatus;
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 0) == "1" && list.GetItemText(row, 1) == "3"
                    && list.GetItemText(row, column) == text)
                    return true;
            VirtualClock::Advance(10);
        }
        return false;
    };

    ExpectScanDownloadAndMonitor();
    DialogScript::Expect(kEditorCaption, [&](DialogScript& d) {
        EXPECT_EQ(m_editor->m_monitor.bMonitoring, 1);
        EXPECT_TRUE(rowShows(4, "Disable"));
        json set { { "cmd", "adapter" }, { "driver", 2 }, { "station", 1 }, { "slot", 1 }, { "mac", kAdapterMac },
            { "action", "set" } };
        set["adapter"] = json::parse(R"({ "racks": [ { "slots": 8, "power": 1, "modules": [ 2049, 2050,
            { "id": 4097, "status": 4, "error": 18 }, 0, 2049 ] }, { "slots": 4, "power": 1, "modules": [ 4098 ] } ] })");
        ASSERT_TRUE(kelvor.Call(set).value("ok", false));
        EXPECT_TRUE(rowShows(3, "0x12"));
        EXPECT_TRUE(rowShows(4, "Not fit with the IO table"));
        EXPECT_EQ(m_editor->m_picture.crActivity, COLORREF(0x0000FF)) << "the bar red";
        EXPECT_EQ(m_editor->m_listModuleStatus.GetItemCount(), 5) << "one row per configured module, never duplicated";
        d.Click(IDC_STATION_MONITOR);
    });
    DialogScript::Expect(kEditorCaption, [&](DialogScript& d) {
        EXPECT_EQ(m_editor->m_monitor.bMonitoring, 0);
        EXPECT_EQ(m_editor->m_request.nState, 0);
        EXPECT_EQ(d.Text(IDC_STATION_MONITOR), CString(MAKEINTRESOURCE(IDS_START_MONITOR)).GetString());
        d.Click(IDC_STATION_MONITOR);
    });
    ExpectProgress(monitorProgress);
    DialogScript::Expect(kEditorCaption, [this](DialogScript& d) {
        EXPECT_EQ(m_editor->m_monitor.bMonitoring, 1);
        d.Cancel();
    });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDCANCEL);
    EXPECT_EQ(m_editor->m_monitor.bMonitoring, 0);
    EXPECT_EQ(m_editor->m_monitor.hThread, nullptr);
    EXPECT_NE(ExplicitRequestBlock.state, ExplicitRequestRecord::kPending) << "the mailbox withdrawn";
    MessageBoxScript::CheckAllAnswered();
}

// As a user: with the station monitored, a double click on the relay output module opens its Module Monitor, which
// shows the word kelvor's PLC holds at the module's output register; Set... then writes K100 there.
TEST_F(StationOnlineTest, ModuleMonitorShowsThePlcsWordsAndSetValueWritesOne)
{
    Online();
    PlaceAdapterInScanList();
    auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::ResetRemoteIoStation(station.get());
    CModuleMonitorDlg& monitor = m_editor->m_moduleMonitorDlg;
    const auto dmem = [this](const json& fields) {
        json call { { "cmd", "dmem" }, { "driver", 2 }, { "station", 1 } };
        call.update(fields);
        return kelvor.Call(call);
    };
    int out = -1;
    std::string shown;
    ExpectScanDownloadAndMonitor();
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
        const CRect rc = CRemoteIoConfigDlg::CellRect(4, 0); // rack 1, slot 2
        testsupport::Input::DoubleClick(testsupport::Input::At(d.Dialog(), rc.CenterPoint().x, rc.top + 20));
    });
    DialogScript::Expect("Module Configuration :ZRDOUT8-A", [&](DialogScript&) {
        ASSERT_TRUE(monitor.GetOutputStart(out));
        ASSERT_TRUE(dmem({ { "action", "set" }, { "start", out }, { "words", { 0xA5 } } }).value("ok", false));
        CReadWriteListCtrl& list = monitor.m_list;
        for (int tick = 0; tick < 500 && shown.empty(); ++tick) {
            VirtualClock::Advance(20);
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, CReadWriteListCtrl::kColumnOutput) == "HA5")
                    shown = "HA5";
        }
        PressSetOnAnOutputRow(list);
    });
    DialogScript::Expect("Set Value", [&](DialogScript& d) {
        d.Type(IDC_SET_VALUE_TEXT, "K100");
        d.Click(IDOK);
        for (int tick = 0; tick < 500 && dmem({ { "start", out }, { "count", 1 } })["words"][0] != 100; ++tick)
            VirtualClock::Advance(20);
        d.Cancel();
    });
    DialogScript::Expect("Module Configuration :ZRDOUT8-A", [](DialogScript& d) { d.Ok(); });
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) { d.Cancel(); });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDCANCEL);
    EXPECT_EQ(shown, "HA5") << "the PLC's word in the module's output row";
    EXPECT_EQ(dmem({ { "start", out }, { "count", 1 } })["words"], json::array({ 100 })) << "Set Value's write";
    MessageBoxScript::CheckAllAnswered();
}

// As a user: Scan a station with a serial module in rack 0, slot 3, select it and Download SCM. The module refuses
// the first write once (40017, written again) and is busy twice on the first read-back; the download ends with the
// information dialog, every item reached the module, the object closes were confirmed, and the dump lists them.
TEST_F(StationOnlineTest, DownloadScmToTheSerialModule)
{
    Online(json::parse(R"({ "racks": [ { "slots": 8, "power": 1, "modules": [ 2049, 2050, 4097, 22593 ] } ],
        "serialAnswers": [ { "instance": 5119, "attribute": 1, "service": "set", "codes": [29] },
                           { "instance": 5119, "attribute": 1, "service": "get", "codes": [1, 1, 85] } ] })"));
    PlaceAdapterInScanList();
    auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::ResetRemoteIoStation(station.get());
    std::vector<std::string> info;
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
        VirtualClock::Advance(200);
        d.Click(IDC_STATION_SCAN);
    });
    ExpectProgress();
    DialogScript::Expect(kEditorCaption, [this](DialogScript& d) {
        ASSERT_EQ(std::as_const(m_editor->m_station.modules)[3].nConfigModuleId, CIoModuleRecord::kSerialModuleId);
        Requests();
        m_editor->m_selection.nKind = CRemoteIoConfigDlg::kModule;
        m_editor->m_selection.nIndex = 3;
        d.Click(IDC_STATION_DOWNLOAD_SCM);
    });
    MessageBoxScript::Expect(IDS_SCM_DOWNLOAD_QUESTION, IDYES);
    MessageBoxScript::Expect(IDS_SCM_EXCEPTION);
    ExpectProgress();
    DialogScript::Expect("ZR40SCM Download Inforamtion", [&](DialogScript& d) {
        info = { d.Text(IDC_SCM_INFO_TITLE), d.Text(IDC_SCM_INFO_COM1_LABEL), d.Text(IDC_SCM_INFO_COM2_LABEL) };
        d.Ok();
    });
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) { d.Ok(); });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDOK);
    MessageBoxScript::CheckAllAnswered();
    EXPECT_EQ(info, (std::vector<std::string> { "Rack:1,Slot:3", "COM1:MODBUS", "COM2:ZELQORN" }));

    const auto& list = m_editor->m_serial.requests;
    ASSERT_FALSE(list.empty());
    std::vector<std::pair<int, int>> sent;
    // One request is logged with each frame that carries its block (written, then triggered): once per sequence.
    int lastSequence = -1;
    for (const json& r : Requests()) {
        const json& decoded = r["decoded"];
        if (decoded.value("class", 0) != 0x9F || decoded.value("sequence", -1) == lastSequence)
            continue;
        lastSequence = decoded.value("sequence", -1);
        sent.emplace_back(decoded.value("instance", 0), decoded.value("attribute", 0));
    }
    std::vector<std::pair<int, int>> expected;
    for (size_t k = 0; k < list.size(); ++k) {
        const int repeats = k == 0 ? 2 : k == 1 ? 3 : 1; // the refused write, the busy read-back
        for (int n = 0; n < repeats; ++n)
            expected.emplace_back(list[k].nInstance, list[k].nAttribute);
    }
    EXPECT_EQ(sent, expected) << "each item in order, repeated only where the module asked";
    for (const CModuleRequestItem& item : list)
        EXPECT_EQ(item.nInstance >> 8, 0x13) << "rack 0, slot 3";
    // The dump holds one section per item.
    const std::string dump = testsupport::Folders().program + "/temp/SCM3.txt";
    ASSERT_TRUE(std::filesystem::exists(dump));
    EXPECT_EQ(GetPrivateProfileInt(("Index:" + std::to_string(list.size() - 1)).c_str(), "DataCount", -1,
                  dump.c_str()),
        list.back().nCount);
    const json state = AdapterState();
    EXPECT_FALSE(state["serial"].empty());
}

// A request refused by the adapter's side ends the sequence with the editor's message; its progress closes.
TEST_F(StationOnlineTest, AnErrorResponseEndsAScan)
{
    Online();
    auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::ResetRemoteIoStation(station.get());
    station->racks[0].nRackId = 1;
    station->racks[1].nRackId = 3;
    Fault(json { { "part", "replyRead" }, { "mac", kAdapterMac }, { "attribute", 16 } }, json { { "explicitStatus", json::array({ 0x08, 0xFF }) } });
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) {
        VirtualClock::Advance(200);
        d.Click(IDC_STATION_SCAN);
    });
    MessageBoxScript::Expect(IDS_COMMUNICATION_ERROR);
    ExpectProgress();
    DialogScript::Expect(kEditorCaption, [this](DialogScript& d) {
        EXPECT_EQ(m_editor->m_request.nState, 0);
        d.Ok();
    });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDOK);
    MessageBoxScript::CheckAllAnswered();
}

// Where a station's module data lie in the PLC: the scanner maps its node at the node's starts in the scanner's
// tables, which begin at D6037 and D6287 (500 registers further a unit index) on a Modbus-code PLC and 5 registers
// after the network's start registers (D1500 and D1000 for the first network) on a command-code one.
struct ScannerPlace {
    const char* name;
    bool commandFamily;
    int unit;           // the scanner's unit index (Modbus-code) or module slot (command-code)
    int inputTable;     // the first slave register of the scanner's input table
    int outputTable;
};

const ScannerPlace kScannerPlaces[] = {
    { "ModbusCodeUnitIndex0", false, 0, 6037, 6287 },
    { "ModbusCodeUnitIndex1", false, 1, 6537, 6787 },
    { "CommandCodeSlot0", true, 0, 1505, 1005 },
    { "CommandCodeSlot1", true, 1, 1505, 1005 },
};

void PrintTo(const ScannerPlace& place, std::ostream* os) { *os << place.name; }

constexpr int kEntryInStart = 6;  // bytes: the node's input begins in word 3 of the scanner's input table
constexpr int kEntryOutStart = 4; // and its output in word 2 of the output table

class StationRegistersTest : public StationOnlineTest, public ::testing::WithParamInterface<ScannerPlace> {
protected:
    // The PLC of the family with the scanner (its scan list holding the adapter, polled at the entry's starts) at
    // the unit index or slot; the other places hold plain units or modules.
    json PlantConfig() const
    {
        const ScannerPlace& p = GetParam();
        json adapter = Node(kAdapterMac, 3855, 0x3010, "ZRRTU-DNET-3C");
        adapter["deviceType"] = 12;
        adapter["adapter"] = json::parse(R"({ "inputSize": 14, "outputSize": 6, "firmware": 288,
            "racks": [ { "slots": 8, "power": 1, "modules": [ 2049, 2050, 4097, 0, 2049 ] },
                       { "slots": 4, "power": 1, "modules": [ 4098 ] } ] })");
        json entry { 0, 100, 0, kAdapterMac, 0x0F, 0x0F, 0, 12, 0x30, 0x10, 1, 1, 2, 0, 0, 0, 0, kEntryInStart, 0,
            kEntryOutStart };
        json scanner;
        json table;
        if (p.commandFamily) {
            for (int size : { 0, 14, 0, 6 })
                entry.push_back(size);
            scanner = ModuleScanner(0, 0, json::array({ adapter }));
            scanner["scanner"]["identity"]["productCode"] = 0x42;
            table = json { 0, 0, 0, 0, 0, 0 };
        } else {
            for (int size : { 14, 6 })
                entry.push_back(size);
            scanner = Scanner(0, 0, json::array({ adapter }));
            scanner["scanner"]["identity"]["productCode"] = 0x40;
            table = json { 0x4132, 0, 0, 0, 0, 0, 0, 0 };
        }
        scanner["scanner"]["entries"] = json::array({ entry });
        table[static_cast<size_t>(p.unit)] = scanner;
        return p.commandFamily ? CommandPlcConfig(table) : Config(table);
    }

    json Dmem(const json& fields)
    {
        json call { { "cmd", "dmem" }, { "driver", 2 }, { "station", 1 } };
        call.update(fields);
        return kelvor.Call(call);
    }
    int Word(int d) { return Dmem({ { "start", d }, { "count", 1 } })["words"][0].get<int>(); }

    // The adapter's entry in the plant's scan list: its input and output starts, bytes.
    std::pair<int, int> PlantEntryStarts()
    {
        const json state = kelvor.Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 },
            { "slot", GetParam().unit } });
        for (const json& e : state.value("entries", json::array()))
            if (e.value("mac", -1) == kAdapterMac) {
                std::vector<int> bytes;
                std::istringstream hex(e.value("bytes", ""));
                for (std::string b; hex >> b;)
                    bytes.push_back(std::stoi(b, nullptr, 16));
                if (bytes.size() >= 20)
                    return { bytes[16] << 8 | bytes[17], bytes[18] << 8 | bytes[19] };
            }
        ADD_FAILURE() << "no entry of the adapter: " << state.dump();
        return { 0, 0 };
    }
};

// As a user, under a scanner of each family at two places: Scan, Auto-Addr, Download, Start Monitor, then the
// Module Monitor of the digital input module and of the relay output module. Each monitor shows the word kelvor's PLC
// holds where the scanner maps the module's first data word (not the word at the same place of another unit's
// tables), and Set Value writes there.
TEST_P(StationRegistersTest, TheModuleMonitorReadsAndWritesWhereTheScannerMapsTheStation)
{
    const ScannerPlace& place = GetParam();
    Start(PlantConfig());
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    ASSERT_EQ(Doc()->m_networks.size(), 1u);
    g_selectedNetwork = 0;
    CNetworkConfig& network = *Doc()->GetNetwork(0);
    const std::pair<int, int> starts = PlantEntryStarts();
    ASSERT_EQ(starts, std::make_pair(kEntryInStart, kEntryOutStart));
    // The project's scan list as the plant's: the adapter polled at the entry's starts under the scanner at MAC 0.
    network.m_nodes[0].m_nProductCode = place.commandFamily ? 0x42 : 0x40;
    CNodeConfig& node = network.m_nodes[kAdapterMac];
    node.m_nVendorId = 3855;
    node.m_nDeviceType = 12;
    node.m_nProductCode = 0x3010;
    node.m_bInScanList = 1;
    node.m_nOwnerScanner = 0;
    node.m_nPollInStart = starts.first;
    node.m_nPollOutStart = starts.second;
    node.m_nPollInSize = 14;
    node.m_nPollOutSize = 6;
    // The module's first data word follows the image's status (control) word at the node's start.
    const int input = place.inputTable + starts.first / 2 + 1;
    const int output = place.outputTable + starts.second / 2 + 1;
    // Where the same offsets lie in the tables of unit index 0 of a Modbus-code PLC.
    const int otherInput = 6037 + starts.first / 2 + 1;
    const int otherOutput = 6287 + starts.second / 2 + 1;
    for (const auto& [d, word] : { std::pair { input, 0x5A }, std::pair { output, 0xA5 } })
        ASSERT_TRUE(Dmem({ { "action", "set" }, { "start", d }, { "words", { word } } }).value("ok", false));
    if (otherInput != input) {
        ASSERT_TRUE(Dmem({ { "action", "set" }, { "start", otherInput }, { "words", { 0x11 } } }).value("ok", false));
        ASSERT_TRUE(Dmem({ { "action", "set" }, { "start", otherOutput }, { "words", { 0x22 } } }).value("ok", false));
    }

    auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::ResetRemoteIoStation(station.get());
    CModuleMonitorDlg& monitor = m_editor->m_moduleMonitorDlg;
    int monitorInput = -1;
    int monitorOutput = -1;
    std::string inputShown;
    std::string outputShown;
    // Ticks until the column of a row shows something; its text.
    const auto shown = [&](int column) {
        CReadWriteListCtrl& list = monitor.m_list;
        for (int tick = 0; tick < 500; ++tick) {
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (!list.GetItemText(row, column).IsEmpty())
                    return std::string(list.GetItemText(row, column));
            VirtualClock::Advance(20);
        }
        return std::string();
    };
    const auto openModule = [](int column) {
        DialogScript::Expect(kEditorCaption, [column](DialogScript& d) {
            const CRect rc = CRemoteIoConfigDlg::CellRect(column, 0);
            testsupport::Input::DoubleClick(testsupport::Input::At(d.Dialog(), rc.CenterPoint().x, rc.top + 20));
        });
    };
    ExpectScanDownloadAndMonitor();
    openModule(3); // rack 1, slot 1: the digital input module
    DialogScript::Expect("Module Configuration :ZRDIN16-A", [&](DialogScript& d) {
        EXPECT_TRUE(monitor.GetInputStart(monitorInput));
        inputShown = shown(CReadWriteListCtrl::kColumnInput);
        d.Ok();
    });
    openModule(4); // slot 2: the relay output module
    DialogScript::Expect("Module Configuration :ZRDOUT8-A", [&](DialogScript&) {
        EXPECT_TRUE(monitor.GetOutputStart(monitorOutput));
        outputShown = shown(CReadWriteListCtrl::kColumnOutput);
        PressSetOnAnOutputRow(monitor.m_list);
    });
    DialogScript::Expect("Set Value", [&](DialogScript& d) {
        d.Type(IDC_SET_VALUE_TEXT, "K100");
        d.Click(IDOK);
        for (int tick = 0; tick < 500 && Word(output) != 100; ++tick)
            VirtualClock::Advance(20);
        d.Cancel();
    });
    DialogScript::Expect("Module Configuration :ZRDOUT8-A", [](DialogScript& d) { d.Ok(); });
    DialogScript::Expect(kEditorCaption, [](DialogScript& d) { d.Cancel(); });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDCANCEL);
    MessageBoxScript::CheckAllAnswered();

    EXPECT_EQ(monitorInput, input) << "the monitor's input block";
    EXPECT_EQ(monitorOutput, output) << "the monitor's output block";
    EXPECT_EQ(inputShown, "H5A") << "the PLC's word at D" << input;
    EXPECT_EQ(outputShown, "HA5") << "the PLC's word at D" << output;
    EXPECT_EQ(Word(output), 100) << "Set Value's write";
    if (otherOutput != output) {
        EXPECT_EQ(Word(otherOutput), 0x22) << "another unit's register untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(Scanners, StationRegistersTest, ::testing::ValuesIn(kScannerPlaces),
    [](const ::testing::TestParamInfo<ScannerPlace>& info) { return std::string(info.param.name); });

} // namespace
