// The PC interface unit's walk (interface type 3): the frames prepared for each step, the decoding of what the unit
// received through a scripted transport, the watchdog's pace on a silent unit, and PROJECT > Update with the
// program's own null transport, which ends the walk at once with its box.
#include "OnlineFixture.h"

#include "app/InterfaceUnitTransport.h"
#include "model/NetworkConfig.h"
#include "online/OnlineOperationState.h"
#include "online/OnlineProgressDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/VirtualClock.h"

#include <deque>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

using Frame16 = std::array<BYTE, CInterfaceUnitTransport::kFrameSize>;

// A received frame: data length, CAN identifier at bytes 6-7, the data from byte 8.
Frame16 Rx(BYTE length, std::initializer_list<BYTE> data)
{
    // Bytes not set stay zero, including the CAN identifier. The length is passed apart from the
    // data, so a test can claim a length that does not fit it; the data itself may have at most 8
    // bytes.
    Frame16 f {};
    f[0] = length;
    int at = 8;
    for (BYTE b : data)
        f[size_t(at++)] = b;
    return f;
}

// Records what is sent and answers each receive with the next scripted batch (none left: nothing received).
class ScriptedUnit : public CInterfaceUnitTransport {
public:
    // The view owns the transport, so the record is kept in a shared object that the test can
    // still read and fill after handing the transport over.
    struct Shared {
        std::vector<std::string> sent;
        std::vector<ULONGLONG> sentAt;
        std::deque<std::vector<Frame16>> batches;
        int receives = 0;
    };
    explicit ScriptedUnit(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { }
    void Send(const BYTE* pFrame) override
    {
        shared_->sent.push_back(HexBytes(pFrame, kFrameSize));
        // The send time lets a test measure the gaps between frames.
        shared_->sentAt.push_back(::GetTickCount64());
    }
    int Receive(Frame* pFrames) override
    {
        ++shared_->receives;
        if (shared_->batches.empty())
            return 0;
        // The batch is copied because pop_front destroys the element that front() refers to.
        const std::vector<Frame16> batch = shared_->batches.front();
        shared_->batches.pop_front();
        // The caller's array has room for kMaxFrames, so frames beyond that are not copied.
        for (size_t i = 0; i < batch.size() && i < size_t(kMaxFrames); ++i)
            std::copy(batch[i].begin(), batch[i].end(), pFrames[i]);
        return static_cast<int>(batch.size());
    }

private:
    std::shared_ptr<Shared> shared_;
};

json LkbConfig() { return json { { "drivers", { { { "id", 3 }, { "name", "SIM-LKB" }, { "commInterface", 5 } } } } }; }

class InterfaceUnitTest : public OnlineTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside Start returns only from Start; this wrapper makes SetUp stop as
        // well. The program's own transport stays in place until a test calls UseScriptedUnit.
        ASSERT_NO_FATAL_FAILURE(Start(LkbConfig()));
        unit = std::make_shared<ScriptedUnit::Shared>();
    }
    void TearDown() override
    {
        // The view is null if Start failed. The transport is reset before the base class tears the
        // program down.
        if (view != nullptr)
            view->SetInterfaceUnitTransport(nullptr);
        // This state is global and would carry a running or failed walk into the next test.
        OnlineOperationState = {};
        OnlineTest::TearDown();
    }
    void UseScriptedUnit() { view->SetInterfaceUnitTransport(std::make_unique<ScriptedUnit>(unit)); }
    CNetworkConfig& AddNetwork()
    {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        Doc()->m_networks.push_back(network);
        // The new network becomes the selected one; the first added gets index 0.
        g_selectedNetwork = static_cast<int>(Doc()->m_networks.size()) - 1;
        return *network;
    }
    // The walk at MAC ID mac and step, waiting for what the unit received.
    void At(BYTE mac, int step)
    {
        // The walk is put straight into the middle of a node, without the frames that normally
        // lead there. Ready 0 means that a request is out and its reply is awaited.
        OnlineOperationState.moduleScanActive = 1;
        OnlineOperationState.currentNode = mac;
        view->m_scan.nIdentityAttribute = step;
        view->m_engine.bStepReady = 0;
    }
    void Receive(std::vector<Frame16> batch)
    {
        // The batch has to be queued before the handler runs, since the handler asks the transport
        // for frames at once.
        unit->batches.push_back(std::move(batch));
        view->HandleInterfaceUnitReply();
    }

    std::shared_ptr<ScriptedUnit::Shared> unit;
};

TEST_F(InterfaceUnitTest, EachStepPreparesItsMessageForTheCurrentMacId)
{
    UseScriptedUnit();
    Doc()->m_comm.m_nUnitMacId = 0;
    // A message takes 10 of the frame's 16 bytes; the other six are zero.
    const std::string tail = " 00 00 00 00 00 00";
    // Bytes 1 and 2 hold the CAN identifier 0x400 + 8 * MAC ID + message number: MAC ID 5 with
    // message 6 gives 0x42E, and MAC ID 63 gives 0x5FE. Byte 3 is the data length, 6. Step 0
    // allocates, steps 1 to 5 read identity attributes 1, 2, 3, 4 and 6, and step 6 releases.
    const struct {
        int step;
        BYTE mac;
        const char* frame; // empty: nothing prepared
    } cases[] = {
        { 0, 5, "02 04 2E 06 00 4B 03 01 01 00" }, { 1, 5, "02 04 2C 06 00 0E 01 01 00 01" },
        { 2, 5, "02 04 2C 06 00 0E 01 01 00 02" }, { 3, 5, "02 04 2C 06 00 0E 01 01 00 03" },
        { 4, 5, "02 04 2C 06 00 0E 01 01 00 04" }, { 5, 5, "02 04 2C 06 00 0E 01 01 00 06" },
        { 6, 5, "02 04 2C 06 00 4C 03 01 01 00" }, { 0, 63, "02 05 FE 06 00 4B 03 01 01 00" },
        { 7, 5, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        unit->sent.clear();
        OnlineOperationState.currentNode = c.mac;
        view->m_scan.nIdentityAttribute = c.step;
        // Ready is set before each case so that the check afterwards shows whether building the
        // frame cleared it.
        view->m_engine.bStepReady = 1;
        view->BuildInterfaceUnitFrame();
        if (*c.frame == '\0') {
            EXPECT_TRUE(unit->sent.empty());
            EXPECT_EQ(view->m_engine.bStepReady, 1) << "another step leaves the engine ready";
            continue;
        }
        EXPECT_EQ(unit->sent, std::vector<std::string> { c.frame + tail });
        EXPECT_EQ(view->m_engine.bStepReady, 0);
    }
    // The unit's own MAC ID goes into the header and the allocation.
    Doc()->m_comm.m_nUnitMacId = 9;
    // The last case sent nothing, but clearing again keeps this check independent of the order of
    // the table.
    unit->sent.clear();
    view->m_scan.nIdentityAttribute = 0;
    OnlineOperationState.currentNode = 5;
    view->BuildInterfaceUnitFrame();
    // The 9 appears twice: as the first data byte and as the last byte of the allocation.
    EXPECT_EQ(unit->sent, std::vector<std::string> { "02 04 2E 06 09 4B 03 01 01 09" + tail });
}

TEST_F(InterfaceUnitTest, RepliesAdvanceTheIdentityCycleOnlyOnTheirOwnResponse)
{
    UseScriptedUnit();
    // A reply carries the request's service code plus 0x80, so 0x4B is answered by 0xCB and 0x0E
    // by 0x8E. An unsuitable reply keeps the step but still sets ready, so the same request can go
    // out again. Ready stays 0 only if no frame was accepted for reading.
    const struct {
        const char* name;
        int step;
        std::vector<Frame16> frames;
        int stepAfter;
        BYTE readyAfter;
    } cases[] = {
        { "allocation", 0, { Rx(3, { 0x05, 0xCB, 0x00 }) }, 1, 1 },
        { "another service at allocation", 0, { Rx(4, { 0x05, 0x8E, 1, 2 }) }, 0, 1 },
        { "vendor", 1, { Rx(4, { 0x05, 0x8E, 0xE9, 0x03 }) }, 2, 1 },
        { "vendor of length 3", 1, { Rx(3, { 0x05, 0x8E, 0xE9, 0x03 }) }, 1, 1 },
        { "device type", 2, { Rx(4, { 0x05, 0x8E, 0x07, 0x00 }) }, 3, 1 },
        { "product code of length 5", 3, { Rx(5, { 0x05, 0x8E, 0x01, 0x00, 0 }) }, 3, 1 },
        { "product code", 3, { Rx(4, { 0x05, 0x8E, 0x01, 0x00 }) }, 4, 1 },
        { "revision", 4, { Rx(4, { 0x05, 0x8E, 0x01, 0x01 }) }, 5, 1 },
        { "serial number: any frame", 5, { Rx(2, { 0x05, 0x94 }) }, 6, 1 },
        { "length 9 ends the list first", 1, { Rx(9, { 0x05, 0x8E, 0xFF, 0xFF }), Rx(4, { 0x05, 0x8E, 0xFF, 0xFF }) },
          1, 0 },
        { "nothing received", 1, {}, 1, 0 },
        { "frames in order, the end after two", 0,
          { Rx(3, { 0x05, 0xCB }), Rx(4, { 0x05, 0x8E, 0xE9, 0x03 }), Rx(12, {}), Rx(4, { 0x05, 0x8E, 0x07, 0x00 }) },
          2, 1 },
    };
    // In the last case the allocation reply moves step 0 to 1 and the vendor reply moves it to 2.
    // The length of 12 then ends the list, so the device type behind it is not read and the step
    // stays 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that no value from the previous case remains in the node.
        view->m_scan.nodes[5] = ScannedNodeInfo {};
        At(5, c.step);
        Receive(c.frames);
        EXPECT_EQ(view->m_scan.nIdentityAttribute, c.stepAfter);
        EXPECT_EQ(view->m_engine.bStepReady, c.readyAfter);
        EXPECT_EQ(OnlineOperationState.currentNode, 5);
    }
    // The values read: vendor, device type, product code, revision.
    view->m_scan.nodes[5] = ScannedNodeInfo {};
    At(5, 1);
    // Each reply comes in its own batch, and the step reached by one decides how the next is read,
    // from step 1 to step 5.
    for (const auto& f : { Rx(4, { 0x05, 0x8E, 0xE9, 0x03 }), Rx(4, { 0x05, 0x8E, 0x07, 0x00 }),
                           Rx(4, { 0x05, 0x8E, 0x01, 0x00 }), Rx(4, { 0x05, 0x8E, 0x01, 0x02 }) })
        Receive({ f });
    const ScannedNodeInfo& read = view->m_scan.nodes[5];
    // Values arrive low byte first: E9 03 is 0x03E9, or 1001.
    EXPECT_EQ(read.nVendorId, 1001);
    EXPECT_EQ(read.nDeviceType, 7);
    EXPECT_EQ(read.nProductCode, 1);
    // The revision is two single bytes, major before minor, not one 16-bit number.
    EXPECT_EQ(read.nMajorRev, 1);
    EXPECT_EQ(read.nMinorRev, 2);
    EXPECT_EQ(view->m_scan.nIdentityAttribute, 5);
}

TEST_F(InterfaceUnitTest, TheReleasedNodeIsPlacedWithItsEdsNameAndIconAndTheWalkEndsAfterMac63)
{
    UseScriptedUnit();
    // The key joins the identity as hex digits: vendor 03E9, device type 0007, product code 0001,
    // then revision 0001 and 0001. It names the EDS file and also starts the icon's entry in the
    // configuration.
    const std::string key = "03E90007000100010001";
    std::ifstream eds(testsupport::DataDir() + "/EDS/" + key + ".eds", std::ios::binary);
    testsupport::WriteProgramFile("EDS/" + key + ".eds", std::string(std::istreambuf_iterator<char>(eds), {}));
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", key + "     00001\r\n");
    // The walk places its nodes in the selected network, so one must exist before the first
    // release.
    CNetworkConfig& network = AddNetwork();
    // Node 5: an installed device; node 6: no EDS file of its identity.
    const struct {
        BYTE mac;
        int product;
        const char* name;
        const char* icon;
    } nodes[] = { { 5, 1, "EX-IO16 I/O Block", "00001" }, { 6, 0x77, "Unknown Device", "99999" } };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.mac);
        // Starting at step 1 skips the allocation; the six replies below then complete the node.
        At(n.mac, 1);
        Receive({ Rx(4, { n.mac, 0x8E, 0xE9, 0x03 }) });
        Receive({ Rx(4, { n.mac, 0x8E, 0x07, 0x00 }) });
        Receive({ Rx(4, { n.mac, 0x8E, BYTE(n.product), 0x00 }) });
        Receive({ Rx(4, { n.mac, 0x8E, 0x01, 0x01 }) });
        Receive({ Rx(6, { n.mac, 0x8E, 1, 2, 3, 4 }) });
        // 0xCC answers the release request 0x4C. Only after this reply are the node's place, name
        // and icon checked.
        Receive({ Rx(2, { n.mac, 0xCC }) });
        EXPECT_GE(network.FindCanvasPosition(n.mac), 0);
        const CNodeConfig& node = network.m_nodes[n.mac];
        EXPECT_EQ(node.m_nVendorId, 1001);
        EXPECT_EQ(node.m_nProductCode, n.product);
        // Node 6 has product code 0x77, for which no EDS file was written. It is still placed with
        // the identity it reported, but with the substitute name and icon.
        EXPECT_EQ(node.m_strName, CString(n.name));
        EXPECT_EQ(node.m_strIcon, CString(n.icon));
        EXPECT_EQ(view->m_scan.nIdentityAttribute, 0);
        EXPECT_EQ(OnlineOperationState.currentNode, n.mac + 1);
        EXPECT_EQ(OnlineOperationState.moduleScanActive, 1);
    }
    // The last MAC ID's release ends the walk, and its dialog may close.
    OnlineOperationState.ClearOutcome();
    At(63, 6);
    Receive({ Rx(2, { 63, 0xCC }) });
    // 63 is the highest MAC ID, so the walk stops there instead of counting on to 64.
    EXPECT_EQ(OnlineOperationState.currentNode, 63);
    EXPECT_EQ(OnlineOperationState.moduleScanActive, 0);
    EXPECT_EQ(OnlineOperationState.finished, 1);
    EXPECT_EQ(OnlineOperationState.failed, 0);
}

TEST_F(InterfaceUnitTest, ASilentUnitMovesOnOneMacIdEvery501Ticks)
{
    // No batch is queued, so each receive reports nothing and only the watchdog can move the walk
    // on.
    UseScriptedUnit();
    Doc()->m_comm.m_nUnitMacId = 0;
    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    ExpectProgress(5000, 1300);
    view->OnProjectUpdate();
    // An ASSERT is needed because the checks below index the first three frames.
    ASSERT_GE(unit->sent.size(), 3u);
    // 29 characters are ten bytes in hex with their spaces. The identifier grows by 8 with each
    // MAC ID: 0x406, 0x40E, 0x416.
    EXPECT_EQ(unit->sent[0].substr(0, 29), "02 04 06 06 00 4B 03 01 01 00");
    EXPECT_EQ(unit->sent[1].substr(0, 8), "02 04 0E") << "MAC ID 1";
    EXPECT_EQ(unit->sent[2].substr(0, 8), "02 04 16") << "MAC ID 2";
    // 501 ticks of 10 ms are 5010 ms.
    EXPECT_EQ(unit->sentAt[1] - unit->sentAt[0], 5010u);
    EXPECT_EQ(unit->sentAt[2] - unit->sentAt[1], 5010u);
    EXPECT_TRUE(Requests().empty()) << "nothing goes to the manager";
    EXPECT_EQ(Doc()->m_bOnline, 0);
}

TEST_F(InterfaceUnitTest, UpdateWithTheNullTransportFailsOnceAndClosesItsDialog)
{
    // The program's own transport: a unit that cannot be reached.
    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    // Boxes are scripted in the order they appear: the question first, then the failure.
    MessageBoxScript::Expect(IDS_UNIT_COMM_FAILED);
    // The starting value differs from an empty text, so the check below also fails if the dialog's
    // script never runs.
    std::string text = "unset";
    int ticks = -1;
    DialogScript::Expect([&](DialogScript& d) {
        // The script runs while OnProjectUpdate is inside its dialog. The limit of 2000 ticks ends
        // the loop even if the walk never finishes.
        for (ticks = 0; ticks < 2000 && !OnlineOperationState.finished; ++ticks)
            Tick();
        // The dialog polls the state, so one more period must pass before it can react to the
        // finished walk.
        VirtualClock::Advance(COnlineProgressDlg::kPollMs);
        text = d.Text(IDC_PROGRESS_TEXT);
    });
    view->OnProjectUpdate();
    EXPECT_LT(ticks, 10) << "at once, not after 64 x 501 ticks";
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(text, "") << "no completion text";
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u) << "the failure's box once";
    // 600 ticks exceed the watchdog's 501, so a walk still running would have shown its box again
    // by then.
    for (int i = 0; i < 600; ++i)
        Tick();
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
    EXPECT_TRUE(Requests().empty()) << "nothing goes to the manager";
    EXPECT_EQ(Doc()->m_bOnline, 0);
}

} // namespace
