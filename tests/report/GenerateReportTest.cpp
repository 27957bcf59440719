// File > Generate Report through the running program and the program's own spreadsheet server: the workbook it
// saves in the documents folder, read back apart from the writer, and what the user is told when something fails.
#include "NodeCommandsFixture.h"

#include "afx/afx.h"
#include "model/NetworkConfig.h"
#include "report/GenerateReportDlg.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/FixtureFiles.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/ShellRecorder.h"
#include "support/SourcePaths.h"
#include "support/XlsxReader.h"
#include "win/ole/spreadsheet.h"
#include "win/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace apptest;
using testsupport::DialogScript;
using testsupport::Install;
using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::XlsxBook;
using testsupport::XlsxSheet;

// An EDS file of vendor 1, device type 2, the given product code, revision 1.1; the [Device] lines and the
// parameter sections are the caller's.
std::string EdsName(int productCode)
{
    // Five groups of four hexadecimal digits: product code 40 gives 00010002002800010001.eds.
    char name[32];
    std::snprintf(name, sizeof name, "%04X%04X%04X%04X%04X.eds", 1, 2, productCode, 1, 1);
    return name;
}

std::string Device(const std::string& prodCode, bool vendor = true)
{
    // The [Device] section comes last, so callers append their own sections after it. The product
    // code is passed as text so that a test can choose its notation, such as 0x0010 or 16.
    std::string text = "[File]\n\tDescText = \"test\";\n[Device]\n";
    if (vendor)
        text += "\tVendCode = 1;\n\tVendName = \"Acme Controls\";\n";
    text += "\tProdType = 2;\n\tProdTypeStr = \"AC Drive\";\n";
    // An empty code leaves the line out altogether; IdentityTexts expects the report to show 0
    // then.
    if (!prodCode.empty())
        text += "\tProdCode = " + prodCode + ";\n";
    text += "\tMajRev = 1;\n\tMinRev = 1;\n\tProdName = \"EDS name\";\n";
    return text;
}

// One parameter entry on one line: descriptor, name, minimum, maximum, default.
std::string Param(int n, const std::string& descriptor, const std::string& name, int min, int max, int def)
{
    // The tests use two descriptors: 0x0010 is reported as R and 0 as R/W. The closing numbers are
    // the same for every entry and follow the minimum, maximum and default.
    return "\tParam" + std::to_string(n) + " = 0,6,\"20 0F 24 01 30 01\"," + descriptor + ",0xC7,2,\"" + name
        + "\",\"\",\"help\"," + std::to_string(min) + "," + std::to_string(max) + "," + std::to_string(def)
        + ",1,1,1,0,0,0,0,0,0;\n";
}

// Runs the report as a user would. Place puts nodes on the canvas and selects them, Report opens
// the dialog by its shortcut and confirms it, and Read loads the numbered workbook that was saved.
// Expected dialogs and message boxes have to be queued before the key press, because the modal
// dialog runs while the keys are being handled.
class GenerateReportTest : public NodeCommandsTest {
protected:
    void SetUp() override { Start(); }

    CNodeConfig& Place(CNetworkConfig& net, int position, int address, int productCode, bool selected = true)
    {
        // The canvas maps a slot to a node address, while the selection holds slots, not
        // addresses. Node 9 in slot 2 gives m_canvasOrder[2] = 9 and m_selection[2] = 2.
        net.m_canvasOrder[position] = static_cast<BYTE>(address);
        if (selected)
            net.m_selection[position] = static_cast<BYTE>(position);
        CNodeConfig& node = net.m_nodes[address];
        // These numbers must match the ones EdsName builds its file name from, or the node's EDS
        // file is not found.
        node.m_nVendorId = 1;
        node.m_nDeviceType = 2;
        node.m_nProductCode = productCode;
        node.m_nMajorRev = 1;
        node.m_nMinorRev = 1;
        // Differs from the file's "EDS name" on purpose: the report's product name has to come
        // from the node.
        node.m_strName.Format("Drive %d", address);
        // The selection is kept in two places, the slots in the network and this flag in the view,
        // so both are set.
        m_pView->m_canvas.bHasSelection = TRUE;
        return node;
    }

    void Keys(const std::string& chord)
    {
        // The chord goes to the window with the focus, and pumping lets the program act on it
        // before the test goes on.
        m_pView->SetFocus();
        Input::Chord(chord);
        testsupport::Pump();
    }

    // Ctrl+R, the report type picked, OK; the dialog is expected to close.
    void Report(bool brief = false)
    {
        bool shown = false;
        DialogScript::Expect("Generate Report", [&](DialogScript& d) {
            shown = true;
            // Detailed is preselected at every opening, so only the brief report needs a click.
            EXPECT_EQ(d.Checked(IDC_REPORT_DETAILED), 1u);
            if (brief)
                d.Tick(IDC_REPORT_BRIEF);
            d.Ok();
        });
        Keys("Ctrl+R");
        // Without this, a shortcut that opened no dialog would show up only later, as a workbook
        // that cannot be read.
        EXPECT_TRUE(shown);
    }

    static std::string Workbook(int n) { return HostPath("C:\\Documents\\Book" + std::to_string(n) + ".xlsx"); }

    static XlsxSheet Read(int n)
    {
        XlsxBook book;
        std::string why;
        EXPECT_TRUE(testsupport::ReadXlsx(Workbook(n), book, why)) << why;
        // An empty sheet lets the caller's checks fail one by one instead of indexing an empty
        // vector.
        if (book.sheets.empty())
            return {};
        EXPECT_EQ(book.sheets.size(), 1u);
        EXPECT_EQ(book.sheets[0].name, "Sheet1");
        return book.sheets[0];
    }

    // Column widths in characters: the file keeps each with the cell padding the format adds.
    static std::map<int, int> Widths(const XlsxSheet& sheet)
    {
        std::map<int, int> widths;
        for (const auto& [column, width] : sheet.widths)
            widths[column] = static_cast<int>(width);
        return widths;
    }

    // What the independent reader sees, one line each (tests/report/read_workbook.py).
    static std::vector<std::string> IndependentRead(int n)
    {
        std::vector<std::string> lines;
        // Debian's interpreter, where the reader's package is installed.
        const std::string reader = testsupport::SourceFile("tests/report/read_workbook.py");
        // Error output is merged into the lines, so when the script fails the check on pclose can
        // print its last message.
        const std::string command = "/usr/bin/python3 " + reader + " '" + Workbook(n) + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        if (pipe == nullptr)
            return lines;
        char buffer[4096];
        std::string line;
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            // fgets returns at most 4095 characters at a time, so a longer line is joined from
            // pieces until its newline arrives.
            line += buffer;
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
                lines.push_back(line);
                line.clear();
            }
        }
        // Waits for the script to end and requires exit status 0.
        EXPECT_EQ(::pclose(pipe), 0) << (lines.empty() ? "" : lines.back());
        return lines;
    }
};

TEST_F(GenerateReportTest, DetailedBlocksFollowTheCanvasThenAscendingAddresses)
{
    Install("EDS/" + EdsName(1),
        Device("1") + "[Params]\n" + Param(1, "0x0010", "Speed", 0, 100, 7) + Param(2, "0", "Ramp", 0, 10, 3));
    CNetworkConfig& net = NewNetwork();
    // Slot order and address order disagree here: node 9 stands before node 7, so the order of the
    // blocks shows which one the report follows.
    Place(net, 2, 9, 1);
    Place(net, 5, 7, 1);
    Report();

    const XlsxSheet sheet = Read(1);
    EXPECT_EQ(sheet.At("A1").text, "Detailed report for selected device");
    EXPECT_EQ(sheet.At("A1").horizontal, "center");
    EXPECT_EQ(sheet.At("A3").text, "Node 09  Device Properties");
    EXPECT_EQ(sheet.At("B5").text, "09");
    // Stored as a number, the address would lose its leading zero.
    EXPECT_TRUE(sheet.At("B5").isText);
    EXPECT_EQ(sheet.At("A13").text, "Node 09  Parameters");
    EXPECT_EQ(sheet.At("A15").text, "ID");
    EXPECT_EQ(sheet.At("D15").text, "Value");
    // Parameter n stands in row 15 + n of the first block. The node has no stored values, so the
    // default 7 is shown.
    EXPECT_EQ(sheet.At("A16").text, "1");
    EXPECT_EQ(sheet.At("B16").text, "R");
    EXPECT_EQ(sheet.At("C16").text, "Speed");
    EXPECT_EQ(sheet.At("D16").text, "7");
    EXPECT_EQ(sheet.At("B17").text, "R/W");
    // The second block starts 16 + 2 rows below the first.
    EXPECT_EQ(sheet.At("A21").text, "Node 07  Device Properties");
    EXPECT_EQ(sheet.At("B23").text, "07");
    EXPECT_EQ(Widths(sheet), (std::map<int, int> { { 1, 12 }, { 2, 8 }, { 3, 30 }, { 4, 32 } }));
    for (const char* merge : { "A1:D1", "A3:D3", "B5:D5", "B11:D11", "A13:D13", "A21:D21" })
        EXPECT_NE(std::find(sheet.merges.begin(), sheet.merges.end(), merge), sheet.merges.end()) << merge;
    // A property range is framed on its outer edges only.
    EXPECT_EQ(sheet.At("B6").left, "thin");
    // Row 6 merges B to D: the inner edge of B has no line, while D closes the right side and C
    // carries the top and bottom.
    EXPECT_EQ(sheet.At("B6").right, "");
    EXPECT_EQ(sheet.At("D6").right, "thin");
    EXPECT_EQ(sheet.At("C6").top, "thin");
    EXPECT_EQ(sheet.At("C6").bottom, "thin");
    EXPECT_EQ(sheet.At("A6").horizontal, "left");
    EXPECT_EQ(sheet.At("A6").vertical, "center");
    // One request to open the saved file, made with its Windows path and not the host's.
    const auto shell = testsupport::ShellRecorder::Calls();
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].verb, "open");
    EXPECT_EQ(shell[0].file, "C:\\Documents\\Book1.xlsx");
    // The report must have released every server object by the time the dialog has closed.
    EXPECT_EQ(win::ole::spreadsheet::LiveObjects(), 0);

    // After View > Refresh the blocks follow ascending addresses; the first workbook stays as it was.
    const std::string first = testsupport::ReadHostFile(Workbook(1));
    Keys("F5");
    // After the refresh the two nodes are selected through slots 0 and 1, so the selection is set
    // again for both.
    for (int k = 0; k < 2; ++k)
        net.m_selection[k] = static_cast<BYTE>(k);
    m_pView->m_canvas.bHasSelection = TRUE;
    Report(true);
    EXPECT_EQ(testsupport::ReadHostFile(Workbook(1)), first);
    const XlsxSheet brief = Read(2);
    EXPECT_EQ(brief.At("A1").text, "Brief report for selected device");
    EXPECT_EQ(brief.At("A3").text, "Node 07 Brief information");
    EXPECT_EQ(brief.At("B5").text, "07");
    // A brief block has no parameter table, so the next one starts 11 rows below: 3 + 11 = 14.
    EXPECT_EQ(brief.At("A14").text, "Node 09 Brief information");
    EXPECT_EQ(Widths(brief), (std::map<int, int> { { 1, 12 }, { 2, 30 } }));
    EXPECT_EQ(brief.RowsWithText(), (std::vector<int> { 1, 3, 5, 6, 7, 8, 9, 10, 11, 14, 16, 17, 18, 19, 20, 21, 22 }));
}

// Three brief blocks start at rows 3, 14 and 25, so the same field is found 11 rows further down
// each time: the product codes are in B8, B19 and B30.
TEST_F(GenerateReportTest, IdentityTexts)
{
    Install("EDS/" + EdsName(1), Device("0x0010"));
    Install("EDS/" + EdsName(2), Device("16", false));
    Install("EDS/" + EdsName(3), Device(""));
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 1, 1);
    Place(net, 1, 2, 2).m_strName = "Pump \xE9tage"; // a Windows-1252 byte
    Place(net, 2, 3, 3);
    Report(true);
    const XlsxSheet sheet = Read(1);
    EXPECT_EQ(sheet.At("B6").text, "Acme Controls(1)");
    EXPECT_EQ(sheet.At("B7").text, "AC Drive(2)");
    // The code is taken from the file and shown in decimal: the file says 0x0010, although the
    // node itself holds 1.
    EXPECT_EQ(sheet.At("B8").text, "16");
    EXPECT_EQ(sheet.At("B9").text, "Drive 1");
    EXPECT_EQ(sheet.At("B10").text, "1");
    // This file gives neither vendor name nor code, so both parts of "name(code)" are empty.
    EXPECT_EQ(sheet.At("B17").text, "()");
    EXPECT_EQ(sheet.At("B19").text, "16");
    // The Windows-1252 byte E9 has become the UTF-8 pair C3 A9.
    EXPECT_EQ(sheet.At("B20").text, "Pump \xC3\xA9tage");
    EXPECT_EQ(sheet.At("B30").text, "0");
}

TEST_F(GenerateReportTest, ParameterTable)
{
    // [EnumPar] before [Params]; entries 1, 2 and 5, one written on one line with blanks after its commas, one
    // spread over lines; 9 before a last 3.
    const std::string multiLine = "\tParam5 =\n\t\t0, 6, \"20 0F 24 05 30 01\",\n\t\t0x0010, 0xC7, 2,\n"
                                  "\t\t\"Mode\", \"\", \"help\",\n\t\t0, 3, 2,\n\t\t1, 1, 1, 0, 0, 0, 0, 0, 0;\n";
    Install("EDS/" + EdsName(1),
        Device("1") + "[EnumPar]\n\tParam1 = \"Off\", \"On\", \"Auto\";\n\tParam5 = \"A\",\"B\",\"C\",\"D\";\n"
            + "[Params]\n" + Param(1, "0", "Switch", 0, 2, 0)
            + "\tParam2 = 0, 6, \"20 0F 24 02 30 01\", 0, 0xC7, 2, \"Spaced Name\", \"\", \"help\", 5, 9, 6, 1, 1, 1, "
              "0, 0, 0, 0, 0, 0;\n"
            + multiLine);
    // Entry 9 stands before entry 3, so neither the last number nor the number of entries gives
    // the right count.
    Install("EDS/" + EdsName(2),
        Device("2") + "[Params]\n" + Param(9, "0", "Nine", 0, 9, 9) + Param(3, "0", "Three", 0, 9, 3));
    CNetworkConfig& net = NewNetwork();
    CNodeConfig& stored = Place(net, 0, 4, 1);
    // Only this node gets the flag and stored values; node 6 goes without and shows its file's
    // defaults. m_params counts from 0, so index 4 belongs to Param5.
    stored.m_nNodeFlag = 1;
    stored.m_params[0].m_nValue = 1; // "On"
    stored.m_params[1].m_nValue = 2; // below the minimum 5: the bare number
    stored.m_params[4].m_nValue = 3; // "D"
    Place(net, 1, 6, 2);
    Report();
    const XlsxSheet sheet = Read(1);
    EXPECT_EQ(sheet.At("C16").text, "Switch");
    // The value picks the text counting from 0: 1 in "Off", "On", "Auto" is "On", followed by the
    // number in brackets.
    EXPECT_EQ(sheet.At("D16").text, "On(1)");
    EXPECT_EQ(sheet.At("C17").text, "Spaced Name");
    EXPECT_EQ(sheet.At("D17").text, "2");
    // Numbers 3 and 4 have no entry. Their rows stay blank instead of closing up, so parameter 5
    // keeps row 20.
    EXPECT_EQ(sheet.At("A18").text, "");
    EXPECT_EQ(sheet.At("A19").text, "");
    EXPECT_EQ(sheet.At("A20").text, "5");
    EXPECT_EQ(sheet.At("B20").text, "R");
    EXPECT_EQ(sheet.At("C20").text, "Mode");
    EXPECT_EQ(sheet.At("D20").text, "D(3)");
    // Parameter count 5: the next block 21 rows below; its count is the largest number read, 9.
    EXPECT_EQ(sheet.At("A24").text, "Node 06  Device Properties");
    // The second block starts at 24 and its parameter 1 would be in row 37, which puts parameter 3
    // in row 39 and parameter 9 in row 45.
    EXPECT_EQ(sheet.At("C39").text, "Three");
    EXPECT_EQ(sheet.At("D39").text, "3");
    EXPECT_EQ(sheet.At("C45").text, "Nine");
    EXPECT_EQ(sheet.At("D45").text, "9"); // no stored values: the default
}

TEST_F(GenerateReportTest, MissingEdsFilesAreWarnedAboutAndLeftOut)
{
    Install("EDS/" + EdsName(1), Device("1"));
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 3, 1);
    // No file is installed for product code 40, so this node is the one warned about.
    Place(net, 1, 5, 40);
    MessageBoxScript::ExpectText(
        "*** Warning: The EDS file of node 5 has not found, it cannot generate report for this node.");
    Report(true);
    const XlsxSheet one = Read(1);
    EXPECT_EQ(one.At("A3").text, "Node 03 Brief information");
    // Row 14 is where a second brief block would start.
    EXPECT_EQ(one.At("A14").text, "");

    // Clears slot 0, leaving node 5 as the only selected node. The report is still saved, but
    // holds nothing except its title row.
    net.m_selection[0] = CNetworkConfig::kEmpty;
    MessageBoxScript::ExpectText(
        "*** Warning: The EDS file of node 5 has not found, it cannot generate report for this node.");
    Report();
    EXPECT_EQ(Read(2).RowsWithText(), std::vector<int> { 1 });
}

TEST_F(GenerateReportTest, AnIndependentReaderSeesTheSameWorkbook)
{
    Install("EDS/" + EdsName(1),
        Device("1") + "[EnumPar]\n\tParam1 = \"Off\",\"On\";\n[Params]\n" + Param(1, "0", "Switch", 0, 1, 1));
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 7, 1).m_strName = "Caf\xE9";
    Report();
    const std::vector<std::string> lines = IndependentRead(1);
    // The cells come row by row, then the merges in text order, which puts A13:D13 before A1:D1
    // because '3' sorts before ':'. The column widths follow.
    const std::vector<std::string> expected = {
        "sheet Sheet1",
        "Sheet1!A1=text:Detailed report for selected device",
        "Sheet1!A3=text:Node 07  Device Properties",
        "Sheet1!A5=text:NodeAddress : ",
        "Sheet1!B5=text:07",
        "Sheet1!A6=text:Vendor : ",
        "Sheet1!B6=text:Acme Controls(1)",
        "Sheet1!A7=text:DeviceType : ",
        "Sheet1!B7=text:AC Drive(2)",
        "Sheet1!A8=text:ProdCode : ",
        "Sheet1!B8=text:1",
        "Sheet1!A9=text:ProdName : ",
        "Sheet1!B9=text:Caf\xC3\xA9",
        "Sheet1!A10=text:Major Rev : ",
        "Sheet1!B10=text:1",
        "Sheet1!A11=text:Min Rev : ",
        "Sheet1!B11=text:1",
        "Sheet1!A13=text:Node 07  Parameters",
        "Sheet1!A15=text:ID",
        "Sheet1!B15=text:Type",
        "Sheet1!C15=text:ParaName",
        "Sheet1!D15=text:Value",
        "Sheet1!A16=text:1",
        "Sheet1!B16=text:R/W",
        "Sheet1!C16=text:Switch",
        "Sheet1!D16=text:On(1)",
        "merge A13:D13",
        "merge A1:D1",
        "merge A3:D3",
        "merge B10:D10",
        "merge B11:D11",
        "merge B5:D5",
        "merge B6:D6",
        "merge B7:D7",
        "merge B8:D8",
        "merge B9:D9",
        "width A 12",
        "width B 8",
        "width C 30",
        "width D 32",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(GenerateReportTest, FailuresAreToldAndTheDialogStaysOpen)
{
    // Thirty parameters: a report of some six hundred calls.
    std::string params = "[Params]\n";
    // Thirty entries fill rows 16 to 45, enough for call 500 to fall among them.
    for (int n = 1; n <= 30; ++n)
        params += Param(n, "0", "P" + std::to_string(n), 0, 1, 1);
    Install("EDS/" + EdsName(1), Device("1") + params);
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 7, 1);
    // Expects the dialog twice: first OK is pressed, and after the failure's message box the same
    // dialog must still be visible. The caller queues the message box first. The flag is shared
    // with the script's handler, which keeps its own reference to it.
    const auto reportExpectingOpen = [&] {
        auto stayed = std::make_shared<bool>(false);
        DialogScript::Expect("Generate Report", [](DialogScript& d) { d.Ok(); });
        // The box answered, the dialog is idle again: still open, and it can be cancelled.
        DialogScript::Expect("Generate Report", [stayed](DialogScript& d) {
            *stayed = ::IsWindowVisible(d.Dialog()) != FALSE;
            // Needed to end the modal dialog, otherwise the key press below would not return.
            d.Cancel();
        });
        Keys("Ctrl+R");
        EXPECT_TRUE(*stayed);
    };

    // The server refusing call k: its box, every object released, what was written saved.
    struct Case {
        int k;
        bool written;     // a workbook was added before the failure
        std::string a1;   // its title, when it was written before
        // Only compared with 0, to say whether the range of rows is checked; the 100 below is not
        // an expected row.
        int lastRow;      // the last row with text
    };
    // Workbooks saved so far, which is also the number of the latest one.
    int books = 0;
    // Call 1 fails before a workbook exists, call 5 after it was added but before its title is
    // written, and call 500 among the parameter rows.
    for (const Case& c : { Case { 1, false, "", 0 }, Case { 5, true, "", 0 },
             Case { 500, true, "Detailed report for selected device", 100 } }) {
        SCOPED_TRACE(c.k);
        win::ole::spreadsheet::FailCall(c.k, DISP_E_EXCEPTION, "Book server", "Cell refused.");
        MessageBoxScript::ExpectText("Cell refused.");
        reportExpectingOpen();
        // Switches the refusal off again before the results are looked at.
        win::ole::spreadsheet::FailCall(0, S_OK);
        EXPECT_EQ(win::ole::spreadsheet::LiveObjects(), 0);
        if (c.written) {
            ++books;
            const XlsxSheet sheet = Read(books);
            EXPECT_EQ(sheet.At("A1").text, c.a1);
            const std::vector<int> rows = sheet.RowsWithText();
            // Stopped part of the way through the parameter rows (16 to 45).
            if (c.lastRow != 0) {
                ASSERT_FALSE(rows.empty());
                // Strictly between the first and last parameter row: some were written, but not
                // all.
                EXPECT_GT(rows.back(), 16);
                EXPECT_LT(rows.back(), 45);
            }
        }
        // No workbook beyond the counted ones. For call 1 this is Book1 itself, so a failure that
        // early leaves no file.
        EXPECT_FALSE(std::filesystem::exists(Workbook(books + 1)));
    }
    // A failure without exception information: the framework's OLE exception box.
    win::ole::spreadsheet::FailCall(3, DISP_E_TYPEMISMATCH);
    MessageBoxScript::ExpectText("Type mismatch.");
    reportExpectingOpen();
    // This failure also comes after a workbook was added, so it takes a number and the last check
    // has to look one further.
    ++books;

    // No spreadsheet application: our box before any automation call.
    const win::ole::ClassFactory server
        = win::ole::RegisterAutomationClass("excel.application", win::ole::spreadsheet::kClsid, {});
    MessageBoxScript::Expect(IDS_REPORT_NO_SPREADSHEET);
    reportExpectingOpen();
    // Put back so that the next case fails for want of a selected network and not for want of a
    // server.
    win::ole::RegisterAutomationClass("excel.application", win::ole::spreadsheet::kClsid, server);

    // No selected network: nothing written.
    g_selectedNetwork = -1;
    MessageBoxScript::Expect(IDS_NO_NODE_SELECTED);
    reportExpectingOpen();
    // Neither of the last two cases may have written anything: three workbooks are counted, so
    // Book4 must not exist.
    EXPECT_FALSE(std::filesystem::exists(Workbook(books + 1)));
}

TEST_F(GenerateReportTest, ADocumentsFolderThatIsAFileIsReportedAndLeavesNoTemporaryFile)
{
    Install("EDS/" + EdsName(1), Device("1"));
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 7, 1);
    const std::string documents = HostPath("C:\\Documents");
    // A plain file takes the folder's place, so no workbook can be created under that path.
    std::filesystem::remove_all(documents);
    std::ofstream(documents) << "not a folder";
    const std::string parent = std::filesystem::path(documents).parent_path();
    // Counting the parent's entries before and after shows whether a temporary file was left
    // beside the blocked folder.
    const auto before = std::distance(std::filesystem::directory_iterator(parent), {});
    MessageBoxScript::ExpectContaining("The workbook cannot be saved as C:\\Documents\\Book1.xlsx.");
    // Unlike a failing automation call, a failed save still lets the dialog close, which Report
    // relies on.
    Report(true);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(parent), {}), before);
    // Nothing was saved, so nothing may be opened.
    EXPECT_TRUE(testsupport::ShellRecorder::Calls().empty());
    EXPECT_EQ(testsupport::ReadHostFile(documents), "not a folder");
}

// Two desktops with no program for the workbook: one with no opener at all, and one whose opener is there but that
// has no program for the workbook's type.
TEST_F(GenerateReportTest, NoProgramToOpenTheWorkbookNamesTheSavedFile)
{
    Install("EDS/" + EdsName(1), Device("1"));
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 7, 1);
    // A workbook of another day keeps its name: the report takes the next one.
    std::filesystem::create_directories(HostPath("C:\\Documents"));
    // Book1 is taken, so the two rounds below save Book2 and Book3.
    std::ofstream(Workbook(1)) << "older report";
    for (const bool noOpener : { true, false }) {
        SCOPED_TRACE(noOpener ? "nothing named xdg-open on the path" : "no program for the workbook's type");
        testsupport::TestDesktop desktop("exit 0");
        desktop.Type("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "*.xlsx");
        desktop.Program("viewer.desktop", "text/html;");
        // In the round without an opener a program for the workbook is installed, so that only the
        // absent opener can cause the message. The other round has just the HTML viewer.
        if (noOpener)
            desktop.Program("sheet.desktop", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;");
        const int book = noOpener ? 2 : 3;
        const std::string path = std::getenv("PATH");
        if (noOpener) {
            // A folder name that should not exist, so a search of the path finds no command. The
            // real value is saved above and put back after the report.
            const std::string empty = HostPath(DrivePath("empty\\x")) + "-none";
            ::setenv("PATH", empty.c_str(), 1);
            win::SetShellOpenerForTesting({});
        }
        MessageBoxScript::ExpectContaining("C:\\Documents\\Book" + std::to_string(book) + ".xlsx");
        Report(true);
        ::setenv("PATH", path.c_str(), 1);
        // Checked inside the loop, so a box that did not appear is reported for its own round.
        MessageBoxScript::CheckAllAnswered();
        // Failing to open the workbook does not undo the save: the file named in the message is
        // complete and readable.
        EXPECT_EQ(Read(book).At("A3").text, "Node 07 Brief information");
    }
    EXPECT_EQ(testsupport::ReadHostFile(Workbook(1)), "older report");
}

TEST_F(GenerateReportTest, TheDialogHoldsItsOptionsAndCancelOrEscWriteNothing)
{
    Install("EDS/" + EdsName(1), Device("1"));
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 7, 1);
    for (const char* how : { "click Cancel", "Esc" }) {
        SCOPED_TRACE(how);
        DialogScript::Expect("Generate Report", [&](DialogScript& d) {
            std::vector<std::string> texts;
            // Walks the child windows in their sibling order, so the comparison below covers the
            // order of the controls as well as their texts.
            for (HWND child = ::GetWindow(d.Dialog(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                texts.push_back(WindowText(child));
            EXPECT_EQ(texts, (std::vector<std::string> { "OK", "Cancel",
                                 "Select the radio button to define the region of report you wish to generate",
                                 "Options", "Generate detailed  report for  the  selected device",
                                 "Generate brief report for selected device" }));
            EXPECT_EQ(d.Checked(IDC_REPORT_DETAILED), 1u);
            EXPECT_EQ(d.Checked(IDC_REPORT_BRIEF), 0u);
            // 197 x 88 dialog units.
            RECT client;
            ::GetClientRect(d.Dialog(), &client);
            // MapDialogRect converts with the dialog's own font, so the expected size in pixels is
            // right whatever that font measures.
            RECT units = { 0, 0, 197, 88 };
            ::MapDialogRect(d.Dialog(), &units);
            EXPECT_EQ(client.right, units.right);
            EXPECT_EQ(client.bottom, units.bottom);
            if (std::string(how) == "Esc")
                d.Key("Esc");
            else
                d.Cancel();
        });
        Keys("Ctrl+R");
    }
    // Checked after both ways of leaving; a report written in either round would have taken the
    // name Book1.
    EXPECT_FALSE(std::filesystem::exists(HostPath("C:\\Documents\\Book1.xlsx")));
    EXPECT_EQ(win::ole::spreadsheet::LiveObjects(), 0);
}

} // namespace
