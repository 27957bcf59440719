// The station editor's look-ups in the module data files: module and power names, power bitmaps, the catalogue, a
// module record from the attributes a scan read.
#include "ModuleDataFixture.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace moduletest;

constexpr int kLongName = 0x1F06; // a 40-character name in the fixture

TEST(ModuleLookupTest, NamesComeFromTheirSectionsWhateverTheKeysCase)
{
    InstallSampleModules();
    InstallEdgeModules(); // its Module_ID.ini replaces the sample one
    const struct {
        int id;
        bool power;
        const char* name;
    } cases[] = {
        { 0x1F01, false, "EDGE-TYPES" },        // written "0X1F01"
        { 0x1F05, false, "EDGE-TYPES" },        // written "0x1f05"
        { 0x1F07, false, "" },                  // no key
        { kLongName, false, "EDGE-LONG-NAME-XXXXXXXXXXXXXXXX" }, // 31 of its 40 characters
        { 0x0001, false, "" },                  // only a power module has that id
        { 0x0001, true, "ZRPWR1-A" },
        { 0x0002, true, "" },
    };
    for (const auto& c : cases) {
        const CString name = c.power ? CRemoteIoConfigDlg::GetPowerName(c.id) : CRemoteIoConfigDlg::GetModuleName(c.id);
        EXPECT_EQ(name, c.name) << std::hex << c.id;
    }
}

TEST(ModuleLookupTest, WithoutTheFilesNamesAreEmptyAndNothingIsCatalogued)
{
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleName(0x0801), _T(""));
    EXPECT_EQ(CRemoteIoConfigDlg::GetPowerName(1), _T(""));
    EXPECT_FALSE(CRemoteIoConfigDlg::IsModuleInCatalogue(_T("ZRDIN16-A")));
    EXPECT_FALSE(CRemoteIoConfigDlg::IsModuleInCatalogue(_T("0"))) << "the default of a missing name";
}

TEST(ModuleLookupTest, PowerBitmapNames)
{
    const struct {
        const char* name;
        BOOL ok;
        const char* file;
    } cases[] = {
        { "", FALSE, "" },
        { "   ", FALSE, "" },
        { "PW01", TRUE, "PW01.bmp" },
        { "ZRPW01-3C", TRUE, "PW01.bmp" },
        { "  ZRPWR1-A ", TRUE, "PWR1.bmp" },
        { "PWR-PLAIN", TRUE, "PWR.bmp" },
        { "XZRPOWER", TRUE, "POWE.bmp" },
        { "AZR", TRUE, ".bmp" },        // nothing after "ZR"
        { "AZRP", TRUE, "P.bmp" },      // fewer than four after it
        { "PW-ZR12", TRUE, "PW.bmp" },  // cut before the "-" first
        { "zrpw01", TRUE, "zrpw01.bmp" }, // "ZR" in its case only
    };
    for (const auto& c : cases) {
        CString file = _T("unchanged");
        EXPECT_EQ(CRemoteIoConfigDlg::GetPowerBitmapName(c.name, file), c.ok) << '"' << c.name << '"';
        if (c.ok)
            EXPECT_EQ(file, c.file) << '"' << c.name << '"';
        else
            EXPECT_EQ(file, _T("unchanged"));
    }
}

TEST(ModuleLookupTest, TheCatalogueIsReadSectionBySectionExactly)
{
    InstallSampleModules();
    const struct {
        const char* name;
        BOOL listed;
    } sample[] = {
        { "ZRDIN16-A", TRUE },   // Digital I/O Module
        { "ZRTEMP4-A", TRUE },   // Temperature Module
        { "ZRGATE-A", TRUE },    // only under Network Module
        { "ZR40SCM-3C", TRUE },
        { "zrgate-a", FALSE },   // another case
        { "ZRGATE-A ", FALSE },
        { "ZRBASE12-A", FALSE }, // a rack, not a module
        { "", FALSE },
    };
    for (const auto& c : sample)
        EXPECT_EQ(CRemoteIoConfigDlg::IsModuleInCatalogue(c.name), c.listed) << c.name;

    // The fixture's "Temperature Module" says it counts 1000000000 names: the reader stops after 4096 and still
    // reaches the section after it.
    InstallEdgeModules();
    const struct {
        const char* name;
        BOOL listed;
    } edge[] = {
        { "EDGE-TYPES", TRUE },     // only under Network Module, after the damaged count
        { "ZRTEMP-LAST", TRUE },    // the 4096th name
        { "ZRTEMP-BEYOND", FALSE }, // past the cap
        { "EDGE-OVERLAY", FALSE },  // has an id, is not listed
        { "ZREXT8-A", FALSE },      // a rack
    };
    for (const auto& c : edge)
        EXPECT_EQ(CRemoteIoConfigDlg::IsModuleInCatalogue(c.name), c.listed) << c.name;
}

TEST(ModuleLookupTest, FirmwareVersionTexts)
{
    const struct {
        int value;
        const char* text;
    } cases[] = { { 0x1234, "1.234" }, { 0x5, "0.005" }, { 0, "0.000" }, { 0xABCD, "a.bcd" }, { 0x10000, "0.000" },
        { -1, "0.000" } };
    for (const auto& c : cases)
        EXPECT_EQ(CRemoteIoConfigDlg::FormatFirmwareVersion(c.value), c.text) << std::hex << c.value;
}

class ScanFillTest : public ::testing::Test {
protected:
    ScanFillTest()
        : m_dlg(std::make_unique<CRemoteIoConfigDlg>())
    {
        InstallSampleModules();
    }
    // The attributes a module read gives: 1 its identifier, 2 the word after it, 8 its version.
    CIoModuleRecord& Scan(int id, int word, int version, int state)
    {
        int* attributes = m_dlg->m_station.attributes;
        attributes[1] = id;
        attributes[2] = word;
        attributes[8] = version;
        m_dlg->m_request.nState = state;
        CIoModuleRecord& record = m_dlg->m_scan.modules[2];
        record.nInputDOffset = 17; // cleared first
        record.pSerial = std::make_unique<CSerialModuleConfig>();
        EXPECT_TRUE(m_dlg->FillModuleFromScan(&record));
        return record;
    }
    std::unique_ptr<CRemoteIoConfigDlg> m_dlg;
};

TEST_F(ScanFillTest, ARecordFromTheScannedAttributes)
{
    const struct {
        const char* name;
        int id, state;
        int configId;
        const char* moduleName;
        int g; // nModuleG and nModuleH
        bool described;
    } cases[] = {
        { "known, scanning modules", 0x1001, 5, 0x1001, "ZRAIN4-A", 0, true },
        { "known, another state", 0x1001, 10, 0x1001, "ZRAIN4-A", 0, false },
        { "the serial module", 0x5841, 5, 0x5841, "ZR40SCM-3C", 20, true },
        { "the serial module, another state", 0x5841, 3, 0x5841, "ZR40SCM-3C", 20, false },
        { "not catalogued", 0x0777, 5, 0xFFFF, "", 0, false },
        { "no module", 0, 5, 0, "", 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CIoModuleRecord& record = Scan(c.id, 0x3344, 0x1000, c.state);
        EXPECT_EQ(record.nModuleId, c.id);
        EXPECT_EQ(record.nConfigModuleId, c.configId);
        EXPECT_STREQ(record.szName, c.moduleName);
        EXPECT_EQ(record.nModuleA, 0x3344);
        EXPECT_EQ(record.nVersion, 0x1000);
        EXPECT_EQ(record.nDownFirmware, 0x1000);
        EXPECT_EQ(record.nModuleG, c.g);
        EXPECT_EQ(record.nModuleH, c.g);
        EXPECT_EQ(record.nInputDOffset, 0);
        EXPECT_EQ(record.nInputDescCount, c.id == 0x1001 && c.described ? 4 : 0) << "the description list's count";
        EXPECT_EQ(record.nInputDescCount, static_cast<int>(record.inputList.GetCount()));
        EXPECT_EQ(!record.ioDescriptions.empty(), c.described);
        EXPECT_EQ(record.pSerial != nullptr, c.described && c.id == 0x5841);
    }
}

TEST_F(ScanFillTest, TheScannedVersionChoosesTheDescriptionsEntry)
{
    // ZRAIN4-A has versions 1000 (4 channels) and 1010 (6): the scanned one is kept, an unknown one takes the first.
    const struct {
        int version;
        int channels;
    } cases[] = { { 0x1010, 6 }, { 0x1000, 4 }, { 0x2000, 4 } };
    for (const auto& c : cases) {
        const CIoModuleRecord& record = Scan(0x1001, 0, c.version, 5);
        EXPECT_EQ(record.nVersion, c.version);
        EXPECT_EQ(record.nInputDescCount, c.channels) << std::hex << c.version;
        EXPECT_EQ(record.inputList.GetCount(), c.channels);
        EXPECT_EQ(record.params.GetCount(), 13);
    }
}

} // namespace
