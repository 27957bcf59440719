// The station editor's online sequences against an adapter model played on the mailbox: Scan comparing and taking
// in, Download and Upload as a round trip, their questions and refusals, Cancel, the upload errors, Reset and Clear
// config, Download SCM's refusals and its list stepped through. The progress dialog runs modally as for a user; a
// scripted step inside it plays the engine until the sequence closes it.
#include "ModuleDataFixture.h"
#include "RequestFixture.h"

#include "online/ExplicitRequestBlock.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/StationDump.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

constexpr int kDigitalIn = moduletest::kDigitalIn;
constexpr int kAnalogIn = moduletest::kAnalogIn;
constexpr int kDigitalOut = 0x0802;

using stationtest::Request;
using stationtest::TimedDlg;

// The adapter: what is mounted (class 0x9A's live attributes, the modules' identifiers and firmware) and what is
// stored (the configuration a download writes and an upload reads). Gets answer a little-endian word; parameter
// words but the count big-endian.
struct AdapterModel {
    std::map<int, int> live;
    std::map<int, std::map<int, int>> mounted;
    std::map<int, int> stored;
    std::map<int, std::map<int, int>> modules;
    std::map<int, std::map<int, int>> params;
    std::vector<Request> log;
    // A fault: a reply of its own for the request it matches.
    std::function<std::optional<std::vector<BYTE>>(const Request&)> fault;
    BYTE errorService = 0;
    // The serial module's answer codes by (instance, attribute, Set), taken in order; then 0 to a Set, 85 to a Get.
    std::map<std::tuple<int, int, bool>, std::deque<int>> serialCodes;

    void Mount(int nSlots)
    {
        live = { { 1, 6 }, { 2, 4 }, { 3, 0x0120 }, { 4, 7 }, { 5, 0x31 }, { 6, 1 }, { 16, 1 }, { 25, 1 } };
        for (int a = 17; a <= 24; ++a)
            live[a] = a == 17 ? nSlots : 255;
        stored = live;
    }

    std::vector<BYTE> Answer(const Request& r)
    {
        log.push_back(r);
        if (fault)
            if (auto reply = fault(r))
                return *reply;
        const bool get = r.service == 0x0E;
        const int a = r.Attribute();
        auto word = [](int v) { return std::vector<BYTE> { BYTE(v & 0xFF), BYTE((v >> 8) & 0xFF) }; };
        switch (r.classId) {
        case 0x9A:
            if (get)
                return word(live[a]);
            stored[a] = live[a] = r.Value();
            return {};
        case 0x9C: return word(stored[a]);
        // The present lengths are written in bytes and reported in words.
        case 0x9B:
            if (get)
                return word(a == 1 || a == 2 || a == 3 ? mounted[r.instance][a]
                        : a == 8 && !modules[r.instance].count(8) ? mounted[r.instance][8]
                        : a == 12 || a == 13                        ? modules[r.instance][a] / 2
                                                                    : modules[r.instance][a]);
            modules[r.instance][a] = r.Value();
            return {};
        case 0x9D:
            if (r.instance == 69)
                return get ? std::vector<BYTE> { 0x55 } : std::vector<BYTE> {};
            if (!get) {
                params[r.instance][a] = r.Value();
                return {};
            }
            if (a == 1)
                return word(params[r.instance][a]);
            return { BYTE((params[r.instance][a] >> 8) & 0xFF), BYTE(params[r.instance][a] & 0xFF) };
        case 0x9F: {
            std::deque<int>& codes = serialCodes[{ r.instance, a, !get }];
            int code = get ? 85 : 0;
            if (!codes.empty()) {
                code = codes.front();
                codes.pop_front();
            }
            return { BYTE(code) };
        }
        default: return {};
        }
    }
};

class StationSequenceTest : public ::testing::Test {
protected:
    StationSequenceTest()
    {
        moduletest::InstallSampleModules();
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        m_dlg->m_station.nMacId = 5;
        m_dlg->m_station.racks[0].nRackId = 1;
        m_adapter.Mount(8);
    }
    ~StationSequenceTest() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
    }

    void Tick() { m_dlg->OnTimer(CRemoteIoConfigDlg::kRequestTimer); }

    // The engine: a pending request taken and answered by the adapter model.
    void Serve()
    {
        stationtest::ServePending([this](const Request& r) { return m_adapter.Answer(r); }, m_adapter.errorService);
    }

    // Ticks and answers until the operation has ended (or a step limit, which fails).
    void RunOperation()
    {
        for (int step = 0; step < 20000; ++step) {
            if (m_dlg->m_request.nState == 0 && m_dlg->m_request.nNextState == 0)
                return;
            Tick();
            Serve();
        }
        ADD_FAILURE() << "the operation did not end; state " << m_dlg->m_request.nState;
    }

    // The next progress dialog: the operation run inside it; it must have been closed by the sequence.
    void ExpectProgressRun()
    {
        DialogScript::Expect("Progress", [this](DialogScript& d) {
            EXPECT_FALSE(d.Visible(IDOK)) << "OK hidden";
            EXPECT_TRUE(d.Visible(IDCANCEL));
            RunOperation();
            EXPECT_EQ(m_dlg->m_request.pProgressDlg, nullptr) << "the sequence closed its progress";
        });
    }

    void ExpectProgressCancelledAfter(int nRequests)
    {
        DialogScript::Expect("Progress", [this, nRequests](DialogScript& d) {
            for (int step = 0; step < 2000 && static_cast<int>(m_adapter.log.size()) < nRequests; ++step) {
                Tick();
                Serve();
            }
            d.Cancel();
        });
    }

    std::vector<int> AttributesOf(int classId, int instance, BYTE service) const
    {
        std::vector<int> attributes;
        for (const Request& r : m_adapter.log)
            if (r.classId == classId && r.instance == instance && r.service == service)
                attributes.push_back(r.Attribute());
        return attributes;
    }

    // A station laid out by scanning an adapter with these modules mounted in slots 1, 2, ...
    void ScanInto(std::initializer_list<int> modules)
    {
        int slot = 1;
        for (int id : modules) {
            m_adapter.mounted[slot] = { { 1, id }, { 2, 0x10 }, { 3, 0 }, { 8, 0x0100 + slot } };
            ++slot;
        }
        ExpectProgressRun();
        m_dlg->OnScan();
    }

    std::unique_ptr<TimedDlg> m_dlg = std::make_unique<TimedDlg>();
    AdapterModel m_adapter;
};

TEST_F(StationSequenceTest, ScanReadsTheAdapterThenMarksEachSlotAgainstTheStation)
{
    // slot 1: the configured module mounted; 2: an empty slot holding a module; 3: configured, nothing mounted;
    // 4: configured, another module mounted.
    ScanInto({ kDigitalIn, 0, kAnalogIn, kDigitalIn });
    m_adapter.mounted.clear();
    m_adapter.log.clear();
    m_adapter.mounted[1] = { { 1, kDigitalIn }, { 8, 0x0222 } };
    m_adapter.mounted[2] = { { 1, kDigitalOut }, { 8, 0x0105 } };
    m_adapter.mounted[4] = { { 1, kDigitalOut }, { 8, 0x0105 } };
    m_adapter.live[3] = 0x0133;
    ExpectProgressRun();
    m_dlg->OnScan();

    const std::vector<int> adapterReads = AttributesOf(0x9A, 1, 0x0E);
    std::vector<int> expected { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14 };
    for (int a = 16; a <= 32; ++a)
        expected.push_back(a);
    EXPECT_EQ(adapterReads, expected) << "28 adapter reads";
    EXPECT_EQ(m_adapter.log[28].classId, 0x9B) << "then the modules";
    EXPECT_EQ(AttributesOf(0x9B, 1, 0x0E), (std::vector<int> { 1, 2, 3, 8 }));
    EXPECT_EQ(AttributesOf(0x9B, 3, 0x0E), (std::vector<int> { 1 })) << "an empty answer ends the slot";

    const auto& modules = std::as_const(m_dlg->m_station.modules);
    const struct {
        int slot;
        int id;
        int mark;
    } cases[] = {
        { 1, kDigitalIn, 0 },
        { 2, kDigitalOut, 0 }, // taken in
        { 3, kAnalogIn, 2 },   // missing
        { 4, kDigitalIn, 1 },  // another module
        { 5, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modules[c.slot - 1].nConfigModuleId, c.id) << "slot " << c.slot;
        EXPECT_EQ(modules[c.slot - 1].bMark, c.mark) << "slot " << c.slot;
    }
    EXPECT_EQ(modules[0].nVersion, 0x0222) << "the matching module's firmware refreshed";
    EXPECT_EQ(m_dlg->m_station.nFirmwareVersion, 0x0133) << "the adapter's fields refreshed";
    EXPECT_EQ(m_dlg->m_request.nState, 0);
}

TEST_F(StationSequenceTest, ADifferentRackAsksAndOnlyOkChangesTheRacks)
{
    for (const int answer : { IDCANCEL, IDOK }) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        m_dlg = std::make_unique<TimedDlg>();
        m_dlg->m_station.nMacId = 5;
        m_dlg->m_station.racks[0].nRackId = 0; // 12 slots
        CIoModuleRecord& last = m_dlg->m_station.modules[11];
        last.nModuleId = last.nConfigModuleId = kDigitalIn;
        m_adapter.Mount(4);
        MessageBoxScript::Expect(IDS_RACK_DIFFERENT_QUESTION, answer);
        ExpectProgressRun();
        m_dlg->OnScan();
        MessageBoxScript::CheckAllAnswered(); // no 40002 for the module that goes
        const auto& station = m_dlg->m_station;
        EXPECT_EQ(station.racks[0].nRackId, answer == IDOK ? 3 : 0);
        EXPECT_EQ(std::as_const(station.modules)[11].nConfigModuleId, answer == IDOK ? 0 : kDigitalIn);
        EXPECT_EQ(m_dlg->m_request.nState, 0);
    }
}

// A scan that found the main rack different, answered Cancel, leaves the rack as edited but marked: its popup offers
// Update, which takes the scanned rack and clears the mark.
TEST_F(StationSequenceTest, ARackLeftDifferentByAScanOffersItsUpdate)
{
    m_dlg = std::make_unique<TimedDlg>();
    m_dlg->m_station.nMacId = 5;
    m_dlg->m_station.racks[0].nRackId = 0; // 12 slots
    m_adapter.Mount(4);
    MessageBoxScript::Expect(IDS_RACK_DIFFERENT_QUESTION, IDCANCEL);
    ExpectProgressRun();
    m_dlg->OnScan();
    MessageBoxScript::CheckAllAnswered();
    ASSERT_EQ(m_dlg->m_station.racks[0].nRackId, 0);

    m_dlg->m_selection.nKind = CRemoteIoConfigDlg::kMainRack;
    m_dlg->m_selection.nIndex = 0;
    m_dlg->m_selection.nSelectedRack = 0;
    const auto updateOffered = [this] {
        CMenu menu;
        menu.CreatePopupMenu();
        m_dlg->BuildRuntimeMenu(&menu, FALSE);
        m_dlg->EnableRuntimeMenu(&menu);
        return (menu.GetMenuState(ID_STATION_UPDATE, MF_BYCOMMAND) & MF_GRAYED) == 0;
    };
    EXPECT_TRUE(updateOffered()) << "the main rack differs from the adapter's";
    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    m_dlg->OnUpdateFromScan();
    MessageBoxScript::CheckAllAnswered();
    EXPECT_EQ(m_dlg->m_station.racks[0].nRackId, 3) << "the scanned 4-slot rack";
    EXPECT_EQ(m_dlg->m_station.racks[0].nReserved1, 0);
    EXPECT_FALSE(updateOffered());
}

TEST_F(StationSequenceTest, ADownloadIsUploadedAsTheSameStation)
{
    ScanInto({ kDigitalIn, 0, kAnalogIn, kDigitalOut });
    CRemoteIoStation& station = m_dlg->m_station;
    station.bSoftwareBaudEnable = 1;
    station.nSoftwareBaud = 2;
    station.nOfflineAction = 1;
    station.nModuleErrorAction = 1;
    m_dlg->OnAutoAddrButton(); // a scanned station's modules still need their I/O offsets
    m_adapter.log.clear();
    MessageBoxScript::Expect(IDS_DOWNLOAD_QUESTION, IDYES);
    ExpectProgressRun();
    m_dlg->OnDownload();
    EXPECT_EQ(AttributesOf(0x9B, 2, 0x10), (std::vector<int> { 4 })) << "the empty slot written as empty";
    EXPECT_EQ(m_adapter.modules[2][4], 0);
    ASSERT_FALSE(m_adapter.log.empty());
    EXPECT_EQ(m_adapter.log.back().Attribute(), 255) << "committed last";
    const std::string file = testsupport::Folders().program + "/temp/5.tmp";
    ASSERT_TRUE(std::filesystem::exists(file)) << "the work file";
    std::filesystem::remove(file);

    auto downloaded = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::CopyRemoteIoStation(downloaded.get(), &station);
    m_adapter.log.clear();
    ExpectProgressRun();
    m_dlg->OnUpload();
    std::vector<int> expected { 1, 2, 3, 4, 8, 9, 10, 14 };
    for (int a = 16; a <= 32; ++a)
        expected.push_back(a);
    EXPECT_EQ(AttributesOf(0x9C, 1, 0x0E), expected) << "25 stored-configuration reads";
    EXPECT_TRUE(std::filesystem::exists(file)) << "the upload writes the work file";
    // Compared as the opener takes the station back; left out what an upload does not read (the adapter's status,
    // run command and sizes, a module's scanned word) and initial texts, which come back as the hexadecimal text
    // of the same value ("1.0" as "1").
    auto uploaded = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::CopyRemoteIoStation(uploaded.get(), &station);
    const auto before = testsupport::DumpStation(*downloaded);
    const auto after = testsupport::DumpStation(*uploaded);
    for (const std::string& key : testsupport::DumpDifferences(before, after)) {
        const bool unread = key == "nAdapterStatus" || key == "nRunCommand" || key == "nInputBytes"
            || key == "nOutputBytes" || key.ends_with(".nModuleA") || key.ends_with(".strInitial");
        if (!unread)
            ADD_FAILURE() << key << ": " << (before.count(key) ? before.at(key) : "-") << " -> "
                          << (after.count(key) ? after.at(key) : "-");
    }
}

TEST_F(StationSequenceTest, ADownloadAsksFirstAndRefusesAnUnmappedStation)
{
    ScanInto({ kDigitalIn });
    m_dlg->OnAutoAddrButton();
    m_adapter.log.clear();
    MessageBoxScript::Expect(IDS_DOWNLOAD_QUESTION, IDNO);
    m_dlg->OnDownload();
    EXPECT_TRUE(m_adapter.log.empty());
    EXPECT_EQ(m_dlg->m_request.nState, 0);

    ASSERT_EQ(m_dlg->m_station.bOffsetMapping, 1);
    m_dlg->m_station.modules[0].nInputDOffset = 0;
    MessageBoxScript::Expect(IDS_MAPPING_INCOMPLETE);
    m_dlg->OnDownload();
    EXPECT_EQ(m_dlg->m_request.nState, 0);
}

TEST_F(StationSequenceTest, CancelDuringADownloadDiscardsIt)
{
    ScanInto({ kDigitalIn, kAnalogIn });
    m_dlg->OnAutoAddrButton();
    m_adapter.log.clear();
    MessageBoxScript::Expect(IDS_DOWNLOAD_QUESTION, IDYES);
    ExpectProgressCancelledAfter(10);
    m_dlg->OnDownload();
    RunOperation();
    ASSERT_FALSE(m_adapter.log.empty());
    const Request& last = m_adapter.log.back();
    EXPECT_EQ(last.classId, 0x9D);
    EXPECT_EQ(last.instance, 69);
    EXPECT_EQ(last.data, (std::vector<BYTE> { 255 })) << "the discard";
    EXPECT_FALSE(std::filesystem::exists(testsupport::Folders().program + "/temp/5.tmp"));
}

TEST_F(StationSequenceTest, CancelDuringAScanEndsIt)
{
    m_dlg->m_station.racks[0].nRackId = CRemoteIoConfigDlg::kUncheckedRackType;
    ExpectProgressCancelledAfter(3);
    m_dlg->OnScan();
    EXPECT_EQ(m_dlg->m_request.nState, 0);
    EXPECT_EQ(m_dlg->m_station.racks[0].nRackId, 1) << "the unchecked main rack repaired";
    EXPECT_EQ(m_dlg->m_selection.curCell, CPoint(0, 0));
}

TEST_F(StationSequenceTest, AnUploadOfAnAdapterWithoutRacksOrWithTooManyParameterWordsStops)
{
    const struct {
        const char* name;
        std::function<void(AdapterModel&)> arrange;
    } cases[] = {
        { "no main rack", [](AdapterModel& a) { a.stored[17] = 255; } },
        { "26 parameter words",
            [](AdapterModel& a) {
                a.modules[1] = { { 4, kAnalogIn }, { 5, 1 }, { 14, 26 } };
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_adapter = {};
        m_adapter.Mount(8);
        c.arrange(m_adapter);
        MessageBoxScript::Expect(IDS_UPLOAD_ERROR);
        ExpectProgressRun();
        m_dlg->OnUpload();
        MessageBoxScript::CheckAllAnswered();
        EXPECT_EQ(m_dlg->m_request.nState, 0);
        EXPECT_EQ(m_dlg->m_station.racks[0].nRackId, 1);
        ASSERT_FALSE(m_adapter.log.empty());
        EXPECT_NE(m_adapter.log.back().Attribute(), 16) << "nothing read past the fault";
    }
}

TEST_F(StationSequenceTest, ResetAndClearConfigAskOnTheirButtonsOnly)
{
    const struct {
        const char* name;
        std::function<void(CRemoteIoConfigDlg&)> start;
        UINT question;
        int answer;
        std::vector<BYTE> sent;
    } cases[] = {
        { "Reset, No", [](CRemoteIoConfigDlg& d) { d.OnResetButton(); }, IDS_RESET_QUESTION, IDNO, {} },
        { "Reset, Yes", [](CRemoteIoConfigDlg& d) { d.OnResetButton(); }, IDS_RESET_QUESTION, IDYES, { 12, 10, 0 } },
        { "reset command", [](CRemoteIoConfigDlg& d) { d.OnReset(); }, 0, 0, { 12, 10, 0 } },
        { "Clear config, Yes", [](CRemoteIoConfigDlg& d) { d.OnClearConfigButton(); }, IDS_SET_DEFAULT_QUESTION,
            IDYES, { 13, 11, 0 } },
        { "set-default command", [](CRemoteIoConfigDlg& d) { d.OnSetDefault(); }, 0, 0, { 13, 11, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_adapter.log.clear();
        if (c.question != 0)
            MessageBoxScript::Expect(c.question, c.answer);
        c.start(*m_dlg);
        RunOperation();
        MessageBoxScript::CheckAllAnswered();
        if (c.sent.empty()) {
            EXPECT_TRUE(m_adapter.log.empty());
        } else {
            ASSERT_EQ(m_adapter.log.size(), 1u);
            EXPECT_EQ(m_adapter.log[0].classId, 0x9A);
            EXPECT_EQ(m_adapter.log[0].data, c.sent);
        }
    }
}

TEST_F(StationSequenceTest, DownloadScmNeedsAMasterAndASerialModule)
{
    MessageBoxScript::Expect(IDS_SCM_NO_MASTER);
    m_dlg->OnDownloadScmButton();
    MessageBoxScript::Expect(IDS_SCM_SELECT_MODULE);
    m_dlg->StartSerialModuleDownload(CRemoteIoConfigDlg::kModule, 0);
    EXPECT_EQ(m_dlg->m_request.nState, 0);
    EXPECT_TRUE(m_adapter.log.empty());
}

TEST_F(StationSequenceTest, DownloadScmSendsItsListItemByItem)
{
    ScanInto({ CIoModuleRecord::kSerialModuleId });
    m_adapter.log.clear();
    MessageBoxScript::Expect(IDS_SCM_DOWNLOAD_QUESTION, IDYES);
    ExpectProgressRun();
    int progressCount = 0;
    DialogScript::Expect("ZR40SCM Download Inforamtion", [&](DialogScript& d) {
        progressCount = static_cast<int>(m_adapter.log.size());
        d.Ok();
    });
    m_dlg->StartSerialModuleDownload(CRemoteIoConfigDlg::kModule, 0);
    EXPECT_EQ(progressCount, static_cast<int>(m_dlg->m_serial.requests.size())) << "the information at the end";
    const auto& list = m_dlg->m_serial.requests;
    ASSERT_FALSE(list.empty());
    ASSERT_EQ(m_adapter.log.size(), list.size()) << "one request per item";
    for (size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(m_adapter.log[k].classId, 0x9F) << k;
        EXPECT_EQ(m_adapter.log[k].instance, list[k].nInstance) << k;
        EXPECT_EQ(m_adapter.log[k].service, list[k].bWrite ? 0x10 : 0x0E) << k;
        EXPECT_EQ(m_adapter.log[k].Attribute(), list[k].nAttribute) << k;
    }
    EXPECT_EQ(m_dlg->m_request.nState, 0);
}

// The module's answers: 29 repeats the item (40017 each time, also for a second 29); 170 to a read-back repeats it
// (40018 once per download); busy answers repeat it up to 200 in a row, the 201st stops the download with 40169,
// and 170 counts toward the same limit; a reply without its answer code is busy, never taken as done.
TEST_F(StationSequenceTest, DownloadScmRepeatsRefusedAndBusyItemsWithinItsLimit)
{
    ScanInto({ CIoModuleRecord::kSerialModuleId });
    const int firstWrite = 0x10FF; // the control object of rack 0, slot 0: written at attribute 1, then read back
    const struct {
        const char* what;
        bool set;
        std::vector<int> codes;
        std::vector<UINT> boxes;
        int extraRequests; // beyond one per item, or -1: stopped after that many requests
        bool completes;
    } cases[] = {
        { "all taken", true, {}, {}, 0, true },
        { "29 twice to a write", true, { 29, 29 }, { IDS_SCM_EXCEPTION, IDS_SCM_EXCEPTION }, 2, true },
        { "29 to a read-back", false, { 29 }, { IDS_SCM_EXCEPTION }, 1, true },
        { "170 twice", false, { 170, 170 }, { IDS_SCM_CONFIG_ERROR }, 2, true },
        { "200 busy", false, std::vector<int>(200, 1), {}, 200, true },
        { "201 busy", false, std::vector<int>(201, 1), { IDS_SCM_DOWNLOAD_ERROR }, -1, false },
        { "170 201 times", false, std::vector<int>(201, 170), { IDS_SCM_CONFIG_ERROR, IDS_SCM_DOWNLOAD_ERROR }, -1,
            false },
        { "a write answered without its code, twice", true, { -1, -1 }, {}, 2, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_adapter.log.clear();
        m_adapter.serialCodes.clear();
        std::deque<int> codes(c.codes.begin(), c.codes.end());
        m_adapter.serialCodes[{ firstWrite, 1, c.set }] = codes;
        // A code of -1: the reply carries no data byte.
        m_adapter.fault = [this](const Request& r) -> std::optional<std::vector<BYTE>> {
            auto& q = m_adapter.serialCodes[{ r.instance, r.Attribute(), r.service == 0x10 }];
            if (!q.empty() && q.front() == -1) {
                q.pop_front();
                return std::vector<BYTE> {};
            }
            return std::nullopt;
        };
        MessageBoxScript::Expect(IDS_SCM_DOWNLOAD_QUESTION, IDYES);
        ExpectProgressRun();
        for (const UINT box : c.boxes)
            MessageBoxScript::Expect(box);
        bool informed = false;
        if (c.completes)
            DialogScript::Expect("ZR40SCM Download Inforamtion", [&](DialogScript& d) {
                informed = true;
                d.Ok();
            });
        m_dlg->StartSerialModuleDownload(CRemoteIoConfigDlg::kModule, 0);
        MessageBoxScript::CheckAllAnswered();
        EXPECT_EQ(informed, c.completes);
        EXPECT_EQ(m_dlg->m_request.nState, 0);
        const size_t items = m_dlg->m_serial.requests.size();
        if (c.extraRequests >= 0)
            EXPECT_EQ(m_adapter.log.size(), items + static_cast<size_t>(c.extraRequests));
        else
            EXPECT_EQ(m_adapter.log.size(), 2u + 200u) << "the write, then 201 read-backs";
        // The repeated item is the same request each time.
        for (size_t k = 1; k < m_adapter.log.size() && m_adapter.log[k].instance == firstWrite
             && m_adapter.log[k].Attribute() == 1 && (m_adapter.log[k].service == 0x10) == c.set;
             ++k)
            EXPECT_EQ(m_adapter.log[k], m_adapter.log[c.set ? 0 : 1]);
    }
    m_adapter.fault = nullptr;
}

// The module's refusal (29) opens 40017 from inside the reply's handler; while the box is open, ten pump ticks with
// the engine ready go by: they send nothing and handle the waiting reply no second time (a second handling would
// show another box or skip the item). Once the box is answered the item is written again and the download ends.
TEST_F(StationSequenceTest, DownloadScmTicksBehindAnOpenBoxHandleTheReplyOnce)
{
    ScanInto({ CIoModuleRecord::kSerialModuleId });
    const int firstWrite = 0x10FF;
    m_adapter.log.clear();
    m_adapter.serialCodes[{ firstWrite, 1, true }] = { 29 };
    MessageBoxScript::Expect(IDS_SCM_DOWNLOAD_QUESTION, IDYES);
    ExpectProgressRun();
    size_t sentWhileOpen = 0;
    int stateWhileOpen = -1;
    MessageBoxScript::ExpectRunning(IDS_SCM_EXCEPTION, [&] {
        const size_t before = m_adapter.log.size();
        for (int tick = 0; tick < 10; ++tick) {
            Tick();
            Serve();
        }
        sentWhileOpen = m_adapter.log.size() - before;
        stateWhileOpen = m_dlg->m_request.nState;
    });
    DialogScript::Expect("ZR40SCM Download Inforamtion", [](DialogScript& d) { d.Ok(); });
    m_dlg->StartSerialModuleDownload(CRemoteIoConfigDlg::kModule, 0);
    EXPECT_EQ(sentWhileOpen, 0u) << "no request while the box is open";
    EXPECT_NE(stateWhileOpen, 0) << "the download was still running behind the box";
    const size_t items = m_dlg->m_serial.requests.size();
    ASSERT_EQ(m_adapter.log.size(), items + 1) << "one request per item, one more for the refused one";
    EXPECT_EQ(m_adapter.log[1], m_adapter.log[0]) << "the refused item written again";
    EXPECT_EQ(m_dlg->m_request.nState, 0);
}

// Cancel during a download: the module's object is closed (instance low byte 0xFF, attribute 255) and the
// sequence ends.
TEST_F(StationSequenceTest, DownloadScmCancelledClosesTheObject)
{
    ScanInto({ 0, 0, 0, CIoModuleRecord::kSerialModuleId });
    m_adapter.log.clear();
    MessageBoxScript::Expect(IDS_SCM_DOWNLOAD_QUESTION, IDYES);
    ExpectProgressCancelledAfter(3);
    m_dlg->StartSerialModuleDownload(CRemoteIoConfigDlg::kModule, 3);
    RunOperation();
    ASSERT_GE(m_adapter.log.size(), 4u);
    const Request& last = m_adapter.log.back();
    EXPECT_EQ(last.classId, 0x9F);
    EXPECT_EQ(last.service, 0x10);
    EXPECT_EQ(last.instance, 0x13FF) << "rack 0, slot 3";
    EXPECT_EQ(last.Attribute(), 255);
    EXPECT_EQ(m_dlg->m_request.nState, 0);
}

// The "downloaded" bits a confirmed read-back of an object's close sets; other items set none.
TEST(StationSerialFlags, ConfirmedClosesMarkTheirObjectDownloaded)
{
    const struct {
        int instance, attribute;
        DWORD com1, com2, group;
    } cases[] = {
        { 0x1003, 0xFF, 0, 0, 0x2 },
        { 0x1013, 0xFF, 0x8, 0, 0 },
        { 0x1014, 0xFF, 0x20, 0, 0 },
        { 0x1015, 0xFF, 0x80, 0, 0 },
        { 0x1016, 0xFF, 0x200, 0, 0 },
        { 0x101B, 0xFF, 0x8, 0, 0 },
        { 0x1093, 0xFF, 0, 0x8, 0 },
        { 0x1094, 0xFF, 0, 0x20, 0 },
        { 0x1095, 0xFF, 0, 0x80, 0 },
        { 0x1096, 0xFF, 0, 0x200, 0 },
        { 0x109B, 0xFF, 0, 0x8, 0 },
        { 0x1013, 1, 0, 0, 0 },
        { 0x1004, 0xFF, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        CRemoteIoConfigDlg editor;
        CModuleRequestItem item;
        item.nInstance = c.instance;
        item.nAttribute = c.attribute;
        editor.MarkObjectDownloaded(&item);
        EXPECT_EQ(editor.m_serial.nCom1Summary, c.com1) << std::hex << c.instance << "/" << c.attribute;
        EXPECT_EQ(editor.m_serial.nCom2Summary, c.com2) << std::hex << c.instance << "/" << c.attribute;
        EXPECT_EQ(editor.m_serial.nGroupSummary, c.group) << std::hex << c.instance << "/" << c.attribute;
    }
}

// The information dialog: per port four MODBUS rows or one sequence row, the group row, its title and port modes.
struct InfoDlgProbe : CSerialModuleDownloadInfoDlg {
    using CSerialModuleDownloadInfoDlg::m_listCom1;
    using CSerialModuleDownloadInfoDlg::m_listCom2;
    using CSerialModuleDownloadInfoDlg::m_listGroup;
};

std::vector<std::string> RowsOf(CListCtrl& list)
{
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r)
        rows.push_back(std::string(list.GetItemText(r, 0)) + " " + std::string(list.GetItemText(r, 1)) + " "
            + std::string(list.GetItemText(r, 2)));
    return rows;
}

TEST(StationSerialInfoDlg, ShowsWhatWasConfiguredAndDownloaded)
{
    InfoDlgProbe dlg;
    dlg.m_nRack = 0;
    dlg.m_nSlot = 3;
    dlg.m_nCom1Flags = static_cast<int>(0x8000000Cu);
    dlg.m_nCom2Flags = 0x14;
    dlg.m_nGroupFlags = 2;
    DialogScript::Expect("ZR40SCM Download Inforamtion", [&](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SCM_INFO_TITLE), "Rack:1,Slot:3");
        EXPECT_EQ(d.Text(IDC_SCM_INFO_COM1_LABEL), "COM1:ZELQORN");
        EXPECT_EQ(d.Text(IDC_SCM_INFO_COM2_LABEL), "COM2:MODBUS");
        EXPECT_EQ(RowsOf(dlg.m_listCom1), (std::vector<std::string> { "Sequence Y Y" }));
        EXPECT_EQ(RowsOf(dlg.m_listCom2), (std::vector<std::string> { "Read bit Y N", "Read word Y N",
                                              "Write bit N N/A", "Write word N N/A" }));
        EXPECT_EQ(RowsOf(dlg.m_listGroup), (std::vector<std::string> { "GroupList N N/A" }));
        TCHAR title[32] {};
        LVCOLUMN column {};
        column.mask = LVCF_TEXT;
        column.pszText = title;
        column.cchTextMax = 32;
        ASSERT_TRUE(dlg.m_listGroup.GetColumn(2, &column));
        EXPECT_EQ(std::string(title), "Download");
        d.Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

struct Bar {
    int low;
    int high;
    int pos;
    bool operator==(const Bar&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bar& b) { return os << b.low << ".." << b.high << " at " << b.pos; }

Bar BarOf(const DialogScript& d)
{
    PBRANGE range {};
    SendMessage(d.Item(IDC_STATION_PROGRESS_BAR), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    return { range.iLow, range.iHigh,
        static_cast<int>(SendMessage(d.Item(IDC_STATION_PROGRESS_BAR), PBM_GETPOS, 0, 0)) };
}

// The dialog itself: registered with the editor while open, Cancel only, and Cancel of a monitor start switching
// the editor out of monitoring; in monitor-start mode its own timer cycles the bar until the start is over.
TEST(StationProgressDlg, RegistersWithTheEditorAndCancelStopsAMonitorStart)
{
    CRemoteIoConfigDlg editor;
    editor.m_monitor.bMonitoring = 1;
    CProgressDlg progress(&editor);
    DialogScript::Expect("Progress", [&](DialogScript& d) {
        EXPECT_EQ(editor.m_request.pProgressDlg, &progress);
        EXPECT_FALSE(d.Visible(IDOK));
        EXPECT_TRUE(d.Visible(IDCANCEL));
        EXPECT_EQ(BarOf(d), (Bar { 1, 30, 1 }));
        editor.StepProgress(IDS_UPLOADING_MODULES, 3);
        EXPECT_EQ(d.Text(IDC_STATION_PROGRESS_TEXT), "Uploading modules 3...");
        EXPECT_EQ(BarOf(d).pos, 2);
        d.Cancel();
    });
    EXPECT_EQ(progress.DoModal(), IDCANCEL);
    EXPECT_EQ(editor.m_request.pProgressDlg, nullptr);
    EXPECT_EQ(editor.m_monitor.bMonitoring, 0);
}

TEST(StationProgressDlg, AMonitorStartCyclesUntilTheEditorsFlagClears)
{
    CRemoteIoConfigDlg editor;
    editor.m_monitor.bStarting = 1;
    CProgressDlg progress(&editor, _T("Checking the station"), TRUE);
    DialogScript::Expect("Checking the station", [&](DialogScript& d) {
        EXPECT_EQ(BarOf(d), (Bar { 0, 20, 1 })) << "the position the first range gave";
        VirtualClock::Advance(2 * CProgressDlg::kCycleMs);
        EXPECT_EQ(BarOf(d).pos, 3);
        EXPECT_EQ(progress.m_bClosedByTimer, 0);
        editor.m_monitor.bStarting = 0;
        VirtualClock::Advance(CProgressDlg::kCycleMs);
    });
    EXPECT_EQ(progress.DoModal(), IDOK);
    EXPECT_EQ(progress.m_bClosedByTimer, 1);
    EXPECT_EQ(progress.m_bSucceeded, 1);
    EXPECT_EQ(editor.m_request.pProgressDlg, nullptr);
}

} // namespace
