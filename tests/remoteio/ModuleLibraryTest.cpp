// The module-description library read through the platform's profile functions from a program folder.
#include "ModuleDataFixture.h"

#include "model/UiLanguage.h"
#include "remoteio/ModuleLibrary.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace moduletest;

// Checks the module library from its small parsing helpers up to whole descriptions, including
// language overlays, reuse and clamping. Tests first install the sample or edge files in the
// program folder, then call Load, which runs LoadModule on the fixture's library and hands back
// its description. GoogleTest builds a new fixture for each test, so the library starts fresh, but
// the interface language is global and outlives it. The destructor therefore sets it back to
// English.
class ModuleLibraryTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so a test that chose Chinese cannot change
    // what the next one loads.
    ~ModuleLibraryTest() override { SetUiLanguageId(1033); }

    // The result refers to the library's own description, so a second Load in the same test
    // changes what an earlier reference shows. Finish the checks on one module before loading the
    // next, or copy what is still needed.
    const ModuleDescription& Load(int nModuleId)
    {
        m_library.LoadModule(nModuleId);
        return m_library.GetDescription();
    }

    CModuleLibrary m_library;
};

TEST_F(ModuleLibraryTest, PathsAreBuiltOnTheProgramFolderWithBackslashes)
{
    InstallSampleModules();
    CString folder;
    ASSERT_TRUE(CModuleLibrary::GetProgramFolder(folder));
    // The colon at index 1 means the path starts with a one-letter drive, as in "C:\".
    EXPECT_TRUE(folder.Find(_T(":\\")) == 1) << folder.GetString();
    // The paths below are formed by appending "\zrrtuconf", so a trailing backslash here would
    // double the separator.
    EXPECT_NE(folder.Right(1), _T("\\"));

    CString path;
    // The id is turned into a file name through the catalogue, and the language chooses folder and
    // suffix: 1033 gives the .mds file, 1028 and 2052 a text file under Language. The path for
    // 2052 is built even though the sample data has no such file; finding that out is left to the
    // load.
    CModuleLibrary::BuildMdsPath(path, folder, 1033, kAnalogIn);
    EXPECT_EQ(path, folder + _T("\\zrrtuconf\\Module\\ZRAIN4-A.mds"));
    CModuleLibrary::BuildMdsPath(path, folder, 1028, kAnalogIn);
    EXPECT_EQ(path, folder + _T("\\zrrtuconf\\Module\\Language\\ZRAIN4-A_CHT.txt"));
    CModuleLibrary::BuildMdsPath(path, folder, 2052, kAnalogIn);
    EXPECT_EQ(path, folder + _T("\\zrrtuconf\\Module\\Language\\ZRAIN4-A_CHS.txt"));
    // An id the catalogue does not list leaves the bare folder.
    CModuleLibrary::BuildMdsPath(path, folder, 1033, 0x7777);
    EXPECT_EQ(path, folder);
}

TEST_F(ModuleLibraryTest, FieldsAreSplitAtCommasAndTrimmed)
{
    struct Case {
        const char* value;
        int index;
        const char* field;
    };
    // Indexes start at 0. An empty field and an index past the end give the same result: in
    // "A,,C", fields 1 and 3 are both empty and return FALSE.
    const Case cases[] = {
        { "A,,C", 0, "A" }, { "A,,C", 1, "" }, { "A,,C", 2, "C" }, { "A,,C", 3, "" },
        { "  a , b  ,c ", 1, "b" }, { "", 0, "" }, { "one", 0, "one" }, { "one", 1, "" }, { ",x", 0, "" },
    };
    for (const Case& c : cases) {
        // Starts with a text so that a call which finds nothing must clear it, not just leave it
        // alone.
        CString field = _T("stale");
        const BOOL found = CModuleLibrary::SplitField(field, c.value, c.index);
        EXPECT_EQ(field, c.field) << c.value << " field " << c.index;
        // The expected result is TRUE exactly when the expected text has a first character.
        EXPECT_EQ(found, *c.field ? TRUE : FALSE) << c.value << " field " << c.index;
    }

    InstallEdgeModules();
    CString folder;
    CModuleLibrary::GetProgramFolder(folder);
    const CString file = folder + _T("\\zrrtuconf\\Module\\EDGE-TYPES.mds");
    CString field;
    // The same rule holds for a value read from a file: field 1 is empty and returns FALSE, yet it
    // still counts, so field 2 is "C". An absent key with an empty default also returns FALSE.
    EXPECT_FALSE(CModuleLibrary::ReadProfileField(_T("device"), _T("COMMENT"), 1, _T(""), field, 255, file));
    EXPECT_EQ(field, _T(""));
    EXPECT_TRUE(CModuleLibrary::ReadProfileField(_T("device"), _T("COMMENT"), 2, _T(""), field, 255, file));
    EXPECT_EQ(field, _T("C"));
    EXPECT_FALSE(CModuleLibrary::ReadProfileField(_T("Device"), _T("Absent"), 0, _T(""), field, 255, file));
}

TEST_F(ModuleLibraryTest, NumbersTypesAndGroupsFromTheirTexts)
{
    // The prefix is optional, and the text is always taken as hexadecimal: "1010" is 0x1010, not
    // one thousand and ten. Eight f digits set all 32 bits and so give -1. Text without hex digits
    // gives 0, which a caller cannot tell from a real zero.
    EXPECT_EQ(CModuleLibrary::ParseHexValue(_T("0x1F")), 31);
    EXPECT_EQ(CModuleLibrary::ParseHexValue(_T("1010")), 0x1010);
    EXPECT_EQ(CModuleLibrary::ParseHexValue(_T("ffffffff")), -1);
    EXPECT_EQ(CModuleLibrary::ParseHexValue(_T("zz")), 0);

    // Case does not matter, and a name that is no type gives 0. "us16" counts as signed, code 2,
    // because it contains S16.
    const std::pair<const char*, int> types[] = { { "S16", 2 }, { "us16", 2 }, { "U16", 3 }, { "S32", 4 },
        { "SL32", 4 }, { "u32", 5 }, { "UL32", 5 }, { "FLTP32", 6 }, { "flt32", 6 }, { "U8", 1 }, { "BOOL", 0 },
        { "", 0 } };
    for (const auto& [name, code] : types)
        EXPECT_EQ(CModuleLibrary::ParseDataType(name), code) << name;

    // The result is the final digit, and 0 means no group. Group numbers start at 1, so group 2 is
    // found in groups[1] of a description.
    const std::pair<const char*, int> groups[] = { { "Groups2", 2 }, { "Group9", 9 }, { "Grp12", 0 },
        { "GroupsX", 0 }, { "None", 0 }, { "", 0 } };
    for (const auto& [text, number] : groups)
        EXPECT_EQ(CModuleLibrary::ParseGroupNumber(text), number) << text;
}

TEST_F(ModuleLibraryTest, ParameterLinesGiveTypesLimitsAndTexts)
{
    InstallEdgeModules();
    const ModuleDescription& d = Load(kEdgeTypes);
    ASSERT_EQ(d.nMaxParamInst, 10);

    struct Case {
        int param; // 1-based
        const char* name;
        int type;
        int fieldType;
        BYTE limited;
        int max;
        int min;
        float fmax;
        float fmin;
    };
    // The maximum stands before the minimum, as in the description lines. Type 6 fills fMax and
    // fMin and leaves the integer pair 0; the other types do the reverse. Each row therefore
    // checks both pairs.
    const Case cases[] = {
        { 1, "Signed", 2, 1, 1, 10, -10, 0, 0 },     // us16: upper-cased, found as S16
        { 2, "Long", 4, 1, 1, 10, 0, 0, 0 },         // SL32
        { 3, "Real", 6, 2, 1, 0, 0, 1.5f, -1.5f },   // FLTP32
        { 4, "Flag", 0, 1, 1, 1, 0, 0, 0 },          // BOOL is no type
        { 5, "StarMax", 3, 1, 1, 0, 100, 0, 0 },     // "*" then 100: every value refused
        { 6, "StarMin", 3, 1, 0, 0, 0, 0, 0 },       // 100 then "*": no limits, the maximum cleared
        { 7, "Byte", 1, 1, 1, 255, 0, 0, 0 },        // U8
        { 8, "Rate", 3, 3, 1, 5, 0, 0, 0 },          // enumeration
        { 9, "Gain", 6, 0, 1, 0, 0, 10.25f, 0.5f },  // real limits, integer limits 0
    };
    for (const Case& c : cases) {
        const ModuleParamDef& p = d.params[c.param - 1];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.strName, c.name);
        EXPECT_EQ(p.nDataType, c.type);
        EXPECT_EQ(p.record.nFieldType, c.fieldType);
        EXPECT_EQ(p.bLimited, c.limited);
        EXPECT_EQ(p.nMax, c.max);
        EXPECT_EQ(p.nMin, c.min);
        EXPECT_FLOAT_EQ(p.fMax, c.fmax);
        EXPECT_FLOAT_EQ(p.fMin, c.fmin);
        // A loaded parameter has -1 here, not 0, and a slot without a parameter has the same
        // value, so clearing the record to zeros would not be enough.
        EXPECT_EQ(p.record.nParamWordB, -1);
        EXPECT_EQ(p.record.bMapping, 0);
    }
    const ModuleParamDef& rate = d.params[7];
    EXPECT_EQ(rate.strInitial, _T("2"));
    EXPECT_EQ(rate.nField7, 0x1F);
    EXPECT_EQ(rate.nField8, 7);
    EXPECT_EQ(rate.enumTexts[0], _T("Slow"));
    EXPECT_EQ(rate.enumTexts[1], _T("Medium"));
    EXPECT_EQ(d.params[8].strInitial, _T("1.0"));
}

TEST_F(ModuleLibraryTest, VersionLinesGiveNumberGroupAndChannels)
{
    InstallEdgeModules();
    const ModuleDescription& d = Load(kEdgeTypes);
    ASSERT_EQ(d.nVerNumber, 3);
    // The columns are nFields[0] to nFields[10]. Field 0 is read as hexadecimal, and field 1 is
    // the number ParseGroupNumber gives for the group name: 2 in the first row, 0 for the two
    // names it refuses.
    const int expected[3][11] = {
        { 0x1010, 2, 4, 0, 0, 1, 0, 0, 2, 1, 7 }, // "Groups2": seven characters ending in a digit
        { 0x20, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 },   // "Grp12": five characters
        { 0x3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 },    // "GroupsX": ends in a letter
    };
    for (int v = 0; v < 3; ++v)
        for (int f = 0; f < 11; ++f)
            EXPECT_EQ(d.versions[v].nFields[f], expected[v][f]) << "version " << v << " field " << f;

    // Field 0 read as decimal names the sections "InDescr1010" and "OutDescr1010"; all 64 keys are read.
    const CModuleIoDescription& v1010 = d.versions[0];
    EXPECT_EQ(v1010.inputs[0].strText, _T("First"));
    // An empty channel does not end the list: input 1 has no text, yet input 4 is still read.
    // Groups, union items and enumeration texts behave differently and stop at their first gap.
    EXPECT_EQ(v1010.inputs[1].strText, _T(""));
    EXPECT_EQ(v1010.inputs[4].strText, _T("Fifth"));
    EXPECT_EQ(v1010.inputs[4].nKind, 1);
    EXPECT_EQ(v1010.inputs[4].nWordOffset, 1);
    EXPECT_EQ(v1010.inputs[4].nBitNumber, 3);
    EXPECT_EQ(v1010.inputs[4].nSize, 1);
    EXPECT_EQ(v1010.outputs[0].strText, _T("Out"));
}

TEST_F(ModuleLibraryTest, ListsEndWhereTheirRulesSay)
{
    InstallEdgeModules();
    const ModuleDescription& d = Load(kEdgeTypes);

    // Groups2: an empty entry name ends the group although "Group3" exists.
    const ModuleParamGroup& g2 = d.groups[1];
    // Groups are numbered from 1 in the file, so "Groups2" is groups[1]. Members are 1-based
    // parameter numbers too: member 1 is params[0].
    EXPECT_EQ(g2.entries[0].strName, _T("First"));
    EXPECT_EQ(g2.entries[0].nCount, 2);
    EXPECT_EQ(g2.entries[0].members[0], 1);
    EXPECT_EQ(g2.entries[0].members[1], 2);
    EXPECT_EQ(g2.entries[1].strName, _T(""));
    EXPECT_EQ(g2.entries[1].nCount, 0);
    // This slot belongs to "Group3", which has a value in the file but is not reached.
    EXPECT_EQ(g2.entries[2].strName, _T(""));
    // Groups1 has no "Group1": the whole group stays empty.
    EXPECT_EQ(d.groups[0].entries[0].strName, _T(""));
    EXPECT_EQ(d.groups[0].entries[1].strName, _T(""));

    // Union items end at the first key without a value.
    const ModuleParamDef& bits = d.params[9];
    EXPECT_EQ(bits.unionItems[0].strKey, _T("UParam1"));
    EXPECT_EQ(bits.unionItems[0].strName, _T("Bit A"));
    EXPECT_EQ(bits.unionItems[0].strText, _T("First bit"));
    EXPECT_EQ(bits.unionItems[1].nValueA, 1);
    EXPECT_EQ(bits.unionItems[1].nValueB, 1);
    // Neither name nor key is filled after the gap, so an empty strKey also marks the end of the
    // list.
    EXPECT_EQ(bits.unionItems[2].strName, _T(""));
    EXPECT_EQ(bits.unionItems[2].strKey, _T(""));

    // Enumeration texts end at the first empty field.
    EXPECT_EQ(d.params[7].enumTexts[2], _T(""));
    EXPECT_EQ(d.params[7].enumTexts[3], _T(""));

    // MDSInfo ends at the missing "Info3"; DevInfo texts at the first empty field.
    EXPECT_EQ(d.mdsInfo[0].strKey, _T("Info1"));
    EXPECT_EQ(d.mdsInfo[0].strFirst, _T("Name"));
    EXPECT_EQ(d.mdsInfo[1].strSecond, _T("Two lines"));
    // The key is stored only for an entry that was found, so an empty strKey ends this list as
    // well.
    EXPECT_EQ(d.mdsInfo[2].strKey, _T(""));
    EXPECT_EQ(d.mdsInfo[3].strFirst, _T(""));
    EXPECT_EQ(d.devInfo[0].strText, _T("Dev"));
    EXPECT_EQ(d.devInfo[0].nValueA, 1);
    EXPECT_EQ(d.devInfo[0].nValueB, 2);
    EXPECT_EQ(d.devInfo[0].texts[1], _T("T2"));
    // The first empty text ends the list, and the slot after it stays empty too.
    EXPECT_EQ(d.devInfo[0].texts[2], _T(""));
    EXPECT_EQ(d.devInfo[0].texts[3], _T(""));
    EXPECT_EQ(d.devInfo[1].strText, _T(""));
}

TEST_F(ModuleLibraryTest, FailurePathsGiveAnEmptyOrTheFilesDescription)
{
    InstallEdgeModules();
    struct Case {
        int id;
        const char* name;
        int fileId;
        int versions;
        int params;
    };
    // A load that finds no file leaves an empty name and zero counts. A file without its class
    // section still gives its name and id, so zero counts alone do not mean that the load failed.
    const Case cases[] = {
        { 0x7777, "", 0, 0, 0 },                             // no catalogue entry
        { kMissingFile, "", 0, 0, 0 },                       // catalogued, no file
        { kMismatch, "EDGE-IDMISMATCH", 0x1FFF, 1, 1 },      // loads with the file's own id
        { kNoParamClass, "EDGE-NOCLASS", kNoParamClass, 0, 0 }, // no versions, no parameters
        { kLowerCaseKey, "EDGE-TYPES", kEdgeTypes, 3, 10 },  // keys match without case
    };
    // All cases go through one library in this order. The file without a class section follows one
    // with a version and a parameter, so its zeros also show that the earlier counts were cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ModuleDescription& d = Load(c.id);
        EXPECT_EQ(d.strName, c.name);
        // The id comes from the file, not from the request: asking for 0x1002 gives 0x1FFF. Code
        // that needs the requested id has to keep it itself.
        EXPECT_EQ(d.nModuleId, c.fileId);
        EXPECT_EQ(d.nVerNumber, c.versions);
        EXPECT_EQ(d.nMaxParamInst, c.params);
        if (c.params == 0) {
            EXPECT_EQ(d.params[0].strName, _T(""));
        }
        if (c.versions == 0) {
            EXPECT_EQ(d.versions[0].nFields[0], 0);
        }
    }
}

TEST_F(ModuleLibraryTest, TheLanguageOverlayReplacesTextsOnly)
{
    InstallSampleModules();
    // English: the overlay beside it is not read.
    EXPECT_EQ(GetUiLanguageId(), 1033);
    EXPECT_EQ(Load(kAnalogIn).params[0].strName, _T("Input Range"));

    // The language has to be set before the load, because the overlay is applied while the
    // description is read.
    SetUiLanguageId(1028);
    const ModuleDescription& d = Load(kAnalogIn);
    // The module name stays as it is in every language; only the texts shown for parameters,
    // groups, channels and information entries change.
    EXPECT_EQ(d.strName, _T("ZRAIN4-A"));
    EXPECT_EQ(d.params[0].strName, _T("輸入範圍"));
    EXPECT_EQ(d.params[0].enumTexts[2], _T("4-20 毫安"));
    EXPECT_EQ(d.params[9].unionItems[0].strName, _T("通道1啟用"));
    EXPECT_EQ(d.params[9].unionItems[0].strText, _T("通道1轉換"));
    EXPECT_EQ(d.groups[1].entries[2].strName, _T("警報"));
    EXPECT_EQ(d.mdsInfo[1].strFirst, _T("版本"));
    EXPECT_EQ(d.versions[1].inputs[4].strText, _T("超出範圍"));
    // Numbers stay.
    EXPECT_EQ(d.params[2].nMin, -1000);
    // Real limits are kept like the integer ones, so a translated description still checks values
    // against the same range.
    EXPECT_FLOAT_EQ(d.params[3].fMax, 10.25f);
    EXPECT_EQ(d.versions[1].nFields[0], 0x1010);

    // A file of other counts: its counts and names hold; field types, version field 10, entry counts and members
    // come from the English file.
    InstallEdgeModules();
    // The language is still 1028, so this load uses an overlay too. It replaces the description
    // that d refers to, which is why the checks on d come first.
    const ModuleDescription& o = Load(kOverlay);
    EXPECT_EQ(o.nVerNumber, 1);
    EXPECT_EQ(o.nMaxParamInst, 4);
    EXPECT_EQ(o.versions[0].nFields[10], 5);
    EXPECT_EQ(o.versions[0].inputs[0].strText, _T("C1-CHT"));
    EXPECT_EQ(o.params[0].strName, _T("R-CHT"));
    // The name and the enumeration texts are Chinese here, while the type and initial value still
    // describe a usable U16 enumeration.
    EXPECT_EQ(o.params[0].nDataType, kModuleTypeU16);
    EXPECT_EQ(o.params[0].record.nFieldType, 3);
    EXPECT_EQ(o.params[0].strInitial, _T("0"));
    EXPECT_EQ(o.params[0].enumTexts[1], _T("H-CHT"));
    EXPECT_EQ(o.params[1].unionItems[0].strName, _T("A-CHT"));
    EXPECT_EQ(o.params[3].strName, _T("F-CHT"));
    // The fourth parameter has a name but field type 0, so a name alone does not prove that a
    // parameter has a field type.
    EXPECT_EQ(o.params[3].record.nFieldType, 0);
    EXPECT_EQ(o.groups[0].entries[0].strName, _T("M-CHT"));
    EXPECT_EQ(o.groups[0].entries[0].nCount, 2);
    EXPECT_EQ(o.groups[0].entries[0].members[0], 1);
    EXPECT_EQ(o.groups[0].entries[0].members[1], 2);
    // Entry names and member lists come from different files, so a count of 1 with member 3 has to
    // survive the change of names.
    EXPECT_EQ(o.groups[0].entries[1].nCount, 1);
    EXPECT_EQ(o.groups[0].entries[1].members[0], 3);
    EXPECT_EQ(o.mdsInfo[0].strSecond, _T("O-CHT"));
}

// Simplified Chinese without its "_CHS.txt": the English description stays whole rather than being emptied.
TEST_F(ModuleLibraryTest, AMissingLanguageFileKeepsTheEnglishDescription)
{
    InstallSampleModules();
    // The path for this language ends in "_CHS.txt", and the sample data has no such file.
    SetUiLanguageId(2052);
    const ModuleDescription& d = Load(kAnalogIn);
    EXPECT_EQ(d.strName, _T("ZRAIN4-A"));
    EXPECT_EQ(d.nModuleId, kAnalogIn);
    // Counts are checked as well as texts, because an overlay brings its own counts. Reading a
    // missing file as an empty overlay would set both to 0.
    EXPECT_EQ(d.nVerNumber, 2);
    EXPECT_EQ(d.nMaxParamInst, 13);
    EXPECT_EQ(d.params[0].strName, _T("Input Range"));
}

// A library reused for another module shows nothing of the first: no version block, no channel entry.
TEST_F(ModuleLibraryTest, AReusedLibraryKeepsNothingOfThePreviousModule)
{
    InstallSampleModules();
    // The analog module goes first because it fills more: two versions, 13 parameters, union items
    // and a second group. The digital module has one version, so whatever it does not overwrite
    // would show below.
    ASSERT_EQ(Load(kAnalogIn).nVerNumber, 2);
    const ModuleDescription& d = Load(kDigitalIn);
    EXPECT_EQ(d.strName, _T("ZRDIN16-A"));
    EXPECT_EQ(d.nVerNumber, 1);
    // This module describes its inputs with a single entry of size 16, so all entries after the
    // first must be empty.
    EXPECT_EQ(d.versions[0].inputs[0].nSize, 16);
    for (int u = 1; u < CModuleIoDescription::kEntries; ++u)
        EXPECT_EQ(d.versions[0].inputs[u].strText, _T("")) << u;
    // Version 1 lies beyond the new count of 1, but the analog module had filled it. Its fields
    // must be back at 0 even though a caller that respects the count would not look there.
    for (int f = 0; f < CModuleIoDescription::kFieldCount; ++f)
        EXPECT_EQ(d.versions[1].nFields[f], 0) << f;
    for (int u = 0; u < CModuleIoDescription::kEntries; ++u) {
        EXPECT_EQ(d.versions[1].inputs[u].strText, _T("")) << u;
        EXPECT_EQ(d.versions[1].inputs[u].nSize, 0) << u;
    }
    EXPECT_EQ(d.params[1].strName, _T(""));
    EXPECT_EQ(d.params[9].unionItems[0].strName, _T(""));
    // Parameter 10 of the analog module was a union, so its items and field type must both be
    // gone. The reset value of nParamWordB is -1, not 0.
    EXPECT_EQ(d.params[9].record.nFieldType, 0);
    EXPECT_EQ(d.params[9].record.nParamWordB, -1);
    EXPECT_EQ(d.groups[1].entries[0].strName, _T(""));
}

// Counts beyond the arrays are stored clamped, and nothing is written past them.
TEST_F(ModuleLibraryTest, CountsBeyondTheArraysAreClamped)
{
    InstallEdgeModules();
    const ModuleDescription& d = Load(kEdgeBounds);
    // The limits are 15 versions and 255 parameters. The stored counts are the clamped ones, so
    // loops that run up to them stay inside the arrays.
    EXPECT_EQ(d.nVerNumber, ModuleDescription::kVersions);
    EXPECT_EQ(d.nMaxParamInst, ModuleDescription::kParams);
    EXPECT_EQ(d.nMaxMSToDInst, -4); // stored only
    const CModuleIoDescription& last = d.versions[ModuleDescription::kVersions - 1];
    EXPECT_EQ(last.nFields[0], 0x1015);
    EXPECT_EQ(last.nFields[CModuleIoDescription::kInputCountField], CModuleIoDescription::kEntries);
    EXPECT_EQ(last.nFields[CModuleIoDescription::kOutputCountField], 0);
    // The checks from here on look at the highest slots the file fills, such as input 64 at index
    // 63. A loop that stopped one too early would leave them empty.
    EXPECT_EQ(last.inputs[63].strText, _T("C64"));
    EXPECT_EQ(d.params[254].strName, _T("P255"));
    EXPECT_EQ(d.params[0].enumTexts[14], _T("E15"));
    EXPECT_EQ(d.params[1].unionItems[31].strName, _T("U32"));
    EXPECT_EQ(d.groups[2].entries[0].strName, _T("")); // Groups3 has no Group1
    const ModuleParamGroup& g4 = d.groups[3];
    EXPECT_EQ(g4.entries[39].strName, _T("Entry40"));
    // A member count above the array is stored as 32, and the last member is still read into index
    // 31.
    EXPECT_EQ(g4.entries[1].nCount, ModuleGroupEntry::kMembers);
    EXPECT_EQ(g4.entries[1].members[31], 32);
    // An entry with no members does not end its group: entry 40 above is filled although this one
    // has count 0. Only an empty name ends the list.
    EXPECT_EQ(g4.entries[2].nCount, 0);
    EXPECT_EQ(g4.entries[2].members[0], 0);
    EXPECT_EQ(d.mdsInfo[14].strKey, _T("Info15"));
    EXPECT_EQ(d.devInfo[14].texts[14], _T("T15"));
}

// Uses no fixture, so it depends on other tests having restored English and has to restore it
// itself.
TEST(UiLanguageTest, EnglishUntilSet)
{
    EXPECT_EQ(GetUiLanguageId(), 1033);
    SetUiLanguageId(1028);
    EXPECT_EQ(GetUiLanguageId(), 1028);
    // The checks above are EXPECTs, which let the test go on after a failure, so this line is
    // reached either way.
    SetUiLanguageId(1033);
}

} // namespace
