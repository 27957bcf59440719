// The station editor's request machine: the request each state posts through the mailbox, the reply dispatch, the
// error response, the engine's failure, the time-out and a run command slipped between a held request and its reply.
// The tests play the online engine on the mailbox records.
#include "RequestFixture.h"

#include "online/ExplicitRequestBlock.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::MessageBoxScript;

using stationtest::Request;
using stationtest::TimedDlg;

// Plays both ends of the editor's request exchange without a network or a real timer. A test puts
// the machine in a state and ticks it so that it posts a request in the global mailbox record,
// then takes and answers that request as the engine would, and ticks again so that the reply is
// dispatched. Tick is the editor's half, Take and Answer are the engine's, and Exchange joins them
// into one round trip. A request passes from pending through taken to a ready reply and back to
// idle. The mailbox records are shared by all tests, so they are cleared before and after each
// one.
class RequestMachineTest : public ::testing::Test {
protected:
    RequestMachineTest()
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        // Take compares the macId of each request with this 5, so it has to be set before the
        // first tick.
        m_dlg->m_station.nMacId = 5;
        m_dlg->m_station.racks[0].nRackId = 1;
    }
    ~RequestMachineTest() override
    {
        // A test may end with a request still taken, as the run command test does, and the records
        // outlive the dialog.
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
    }

    // One call is one tick of the machine, so the time-out tests can count ticks exactly and need
    // no real waiting.
    void Tick() { m_dlg->OnTimer(CRemoteIoConfigDlg::kRequestTimer); }

    // The engine's side: the pending request taken, then answered.
    Request Take()
    {
        // This refers to the live record and is no copy; the step to taken changes the state
        // alone, so the other fields can still be read afterwards.
        const ExplicitRequestRecord& box = ExplicitRequestBlock;
        EXPECT_EQ(box.state, ExplicitRequestRecord::kPending);
        EXPECT_EQ(box.macId, 5);
        // Taken means that the engine holds the request: later ticks have to wait and must not
        // write over it.
        ExplicitRequestBlock.state = ExplicitRequestRecord::kTaken;
        return Request { box.service, box.classId, box.instanceId,
            std::vector<BYTE>(box.data, box.data + box.dataLength) };
    }
    // The reply is filled in first and handed over by Complete last, so that the next tick finds
    // it whole. A request still pending is taken on the way. When the test has taken it already,
    // or when none was posted, that step is skipped, so a reply can also arrive that nobody asked
    // for.
    void Answer(BYTE service, std::initializer_list<BYTE> bytes)
    {
        if (ExplicitRequestBlock.state == ExplicitRequestRecord::kPending)
            Take();
        ExplicitReplyBlock.service = service;
        // The length is also the write index, so it has to start at 0, or the bytes would land
        // behind those of the previous reply.
        ExplicitReplyBlock.dataLength = 0;
        for (BYTE b : bytes)
            ExplicitReplyBlock.data[ExplicitReplyBlock.dataLength++] = b;
        ExplicitMailbox::Complete(ExplicitRequestRecord::kReplyReady);
    }
    // One exchange of the machine in state nState: posted on one tick, answered, dispatched on the next.
    void Exchange(int nState, BYTE service, std::initializer_list<BYTE> bytes)
    {
        // The state is forced, so a loop repeats the same exchange wherever the last reply led.
        m_dlg->m_request.nState = nState;
        Tick();
        Answer(service, bytes);
        Tick();
    }

    std::unique_ptr<TimedDlg> m_dlg = std::make_unique<TimedDlg>();
};

TEST_F(RequestMachineTest, EachStatePostsItsRequest)
{
    // The data begin with the attribute number and a 16-bit value follows low byte first: state 2
    // sends 0x0102 for attribute 21 as 21, 2, 1. In the two rows of state 9 the low byte follows
    // attribute 11 when it is 2 and is left out when it is 0. State 22 keeps the high byte of the
    // serial instance and sets the low one to 0xFF, so 0x0203 becomes 0x02FF.
    const struct {
        int state;
        int value; // the table entry of the current attribute 21
        Request request;
    } cases[] = {
        { 1, 0x0102, { 0x0E, 0x9A, 1, { 21 } } },
        { 2, 0x0102, { 0x10, 0x9A, 1, { 21, 2, 1 } } },
        { 2, 0, { 0x10, 0x9A, 1, { 21, 0, 0 } } },
        { 3, 0x0102, { 0x0E, 0x9A, 1, { 5 } } },
        { 4, 0x0102, { 0x10, 0x9A, 1, { 6, 2, 0 } } },
        { 5, 0x0102, { 0x0E, 0x9B, 3, { 21 } } },
        { 6, 0x0102, { 0x10, 0x9B, 3, { 21, 2, 1 } } },
        { 7, 0x0102, { 0x0E, 0x9B, 3, { 21 } } },
        { 8, 0x0102, { 0x10, 0x9B, 3, { 6, 2, 0 } } },
        { 9, 0x0102, { 0x0E, 0x9B, 3, { 11, 2 } } },
        { 9, 0x0100, { 0x0E, 0x9B, 3, { 11 } } },
        { 10, 0x0102, { 0x0E, 0x9B, 3, { 21 } } },
        { 11, 0x0102, { 0x0E, 0x9C, 1, { 21 } } },
        { 13, 0x0102, { 0x10, 0x9D, 3, { 21, 2, 1 } } },
        { 14, 0x0102, { 0x0E, 0x9D, 3, { 21 } } },
        { 15, 0x0102, { 0x10, 0x9D, 69, { 1, 0x55, 0 } } },
        { 16, 0x0102, { 0x0E, 0x9D, 69, { 1 } } },
        { 17, 0x0102, { 0x10, 0x9D, 69, { 255, 0x55 } } },
        { 18, 0x0102, { 0x10, 0x9D, 69, { 255 } } },
        { 19, 0x0102, { 0x10, 0x9F, 0x0203, { 7, 0xAA, 0xBB } } },
        { 20, 0x0102, { 0x0E, 0x9F, 0x0203, { 7, 0xAA, 0xBB } } },
        { 22, 0x0102, { 0x10, 0x9F, 0x02FF, { 255 } } },
        { 23, 0x0102, { 0x10, 0x9A, 1, { 12, 10, 0 } } },
        { 24, 0x0102, { 0x10, 0x9A, 1, { 13, 11, 0 } } },
        { 25, 0x0102, { 0x0E, 0x9E, 69, { 1 } } },
    };
    m_dlg->m_serial.request.nInstance = 0x0203;
    m_dlg->m_serial.request.nAttribute = 7;
    // The count limits how many data bytes follow attribute 7 in states 19 and 20, here both 0xAA
    // and 0xBB.
    m_dlg->m_serial.request.nCount = 2;
    m_dlg->m_serial.request.data[0] = 0xAA;
    m_dlg->m_serial.request.data[1] = 0xBB;
    for (const auto& c : cases) {
        // Each row leaves its request taken and unanswered; without this reset the next state
        // would find the mailbox occupied.
        ExplicitRequestBlock = {};
        m_dlg->m_request.nState = c.state;
        m_dlg->m_request.nCurrentAttribute = 21;
        // Set again for each row, because state 18 puts the slot back to 0.
        m_dlg->m_request.nCurrentSlot = 3;
        m_dlg->m_station.attributes[21] = c.value;
        Tick();
        EXPECT_EQ(Take(), c.request) << "state " << c.state;
        if (c.state == 18) {
            EXPECT_EQ(m_dlg->m_request.nCurrentSlot, 0) << "the discard forgets the slot";
        }
    }
    for (const int state : { 12, 21 }) {
        ExplicitRequestBlock = {};
        m_dlg->m_request.nState = state;
        Tick();
        EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kIdle) << "state " << state << " posts nothing";
    }
}

TEST_F(RequestMachineTest, RepliesGoToTheirStatesHandlers)
{
    // Each reply carries 0x90, the answer to a 0x10, although state 16 sends a 0x0E: the rows hold
    // only if the state picks the handler and not the service. In state 16 the data byte decides,
    // 0x54 to poll again and 0x55 to go on. States 12 and 21 post nothing, so their replies have
    // no request behind them.
    const struct {
        int state;
        std::initializer_list<BYTE> reply;
        int after;
        bool timeoutBox;
    } cases[] = {
        { 15, { 0 }, 16, false },     // handshake opened: read it
        { 16, { 0x54 }, 16, false },  // busy: read again
        { 16, { 0x55 }, 2, false },   // ready: the saved download state
        { 4, { 0 }, 2, false },       // run command: the saved state resumes
        { 21, { 0 }, 21, false },     // stays, so its request goes out again
        { 23, { 0 }, 0, false },      // reset sent: done
        { 24, { 0 }, 0, false },      // defaults sent: done
        { 12, { 0 }, 0, true },       // a reply no state expects
    };
    for (const auto& c : cases) {
        ExplicitRequestBlock = {};
        // None of the states under test is 2, so a row that ends in 2 must have got it from here.
        m_dlg->m_request.nSavedState = 2;
        m_dlg->m_request.nSavedSlot = 4;
        m_dlg->m_request.nSavedAttribute = 8;
        if (c.timeoutBox)
            MessageBoxScript::Expect(IDS_STATION_COMM_TIMEOUT);
        m_dlg->m_request.nState = c.state;
        Tick();
        Answer(0x80 | 0x10, c.reply);
        Tick();
        EXPECT_EQ(m_dlg->m_request.nState, c.after) << "state " << c.state;
        EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kIdle) << "state " << c.state;
        EXPECT_EQ(m_dlg->m_request.nReplyWait, 0) << "a reply restarts the wait";
    }
}

TEST_F(RequestMachineTest, AnErrorResponseOrAFailureEndsTheOperationAndClosesTheProgress)
{
    // An error response selects its message by the state that was waiting; a failure reported by
    // the engine shows the engine's own text.
    const struct {
        int state;
        bool failed;
        UINT message;
        const char* failureText;
    } cases[] = {
        { 16, false, IDS_COMMUNICATION_ERROR, nullptr },
        { 19, false, IDS_SCM_DOWNLOAD_ERROR, nullptr },
        { 5, true, 0, "KELVOR:Communication is timeout." },
    };
    // One progress object serves all the rows. The end of an operation clears the machine's
    // pointer to it, so the pointer is set anew for each row.
    CProgressDlg progress(m_dlg.get());
    for (const auto& c : cases) {
        ExplicitRequestBlock = {};
        if (c.failed)
            MessageBoxScript::ExpectText(c.failureText);
        else
            MessageBoxScript::Expect(c.message);
        m_dlg->m_request.pProgressDlg = &progress;
        // The rack type, the cell and the monitoring flag start with values other than the
        // expected ones, so that the checks below prove a reset.
        m_dlg->m_station.racks[0].nRackId = CRemoteIoConfigDlg::kUncheckedRackType;
        m_dlg->m_selection.curCell = CPoint(3, 1);
        m_dlg->m_monitor.bMonitoring = 1;
        m_dlg->m_request.nState = c.state;
        Tick();
        if (c.failed) {
            // The failure has to strike a request that the engine already holds; in the other
            // branch Answer does the taking.
            Take();
            ExplicitMailbox::Fail(CString(c.failureText));
        } else {
            // On success state 16 would get 0x8E and state 19 would get 0x90; 0x94 is neither and
            // marks an error response.
            Answer(0x94, { 0x08, 0xFF });
        }
        Tick();
        EXPECT_EQ(m_dlg->m_request.nState, 0) << "state " << c.state;
        EXPECT_EQ(m_dlg->m_monitor.bMonitoring, 0);
        EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kIdle);
        EXPECT_EQ(m_dlg->m_request.pProgressDlg, nullptr) << "the progress is closed";
        EXPECT_EQ(m_dlg->m_station.racks[0].nRackId, 1) << "the unchecked main rack becomes 8 slots";
        EXPECT_EQ(m_dlg->m_selection.curCell, CPoint(0, 0));
    }
}

TEST_F(RequestMachineTest, SilenceTimesOutAfterFiveHundredTicksAndAgainInTheSameDialog)
{
    for (int round = 0; round < 2; ++round) {
        m_dlg->m_request.nState = 16;
        Tick();
        Take(); // held by the engine, never answered in time
        // The posting tick and these 499 make the 500 that must pass without a box. The second
        // round would time out too early if the count were not started afresh.
        for (int tick = 1; tick < 500; ++tick)
            Tick();
        EXPECT_EQ(m_dlg->m_request.nState, 16) << "still waiting after 500 ticks";
        // The list of shown boxes grows over the rounds: none before the first time-out, one
        // before the second.
        EXPECT_TRUE(MessageBoxScript::Shown().size() == static_cast<size_t>(round));
        MessageBoxScript::Expect(IDS_STATION_COMM_TIMEOUT);
        Tick();
        Tick();
        EXPECT_EQ(m_dlg->m_request.nState, 0) << "round " << round;
        // The engine's late outcome is dropped: no second box, the mailbox idle for the next operation.
        ExplicitReplyBlock.service = 0x8E;
        ExplicitMailbox::Complete(ExplicitRequestRecord::kReplyReady);
        EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kIdle);
        Tick();
        MessageBoxScript::CheckAllAnswered();
    }
}

// Each busy reply restarts nReplyWait, so that count alone would never stop an adapter that stays
// busy; the busy replies have a limit of their own. Here 499 exchanges, 998 ticks, pass without a
// box and the 500th ends the operation.
TEST_F(RequestMachineTest, AHandshakeThatStaysBusyTimesOut)
{
    m_dlg->m_request.nSavedState = 2;
    for (int reply = 1; reply < 500; ++reply)
        Exchange(16, 0x8E, { 0x54 });
    EXPECT_EQ(m_dlg->m_request.nState, 16);
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
    MessageBoxScript::Expect(IDS_STATION_COMM_TIMEOUT);
    Exchange(16, 0x8E, { 0x54 });
    EXPECT_EQ(m_dlg->m_request.nState, 0);
}

// The held reply is 0x55, which would move state 16 on if it were dispatched. It is dropped
// because the run command has come in between, and nothing is lost: once the command is answered,
// state 16 returns and posts its read again.
TEST_F(RequestMachineTest, ARunCommandGoesOutAfterTheHeldReplyAndResumesTheSavedState)
{
    m_dlg->m_request.nState = 16;
    m_dlg->m_request.nCurrentAttribute = 1;
    m_dlg->m_request.nCurrentSlot = 0;
    Tick();
    Take();
    m_dlg->OnRunCommand(ID_STATION_ADAPTER_RUN1 + 1);
    Tick();
    EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kTaken) << "the held request is not overwritten";
    Answer(0x8E, { 0x55 }); // the held reply: dropped
    // Idle directly after the answer and before any tick, so it is the mailbox that drops the
    // reply and not the dispatch.
    EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kIdle);
    Tick();
    EXPECT_EQ(Take(), (Request { 0x10, 0x9A, 1, { 6, 2, 0 } }));
    Answer(0x90, { 0 });
    Tick();
    EXPECT_EQ(m_dlg->m_request.nState, 16) << "the interrupted state resumes";
    EXPECT_EQ(m_dlg->m_request.nCurrentAttribute, 1);
    Tick();
    EXPECT_EQ(Take(), (Request { 0x0E, 0x9D, 69, { 1 } }));
}

// A download against an engine that accepts everything: the handshake, the adapter's configuration attributes, the
// configured slot's flagged attributes, attribute 4 = 0 for each empty slot, then the commit.
TEST_F(RequestMachineTest, ADownloadWritesTheAdapterEachSlotAndCommits)
{
    CRemoteIoStation& station = m_dlg->m_station;
    station.racks[0].nRackId = 3; // 4 slots
    CIoModuleRecord& module = station.modules[0];
    // Record 0 is slot 1, which leaves slots 2 to 4 of the 4-slot rack empty.
    module.nModuleId = module.nConfigModuleId = 0x0801;
    module.nConfigInputLength = 1;
    ASSERT_TRUE(m_dlg->StartStationDownload());
    std::vector<std::vector<int>> sent; // class, instance, attribute, value (a Set's first value byte)
    // The download takes 35 exchanges here: 2 + 21 + 8 + 3 + 1. The cap of 200 makes a machine
    // that never gets back to state 0 fail the size check and not loop for ever.
    for (int exchange = 0; exchange < 200 && m_dlg->m_request.nState != 0; ++exchange) {
        Tick();
        const Request r = Take();
        // A value of -1 means that none was sent: a read, or a Set with the attribute alone.
        sent.push_back({ r.classId, r.instance, r.data.empty() ? -1 : r.data[0],
            r.service == 0x10 && r.data.size() > 1 ? r.data[1] : -1 });
        // The handshake read must get 0x55, or state 16 would not go on to the download.
        Answer(r.service | 0x80, { r.classId == 0x9D && r.service == 0x0E ? BYTE(0x55) : BYTE(0) });
        Tick();
    }
    std::vector<std::vector<int>> expected { { 0x9D, 69, 1, 0x55 }, { 0x9D, 69, 1, -1 } };
    for (const int a : { 8, 9, 10, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32 }) {
        const int value = a == 16 ? 1 : a == 17 ? 4 : a <= 24 && a > 17 ? 255 : m_dlg->m_station.attributes[a];
        // An expected -2 means that the value is not compared. Attributes 16 to 24 are checked by
        // value, the others by order and number alone.
        expected.push_back({ 0x9A, 1, a, a == 16 || (a >= 17 && a <= 24) ? value : -2 });
    }
    for (const int a : { 4, 5, 7, 10, 12, 13, 14, 41 })
        expected.push_back({ 0x9B, 1, a, -2 });
    for (const int slot : { 2, 3, 4 })
        expected.push_back({ 0x9B, slot, 4, 0 });
    expected.push_back({ 0x9D, 69, 255, 0x55 });
    // This has to stop the test on a mismatch, since the loop indexes both lists with the same k.
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t k = 0; k < sent.size(); ++k) {
        EXPECT_EQ(sent[k][0], expected[k][0]) << "request " << k;
        EXPECT_EQ(sent[k][1], expected[k][1]) << "request " << k;
        EXPECT_EQ(sent[k][2], expected[k][2]) << "request " << k;
        if (expected[k][3] != -2) {
            EXPECT_EQ(sent[k][3], expected[k][3]) << "request " << k;
        }
    }
    EXPECT_EQ(m_dlg->m_request.nState, 0) << "the commit ends the download";
}

} // namespace
