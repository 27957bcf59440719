// The station editor's page lists in the running editor: the Rack Information list's firmware combo, mapping
// buttons and comment editor over the clicked module, and the I/O mapping list's mapping buttons, each acting on the
// module its row names.
#include "app/StartupFixture.h"

#include "ModuleDataFixture.h"
#include "model/StationOperations.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::Input;
using testsupport::VirtualClock;

constexpr const char* kCaption = "ZRRTU-DNET Configuration";
constexpr const char* kMappingCaption = "Device Mapping";
constexpr int kMacId = 12;

void Configure(CIoModuleRecord& module, int id, const char* name, int in, int out, int version, const char* comment)
{
    module.nModuleId = module.nConfigModuleId = id;
    std::strcpy(module.szName, name);
    module.nConfigInputLength = in;
    module.nConfigOutputLength = out;
    module.nVersion = version;
    module.strText = comment;
}

// A version block with its present lengths and input channel texts.
void AddVersion(CIoModuleRecord& module, int version, int inLength, std::vector<const char*> inputs)
{
    CModuleIoDescription block;
    block.nFields[0] = version;
    block.nFields[2] = inLength;
    block.nFields[CModuleIoDescription::kInputCountField] = static_cast<int>(inputs.size());
    for (size_t e = 0; e < inputs.size(); ++e)
        block.inputs[static_cast<int>(e)].strText = inputs[e];
    module.ioDescriptions.push_back(block);
}

bool Shown(CWnd& wnd) { return wnd.IsWindowVisible() != FALSE; }

CRect ChildRect(CWnd& child, CWnd& list)
{
    CRect rc;
    child.GetWindowRect(&rc);
    list.ScreenToClient(&rc);
    return rc;
}

CRect Cell(CListCtrl& list, int row, int column)
{
    CRect rc;
    list.GetSubItemRect(row, column, LVIR_LABEL, rc);
    return rc;
}

void ClickRow(CListCtrl& list, int row)
{
    list.EnsureVisible(row, FALSE);
    VirtualClock::Advance(1000); // two clicks in a row are two clicks, not a double click
    testsupport::Pump();
    const CRect name = Cell(list, row, 1);
    Input::Click(Input::At(list.GetSafeHwnd(), name.CenterPoint().x, name.CenterPoint().y));
    testsupport::Pump();
}

void ClickChild(CWnd& child)
{
    VirtualClock::Advance(1000);
    CRect rc;
    child.GetClientRect(&rc);
    Input::Click(Input::At(child.GetSafeHwnd(), rc.CenterPoint().x, rc.CenterPoint().y));
    testsupport::Pump();
}

class StationListsTest : public apptest::StartupTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apptest::StartProgram());
        VirtualClock::Advance(2100);
        testsupport::Pump();
        moduletest::InstallSampleModules();
        m_pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(m_pNetwork);
        apptest::Doc()->m_networks.push_back(m_pNetwork);
        g_selectedNetwork = static_cast<int>(apptest::Doc()->m_networks.size()) - 1;

        // Racks of 12, 8 and 4 slots. Record 0 has two firmware versions, record 2 one that formats as "0.000";
        // record 20 (the third rack's slot 0) one version; record 22 (its slot 2) is a serial module.
        CStationOperations::ResetRemoteIoStation(&m_station);
        m_station.bOffsetMapping = 0;
        m_station.racks[0].nRackId = 0;
        m_station.racks[1].nRackId = 1;
        m_station.racks[2].nRackId = 3;
        CIoModuleRecord& din = m_station.modules[0];
        Configure(din, 0x1001, "ZRAIN4-A", 4, 0, 0x1000, "m0");
        AddVersion(din, 0x1000, 4, { "IN-A" });
        AddVersion(din, 0x1100, 3, { "IN-B1", "IN-B2" });
        Configure(m_station.modules[2], 0x0801, "ZRDIN16-A", 1, 0, 0x10000, "m2");
        AddVersion(m_station.modules[2], 0x10000, 1, {});
        AddVersion(m_station.modules[2], 0x10000, 1, {});
        Configure(m_station.modules[20], 0x0802, "ZRDOUT8-A", 0, 1, 0x1000, "m20");
        AddVersion(m_station.modules[20], 0x1000, 0, {});
        CIoModuleRecord& serial = m_station.modules[22];
        Configure(serial, CIoModuleRecord::kSerialModuleId, "ZR40SCM-3C", 0, 0, 0x1000, "m22");
        serial.pSerial = std::make_unique<CSerialModuleConfig>();
        serial.pSerial->nDRange[4] = 5;
        serial.pSerial->nDRange[5] = 2;
    }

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

TEST_F(StationListsTest, ValueListEditsTheModuleOfTheClickedRow)
{
    Run([&](CRemoteIoConfigDlg& dlg) {
        CValueListCtrl& list = dlg.m_rackInfoPage.m_list;
        const struct {
            const char* name;
            int rack;
            int row;
            const char* rename; // a name written into the row first; null leaves the row as filled
            int record;         // -1: no module, the editors hidden
        } cases[] = {
            { "first rack: slot 0", 0, 2, nullptr, 0 },
            { "the power row", 0, 0, nullptr, -1 },
            { "first rack: slot 2", 0, 4, nullptr, 2 },
            { "the adapter row", 0, 1, nullptr, -1 },
            { "an empty slot", 0, 3, nullptr, -1 },
            { "a named row of a record without ids", 0, 3, "GHOST", -1 },
            { "third rack after 12 and 8 slots: row 1", 2, 1, nullptr, 20 },
            { "the third rack's power row", 2, 0, nullptr, -1 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            dlg.FillRackInfoList(c.rack, 0);
            if (c.rename != nullptr)
                list.SetItemText(c.row, 1, c.rename);
            // A click on a module first, so that a row without one is seen to hide the editors.
            ClickRow(list, c.rack == 0 ? 2 : 1);
            ClickRow(list, c.row);
            EXPECT_EQ(list.m_nCurrentRow, c.row);
            if (c.record < 0) {
                EXPECT_EQ(list.m_pModule, nullptr);
                for (CWnd* pEditor : std::initializer_list<CWnd*> { &list.m_comboFirmware, &list.m_buttonInput,
                         &list.m_buttonOutput, &list.m_editComment })
                    EXPECT_FALSE(Shown(*pEditor));
                continue;
            }
            EXPECT_EQ(list.m_pModule, &dlg.m_station.modules[c.record]);
            EXPECT_TRUE(Shown(list.m_editComment));
            CString comment;
            list.m_editComment.GetWindowText(comment);
            EXPECT_EQ(std::string(comment), "m" + std::to_string(c.record));
            const CRect commentCell = Cell(list, c.row, 6);
            EXPECT_EQ(ChildRect(list.m_editComment, list),
                CRect(commentCell.left, commentCell.top, commentCell.right, commentCell.bottom - 2));
            // Buttons only in the filled D-range cells, in their right 20 pixels.
            const bool input = !CString(list.GetItemText(c.row, 4)).Trim().IsEmpty();
            const bool output = !CString(list.GetItemText(c.row, 5)).Trim().IsEmpty();
            EXPECT_EQ(Shown(list.m_buttonInput), input);
            EXPECT_EQ(Shown(list.m_buttonOutput), output);
            const CRect inputCell = Cell(list, c.row, 4);
            EXPECT_EQ(ChildRect(list.m_buttonInput, list),
                CRect(inputCell.right - 20, inputCell.top + 1, inputCell.right, inputCell.bottom - 2));
        }

        // A click below the last row leaves the editors where they were.
        dlg.FillRackInfoList(2, 0);
        while (list.GetItemCount() > 2) // the power row and slot 0
            list.DeleteItem(list.GetItemCount() - 1);
        ClickRow(list, 1);
        CRect last;
        list.GetItemRect(list.GetItemCount() - 1, &last, LVIR_BOUNDS);
        CRect client;
        list.GetClientRect(&client);
        ASSERT_LT(last.bottom + 6, client.bottom) << "the list shows both rows";
        VirtualClock::Advance(1000);
        Input::Click(Input::At(list.GetSafeHwnd(), 60, last.bottom + 6));
        testsupport::Pump();
        EXPECT_EQ(list.m_nCurrentRow, -1);
        EXPECT_TRUE(Shown(list.m_editComment));
        dlg.FillRackInfoList(0, 0);

        // The comment is stored as typed, blanks and all, and shown in its cell.
        ClickRow(list, 2);
        list.m_editComment.SetWindowText(_T(" Pump 3 "));
        testsupport::Pump();
        EXPECT_EQ(std::string(dlg.m_station.modules[0].strText), " Pump 3 ");
        EXPECT_EQ(std::string(list.GetItemText(2, 6)), " Pump 3 ");

        // Vertical scrolling and the wheel hide the editors; horizontal scrolling puts them back over the row.
        list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        EXPECT_FALSE(Shown(list.m_editComment));
        ClickRow(list, 2);
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)));
        EXPECT_FALSE(Shown(list.m_buttonInput));
        ClickRow(list, 2);
        list.SendMessage(WM_HSCROLL, SB_LINERIGHT);
        EXPECT_EQ(ChildRect(list.m_editComment, list).left, Cell(list, 2, 6).left);
    });
}

TEST_F(StationListsTest, ValueListFirmwareComboSwitchesTheVersionBlock)
{
    Run([&](CRemoteIoConfigDlg& dlg) {
        CValueListCtrl& list = dlg.m_rackInfoPage.m_list;
        CComboBox& combo = list.m_comboFirmware;
        const auto items = [&] {
            std::vector<std::string> texts;
            for (int i = 0; i < combo.GetCount(); ++i) {
                CString text;
                combo.GetLBText(i, text);
                texts.push_back(std::string(text));
            }
            return texts;
        };
        dlg.FillRackInfoList(0, 0);
        // Two versions of which the record's is the first.
        ClickRow(list, 2);
        EXPECT_TRUE(Shown(combo));
        EXPECT_EQ(items(), (std::vector<std::string> { "1.000", "1.100" }));
        EXPECT_EQ(combo.GetCurSel(), 0);
        EXPECT_EQ(ChildRect(combo, list).left, Cell(list, 2, 2).left);

        // Picking the second takes its version, lengths and channel descriptions.
        combo.SetCurSel(1);
        list.SendMessage(WM_COMMAND, MAKEWPARAM(CValueListCtrl::kIdFirmwareCombo, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
        const CIoModuleRecord& module = dlg.m_station.modules[0];
        EXPECT_EQ(module.nVersion, 0x1100);
        EXPECT_EQ(module.nConfigInputLength, 3);
        ASSERT_EQ(module.inputList.GetCount(), 2);
        EXPECT_EQ(std::string(module.inputList.GetHead().strText), "IN-B1");
        EXPECT_EQ(std::string(module.inputList.GetTail().strText), "IN-B2");
        EXPECT_EQ(std::string(list.GetItemText(2, 2)), "1.100");

        // A version that formats as "0.000" is listed as "-"; the last equal block is selected.
        ClickRow(list, 4);
        EXPECT_EQ(items(), (std::vector<std::string> { "-", "-" }));
        EXPECT_EQ(combo.GetCurSel(), 1);

        // A single version shows no combo.
        dlg.FillRackInfoList(2, 0);
        ClickRow(list, 1);
        EXPECT_FALSE(Shown(combo));
        EXPECT_TRUE(Shown(list.m_editComment));
    });
}

TEST_F(StationListsTest, MappingButtonsOpenDeviceMappingOnTheRowsModule)
{
    Run([&](CRemoteIoConfigDlg& dlg) {
        // Value list: the module's own block with its input words.
        CValueListCtrl& values = dlg.m_rackInfoPage.m_list;
        dlg.FillRackInfoList(0, 0);
        ClickRow(values, 2);
        ASSERT_TRUE(Shown(values.m_buttonInput));
        std::string length;
        DialogScript::Expect(kMappingCaption, [&](DialogScript& d) {
            length = d.Text(IDC_DEVICE_MAPPING_LENGTH);
            d.Cancel();
        });
        ClickChild(values.m_buttonInput);
        EXPECT_EQ(length, std::to_string(CRemoteIoConfigDlg::GetModuleInputLength(dlg.m_station.modules[0])));

        // Number list: rack 3 slot 2 after racks of 12 and 8 is record 22, the serial module.
        dlg.m_tabLower.SetCurSel(1);
        NMHDR nm { dlg.m_tabLower.GetSafeHwnd(), IDC_STATION_TABS, TCN_SELCHANGE };
        dlg.SendMessage(WM_NOTIFY, IDC_STATION_TABS, reinterpret_cast<LPARAM>(&nm));
        testsupport::Pump();
        CNumberListCtrl& numbers = dlg.m_ioMappingPage.m_list;
        ASSERT_EQ(numbers.GetItemCount(), 1);
        ClickRow(numbers, 0);
        EXPECT_EQ(numbers.m_pModule, &dlg.m_station.modules[22]);
        for (const int column : { 2, 3 }) {
            CButton& button = column == 2 ? numbers.m_buttonInput : numbers.m_buttonOutput;
            const CRect cell = Cell(numbers, 0, column);
            EXPECT_TRUE(Shown(button));
            EXPECT_EQ(ChildRect(button, numbers), CRect(cell.right - 20, cell.top + 1, cell.right, cell.bottom - 2));
        }
        // The data range takes the typed start and length; the page is refilled.
        DialogScript::Expect(kMappingCaption, [&](DialogScript& d) {
            d.Type(IDC_DEVICE_MAPPING_START, "30");
            d.Type(IDC_DEVICE_MAPPING_LENGTH, "2");
            d.Ok();
        });
        ClickChild(numbers.m_buttonInput);
        EXPECT_EQ(dlg.m_station.modules[22].pSerial->nDRange[4], 30);
        EXPECT_EQ(std::string(numbers.GetItemText(0, 2)), "##+30 ~ ##+31");

        // Rows name records by their rack and slot texts; texts past the station name none.
        const struct {
            const char* rack;
            const char* slot;
            int record;
        } rows[] = { { "3", "2", 22 }, { "1", "0", 0 }, { " 2 ", "1", 13 }, { "", "", 0 }, { "99", "0", -1 },
            { "3", "70", -1 }, { "-1", "0", -1 }, { "9", "0", -1 } };
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.rack) + "/" + r.slot);
            numbers.SetItemText(0, 0, r.rack);
            numbers.SetItemText(0, 1, r.slot);
            EXPECT_EQ(numbers.FindRowModule(0), r.record < 0 ? nullptr : &dlg.m_station.modules[r.record]);
        }
        ClickRow(numbers, 0);
        EXPECT_FALSE(Shown(numbers.m_buttonInput));
    });
}

} // namespace
