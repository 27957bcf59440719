// The host's hardware configuration: scanner modules read from the host project's ini file.
#include "CanvasFixture.h"

#include "app/TessarinApp.h"
#include "support/Harness.h"
#include "support/SourcePaths.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace apptest;

std::string Fixture(const std::string& name)
{
    return testsupport::ReadHostFile(testsupport::FixturesDir() + "/host/" + name);
}

// A launch by the host whose project is <program>\host\plc_01, so its ini is host\plc.ini.
class HostImport : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_kept = HostLaunchInfo;
        SetLaunch(1, testsupport::Folders().program + "/host/plc_01");
    }
    void TearDown() override
    {
        HostLaunchInfo = m_kept;
        CanvasTest::TearDown();
    }
    static void SetLaunch(int launchedByHost, const std::string& projectName)
    {
        HostLaunchInfo.launchedByHost = launchedByHost;
        std::strncpy(HostLaunchInfo.projectName, projectName.c_str(), sizeof HostLaunchInfo.projectName - 1);
    }
    std::vector<HostModuleEntry>& Load()
    {
        theApp.m_nHostImportState = 0;
        m_pView->LoadHardwareConfigModules(1);
        EXPECT_EQ(theApp.m_nHostImportState, 100);
        return m_pDoc->m_hostModules;
    }

    HostLaunchInfoRecord m_kept {};
};

struct Entry {
    int slot, syncId, input, output;
};

std::vector<Entry> Entries(const std::vector<HostModuleEntry>& modules)
{
    std::vector<Entry> entries;
    for (const HostModuleEntry& m : modules) {
        EXPECT_EQ(m.nModel, 0);
        EXPECT_EQ(m.nRack, 1);
        EXPECT_EQ(m.nScannerAddress, -1);
        EXPECT_EQ(m.nScannerMode, 2);
        entries.push_back({ m.nSlot, m.nSyncId, m.nInputStart, m.nOutputStart });
    }
    return entries;
}

bool operator==(const Entry& a, const Entry& b)
{
    return a.slot == b.slot && a.syncId == b.syncId && a.input == b.input && a.output == b.output;
}

void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{slot " << e.slot << ", sync " << e.syncId << ", in " << e.input << ", out " << e.output << "}";
}

TEST_F(HostImport, ScannerSlotsOfTheHostIniWithTheirIdsAndStarts)
{
    testsupport::WriteProgramFile("host/plc.ini", Fixture("modules.ini"));
    Open(400, 300);
    const std::vector<HostModuleEntry>& modules = Load();
    // Slot 1 names another module, slot 11's id is too long and sections beyond slot 11 are not read; huge and
    // damaged numbers read as the profile functions read them, only a missing or empty key as -1.
    const std::vector<Entry> expected {
        { 0, 7, 4000, 4500 },
        { 3, -1, -1, -1 },
        { 6, static_cast<int>(99999999999ull % 4294967296ull), 0, -20 },
        { 10, -1, -1, 12 },
    };
    EXPECT_EQ(Entries(modules), expected);
    ASSERT_EQ(modules.size(), 4u);
    EXPECT_EQ(modules[1].strName, CString("ZR40DNET-3C , Unknown , Rack 1 , Slot 3 , Node Address Unknown ."));
    EXPECT_EQ(modules[3].strName, CString("ZR40DNET-3C , Unknown , Rack 1 , Slot 10 , Node Address Unknown ."));

    // A second run reads the file afresh.
    testsupport::WriteProgramFile("host/plc.ini", Fixture("two_scanners.ini"));
    const std::vector<Entry> two { { 2, 4, 3000, 3500 }, { 5, 9, 1000, 1500 } };
    EXPECT_EQ(Entries(Load()), two);
}

TEST_F(HostImport, NoFileNoHostNameAndAStandAloneRunGiveNoEntriesAndNoMessage)
{
    Open(400, 300);
    EXPECT_TRUE(Load().empty()); // no host\plc.ini

    testsupport::WriteProgramFile("host/plc.ini", "\x01\x02 no sections \xff\r\n=\r\n[\r\nMODULE_ID=0X58C1\r\n");
    EXPECT_TRUE(Load().empty());

    // A project name without "_" gives no ini path; an empty name must not read some other file.
    testsupport::WriteProgramFile("host/plc.ini", Fixture("two_scanners.ini"));
    m_pDoc->m_hostModules.resize(1);
    SetLaunch(1, testsupport::Folders().program + "/host/plain");
    EXPECT_TRUE(Load().empty());

    SetLaunch(0, testsupport::Folders().program + "/host/plc_01");
    m_pDoc->m_hostModules.clear();
    EXPECT_TRUE(Load().empty());
}

} // namespace
