// The shipped module data against its manifest, and damaged description files.
#include "ModuleDataFixture.h"

#include "remoteio/ModuleLibrary.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace moduletest;

// Compares the module library's loaded descriptions with the table in the data folder's README,
// then with files damaged in chosen ways. ReadManifest turns the table rows into ManifestModule
// records with the help of Cells and Numbers, and the first test loads each listed id and compares
// counts, channels and parameters. The other tests load the rich sample module and a set of
// generated files with their own catalogue. The data must be in the program folder before
// LoadModule runs, so each test installs or writes it first.
struct ManifestModule {
    std::string name;
    int id = 0;
    std::vector<int> versions;
    int params = 0;
    std::vector<int> inputs;
    std::vector<int> outputs;
};

// Splits a table row at its pipes and trims spaces. The first getline drops what stands before the
// leading pipe, so "| A | 0x0801 |" gives "A" and "0x0801". Nothing follows the closing pipe, so
// no empty cell is added there. A line without a pipe gives no cells.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    std::getline(in, cell, '|');
    while (std::getline(in, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        // A blank cell has no first non-space character, and substr would throw on npos. It is
        // kept as an empty string so that the columns after it keep their index.
        cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    }
    return cells;
}

// Reads numbers separated by white space: "1010 20" in base 16 gives 0x1010 and 0x20. In base 16
// stoi also accepts a 0x prefix. A word that starts with no digit makes it throw, which ends the
// test as a failure.
std::vector<int> Numbers(const std::string& text, int base)
{
    std::vector<int> numbers;
    std::stringstream in(text);
    std::string word;
    while (in >> word)
        numbers.push_back(std::stoi(word, nullptr, base));
    return numbers;
}

// The module table of data/zrrtuconf/README.md: module, id, category, folder, versions, parameters, input and
// output channels per version, icon base, family.
std::vector<ManifestModule> ReadManifest()
{
    std::vector<ManifestModule> modules;
    std::stringstream in(testsupport::ReadHostFile(testsupport::DataDir() + "/zrrtuconf/README.md"));
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = Cells(line);
        // Only rows whose second cell starts with 0x are modules, which skips prose, the heading
        // and the separator row. The size test comes first because it guards the index into cells.
        if (cells.size() < 10 || cells[1].rfind("0x", 0) != 0)
            continue;
        ManifestModule m;
        m.name = cells[0];
        m.id = std::stoi(cells[1], nullptr, 16);
        // Versions are hexadecimal, while channel counts are decimal. All three lists run in
        // version order, so index v means the same version in each.
        m.versions = Numbers(cells[4], 16);
        m.params = std::stoi(cells[5]);
        m.inputs = Numbers(cells[6], 10);
        m.outputs = Numbers(cells[7], 10);
        modules.push_back(m);
    }
    return modules;
}

TEST(ModuleDataTest, EverySampleModuleLoadsAsItsManifestSays)
{
    InstallSampleModules();
    const std::vector<ManifestModule> modules = ReadManifest();
    // Without this count, a manifest that gave no rows would let the loop below pass with nothing
    // checked.
    ASSERT_EQ(modules.size(), 8u);
    CModuleLibrary library;
    for (const ManifestModule& m : modules) {
        SCOPED_TRACE(m.name);
        library.LoadModule(m.id);
        const ModuleDescription& d = library.GetDescription();
        EXPECT_EQ(d.strName, m.name.c_str());
        EXPECT_EQ(d.nModuleId, m.id);
        // This has to stop the test on a mismatch, because nVerNumber bounds the loop that indexes
        // the manifest's lists.
        ASSERT_EQ(d.nVerNumber, static_cast<int>(m.versions.size()));
        EXPECT_EQ(d.nMaxParamInst, m.params);
        for (int v = 0; v < d.nVerNumber; ++v) {
            const CModuleIoDescription& block = d.versions[v];
            EXPECT_EQ(block.nFields[0], m.versions[v]);
            EXPECT_EQ(block.nFields[CModuleIoDescription::kInputCountField], m.inputs[v]);
            EXPECT_EQ(block.nFields[CModuleIoDescription::kOutputCountField], m.outputs[v]);
            // The whole array is walked, not just the counted part. With 4 inputs, entries 0 to 3
            // must have a text and every later one must be empty.
            for (int u = 0; u < CModuleIoDescription::kEntries; ++u) {
                EXPECT_EQ(block.inputs[u].strText.IsEmpty(), u >= m.inputs[v]) << "input " << u;
                EXPECT_EQ(block.outputs[u].strText.IsEmpty(), u >= m.outputs[v]) << "output " << u;
            }
        }
        for (int n = 0; n < ModuleDescription::kParams; ++n) {
            const ModuleParamDef& p = d.params[n];
            EXPECT_EQ(p.strName.IsEmpty(), n >= m.params) << "parameter " << n + 1;
            // Field type 3 needs enumeration texts and field type 10 needs union items, so the
            // first of each must be filled.
            if (p.record.nFieldType == 3) {
                EXPECT_FALSE(p.enumTexts[0].IsEmpty()) << "parameter " << n + 1;
            }
            if (p.record.nFieldType == 10) {
                EXPECT_FALSE(p.unionItems[0].strName.IsEmpty()) << "parameter " << n + 1;
            }
        }
        // Every member of a group names a parameter of the module.
        for (const ModuleParamGroup& group : d.groups)
            for (const ModuleGroupEntry& entry : group.entries)
                for (int k = 0; k < entry.nCount; ++k)
                    EXPECT_TRUE(entry.members[k] >= 1 && entry.members[k] <= m.params) << entry.strName.GetString();
    }
}

TEST(ModuleDataTest, TheRichModuleCoversEveryTypeAndFieldType)
{
    InstallSampleModules();
    CModuleLibrary library;
    library.LoadModule(kAnalogIn);
    const ModuleDescription& d = library.GetDescription();
    std::set<int> types, fieldTypes;
    bool unlimited = false, negativeMinimum = false;
    // Only the counted parameters are collected. The sets are compared for equality, so a code
    // that is missing and a code that is unexpected both fail.
    for (int n = 0; n < d.nMaxParamInst; ++n) {
        types.insert(d.params[n].nDataType);
        fieldTypes.insert(d.params[n].record.nFieldType);
        unlimited |= d.params[n].bLimited == 0;
        negativeMinimum |= d.params[n].nMin < 0;
    }
    EXPECT_EQ(types, (std::set<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(fieldTypes, (std::set<int> { 1, 2, 3, 4, 5, 7, 9, 10, 13 }));
    EXPECT_TRUE(unlimited);
    EXPECT_TRUE(negativeMinimum);
    EXPECT_EQ(d.versions[0].nFields[1], 1);
    EXPECT_EQ(d.versions[1].nFields[1], 2);
    EXPECT_EQ(d.versions[1].inputs[4].nKind, 1);
    EXPECT_EQ(d.versions[1].inputs[5].nSize, 2);
    EXPECT_EQ(d.mdsInfo[2].strKey, _T("Info3"));
    EXPECT_EQ(d.devInfo[1].strText, _T("Firmware"));
}

// Damaged files give an empty or partial description: never a crash, an overrun or an unbounded allocation.
TEST(ModuleDataTest, DamagedFilesGiveAnEmptyOrPartialDescription)
{
    std::string binary;
    // The factor is odd, so each run of 256 bytes holds every byte value once, including zero and
    // the line-break characters, and the data is the same on each run.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    std::string huge = "[ParamClass]\r\nVerNumber=2\r\nMaxParamInst=300\r\n[Params]\r\n";
    // Grows to 3 MiB. The key number is the current size modulo 400, so keys come out of order,
    // repeat, and go beyond the 255 parameters that can be stored.
    while (huge.size() < (3u << 20))
        huge += "Param" + std::to_string(huge.size() % 400) + "=" + std::string(200, 'x') + ",U16,1,3,*,*\r\n";
    const std::string longValue = "[ParamClass]\r\nVerNumber=1\r\nMaxParamInst=1\r\n[Version]\r\nVersion1="
        + std::string(10000, '9') + "," + std::string(10000, 'G') + "\r\n[Params]\r\nParam1=" + std::string(10000, 'N')
        + "\r\n[Groups1]\r\nGroup1=E," + std::string(10000, '7') + "\r\n";
    const std::string sample = testsupport::ReadHostFile(testsupport::DataDir()
        + "/zrrtuconf/Module/ZRAIN4-A.mds");
    struct Case {
        const char* label;
        std::string bytes;
        int versions;
        int params;
    };
    // The two numbers are the counts expected after clamping: 300 parameters become 255, and
    // negative counts become 0. Counts stand even where entries are missing, so the truncated
    // sample still reports 2 versions and 13 parameters.
    const Case cases[] = {
        { "binary", binary, 0, 0 },
        { "huge", huge, 2, 255 },
        { "truncated", sample.substr(0, sample.size() / 2), 2, 13 },
        { "long values", longValue, 1, 1 },
        { "negative counts", "[ParamClass]\r\nVerNumber=-1\r\nMaxParamInst=-2147483648\r\n", 0, 0 },
        { "oversized counts", "[ParamClass]\r\nVerNumber=99999999999\r\nMaxParamInst=0x7FFFFFFF\r\n", 15, 255 },
        { "empty", "", 0, 0 },
        { "no section", "VerNumber=3\r\nMaxParamInst=3\r\n", 0, 0 },
        { "duplicate keys", "[ParamClass]\r\nVerNumber=1\r\nVerNumber=9\r\nMaxParamInst=1\r\n[Params]\r\n"
                            "Param1=First,U16\r\nParam1=Second,U16\r\n[Groups1]\r\nGroup1=A,-7,1\r\n"
                            "Group1=B,40,1\r\n",
            1, 1 },
    };
    std::string ids = "[Module]\r\n";
    // Ids are the 1-based positions in the case table: case 1 is listed as 0X0001=DAMAGED1. The
    // loop below counts the same way, so file name, id and case stay in step.
    for (int n = 1; n <= static_cast<int>(std::size(cases)); ++n) {
        CString line;
        line.Format(_T("0X%04X=DAMAGED%d\r\n"), n, n);
        ids += line.GetString();
    }
    testsupport::WriteProgramFile("zrrtuconf/Module/Module_ID.ini", ids);
    CModuleLibrary library;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = testsupport::WriteProgramFile(
            "zrrtuconf/Module/DAMAGED" + std::to_string(++n) + ".mds", c.bytes);
        // Dated back, as installed files are: the profile functions reread a file changed in the last seconds at
        // every call, which would make the huge file cost minutes.
        const auto dated = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
        // Has to follow the write, which stamps the file with the current time, and precede the
        // load.
        std::filesystem::last_write_time(path, dated);
        library.LoadModule(n);
        const ModuleDescription& d = library.GetDescription();
        EXPECT_EQ(d.nVerNumber, c.versions);
        EXPECT_EQ(d.nMaxParamInst, c.params);
        // Covers all parameter slots, since an overlong value must not overrun a slot beyond the
        // count either.
        for (const ModuleParamDef& p : d.params)
            EXPECT_LT(p.strName.GetLength(), CModuleLibrary::kValueSize);
        for (const ModuleParamGroup& g : d.groups)
            for (const ModuleGroupEntry& e : g.entries)
                EXPECT_TRUE(e.nCount >= 0 && e.nCount <= ModuleGroupEntry::kMembers);
    }
    // Duplicate keys: the first wins.
    EXPECT_EQ(library.GetDescription().params[0].strName, _T("First"));
    // The library still holds the last case loaded, so "duplicate keys" must stay at the end of
    // the table. Its member count of -7 is stored as 0.
    EXPECT_EQ(library.GetDescription().groups[0].entries[0].nCount, 0);
}

} // namespace
