// The station editor's two pages in the running program: the Rack Information rows with their D ranges, and the
// I/O mapping rows of the serial modules, for a station whose node is not placed, placed under the modular scanner
// and placed under another one.
#include "app/StartupFixture.h"

#include "ModuleDataFixture.h"
#include "model/StationOperations.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/DialogScript.h"
#include "support/ListDump.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::VirtualClock;

constexpr const char* kCaption = "ZRRTU-DNET Configuration";
constexpr int kMacId = 12;
constexpr int kScannerMac = 0;

// One row as ListRows writes it, without its selection marks: cells joined by " | ", as many as the columns.
std::string Row(std::vector<std::string> cells, size_t columns)
{
    cells.resize(columns);
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c)
        line += (c ? " | " : "") + cells[c];
    return line;
}

std::vector<std::string> Rows(HWND list)
{
    std::vector<std::string> rows;
    for (const std::string& row : testsupport::ListRows(list))
        rows.push_back(row.substr(2));
    return rows;
}

void Configure(CIoModuleRecord& module, int id, const char* name, int in, int out, int version = 0)
{
    module.nModuleId = module.nConfigModuleId = id;
    std::strcpy(module.szName, name);
    module.nConfigInputLength = in;
    module.nConfigOutputLength = out;
    module.nVersion = version;
}

void ConfigureSerial(CIoModuleRecord& module, int inStart, int inWords, int outStart, int outWords)
{
    Configure(module, CIoModuleRecord::kSerialModuleId, "ZR40SCM-3C", 0, 0, 0x1000);
    module.pSerial = std::make_unique<CSerialModuleConfig>();
    int* range = module.pSerial->nDRange;
    range[4] = inStart;
    range[5] = inWords;
    range[6] = outStart;
    range[7] = outWords;
}

class StationPagesTest : public apptest::StartupTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apptest::StartProgram());
        VirtualClock::Advance(2100);
        testsupport::Pump();
        moduletest::InstallSampleModules();
        m_pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(m_pNetwork);
        m_pNetwork->m_nSlaveOutStart = 1000; // where the scanner's input table begins
        m_pNetwork->m_nSlaveInStart = 2000;
        apptest::Doc()->m_networks.push_back(m_pNetwork);
        g_selectedNetwork = static_cast<int>(apptest::Doc()->m_networks.size()) - 1;

        // Main rack of 4 slots: a digital input, an empty slot, an analog input, the serial module; an extension
        // rack of 4: a digital output, a second serial module.
        CStationOperations::ResetRemoteIoStation(&m_station);
        m_station.bOffsetMapping = 0;
        m_station.nFirmwareVersion = 0x1203;
        m_station.racks[0].nRackId = 3;
        m_station.racks[1].nRackId = 3;
        m_station.racks[1].nPowerId = 2;
        Configure(m_station.modules[0], 0x0801, "ZRDIN16-A", 1, 0, 0x1000);
        Configure(m_station.modules[2], 0x1001, "ZRAIN4-A", 4, 0);
        ConfigureSerial(m_station.modules[3], 5, 20, 0, 20);
        Configure(m_station.modules[4], 0x0802, "ZRDOUT8-A", 0, 1, 0x1000);
        ConfigureSerial(m_station.modules[5], 1, 1, 3, 0);
    }

    // The node placed in its scanner's scan list, the scanner node of that product code.
    void Place(int productCode, int pollIn, int pollOut)
    {
        CNodeConfig& node = m_pNetwork->m_nodes[kMacId];
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = kScannerMac;
        node.m_nPollInStart = pollIn;
        node.m_nPollOutStart = pollOut;
        m_pNetwork->m_nodes[kScannerMac].m_nProductCode = productCode;
        // The modular scanner's tables 5 registers after D1000 and D2000; another scanner is the small family's,
        // here at unit index 0, with its tables at its start registers D6037 and D6287.
        const bool modular = productCode == 0x42;
        m_pNetwork->m_nSlaveOutStart = modular ? 1000 : 6037;
        m_pNetwork->m_nSlaveInStart = modular ? 2000 : 6287;
    }

    // Runs the editor on the station; step sees it open.
    void Run(const std::function<void(CRemoteIoConfigDlg&)>& step)
    {
        auto dlg = std::make_unique<CRemoteIoConfigDlg>(apptest::Frame());
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            step(*dlg);
            d.Cancel();
        });
        EXPECT_EQ(dlg->RunOn(m_station, kMacId, 0, 0), IDCANCEL);
    }

    CNetworkConfig* m_pNetwork = nullptr;
    CRemoteIoStation m_station;
};

const std::string kMainPower = Row({ "", "ZRPWR1-A", "-", "5 V 2 A power module" }, 7);
const std::string kAdapter = Row({ "", "ZRRTU-DNET-3C", "1.203", "DeviceNet remote-I/O adapter" }, 7);
const std::string kExtensionPower = Row({ "", "PWR-PLAIN", "", "Plain 5 V 1 A power module" }, 7);

TEST_F(StationPagesTest, RackInformationRowsFollowTheNodesPlace)
{
    // The input and output cells of the configured records 0, 2, 3 (main rack) and 4, 5 (extension rack).
    using Cells = std::array<std::string, 2>;
    const struct {
        const char* name;
        int flag;
        int productCode; // 0: not placed
        int pollIn, pollOut;
        Cells ranges[5];
    } cases[] = {
        { "packed, not placed", 0, 0, 0, 0,
            { { "##+1", "" }, { "##+2 ~ ##+5", "" }, { "##+6 ~ ##+25", "##+1 ~ ##+20" }, { "", "##+21" },
                { "##+26", "" } } },
        { "packed, under the modular scanner", 0, 0x42, 8, 4,
            { { "D1010", "" }, { "D1011 ~ D1014", "" }, { "D1015 ~ D1034", "D2008 ~ D2027" }, { "", "D2028" },
                { "D1035", "" } } },
        { "packed, under another scanner: from D6038 + Poll start / 2", 0, 0x40, 8, 4,
            { { "D6042", "" }, { "D6043 ~ D6046", "" }, { "D6047 ~ D6066", "D6290 ~ D6309" }, { "", "D6310" },
                { "D6067", "" } } },
        // Beyond the scanner's tables the input cell says so, even without input words, and the output cell is
        // empty.
        { "packed, beyond the scanner's tables", 0, 0x40, 230, 230,
            { { "D6153", "" }, { "D6154 ~ D6157", "" }, { "Undefined", "" }, { "Undefined", "" },
                { "Undefined", "" } } },
        // A serial module with only serial words lies in its serial range (as the SCM page shows it), Undefined
        // where that range has no start.
        { "sized, not placed: unmapped modules with words are Undefined", 1, 0, 0, 0,
            { { "##+7", "" }, { "Undefined", "" }, { "##+5 ~ ##+24", "Undefined" }, { "", "##+3" },
                { "##+1", "" } } },
        { "sized, under the modular scanner", 1, 0x42, 8, 4,
            { { "D1016", "" }, { "Undefined", "" }, { "D1014 ~ D1033", "Undefined" }, { "", "D2010" },
                { "D1010", "" } } },
    };
    // Slot, name, firmware and brief of the configured records, in the same order.
    const std::array<std::string, 4> modules[5] = {
        { "0", "ZRDIN16-A", "1.000", "16-point digital input, 24 V DC sink" },
        { "2", "ZRAIN4-A", "-", "4-channel analog input, 16 bit" },
        { "3", "ZR40SCM-3C", "1.000", "Serial communication module" },
        { "0", "ZRDOUT8-A", "1.000", "8-point relay output" },
        { "1", "ZR40SCM-3C", "1.000", "Serial communication module" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rows[5];
        for (int r = 0; r < 5; ++r) {
            const auto& m = modules[r];
            rows[r] = Row({ m[0], m[1], m[2], m[3], c.ranges[r][0], c.ranges[r][1] }, 7);
        }
        m_station.bOffsetMapping = c.flag;
        m_station.modules[0].nInputDOffset = 7;
        m_station.modules[4].nOutputDOffset = 3;
        m_pNetwork->m_nodes[kMacId].m_bInScanList = 0;
        if (c.productCode != 0)
            Place(c.productCode, c.pollIn, c.pollOut);
        Run([&](CRemoteIoConfigDlg& dlg) {
            const HWND list = dlg.m_rackInfoPage.m_list.GetSafeHwnd();
            // Opened on the main rack, nothing selected; an empty slot shows its number only.
            const std::vector<std::string> main { kMainPower, kAdapter, rows[0], Row({ "1" }, 7), rows[1], rows[2] };
            EXPECT_EQ(Rows(list), main) << testsupport::DumpList(list);
            EXPECT_EQ(dlg.m_rackInfoPage.m_nSelectedRow, -1);

            dlg.FillRackInfoList(1, 2);
            const std::vector<std::string> extension { kExtensionPower, rows[3], rows[4], Row({ "2" }, 7),
                Row({ "3" }, 7) };
            EXPECT_EQ(Rows(list), extension) << testsupport::DumpList(list);
            EXPECT_EQ(dlg.m_rackInfoPage.m_nFirstIndex, 4);
            EXPECT_EQ(dlg.m_rackInfoPage.m_nSelectedRow, 1);
        });
    }
}

TEST_F(StationPagesTest, RackInformationHeadRowsAndRacksOutOfRange)
{
    m_station.nFirmwareVersion = 0;
    m_station.racks[0].nPowerId = 7; // no such power module
    Run([&](CRemoteIoConfigDlg& dlg) {
        const HWND list = dlg.m_rackInfoPage.m_list.GetSafeHwnd();
        for (const int rack : { 9, -1, 8 }) {
            SCOPED_TRACE(rack);
            dlg.m_rackInfoPage.m_nFirstIndex = 33;
            dlg.FillRackInfoList(rack, 0);
            const std::vector<std::string> rows = Rows(list);
            ASSERT_EQ(rows.size(), 2u + 4u);
            EXPECT_EQ(rows[0], Row({ "", "", "-", "" }, 7)) << "an unknown power module";
            EXPECT_EQ(rows[1], Row({ "", "ZRRTU-DNET-3C", "-", "DeviceNet remote-I/O adapter" }, 7));
            EXPECT_EQ(rows[3], Row({ "1" }, 7));
            EXPECT_EQ(dlg.m_rackInfoPage.m_nFirstIndex, 0);
        }
        // An absent rack shows its power row only.
        dlg.FillRackInfoList(2, 0);
        EXPECT_EQ(Rows(list), std::vector<std::string> { Row({ "", "", "", "" }, 7) });
        EXPECT_EQ(dlg.m_rackInfoPage.m_nFirstIndex, 8);
    });
}

TEST_F(StationPagesTest, TheMappingPageListsTheSerialModules)
{
    const struct {
        const char* name;
        int productCode;
        std::vector<std::string> rows;
    } cases[] = {
        { "not placed", 0, { Row({ "1", "3", "##+5 ~ ##+24", "Undefined" }, 4), Row({ "2", "1", "##+1", "" }, 4) } },
        { "under the modular scanner", 0x42,
            { Row({ "1", "3", "D1014 ~ D1033", "Undefined" }, 4), Row({ "2", "1", "D1010", "" }, 4) } },
        { "under another scanner", 0x40,
            { Row({ "1", "3", "D6046 ~ D6065", "Undefined" }, 4), Row({ "2", "1", "D6042", "" }, 4) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pNetwork->m_nodes[kMacId].m_bInScanList = 0;
        if (c.productCode != 0)
            Place(c.productCode, 8, 4);
        Run([&](CRemoteIoConfigDlg& dlg) {
            const HWND list = dlg.m_ioMappingPage.m_list.GetSafeHwnd();
            EXPECT_EQ(Rows(list), c.rows) << testsupport::DumpList(list);
            // A change shows when the page is chosen.
            dlg.m_station.modules[5].pSerial->nDRange[6] = 0;
            dlg.m_station.modules[5].pSerial->nDRange[7] = 2;
            dlg.m_tabLower.SetCurSel(1);
            NMHDR nm { dlg.m_tabLower.GetSafeHwnd(), IDC_STATION_TABS, TCN_SELCHANGE };
            dlg.SendMessage(WM_NOTIFY, IDC_STATION_TABS, reinterpret_cast<LPARAM>(&nm));
            const std::vector<std::string> rows = Rows(list);
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[1].substr(rows[1].rfind(" | ")), " | Undefined");
        });
    }
}

TEST_F(StationPagesTest, ANewSerialModuleTakesTheScannersRegistersWhenPlaced)
{
    const struct {
        const char* name;
        int productCode;
        BYTE absolute;
        int inputBase, outputBase;
    } cases[] = { { "not placed", 0, 0, 0, 0 }, { "under the modular scanner", 0x42, 1, 1005, 2005 },
        { "under another scanner", 0x40, 1, 6037, 6287 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pNetwork->m_nodes[kMacId].m_bInScanList = 0;
        if (c.productCode != 0)
            Place(c.productCode, 8, 4);
        Run([&](CRemoteIoConfigDlg& dlg) {
            CModuleLibrary library;
            library.LoadModule(CIoModuleRecord::kSerialModuleId);
            CIoModuleRecord& module = dlg.m_station.modules[6];
            module.nConfigModuleId = CIoModuleRecord::kSerialModuleId;
            dlg.m_station.nInputBase = 77;
            dlg.m_station.nOutputBase = 88;
            dlg.FillModuleFromLibrary(&module, library.GetDescription(), FALSE);
            ASSERT_NE(module.pSerial, nullptr);
            EXPECT_EQ(module.pSerial->bAbsoluteAddressing, c.absolute);
            EXPECT_EQ(module.pSerial->nDRange[0], c.inputBase);
            EXPECT_EQ(module.pSerial->nDRange[1], c.outputBase);
            EXPECT_EQ(module.pSerial->nDRange[2], 77);
            EXPECT_EQ(module.pSerial->nDRange[3], 88);
            EXPECT_EQ(module.pSerial->nRack, 2);
            EXPECT_EQ(module.pSerial->nSlot, 2);
        });
    }
}

} // namespace
