// The station editor's monitor: the start check (the edited station against the work file, on a worker), the
// acknowledge, the polling cycle against an adapter model on the mailbox, and the status list and picture it fills.
#include "RequestFixture.h"
#include "StationPictureFixture.h"

#include "online/ExplicitRequestBlock.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/synch.h"
#include "win/threadtesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <functional>
#include <map>
#include <vector>

namespace {

using picturetest::Place;
using picturetest::SetRacks;
using stationtest::Request;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

// The adapter's monitor side: 0x9E/69/1 the acknowledge, 0x9A/1/5 the state byte, 0x9B/slot/1 the module in the
// slot, /9 its status, /11 its error code (little-endian word).
struct MonitorAdapter {
    // The default lets a start through; with 0x00 instead, as in ARefusedAcknowledgeStartsNothing,
    // the start ends after this one request.
    BYTE acknowledge = 0xAA;
    BYTE state = 0x31;
    // Keyed by the slot number of the request, which counts from 1, while the station's module
    // records count from 0: the module placed in record 2 answers here under key 3.
    std::map<int, int> mounted, status, error;
    // Grows in the order the requests arrive. Its size is also the measure by which
    // StepUntilRequests decides when to stop.
    std::vector<Request> log;

    std::vector<BYTE> Answer(const Request& r)
    {
        // Logged before the class is looked at, so a refused acknowledge or an unknown class
        // counts as a request too.
        log.push_back(r);
        // Low byte first: 0x1001 goes out as 01 10, and the state 0x31 as 31 00.
        auto word = [](int v) { return std::vector<BYTE> { BYTE(v & 0xFF), BYTE((v >> 8) & 0xFF) }; };
        switch (r.classId) {
        case 0x9E: return { acknowledge };
        case 0x9A: return word(state);
        case 0x9B:
            // Reading a map with [] adds a zero for a slot the test never set, so an empty slot
            // answers module 0, status 0 and error 0. An attribute other than 1 and 9 gets the
            // error code.
            return word(r.Attribute() == 1 ? mounted[r.instance]
                    : r.Attribute() == 9   ? status[r.instance]
                                           : error[r.instance]);
        default: return {};
        }
    }
};

class StationMonitorTest : public picturetest::StationPictureTest {
protected:
    void SetUp() override
    {
        picturetest::StationPictureTest::SetUp();
        // Replaces the dialog only after the base has set up. Editor() casts without a check and
        // depends on this object being a TimedDlg.
        dlg = std::make_unique<stationtest::TimedDlg>();
        // The mailbox is global: a request or reply left in it by an earlier test would otherwise
        // be taken for one of this test's.
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        // The work file is found by MAC ID, so the tests that save or remove it use the path for 5
        // as well.
        dlg->m_station.nMacId = 5;
    }
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        picturetest::StationPictureTest::TearDown();
    }

    // Valid only while dlg holds a TimedDlg; a test that replaces the dialog must create that type
    // again.
    stationtest::TimedDlg& Editor() { return static_cast<stationtest::TimedDlg&>(*dlg); }

    // One tick of the request timer and the engine answering a pending request from the model.
    void Step()
    {
        // The tick comes before the answer, so the editor can act on a reply in the next Step at
        // the earliest. A test that checks the effect of the last answer needs one Step more.
        Editor().OnTimer(CRemoteIoConfigDlg::kRequestTimer);
        stationtest::ServePending([this](const Request& r) { return adapter.Answer(r); });
    }

    // Here n is the total since the log was last cleared, not a number of further requests. The
    // loop returns once request n is answered but before the editor has handled that answer. After
    // 4000 steps it gives up without a failure, so the caller's own expectations have to notice a
    // short log.
    void StepUntilRequests(size_t n)
    {
        for (int k = 0; k < 4000 && adapter.log.size() < n; ++k)
            Step();
    }

    // Writes each request as class/instance/attribute in decimal, the form Read builds for the
    // expected side: 0x9E/69/1 becomes "158/69/1".
    std::vector<std::string> Decoded() const
    {
        std::vector<std::string> out;
        for (const Request& r : adapter.log)
            out.push_back(std::to_string(r.classId) + "/" + std::to_string(r.instance) + "/"
                + std::to_string(r.Attribute()));
        return out;
    }

    // Columns run rack, slot, name, error, status, from 0 to 4.
    CString Cell(int row, int column) { return dlg->m_listModuleStatus.GetItemText(row, column); }

    MonitorAdapter adapter;
};

std::string Read(int cls, int instance, int attribute)
{
    return std::to_string(cls) + "/" + std::to_string(instance) + "/" + std::to_string(attribute);
}

// Covers the four kinds of slot answer in one rack: slot 1 configured and running, slot 2 mounted
// but not configured, slot 3 configured with a fault, slot 4 empty. Only the configured slots 1
// and 3 are asked for status and error.
TEST_F(StationMonitorTest, TheCycleReadsTheAdapterThenEverySlotAndTheConfiguredSlotsStatusAndError)
{
    SetRacks(dlg->m_station, { 3 }); // 4 slots
    Place(dlg->m_station, 0, 0x0801);
    Place(dlg->m_station, 2, 0x1001);
    // Slot 2 answers a module although record 1 is unconfigured, which is what sets its bScanMark.
    // Slot 4 is left out and so answers 0.
    adapter.mounted = { { 1, 0x0801 }, { 2, 0x0802 }, { 3, 0x1001 } };
    adapter.status = { { 1, 1 }, { 3, 4 } };
    adapter.error = { { 3, 0x12 } };
    std::vector<std::string> cycle;
    int rowsAfterOne = 0;
    Run({ [&](DialogScript&) {
        // Enters the start where a passed file check leaves it, with request 25 running and
        // bStarting set, so neither worker nor work file is involved.
        dlg->BeginRequest(25);
        dlg->m_monitor.bStarting = 1;
        // The acknowledge and one full cycle, then a second cycle.
        StepUntilRequests(12);
        // Copied now, because the log goes on growing. Request 1 is the acknowledge, 2 to 10 are
        // the first cycle (the state and eight slot reads), and 11 and 12 open the second.
        cycle = Decoded();
        // Two rows, not three: the module found in the unconfigured slot 2 gets no row.
        rowsAfterOne = dlg->m_listModuleStatus.GetItemCount();
        // The second cycle ends with request 19, so at 23 the third is under way and the marks
        // have been through two whole cycles.
        StepUntilRequests(23);
        EXPECT_EQ(dlg->m_monitor.bMonitoring, 1);
        EXPECT_EQ(dlg->m_monitor.bStarting, 0);
        EXPECT_EQ(dlg->m_station.modules[1].bScanMark, 1) << "an unconfigured slot answering a module";
        EXPECT_EQ(dlg->m_station.modules[0].bScanMark, 0) << "a configured slot keeps presence 0";
        EXPECT_EQ(dlg->m_station.nAdapterStatus, 0x31);
        EXPECT_TRUE(dlg->HasModuleFault());
        EXPECT_EQ(dlg->m_picture.crActivity, COLORREF(0x0000FF)) << "the bar red";
        // The same call starts and stops; made while monitoring, it stops, and the marks and the
        // request are already cleared when it returns.
        dlg->OnStartStopMonitor();
        EXPECT_EQ(dlg->m_station.modules[1].bScanMark, 0) << "presence cleared on stop";
        EXPECT_EQ(dlg->m_request.nState, 0);
    } });
    const std::vector<std::string> expected { Read(0x9E, 69, 1), Read(0x9A, 1, 5), Read(0x9B, 1, 1),
        Read(0x9B, 1, 9), Read(0x9B, 1, 11), Read(0x9B, 2, 1), Read(0x9B, 3, 1), Read(0x9B, 3, 9),
        Read(0x9B, 3, 11), Read(0x9B, 4, 1), Read(0x9A, 1, 5), Read(0x9B, 1, 1) };
    EXPECT_EQ(cycle, expected);
    EXPECT_EQ(rowsAfterOne, 2);
}

TEST_F(StationMonitorTest, RowsShowErrorAndStatusAndAreUpdatedInPlace)
{
    SetRacks(dlg->m_station, { 3 });
    Place(dlg->m_station, 0, 0x0801);
    Place(dlg->m_station, 2, 0x1001);
    adapter.mounted = { { 1, 0x0801 }, { 3, 0x1001 } };
    adapter.status = { { 1, 1 }, { 3, 4 } };
    adapter.error = { { 3, 0x12 } };
    struct Row {
        CString rack, slot, name, error, status;
        // Lets EXPECT_EQ compare whole tables, so a duplicated or missing row fails as well as a
        // wrong cell.
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> first, second;
    auto rows = [&] {
        std::vector<Row> out;
        for (int r = 0; r < dlg->m_listModuleStatus.GetItemCount(); ++r)
            out.push_back({ Cell(r, 0), Cell(r, 1), Cell(r, 2), Cell(r, 3), Cell(r, 4) });
        return out;
    };
    Run({ [&](DialogScript&) {
        dlg->BeginRequest(25);
        dlg->m_monitor.bStarting = 1;
        // Request 11 is the second cycle's state read and is sent only after slot 4 of the first
        // cycle was answered, so both rows are filled. No slot of the second cycle has been read
        // yet, so its slot reads all get the values changed below.
        StepUntilRequests(11);
        first = rows();
        adapter.status[3] = 2;
        adapter.error[3] = 0;
        // A code without a name of its own, to show that a running row can change to the
        // unrecognised text.
        adapter.status[1] = 9;
        // The second cycle covers requests 11 to 19. At 21 the third has begun, so both rows have
        // taken their new values.
        StepUntilRequests(21);
        second = rows();
        dlg->OnStartStopMonitor();
    } });
    const CString din = CRemoteIoConfigDlg::GetModuleName(0x0801);
    const CString ain = CRemoteIoConfigDlg::GetModuleName(0x1001);
    EXPECT_EQ(first, (std::vector<Row> { { "1", "1", din, "0x0", "Running" },
                         { "1", "3", ain, "0x12", "Not fit with the IO table" } }));
    EXPECT_EQ(second, (std::vector<Row> { { "1", "1", din, "0x0", "Can't recognize the status" },
                          { "1", "3", ain, "0x0", "stopped" } }))
        << "updated in place, never duplicated";
}

// With no slots to visit, a cycle shrinks to the single state read: five requests are the
// acknowledge and four cycles.
TEST_F(StationMonitorTest, AStationWithoutRacksPollsOnlyTheAdapterState)
{
    SetRacks(dlg->m_station, {});
    Run({ [&](DialogScript&) {
        dlg->BeginRequest(25);
        dlg->m_monitor.bStarting = 1;
        StepUntilRequests(5);
        dlg->OnStartStopMonitor();
    } });
    EXPECT_EQ(Decoded(), (std::vector<std::string> { Read(0x9E, 69, 1), Read(0x9A, 1, 5), Read(0x9A, 1, 5),
                             Read(0x9A, 1, 5), Read(0x9A, 1, 5) }));
}

TEST_F(StationMonitorTest, ARefusedAcknowledgeStartsNothing)
{
    SetRacks(dlg->m_station, { 3 });
    adapter.acknowledge = 0x00;
    Run({ [&](DialogScript&) {
        dlg->BeginRequest(25);
        dlg->m_monitor.bStarting = 1;
        StepUntilRequests(1);
        // The refusal was only answered in the step before; this tick lets the editor handle it.
        // The step would also serve and log any further request, so a log still at 1 proves that
        // polling did not begin.
        Step();
        EXPECT_EQ(dlg->m_monitor.bMonitoring, 0);
        EXPECT_EQ(dlg->m_monitor.bStarting, 0);
        EXPECT_EQ(dlg->m_request.nState, 0) << "the operation ended";
        EXPECT_EQ(adapter.log.size(), 1u);
    } });
}

// Runs the real start for three work files. The start call opens the progress dialog and returns
// when that ends, so the handlers nest: the editor's first handler starts, the progress handler
// waits for the verdict, and the last one cancels the editor.
TEST_F(StationMonitorTest, TheStartComparesWithTheWorkFile)
{
    SetRacks(dlg->m_station, { 3 });
    Place(dlg->m_station, 0, 0x0801);
    const struct {
        const char* what;
        bool writeFile;
        int recordedModule;
        bool starts;
    } cases[] = { { "no work file", false, 0, false }, { "another station recorded", true, 0x1001, false },
        { "the same station recorded", true, 0x0801, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what an earlier case or test saved; removing a file that does not exist is no
        // error.
        std::filesystem::remove(std::string(CRemoteIoConfigDlg::GetStationFilePath(5)));
        if (c.writeFile) {
            auto recorded = std::make_unique<CRemoteIoStation>();
            CRemoteIoConfigDlg::CopyRemoteIoStation(recorded.get(), &dlg->m_station);
            // The only difference from the edited station, so the module ID alone decides: 0x1001
            // against the placed 0x0801 refuses, 0x0801 passes.
            recorded->modules[0].nConfigModuleId = c.recordedModule;
            ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(recorded.get()));
        }
        // StepUntilRequests counts from the start of the log, so requests from an earlier case
        // would satisfy it at once.
        adapter.log.clear();
        if (!c.starts)
            MessageBoxScript::Expect(IDS_MONITOR_DOWNLOAD_FIRST);
        bool monitoring = false;
        DialogScript::Expect(picturetest::kCaption, [&](DialogScript&) {
            dlg->OnStartStopMonitor();
            EXPECT_EQ(dlg->m_monitor.hThread, nullptr) << "the worker joined";
            // Asked first because the call toggles: after a refused start it would begin another
            // one.
            if (dlg->m_monitor.bMonitoring || dlg->m_monitor.bStarting)
                dlg->OnStartStopMonitor();
        });
        DialogScript::Expect(CString(MAKEINTRESOURCE(IDS_START_MONITORING)).GetString(), [&](DialogScript&) {
            // Waits for either outcome: a passed check begins request 25, a failed one clears
            // bStarting. Waiting for 25 alone would not end for the two refused cases.
            testsupport::PumpUntil([&] { return dlg->m_request.nState == 25 || !dlg->m_monitor.bStarting; });
            if (c.starts) {
                // The second request is sent only after the acknowledge was accepted, so
                // bMonitoring is set by then.
                StepUntilRequests(2);
                monitoring = dlg->m_monitor.bMonitoring != 0;
            }
            // The start is over: the progress ends on its next tick.
            testsupport::VirtualClock::Advance(CProgressDlg::kCycleMs);
        });
        DialogScript::Expect(picturetest::kCaption, [](DialogScript& d) { d.Cancel(); });
        dlg->DoModal();
        EXPECT_EQ(monitoring, c.starts);
        MessageBoxScript::CheckAllAnswered();
    }
}

// The work file's read made slow: the first start's worker waits in it until its start is cancelled.
std::atomic<int> g_reads { 0 };
std::atomic<bool> g_slowFirstRead { false };

// Runs on the worker thread. The read is counted before the wait, so a test that sees g_reads at 1
// knows the worker has arrived here. Only the first read after a reset finds 0 and waits; later
// ones return at once. The wait ends by bCancel alone, so a start that is never cancelled would
// hang in it.
void SlowFirstRead(const std::atomic<bool>& bCancel)
{
    if (g_reads.fetch_add(1) == 0 && g_slowFirstRead.load())
        while (!bCancel.load())
            std::this_thread::yield();
}

// Installs the hook for one scope. The destructor also runs when an ASSERT leaves the test early,
// so neither the hook nor pending thread failures reach the next test.
struct SlowReadHook {
    SlowReadHook()
    {
        g_reads = 0;
        g_slowFirstRead = true;
        CRemoteIoConfigDlg::s_pfnAfterStationRead = &SlowFirstRead;
    }
    ~SlowReadHook()
    {
        CRemoteIoConfigDlg::s_pfnAfterStationRead = nullptr;
        win::FailThreadCreationsForTesting(0);
    }
};

// Cancel during a slow start, a start whose worker cannot be created, a start on the third creation attempt, and
// the editor closed while monitoring and while a start's worker still reads: the worker is cancelled and joined
// each time, a cancelled start's verdict never applies, and no worker outlives the editor.
TEST_F(StationMonitorTest, StartWorkersAreCancelledJoinedAndNeverOutliveTheEditor)
{
    SetRacks(dlg->m_station, { 3 });
    Place(dlg->m_station, 0, 0x0801);
    // The file matches the edited station, so the check would pass; a start that ends here does so
    // by its cancel or for want of a worker, not by a difference.
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(&dlg->m_station));
    SlowReadHook hook;
    const std::string progress = CString(MAKEINTRESOURCE(IDS_START_MONITORING)).GetString();
    // The state every ended start or closed editor must leave: no thread, no flags, no running
    // request and an idle mailbox.
    auto idle = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(dlg->m_monitor.hThread, nullptr) << "the worker joined";
        EXPECT_EQ(dlg->m_monitor.bStarting, 0);
        EXPECT_EQ(dlg->m_monitor.bMonitoring, 0);
        EXPECT_EQ(dlg->m_request.nState, 0) << "the operation ended";
        EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kIdle);
    };
    CString button;
    UINT cancelled = 0;
    bool monitoring = false;
    DialogScript::Expect(picturetest::kCaption, [&](DialogScript&) {
        // Cancelled while the worker is still reading.
        dlg->OnStartStopMonitor();
        idle("cancelled");
        // Each start has its own number, and its result message carries that number in wParam.
        // Keeping this one allows a late result to be sent by hand.
        cancelled = dlg->m_monitor.nStart;
        dlg->SendMessage(CRemoteIoConfigDlg::kMonitorResultMessage, cancelled, 1);
        EXPECT_EQ(dlg->m_request.nState, 0) << "a cancelled start's verdict is dropped";

        // No worker can be made.
        win::FailThreadCreationsForTesting(CRemoteIoConfigDlg::kThreadAttempts);
        MessageBoxScript::Expect(IDS_MONITOR_NO_WORKER);
        dlg->OnStartStopMonitor();
        MessageBoxScript::CheckAllAnswered();
        idle("no worker");
        // Still the one read of the cancelled start: without a worker the file is not read.
        EXPECT_EQ(g_reads.load(), 1);
        dlg->m_btnMonitor.GetWindowText(button);

        // The third attempt makes it; only this start's verdict counts.
        win::FailThreadCreationsForTesting(CRemoteIoConfigDlg::kThreadAttempts - 1);
        // The creations before the last attempt fail and the last succeeds. Its read is the second
        // since the reset, so the hook does not hold it.
        dlg->OnStartStopMonitor();
        EXPECT_TRUE(monitoring);
        // The start that got no worker used up a number too: if the cancelled start was 1, that
        // one was 2 and this is 3.
        EXPECT_EQ(dlg->m_monitor.nStart, cancelled + 2);
        // Must stop the handler here, since front() on an empty log is undefined.
        ASSERT_FALSE(adapter.log.empty());
        EXPECT_EQ(Decoded().front(), Read(0x9E, 69, 1));
        // The editor is closed next (the online work ended with the document offline).
    });
    // Only two progress dialogs are scripted for the three starts: the one without a worker shows
    // its message box instead.
    DialogScript::Expect(progress, [&](DialogScript& d) {
        testsupport::PumpUntil([] { return g_reads.load() == 1; });
        d.Cancel();
    });
    DialogScript::Expect(progress, [&](DialogScript&) {
        testsupport::PumpUntil([&] { return dlg->m_request.nState == 25; });
        // A result under the cancelled start's number arrives while the new start is running; the
        // requests that follow show that it changed nothing.
        dlg->SendMessage(CRemoteIoConfigDlg::kMonitorResultMessage, cancelled, 0);
        StepUntilRequests(2);
        monitoring = dlg->m_monitor.bMonitoring != 0;
        testsupport::VirtualClock::Advance(CProgressDlg::kCycleMs);
    });
    DialogScript::Expect(picturetest::kCaption, [](DialogScript& d) { d.Cancel(); });
    testsupport::VirtualClock::Advance(1000);
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    // The handler returned with monitoring still on, so closing the editor itself had to stop it.
    idle("closed");
    EXPECT_EQ(button, CString(MAKEINTRESOURCE(IDS_START_MONITOR)));

    // Closed while a start's worker still reads.
    g_reads = 0;
    // A new TimedDlg, because Editor() casts to it, and set up again from nothing. With g_reads
    // back at 0, its first read waits in the hook.
    dlg = std::make_unique<stationtest::TimedDlg>();
    dlg->m_station.nMacId = 5;
    SetRacks(dlg->m_station, { 3 });
    Place(dlg->m_station, 0, 0x0801);
    DialogScript::Expect(picturetest::kCaption, [&](DialogScript&) {
        DialogScript::Expect(progress, [&](DialogScript&) {
            testsupport::PumpUntil([] { return g_reads.load() == 1; });
            // Sent to the editor while its start call is still inside the progress dialog.
            // SendMessage returns only after the close is handled, so the join can be checked on
            // the next line.
            dlg->SendMessage(WM_CLOSE);
            EXPECT_EQ(dlg->m_monitor.hThread, nullptr) << "joined as the editor closes";
            // Lets the progress end, so that the start call below can return to an editor already
            // closed.
            testsupport::VirtualClock::Advance(CProgressDlg::kCycleMs);
        });
        dlg->OnStartStopMonitor();
    });
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    idle("closed while starting");
}

TEST_F(StationMonitorTest, TheButtonRefusesANodeInNoScanList)
{
    MessageBoxScript::Expect(IDS_MONITOR_NO_MASTER);
    Run({ [&](DialogScript&) {
        // The scan list check is reached through the button's handler; the other tests call
        // OnStartStopMonitor directly.
        dlg->OnStartMonitorButton();
        EXPECT_EQ(dlg->m_monitor.bStarting, 0);
        EXPECT_EQ(dlg->m_monitor.hThread, nullptr);
    } });
}

// The comparison: each field once changed decides; the software baud rate only when enabled; texts without case.
TEST(StationMonitorCompare, TheFirstDifferenceDecides)
{
    // Fills both stations alike. The order of the parameters matters to the cases: the head is the
    // type 3 parameter with choices, the tail the one with the initial text.
    auto base = [](CRemoteIoStation& s) {
        CRemoteIoConfigDlg::ResetRemoteIoStation(&s);
        s.nMacId = 5;
        s.nRackCount = 1;
        s.racks[0].nRackId = 1;
        CIoModuleRecord& m = s.modules[0];
        m.nConfigModuleId = 0x0801;
        CModuleParamRecord p;
        p.nFieldType = 10;
        p.nParameterType = 3;
        p.unionPairs[0].strValue = _T("On");
        // Index 20 lies past the sixteen choices compared for type 3, so a change there must not
        // count, while one at index 15 must.
        p.unionPairs[20].strValue = _T("beyond the sixteen");
        m.params.AddTail(p);
        CModuleParamRecord q;
        q.nFieldType = 1;
        q.strInitial = _T("Auto");
        m.params.AddTail(q);
    };
    // Each change is made to the recorded station only. The rack and module cases alter racks[1]
    // and modules[5] although nRackCount is 1, so the comparison must not stop at the rack count.
    const struct {
        const char* what;
        std::function<void(CRemoteIoStation&)> change;
        bool same;
    } cases[] = {
        { "nothing", [](CRemoteIoStation&) {}, true },
        { "baud rate while disabled", [](CRemoteIoStation& s) { s.nSoftwareBaud = 3; }, true },
        { "initial text case", [](CRemoteIoStation& s) { s.modules[0].params.GetTail().strInitial = _T("AUTO"); },
            true },
        { "choice text case", [](CRemoteIoStation& s) { s.modules[0].params.GetHead().unionPairs[0].strValue = _T("ON"); },
            true },
        { "choice beyond 16 of type 3",
            [](CRemoteIoStation& s) { s.modules[0].params.GetHead().unionPairs[20].strValue = _T("x"); }, true },
        { "MAC ID", [](CRemoteIoStation& s) { s.nMacId = 6; }, false },
        { "rack number", [](CRemoteIoStation& s) { s.nRackCount = 2; }, false },
        { "baud enable", [](CRemoteIoStation& s) { s.bSoftwareBaudEnable = 1; }, false },
        { "rack id", [](CRemoteIoStation& s) { s.racks[1].nRackId = 2; }, false },
        { "power id", [](CRemoteIoStation& s) { s.racks[0].nPowerId = 7; }, false },
        { "module id", [](CRemoteIoStation& s) { s.modules[5].nConfigModuleId = 0x0801; }, false },
        { "error process", [](CRemoteIoStation& s) { s.modules[0].nErrorProcess = 1; }, false },
        { "down firmware", [](CRemoteIoStation& s) { s.modules[0].nDownFirmware = 1; }, false },
        { "input length", [](CRemoteIoStation& s) { s.modules[0].nConfigInputLength = 2; }, false },
        { "output length", [](CRemoteIoStation& s) { s.modules[0].nConfigOutputLength = 2; }, false },
        { "input offset", [](CRemoteIoStation& s) { s.modules[0].nInputDOffset = 4; }, false },
        { "output offset", [](CRemoteIoStation& s) { s.modules[0].nOutputDOffset = 4; }, false },
        { "parameter count", [](CRemoteIoStation& s) { s.modules[0].params.RemoveTail(); }, false },
        { "mapping", [](CRemoteIoStation& s) { s.modules[0].params.GetTail().bMapping = 1; }, false },
        { "field type", [](CRemoteIoStation& s) { s.modules[0].params.GetTail().nFieldType = 2; }, false },
        { "parameter type", [](CRemoteIoStation& s) { s.modules[0].params.GetTail().nParameterType = 2; }, false },
        { "initial text", [](CRemoteIoStation& s) { s.modules[0].params.GetTail().strInitial = _T("Manual"); },
            false },
        { "choice text", [](CRemoteIoStation& s) { s.modules[0].params.GetHead().unionPairs[15].strValue = _T("x"); },
            false },
    };
    for (const auto& c : cases) {
        auto edited = std::make_unique<CRemoteIoStation>();
        auto recorded = std::make_unique<CRemoteIoStation>();
        base(*edited);
        base(*recorded);
        c.change(*recorded);
        EXPECT_EQ(CRemoteIoConfigDlg::IsSameStation(*edited, *recorded) != FALSE, c.same) << c.what;
    }
    auto edited = std::make_unique<CRemoteIoStation>();
    auto recorded = std::make_unique<CRemoteIoStation>();
    base(*edited);
    base(*recorded);
    // Enabled on both sides; on one side only, the enable flag would already differ and the rate
    // would not be tested.
    edited->bSoftwareBaudEnable = recorded->bSoftwareBaudEnable = 1;
    recorded->nSoftwareBaud = 2;
    EXPECT_FALSE(CRemoteIoConfigDlg::IsSameStation(*edited, *recorded)) << "baud rate while enabled";
}

TEST(StationMonitorText, StatusCodesNameTheirStatus)
{
    // Codes 0 to 4 have names; 5, the first beyond them, and 255 fall to the common text.
    const struct {
        int code;
        const char* text;
    } cases[] = { { 0, "Disable" }, { 1, "Running" }, { 2, "stopped" }, { 3, "Offline" },
        { 4, "Not fit with the IO table" }, { 5, "Can't recognize the status" }, { 255, "Can't recognize the status" } };
    for (const auto& c : cases)
        EXPECT_EQ(CRemoteIoConfigDlg::GetModuleStatusText(c.code), CString(c.text)) << c.code;
}

} // namespace
