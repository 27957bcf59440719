// The Modbus Gateway Setup dialog through a user's input: the station rows, the fields and their limits, the link
// total, the in-place link editor, the commit before OK, and what the opener copies back.
#include "DialogSteps.h"
#include "RtuTestSupport.h"

#include "model/ModbusGatewayConfig.h"
#include "resources/resource.h"
#include "rtu/ModbusGatewayDlg.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rtutest::CellPoint;
using rtutest::ExpectSteps;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::ListRows;
using testsupport::MessageBoxScript;

constexpr const char* kCaption = "Modbus Gateway Setup";
constexpr const char* kTotalMessage = "***Error: The total number of link is limited to 100.";
constexpr const char* kLengthMessage = "***Error: The scope of length is 1~20.";
constexpr const char* kAddressInvalid = "***Error: The node address is up to 4 hexadecimal digits.";
constexpr const char* kLengthInvalid = "***Error: The length is a decimal number from 1 to 20.";
constexpr int kAddress = 1;
constexpr int kLength = 2;
constexpr int kWriteRow = CModbusGatewayDlg::kLinks; // row of Write Link 1

CModbusGatewayConfig DefaultConfig()
{
    CModbusGatewayConfig config;
    config.SetDefaults();
    return config;
}

HWND Stations(DialogScript& d) { return d.Item(IDC_GATEWAY_STATIONS); }
HWND Links(DialogScript& d) { return d.Item(IDC_GATEWAY_LINKS); }
// The in-place editor is a child of the link list and not of the dialog, so it is looked up
// through the list.
HWND Editor(DialogScript& d) { return GetDlgItem(Links(d), IDC_GATEWAY_LINK_EDIT); }
bool EditorShown(DialogScript& d) { return IsWindowVisible(Editor(d)) != FALSE; }

// One row of a list without its state marks.
std::string Row(HWND list, int row) { return ListRows(list).at(static_cast<size_t>(row)).substr(2); }

// The double-click is real input and takes effect when the dialog's loop handles it, so its result
// is checked in the step after.
void OpenCell(DialogScript& d, int row, int column) { Input::DoubleClick(CellPoint(Links(d), row, column)); }
void OpenStation(DialogScript& d, int index) { Input::DoubleClick(CellPoint(Stations(d), index, 0)); }

// Runs the dialog on config, the steps one per idle; returns its result and, after OK, copies back.
INT_PTR RunGateway(CModbusGatewayConfig& config, std::vector<rtutest::Step> steps)
{
    CModbusGatewayDlg dlg;
    dlg.SetFromConfig(config);
    // The steps are registered before DoModal, which blocks until the dialog closes; the last step
    // therefore has to press OK or Cancel. After Cancel config still holds what the test put in.
    ExpectSteps(kCaption, std::move(steps));
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        dlg.CopyToConfig(config);
    return result;
}

TEST(ModbusGatewayDlg, OpensOnTheOpenersValues)
{
    CModbusGatewayConfig config = DefaultConfig();
    config.stations[0].bEnable = 1;
    config.stations[0].nStationId = 12;
    // Addresses show as hexadecimal without a prefix, 0x1A2 as 1A2. Read links fill rows 0 to 7
    // and write links rows 8 to 15, so writeLinks[7] is the last row, "Write Link 8".
    config.stations[0].readLinks[0] = { 0x1A2, 3 };
    config.stations[0].writeLinks[7] = { 0xFFFF, 20 };
    const INT_PTR result = RunGateway(config, { [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_GATEWAY_BAUD_RATE), "9600");
        EXPECT_EQ(d.Text(IDC_GATEWAY_DATA_BITS), "7");
        EXPECT_EQ(d.Text(IDC_GATEWAY_PARITY), "Even Parity");
        EXPECT_EQ(d.Text(IDC_GATEWAY_STOP_BITS), "1");
        EXPECT_EQ(d.Text(IDC_GATEWAY_MODE), "ASCII");
        EXPECT_EQ(testsupport::ListColumns(Stations(d)), (std::vector<std::string> { "Slave:100:left" }));
        EXPECT_EQ(testsupport::ListColumns(Links(d)),
            (std::vector<std::string> { ":80:left", "Node Address:65:left", "Length:60:left" }));
        const std::vector<std::string> stations = ListRows(Stations(d));
        ASSERT_EQ(stations.size(), 8u) << "stations 9 to 16 are not shown";
        EXPECT_EQ(stations[0].substr(2), "Slave1: #12");
        EXPECT_EQ(stations[7].substr(2), "Slave8: Disable");
        const std::vector<std::string> links = ListRows(Links(d));
        ASSERT_EQ(links.size(), 16u) << "16 rows whatever the counts";
        EXPECT_EQ(links[0].substr(2), "Read Link 1 | 1A2 | 3");
        EXPECT_EQ(links[1].substr(2), "Read Link 2 | 0 | 1");
        EXPECT_EQ(links[15].substr(2), "Write Link 8 | FFFF | 20");
        EXPECT_EQ(d.Text(IDC_GATEWAY_STATION_ID), "12");
        EXPECT_EQ(d.Text(IDC_GATEWAY_NAME), "Slave1");
        EXPECT_EQ(d.Checked(IDC_GATEWAY_ENABLE), 1u);
        EXPECT_FALSE(EditorShown(d));
        d.Pick(IDC_GATEWAY_BAUD_RATE, "115200");
        d.Pick(IDC_GATEWAY_PARITY, "Odd Parity");
        d.Pick(IDC_GATEWAY_MODE, "RTU");
    },
        [](DialogScript& d) { d.Ok(); } });
    ASSERT_EQ(result, IDOK);
    // The config holds an index for each pick and not its text, such as 1 for "RTU". The data bits
    // were not touched and stay at index 0, shown as "7".
    EXPECT_EQ(config.nBaudIndex, 6);
    EXPECT_EQ(config.nParityIndex, 2);
    EXPECT_EQ(config.nModeIndex, 1);
    EXPECT_EQ(config.nDataBitsIndex, 0);
    EXPECT_EQ(config.nSpare, 1) << "one enabled station";
}

// Each step checks what the input before it did to the row, then makes the next input. A row reads
// "name: #id" for an enabled station and "name: Disable" for a disabled one, and it follows the
// fields without waiting for OK.
TEST(ModbusGatewayDlg, StationRowsFollowTheFields)
{
    CModbusGatewayConfig config = DefaultConfig();
    const INT_PTR result = RunGateway(config, {
        [](DialogScript& d) { OpenStation(d, 2); },
        [](DialogScript& d) {
            EXPECT_EQ(Row(Stations(d), 2), "Slave3: Disable");
            EXPECT_EQ(d.Text(IDC_GATEWAY_NAME), "Slave3");
            d.Type(IDC_GATEWAY_STATION_ID, "7");
            d.Tick(IDC_GATEWAY_ENABLE);
        },
        [](DialogScript& d) {
            EXPECT_EQ(Row(Stations(d), 2), "Slave3: #7");
            d.Type(IDC_GATEWAY_NAME, "Pump");
        },
        [](DialogScript& d) {
            EXPECT_EQ(Row(Stations(d), 2), "Pump: #7");
            // 0 is outside 1~255: the framework's message, and the station keeps 7.
            MessageBoxScript::ExpectText("Please enter an integer between 1 and 255.");
            d.Type(IDC_GATEWAY_STATION_ID, "0");
        },
        [](DialogScript& d) {
            EXPECT_EQ(Row(Stations(d), 2), "Pump: #7");
            // The message is announced before the input that raises it, since the box comes up
            // while that input is handled. Text that is no integer gets another message than a
            // number out of range, and the station again keeps 7.
            MessageBoxScript::ExpectText("Please enter an integer.");
            d.Type(IDC_GATEWAY_STATION_ID, "x");
        },
        [](DialogScript& d) {
            EXPECT_EQ(Row(Stations(d), 2), "Pump: #7");
            d.Type(IDC_GATEWAY_STATION_ID, "9");
        },
        [](DialogScript& d) { d.Ok(); },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(config.stations[2].bEnable, 1);
    EXPECT_EQ(config.stations[2].nStationId, 9);
    EXPECT_EQ(config.stations[2].strName, CString("Pump"));
    EXPECT_EQ(config.nSpare, 1);
}

// Eight enabled stations of 6 read and 6 write links each: 96 links.
CModbusGatewayConfig NinetySix()
{
    CModbusGatewayConfig config = DefaultConfig();
    for (int i = 0; i < 8; ++i) {
        config.stations[i].bEnable = 1;
        config.stations[i].nReadLinks = 6;
        config.stations[i].nWriteLinks = 6;
    }
    return config;
}

TEST(ModbusGatewayDlg, TheLinkTotalIsLimitedToAHundred)
{
    struct Case {
        const char* name;
        int station;      // made current first
        int disabled;     // a station disabled beforehand, -1 none
        int field;        // the count typed into
        const char* typed;
        bool refused;
        int read, write; // the current station's counts afterwards
    };
    // Each case starts from seven stations of 12 links and one of 15, 99 in all. A count going
    // from 6 to 7 makes 100 and passes; from 6 to 8 it makes 101 and is refused. With station 8
    // disabled the total is 87, so the same 8 gives 89. In the last case the other seven hold 87
    // and the current station would add 6 + 8 = 14, again 101: it passes only because a disabled
    // station is left out.
    const Case cases[] = {
        { "exactly 100", 0, -1, IDC_GATEWAY_READ_COUNT, "7", false, 7, 6 },
        { "101 refused", 0, -1, IDC_GATEWAY_READ_COUNT, "8", true, 6, 6 },
        { "101 refused on the write side", 1, -1, IDC_GATEWAY_WRITE_COUNT, "8", true, 6, 6 },
        { "disabled stations do not count", 0, 7, IDC_GATEWAY_READ_COUNT, "8", false, 8, 6 },
        { "a disabled current station is not counted", 0, 0, IDC_GATEWAY_WRITE_COUNT, "8", false, 6, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModbusGatewayConfig config = NinetySix();
        config.stations[2].nReadLinks = 8; // 99: one more link makes 100, two more 101
        config.stations[2].nWriteLinks = 7;
        if (c.disabled >= 0)
            config.stations[c.disabled].bEnable = 0;
        const Case* pc = &c;
        const INT_PTR result = RunGateway(config, {
            [pc](DialogScript& d) { OpenStation(d, pc->station); },
            [pc](DialogScript& d) {
                if (pc->refused)
                    MessageBoxScript::ExpectText(kTotalMessage);
                d.Type(pc->field, pc->typed);
            },
            [pc](DialogScript& d) {
                EXPECT_EQ(d.Text(IDC_GATEWAY_READ_COUNT), std::to_string(pc->read)) << "the field shows what is kept";
                EXPECT_EQ(d.Text(IDC_GATEWAY_WRITE_COUNT), std::to_string(pc->write));
                d.Ok();
            },
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(config.stations[c.station].nReadLinks, c.read);
        EXPECT_EQ(config.stations[c.station].nWriteLinks, c.write);
    }
}

// The limit holds for enabling a station as well as for typing a count. Six stations of 12 links
// and one of 16 make 88; station 8 would bring 8 + 6 = 14, which gives 102, so its tick is taken
// back.
TEST(ModbusGatewayDlg, EnablingPastTheLimitIsRefused)
{
    CModbusGatewayConfig config = NinetySix();
    config.stations[7].bEnable = 0;
    config.stations[7].nReadLinks = 8; // 84 enabled + 14 = 98: fine; with 12 more elsewhere 110
    config.stations[7].nWriteLinks = 6;
    config.stations[0].nReadLinks = 8;
    config.stations[0].nWriteLinks = 8; // 84 + 4 = 88; enabling station 8 would make 102
    const INT_PTR result = RunGateway(config, {
        [](DialogScript& d) { OpenStation(d, 7); },
        [](DialogScript& d) {
            MessageBoxScript::ExpectText(kTotalMessage);
            d.Tick(IDC_GATEWAY_ENABLE);
        },
        [](DialogScript& d) {
            EXPECT_EQ(d.Checked(IDC_GATEWAY_ENABLE), 0u);
            EXPECT_EQ(Row(Stations(d), 7), "Slave8: Disable");
            // With fewer links it fits: 88 + 6 + 6 = 100.
            d.Type(IDC_GATEWAY_READ_COUNT, "6");
        },
        [](DialogScript& d) { d.Tick(IDC_GATEWAY_ENABLE); },
        [](DialogScript& d) {
            EXPECT_EQ(Row(Stations(d), 7), "Slave8: #1");
            d.Ok();
        },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(config.stations[7].bEnable, 1);
    EXPECT_EQ(config.stations[7].nReadLinks, 6);
    EXPECT_EQ(config.nSpare, 8);
}

// Station 1 enabled with two read links and one write link.
CModbusGatewayConfig TwoReadOneWrite()
{
    CModbusGatewayConfig config = DefaultConfig();
    config.stations[0].bEnable = 1;
    // Rows past these counts stay in the list but do not open the editor, which the tests below
    // rely on.
    config.stations[0].nReadLinks = 2;
    config.stations[0].nWriteLinks = 1;
    return config;
}

// Goes from link to link: a double-click opens the editor, typed text goes into it, and Enter or a
// click on the list commits. Lower-case digits are accepted and shown in upper case, 1a2 as 1A2.
TEST(ModbusGatewayDlg, LinksAreEditedInPlace)
{
    CModbusGatewayConfig config = TwoReadOneWrite();
    const INT_PTR result = RunGateway(config, {
        [](DialogScript& d) { OpenCell(d, 0, kAddress); },
        [](DialogScript& d) {
            ASSERT_TRUE(EditorShown(d));
            EXPECT_EQ(GetFocus(), Editor(d));
            EXPECT_TRUE(GetWindowLong(Editor(d), GWL_STYLE) & WS_BORDER);
            EXPECT_TRUE(GetWindowLong(Editor(d), GWL_STYLE) & ES_AUTOHSCROLL);
            Input::Text("1a2");
            Input::Key(VK_RETURN);
        },
        [](DialogScript& d) {
            EXPECT_FALSE(EditorShown(d)) << "Enter commits and does not press OK";
            EXPECT_EQ(Row(Links(d), 0), "Read Link 1 | 1A2 | 1");
            OpenCell(d, 1, kLength);
        },
        [](DialogScript& d) {
            // The cell held 1 and ends as 12, so the typed text replaces the editor's content
            // instead of joining it, which would give 112 or 121.
            Input::Text("12");
            Input::Key(VK_RETURN);
        },
        [](DialogScript& d) {
            EXPECT_EQ(Row(Links(d), 1), "Read Link 2 | 0 | 12");
            OpenCell(d, kWriteRow, kAddress);
        },
        [](DialogScript& d) {
            Input::Text("ffff");
            // A click on the list commits too.
            Input::Click(CellPoint(Links(d), 5, 0));
        },
        [](DialogScript& d) {
            EXPECT_FALSE(EditorShown(d));
            EXPECT_EQ(Row(Links(d), kWriteRow), "Write Link 1 | FFFF | 1");
            d.Ok();
        },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(config.stations[0].readLinks[0].nAddress, 0x1A2);
    EXPECT_EQ(config.stations[0].readLinks[1].nLength, 12);
    EXPECT_EQ(config.stations[0].writeLinks[0].nAddress, 0xFFFF);
}

// Each refused text gives one message and leaves the link as it was. OK then closes the dialog
// without a second message, so the refused text is no longer pending.
TEST(ModbusGatewayDlg, RefusedLinkTextsChangeNothing)
{
    struct Case {
        int column;
        const char* typed;
        const char* message;
    };
    // Lengths that are numbers outside 1 to 20 get the range message; texts that are not plain
    // decimal digits get the other one. An address may hold hexadecimal digits alone, at most
    // four, so the G, the fifth digit and the x of 0x are each refused.
    const Case cases[] = {
        { kLength, "0", kLengthMessage },
        { kLength, "21", kLengthMessage },
        { kLength, "65537", kLengthMessage }, // not cut to 16 bits into 1
        { kLength, "12abc", kLengthInvalid },
        { kLength, "-3", kLengthInvalid },
        { kAddress, "1G", kAddressInvalid },
        { kAddress, "12345", kAddressInvalid },
        { kAddress, "0x12", kAddressInvalid },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CModbusGatewayConfig config = TwoReadOneWrite();
        // Values other than the defaults 0 and 1, so that a link reset by the refusal would not
        // pass for one left unchanged.
        config.stations[0].readLinks[0] = { 0x30, 4 };
        const Case* pc = &c;
        const INT_PTR result = RunGateway(config, {
            [pc](DialogScript& d) { OpenCell(d, 0, pc->column); },
            [pc](DialogScript& d) {
                MessageBoxScript::ExpectText(pc->message);
                Input::Text(pc->typed);
                Input::Key(VK_RETURN);
            },
            [](DialogScript& d) {
                EXPECT_EQ(Row(Links(d), 0), "Read Link 1 | 30 | 4");
                d.Ok();
            },
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(config.stations[0].readLinks[0].nAddress, 0x30);
        EXPECT_EQ(config.stations[0].readLinks[0].nLength, 4);
    }
}

// Each double-click is aimed at a cell that must not open, and the step after it checks that no
// editor came up. The result is ignored, since the run ends with Cancel.
TEST(ModbusGatewayDlg, TheEditorOpensOnUsedLinksOfAnEnabledStationOnly)
{
    CModbusGatewayConfig config = TwoReadOneWrite();
    RunGateway(config, {
        [](DialogScript& d) { OpenCell(d, 2, kLength); }, // Read Link 3 with a read count of 2
        [](DialogScript& d) {
            EXPECT_FALSE(EditorShown(d));
            OpenCell(d, kWriteRow + 1, kAddress); // Write Link 2 with a write count of 1
        },
        [](DialogScript& d) {
            EXPECT_FALSE(EditorShown(d));
            OpenCell(d, 0, 0); // the label column
        },
        [](DialogScript& d) {
            EXPECT_FALSE(EditorShown(d));
            OpenStation(d, 1); // disabled, with counts
        },
        [](DialogScript& d) {
            // With a read count of 3, row 0 would be a used link, so the disabled station is the
            // only thing left to keep the editor shut. The count is typed one step after the
            // double-click, when station 2 is current.
            d.Type(IDC_GATEWAY_READ_COUNT, "3");
        },
        [](DialogScript& d) { OpenCell(d, 0, kAddress); },
        [](DialogScript& d) {
            EXPECT_FALSE(EditorShown(d)) << "a disabled station";
            d.Cancel();
        },
    });
}

TEST(ModbusGatewayDlg, AnOpenEditorWritesIntoTheStationItWasOpenedOn)
{
    CModbusGatewayConfig config = TwoReadOneWrite();
    // Both stations are enabled and have equal links, so the edited row is a used link in each and
    // a write into the wrong one would be seen. The copy brings the name along, hence the new one
    // below.
    config.stations[1] = config.stations[0];
    config.stations[1].strName = "Slave2";
    const INT_PTR result = RunGateway(config, {
        [](DialogScript& d) { OpenCell(d, 0, kAddress); },
        [](DialogScript& d) {
            // No Enter here: the click on the other station is what commits. The text has to reach
            // station 1 although station 2 is the current one afterwards.
            Input::Text("55");
            OpenStation(d, 1);
        },
        [](DialogScript& d) {
            EXPECT_FALSE(EditorShown(d));
            EXPECT_EQ(Row(Links(d), 0), "Read Link 1 | 0 | 1") << "Slave2's own link";
            d.Ok();
        },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(config.stations[0].readLinks[0].nAddress, 0x55);
    EXPECT_EQ(config.stations[1].readLinks[0].nAddress, 0);
}

// Enter and OK both commit the open editor. 25 is past the limit of 20, so each of them gives the
// message; after a refusal the cell is opened anew before the next text.
TEST(ModbusGatewayDlg, OkCommitsTheOpenEditorFirst)
{
    CModbusGatewayConfig config = TwoReadOneWrite();
    const INT_PTR result = RunGateway(config, {
        [](DialogScript& d) { OpenCell(d, 1, kLength); },
        [](DialogScript& d) {
            MessageBoxScript::ExpectText(kLengthMessage);
            Input::Text("25");
            Input::Key(VK_RETURN);
        },
        [](DialogScript& d) { OpenCell(d, 1, kLength); },
        [](DialogScript& d) {
            // OK pressed while the editor holds a refused length: the message, and the dialog stays.
            MessageBoxScript::ExpectText(kLengthMessage);
            Input::Text("25");
            d.Ok();
        },
        [](DialogScript& d) { OpenCell(d, 1, kLength); },
        [](DialogScript& d) {
            Input::Text("12");
            // A single press of OK commits 12 and closes the dialog; without the commit the link
            // would go back with its old length.
            d.Ok();
        },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(config.stations[0].readLinks[1].nLength, 12);
}

// The first half works on a dialog object that is never shown: SetFromConfig fills its members,
// the test changes them directly, and CopyToConfig is judged alone. The second half runs the
// dialog and cancels it.
TEST(ModbusGatewayDlg, OnlyTheUsedLinksAndStationsOneToEightGoBack)
{
    CModbusGatewayConfig config = TwoReadOneWrite();
    for (int k = 0; k < 8; ++k) {
        // Each link gets its own address, 0x100 + k or 0x200 + k, so a value found later tells
        // which link it belongs to: 0x102 is read link 3 as it was.
        config.stations[0].readLinks[k] = { 0x100 + k, 2 };
        config.stations[0].writeLinks[k] = { 0x200 + k, 3 };
    }
    config.stations[9].bEnable = 1; // never shown, never counted, never changed
    config.stations[9].strName = "Far";
    CModbusGatewayDlg dlg;
    dlg.SetFromConfig(config);
    for (int k = 0; k < 8; ++k) {
        dlg.m_stations[0].readLinks[k] = { 0x900, 9 };
        dlg.m_stations[0].writeLinks[k] = { 0x900, 9 };
    }
    dlg.m_stations[9].strName = "Changed";
    // The count is set by hand because no dialog runs here. nSpare is expected to be 1 although
    // stations[9] is enabled too.
    dlg.m_nEnabledStations = 1;
    dlg.CopyToConfig(config);
    // With a read count of 2, indexes 0 and 1 go back and index 2 keeps its value; with a write
    // count of 1, only index 0 goes back.
    EXPECT_EQ(config.stations[0].readLinks[1].nAddress, 0x900);
    EXPECT_EQ(config.stations[0].readLinks[2].nAddress, 0x102) << "past the read count";
    EXPECT_EQ(config.stations[0].writeLinks[0].nLength, 9);
    EXPECT_EQ(config.stations[0].writeLinks[1].nLength, 3) << "past the write count";
    EXPECT_EQ(config.stations[9].strName, CString("Far"));
    EXPECT_EQ(config.nSpare, 1);

    // Cancel: the opener copies nothing, whatever was typed.
    CModbusGatewayConfig before = TwoReadOneWrite();
    CModbusGatewayConfig cancelled = before;
    const INT_PTR result = RunGateway(cancelled, {
        [](DialogScript& d) { d.Type(IDC_GATEWAY_STATION_ID, "99"); },
        [](DialogScript& d) { d.Cancel(); },
    });
    EXPECT_EQ(result, IDCANCEL);
    // 99 is within 1 to 255 and raises no message; it is dropped because RunGateway copies back on
    // IDOK alone.
    EXPECT_EQ(cancelled.stations[0].nStationId, before.stations[0].nStationId);
}

// A stored count can be larger than the eight read links a station shows. It appears as it is, 12
// and not 8, and so does the stored length of 40, while the read links still end at row 7. The
// range of the count is enforced when OK reads the fields.
TEST(ModbusGatewayDlg, CountsFromAnOldProjectAreShownAndNeverReadPastEightLinks)
{
    CModbusGatewayConfig config = DefaultConfig();
    config.stations[0].bEnable = 1;
    config.stations[0].nReadLinks = 12;
    config.stations[0].readLinks[7] = { 0x77, 40 };
    const INT_PTR result = RunGateway(config, { [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_GATEWAY_READ_COUNT), "12");
        EXPECT_EQ(Row(Links(d), 7), "Read Link 8 | 77 | 40");
        MessageBoxScript::ExpectText("Please enter an integer between 0 and 8.");
        d.Ok();
    },
        [](DialogScript& d) {
            // OK read the fields: 12 is outside 0~8, so the dialog stays until it is mended.
            d.Type(IDC_GATEWAY_READ_COUNT, "8");
        },
        [](DialogScript& d) { d.Ok(); } });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(config.stations[0].nReadLinks, 8);
    EXPECT_EQ(config.stations[0].readLinks[7].nAddress, 0x77);
}

} // namespace
