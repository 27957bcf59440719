// The RTU Configuration dialog's online operations against kelvor: the adapter, its special modules and its
// gateway as attributes of the node kelvor holds; the requests in the order kelvor logged them, what the scan puts
// into the working copy and the node's gateway, what the download leaves in the adapter, the diagnosis report, the
// failures, and closing in the middle of an operation.
#include "app/OnlineFixture.h"

#include "DialogSteps.h"
#include "RtuTestSupport.h"
#include "model/NetworkConfig.h"
#include "model/NodeConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "rtu/RtuConfigDlg.h"
#include "support/DialogScript.h"
#include "support/VirtualClock.h"

#include <map>
#include <memory>
#include <sstream>
#include <tuple>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::VirtualClock;
using rtutest::CaptionedStep;
using rtutest::ExpectChain;

// Runs the dialog's four operations through scripted steps and judges them by two traces: the
// explicit requests that were logged, and the state left in the dialog's members and in the
// document's node. A test seeds attributes with Online, which ends by emptying the request log,
// then builds a dialog from the node's stored settings. Operate queues its steps before DoModal,
// because they have to run inside the modal loop, and a step moves the operation on by advancing
// the virtual clock. Exchanges takes the log and empties it, so a second call sees just what came
// after the first.
constexpr int kMac = 6;
constexpr int kAdapter = 0x9A;
constexpr int kModule = 0x9B;
constexpr int kGateway = 0x9D;
constexpr const char* kCaption = "RTU Configuration";

// RtuAttributes uses the same text form for its defaults as the tests do for their values, so a
// given value replaces a default instead of standing beside it. The numbers are decimal: Key(0x9A,
// 1, 3) is "154/1/3".
std::string Key(int cls, int instance, int attribute)
{
    return std::to_string(cls) + "/" + std::to_string(instance) + "/" + std::to_string(attribute);
}

// Every attribute the adapter's objects have, 0 unless given ("class/instance/attribute" → 16-bit value).
json RtuAttributes(const std::map<std::string, int>& values)
{
    json attributes = json::object();
    // Both ends are included. Two zero bytes per attribute mean that a read of an attribute no
    // test named still finds a value, 0.
    auto put = [&](int cls, int instance, int from, int to) {
        for (int a = from; a <= to; ++a)
            attributes[Key(cls, instance, a)] = json::array({ 0, 0 });
    };
    put(kAdapter, 1, 1, 15);
    // Attributes 20-35 and 50-65 are sixteen each, two for each of a slot's eight links: the first
    // input link has its CR at 20 and its length at 21, the first output link at 50 and 51.
    for (int n = 1; n <= 8; ++n) {
        put(kModule, n, 1, 9);
        put(kModule, n, 20, 35);
        put(kModule, n, 50, 65);
    }
    put(kGateway, 1, 1, 5);
    // Instance 1 is the gateway itself, and station s is instance s + 1, so stations 1-8 fill
    // instances 2-9. A test that means station 2 has to seed instance 3.
    for (int n = 2; n <= 9; ++n) {
        put(kGateway, n, 1, 4);
        put(kGateway, n, 10, 25);
        put(kGateway, n, 30, 45);
    }
    // Runs after the defaults so that it overwrites them. The low byte goes first: 0x0104 becomes
    // { 4, 1 }. Bits above the sixteenth are dropped.
    for (const auto& [key, v] : values)
        attributes[key] = json::array({ v & 0xFF, (v >> 8) & 0xFF });
    return attributes;
}

// One request reduced to its target. The data of a Set is not kept, so comparing two lists checks
// order and addresses but not the values written; those are checked by scanning them back.
struct Exchange {
    int service, cls, instance, attribute;
    bool operator==(const Exchange& o) const
    {
        // A field added to the struct has to be added to both ties, or two different exchanges
        // would compare equal.
        return std::tie(service, cls, instance, attribute) == std::tie(o.service, o.cls, o.instance, o.attribute);
    }
};

// GoogleTest prints the vectors of a failed comparison with this. A read of the diagnosis word
// shows as "Get 9a/1/8": the class is hex, and std::dec goes back to decimal for the instance and
// attribute. Services other than 0x10 print as Get.
std::ostream& operator<<(std::ostream& os, const Exchange& e)
{
    return os << (e.service == 0x10 ? "Set " : "Get ") << std::hex << e.cls << std::dec << "/" << e.instance << "/"
              << e.attribute;
}

// The exchanges of one object instance over attribute ranges.
void Add(std::vector<Exchange>& to, int service, int cls, int instance, std::initializer_list<std::pair<int, int>> ranges)
{
    // Ranges keep the order given and include both ends: { { 1, 3 }, { 10, 25 } } appends 3 + 16 =
    // 19 exchanges.
    for (const auto& [from, last] : ranges)
        for (int a = from; a <= last; ++a)
            to.push_back({ service, cls, instance, a });
}

// Presses the button of an operation, confirming the Warning when it asks.
std::vector<CaptionedStep> Press(int button)
{
    // The button is captured by value because the step runs after Press has returned.
    std::vector<CaptionedStep> steps { { kCaption, [button](DialogScript& d) {
                                            // A failed ASSERT leaves just this step, so a grey
                                            // button is reported and not clicked.
                                            ASSERT_TRUE(d.Enabled(button));
                                            d.Click(button);
                                        } } };
    // The Warning is a modal box of its own, so it needs a step between the click and the next
    // step on the main dialog. Download and diagnosis get no such step.
    if (button == IDC_RTU_SCAN_IO || button == IDC_RTU_RESET)
        steps.push_back({ "Warning", [](DialogScript& w) { w.Ok(); } });
    return steps;
}

// Online has to come first in a test: MakeDialog reads the document through DocNode, and DocNode
// dereferences the network and the node without a check.
class RtuOnlineTest : public OnlineTest {
protected:
    void TearDown() override
    {
        // Both blocks are global. A request left in them by a test that stopped in the middle of
        // an operation would otherwise be there when the next test starts.
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    // kelvor with the adapter at MAC ID 6 (revision major.minor) holding these values, the program online, the
    // document's node at MAC ID 6 an RTU adapter of the same revision.
    void Online(const std::map<std::string, int>& values, int major = 1, int minor = 3, bool crc = true)
    {
        // The descriptions have to be in place before a scan, which takes an Auto slot's links
        // from them and not from the adapter.
        rtutest::InstallSampleModels();
        json node = Node(kMac, 3855, 0x3000, "RTU", minor);
        // Kelvor's node and the document's node below get the same pair. The revision matters to
        // the scan: with 1.2 it ends after the modules, with 1.3 it goes on to the gateway.
        node["revision"] = { major, minor };
        node["attributes"] = RtuAttributes(values);
        // The scanner stands at index 1 of the array; this is the slot 1 that the diagnosis test
        // names when it replaces the node.
        Start(Config(json { 0x4132, Scanner(0, 0, json::array({ node }), crc), 0, 0, 0, 0, 0, 0 }));
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        ASSERT_NE(Doc()->GetNetwork(0), nullptr);
        CNodeConfig& n = DocNode();
        n.m_nProductCode = CNodeConfig::kProductRtuAdapter;
        n.m_nMajorRev = static_cast<BYTE>(major);
        n.m_nMinorRev = static_cast<BYTE>(minor);
        // Empties the log of what going online asked, so that a test's first Exchanges holds its
        // own operation alone.
        Requests();
    }
    static CNodeConfig& DocNode() { return *Doc()->GetNetwork(0)->GetNode(kMac); }

    std::unique_ptr<CRtuConfigDlg> MakeDialog()
    {
        auto dlg = std::make_unique<CRtuConfigDlg>(Frame());
        dlg->m_nMacId = kMac;
        // Loads the document's settings, so a test that wants other values sets the dialog's
        // members after this call. The gateway is different: the tests set and check it in the
        // document's node.
        dlg->SetFromConfig(DocNode().m_rtu);
        return dlg;
    }
    // Ticks while the operation runs (bounded); false when it did not end.
    static bool RunOperation(CRtuConfigDlg& dlg, int maxTicks = 20000)
    {
        // The flag is tested before each tick, so the clock stops as soon as the operation ends.
        // An operation that hangs fails the test after 20000 ticks instead of blocking it.
        for (int i = 0; i < maxTicks && dlg.m_bBusy; ++i)
            VirtualClock::Advance(10);
        return dlg.m_bBusy == 0;
    }
    // Opens the dialog, presses the button (confirming the Warning when it asks), runs the operation to its end,
    // then check, then Cancel.
    void Operate(CRtuConfigDlg& dlg, int button, const std::function<void(DialogScript&)>& check = {})
    {
        std::vector<CaptionedStep> steps = Press(button);
        // The step holds dlg and check by reference. That is sound because DoModal below does not
        // return before the step has run.
        steps.push_back({ kCaption, [&](DialogScript& d) {
                             // The operation is run to its end before check looks, so the text and
                             // the buttons are the final ones. An empty std::function throws when
                             // called, hence the test of check.
                             EXPECT_TRUE(RunOperation(dlg));
                             if (check)
                                 check(d);
                             // Ends the modal loop. The controls are gone after that, but the
                             // dialog object and its members can still be read.
                             d.Cancel();
                         } });
        ExpectChain(steps);
        dlg.DoModal();
    }
    // The explicit messages kelvor was asked, in order.
    std::vector<Exchange> Exchanges()
    {
        std::vector<Exchange> out;
        // Requests hands over the log and leaves it empty, so keep the result if it is needed
        // twice.
        for (const json& r : Requests()) {
            // A record without a decoded part gives an empty object, whose fc reads as 0, and it
            // is passed over. The const reference keeps the returned temporary alive through the
            // loop body.
            const json& d = r.value("decoded", json::object());
            if (d.value("fc", 0) == 6 && d.contains("service")) // the trigger of a block written before it
                out.push_back({ d["service"].get<int>(), d["class"].get<int>(), d["instance"].get<int>(),
                                d["attribute"].get<int>() });
        }
        return out;
    }
    // MAKEINTRESOURCE makes CString load the string with this id, so expected texts follow the
    // resources. The std::string is a copy made before the temporary CString goes.
    static std::string Text(UINT id) { return CString(MAKEINTRESOURCE(id)).GetString(); }

    // OK or Cancel while a scan runs: the step is none and the mailbox idle at once, and nothing more is asked.
    void StopInTheMiddle(int button)
    {
        Online({}, 1, 3);
        auto dlg = MakeDialog();
        std::vector<CaptionedStep> steps = Press(IDC_RTU_SCAN_IO);
        steps.push_back({ kCaption, [&](DialogScript& d) {
                             // Attribute 4 lies within the adapter's 1-15, so the scan is surely
                             // unfinished when the button is pressed. The bound ends the wait if
                             // the scan never gets that far.
                             for (int i = 0; i < 2000 && dlg->m_nAttribute < 4; ++i)
                                 VirtualClock::Advance(10);
                             d.Click(button);
                         } });
        ExpectChain(steps);
        // IDOK and IDCANCEL are both the button's id and the result of DoModal, so one parameter
        // serves for both.
        EXPECT_EQ(dlg->DoModal(), button);
        EXPECT_EQ(dlg->m_nStep, CRtuConfigDlg::StepNone);
        // Gives an exchange that was already under way time to show itself before the mailbox and
        // the log are checked.
        for (int i = 0; i < 300; ++i)
            VirtualClock::Advance(10);
        EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
        // At most attributes 1 to 4 had been asked for. This call also empties the log, so the
        // check after the second wait sees later requests alone.
        EXPECT_LE(Exchanges().size(), 4u);
        for (int i = 0; i < 300; ++i)
            VirtualClock::Advance(10);
        EXPECT_TRUE(Exchanges().empty()) << "no request after the dialog closed";
    }
};

TEST_F(RtuOnlineTest, AScanOfRevision102ReadsAdapterAndTwoSlotsAndNoGateway)
{
    // The checks below show where the scan puts these: attributes 3 and 4 into the point counts, 5
    // into the module count, 10 into the interval, 11 into the offline treatment and 15 into the
    // control and status words flag.
    Online({ { Key(kAdapter, 1, 3), 16 }, { Key(kAdapter, 1, 4), 8 }, { Key(kAdapter, 1, 5), 2 },
             { Key(kAdapter, 1, 9), 0x55 }, { Key(kAdapter, 1, 10), 7 }, { Key(kAdapter, 1, 11), 2 },
             { Key(kAdapter, 1, 15), 1 },
             // slot 1 Auto of a known model: its links from the RCF file
             { Key(kModule, 1, 1), rtutest::kAnalogIn },
             // slot 2 Custom: one input link CR 0x21 of 3, one output link CR 0x22 of 2
             { Key(kModule, 2, 1), 0x0B99 }, { Key(kModule, 2, 5), 1 }, { Key(kModule, 2, 6), 1 },
             { Key(kModule, 2, 7), 1 }, { Key(kModule, 2, 20), 0x21 }, { Key(kModule, 2, 21), 3 },
             { Key(kModule, 2, 50), 0x22 }, { Key(kModule, 2, 51), 2 } },
        1, 2);
    auto dlg = MakeDialog();
    std::string text;
    // The text is copied inside the step, because the control no longer exists once DoModal has
    // returned.
    Operate(*dlg, IDC_RTU_SCAN_IO, [&](DialogScript& d) { text = d.Text(IDC_RTU_DIAGNOSTICS); });
    std::vector<Exchange> expected;
    Add(expected, 0x0E, kAdapter, 1, { { 1, 15 } });
    // Attribute 5 is a slot's work mode. Slot 1 has 0, Auto, and is done after attribute 9; slot 2
    // has 1, Custom, and both link ranges are read whole, 9 + 16 + 16 = 41 reads, though it uses
    // one link a side.
    Add(expected, 0x0E, kModule, 1, { { 1, 9 } });
    Add(expected, 0x0E, kModule, 2, { { 1, 9 }, { 20, 35 }, { 50, 65 } });
    // Comparing whole lists also proves what was not asked: a request to class 0x9D would make
    // them differ.
    EXPECT_EQ(Exchanges(), expected);
    EXPECT_EQ(text, Text(IDS_RTU_FINISHED));
    EXPECT_EQ(dlg->m_nDiPoints, 16);
    EXPECT_EQ(dlg->m_nDoPoints, 8);
    EXPECT_EQ(dlg->m_nSpecialModules, 2);
    EXPECT_EQ(dlg->m_nAdapterValue2, 0x55);
    EXPECT_EQ(dlg->m_nDiagInterval, 7);
    EXPECT_EQ(dlg->m_nOfflineTreatment, 2);
    EXPECT_EQ(dlg->m_bControlStatusWords, 1);
    const RtuModuleEntry& auto1 = dlg->m_modules[0];
    EXPECT_EQ(auto1.nCode, rtutest::kAnalogIn);
    // The adapter's own link count for this slot, attribute 6, was 0. The link of CR 0x20 and
    // length 4 comes from the model's description.
    EXPECT_EQ(auto1.nInputLinks, 1);
    EXPECT_EQ(auto1.links[0].nInputCr, 0x20);
    EXPECT_EQ(auto1.links[0].nInputLength, 4);
    EXPECT_EQ(auto1.nOutputLinks, 0);
    const RtuModuleEntry& custom = dlg->m_modules[1];
    EXPECT_EQ(custom.nWorkMode, RtuModuleEntry::Custom);
    EXPECT_EQ(custom.links[0].nInputCr, 0x21);
    EXPECT_EQ(custom.links[0].nInputLength, 3);
    EXPECT_EQ(custom.links[0].nOutputCr, 0x22);
    EXPECT_EQ(custom.links[0].nOutputLength, 2);
    // The lengths follow what was read: 16 / 8 + 2, + 2 x (4 + 3); 8 / 8 + 2, + 2 x 2.
    EXPECT_EQ(dlg->m_nInputLength, 18);
    // 8 / 8 = 1 for the points, 2 more, and 2 x 2 for slot 2's output link make 7. Slot 1 has no
    // output link and adds nothing.
    EXPECT_EQ(dlg->m_nOutputLength, 7);
}

TEST_F(RtuOnlineTest, AScanOfRevision103ReadsSlotOneWithCountZeroThenTheGatewayAndItsEnabledStations)
{
    // In a station's attribute 1 the top bit is the enable flag and the low part the id: 0x8007 is
    // enabled with id 7, and the default 0 is disabled. Attribute 2 counts the read links; 10 and
    // 11 are the first one's address and length.
    Online({ { Key(kGateway, 1, 1), 3 }, { Key(kGateway, 1, 2), 1 }, { Key(kGateway, 1, 3), 2 },
             { Key(kGateway, 1, 4), 1 }, { Key(kGateway, 1, 5), 1 },
             // station 2 enabled with id 7, one read link of 4 at 0x100; station 1 disabled
             { Key(kGateway, 3, 1), 0x8007 }, { Key(kGateway, 3, 2), 1 }, { Key(kGateway, 3, 10), 0x100 },
             { Key(kGateway, 3, 11), 4 } });
    // The document starts with station 1 enabled and the adapter has it disabled, so the checks
    // below prove that the scan overwrites old values.
    DocNode().m_rtu.gateway.stations[0].bEnable = 1;
    DocNode().m_rtu.gateway.stations[0].nStationId = 9;
    auto dlg = MakeDialog();
    Operate(*dlg, IDC_RTU_SCAN_IO);
    std::vector<Exchange> expected;
    Add(expected, 0x0E, kAdapter, 1, { { 1, 15 } });
    // The module count is 0 here, yet slot 1 is read before the scan moves on. Testing the count
    // before the first slot would change this order.
    Add(expected, 0x0E, kModule, 1, { { 1, 9 } });
    Add(expected, 0x0E, kGateway, 1, { { 1, 5 } });
    Add(expected, 0x0E, kGateway, 2, { { 1, 1 } });
    // The enable bit decides how far a station is read. Instance 3 takes 3 + 16 + 16 = 35 reads,
    // while a disabled station costs the one read of attribute 1.
    Add(expected, 0x0E, kGateway, 3, { { 1, 3 }, { 10, 25 }, { 30, 45 } });
    for (int n = 4; n <= 9; ++n)
        Add(expected, 0x0E, kGateway, n, { { 1, 1 } });
    EXPECT_EQ(Exchanges(), expected);
    // The scan writes the gateway straight into the document's node, and it stays there although
    // Operate leaves the dialog by Cancel.
    const CModbusGatewayConfig& gateway = DocNode().m_rtu.gateway;
    EXPECT_EQ(gateway.nBaudIndex, 3);
    EXPECT_EQ(gateway.nParityIndex, 2);
    EXPECT_EQ(gateway.stations[0].bEnable, 0);
    EXPECT_EQ(gateway.stations[0].nStationId, 1) << "a disabled slave is stored with id 1";
    EXPECT_EQ(gateway.stations[1].bEnable, 1);
    EXPECT_EQ(gateway.stations[1].nStationId, 7);
    EXPECT_EQ(gateway.stations[1].nReadLinks, 1);
    EXPECT_EQ(gateway.stations[1].readLinks[0].nAddress, 0x100);
    EXPECT_EQ(gateway.stations[1].readLinks[0].nLength, 4);
    // With no points, no module links and no control and status words, the read link of 4 is all
    // there is: 2 x 4 = 8.
    EXPECT_EQ(dlg->m_nInputLength, 8) << "the scanned station's read link counts";
}

TEST_F(RtuOnlineTest, ScannedCountsBeyondTheEntriesAreHeldToEight)
{
    // Slot 1 has to be Custom and station 1 enabled (0x8001), or their link counts would not be
    // taken from the adapter. The 9 output links are the nearest value past the limit.
    Online({ { Key(kAdapter, 1, 5), 200 }, { Key(kModule, 1, 5), 1 }, { Key(kModule, 1, 6), 255 },
             { Key(kModule, 1, 7), 9 }, { Key(kGateway, 2, 1), 0x8001 }, { Key(kGateway, 2, 2), 200 } },
        1, 3);
    auto dlg = MakeDialog();
    Operate(*dlg, IDC_RTU_SCAN_IO);
    EXPECT_EQ(dlg->m_nSpecialModules, 8);
    EXPECT_EQ(dlg->m_modules[0].nInputLinks, 8);
    EXPECT_EQ(dlg->m_modules[0].nOutputLinks, 8);
    EXPECT_EQ(DocNode().m_rtu.gateway.stations[0].nReadLinks, 8);
    int slots = 0;
    // Attribute 1 is read once per slot, so counting those reads counts the slots visited: eight,
    // not the 200 reported.
    for (const Exchange& e : Exchanges())
        slots += e.cls == kModule && e.attribute == 1;
    EXPECT_EQ(slots, 8);
}

TEST_F(RtuOnlineTest, ADownloadWithoutModulesOrGatewayWritesTheFourSettingsAndResets)
{
    Online({});
    // With 0 here the download leaves the gateway out; the next test sets 1 and gets the class
    // 0x9D requests.
    DocNode().m_rtu.gateway.nSpare = 0;
    auto dlg = MakeDialog();
    dlg->m_nDiagInterval = 9;
    dlg->m_nOfflineTreatment = 2;
    dlg->m_nErrorTreatment = 1;
    dlg->m_bControlStatusWords = 1;
    dlg->m_nSpecialModules = 0;
    std::string text;
    Operate(*dlg, IDC_RTU_DOWNLOAD, [&](DialogScript& d) { text = d.Text(IDC_RTU_DIAGNOSTICS); });
    // Attribute 13 is the reset and comes last, after the settings have been written.
    const std::vector<Exchange> expected { { 0x10, kAdapter, 1, 10 }, { 0x10, kAdapter, 1, 11 },
                                           { 0x10, kAdapter, 1, 12 }, { 0x10, kAdapter, 1, 15 },
                                           { 0x10, kAdapter, 1, 13 } };
    EXPECT_EQ(Exchanges(), expected);
    EXPECT_EQ(text, Text(IDS_RTU_FINISHED));
}

TEST_F(RtuOnlineTest, ADownloadOfModulesAndAGatewayIsReadBackByAScanAsConfigured)
{
    Online({ { Key(kAdapter, 1, 5), 2 } }, 1, 3); // the module count the adapter reports after its reset
    // A reference into the document, so the same name later shows what the second dialog's scan
    // wrote.
    CModbusGatewayConfig& gateway = DocNode().m_rtu.gateway;
    gateway.SetDefaults();
    gateway.nBaudIndex = 4;
    // Index 2 is station 3, which is instance 4 in the expected requests.
    gateway.stations[2].bEnable = 1;
    gateway.stations[2].nStationId = 12;
    gateway.stations[2].nReadLinks = 1;
    gateway.stations[2].readLinks[0] = { 0x200, 5 };
    gateway.stations[2].nWriteLinks = 1;
    gateway.stations[2].writeLinks[0] = { 0x300, 2 };
    // With the other seven off, instance 4 is the one station that gets more than its first
    // attribute written.
    for (int s = 0; s < 8; ++s)
        if (s != 2)
            gateway.stations[s].bEnable = 0;
    gateway.nSpare = 1;
    auto dlg = MakeDialog();
    dlg->m_nDiagInterval = 11;
    dlg->m_nSpecialModules = 2;
    dlg->m_modules[0].nCode = rtutest::kAnalogIn;
    dlg->m_modules[0].nWorkMode = RtuModuleEntry::Auto;
    dlg->m_modules[1].nCode = rtutest::kAnalogOut;
    dlg->m_modules[1].nWorkMode = RtuModuleEntry::Custom;
    dlg->m_modules[1].nInputLinks = 1;
    // One entry serves both sides: input CR and length, then output CR and length.
    dlg->m_modules[1].links[0] = { 0x21, 3, 0x22, 2 };
    dlg->m_modules[1].nOutputLinks = 1;
    Operate(*dlg, IDC_RTU_DOWNLOAD);
    std::vector<Exchange> expected;
    for (int a : { 10, 11, 12, 15 })
        expected.push_back({ 0x10, kAdapter, 1, a });
    // A slot is written from attribute 5 on. The Auto slot ends at 8, as its links come from its
    // description; the Custom slot also gets all eight link pairs of both sides, whether used or
    // not.
    Add(expected, 0x10, kModule, 1, { { 5, 8 } });
    Add(expected, 0x10, kModule, 2, { { 5, 8 }, { 20, 35 }, { 50, 65 } });
    Add(expected, 0x10, kGateway, 1, { { 1, 5 } });
    Add(expected, 0x10, kGateway, 2, { { 1, 1 } });
    Add(expected, 0x10, kGateway, 3, { { 1, 1 } });
    Add(expected, 0x10, kGateway, 4, { { 1, 3 }, { 10, 25 }, { 30, 45 } });
    for (int n = 5; n <= 9; ++n)
        Add(expected, 0x10, kGateway, n, { { 1, 1 } });
    expected.push_back({ 0x10, kAdapter, 1, 13 });
    EXPECT_EQ(Exchanges(), expected);

    // What the adapter now holds comes back through a scan: the settings, the Custom slot's links, the station.
    gateway.stations[2] = CModbusGatewayStation();
    // The first dialog was left by Cancel and the station was reset above, so what is checked
    // below has to come from the adapter through this scan.
    auto reread = MakeDialog();
    Operate(*reread, IDC_RTU_SCAN_IO);
    EXPECT_EQ(reread->m_nDiagInterval, 11);
    EXPECT_EQ(reread->m_modules[1].nWorkMode, RtuModuleEntry::Custom);
    EXPECT_EQ(reread->m_modules[1].links[0].nInputCr, 0x21);
    EXPECT_EQ(reread->m_modules[1].links[0].nOutputLength, 2);
    EXPECT_EQ(gateway.nBaudIndex, 4);
    EXPECT_EQ(gateway.stations[2].bEnable, 1);
    EXPECT_EQ(gateway.stations[2].nStationId, 12);
    EXPECT_EQ(gateway.stations[2].readLinks[0].nAddress, 0x200);
    EXPECT_EQ(gateway.stations[2].writeLinks[0].nLength, 2);
}

TEST_F(RtuOnlineTest, TheDiagnosisWordDecidesWhatIsReadAndReported)
{
    // word is the adapter's attribute 8, moduleStatus is attribute 4 of slot 1, and slaveStatus is
    // attribute 4 of gateway instance 2, which is station 1.
    struct Case {
        const char* name;
        int word;
        int moduleStatus;
        int slaveStatus;
        std::string text;
    };
    std::string modules = "AIAO 1: " + Text(IDS_RTU_MODULE_UNKNOWN) + "\r\n";
    std::string slaves;
    for (int s = 1; s <= 8; ++s)
        slaves += "Slave " + std::to_string(s) + ": " + Text(s == 1 ? IDS_RTU_SLAVE_UNKNOWN : IDS_RTU_NO_ERROR) + "\r\n";
    // 0 and 3 end the diagnosis after the word itself. 0x0004 leads to the module's status, and
    // 0x0100 on top of it to the eight stations. The last case seeds a slave status of 7 as well,
    // which must not be read or reported.
    const Case cases[] = {
        { "0", 0, 0, 0, Text(IDS_RTU_NO_ERROR) },
        { "0x0003", 3, 0, 0, Text(IDS_RTU_NO_MODULES) },
        { "0x0104", 0x0104, 3, 7, modules + slaves },
        { "0x0004", 0x0004, 3, 7, modules + Text(IDS_RTU_SLAVES_NORMAL) + "\r\n" },
    };
    Online({}, 1, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the node under the running session, so one Online serves all cases. An answer
        // without "ok" counts as a failure.
        ASSERT_TRUE(kelvor.Call(json { { "cmd", "node" }, { "action", "set" }, { "driver", 2 }, { "station", 1 },
                                       { "slot", 1 }, { "node", [&] {
                                            json node = Node(kMac, 3855, 0x3000, "RTU", 3);
                                            node["attributes"] = RtuAttributes({ { Key(kAdapter, 1, 8), c.word },
                                                { Key(kModule, 1, 4), c.moduleStatus },
                                                { Key(kGateway, 2, 4), c.slaveStatus } });
                                            return node;
                                        }() } })
                        .value("ok", false));
        Requests();
        auto dlg = MakeDialog();
        // The report has a line for each module the dialog counts, here the single "AIAO 1".
        dlg->m_nSpecialModules = 1;
        std::string text;
        Operate(*dlg, IDC_RTU_DIAGNOSTIC, [&](DialogScript& d) { text = d.Text(IDC_RTU_DIAGNOSTICS); });
        EXPECT_EQ(text, c.text);
        const std::vector<Exchange> got = Exchanges();
        // front() on an empty vector is undefined, so the test has to stop here if nothing was
        // asked.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), (Exchange { 0x0E, kAdapter, 1, 8 }));
        // One read of the word, one of the module status and eight of the stations give 10 for
        // 0x0104, 2 for 0x0004 and 1 otherwise.
        const size_t expectedCount = c.word == 0x0104 ? 1 + 1 + 8 : c.word == 4 ? 2 : 1;
        EXPECT_EQ(got.size(), expectedCount);
    }
}

TEST_F(RtuOnlineTest, FailuresEndTheOperationWithTheirTextAndTheButtonsComeBack)
{
    // Without CRC blocks, so that a cut length field is a short reply, not a damaged one.
    Online({ { Key(kAdapter, 1, 8), 0x0104 } }, 1, 3, false);
    struct Case {
        const char* name;
        json action;
        int times;
        std::string text;
    };
    // The first fault ends the operation, and the two status bytes follow the text in hex. The
    // second is not an error to the dialog: the diagnosis goes on with the shorter value.
    const Case cases[] = {
        { "error response", json { { "explicitStatus", { 0x08, 0xFF } } }, 1, Text(IDS_RTU_ERROR_CODE) + "08 FF" },
        // A one-byte reply: 0x0104 read as 0x04, so the module statuses and no slave.
        { "one byte", json { { "lengthField", 1 } }, 1, "AIAO 1: " + Text(IDS_RTU_NO_ERROR) + "\r\n"
              + Text(IDS_RTU_SLAVES_NORMAL) + "\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Attribute 8 is the first thing a diagnosis reads, so a fault that applies once hits just
        // that reply.
        Fault({ { "part", "replyRead" }, { "class", kAdapter }, { "attribute", 8 } }, c.action, c.times);
        auto dlg = MakeDialog();
        dlg->m_nSpecialModules = 1;
        std::string text;
        bool scan = false;
        Operate(*dlg, IDC_RTU_DIAGNOSTIC, [&](DialogScript& d) {
            text = d.Text(IDC_RTU_DIAGNOSTICS);
            scan = d.Enabled(IDC_RTU_SCAN_IO);
        });
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(scan);
        EXPECT_EQ(dlg->m_nStep, CRtuConfigDlg::StepNone);
        // A fault or a logged request left over would carry into the next case.
        kelvor.ClearFaults();
        Requests();
    }
}

TEST_F(RtuOnlineTest, AnExchangeTheEngineGivesUpEndsTheOperationWithItsText)
{
    Online({}, 1, 3);
    // No attribute is named, so a reply from any attribute of the adapter object matches. The
    // fault applies six times so that repeats of the exchange fail too.
    Fault({ { "part", "replyRead" }, { "class", kAdapter }, { "instance", 1 } }, { { "badCrc", true } }, 6);
    auto dlg = MakeDialog();
    std::string text;
    Operate(*dlg, IDC_RTU_DIAGNOSTIC, [&](DialogScript& d) { text = d.Text(IDC_RTU_DIAGNOSTICS); });
    EXPECT_EQ(text, "Communication error!");
    EXPECT_EQ(dlg->m_nStep, CRtuConfigDlg::StepNone);
}

TEST_F(RtuOnlineTest, GoingOfflineUnderAnOperationEndsItAndTheButtonsStayGrey)
{
    Online({}, 1, 3);
    auto dlg = MakeDialog();
    std::string text;
    // Both start as the opposite of what is expected, so the test fails if the step never ran.
    bool scan = true, gateway = false;
    std::vector<CaptionedStep> steps = Press(IDC_RTU_SCAN_IO);
    steps.push_back({ kCaption, [&](DialogScript& d) {
        for (int i = 0; i < 2000 && dlg->m_nAttribute < 4; ++i)
            VirtualClock::Advance(10);
        // Nothing is done to kelvor here; the document's flag alone has to end the operation.
        Doc()->m_bOnline = 0;
        // 100 ticks instead of the default 20000: the end has to follow soon after the flag drops.
        EXPECT_TRUE(RunOperation(*dlg, 100));
        text = d.Text(IDC_RTU_DIAGNOSTICS);
        scan = d.Enabled(IDC_RTU_SCAN_IO);
        gateway = d.Enabled(IDC_RTU_GATEWAY);
        d.Cancel();
    } });
    ExpectChain(steps);
    dlg->DoModal();
    EXPECT_EQ(text, "Communication error!");
    EXPECT_FALSE(scan);
    EXPECT_TRUE(gateway) << "Gateway works offline";
}

TEST_F(RtuOnlineTest, OkInTheMiddleStopsAtOnceAndNothingMoreIsAsked) { StopInTheMiddle(IDOK); }

TEST_F(RtuOnlineTest, CancelInTheMiddleStopsAtOnceAndNothingMoreIsAsked) { StopInTheMiddle(IDCANCEL); }

} // namespace
