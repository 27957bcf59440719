// The RCF descriptions: CR entries split into name, CR number and access; the model list in the layer's listing
// order, bounded; a model's table read from the file named after its code, bounded whatever the file says; and the
// lookups without a window.
#include "RtuTestSupport.h"

#include "devices/EdsErrorScope.h"
#include "rtu/RcfFiles.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using testsupport::MessageBoxScript;
using testsupport::WriteProgramFile;
using namespace std::string_literals;

std::vector<std::pair<int, std::string>> Listed()
{
    std::vector<std::pair<int, std::string>> listed;
    for (const RcfModelEntry& model : rcf::LoadModelList())
        listed.emplace_back(model.nCode, std::string(model.strName));
    return listed;
}

std::string Rcf(const std::string& deviceInfo, const std::string& crInfo)
{
    return "[DeviceInfo]\r\n" + deviceInfo + "[CRInfo]\r\n" + crInfo;
}

TEST(RcfFiles, CrEntriesSplitAtBarsAndTheirAccessPicksTheSides)
{
    struct Case {
        const char* entry;
        const char* name;
        const char* cr;
        const char* access;
        bool input, output;
    };
    const Case cases[] = {
        { "Gain|0x10|rw", "Gain", "0x10", "rw", true, true },
        { "Status|2|RO", "Status", "2", "RO", true, false },
        { "Out|3|Wo", "Out", "3", "Wo", false, true },
        { "Mode|3|XX", "Mode", "3", "XX", false, false },
        { "X|5", "X", "5", "", false, false },
        { "Y", "", "", "", false, false },
        { "A|1|RW|more", "A", "1", "RW|more", false, false },
        { "", "", "", "", false, false },
    };
    for (const Case& c : cases) {
        const CString entry(c.entry);
        EXPECT_EQ(rcf::SplitCrField(entry, 0), c.name) << c.entry;
        EXPECT_EQ(rcf::SplitCrField(entry, 1), c.cr) << c.entry;
        EXPECT_EQ(rcf::SplitCrField(entry, 2), c.access) << c.entry;
        const CString access = rcf::SplitCrField(entry, 2);
        EXPECT_EQ(rcf::IsOnSide(access, rcf::Input) != FALSE, c.input) << c.entry;
        EXPECT_EQ(rcf::IsOnSide(access, rcf::Output) != FALSE, c.output) << c.entry;
    }
}

TEST(RcfFiles, TheModelListTakesNamedFilesInListingOrder)
{
    rtutest::InstallEdgeModels();
    // NONAME.RCF (empty Name) and the folder SUB.RCF are skipped; lower.rcf is a description too; the blanks
    // around "=" leave 0A060000.RCF without a Code.
    const std::vector<std::pair<int, std::string>> expected = {
        { rtutest::kTwoOfThree, "TWO-OF-THREE" }, { rtutest::kManyCr, "MANY-CR" }, { 0, "AI 1" },
        { rtutest::kDuplicate, "DUP-FIRST" }, { rtutest::kBracket, "BRACKET" }, { rtutest::kDuplicate, "DUP-SECOND" },
        { 0x0A0B, "LOWER-CASE" }, { rtutest::kOddName, "ODD-NAMED" },
    };
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(rcf::FindModel(rcf::LoadModelList(), rtutest::kDuplicate), 3) << "the first of a code stands for it";
}

TEST(RcfFiles, AMissingFolderListsNothing) { EXPECT_TRUE(Listed().empty()); }

TEST(RcfFiles, ModelsBeyondThreeHundredAreNotListed)
{
    for (int i = 0; i < 320; ++i) {
        char name[32];
        snprintf(name, sizeof name, "RTUCONF/%04X0000.RCF", i + 1);
        WriteProgramFile(name, Rcf("Code=" + std::to_string(i + 1) + "\r\nName=M" + std::to_string(i) + "\r\n", ""));
    }
    const auto listed = Listed();
    ASSERT_EQ(listed.size(), static_cast<size_t>(rcf::kMaxModels));
    EXPECT_EQ(listed.back(), std::make_pair(300, std::string("M299")));
}

TEST(RcfFiles, ATableReadsTheCountedEntriesOfTheFileNamedAfterItsCode)
{
    rtutest::InstallEdgeModels();
    CRcfTable table;
    table.Read(rtutest::kTwoOfThree);
    EXPECT_EQ(table.m_strName, "TWO-OF-THREE");
    ASSERT_EQ(table.m_entries.size(), 2u) << "CRNumber 2 reads C0 and C1, not C2";
    EXPECT_EQ(table.m_entries[0].strName, "X");
    EXPECT_EQ(table.m_entries[0].nCr, 5);
    EXPECT_EQ(table.m_entries[1].strName, "");
    EXPECT_EQ(table.FindLinkName(5), "X");
    EXPECT_EQ(table.FindLinkName(16), "") << "C2 is not an entry";
    EXPECT_EQ(table.m_nLinkCr[rcf::Input], 5);
    EXPECT_EQ(table.m_nLinkLen[rcf::Output], 1);

    // The lookups without a window; a name or a link from whichever access.
    EXPECT_EQ(GetRcfModelName(rtutest::kDuplicate), "DUP-FIRST") << "the file named after the code";
    EXPECT_EQ(GetRcfLinkName(rtutest::kManyCr, 309), "R309");
    EXPECT_EQ(GetRcfLinkName(rtutest::kManyCr, 310), "");
    // A bracket in a value ends the section: C1 and the later keys are lost.
    EXPECT_EQ(GetRcfLinkName(rtutest::kBracket, 0x10), "Ch0");
    EXPECT_EQ(GetRcfLinkName(rtutest::kBracket, 0x12), "");
}

TEST(RcfFiles, CrInfoKeysMatchAsTheReaderMatchesAnyIniKey)
{
    // Section and keys in any case; a key is "C" and its number as written, so "C01" and "C0 " are other keys; the
    // value is trimmed and cut at ";"; the count may be hex and its last line counts; a bar after a NUL byte is not
    // seen.
    struct Case {
        const char* what;
        std::string crInfo;
        std::vector<std::tuple<std::string, int, std::string>> entries;
    };
    const Case cases[] = {
        { "lower case", "[crinfo]\r\ncrnumber=2\r\nc0=a|1|rw\r\nc1=b|2|ro\r\n", { { "a", 1, "rw" }, { "b", 2, "ro" } } },
        { "key spellings", "[CRInfo]\r\nCRNumber=3\r\nC01=Z|9|RW\r\nC0 =Y|8|RW\r\n  C1=A|1|RW ; note\r\nC2=\tB | 2 |RO\r\n",
            { { "", 0, "" }, { "A", 1, "RW" }, { "B ", 2, "RO" } } },
        { "hex count, last count", "[CRInfo]\r\nCRNumber=0x9\r\nC0=M|0x1F|WO\r\nC1=Q|4|RW\r\nCRNumber=0x1\r\n",
            { { "M", 31, "WO" } } },
        { "NUL bytes", "[CRInfo]\r\nCRNumber=2\r\nC0=N\0x|3|RW\r\nC1=N|3\0|RW\r\n"s,
            { { "", 0, "" }, { "N", 3, "" } } },
    };
    int code = 0x0B01;
    for (const Case& c : cases) {
        char name[32];
        snprintf(name, sizeof name, "RTUCONF/%04X0000.RCF", code);
        WriteProgramFile(name, "[DeviceInfo]\r\nName=T\r\n" + c.crInfo);
        CRcfTable table;
        table.Read(code++);
        std::vector<std::tuple<std::string, int, std::string>> entries;
        for (const RcfCrEntry& entry : table.m_entries)
            entries.emplace_back(std::string(entry.strName), entry.nCr, std::string(entry.strAccess));
        EXPECT_EQ(entries, c.entries) << c.what;
    }
}

TEST(RcfFiles, TheLastEntryKeyBelowTheLimitIsRead)
{
    WriteProgramFile("RTUCONF/0B010000.RCF",
        Rcf("Name=T\r\n", "CRNumber=2000\r\nC999=Last|5|RW\r\nc1000=Over|6|RW\r\nC0999=Padded|7|RW\r\n"));
    CRcfTable table;
    table.Read(0x0B01);
    ASSERT_EQ(table.m_entries.size(), static_cast<size_t>(rcf::kMaxCrKeys));
    EXPECT_EQ(table.m_entries.back().strName, "Last");
    EXPECT_EQ(table.FindLinkName(6), "");
    EXPECT_EQ(table.FindLinkName(7), "");
}

TEST(RcfFiles, AMissingFileReadsEmptyWithOneBoxInAnAction)
{
    rtutest::InstallEdgeModels();
    MessageBoxScript::ExpectContaining("0A030000.RCF");
    CEdsErrorScope action;
    CRcfTable table;
    table.Read(rtutest::kOddName);
    EXPECT_EQ(table.m_strName, "");
    EXPECT_TRUE(table.m_entries.empty());
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

TEST(RcfFiles, FilesOfAnyShapeGiveBoundedTables)
{
    // A billion entries counted, binary bytes, a line of 10,000 characters, a repeated key (the later counts) and
    // brackets inside a value that end the section.
    const char raw[] = "Code=0x0B01\r\nName=\x01\x02\xff\x00" "Bin\r\n";
    const std::string binary(raw, sizeof raw - 1);
    WriteProgramFile("RTUCONF/0B010000.RCF", Rcf(binary, "CRNumber=1000000000\r\nC0=A|1|RW\r\nC0=B|2|RW\r\n"));
    const std::string longName(10000, 'L');
    WriteProgramFile("RTUCONF/0B020000.RCF",
        Rcf("Code=0x0B02\r\nName=" + longName + "\r\n", "CRNumber=3\r\nC0=" + longName + "|7|RO\r\nC1=[x]|8|RO\r\n"));
    CRcfTable table;
    table.Read(0x0B01);
    EXPECT_EQ(table.m_entries.size(), static_cast<size_t>(rcf::kMaxCrKeys));
    EXPECT_EQ(table.FindLinkName(2), "B");
    EXPECT_EQ(table.FindLinkName(1), "");
    table.Read(0x0B02);
    EXPECT_EQ(table.m_strName.GetLength(), 10000);
    EXPECT_EQ(table.FindLinkName(7).GetLength(), 10000);
    EXPECT_EQ(table.FindLinkName(8), "");
    EXPECT_EQ(Listed().size(), 2u);
}

TEST(RcfFiles, TenThousandFilesListThreeHundredModels)
{
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        snprintf(name, sizeof name, "RTUCONF/F%05d.RCF", i);
        WriteProgramFile(name, "[DeviceInfo]\r\nName=F\r\n");
    }
    EXPECT_EQ(Listed().size(), static_cast<size_t>(rcf::kMaxModels));
}

} // namespace
