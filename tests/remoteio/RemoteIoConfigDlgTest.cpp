// The station editor: its layout model, the object without a window, and the dialog in the running program (the
// first online-state check, the offline and online ticks, closing, initialisation).
#include "app/StartupFixture.h"

#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/Pump.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"
#include "support/TabDump.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

using testsupport::DialogScript;
using testsupport::VirtualClock;

// Passed to every DialogScript::Expect here. The scripts are registered before RunOn or DoModal,
// because those calls return only once the dialog has closed.
constexpr const char* kCaption = "ZRRTU-DNET Configuration";

// Sets the leading racks to the given types and marks all the others absent, so slot totals depend
// on the list alone. The list may hold at most kRackCount types, since the first loop does not
// check.
void SetRacks(CRemoteIoConfigDlg& dlg, std::initializer_list<int> types)
{
    int r = 0;
    for (int type : types)
        dlg.m_station.racks[r++].nRackId = type;
    for (; r < CRemoteIoConfigDlg::kRackCount; ++r)
        dlg.m_station.racks[r].nRackId = CRemoteIoConfigDlg::kNoRack;
}

TEST(StationLayoutTest, RackTypesGiveTheirSlotCounts)
{
    // Only types 0 to 3 have slots. Any other number, including the absent rack's 255 and the
    // unchecked type 8, must count as zero slots and so add nothing to the record numbering.
    const struct {
        int type;
        int slots;
    } cases[] = { { 0, 12 }, { 1, 8 }, { 2, 6 }, { 3, 4 }, { 255, 0 }, { 7, 0 }, { 8, 0 }, { -1, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(CRemoteIoConfigDlg::GetRackSlotCount(c.type), c.slots) << "type " << c.type;
}

TEST(StationLayoutTest, RecordsRunInRackOrderAcrossPresentRacks)
{
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    SetRacks(*dlg, { 1, 2, 3 }); // 8 + 6 + 4 slots
    // Both rack arguments are inclusive, so a last rack before the first is an empty range. Racks
    // 1 and 2 give 6 + 4 = 10.
    EXPECT_EQ(dlg->CountSlots(0, -1), 0);
    EXPECT_EQ(dlg->CountSlots(1, 2), 10);
    EXPECT_EQ(dlg->CountAllSlots(), 18);
    EXPECT_EQ(dlg->CountPresentRacks(), 3);
    // Modules start at column 3 in rack 0, where the adapter takes column 2, and at column 2 in
    // the other racks. Rack 2, column 5 is therefore slot 3 after the 8 + 6 records of the racks
    // before it, record 17.
    EXPECT_EQ(dlg->SlotColumnToModuleIndex(0, 3), 0);
    EXPECT_EQ(dlg->SlotColumnToModuleIndex(1, 2), 8) << "the main rack's slot count";
    EXPECT_EQ(dlg->SlotColumnToModuleIndex(2, 5), 8 + 6 + 3);
    EXPECT_EQ(dlg->SlotColumnToModuleIndex(0, 2), CRemoteIoConfigDlg::kNoRecord) << "the adapter's column";
    // Rack numbers end at 7, so 8 is the first one out of range and must give no record rather
    // than an index.
    EXPECT_EQ(dlg->SlotColumnToModuleIndex(8, 2), CRemoteIoConfigDlg::kNoRecord);

    // The rows sit on the rack borders: records 0 to 7 belong to rack 0, 8 to 13 to rack 1 and 14
    // to 17 to rack 2. 18 and -1 lie just outside.
    const struct {
        int index;
        BOOL found;
        int slot, row;
    } cases[] = { { 0, TRUE, 0, 0 }, { 7, TRUE, 7, 0 }, { 8, TRUE, 0, 1 }, { 14, TRUE, 0, 2 }, { 17, TRUE, 3, 2 },
        { 18, FALSE, 0, 0 }, { -1, FALSE, 0, 0 } };
    for (const auto& c : cases) {
        // -5 is no valid slot or row, so an output left unset on success would show up.
        int slot = -5, row = -5;
        ASSERT_EQ(dlg->ModuleIndexToSlot(c.index, slot, row), c.found) << "index " << c.index;
        if (c.found) {
            EXPECT_EQ(slot, c.slot) << "index " << c.index;
            EXPECT_EQ(row, c.row) << "index " << c.index;
        }
    }
    int slot = 0, row = 0;
    EXPECT_FALSE(dlg->ModuleIndexToSlot(dlg->CountAllSlots(), slot, row));
}

TEST(StationLayoutTest, EightRacksOfTwelveStopAtTheLastRecord)
{
    // Eight racks of twelve have 96 slots, more than the station has records. The slot count still
    // reports all 96, but walks and lookups have to stop at kModuleCount.
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    SetRacks(*dlg, { 0, 0, 0, 0, 0, 0, 0, 0 });
    ASSERT_EQ(dlg->CountAllSlots(), 96);
    EXPECT_EQ(dlg->SlotWalkEnd(), CRemoteIoConfigDlg::kModuleCount);
    for (int index = 0; index < 96; ++index) {
        int slot = 0, row = 0;
        const BOOL found = dlg->ModuleIndexToSlot(index, slot, row);
        EXPECT_EQ(found, index < CRemoteIoConfigDlg::kModuleCount ? TRUE : FALSE) << "index " << index;
        if (found) {
            // Slot and row must lead back to the same index: record 67 is rack 5, slot 7, as 5 *
            // 12 + 7 = 67.
            EXPECT_EQ(row * 12 + slot, index);
        }
    }
    // Every cell of every rack: a record that exists, or none (reading it must stay inside the 68 records).
    int answered = 0;
    // Twelve columns per rack, 3 to 14 in rack 0 and 2 to 13 elsewhere, because of the adapter's
    // extra column.
    for (int rack = 0; rack < CRemoteIoConfigDlg::kRackCount; ++rack)
        for (int column = rack == 0 ? 3 : 2; column <= (rack == 0 ? 14 : 13); ++column) {
            const int index = dlg->SlotColumnToModuleIndex(rack, column);
            const int expected = rack * 12 + column - (rack == 0 ? 3 : 2);
            if (expected < CRemoteIoConfigDlg::kModuleCount) {
                EXPECT_EQ(index, expected) << "rack " << rack << " column " << column;
                ++answered;
                // Uses the returned index on the real array, so the lookup is tested as its
                // callers rely on it; no module has been configured, hence 0.
                EXPECT_EQ(dlg->m_station.modules[index].nConfigModuleId, 0);
            } else {
                EXPECT_EQ(index, CRemoteIoConfigDlg::kNoRecord) << "rack " << rack << " column " << column;
            }
        }
    // The expected numbers differ from cell to cell, so this total means that each record was
    // reached exactly once.
    EXPECT_EQ(answered, CRemoteIoConfigDlg::kModuleCount);
}

TEST(StationEditorObjectTest, ResetsCopiesAndEndsWithoutAWindow)
{
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    // The constructor's station: the default one, rack 0 not yet checked, racks 1-7 absent.
    EXPECT_EQ(dlg->m_station.racks[0].nRackId, CRemoteIoConfigDlg::kUncheckedRackType);
    for (int r = 1; r < CRemoteIoConfigDlg::kRackCount; ++r)
        EXPECT_EQ(dlg->m_station.racks[r].nRackId, CRemoteIoConfigDlg::kNoRack);

    // The builder's station has a serial module, whose separately allocated configuration is what
    // copying and resetting must handle beyond the plain fields.
    CRemoteIoStation built;
    testsupport::StationBuilder().Station(built);
    ASSERT_NE(built.modules[testsupport::StationBuilder::kSerialSlot].pSerial, nullptr);
    ASSERT_TRUE(dlg->CopyRemoteIoStation(&dlg->m_station, &built));
    EXPECT_NE(dlg->m_station.modules[testsupport::StationBuilder::kSerialSlot].pSerial, nullptr);
    // The reset hands back the pointer it was given and must drop the serial configuration as well
    // as the plain values.
    EXPECT_EQ(dlg->ResetRemoteIoStation(&dlg->m_station), &dlg->m_station);
    EXPECT_EQ(dlg->m_station.modules[testsupport::StationBuilder::kSerialSlot].pSerial, nullptr);
    // Copied a second time so that the destructor has a serial configuration to release.
    ASSERT_TRUE(dlg->CopyRemoteIoStation(&dlg->m_station, &built));
    EXPECT_EQ(dlg->GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg->m_rackInfoPage.GetSafeHwnd(), nullptr);
    dlg.reset(); // with a serial configuration still held: the leak check sees its release
}

// An editor whose buttons all have click handlers, so that their states show the rules, not the greying of buttons
// without one.
class CHandledEditor : public CRemoteIoConfigDlg {
public:
    using CRemoteIoConfigDlg::CRemoteIoConfigDlg;
    // Does nothing on purpose: having an entry in the message map is enough for the button to
    // count as handled.
    afx_msg void OnButton(UINT) { }
    DECLARE_MESSAGE_MAP()
};
// Each range takes in every command id between its two ends, so renumbering the resource ids can
// move a button in or out of it.
BEGIN_MESSAGE_MAP(CHandledEditor, CRemoteIoConfigDlg)
    ON_COMMAND_RANGE(IDC_STATION_SCAN, IDC_STATION_MONITOR, &CHandledEditor::OnButton)
    ON_COMMAND_RANGE(IDC_STATION_AUTO_ADDR, IDC_STATION_DOWNLOAD_SCM, &CHandledEditor::OnButton)
END_MESSAGE_MAP()

// The dialog in the running program, opened on a node's station as its opener does.
class StationEditorTest : public apptest::StartupTest {
protected:
    void SetUp() override
    {
        // A failed assertion here makes the framework skip the test body, so the tests can count
        // on a running program.
        ASSERT_TRUE(apptest::StartProgram());
        VirtualClock::Advance(2100); // the splash has had its time
        testsupport::Pump();
        // The mailbox blocks are global. They are cleared before and after each test so that no
        // request or reply carries over to the next one.
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
    }
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        apptest::StartupTest::TearDown();
    }
    // The flag belongs to the document, not to the editor, so it outlasts a closed dialog; a test
    // that goes online has to set it back to 0.
    static void SetOnline(BYTE online) { apptest::Doc()->m_bOnline = online; }

    std::unique_ptr<CRemoteIoConfigDlg> MakeEditor()
    {
        return std::make_unique<CRemoteIoConfigDlg>(apptest::Frame());
    }
    std::unique_ptr<CRemoteIoConfigDlg> MakeHandledEditor()
    {
        // Returned as the base type, yet the handlers are still found, because MFC looks up the
        // message map through a virtual function.
        return std::make_unique<CHandledEditor>(apptest::Frame());
    }
};



TEST_F(StationEditorTest, TheFirstCheckGivesTheDefaultMainRackEightSlotsUnlessARequestRuns)
{
    // Type 8, not yet checked, and 255, absent, both become type 1, the eight-slot rack, while a
    // real type such as 3 is kept. A running request postpones the check, so 8 stays 8.
    const struct {
        const char* name;
        BYTE online;
        int requestState;
        int mainRack;
        int checked; // rack 0's type after the first check
    } cases[] = {
        { "offline", 0, 0, 8, 1 },
        { "online and idle", 1, 0, 8, 1 },
        { "no rack", 0, 0, 255, 1 },
        { "a request running", 1, 5, 8, 8 },
        { "a 4-slot rack", 0, 0, 3, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetOnline(c.online);
        auto dlg = MakeEditor();
        CRemoteIoStation node;
        CStationOperations::ResetRemoteIoStation(&node);
        node.racks[0].nRackId = c.mainRack;
        // Set on the object before the dialog opens, so that the very first timer ticks already
        // meet the running or idle request.
        dlg->m_request.nState = c.requestState;
        dlg->m_request.nNextState = 4;
        // Starting values that no row expects, so a script that never ran fails the checks below.
        int before = -1, atOneTick = -1, nextState = -1, replyWait = -1;
        CPoint cell;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            // Stops one millisecond short of the check's 100 ms interval; the next step of 1 ms
            // completes it. The two readings show that the check happens on the tick and not on
            // opening.
            VirtualClock::Advance(99);
            before = dlg->m_station.racks[0].nRackId;
            VirtualClock::Advance(1);
            atOneTick = dlg->m_station.racks[0].nRackId;
            cell = dlg->m_selection.curCell;
            nextState = dlg->m_request.nNextState;
            replyWait = dlg->m_request.nReplyWait;
            d.Cancel();
        });
        EXPECT_EQ(dlg->RunOn(node, 7, 100, 200), IDCANCEL);
        EXPECT_EQ(before, c.mainRack) << "not before the first tick";
        EXPECT_EQ(atOneTick, c.checked);
        // The selection moves to the first cell only if the check changed the rack type; otherwise
        // nothing is selected.
        EXPECT_EQ(cell, c.checked != c.mainRack ? CPoint(0, 0) : CPoint(-1, -1));
        EXPECT_EQ(node.racks[0].nRackId, c.mainRack) << "Cancel leaves the node's station";
        // Timer 0 every 20 ms: idle, a next state is dropped; with a request running each tick counts twice
        // toward the time-out.
        if (c.requestState == 0) {
            // It was 4 when the dialog opened, so the idle ticks have cleared it.
            EXPECT_EQ(nextState, 0);
            EXPECT_EQ(replyWait, 0);
        } else {
            // The script lets 99 + 1 = 100 ms pass, which is five ticks of 20 ms, each adding 2.
            EXPECT_EQ(replyWait, 10);
        }
    }
    SetOnline(0);
}

TEST_F(StationEditorTest, OfflineTheOnlineButtonsAreGreyAndOnlineTheyAreNot)
{
    // The buttons that need a connection. The two address buttons are left out because they stay
    // usable offline.
    const int online[] = { IDC_STATION_CLEAR_CONFIG, IDC_STATION_DOWNLOAD, IDC_STATION_UPLOAD, IDC_STATION_RESET,
        IDC_STATION_SCAN, IDC_STATION_MONITOR, IDC_STATION_DOWNLOAD_SCM };
    auto dlg = MakeHandledEditor();
    CRemoteIoStation node;
    CStationOperations::ResetRemoteIoStation(&node);
    std::vector<std::string> failures;
    // Notes a failure and carries on, so the script gets to its closing click whatever it finds;
    // the notes become test failures after RunOn returns.
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok)
            failures.push_back(what);
    };
    SetOnline(1);
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // Opened online: enabled from the start.
        for (int id : online)
            expect(d.Enabled(id), "opened online: enabled " + std::to_string(id));

        SetOnline(0);
        // A change of the online flag is noticed by a timer tick, not at once, so the clock has to
        // move on before the buttons are looked at.
        VirtualClock::Advance(100);
        for (int id : online)
            expect(!d.Enabled(id), "offline: grey " + std::to_string(id));
        expect(d.Enabled(IDC_STATION_AUTO_ADDR) && d.Enabled(IDC_STATION_CLEAR_ADDR), "offline: the address buttons");
        expect(d.Text(IDC_STATION_MONITOR) == "Start Monitor", "offline: Start Monitor");
        expect(!d.Visible(IDC_MODULE_LIST) && d.Visible(IDC_STATION_TABS), "offline: the tabs, not the status list");

        SetOnline(1);
        VirtualClock::Advance(100);
        for (int id : online)
            expect(d.Enabled(id), "online: enabled " + std::to_string(id));

        // Monitoring: the ticks leave the controls as the monitor set them.
        dlg->m_monitor.bMonitoring = 1;
        // Setting the monitoring flag does not touch the controls, so the test switches them
        // itself. The ticks that follow, with the program still online, must not enable editing
        // again.
        dlg->EnableEditorControls(FALSE, TRUE);
        VirtualClock::Advance(100);
        expect(d.Text(IDC_STATION_MONITOR) == "Stop Monitor", "monitoring: Stop Monitor");
        expect(!d.Enabled(IDC_STATION_SCAN) && !d.Enabled(IDC_STATION_AUTO_ADDR), "monitoring: editing grey");
        expect(d.Visible(IDC_MODULE_LIST) && !d.Visible(IDC_STATION_TABS), "monitoring: the status list");

        // Going offline while monitoring ends it.
        SetOnline(0);
        VirtualClock::Advance(100);
        expect(dlg->m_monitor.bMonitoring == 0, "offline ends monitoring");
        expect(d.Text(IDC_STATION_MONITOR) == "Start Monitor", "after monitoring: Start Monitor");
        // The controls end up as for any offline editor: scanning is grey for want of a
        // connection, and the address buttons work again.
        expect(!d.Enabled(IDC_STATION_SCAN) && d.Enabled(IDC_STATION_AUTO_ADDR), "after monitoring: offline state");
        expect(!d.Visible(IDC_MODULE_LIST) && d.Visible(IDC_STATION_TABS), "after monitoring: the tabs again");
        d.Ok();
    });
    EXPECT_EQ(dlg->RunOn(node, 3, 0, 0), IDOK);
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
}

// The screen point of a window's close box, found by hit testing along its caption.
POINT CloseBoxPoint(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    // Half a caption height plus 3 pixels below the window's top edge, which lands inside the
    // title bar.
    const int y = r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 3;
    // Walks from the right edge to the left, so the first hit is the close box's rightmost column;
    // going 3 pixels further left puts the click inside the box.
    for (int x = r.right - 1; x > r.left; --x)
        if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
            return POINT { x - 3, y };
    // Records the failure but still returns a point, since the caller needs one to click.
    ADD_FAILURE() << "no close box";
    return POINT { r.right - 10, y };
}

// Nothing a user can click does nothing: until their handlers exist the buttons stay grey, online or not.
TEST_F(StationEditorTest, ButtonsWithoutAHandlerStayGrey)
{
    auto dlg = MakeEditor();
    CRemoteIoStation node;
    CStationOperations::ResetRemoteIoStation(&node);
    // Online, so that a grey button can only be put down to its missing handler and not to the
    // connection.
    SetOnline(1);
    std::vector<int> enabled;
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // Compares each button with HasButtonHandler, which catches both an enabled button without
        // a handler and a grey one that has a handler. Giving a button its handler therefore needs
        // no change here.
        for (const int id : { IDC_STATION_CLEAR_CONFIG, IDC_STATION_DOWNLOAD, IDC_STATION_UPLOAD, IDC_STATION_RESET,
                 IDC_STATION_SCAN, IDC_STATION_MONITOR, IDC_STATION_DOWNLOAD_SCM, IDC_STATION_AUTO_ADDR,
                 IDC_STATION_CLEAR_ADDR })
            if (d.Enabled(id) != dlg->HasButtonHandler(static_cast<UINT>(id)))
                enabled.push_back(id);
        d.Ok();
    });
    EXPECT_EQ(dlg->RunOn(node, 3, 0, 0), IDOK);
    EXPECT_TRUE(enabled.empty()) << enabled.size() << " buttons enabled without a handler (or grey with one)";
    SetOnline(0);
}

TEST_F(StationEditorTest, ClosingEndsMonitoringAndTheRequestAndGivesTheMailboxUp)
{
    // Three ways of closing times three states of the request make nine rounds, each with a new
    // editor and a station built from its own number, 0 to 8.
    enum Way { kOk, kCancel, kCloseBox };
    enum Online { kIdle, kMonitoring, kTaken };
    const char* wayNames[] = { "OK", "Cancel", "close box" };
    const char* stateNames[] = { "idle", "monitoring", "request taken" };
    // What a copy does not carry: the marks, the rack words the editor keeps, a recomputed kind, the adapter's
    // last word.
    auto carried = [](const std::string& path) {
        // Compares the end of the path, so a name matches at whatever rack or module it occurs.
        // The length test comes first because the subtraction would wrap around for a shorter
        // path.
        for (const char* left : { ".bMark", ".bScanMark", ".nReserved1", ".nReserved2", ".bIdKindOne", "nAdapterK" })
            if (path.size() >= std::strlen(left) && path.compare(path.size() - std::strlen(left), std::string::npos, left) == 0)
                return false;
        return true;
    };
    for (int way = kOk; way <= kCloseBox; ++way)
        for (int state = kIdle; state <= kTaken; ++state) {
            SCOPED_TRACE(std::string(wayNames[way]) + ", " + stateNames[state]);
            // The mailbox block outlives the round, so one left over from the round before would
            // spoil the idle check at the end.
            ExplicitRequestBlock = {};
            auto dlg = MakeEditor();
            CRemoteIoStation node;
            testsupport::StationBuilder(way * 3 + state).Station(node);
            DialogScript::Expect(kCaption, [&](DialogScript& d) {
                if (state == kMonitoring) {
                    dlg->m_monitor.bMonitoring = 1;
                    dlg->m_request.nState = 7;
                } else if (state == kTaken) {
                    const BYTE attribute = 1;
                    ASSERT_TRUE(ExplicitMailbox::Post(0x0E, 7, 0x9A, 1, &attribute, 1));
                    // The test plays the engine's part: once a request is marked taken, the editor
                    // may no longer clear the block itself.
                    ExplicitRequestBlock.state = ExplicitRequestRecord::kTaken; // as the engine takes it
                    dlg->m_request.nState = 1;
                }
                // A change made in the editor's own copy; whether it reaches the node tells OK
                // from the two ways of cancelling.
                dlg->m_station.nFirmwareVersion = 0x1234; // an edit
                if (way == kOk)
                    d.Ok();
                else if (way == kCancel)
                    d.Cancel();
                else
                    testsupport::Input::Click(CloseBoxPoint(d.Dialog()));
            });
            const INT_PTR result = dlg->RunOn(node, 7, 1500, 2000);
            EXPECT_EQ(result, way == kOk ? IDOK : IDCANCEL);
            EXPECT_EQ(dlg->m_monitor.bMonitoring, 0);
            EXPECT_EQ(dlg->m_request.nState, 0);
            if (state == kTaken) {
                // Closing gives up the request but leaves the block alone while the engine is
                // using it. The reply that arrives afterwards must be dropped, so the poll below
                // finds the mailbox idle.
                EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kTaken) << "the engine still owns it";
                ExplicitMailbox::Complete(ExplicitRequestRecord::kReplyReady); // the engine's exchange ends
            }
            EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle) << "no reply left for anyone";
            if (way == kOk) {
                std::vector<std::string> differences;
                for (const std::string& path :
                    testsupport::DumpDifferences(testsupport::DumpStation(node), testsupport::DumpStation(dlg->m_station)))
                    if (carried(path))
                        differences.push_back(path);
                // The streamed text is evaluated only if the check fails, so the first element is
                // read only when there is one.
                EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first " << differences[0];
                EXPECT_EQ(node.nFirmwareVersion, 0x1234);
                // OK also writes the address and the two base values given to RunOn into the node.
                EXPECT_EQ(node.nMacId, 7);
                EXPECT_EQ(node.nInputBase, 1500);
                EXPECT_EQ(node.nOutputBase, 2000);
            } else {
                EXPECT_NE(node.nFirmwareVersion, 0x1234) << "only OK writes back";
            }
        }
}

TEST_F(StationEditorTest, InitialisationSetsThePictureThePanelAndClearsTheMarks)
{
    auto dlg = MakeEditor();
    CRemoteIoStation node;
    testsupport::StationBuilder().Station(node);
    // Copied by hand because this test calls DoModal itself instead of going through RunOn.
    CRemoteIoConfigDlg::CopyRemoteIoStation(&dlg->m_station, &node);
    // Everything initialisation has to clear is first set to something else, in the edited station
    // and in the scanned one; otherwise the zeros checked at the end would prove nothing.
    for (int m = 0; m < CRemoteIoConfigDlg::kModuleCount; ++m) {
        dlg->m_station.modules[m].bMark = 2;
        dlg->m_scan.modules[m].bMark = 1;
    }
    dlg->m_scan.modules[3].pSerial = std::make_unique<CSerialModuleConfig>();
    for (int r = 0; r < CRemoteIoConfigDlg::kRackCount; ++r) {
        dlg->m_station.racks[r].nReserved1 = 1;
        dlg->m_scan.racks[r].nReserved1 = 1;
    }
    dlg->m_selection.curCell = dlg->m_selection.prevCell = dlg->m_selection.anchorCell = CPoint(2, 1);
    dlg->m_bUpdateRequested = 1;
    dlg->m_bNoRackQuestion = 1;

    // The limits and page size start at values other than the expected 0, 4 and 1, so a call that
    // fills in nothing is noticed.
    SCROLLINFO si { sizeof si, SIF_ALL, -1, -1, 0, -1, -1 };
    // Each flag starts opposite to its expected result; that is why the mapping page's flag alone
    // begins as true.
    bool panelShown = false, rackPageShown = false, mappingPageShown = true, mappingAfterClick = false;
    int images = 0, iconWidth = 0, iconHeight = 0;
    int statusListWidth = 0, rackListWidth = 0, mappingListWidth = 0;
    std::vector<std::string> tabs, statusColumns, rackColumns, mappingColumns;
    // Sizes, columns and visibility are read into locals while the windows exist, and compared
    // after DoModal has returned and destroyed them.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        ::GetScrollInfo(d.Item(IDC_STATION_SCROLL), SB_CTL, &si);
        panelShown = d.Visible(IDC_STATION_PANEL_TOGGLE);
        images = dlg->m_statusImages.GetImageCount();
        ImageList_GetIconSize(dlg->m_statusImages.GetSafeHandle(), &iconWidth, &iconHeight);
        tabs = testsupport::TabItems(d.Item(IDC_STATION_TABS));
        statusColumns = testsupport::ListColumns(d.Item(IDC_MODULE_LIST));
        rackColumns = testsupport::ListColumns(dlg->m_rackInfoPage.m_list.GetSafeHwnd());
        mappingColumns = testsupport::ListColumns(dlg->m_ioMappingPage.m_list.GetSafeHwnd());
        RECT rc {};
        ::GetWindowRect(d.Item(IDC_MODULE_LIST), &rc);
        statusListWidth = rc.right - rc.left;
        ::GetWindowRect(dlg->m_rackInfoPage.m_list.GetSafeHwnd(), &rc);
        rackListWidth = rc.right - rc.left;
        ::GetWindowRect(dlg->m_ioMappingPage.m_list.GetSafeHwnd(), &rc);
        mappingListWidth = rc.right - rc.left;
        rackPageShown = dlg->m_rackInfoPage.IsWindowVisible() != FALSE;
        mappingPageShown = dlg->m_ioMappingPage.IsWindowVisible() != FALSE;
        // A user picks the SCM tab.
        RECT item {};
        // Tab indexes start at 0, so 1 is the second tab. The rectangle is relative to the tab
        // control, which is why the click point is worked out from that window.
        SendMessage(d.Item(IDC_STATION_TABS), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        testsupport::Input::Click(testsupport::Input::At(
            d.Item(IDC_STATION_TABS), (item.left + item.right) / 2, (item.top + item.bottom) / 2));
    });
    // The first script leaves the dialog open after its click. This second one, under the same
    // caption, sees the page switched by that click and then closes the dialog.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        mappingAfterClick = dlg->m_ioMappingPage.IsWindowVisible() && !dlg->m_rackInfoPage.IsWindowVisible();
        d.Cancel();
    });
    dlg->DoModal();

    // Positions 0 to 4 with a page of 1 let the scroll bar stop at all five of them.
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 4);
    EXPECT_EQ(si.nPage, 1u);
    EXPECT_TRUE(panelShown) << "the panel toggle has its handler";
    EXPECT_EQ(images, 3);
    EXPECT_EQ(iconWidth, 16);
    EXPECT_EQ(iconHeight, 16);
    EXPECT_EQ(tabs, (std::vector<std::string> { "*>Rack1", "  SCM" }));
    // Widths from the lists' own widths; a report list's first column is left-aligned whatever it asks.
    const std::string third = std::to_string((statusListWidth - 65) / 3);
    EXPECT_EQ(statusColumns, (std::vector<std::string> { "Rack:30:left", "Slot:30:center", "Name:" + third + ":center",
                                 "Error code:" + third + ":center", "Status:" + third + ":center" }));
    const std::string rackIo = std::to_string((rackListWidth - 125) / 3);
    EXPECT_EQ(rackColumns, (std::vector<std::string> { "Slot:20:left", "Name:70:center", "Firmware:70:center",
                               "Description:50:center", "Input:" + rackIo + ":center", "Output:" + rackIo + ":center",
                               "Comment:200:center" }));
    // The same scheme with two fixed columns of 40 and 5 pixels spare, and the remainder halved
    // between input and output.
    const std::string mappingIo = std::to_string((mappingListWidth - 85) / 2);
    EXPECT_EQ(mappingColumns, (std::vector<std::string> { "Rack:40:left", "Slot:40:center",
                                  "Input:" + mappingIo + ":center", "Output:" + mappingIo + ":center" }));
    EXPECT_TRUE(rackPageShown);
    EXPECT_FALSE(mappingPageShown);
    EXPECT_TRUE(mappingAfterClick);
    EXPECT_EQ(dlg->m_selection.curCell, CPoint(-1, -1));
    EXPECT_EQ(dlg->m_selection.prevCell, CPoint(-1, -1));
    EXPECT_EQ(dlg->m_selection.anchorCell, CPoint(-1, -1));
    EXPECT_EQ(dlg->m_bUpdateRequested, 0);
    EXPECT_EQ(dlg->m_bNoRackQuestion, 0);
    // One sum over both stations: a single mark that was not cleared makes it differ from 0.
    int marks = 0;
    for (int m = 0; m < CRemoteIoConfigDlg::kModuleCount; ++m)
        marks += dlg->m_station.modules[m].bMark + dlg->m_scan.modules[m].bMark;
    for (int r = 0; r < CRemoteIoConfigDlg::kRackCount; ++r)
        marks += dlg->m_station.racks[r].nReserved1 + dlg->m_scan.racks[r].nReserved1;
    EXPECT_EQ(marks, 0);
    // Clearing the scanned station must also release the serial configuration placed there before
    // opening, not just reset its marks.
    EXPECT_EQ(dlg->m_scan.modules[3].pSerial, nullptr);
}

} // namespace
