// The RTU Configuration dialog offline: the data lengths, the picture and its hit test, the model names, which
// buttons it offers, the sub-dialogs it opens and what they hand back, and OK's refusal of a length no Poll size
// holds.
#include "RtuConfigFixture.h"
#include "DialogSteps.h"
#include "RtuTestSupport.h"

#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "model/VendorIds.h"
#include "scanner/NodeConfigDlg.h"

#include <gtest/gtest.h>

namespace {

using namespace rtutest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

constexpr const char* kSetupCaption = "RTU Setup";
constexpr const char* kModuleCaption = "Special Module Configuration";
constexpr const char* kGatewayCaption = "Modbus Gateway Setup";

POINT ClientPoint(HWND dialog, int x, int y) { return Input::At(dialog, x, y); }

// Each case starts from digital points, whose count is divided by 8 and cut down: 17 points give 2
// bytes, and the option's 2 make 4. Gateway and module links are counted in words of two bytes. A
// gateway link starts on an even byte, so 40 points (5 bytes) are first rounded up to 6, and a
// read link of 3 brings them to 12. Without a counted station the length stays at the odd 5.
TEST_F(RtuConfigTest, DataLengthsCountPointsOptionModuleLinksAndEnabledGatewayStations)
{
    struct Case {
        const char* name;
        int di, option;
        BYTE major, minor;
        int modules;           // slot 1 with input links 3 and 4 (count 2), slot 2 with 5 (count 1); outputs 1 each
        bool station, disabled; // station 1 with a read link of 3 and a write link of 2
        int input, output;
    };
    const Case cases[] = {
        { "17 points and the option", 17, 1, 1, 3, 0, false, false, 4, 2 },
        { "a read link of 3 on an odd 5", 40, 0, 1, 3, 0, true, false, 12, 4 },
        { "revision 1.02 ignores the gateway", 40, 0, 1, 2, 0, true, false, 5, 0 },
        { "revision 2.0 counts it", 40, 0, 2, 0, 0, true, false, 12, 4 },
        { "a disabled station does not count", 40, 0, 1, 3, 0, true, true, 5, 0 },
        { "module links below the count, twice each", 0, 0, 1, 3, 2, false, false, 2 * (3 + 4 + 5), 2 * (1 + 1) },
        { "one module counted of the two", 0, 0, 1, 3, 1, false, false, 2 * (3 + 4), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRevision(c.major, c.minor);
        // The node is the same one in every case, so the station enabled by an earlier case has to
        // be cleared here. Revision and gateway go into the node before MakeDialog, which fills
        // the dialog from the node's block.
        Node().m_rtu.gateway.SetDefaults();
        if (c.station) {
            EnableStation(0, { 3 }, { 2 });
            // EnableStation has already set nSpare to 1 and it is not lowered here. The disabled
            // case therefore shows that the station's own enable byte keeps its links out of the
            // length.
            Node().m_rtu.gateway.stations[0].bEnable = c.disabled ? 0 : 1;
        }
        auto dlg = MakeDialog();
        // These fields are set on the dialog after MakeDialog, because SetFromConfig would
        // otherwise overwrite them with the node's values. Both modules are filled in for each
        // case; m_nSpecialModules alone decides how many of them count.
        dlg->m_nDiPoints = static_cast<BYTE>(c.di);
        dlg->m_bControlStatusWords = static_cast<BYTE>(c.option);
        dlg->m_nSpecialModules = static_cast<BYTE>(c.modules);
        dlg->m_modules[0].nCode = 0x0A01;
        dlg->m_modules[0].nInputLinks = 2;
        dlg->m_modules[0].links[0].nInputLength = 3;
        dlg->m_modules[0].links[1].nInputLength = 4;
        dlg->m_modules[0].links[2].nInputLength = 9; // beyond the count
        dlg->m_modules[0].nOutputLinks = 1;
        dlg->m_modules[0].links[0].nOutputLength = 1;
        dlg->m_modules[1].nCode = 0x0A02;
        dlg->m_modules[1].nInputLinks = 1;
        dlg->m_modules[1].links[0].nInputLength = 5;
        dlg->m_modules[1].nOutputLinks = 1;
        dlg->m_modules[1].links[0].nOutputLength = 1;
        dlg->RecalcIoLengths();
        EXPECT_EQ(dlg->m_nInputLength, c.input);
        EXPECT_EQ(dlg->m_nOutputLength, c.output);
    }
}

TEST_F(RtuConfigTest, ALengthAboveWhatAPollSizeHoldsIsCountedTrulyAndRefusedOnOk)
{
    // The points are within what a byte holds and the modules are filled to their full 8 links of
    // 16 words, so the excess comes from the sum and not from a field out of range.
    Node().m_rtu.nDiPoints = 248; // 31 bytes
    Node().m_rtu.nSpecialModules = 8;
    for (RtuModuleEntry& entry : Node().m_rtu.specialModules) {
        entry.nCode = 0x0A01;
        entry.nInputLinks = 8;
        for (RtuModuleLink& link : entry.links)
            link.nInputLength = 16;
    }
    auto dlg = MakeDialog();
    dlg->RecalcIoLengths();
    // 31 + 8 modules * 8 links * 16 words * 2 bytes = 2079. The refusal text has to name this full
    // number, not one cut to a narrower size.
    const int expected = 31 + 8 * 8 * 16 * 2;
    EXPECT_EQ(dlg->m_nInputTotal, expected);

    MessageBoxScript::ExpectContaining("input data length of the RTU adapter is " + std::to_string(expected));
    bool stillOpen = false;
    // The first step's OK raises the box and leaves the same modal dialog running, so a second
    // step is needed to end it. The IDCANCEL result below shows that OK did not close it.
    ExpectSteps(kRtuCaption,
        { [](DialogScript& d) { d.Ok(); }, // refused: the box, and the dialog stays
            [&](DialogScript& d) {
                stillOpen = IsWindowVisible(d.Dialog()) != FALSE;
                d.Cancel();
            } });
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    MessageBoxScript::CheckAllAnswered();
}

TEST_F(RtuConfigTest, HitTestIsStrictOnBothSides)
{
    // Position p takes the x values strictly between 50p - 30 and 50p + 20, and the y values
    // strictly between 35 and 215. Position 1 is thus 21 to 69 and position 2 starts at 71; x = 70
    // is the shared edge and belongs to neither, so it gives 0.
    const struct {
        int x, y, position;
    } cases[] = {
        { 20, 100, 0 }, { 21, 100, 1 }, { 69, 100, 1 }, { 70, 100, 0 }, { 71, 100, 2 }, { 21, 35, 0 }, { 21, 36, 1 },
        { 21, 214, 1 }, { 21, 215, 0 }, { 519, 100, 10 }, { 520, 100, 0 }, { 5, 5, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRtuConfigDlg::HitTest(CPoint(c.x, c.y)), c.position) << c.x << "," << c.y;
}

TEST_F(RtuConfigTest, ClicksSelectAPositionAndTheFrameShowsInItsColour)
{
    auto dlg = MakeDialog();
    // Starting at -1, which is neither a position nor the 0 of no selection, makes a script that
    // never ran fail the checks below.
    int afterInside = -1, afterOutside = -1;
    COLORREF frame = 0, inside = 0;
    std::vector<int> pictures;
    DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
        for (int p = 1; p <= 10; ++p) {
            CRect rc;
            // GetWindowRect answers in screen coordinates while PositionRect is in the dialog's
            // client coordinates, so both corners are converted. The casts rely on left/top and
            // right/bottom lying next to each other in the rectangle.
            GetWindowRect(d.Item(IDC_RTU_PICTURE1 + p - 1), &rc);
            ScreenToClient(d.Dialog(), reinterpret_cast<POINT*>(&rc.left));
            ScreenToClient(d.Dialog(), reinterpret_cast<POINT*>(&rc.right));
            // A picture in the wrong place is recorded as -p, so the comparison after the dialog
            // names the position that is off.
            pictures.push_back(rc == CRtuConfigDlg::PositionRect(p) ? p : -p);
        }
        // x = 121 is the first column inside position 3, whose edges are 120 and 170.
        Input::Click(ClientPoint(d.Dialog(), 3 * 50 - 29, 100));
        testsupport::Pump();
        afterInside = dlg->m_nSelection;
        // x = 120 is the edge column itself, where the frame is drawn although a click there would
        // miss. The point at 125, 150 lies inside the frame and must not have its colour.
        frame = testsupport::ClientPixel(d.Dialog(), 3 * 50 - 30, 100);
        inside = testsupport::ClientPixel(d.Dialog(), 3 * 50 - 25, 150);
        Input::Click(ClientPoint(d.Dialog(), 5, 5));
        testsupport::Pump();
        afterOutside = dlg->m_nSelection;
        d.Cancel();
    });
    dlg->DoModal();
    EXPECT_EQ(pictures, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 })) << "each picture covers its position";
    EXPECT_EQ(afterInside, 3);
    EXPECT_EQ(frame, RGB(100, 0, 0));
    EXPECT_NE(inside, RGB(100, 0, 0));
    EXPECT_EQ(afterOutside, 0);
}

// Slot n sits at position n + 1, as position 1 is the adapter itself. Slot 4 stays shut because
// slot 3 is empty, even though slot 2 holds a module; slot 1 has no slot before it to check.
TEST_F(RtuConfigTest, ASlotOpensOnlyWhenTheSlotBeforeItHoldsAModuleAndSlotOneAlways)
{
    InstallSampleModels();
    Node().m_rtu.specialModules[1].nCode = kAnalogIn; // slot 2 configured, slot 3 empty
    Node().m_rtu.nSpecialModules = 1;
    auto dlg = MakeDialog();
    int opened = 0;
    int selection = -1;
    DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
        Input::DoubleClick(ClientPoint(d.Dialog(), 5 * 50 - 5, 100)); // slot 4
        testsupport::Pump();
        selection = dlg->m_nSelection;
        // The module dialog is expected only from here on, after the double-click on slot 4. The
        // single counted opening therefore belongs to slot 1.
        DialogScript::Expect(kModuleCaption, [&](DialogScript& m) {
            ++opened;
            m.Cancel();
        });
        Input::DoubleClick(ClientPoint(d.Dialog(), 2 * 50 - 5, 100)); // slot 1
        testsupport::Pump();
        d.Cancel();
    });
    dlg->DoModal();
    EXPECT_EQ(selection, 5) << "slot 4 only selected";
    EXPECT_EQ(opened, 1) << "slot 1 opens";
}

// When two files share a code, the dialog's lookup gives the last one listed, unlike
// rcf::FindModel, which gives the first. For kDuplicate the list holds DUP-FIRST and then
// DUP-SECOND, so the name is DUP-SECOND.
TEST_F(RtuConfigTest, ModelNamesComeFromTheFolderAndAnUnknownCodeIsShownAsQuestionMarks)
{
    struct Case {
        const char* name;
        void (*install)();
        int code;
        std::string expected;
    };
    // The case without a folder has to come first, since the files an install writes are still
    // there for the cases after it. An empty expected name means that only the comparison with the
    // list is made.
    const Case cases[] = {
        { "no folder", [] {}, kAnalogIn, "????" },
        { "a listed model", [] { InstallSampleModels(); }, kAnalogIn, "KMQAD04-LX" },
        { "two files of one code: the last listed", [] { InstallEdgeModels(); }, kDuplicate, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.install();
        auto dlg = MakeDialog();
        std::string name;
        std::vector<RcfModelEntry> models;
        DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
            name = dlg->FindModelName(c.code).GetString();
            models = dlg->m_models;
            d.Cancel();
        });
        dlg->DoModal();
        // The expected name is worked out again from the dialog's own list: each match replaces
        // the one before, and the question marks remain if there is none.
        std::string last = "????";
        for (const RcfModelEntry& m : models)
            if (m.nCode == c.code)
                last = m.strName.GetString();
        if (!c.expected.empty()) {
            EXPECT_EQ(name, c.expected);
        }
        EXPECT_EQ(name, last);
    }
}

TEST_F(RtuConfigTest, OnlineButtonsNeedTheFirstOnlineByteAloneAndGatewayRevision103)
{
    struct Case {
        const char* name;
        BYTE first, second, major, minor;
        bool online, gateway;
    };
    // The online buttons need the first byte set and the second clear. The gateway needs 1.3 or
    // later with the major number compared first, so 2.0 passes although its minor number is below
    // 3.
    const Case cases[] = {
        { "offline", 0, 0, 1, 3, false, true },
        { "online", 1, 0, 1, 3, true, true },
        { "second byte set", 1, 1, 1, 3, false, true },
        { "revision 1.02", 1, 0, 1, 2, true, false },
        { "revision 2.0", 0, 0, 2, 0, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOnline(c.first, c.second);
        SetRevision(c.major, c.minor);
        auto dlg = MakeDialog();
        std::vector<bool> online;
        // Starting from the opposite of the expected value makes the check fail if the script
        // never ran.
        bool gateway = !c.gateway;
        bool mapping = false;
        DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
            for (int id : { IDC_RTU_SCAN_IO, IDC_RTU_DOWNLOAD, IDC_RTU_RESET, IDC_RTU_DIAGNOSTIC })
                online.push_back(d.Enabled(id));
            gateway = d.Enabled(IDC_RTU_GATEWAY);
            mapping = d.Enabled(IDC_RTU_IO_MAPPING);
            d.Cancel();
        });
        dlg->DoModal();
        EXPECT_EQ(online, std::vector<bool>(4, c.online));
        EXPECT_EQ(gateway, c.gateway);
        EXPECT_TRUE(mapping);
    }
    // The online bytes belong to the document and not to this dialog, so they are put back to
    // offline.
    SetOnline(0);
}

// 16 inputs and 8 outputs give 2 and 1 bytes, and the option makes them 4 and 3. The odd output
// length is not rounded up. The point counts are checked as well, because the setup dialog must
// not disturb them.
TEST_F(RtuConfigTest, RtuSetupOkTakesOnlyItsFourFieldsAndTheOptionAddsTwoToEachLength)
{
    Node().m_rtu.nDiPoints = 16;
    Node().m_rtu.nDoPoints = 8;
    Node().m_rtu.nDiagInterval = 5;
    auto dlg = MakeDialog();
    dlg->RecalcIoLengths();
    ASSERT_EQ(dlg->m_nInputLength, 2);
    ASSERT_EQ(dlg->m_nOutputLength, 1);
    DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
        // The inner dialog is modal and opens while the double-click is handled, so its script has
        // to be registered before the click.
        DialogScript::Expect(kSetupCaption, [](DialogScript& s) {
            s.Type(IDC_RTU_DIAG_INTERVAL, "9");
            s.Pick(IDC_RTU_ERROR_TREATMENT, "Stop DeviceNet IO");
            s.Pick(IDC_RTU_OFFLINE_TREATMENT, "Ignored");
            s.Tick(IDC_RTU_CONTROL_STATUS_WORDS);
            s.Ok();
        });
        Input::DoubleClick(ClientPoint(d.Dialog(), 25, 100));
        testsupport::Pump();
        d.Ok();
    });
    ASSERT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(dlg->m_nDiagInterval, 9);
    EXPECT_EQ(dlg->m_nErrorTreatment, CRtuConfig::StopDeviceNetIo);
    EXPECT_EQ(dlg->m_nOfflineTreatment, CRtuConfig::Ignored);
    EXPECT_EQ(dlg->m_bControlStatusWords, 1);
    EXPECT_EQ(dlg->m_nInputLength, 4);
    EXPECT_EQ(dlg->m_nOutputLength, 3);
    EXPECT_EQ(dlg->m_nDiPoints, 16);
    EXPECT_EQ(dlg->m_nDoPoints, 8);
}

TEST_F(RtuConfigTest, GatewayChangesGoIntoTheNodeAtOnceAndSurviveCancel)
{
    Node().m_rtu.gateway.SetDefaults();
    EnableStation(0, { 3 });
    // Disabling the station leaves its read link of 3 in place, so ticking the enable box alone is
    // enough to bring the length back.
    Node().m_rtu.gateway.stations[0].bEnable = 0;
    Node().m_rtu.gateway.nSpare = 0;
    const int before = Node().m_rtu.gateway.stations[0].bEnable;
    auto dlg = MakeDialog();
    int inputAfterGateway = -1;
    DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
        DialogScript::Expect(kGatewayCaption, [](DialogScript& g) {
            g.Tick(IDC_GATEWAY_ENABLE, BST_UNCHECKED);
            g.Tick(IDC_GATEWAY_ENABLE);
            g.Ok();
        });
        d.Click(IDC_RTU_GATEWAY);
        testsupport::Pump();
        // Read before Cancel, while the RTU dialog is still open: 3 words of two bytes give 6. The
        // station is checked again after Cancel to show that the gateway's OK was not undone.
        inputAfterGateway = dlg->m_nInputTotal;
        d.Cancel();
    });
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_EQ(Node().m_rtu.gateway.stations[0].bEnable, 1) << "was " << before;
    EXPECT_GE(Node().m_rtu.gateway.nSpare, 1);
    EXPECT_EQ(inputAfterGateway, 6) << "the enabled station's read link counts at once";
}

} // namespace

namespace {

TEST_F(RtuConfigTest, OkThroughNodeConfigurationTakesTheNodeOutOfTheScanListWithTheNewPollSizes)
{
    // The scan list flag is set and the sizes are zero, the reverse of what is expected at the
    // end, so each of these checks needs a real change.
    Node().m_bInScanList = 1;
    Node().m_nPollInSize = 0;
    Node().m_nPollOutSize = 0;
    Node().m_rtu.nDiPoints = 0;
    CNodeConfigDlg node(apptest::Frame());
    node.m_nMacId = kRtuMac;
    node.m_nVendorId = kHomeVendorId;
    node.m_nDeviceType = 12;
    node.m_nProductCode = CNodeConfig::kProductRtuAdapter;
    node.m_bInScanList = 1;
    std::string pollIn;
    // The dialogs are nested, so a caption comes back once the dialog above it closes: the RTU
    // dialog appears a second time after the points dialog, and Node Configuration after the RTU
    // dialog. x = 495 falls in position 10, which opens the digital points.
    ExpectChain({
        { "Node Configuration...", [](DialogScript& d) { d.Click(IDC_IO_CONFIGURE); } },
        { kRtuCaption, [](DialogScript& d) { Input::DoubleClick(ClientPoint(d.Dialog(), 495, 100)); } },
        { "Digital Input/Output Points",
            [](DialogScript& d) {
                d.Type(IDC_RTU_DIGITAL_INPUTS, "24");
                d.Type(IDC_RTU_DIGITAL_OUTPUTS, "16");
                d.Ok();
            } },
        { kRtuCaption, [](DialogScript& d) { d.Ok(); } },
        { "Node Configuration...",
            [&](DialogScript& d) {
                // Read from the edit field before this dialog's own OK, which shows that the RTU
                // dialog's OK already refreshed it. 24 inputs are 3 bytes and 16 outputs are 2.
                pollIn = d.Text(IDC_POLL_IN_SIZE);
                d.Ok();
            } },
    });
    node.DoModal();
    EXPECT_EQ(Node().m_rtu.nDiPoints, 24);
    EXPECT_EQ(Node().m_rtu.nInputLength, 3);
    EXPECT_EQ(Node().m_rtu.nOutputLength, 2);
    EXPECT_EQ(Node().m_bInScanList, 0);
    EXPECT_EQ(Node().m_nPollInSize, 3);
    EXPECT_EQ(Node().m_nPollOutSize, 2);
    EXPECT_EQ(pollIn, "3");
}

} // namespace
