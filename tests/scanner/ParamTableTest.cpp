// The parameter table of the Parameters Edit dialog read from EDS files without a window: entry layouts, assembly
// faults, presence, stored values, groups, enumerations and the sample drive.
#include "afx/afx.h"

#include "devices/EdsReader.h"
#include "manager/DemoConfig.h"
#include "model/NodeConfig.h"
#include "resources/resource.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ParamGridCtrl.h"
#include "support/FixtureFiles.h"
#include "support/MessageBoxScript.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::FixtureBytes;
using testsupport::Install;
using testsupport::MessageBoxScript;

std::string Text(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

// Every field of an entry, for comparing whole entries.
std::string Describe(const CEdsParamEntry& e)
{
    return Text(e.m_strLinkPath) + "|" + Text(e.m_strName) + "|" + std::to_string(e.m_nMinimum) + "|"
        + std::to_string(e.m_nMaximum) + "|" + std::to_string(e.m_nDefault) + "|" + std::to_string(e.m_nValue)
        + "|" + std::to_string(e.m_nDataType) + "|" + Text(e.m_strHelp) + "|" + std::to_string(e.m_bHasEnum) + "|"
        + std::to_string(e.m_bReadOnly) + "|" + std::to_string(e.m_bPresent) + "|"
        + std::to_string(e.m_nDataSize) + "|" + Text(e.m_strUnits) + "|" + std::to_string(e.m_nDescriptor) + "|"
        + std::to_string(e.m_nMultiplier) + "|" + std::to_string(e.m_nDivisor) + "|" + std::to_string(e.m_nBase)
        + "|" + std::to_string(e.m_nOffset) + "|" + std::to_string(e.m_nDecimals);
}

std::vector<int> PresentNumbers(const CParamEditDlg& dlg)
{
    std::vector<int> numbers;
    for (int i = 0; i < CEdsParamTable::size(); ++i)
        if (dlg.m_paramTable[i].m_bPresent)
            numbers.push_back(i + 1);
    return numbers;
}

std::vector<int> EnumeratedNumbers(const CParamEditDlg& dlg)
{
    std::vector<int> numbers;
    for (int i = 0; i < CEdsParamTable::size(); ++i)
        if (dlg.m_paramTable[i].m_bHasEnum)
            numbers.push_back(i + 1);
    return numbers;
}

// A dialog object (never shown) reading the named file of the program's EDS folder.
struct Reading {
    explicit Reading(const std::string& name, const std::string& bytes, BYTE nodeFlag = 0)
    {
        Install("EDS/" + name, bytes);
        node.m_nNodeFlag = nodeFlag;
        dlg.m_strEdsFile = name.c_str();
    }
    CParamEditDlg::ReadResult Read() { return dlg.ReadParamTable(node); }

    CNodeConfig node;
    CParamEditDlg dlg;
};

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

TEST(ParamTable, OneLineAndSpreadEntriesAreTheSameInEitherLineEnd)
{
    const std::string bytes = FixtureBytes("eds/param-layout.eds");
    ASSERT_EQ(bytes.find('\r'), std::string::npos);
    Reading lf("0001000100010001000A.eds", bytes);
    Reading crlf("0001000100010001000B.eds", WithCrLf(bytes));
    ASSERT_EQ(lf.Read(), CParamEditDlg::kReadDone);
    ASSERT_EQ(crlf.Read(), CParamEditDlg::kReadDone);

    const CEdsParamEntry& one = lf.dlg.m_paramTable[0];
    EXPECT_EQ(Describe(one), "\"20 0F 24 01 30 01\"|Motor speed, max|-100|3000|1500|1500|195|Top speed, before the "
                             "limiter|0|1|1|2|rpm|20|1|10|1|0|1");
    EXPECT_EQ(Describe(lf.dlg.m_paramTable[1]), Describe(one));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Describe(crlf.dlg.m_paramTable[i]), Describe(lf.dlg.m_paramTable[i])) << "index " << i;
    EXPECT_EQ(PresentNumbers(crlf.dlg), PresentNumbers(lf.dlg));
    EXPECT_EQ(EnumeratedNumbers(crlf.dlg), std::vector<int> { 6 });
}

// The file is read as text mode reads it: only a CR right before a line's LF goes, a Ctrl-Z ends the data, and a
// CR LF split between two reads of the file is one line end all the same.
TEST(ParamTable, CarriageReturnsAndCtrlZAsTextModeReadsThem)
{
    const auto param = [](int n, const std::string& name) {
        return "Param" + std::to_string(n) + " = 0,0,\"\",0,0xC7,2,\"" + name + "\",\"\",\"\",0,9," + std::to_string(n)
            + ";";
    };
    // A comment line that brings the data after it to offset `at`.
    const auto padTo = [](const std::string& before, size_t at) {
        return before + "$" + std::string(at - before.size() - 3, 'x') + "\r\n";
    };
    const std::string head = "[Params]\r\n";
    struct Case {
        std::string bytes;
        std::vector<int> present;
        std::string firstName;
        std::vector<std::string> groups;
    };
    std::vector<Case> cases = {
        // A lone CR stays in the text, inside quotes as elsewhere.
        { head + param(1, "A\rB") + "\r\n", { 1 }, "A\rB", {} },
        // CR CR LF leaves a CR after the ';': the entry runs on and takes Param2's line in.
        { head + param(1, "N") + "\r\r\n" + param(2, "M") + "\r\n", { 1 }, "N", {} },
        // Nothing after a Ctrl-Z is read, not even the rest of its line.
        { head + param(1, "N") + "\r\n\x1A" + param(2, "M") + "\r\n[Groups]\r\nGroup1 = \"G\", 1, 1;\r\n", { 1 }, "N",
            {} },
        { head + param(1, "N") + "\r\n[Groups]\r\nGroup1 = \"G\", 1, 1;\x1A\r\nGroup2 = \"H\", 1, 1;\r\n", { 1 }, "N",
            { "G" } },
        // A CR ending the file without its LF stays, so the last group is not ended.
        { head + param(1, "N") + "\r\n[Groups]\r\nGroup1 = \"G\", 1, 1;\r\nGroup2 = \"H\", 1, 1;\r", { 1 }, "N",
            { "G" } },
    };
    // A CR LF across the end of the first 64 or 128 KiB: the CR the last byte before it, or the LF the first after.
    for (const size_t boundary : { size_t { 65536 }, size_t { 131072 } })
        for (const size_t crAt : { boundary - 2, boundary - 1, boundary })
            cases.push_back({ padTo(head, crAt - param(1, "N").size()) + param(1, "N") + "\r\n" + param(2, "M") + "\r\n",
                { 1, 2 }, "N", {} });
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const Case& c = cases[k];
        Reading r("00010001000100010015.eds", c.bytes);
        ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);
        EXPECT_EQ(PresentNumbers(r.dlg), c.present);
        EXPECT_EQ(Text(r.dlg.m_paramTable[0].m_strName), c.firstName);
        EXPECT_EQ(r.dlg.m_paramTable[0].m_nDefault, 1);
        std::vector<std::string> groups;
        for (const CParamGroup& group : r.dlg.m_groups)
            groups.push_back(Text(group.m_strName));
        EXPECT_EQ(groups, c.groups);
        if (c.present.size() > 1) {
            EXPECT_EQ(Text(r.dlg.m_paramTable[1].m_strName), "M");
        }
    }
}

// The table itself: entries written anywhere, on either side of the places its storage is divided at, are kept,
// counted, copied and cleared; an entry never written reads as a new one.
TEST(ParamTable, WrittenEntriesAreKeptCopiedCountedAndCleared)
{
    const std::vector<int> written = { 0, 62, 63, 64, 65, 2047, 2048, 4094, 4095 };
    CEdsParamTable table;
    const CEdsParamTable& view = table;
    EXPECT_EQ(view[100].m_nMultiplier, 1);
    EXPECT_EQ(table.CountPresent(), 0);
    for (const int i : written) {
        table[i].m_bPresent = 1;
        table[i].m_bHasEnum = 1;
        table[i].m_nDefault = i + 7;
        table[i].m_strName = ("P" + std::to_string(i + 1)).c_str();
    }
    EXPECT_EQ(table.CountPresent(), static_cast<int>(written.size()));
    EXPECT_EQ(view[1000].m_nDefault, 0);
    EXPECT_EQ(view[1000].m_bPresent, 0);

    const CEdsParamTable copy(table);
    CEdsParamTable assigned;
    assigned[3000].m_nDefault = 5; // an entry the source does not have goes
    assigned = table;
    for (const CEdsParamTable* t : { &copy, static_cast<const CEdsParamTable*>(&assigned) }) {
        EXPECT_EQ(t->CountPresent(), static_cast<int>(written.size()));
        for (const int i : written) {
            EXPECT_EQ((*t)[i].m_nDefault, i + 7) << "index " << i;
            EXPECT_EQ(Text((*t)[i].m_strName), "P" + std::to_string(i + 1)) << "index " << i;
        }
        EXPECT_EQ((*t)[3000].m_nDefault, 0);
    }
    assigned = CEdsParamTable();
    EXPECT_EQ(assigned.CountPresent(), 0);
    EXPECT_EQ(static_cast<const CEdsParamTable&>(assigned)[0].m_nDefault, 0);

    table.ClearFlags();
    EXPECT_EQ(table.CountPresent(), 0);
    for (const int i : written) {
        EXPECT_EQ(view[i].m_bHasEnum, 0) << "index " << i;
        EXPECT_EQ(view[i].m_nDefault, i + 7) << "index " << i;
    }
    EXPECT_EQ(copy.CountPresent(), static_cast<int>(written.size()));
}

TEST(ParamTable, AssemblyFaultsReadAsTheFileIsWritten)
{
    Reading r("0001000100010001000A.eds", FixtureBytes("eds/param-layout.eds"));
    ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);

    // The name's line has no comma at its end: dropped, so the help stands in the name's place.
    const CEdsParamEntry& three = r.dlg.m_paramTable[2];
    EXPECT_EQ(Text(three.m_strName), "Help of three");
    EXPECT_EQ(Text(three.m_strUnits), "0");
    EXPECT_EQ(Text(three.m_strHelp), "100");
    EXPECT_EQ(three.m_nMinimum, 7);
    EXPECT_EQ(three.m_nMaximum, 1);
    EXPECT_EQ(three.m_nDefault, 1);
    EXPECT_EQ(three.m_nDivisor, 0);
    EXPECT_EQ(three.m_nBase, 1);

    // Param4 lacks its ';': it takes in Param5's lines, so 5 is no parameter; its decimals are Param5's.
    EXPECT_EQ(PresentNumbers(r.dlg), (std::vector<int> { 1, 2, 3, 4, 6 }));
    const CEdsParamEntry& four = r.dlg.m_paramTable[3];
    EXPECT_EQ(Text(four.m_strName), "Four");
    EXPECT_EQ(four.m_nDefault, 4);
    EXPECT_EQ(four.m_nDecimals, 2);
    EXPECT_EQ(Text(r.dlg.m_paramTable[5].m_strName), "Six");
    EXPECT_EQ(r.dlg.m_nParamCount, 6);
}

TEST(ParamTable, PresenceFollowsTheNumbersTheTableCanHold)
{
    Reading gaps("0001000100010001000C.eds",
        "[Params]\nParam1 = 0,6,\"p\",0,0xC7,2,\"A\",\"\",\"\",0,9,1,,,,,,,,,0;\n"
        "Param2 = 0,6,\"p\",0,0xC7,2,\"B\",\"\",\"\",0,9,2,,,,,,,,,0;\n"
        "Param5 = 0,6,\"p\",0,0xC7,2,\"E\",\"\",\"\",0,9,5,,,,,,,,,0;\n");
    ASSERT_EQ(gaps.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(PresentNumbers(gaps.dlg), (std::vector<int> { 1, 2, 5 }));
    EXPECT_EQ(gaps.dlg.m_nParamCount, 5);

    // Out of order, a key with letters after its number, numbers 0 and 5000 (their entries read past), 4096.
    Reading edge("0001000100010001000D.eds", FixtureBytes("eds/param-edge.eds"));
    MessageBoxScript::Expect(IDS_READ_EDS_FAILED);
    ASSERT_EQ(edge.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(PresentNumbers(edge.dlg), (std::vector<int> { 1, 3, 5, 4096 }));
    EXPECT_EQ(edge.dlg.m_nParamCount, 3);
    EXPECT_EQ(Text(edge.dlg.m_paramTable[4095].m_strName), "Last");
    EXPECT_EQ(edge.dlg.m_paramTable[4095].m_nDefault, 9);
    EXPECT_EQ(Text(edge.dlg.m_paramTable[2].m_strName), "Motor speed");
    EXPECT_FALSE(edge.dlg.m_paramTable[0].m_bHasEnum);
    EXPECT_EQ(edge.dlg.m_paramTable[4094].m_bPresent, 0);

    // Param1x: the number ends at the letter. Its unquoted texts lost their blanks when the entry was assembled;
    // empty scaling fields read as 1, 1, 1, 0.
    const CEdsParamEntry& one = edge.dlg.m_paramTable[0];
    EXPECT_EQ(Text(one.m_strName), "Motorspeed");
    EXPECT_EQ(Text(one.m_strUnits), "rpm");
    EXPECT_EQ(Text(one.m_strHelp), "Helptext");
    EXPECT_EQ(one.m_nDefault, 1);
    EXPECT_EQ(one.m_nMultiplier, 1);
    EXPECT_EQ(one.m_nDivisor, 1);
    EXPECT_EQ(one.m_nBase, 1);
    EXPECT_EQ(one.m_nOffset, 0);

    // 20 fields: the decimals come from the last one, the offset link.
    EXPECT_EQ(edge.dlg.m_paramTable[4].m_nDecimals, 3);
}

TEST(ParamTable, StoredNamesAndValuesWinWhenTheNodeHasThem)
{
    const std::string bytes = FixtureBytes("eds/params.eds");
    for (const BYTE flag : { BYTE(0), BYTE(1) }) {
        Reading r("0001000100010001000E.eds", bytes, flag);
        r.node.m_params[1].m_strText = "Stored speed";
        r.node.m_params[1].m_nValue = 4321;
        r.node.m_params[2].m_nValue = 77;
        ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);
        const CEdsParamEntry& speed = r.dlg.m_paramTable[1];
        EXPECT_EQ(Text(speed.m_strName), flag ? "Stored speed" : "Speed");
        EXPECT_EQ(speed.m_nValue, flag ? 4321 : 1500);
        EXPECT_EQ(speed.m_nDefault, 1500);
        // A value stored without a name (Paste carries values only) shows under the file's name.
        EXPECT_EQ(Text(r.dlg.m_paramTable[2].m_strName), "Value 3");
        EXPECT_EQ(r.dlg.m_paramTable[2].m_nValue, flag ? 77 : r.dlg.m_paramTable[2].m_nDefault);
    }
    // A slot past the ones a project file keeps, not written since the project was read, holds nothing: the file's
    // default stands for it.
    Reading edge("0001000100010001001E.eds", FixtureBytes("eds/param-edge.eds"), 1);
    MessageBoxScript::Expect(IDS_READ_EDS_FAILED);
    ASSERT_EQ(edge.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(Text(edge.dlg.m_paramTable[4095].m_strName), "Last");
    EXPECT_EQ(edge.dlg.m_paramTable[4095].m_nValue, 9);
}

TEST(ParamTable, GroupsByTheirPlaceInTheSection)
{
    Reading r("0001000100010001000F.eds", FixtureBytes("eds/param-groups.eds"));
    ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);
    ASSERT_EQ(r.dlg.m_groups.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "Motor", "1,2;" },
        { "Basic", "5;" },
        { "Limits, all", "1,3,5;" },
    };
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(Text(r.dlg.m_groups[k].m_strName), expected[k].first) << "group " << k + 1;
        EXPECT_EQ(Text(r.dlg.m_groups[k].m_strMembers), expected[k].second) << "group " << k + 1;
    }
    EXPECT_EQ(PresentNumbers(r.dlg), (std::vector<int> { 1, 2, 3, 5 }));
}

TEST(ParamTable, SectionsTheProgramDoesNotReadEndThePassesBeforeThem)
{
    Reading r("00010001000100010020.eds", FixtureBytes("eds/maker-sections.eds"));
    ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);
    ASSERT_EQ(r.dlg.m_groups.size(), 2u) << "[Port] and [Capacity] hold no groups";
    EXPECT_EQ(Text(r.dlg.m_groups[0].m_strName), "Motor");
    EXPECT_EQ(Text(r.dlg.m_groups[1].m_strName), "Ramps");
    EXPECT_EQ(PresentNumbers(r.dlg), (std::vector<int> { 1, 2 })) << "[Assembly] declares no parameter";
    EXPECT_EQ(EnumeratedNumbers(r.dlg), (std::vector<int> { 2 }));
}

TEST(ParamTable, EnumerationsOfEveryDeclaredParameter)
{
    // [EnumPar] lists Param10 before Param1.
    Reading listed("00010001000100010010.eds", FixtureBytes("eds/params.eds"));
    ASSERT_EQ(listed.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(EnumeratedNumbers(listed.dlg), (std::vector<int> { 1, 10 }));

    // [Params] in the order 5, 1, 3: the last read is 3, yet 5 keeps its enumeration. 7 has no [Params] entry.
    Reading outOfOrder("00010001000100010011.eds",
        "[Params]\nParam5 = 0,6,\"p\",2,0xC7,2,\"E\",\"\",\"\",0,1,0,,,,,,,,,0;\n"
        "Param1 = 0,6,\"p\",2,0xC7,2,\"A\",\"\",\"\",0,1,0,,,,,,,,,0;\n"
        "Param3 = 0,6,\"p\",2,0xC7,2,\"C\",\"\",\"\",0,1,0,,,,,,,,,0;\n"
        "[EnumPar]\nParam5 = \"a\", \"b\";\nParam1 = \"a\", \"b\";\nParam3 = \"a\", \"b\";\nParam7 = \"a\";\n"
        "Param5000 = \"a\";\n");
    ASSERT_EQ(outOfOrder.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(outOfOrder.dlg.m_nParamCount, 3);
    EXPECT_EQ(EnumeratedNumbers(outOfOrder.dlg), (std::vector<int> { 1, 3, 5 }));

    // Param0 in [EnumPar]: one message, and the entries after it are not read.
    Reading edge("00010001000100010012.eds", FixtureBytes("eds/param-edge.eds"));
    MessageBoxScript::Expect(IDS_READ_EDS_FAILED);
    ASSERT_EQ(edge.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "*** Reading EDS file failed.");
    EXPECT_EQ(EnumeratedNumbers(edge.dlg), (std::vector<int> { 3, 5 }));
}

TEST(ParamTable, MissingFilesAndFilesWithoutParameters)
{
    CNodeConfig node;
    CParamEditDlg missing;
    missing.m_strEdsFile = "00010001000100010013.eds";
    // The first pass is silent; a later one shows the framework's file error.
    EXPECT_EQ(missing.ReadParamTable(node), CParamEditDlg::kReadNoFile);
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
    testsupport::ExpectFileError(61858, Text(missing.GetEdsPath()));
    EXPECT_FALSE(missing.ReadParams(node));
    testsupport::ExpectFileError(61858, Text(missing.GetEdsPath()));
    EXPECT_FALSE(missing.ReadEnumPars());

    Reading none("00010001000100010014.eds", FixtureBytes("eds/param-none.eds"));
    ASSERT_EQ(none.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(none.dlg.m_nParamCount, 0);
    EXPECT_EQ(none.dlg.m_paramTable.CountPresent(), 0);
    EXPECT_TRUE(none.dlg.m_groups.empty());
}

TEST(ParamTable, SampleDriveReadWhole)
{
    Reading r("03EB0002000100030002.eds",
        testsupport::ReadHostFile(testsupport::DataDir() + "/EDS/03EB0002000100030002.eds"));
    ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);
    std::vector<int> all;
    for (int n = 1; n <= 44; ++n)
        all.push_back(n);
    EXPECT_EQ(PresentNumbers(r.dlg), all);
    EXPECT_EQ(r.dlg.m_nParamCount, 44);
    const std::vector<int> enumerated = EnumeratedNumbers(r.dlg);
    EXPECT_EQ(enumerated.size(), 15u);
    for (const int n : { 1, 10, 11 })
        EXPECT_NE(std::find(enumerated.begin(), enumerated.end(), n), enumerated.end()) << "Param" << n;

    const CEdsParamEntry& frequency = r.dlg.m_paramTable[1];
    EXPECT_EQ(Text(frequency.m_strName), "Output Frequency");
    EXPECT_EQ(Text(frequency.m_strUnits), "Hz");
    EXPECT_EQ(frequency.m_nDescriptor, 0x34u);
    EXPECT_EQ(frequency.m_nMultiplier, 1);
    EXPECT_EQ(frequency.m_nDivisor, 10);
    EXPECT_EQ(frequency.m_nBase, 1);
    EXPECT_EQ(frequency.m_nOffset, 0);
    EXPECT_EQ(frequency.m_nDecimals, 1);
    EXPECT_EQ(frequency.m_nMaximum, 4000);

    ASSERT_EQ(r.dlg.m_groups.size(), 5u);
    EXPECT_EQ(Text(r.dlg.m_groups[1].m_strName), "Basic Programming");
    EXPECT_EQ(Text(r.dlg.m_groups[1].m_strMembers), "10,11,12,13,14,15,16,17,18,19,20,21;");
}

// The table reads each entry once; what it takes must be what the device reader's rules and the two text
// operations give for the same text: quoted commas and ';'s before and inside the numbers, quotes running over many
// characters, hexadecimal and empty scaling, short and long entries.
TEST(ParamTable, FieldsAndNumbersFollowTheReadersRules)
{
    const char* const kEntries[] = {
        R"(0, 6, "20 0F 24 01 30 01", 0x0034, 0xC7, 2, "Output Frequency", "Hz", "Help, with commas", 0, 4000, 600, 1, 10, 1, 0, 0, 0, 0, 0, 1;)",
        R"(0,6,"20,0F,24",0x14,0xC7,2,"Name, quoted","""Hz""","Help ""in"" quotes",-5,0x10,3,,,,,,,,,3;)",
        R"(0, 0, "", 4, 0xC8, 4, "Semi;colon", "u;s", "h", 1, 2, 3, 0x0A, 0X02, 3, 7;)",
        R"(0,0,"a;b",6,0xC7,2,"N","U","H",1,2,3,2,3,4,5,6,7,8,9,4;)",
        R"(0, 6, "20 0F 24 01 30 01", 0x0002, 0xC7, 2, "Twenty fields", "", "", 0, 1, 0, 5, 2, 1, 1, 0, 0, 0, 0;)",
        R"(1,2,3,4;)",
        R"("open quote, runs to the end, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16;)",
        R"(0, 6, "a quoted path that runs well past sixteen characters, with commas", 0x0034, 0xC7, 2, "Motor speed", rpm, Unquoted help, 0, 1, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2;)",
        R"(0,6,"x",0x34,0xC7,2,"N","U","H",0,1,0,"1,0",10,1,0,0,0,0,0,1;)",
        R"(;)",
        "0,\t6,\t\"tabs\tinside, and\tblanks\"\t,\t0x0034 ,\t0xC7,\t2,\t\"N\tame\",\t\"U\",\t\"H\",\t0,\t9,\t\t3,\t2,\t5,\t1,\t0,\t0,\t0,\t0,\t0,\t2;",
    };
    CEdsReader reader;
    for (const char* const line : kEntries) {
        SCOPED_TRACE(line);
        Reading r("0001000100010001000F.eds", std::string("[Params]\nParam1 = ") + line + "\n");
        ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);
        const CEdsParamEntry& e = r.dlg.m_paramTable[0];
        ASSERT_TRUE(e.m_bPresent);

        const CString text = reader.StripBlanks(line);
        CString plain = text.Left(text.GetLength() - 1);
        plain.Remove(';');
        EXPECT_EQ(e.m_nDescriptor, static_cast<DWORD>(reader.GetParamDescriptor(plain)));
        int multiplier = 0, divisor = 0, base = 0, offset = 0;
        reader.GetParamScaling(plain, multiplier, divisor, base, offset);
        EXPECT_EQ(e.m_nMultiplier, multiplier);
        EXPECT_EQ(e.m_nDivisor, divisor);
        EXPECT_EQ(e.m_nBase, base);
        EXPECT_EQ(e.m_nOffset, offset);
        EXPECT_EQ(e.m_nDecimals, static_cast<BYTE>(reader.GetParamPrecision(plain)));

        const auto field = [&](int n) { return CParamEditDlg::GetParamField(text, n); };
        EXPECT_EQ(Text(e.m_strLinkPath), Text(field(3)));
        EXPECT_EQ(Text(e.m_strName), Text(reader.TrimToken(field(7))));
        CString units = field(8);
        units.Remove('"');
        EXPECT_EQ(Text(e.m_strUnits), Text(units));
        EXPECT_EQ(Text(e.m_strHelp), Text(reader.TrimToken(field(9))));
        EXPECT_EQ(e.m_nDataType, static_cast<WORD>(reader.ParseNumber(field(5))));
        EXPECT_EQ(e.m_nDataSize, static_cast<WORD>(reader.ParseNumber(field(6))));
        EXPECT_EQ(e.m_nMinimum, reader.ParseNumber(field(10)));
        EXPECT_EQ(e.m_nMaximum, reader.ParseNumber(field(11)));
        EXPECT_EQ(e.m_nDefault, reader.ParseNumber(field(12)));
    }
}

// Lines far longer than the reader's blocks, and sections after them.
TEST(ParamTable, LinesLongerThanTheReadsBetweenSections)
{
    const std::string help(100000, 'h');
    std::string file = "[Params]\r\n";
    for (int n = 1; n <= 3; ++n)
        file += "Param" + std::to_string(n) + " = 0, 0, \"\", 0, 0xC7, 2, \"P" + std::to_string(n) + "\", \"\", \"" + help
            + "\", 0, 9, " + std::to_string(n) + ", 1, 1, 1, 0, 0, 0, 0, 0, 0;\r\n";
    file += "[EnumPar]\r\nParam2 = \"" + help + "\";\r\n[Groups]\r\nGroup1 = \"G\", 2, 1, 3;\r\n";
    Reading r("0001000100010001000E.eds", file);
    ASSERT_EQ(r.Read(), CParamEditDlg::kReadDone);
    EXPECT_EQ(PresentNumbers(r.dlg), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(EnumeratedNumbers(r.dlg), (std::vector<int> { 2 }));
    EXPECT_EQ(Text(r.dlg.m_paramTable[2].m_strHelp), help);
    EXPECT_EQ(r.dlg.m_paramTable[2].m_nDefault, 3);
    ASSERT_EQ(r.dlg.m_groups.size(), 1u);
    EXPECT_EQ(Text(r.dlg.m_groups[0].m_strMembers), "1,3;");
}

// kelvor's demo drive (MAC ID 9 of the command-code master) answers every parameter of its sample EDS file at the
// parameter's link path, holding the default in the parameter's data size.
TEST(ParamTable, DemoDriveAttributesAreItsEdsFilesDefaults)
{
    const std::string name = "03EB0002000100030002.eds";
    Reading drive(name, testsupport::ReadHostFile(testsupport::DataDir() + "/EDS/" + name));
    ASSERT_EQ(drive.Read(), CParamEditDlg::kReadDone);
    std::map<std::string, std::vector<int>> expected;
    for (int i = 0; i < CEdsParamTable::size(); ++i) {
        const CEdsParamEntry& entry = drive.dlg.m_paramTable[i];
        if (!entry.m_bPresent)
            continue;
        int classId = 0, instanceId = 0, attribute = 0;
        ASSERT_TRUE(CParamEditDlg::ParseLinkPath(entry.m_strLinkPath, classId, instanceId, attribute)) << i + 1;
        BYTE data[9] = {};
        const int length = CParamEditDlg::MakeWriteData(static_cast<BYTE>(attribute), entry.m_nDefault,
            entry.m_nDataSize, data);
        ASSERT_GT(length, 0) << i + 1;
        expected[std::to_string(classId) + "/" + std::to_string(instanceId) + "/" + std::to_string(attribute)]
            = std::vector<int>(data + 1, data + length);
    }
    const nlohmann::json demo = nlohmann::json::parse(kelvor::DemoConfigText());
    std::map<std::string, std::vector<int>> answered;
    for (const auto& driver : demo["drivers"])
        for (const auto& plc : driver.value("plcs", nlohmann::json::array()))
            for (const auto& unit : plc.value("moduleTable", nlohmann::json::array()))
                if (unit.is_object() && unit["scanner"]["mode"] == 0)
                    for (const auto& node : unit["scanner"]["nodes"])
                        if (node["mac"] == 9)
                            answered = node["attributes"].get<std::map<std::string, std::vector<int>>>();
    EXPECT_EQ(answered, expected);
}

// The attributes each demo node answers, by the name of its identity's EDS file: every object of the demo
// configuration with an identity and "attributes", wherever it lies.
void CollectDemoAttributes(const nlohmann::json& j, std::map<std::string, std::map<std::string, std::vector<int>>>& out)
{
    if (j.is_object() && j.contains("attributes") && j.contains("vendor")) {
        char name[32];
        std::snprintf(name, sizeof name, "%04X%04X%04X%04X%04X.eds", j["vendor"].get<int>(),
            j["deviceType"].get<int>(), j["productCode"].get<int>(), j["revision"][0].get<int>(),
            j["revision"][1].get<int>());
        out[name] = j["attributes"].get<std::map<std::string, std::vector<int>>>();
    }
    if (j.is_structured())
        for (const auto& child : j)
            CollectDemoAttributes(child, out);
}

// Every parameter of every shipped EDS file can be shown over its whole range: its default and the value the demo
// plant's device answers lie within its minimum and maximum, and a minimum, default and maximum that differ show as
// different texts (a scaling that rounds the range into one or two texts shows nothing a user can set).
TEST(ParamTable, ShippedParametersShowTheirRange)
{
    std::map<std::string, std::map<std::string, std::vector<int>>> demo;
    CollectDemoAttributes(nlohmann::json::parse(kelvor::DemoConfigText()), demo);
    std::set<std::string> read;
    for (const auto& file : std::filesystem::directory_iterator(testsupport::DataDir() + "/EDS")) {
        const std::string name = file.path().filename().string();
        Reading eds(name, testsupport::ReadHostFile(file.path().string()));
        ASSERT_EQ(eds.Read(), CParamEditDlg::kReadDone) << name;
        read.insert(name);
        const auto answered = demo.find(name);
        for (int i = 0; i < CEdsParamTable::size(); ++i) {
            const CEdsParamEntry& e = eds.dlg.m_paramTable[i];
            if (!e.m_bPresent)
                continue;
            SCOPED_TRACE(name + " Param" + std::to_string(i + 1) + " " + Text(e.m_strName));
            EXPECT_LE(e.m_nMinimum, e.m_nDefault);
            EXPECT_LE(e.m_nDefault, e.m_nMaximum);
            if (answered != demo.end()) {
                int classId = 0, instanceId = 0, attribute = 0;
                ASSERT_TRUE(CParamEditDlg::ParseLinkPath(e.m_strLinkPath, classId, instanceId, attribute));
                const auto bytes = answered->second.find(std::to_string(classId) + "/" + std::to_string(instanceId)
                    + "/" + std::to_string(attribute));
                ASSERT_NE(bytes, answered->second.end());
                const std::vector<BYTE> data(bytes->second.begin(), bytes->second.end());
                int value = 0;
                ASSERT_TRUE(CParamEditDlg::DecodeReplyValue(data.data(), static_cast<int>(data.size()), e.m_nDataType,
                    value));
                EXPECT_LE(e.m_nMinimum, value);
                EXPECT_LE(value, e.m_nMaximum);
            }
            const int raws[] = { e.m_nMinimum, e.m_nDefault, e.m_nMaximum };
            const CEdsParamEntry::Which which[] = { CEdsParamEntry::kMinimum, CEdsParamEntry::kDefault,
                CEdsParamEntry::kMaximum };
            for (int a = 0; a < 3; ++a)
                for (int b = a + 1; b < 3; ++b) {
                    if (raws[a] != raws[b]) {
                        EXPECT_NE(Text(CParamGridCtrl::FormatParamValue(e, which[a])),
                            Text(CParamGridCtrl::FormatParamValue(e, which[b])))
                            << "raw " << raws[a] << " and " << raws[b];
                    }
                }
        }
    }
    for (const auto& [name, attributes] : demo)
        EXPECT_TRUE(read.count(name)) << "the demo answers parameters of " << name << ", which is not shipped";
}

} // namespace
