// The RTU IO Mapping dialog: the rows of the input and output lists in their order (status and control words,
// special-module links named from the RCF files, digital point groups, gateway links), their word and byte offsets,
// and one box for a module whose file is missing.
#include "RtuTestSupport.h"

#include "resources/resource.h"
#include "rtu/RtuIoMappingDlg.h"
#include "support/DialogScript.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::ListRows;
using testsupport::MessageBoxScript;

using Rows = std::vector<std::string>;

struct Lists {
    Rows input;
    Rows output;
    bool inputScrolls = false;
};

// Rows without their state marks.
Rows Cells(HWND list)
{
    Rows rows = ListRows(list);
    // The mark takes two characters. substr throws for a row shorter than that, so this relies on
    // ListRows putting the mark on every row.
    for (std::string& row : rows)
        row = row.substr(2);
    return rows;
}

// Runs the dialog once and copies what its lists show. The copy is made inside the script because
// the list windows are gone when DoModal returns; the checks common to every opening are made
// there too.
Lists Open(CRtuIoMappingDlg& dlg)
{
    Lists lists;
    DialogScript::Expect("RTU IO Mapping", [&lists](DialogScript& d) {
        lists.input = Cells(d.Item(IDC_RTU_INPUT_MAPPING));
        lists.output = Cells(d.Item(IDC_RTU_OUTPUT_MAPPING));
        lists.inputScrolls = (GetWindowLong(d.Item(IDC_RTU_INPUT_MAPPING), GWL_STYLE) & WS_VSCROLL) != 0;
        EXPECT_EQ(testsupport::ListColumns(d.Item(IDC_RTU_INPUT_MAPPING)),
            (Rows { "ID:60:left", "Description:130:left", "W:30:left", "B:30:left" }));
        EXPECT_FALSE(d.Enabled(IDC_RTU_EXPORT_FILE)) << "Export File has no function";
        EXPECT_EQ(d.Text(IDOK), "Close");
        d.Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return lists;
}

TEST(RtuIoMappingDlg, DigitalPointsInOctalGroupsOfSixteen)
{
    struct Case {
        int points;
        Rows input;
    };
    // Only whole groups of 8 points are listed, so 12 points show the same row as 8. The names are
    // octal: the fifth group of 72 points starts at point 64, which is X100, and its 8 points end
    // at X107. It is word 4, and the byte offset is twice the word.
    const Case cases[] = {
        { 0, {} },
        { 8, { "DI(X) | X0-X7 | 0 | 0" } },
        { 12, { "DI(X) | X0-X7 | 0 | 0" } },
        { 16, { "DI(X) | X0-X17 | 0 | 0" } },
        { 24, { "DI(X) | X0-X17 | 0 | 0", " | X20-X27 | 1 | 2" } },
        { 72,
            { "DI(X) | X0-X17 | 0 | 0", " | X20-X37 | 1 | 2", " | X40-X57 | 2 | 4", " | X60-X77 | 3 | 6",
                " | X100-X107 | 4 | 8" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        CRtuIoMappingDlg dlg;
        dlg.m_nDiPoints = static_cast<BYTE>(c.points);
        dlg.m_nDoPoints = static_cast<BYTE>(c.points);
        const Lists lists = Open(dlg);
        EXPECT_EQ(lists.input, c.input);
        // The output rows are made from the input rows: every X becomes Y first, and only then is
        // the DI(Y) at the start of a row turned into DO(Y). The search looks for the text the
        // first step leaves, so the order matters.
        Rows output = c.input;
        for (std::string& row : output) {
            for (char& ch : row)
                ch = ch == 'X' ? 'Y' : ch;
            if (row.rfind("DI(Y)", 0) == 0)
                row.replace(0, 5, "DO(Y)");
        }
        EXPECT_EQ(lists.output, output);
    }
}

TEST(RtuIoMappingDlg, WordsInTheirOrderWithModulesNamedFromTheirFiles)
{
    rtutest::InstallSampleModels();
    CRtuIoMappingDlg dlg;
    dlg.m_bControlStatusWords = 1;
    dlg.m_nDiPoints = 8;
    dlg.m_nSpecialModules = 2;
    RtuModuleEntry& analogIn = dlg.m_modules[0];
    analogIn.nCode = rtutest::kAnalogIn;
    analogIn.nInputLinks = 1;
    // Input CR 1 with a length of 3 gives one row for each of CR 1, 2 and 3, named from the
    // module's file. Only the first row of a module carries its slot and model.
    analogIn.links[0] = { 0x01, 3, 0, 0 }; // InputRange, Average, Calibrate
    RtuModuleEntry& analogOut = dlg.m_modules[1];
    analogOut.nCode = rtutest::kAnalogOut;
    analogOut.nOutputLinks = 1;
    // The last two values are the output side: CR 0x20 and a length of 2, hence CH1Output and
    // CH2Output. The slot number stays 2 in the output list although slot 1 has no rows there.
    analogOut.links[0] = { 0, 0, 0x20, 2 };
    dlg.m_modules[2].nCode = rtutest::kAnalogIn; // past the module count: not listed
    dlg.m_modules[2].nInputLinks = 1;
    dlg.m_modules[2].links[0] = { 0x01, 1, 0, 0 };
    dlg.m_nMajorRevision = 1;
    dlg.m_nMinorRevision = 3;
    dlg.m_gateway.SetDefaults();
    CModbusGatewayStation& slave1 = dlg.m_gateway.stations[0];
    slave1.bEnable = 1;
    slave1.nReadLinks = 1;
    slave1.readLinks[0] = { 0x100, 2 };
    slave1.nWriteLinks = 1;
    slave1.writeLinks[0] = { 0xFFFF, 1 };
    CModbusGatewayStation& slave2 = dlg.m_gateway.stations[1]; // disabled: not listed
    slave2.nReadLinks = 1;
    // The gateway's rows depend on this count as well as on the enable byte of the station.
    dlg.m_gateway.nSpare = 1;

    const Lists lists = Open(dlg);
    // The word offset runs on through all the groups. The 8 digital points fill only half of word
    // 4, yet the gateway still starts at word 5.
    EXPECT_EQ(lists.input, (Rows {
                               "RTU | Status Word | 0 | 0",
                               "1-[KMQAD04-LX] | InputRange | 1 | 2",
                               " | Average | 2 | 4",
                               " | Calibrate | 3 | 6",
                               "DI(X) | X0-X7 | 4 | 8",
                               "Slave1 | 0100H | 5 | 10",
                               "Slave1 | 0101H | 6 | 12",
                           }));
    EXPECT_EQ(lists.output, (Rows {
                                "RTU | Control Word | 0 | 0",
                                "2-[KMQDA02-LX] | CH1Output | 1 | 2",
                                " | CH2Output | 2 | 4",
                                "Slave1 | FFFFH | 3 | 6",
                            }));
}

TEST(RtuIoMappingDlg, GatewayRowsNeedItsRevisionAndAnEnabledCount)
{
    struct Case {
        const char* name;
        BYTE major, minor;
        int enabledCount;
        bool listed;
    };
    // The station is enabled in all four cases. In the last one the revision would do, but a count
    // of 0 still hides its row.
    const Case cases[] = {
        { "revision 1.2", 1, 2, 1, false },
        { "revision 1.3", 1, 3, 1, true },
        { "revision 2.0", 2, 0, 1, true },
        { "no enabled station counted by the gateway's OK", 2, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRtuIoMappingDlg dlg;
        dlg.m_nMajorRevision = c.major;
        dlg.m_nMinorRevision = c.minor;
        dlg.m_gateway.SetDefaults();
        dlg.m_gateway.stations[0].bEnable = 1;
        dlg.m_gateway.stations[0].nReadLinks = 1;
        dlg.m_gateway.nSpare = c.enabledCount;
        const Lists lists = Open(dlg);
        EXPECT_EQ(lists.input, c.listed ? Rows { "Slave1 | 0000H | 0 | 0" } : Rows {});
    }
}

TEST(RtuIoMappingDlg, BadCountsAndAMissingFileGiveOneBoxAndEmptyNames)
{
    rtutest::InstallEdgeModels();
    CRtuIoMappingDlg dlg;
    // This count, the 40 links of a module and the 99 of the station all exceed what the arrays
    // hold. The dialog has to stop at 8 for each of them instead of reading past the end.
    dlg.m_nSpecialModules = 12; // more than the adapter has
    for (RtuModuleEntry& module : dlg.m_modules) {
        module.nCode = rtutest::kOddName; // listed by ODDNAME.RCF, no file of its own
        module.nInputLinks = 40;
        // The output half is filled in too, but nOutputLinks is left alone, so the output list
        // must stay empty.
        for (RtuModuleLink& link : module.links)
            link = { 0x10, 2, 0x10, 1 };
    }
    dlg.m_gateway.SetDefaults();
    dlg.m_gateway.stations[0].bEnable = 1;
    dlg.m_gateway.stations[0].nReadLinks = 99;
    dlg.m_gateway.nSpare = 1;
    dlg.m_nMajorRevision = 2;
    MessageBoxScript::ExpectContaining("0A030000.RCF");
    const Lists lists = Open(dlg);
    // All eight modules ask for the same missing file, and still only one box may appear.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u) << "one box for the opening";
    // 8 modules x 8 links x 2 words, then 8 links of 1 word of Slave1.
    ASSERT_EQ(lists.input.size(), 8u * 8u * 2u + 8u);
    EXPECT_EQ(lists.input[0], "1-[] |  | 0 | 0");
    EXPECT_EQ(lists.input[1], " |  | 1 | 2");
    // The modules take 8 * 8 * 2 = 128 words, numbered 0 to 127, so the first gateway row is at
    // word 128 and byte 256.
    EXPECT_EQ(lists.input[128], "Slave1 | 0000H | 128 | 256");
    EXPECT_TRUE(lists.output.empty()) << "no output links counted";
    EXPECT_TRUE(lists.inputScrolls) << "the rows below are reached by the scroll bar";
}

} // namespace
