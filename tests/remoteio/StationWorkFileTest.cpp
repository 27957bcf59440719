// The station work file: written whole and read back, its exact keys, the bytes per-key profile writes would leave,
// the reader's defaults and a full station beyond any list of section names.
#include "WorkFileFixture.h"

#include "model/StationOperations.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/Harness.h"
#include "support/StationDump.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace workfiletest;

// The names 7.tmp and the line MacID=7 are written out in the tests below, so changing this number
// means changing those too.
constexpr int kMac = 7;

std::string HostFile(int nMac) { return testsupport::Folders().program + "/temp/" + std::to_string(nMac) + ".tmp"; }

// Returns a set because a directory iterator gives names in no fixed order. The iterator throws
// when the folder is missing, so it is for use after a save.
std::set<std::string> ProgramTempNames()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::Folders().program + "/temp"))
        names.insert(entry.path().filename().string());
    return names;
}

// A station as a reset leaves it, with what the file carries set: two racks, a module of four parameters (a
// 16-bit union, a 32-bit union, a plain word, a double word) and a module of one.
void FillSmallStation(CRemoteIoStation& station)
{
    // Resetting first gives the racks and slots not set below their defaults; an unused rack, for
    // example, is written as 255.
    CStationOperations::ResetRemoteIoStation(&station);
    station.nMacId = kMac;
    station.bSoftwareBaudEnable = 1;
    station.nSoftwareBaud = 3;
    station.nRackCount = 2;
    station.racks[0].nRackId = 0;
    station.racks[0].nPowerId = 1;
    station.racks[1].nRackId = 2;
    station.racks[1].nPowerId = 4;
    CIoModuleRecord& first = station.modules[0];
    first.nConfigModuleId = kFirstTestModule;
    first.nErrorProcess = 2;
    // The file holds numbers in decimal, so this value is expected there as 4660.
    first.nDownFirmware = 0x1234;
    first.nConfigInputLength = 3;
    first.nConfigOutputLength = 1;
    first.nInputDOffset = 5;
    first.nOutputDOffset = 9;
    // The lowest bit of 0xA5C3 is 1, which is why the first choice in the file reads
    // listUnionValue0=1.
    first.params.AddTail(UnionParam(3, 0xA5C3, 1));
    first.params.AddTail(UnionParam(5, 0x80000001u));
    first.params.AddTail(Param(2, 0, "1f", 1));
    first.params.AddTail(Param(4, 0, "-5"));
    // The gap between slots 0 and 13 lets the tests see that empty slots leave no section and that
    // section numbers are slot numbers.
    CIoModuleRecord& other = station.modules[13];
    other.nConfigModuleId = kFirstTestModule + 1;
    other.params.AddTail(Param(6, 3, "3f800000", 1));
}

// What the Part's writer does: empty the file, then one profile write per key.
void WritePerKey(const CRemoteIoStation& station, const CString& path)
{
    // resize_file needs an existing file and throws otherwise, so the caller creates it first. It
    // is the same file that path names in its Windows form.
    std::filesystem::resize_file(testsupport::Folders().program + "/temp/perkey.tmp", 0);
    // A failed assertion leaves just this lambda, so the writes after it still run and the test is
    // marked as failed.
    const auto put = [&](const CString& section, const CString& key, const CString& value) {
        ASSERT_TRUE(WritePrivateProfileString(section, key, value, path));
    };
    const auto num = [](int value) {
        CString text;
        text.Format("%d", value);
        return text;
    };
    // The order of the calls is part of the result: a profile write appends a new key to its
    // section and a new section to the file, so another order would give other bytes.
    put("RTU", "MacID", num(station.nMacId));
    put("RTU", "EnableSoftwareBaudrate", num(station.bSoftwareBaudEnable));
    put("RTU", "SoftwareBaudrate", num(station.nSoftwareBaud));
    put("RTU", "RackNumber", num(station.nRackCount));
    // Eight racks are written whatever RackNumber says, and the RackID keys come before the first
    // PowerID key, hence two loops.
    for (int r = 0; r < 8; ++r)
        put("RTU", "RackID" + num(r), num(station.racks[r].nRackId));
    for (int r = 0; r < 8; ++r)
        put("RTU", "PowerID" + num(r), num(station.racks[r].nPowerId));
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        const CIoModuleRecord& module = std::as_const(station.modules)[m];
        if (module.nConfigModuleId == 0)
            continue;
        const CString section = "Module" + num(m);
        put(section, "ConfigModuleID", num(module.nConfigModuleId));
        put(section, "ErrorProcess", num(module.nErrorProcess));
        put(section, "DownFirmWare", num(module.nDownFirmware));
        put(section, "ConfigInputPresentLength", num(module.nConfigInputLength));
        put(section, "ConfigOutputPresentLength", num(module.nConfigOutputLength));
        put(section, "BaseOffsetInputDMapping", num(module.nInputDOffset));
        put(section, "BaseOffsetOutputDMapping", num(module.nOutputDOffset));
        int j = 0;
        for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;) {
            const CModuleParamRecord& param = module.params.GetNext(pos);
            // Parameter sections count from 1 while module sections count from 0, so the first one
            // is Module0~Parameter1.
            const CString ps = section + "~Parameter" + num(++j);
            put(ps, "Mapping", num(param.bMapping));
            put(ps, "ParameterType", num(param.nParameterType));
            put(ps, "FieldType", num(param.nFieldType));
            // A bit union is written as one key per choice, 16 for type 3 and 32 for other types,
            // and has no initial text. Other field types have just the text.
            if (param.nFieldType == 10) {
                for (int k = 0; k < (param.nParameterType == 3 ? 16 : 32); ++k)
                    put(ps, "listUnionValue" + num(k), param.unionPairs[k].strValue);
            } else {
                // The key is spelled strInital in the file, and the reader and the key tests use
                // the same spelling, so it must not be corrected here.
                put(ps, "strInital", param.strInitial);
            }
        }
    }
}

std::vector<std::string> KeysOf(const std::string& section, const std::string& file)
{
    char buffer[4096];
    // With a null key name the call returns the names of the section's keys, each ended by a null
    // character. The returned length leaves out the final extra null, so the loop stops after the
    // last name.
    const DWORD n = GetPrivateProfileString(section.c_str(), nullptr, "", buffer, sizeof buffer, file.c_str());
    std::vector<std::string> keys;
    for (DWORD i = 0; i < n; i += static_cast<DWORD>(std::strlen(buffer + i)) + 1)
        keys.emplace_back(buffer + i);
    return keys;
}

class StationWorkFileTest : public ::testing::Test {
protected:
    // The counts belong to consecutive ids from kFirstTestModule on: 4, 1, 48 and 2 parameters.
    // Saving depends on them, because the number of parameter sections is limited by the
    // description as well as by the list.
    void SetUp() override { InstallModulesWithParamCounts({ 4, 1, 48, 2 }); }
    std::unique_ptr<CRemoteIoStation> m_saved = std::make_unique<CRemoteIoStation>();
    std::unique_ptr<CRemoteIoStation> m_loaded = std::make_unique<CRemoteIoStation>();
};

TEST_F(StationWorkFileTest, SaveThenLoadGivesTheSavedStation)
{
    FillSmallStation(*m_saved);
    // Taken before the save, so that the comparison at the end shows any file that saving or
    // loading left in the temporary folder.
    const std::vector<std::string> before = testsupport::TempFolderNames();
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    m_loaded->nMacId = kMac;
    // The number passed here selects the file; the one set in the station beforehand is there for
    // the comparison of the two dumps.
    ASSERT_TRUE(CRemoteIoConfigDlg::LoadStationFile(m_loaded.get(), kMac));
    EXPECT_EQ(testsupport::DumpDifferences(testsupport::DumpStation(*m_saved), testsupport::DumpStation(*m_loaded)),
        std::vector<std::string> {});
    EXPECT_EQ(ProgramTempNames(), std::set<std::string> { "7.tmp" }) << "no temporary file is left beside it";
    EXPECT_EQ(testsupport::TempFolderNames(), before);
}

TEST_F(StationWorkFileTest, KeysAreWrittenExactlyAndInOrder)
{
    FillSmallStation(*m_saved);
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    const std::string file = HostFile(kMac);
    const std::string text = testsupport::ReadHostFile(file);
    // Searching backwards from position 0 can match only at the start of the text, so this tests
    // that the file begins with these lines.
    EXPECT_EQ(text.rfind("[RTU]\r\nMacID=7\r\nEnableSoftwareBaudrate=1\r\nSoftwareBaudrate=3\r\nRackNumber=2\r\n"
                         "RackID0=0\r\nRackID1=2\r\nRackID2=255\r\n",
                  0),
        0u);
    // Searching for one unbroken text also fixes the order of the keys and that the first module
    // follows the last PowerID key with nothing between them.
    EXPECT_NE(text.find("PowerID7=255\r\n[Module0]\r\nConfigModuleID=8000\r\nErrorProcess=2\r\nDownFirmWare=4660\r\n"
                        "ConfigInputPresentLength=3\r\nConfigOutputPresentLength=1\r\nBaseOffsetInputDMapping=5\r\n"
                        "BaseOffsetOutputDMapping=9\r\n[Module0~Parameter1]\r\nMapping=1\r\nParameterType=3\r\n"
                        "FieldType=10\r\nlistUnionValue0=1\r\n"),
        std::string::npos);
    // Each parameter section has three common keys, then either 16 or 32 choices or the single
    // text: 3 + 16 = 19, 3 + 32 = 35 and 3 + 1 = 4.
    const struct {
        const char* section;
        size_t keys;
        const char* lastKey;
    } sections[] = {
        { "Module0~Parameter1", 3 + 16, "listUnionValue15" },
        { "Module0~Parameter2", 3 + 32, "listUnionValue31" },
        { "Module0~Parameter3", 4, "strInital" },
        { "Module13~Parameter1", 4, "strInital" },
    };
    for (const auto& s : sections) {
        const std::vector<std::string> keys = KeysOf(s.section, file);
        // Stops here on a wrong count, since the last key is read next and an empty list has none.
        ASSERT_EQ(keys.size(), s.keys) << s.section;
        EXPECT_EQ(keys.back(), s.lastKey) << s.section;
    }
    EXPECT_EQ(text.find("[Module1]"), std::string::npos) << "empty slots have no section";
}

TEST_F(StationWorkFileTest, TheWholeFileHasTheBytesOfPerKeyWrites)
{
    FillSmallStation(*m_saved);
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    // Creates the file that WritePerKey empties; its content must be gone from the result.
    testsupport::WriteProgramFile("temp/perkey.tmp", "stale");
    WritePerKey(*m_saved, CRemoteIoConfigDlg::GetAppDir() + "\\temp\\perkey.tmp");
    EXPECT_EQ(testsupport::ReadHostFile(HostFile(kMac)),
        testsupport::ReadHostFile(testsupport::Folders().program + "/temp/perkey.tmp"));
}

TEST_F(StationWorkFileTest, AStationWithoutModulesHasOnlyItsAdapterSection)
{
    CStationOperations::ResetRemoteIoStation(m_saved.get());
    m_saved->nMacId = 3;
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    const std::string text = testsupport::ReadHostFile(HostFile(3));
    EXPECT_EQ(text.find("[RTU]\r\n"), 0u);
    // The search starts after the first bracket, so finding no other one means there is no second
    // section.
    EXPECT_EQ(text.find('[', 1), std::string::npos) << text;
}

TEST_F(StationWorkFileTest, AStaleLargerFileIsReplacedWhole)
{
    // Slot 40 is empty in the station saved below, so its id would come back on loading if the
    // save merged into the old file.
    std::string stale = "[Module40]\r\nConfigModuleID=4096\r\n";
    // About 44,000 characters, far longer than the small station's file, so a write that did not
    // cut the old length would leave a tail behind.
    for (int i = 0; i < 2000; ++i)
        stale += "[Old" + std::to_string(i) + "]\r\nKey=value\r\n";
    testsupport::WriteProgramFile("temp/7.tmp", stale);
    FillSmallStation(*m_saved);
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    // Comparing with the composed text shows that the file holds exactly that and nothing of the
    // old content.
    EXPECT_EQ(testsupport::ReadHostFile(HostFile(kMac)), CRemoteIoConfigDlg::ComposeStationFile(*m_saved));
    ASSERT_TRUE(CRemoteIoConfigDlg::LoadStationFile(m_loaded.get(), kMac));
    EXPECT_EQ(std::as_const(m_loaded->modules)[40].nConfigModuleId, 0);
}

TEST_F(StationWorkFileTest, TheTempFolderIsMadeWhenMissing)
{
    // Saving has to create the folder itself here; the other tests would not notice if it stopped
    // doing so.
    std::filesystem::remove_all(testsupport::Folders().program + "/temp");
    FillSmallStation(*m_saved);
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    EXPECT_TRUE(std::filesystem::is_regular_file(HostFile(kMac)));
}

TEST_F(StationWorkFileTest, ParameterSectionsFollowTheShorterOfDescriptionAndList)
{
    // Module 0's description counts 4: a list of 6 writes 4. Module 13's description counts 1... made 2 here by a
    // longer description (id + 3 counts 2) over a list of 1: the list's one is written and read back.
    FillSmallStation(*m_saved);
    CIoModuleRecord& first = m_saved->modules[0];
    first.params.AddTail(Param(2, 0, "7"));
    first.params.AddTail(Param(2, 0, "8"));
    // This is the opposite case to slot 0: the description allows 2 parameters but the list has 1,
    // so the list sets the limit.
    m_saved->modules[13].nConfigModuleId = kFirstTestModule + 3;
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    const std::string text = testsupport::ReadHostFile(HostFile(kMac));
    EXPECT_NE(text.find("[Module0~Parameter4]"), std::string::npos);
    EXPECT_EQ(text.find("[Module0~Parameter5]"), std::string::npos);
    EXPECT_EQ(text.find("[Module13~Parameter2]"), std::string::npos);
    ASSERT_TRUE(CRemoteIoConfigDlg::LoadStationFile(m_loaded.get(), kMac));
    // The two parameters beyond the description were not written, so saving and loading brings the
    // list of 6 back as 4.
    EXPECT_EQ(std::as_const(m_loaded->modules)[0].params.GetCount(), 4);
    EXPECT_EQ(std::as_const(m_loaded->modules)[13].params.GetCount(), 1);
}

TEST_F(StationWorkFileTest, TheReaderKeepsTheResetRacksAndDefaultsMissingKeys)
{
    // The file has no RTU section and gives slot 2 just some of its keys. The values with blanks
    // around them, the Mapping of 5 and the absent choices each lead to one of the expectations
    // below.
    testsupport::WriteProgramFile("temp/9.tmp",
        "[Module2]\r\nConfigModuleID=8000\r\n[Module2~Parameter1]\r\nMapping=5\r\nParameterType=4\r\nFieldType=10\r\n"
        "listUnionValue0=  1  \r\nlistUnionValue3=0\r\n[Module2~Parameter2]\r\nParameterType=2\r\n"
        "strInital=  12  \r\n");
    // A value left from before the load, which must be gone afterwards: rack 3 is expected to read
    // 255 like the other unused racks.
    m_loaded->racks[3].nRackId = 1;
    ASSERT_TRUE(CRemoteIoConfigDlg::LoadStationFile(m_loaded.get(), 9));
    // Neither value is in the file; they are what the reset gives the first rack, and the missing
    // section must not turn them into 0.
    EXPECT_EQ(m_loaded->racks[0].nRackId, 8);
    EXPECT_EQ(m_loaded->racks[0].nPowerId, 1);
    for (int r = 1; r < 8; ++r)
        EXPECT_EQ(m_loaded->racks[r].nRackId, 255) << r;
    const CIoModuleRecord& module = std::as_const(m_loaded->modules)[2];
    // The description of id 8000 counts 4 parameters, but the file has sections for two, so the
    // list ends at 2.
    ASSERT_EQ(module.params.GetCount(), 2);
    const CModuleParamRecord& unionParam = module.params.GetHead();
    // The file says 5; the flag is brought down to 1 rather than taken as it stands.
    EXPECT_EQ(unionParam.bMapping, 1);
    EXPECT_EQ(unionParam.unionPairs[0].strValue, "1");
    EXPECT_EQ(unionParam.unionPairs[1].strValue, "2") << "a missing choice reads 2";
    EXPECT_EQ(unionParam.unionPairs[3].strValue, "0");
    EXPECT_EQ(unionParam.unionPairs[31].strValue, "2");
    // The section has no FieldType, so the parameter is read as a plain one by its text, without
    // the blanks around it.
    EXPECT_EQ(module.params.GetTail().strInitial, "12");
    EXPECT_EQ(module.nErrorProcess, 0);
}

TEST_F(StationWorkFileTest, AFullStationReadsEveryModule)
{
    // 68 modules of 48 parameters: far more section names than a 65,535-character list holds.
    CStationOperations::ResetRemoteIoStation(m_saved.get());
    m_saved->nMacId = kMac;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        CIoModuleRecord& module = m_saved->modules[m];
        module.nConfigModuleId = kFirstTestModule + 2;
        // A different offset for each slot, so a module read into the wrong slot, or not read,
        // shows up.
        module.nInputDOffset = m + 1;
        for (int p = 0; p < 48; ++p)
            module.params.AddTail(Param(2, 0, "1", static_cast<BYTE>(p % 2)));
    }
    ASSERT_TRUE(CRemoteIoConfigDlg::SaveStationFile(m_saved.get()));
    char names[65535];
    const DWORD listed = GetPrivateProfileSectionNames(names, sizeof names, HostFile(kMac).c_str());
    // The call returns the buffer size minus 2 when the names do not fit. Here 68 * 48 = 3264
    // parameter sections need about 68,000 characters. If the fixture shrank below the limit the
    // test would prove nothing, so it stops.
    ASSERT_EQ(listed, sizeof names - 2) << "the fixture must overflow a section-name list";
    ASSERT_TRUE(CRemoteIoConfigDlg::LoadStationFile(m_loaded.get(), kMac));
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        const CIoModuleRecord& module = std::as_const(m_loaded->modules)[m];
        EXPECT_EQ(module.nInputDOffset, m + 1) << m;
        EXPECT_EQ(module.params.GetCount(), 48) << m;
    }
    // Whole records of the first and the last module (a whole-station dump of this size is slow to compare).
    for (const int m : { 0, 67 })
        EXPECT_EQ(testsupport::DumpDifferences(testsupport::DumpModule(std::as_const(m_saved->modules)[m]),
                      testsupport::DumpModule(std::as_const(m_loaded->modules)[m])),
            std::vector<std::string> {});
}

} // namespace
