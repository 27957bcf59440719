// The station editor's online work end to end: the program online against kelvor, the editor open on a remote-I/O
// adapter node, its buttons clicked; each request goes through the mailbox and the view's engine to kelvor's
// adapter model, and the editor's progress dialog runs while the virtual clock drives both timers.
#include "OnlineFixture.h"

#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

#include <filesystem>
#include <memory>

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
json AdapterNetwork()
{
    json adapter = Node(kAdapterMac, 3855, 0x3010, "ZRRTU-DNET-3C");
    adapter["deviceType"] = 12;
    adapter["adapter"] = json::parse(R"({ "inputSize": 14, "outputSize": 6, "firmware": 288,
        "racks": [ { "slots": 8, "power": 1, "modules": [ 2049, 2050, 4097, 0, 2049 ] },
                   { "slots": 4, "power": 1, "modules": [ 4098 ] } ] })");
    return Config(json { 0x4132, Scanner(0, 0, json::array({ adapter })), 0, 0, 0, 0, 0, 0 });
}

class StationOnlineTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        testsupport::CopyIntoProgramFolder(std::string(VELTRANE_DATA_DIR) + "/zrrtuconf", "zrrtuconf");
    }
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    void Online()
    {
        Start(AdapterNetwork());
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        Requests();
    }
    // The editor's next progress dialog, run on the virtual clock until the sequence closes it.
    void ExpectProgress()
    {
        DialogScript::Expect("Progress", [this](DialogScript&) {
            for (int tick = 0; tick < 30000 && m_editor->m_pProgressDlg != nullptr; ++tick)
                VirtualClock::Advance(10);
            EXPECT_EQ(m_editor->m_pProgressDlg, nullptr) << "the sequence ended";
        });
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
        EXPECT_EQ(m_editor->m_nRequestState, 0);
        d.Ok();
    });
    EXPECT_EQ(m_editor->RunOn(*station, kAdapterMac, 0, 0), IDOK);
    MessageBoxScript::CheckAllAnswered();
}

} // namespace
