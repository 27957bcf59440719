// The Device Mapping dialog: the range hint and the shown start by the node's place, the typed address converted
// and stored, and every refusal leaving the dialog open and the station as it was.
#include "DMappingFixture.h"
#include "ModuleDataFixture.h"

#include "remoteio/DeviceMappingDlg.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using dmaptest::Param;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

// Opens CDeviceMappingDlg on one module of a Project station, enters an address and checks the
// texts, the result of DoModal and the offsets left in the module. DoModal blocks, so steps are
// queued beforehand with DialogScript::Expect, and a message box is announced before the Ok that
// raises it. A refused OK leaves the dialog open, so a further step has to close it. With the node
// in a scan list the typed number is a D register, stored as its distance from the status or
// control word; otherwise it is the offset itself.
constexpr const char* kCaption = "Device Mapping";
// The wording of these messages is part of what is tested, odd English included; a change here has
// to go with the same change in the dialog.
constexpr const char* kOutOfRange = "You input the address is not in the range. Please re-enter!";
constexpr const char* kSelfConflict = "The module's address is conflict with itself!";
constexpr const char* kTooLong = "The length of D mapping shouldn't exceed 100.\nPlease input another length.";

// Racks count from 1 and slots from 0 in the message. With 12 slots to a rack, module 14 is 12 + 2
// and reads as rack 2, slot 2.
std::string Conflict(int rack, int slot)
{
    return "The device you input is conflicted with the module[rack:" + std::to_string(rack) + ",slot:"
        + std::to_string(slot) + "].\nPlease input another device!";
}

class DeviceMappingDlgTest : public ::testing::Test {
protected:
    // Opens the dialog on module m for a direction, as the value list (module block, the module's length) or the
    // number list (data range) opens it, and runs the steps one per idle dialog loop.
    INT_PTR Run(int m, int direction, bool dataRange, std::vector<DialogScript::Step> steps)
    {
        CDeviceMappingDlg dlg;
        dlg.m_pDoc = &project.m_doc;
        dlg.m_nAdapterNode = dmaptest::kAdapterMac;
        dlg.m_pEditor = project.m_editor.get();
        dlg.m_pModule = &project.m_station.modules[m];
        dlg.m_nDirection = direction;
        // The two flags go together here: the number list edits start and length and stores both,
        // while the value list stores a start alone.
        dlg.m_bDataRange = dataRange ? 1 : 0;
        dlg.m_bStoreLength = dataRange ? 1 : 0;
        // The block's length is fixed by the module, so it is handed in. For a data range the
        // dialog has to find it by itself.
        if (!dataRange)
            dlg.m_nLength = direction == 0 ? CRemoteIoConfigDlg::GetModuleInputLength(*dlg.m_pModule)
                                           : CRemoteIoConfigDlg::GetModuleOutputLength(*dlg.m_pModule);
        // The steps share one caption and are queued in the order in which they are to run.
        for (DialogScript::Step& step : steps)
            DialogScript::Expect(kCaption, std::move(step));
        return dlg.DoModal();
    }

    // The test framework builds a new fixture for each test, so no offsets carry over from one
    // test to the next.
    dmaptest::Project project;
};

TEST_F(DeviceMappingDlgTest, RegistersInTheScanListAreConvertedToOffsets)
{
    // Modular scanner, input table 1500, polled input byte 20: the status word at 1505 + 10.
    project.Place(dmaptest::kModular, 20, 0);
    project.Module(0, 2, 0);
    ASSERT_EQ(Run(0, 0, false,
                  { [](DialogScript& d) {
                      // The last register is 489 past the status word: 1515 + 489 = 2004.
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_RANGE), "D1515 ~ D2004\nStatus word:D1515");
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_GROUP), "Setting input device mapping");
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_NAME), "D");
                      EXPECT_FALSE(d.Enabled(IDC_DEVICE_MAPPING_NAME));
                      // Offset 0 means not mapped yet and is shown as a bare 0, not as register
                      // 1515.
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_START), "0");
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_LENGTH), "2");
                      EXPECT_FALSE(d.Enabled(IDC_DEVICE_MAPPING_LENGTH));
                      for (const int id : { IDC_DEVICE_MAPPING_START, IDC_DEVICE_MAPPING_LENGTH })
                          EXPECT_TRUE(GetWindowLong(d.Item(id), GWL_STYLE) & ES_NUMBER) << id;
                      // Stored as 1516 - 1515 = 1, the first offset after the status word.
                      d.Type(IDC_DEVICE_MAPPING_START, "1516");
                      d.Ok();
                  } }),
        IDOK);
    EXPECT_EQ(project.m_station.modules[0].nInputDOffset, 1);
    // Reopened it shows the register; the status word's register is offset 0, undefined, and checks nothing: a
    // neighbour at offset 1 is no conflict.
    project.Module(1, 2, 0).nInputDOffset = 1;
    ASSERT_EQ(Run(0, 0, false,
                  { [](DialogScript& d) {
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_START), "1516");
                      d.Type(IDC_DEVICE_MAPPING_START, "1515");
                      d.Ok();
                  } }),
        IDOK);
    EXPECT_EQ(project.m_station.modules[0].nInputDOffset, 0);
}

TEST_F(DeviceMappingDlgTest, HintByPlacementAndDirection)
{
    const struct {
        const char* name;
        // Zero skips Place below, which leaves the node without a scanner.
        int productCode; // 0: not in the scan list
        int direction;
        const char* group;
        const char* hint;
    } cases[] = {
        { "small scanner, output, polled 0", dmaptest::kSmall, 1, "Setting output device mapping",
            "D6287 ~ D6413\nControl word:D6287" },
        { "not in the scan list", 0, 0, "Setting input device mapping",
            "ZR40DNET: ##+1 ~ ##+489\nKMQDNET: ##+1~##+126" },
    };
    // One word each way, so that the module has a block to map in both directions.
    project.Module(0, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The project is shared by the cases, so the flag that Place set in an earlier one has to
        // be cleared.
        project.Adapter().m_bInScanList = 0;
        if (c.productCode != 0)
            project.Place(c.productCode, 0, 0);
        EXPECT_EQ(Run(0, c.direction, false,
                      { [&](DialogScript& d) {
                          EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_GROUP), c.group);
                          // At polled byte 0 the small scanner's control word is the start of its
                          // table, D6287, and its image ends 126 further on, at D6413. Without a
                          // scanner no register is known, so the hint gives the offsets of both
                          // families after "##".
                          EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_RANGE), c.hint);
                          d.Cancel();
                      } }),
            IDCANCEL);
    }
}

TEST_F(DeviceMappingDlgTest, OutOfTheScanListTheTypedValueIsTheOffsetUpTo489)
{
    // The owner is the small family's scanner, but a node out of the scan list has the modular limit.
    project.Place(dmaptest::kSmall, 40, 40);
    project.Adapter().m_bInScanList = 0;
    project.Module(0, 2, 0);
    ASSERT_EQ(Run(0, 0, false,
                  { [](DialogScript& d) {
                      // Two words from 488 end at 489, the last offset allowed. The small family's
                      // 126 would have refused this.
                      d.Type(IDC_DEVICE_MAPPING_START, "488");
                      d.Ok();
                  } }),
        IDOK);
    EXPECT_EQ(project.m_station.modules[0].nInputDOffset, 488);
}

// Each case on a station of its own, the node out of the scan list.
TEST_F(DeviceMappingDlgTest, RefusalsKeepTheDialogOpenAndStoreNothing)
{
    struct Case {
        const char* name;
        // Fills a fresh project before the dialog opens.
        std::function<void(dmaptest::Project&)> station;
        int module;
        bool dataRange;
        const char* start;
        const char* length; // typed into the length edit when given
        std::string message;
    };
    // In the first case 485 + 10 - 1 = 494 passes the last offset, 489, although the start itself
    // is within it.
    const Case cases[] = {
        { "a 10-word module at 485 leaves the modular image",
            [](dmaptest::Project& p) { p.Module(0, 10, 0); }, 0, false, "485", nullptr, kOutOfRange },
        { "module A (rack 0, slot 2) at 1 with 8 words; B at 5",
            [](dmaptest::Project& p) {
                // Module 2 takes offsets 1 to 8, so a start at 5 falls inside it.
                p.Module(2, 8, 0).nInputDOffset = 1;
                p.Module(4, 2, 0);
            },
            4, false, "5", nullptr, Conflict(1, 2) },
        { "the serial module's block over its own data range 10 ~ 13",
            [](dmaptest::Project& p) {
                // The data range takes offsets 10 to 13, and 12 falls inside it: a module's two
                // areas may not overlap either.
                p.Serial(0, 10, 4, 0, 0).params.AddTail(Param(4));
            },
            0, false, "12", nullptr, kSelfConflict },
        { "another serial module's data range 40 ~ 49",
            [](dmaptest::Project& p) {
                // Two words from 48 take 48 and 49, the end of the range 40 to 49 of module 5.
                p.Module(0, 2, 0);
                p.Serial(5, 40, 10, 0, 0);
            },
            0, false, "48", nullptr, Conflict(1, 5) },
        { "a data range of 101 words",
            [](dmaptest::Project& p) { p.Serial(0, 30, 4, 0, 0); }, 0, true, "40", "101", kTooLong },
        { "the number list on an 8-word module that is not a serial module takes its words",
            [](dmaptest::Project& p) {
                // The length is not typed and comes from the module: 8 words from 13 end at 20,
                // just touching module 14. A count one word too short would miss the conflict.
                p.Module(3, 8, 0);
                p.Module(14, 1, 0).nInputDOffset = 20; // rack 1, slot 2
            },
            3, true, "13", nullptr, Conflict(2, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dmaptest::Project fresh;
        c.station(fresh);
        CIoModuleRecord& module = fresh.m_station.modules[c.module];
        // Taken before the dialog runs. A module without serial data has no range, so its zeros
        // are never compared.
        const int offset = module.nInputDOffset;
        const int serialStart = module.pSerial ? module.pSerial->nDRange[4] : 0;
        const int serialWords = module.pSerial ? module.pSerial->nDRange[5] : 0;
        CDeviceMappingDlg dlg;
        dlg.m_nAdapterNode = dmaptest::kAdapterMac;
        dlg.m_pEditor = fresh.m_editor.get();
        dlg.m_pModule = &module;
        dlg.m_bDataRange = c.dataRange ? 1 : 0;
        dlg.m_bStoreLength = c.dataRange ? 1 : 0;
        if (!c.dataRange)
            dlg.m_nLength = CRemoteIoConfigDlg::GetModuleInputLength(module);
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            // Has to come before Ok, because the message box runs inside that call.
            MessageBoxScript::ExpectText(c.message);
            d.Type(IDC_DEVICE_MAPPING_START, c.start);
            if (c.length != nullptr)
                d.Type(IDC_DEVICE_MAPPING_LENGTH, c.length);
            d.Ok();
        });
        // This step needs the dialog to be open still. Had the address been accepted, DoModal
        // would have returned IDOK and the check below would fail.
        DialogScript::Expect(kCaption, [](DialogScript& d) { d.Cancel(); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(module.nInputDOffset, offset);
        if (module.pSerial) {
            EXPECT_EQ(module.pSerial->nDRange[4], serialStart);
            EXPECT_EQ(module.pSerial->nDRange[5], serialWords);
        }
    }
}

TEST_F(DeviceMappingDlgTest, ARangeFailureAfterASelfConflictIsReportedAsARangeFailure)
{
    project.Serial(0, 10, 4, 0, 0).params.AddTail(Param(4));
    // One dialog object handles both tries, so a verdict kept from the first would show up in the
    // second. 12 hits the module's own range 10 to 13. 489 is within the hint's limits, and it is
    // the block's length that carries it past the end.
    EXPECT_EQ(Run(0, 0, false,
                  { [](DialogScript& d) {
                       MessageBoxScript::ExpectText(kSelfConflict);
                       d.Type(IDC_DEVICE_MAPPING_START, "12");
                       d.Ok();
                   },
                      [](DialogScript& d) {
                          MessageBoxScript::ExpectText(kOutOfRange);
                          d.Type(IDC_DEVICE_MAPPING_START, "489");
                          d.Ok();
                      },
                      [](DialogScript& d) { d.Cancel(); } }),
        IDCANCEL);
    EXPECT_EQ(project.m_station.modules[0].nInputDOffset, 0);
}

TEST_F(DeviceMappingDlgTest, TheSerialDataRangeTakesStartAndLengthTogether)
{
    // Polled output byte 6: the control word at 1005 + 3; the output range starts at offset 30.
    project.Place(dmaptest::kModular, 0, 6);
    // The zeros are the input range; start 30 and 20 words are the output range.
    CIoModuleRecord& serial = project.Serial(0, 0, 0, 30, 20);
    // With the two words set below, the module's own output block takes offsets 1 and 2.
    serial.nOutputDOffset = 1;
    serial.nConfigOutputLength = 2;
    ASSERT_EQ(Run(0, 1, true,
                  { [](DialogScript& d) {
                      // The control word is 1005 + 3 = 1008, and the range starts 30 after it.
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_START), "1038");
                      EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_LENGTH), "20");
                      EXPECT_TRUE(d.Enabled(IDC_DEVICE_MAPPING_LENGTH));
                      // 1011 - 1008 = 3, the first offset behind the module's block, so the two
                      // areas touch without overlapping.
                      d.Type(IDC_DEVICE_MAPPING_START, "1011");
                      // The longest length accepted; 101 is refused in the cases above.
                      d.Type(IDC_DEVICE_MAPPING_LENGTH, "100");
                      d.Ok();
                  } }),
        IDOK);
    EXPECT_EQ(serial.pSerial->nDRange[6], 3);
    EXPECT_EQ(serial.pSerial->nDRange[7], 100);
    // The data range is stored in the serial record, and the module's own block offset must stay
    // as it was.
    EXPECT_EQ(serial.nOutputDOffset, 1);
}

TEST_F(DeviceMappingDlgTest, TextThatIsNoIntegerGetsTheFrameworksMessage)
{
    project.Module(0, 1, 0).nInputDOffset = 4;
    EXPECT_EQ(Run(0, 0, false,
                  { [](DialogScript& d) {
                       MessageBoxScript::ExpectText("Please enter an integer.");
                       // Set directly instead of typed, because an ES_NUMBER edit turns away
                       // letters from the keyboard but not from SetWindowText.
                       SetWindowText(d.Item(IDC_DEVICE_MAPPING_START), "12ab");
                       d.Ok();
                   },
                      [](DialogScript& d) {
                          MessageBoxScript::ExpectText("Please enter an integer.");
                          // Digits alone, but more than an int can hold (2147483647), so the
                          // conversion fails just as it does for letters.
                          SetWindowText(d.Item(IDC_DEVICE_MAPPING_START), "99999999999");
                          d.Ok();
                      },
                      [](DialogScript& d) { d.Cancel(); } }),
        IDCANCEL);
    EXPECT_EQ(project.m_station.modules[0].nInputDOffset, 4);
}

} // namespace

namespace {

// Puts starts, lengths and offsets at the top of the int range, where plain int sums would wrap
// round to small or negative numbers and could pass the checks.
TEST(DeviceMappingDlg, DamagedNumbersGiveMessagesNotWrongRecords)
{
    // Table starts and offsets at the ends of int: the texts saturate, the checks refuse, nothing is stored.
    dmaptest::Project project;
    // The status word works out at 2147483645 + 5 + 1073741823 = 3221225473, beyond int, so the
    // sum has to be made in a wider type.
    project.Place(dmaptest::kModular, INT_MAX, 0, INT_MAX - 2, 0);
    CIoModuleRecord& module = project.Module(0, INT_MAX, 0);
    module.nInputDOffset = INT_MAX;
    // The neighbour's end, offset plus 5 words, is also past int, which the conflict check has to
    // survive.
    project.Module(1, 5, 0).nInputDOffset = INT_MAX;
    CDeviceMappingDlg dlg;
    dlg.m_pDoc = &project.m_doc;
    dlg.m_nAdapterNode = dmaptest::kAdapterMac;
    dlg.m_pEditor = project.m_editor.get();
    dlg.m_pModule = &module;
    dlg.m_nLength = CRemoteIoConfigDlg::GetModuleInputLength(module);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        // The start would be the status word plus INT_MAX and is cut to INT_MAX, as the status
        // word line is; the range line prints its wide sums in full, up to 3221225473 + 489.
        EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_START), std::to_string(INT_MAX));
        EXPECT_EQ(d.Text(IDC_DEVICE_MAPPING_RANGE),
            "D3221225473 ~ D3221225962\nStatus word:D" + std::to_string(INT_MAX));
        MessageBoxScript::ExpectText(kOutOfRange);
        // Register 1 lies far below the status word, so its offset would be negative.
        d.Type(IDC_DEVICE_MAPPING_START, "1");
        d.Ok();
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Cancel(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // A refusal leaves even a senseless stored offset as it was, without resetting it.
    EXPECT_EQ(module.nInputDOffset, INT_MAX);
}

} // namespace
