// The MODBUS list page through a user's input: its cells for both ports and directions, Add Item, the clipboards
// and keys, the popup and the status address edits.
#include "ScmSteps.h"

#include "support/ListDump.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::ListRows;
using testsupport::MenuScript;
using testsupport::MenuSnapshot;
using testsupport::MessageBoxScript;

// Each path names a port with its mode, then the direction. Both Read paths lead to the same page
// object, so the path picks which port's lists that page holds.
constexpr const char* kPort1Read = "COM Port 1 (MODBUS)/Read";
constexpr const char* kPort2Read = "COM Port 2 (MODBUS)/Read";
constexpr const char* kPort1Write = "COM Port 1 (MODBUS)/Write";

// The editor has one page object for reading and one for writing, shared by both ports. The write
// page is the fallback when the read page is hidden, so a step must already have opened a Read or
// Write item. The result changes with each ClickItem between directions, so steps look the page up
// again instead of keeping a reference.
CModbusListPage& ShownListPage(DialogScript& d)
{
    CSerialModuleConfigDlg& e = Editor(d);
    return e.m_readPage.IsWindowVisible() ? e.m_readPage : e.m_writePage;
}

HWND BitList(DialogScript& d) { return ShownListPage(d).m_listBit.m_hWnd; }
HWND WordList(DialogScript& d) { return ShownListPage(d).m_listWord.m_hWnd; }

// The rows without their state marks.
std::vector<std::string> Rows(HWND list)
{
    // ListRows puts a two-character state mark before the cells. Cutting it off lets the expected
    // strings start at the row number and stay the same whether or not a row is selected. A row
    // shorter than two characters would make substr throw.
    std::vector<std::string> rows = ListRows(list);
    for (std::string& row : rows)
        row = row.substr(2);
    return rows;
}

// The search starts before the first row, so this is the lowest selected row, or -1 when nothing
// is selected.
int SelectedRow(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); }

void ClickRow(HWND list, int row) { Input::Click(RowPoint(list, row)); }

// A click below the rows: the list takes the focus and loses its selection.
void ClickBelowRows(HWND list)
{
    // The point lies 20 pixels in and 4 pixels above the bottom of the client area. It misses the
    // rows only while they leave the bottom of the list free, so use this with short lists.
    RECT rc {};
    GetClientRect(list, &rc);
    Input::Click(Input::At(list, 20, rc.bottom - 4));
}

// The command goes straight to the shown page, not through the menu or the focused window.
// SendMessage returns after the handler has run, so a message box it raises must be expected
// beforehand, while the next line can already read the outcome.
void PageCommand(DialogScript& d, UINT id) { ShownListPage(d).SendMessage(WM_COMMAND, id); }

// The arguments of Item are word, bit and length, so this is a one-unit item at bit 0. The
// description serves as a tag that tells which record ended up where after a delete, cut or paste.
CModbusItem Described(int word, const char* description)
{
    CModbusItem item = Item(word, 0, 1);
    item.strDescription = description;
    return item;
}

// One configuration is shown twice, first with absolute D addresses and then with offsets. The
// cells are copied out while the editor is open and compared after it closes, so a failed
// expectation can't leave the dialog hanging halfway through its steps.
TEST(ModbusListPage, CellsShowMasterSlaveAndStatusAddresses)
{
    for (BYTE absolute : { 1, 0 }) {
        CSerialModuleConfig config = SmallConfig();
        config.bAbsoluteAddressing = absolute;
        // Word 2, bit 5, length 3. The read area starts at D1010 here, so the master cell becomes
        // D1012.5.
        CModbusItem bit = Item(2, 5, 3);
        bit.nSlaveId = 7;
        bit.nDeviceType = 1;
        bit.nSlaveDevice = 0;
        bit.wSlaveAddress = 12;
        bit.strDescription = "Lamp";
        config.com1Modbus.lists[CModbusPortConfig::ReadBit].items = { bit };
        CModbusItem hex = Item(3, 0, 4);
        hex.wSlaveAddress = 0x1A;
        hex.nFormat = 0x53;
        // Slave device 2 joins the device number and the address into six digits: number 4 and
        // address 12 give 040012.
        CModbusItem six = Item(0, 0, 1);
        six.nSlaveDevice = 2;
        six.nSlaveDeviceNo = 4;
        six.wSlaveAddress = 12;
        six.nSlaveId = 1;
        six.nFormat = 0x0F;
        config.com1Modbus.lists[CModbusPortConfig::ReadWord].items = { hex, six };
        CModbusItem out = Item(1, 0, 2);
        out.nSlaveDevice = 0;
        out.wSlaveAddress = 40;
        config.com1Modbus.lists[CModbusPortConfig::WriteWord].items = { out };
        std::vector<std::string> readBits, readWords, writeWords, columns;
        std::string bitStatus, wordStatus;
        RunEditor(config, { [](DialogScript& d) { ClickItem(d, kPort1Read); },
                              [&](DialogScript& d) {
                                  readBits = Rows(BitList(d));
                                  readWords = Rows(WordList(d));
                                  columns = testsupport::ListColumns(WordList(d));
                                  // The tab control's own text is put in front of the status
                                  // address, so the comparison with D1018 also demands that this
                                  // text is empty.
                                  bitStatus = d.Text(IDC_SCM_TAB) + ShownListPage(d).m_strBitStatus.GetString();
                                  wordStatus = ShownListPage(d).m_strWordStatus.GetString();
                                  ClickItem(d, kPort1Write);
                              },
                              [&](DialogScript& d) {
                                  writeWords = Rows(WordList(d));
                                  d.Ok();
                              } });
        SCOPED_TRACE(absolute ? "absolute" : "offset");
        if (absolute) {
            // The status cell is the list's status address plus the row's position as the bit, so
            // the first row ends in .0 and the second word row below in .1.
            EXPECT_EQ(readBits, std::vector<std::string> { "01 | D1012.5 | <== | 7 | M12 | 3 | D1018.0 | Lamp" });
            EXPECT_EQ(readWords, (std::vector<std::string> { "01 | D1013 | S32BF- | <== | 0 | H001A | 4 | D1019.0 | ",
                                     "02 | D1010 | S32-BWS | <== | 1 | 040012 | 1 | D1019.1 | " }));
            // Write rows count from D2005, so word 1 is D2006. They carry no conversion format
            // cell, which leaves them one cell shorter than the read word rows.
            EXPECT_EQ(writeWords, std::vector<std::string> { "01 | D2006 | ==> | 0 | D40 | 2 | D1021.0 | " });
            EXPECT_EQ(bitStatus, "D1018");
            EXPECT_EQ(wordStatus, "D1019");
        } else {
            // Offsets count from the start of the whole area, not from this port's part of it. The
            // same input cells lose 1006: D1012.5 becomes 6.5 and D1018.0 becomes 12.0. On the
            // output side D2006 becomes 3.
            EXPECT_EQ(readBits, std::vector<std::string> { "01 | 6.5 | <== | 7 | M12 | 3 | 12.0 | Lamp" });
            EXPECT_EQ(writeWords, std::vector<std::string> { "01 | 3 | ==> | 0 | D40 | 2 | 15.0 | " });
            EXPECT_EQ(bitStatus, "12");
        }
        // Each entry is title, width and alignment. The columns come from the read word list, the
        // one that has the conversion format.
        EXPECT_EQ(columns,
            (std::vector<std::string> { "No.:35:left", "Master Data:100:center", "Conversion Format:120:center",
                "  :35:center", "Slave ID:60:center", "Slave Data:100:center", "Length:55:center",
                "Communication Status:150:center", "Description:110:left" }));
        // The stored register is relative to D1010 in both addressing modes: D1019 is kept as 9.
        // The bit is 1 because this is the second row. The test sets neither field, so both values
        // come from the editor.
        const CModbusItem& stored = config.com1Modbus.lists[CModbusPortConfig::ReadWord].items[1];
        EXPECT_EQ(stored.wStatusRegister, 9);
        EXPECT_EQ(stored.nStatusBit, 1);
    }
}

// Add Item clones the selected item, or the last one when nothing is selected, and places the
// clone right behind its source. The clone starts where the source ends. If that lies outside the
// input range, the word stays that of the source. An empty list gets a default item instead.
TEST(ModbusListPage, AddItemMovesPastTheLastOrSelectedItem)
{
    // Bit example: start 0.12 with length 8 ends at bit 20, which is word 1, bit 4. With only one
    // input word, word 1 doesn't exist, so the word stays 0 while the bit still becomes 4. Word
    // example: 3 plus length 4 gives 7. From word 10, 14 would exceed the 12 words, so the clone
    // stays at 10.
    const struct {
        const char* what;
        bool bit;
        int inputLength;
        std::vector<CModbusItem> items;
        int clickRow; // -1: a click below the rows
        int selectedAfter;
        int word, bitNumber;
    } cases[] = {
        { "bit list, last item", true, 12, { Item(0, 12, 8) }, -1, 1, 1, 4 },
        { "bit list, past the range", true, 1, { Item(0, 12, 8) }, -1, 1, 0, 4 },
        { "word list, selected item", false, 12, { Item(3, 0, 4), Item(9, 0, 1) }, 0, 1, 7, 0 },
        { "word list, past the range", false, 12, { Item(10, 0, 4) }, -1, 1, 10, 0 },
        { "empty word list", false, 12, {}, -1, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        CSerialModuleConfig config = SmallConfig();
        // The range has to be set before the editor opens, since it decides whether the computed
        // start still fits.
        config.nDRange[serialrange::kSerialInWords] = c.inputLength;
        const int list = c.bit ? CModbusPortConfig::ReadBit : CModbusPortConfig::ReadWord;
        config.com2Modbus.lists[list].items = c.items;
        int selected = -1;
        RunEditor(config, { [](DialogScript& d) { ClickItem(d, kPort2Read); },
                              [&](DialogScript& d) {
                                  const HWND control = c.bit ? BitList(d) : WordList(d);
                                  if (c.clickRow >= 0)
                                      ClickRow(control, c.clickRow);
                                  else
                                      ClickBelowRows(control);
                              },
                              [&](DialogScript& d) {
                                  PageCommand(d, ID_SCM_ADD_ITEM);
                                  // The selection is read in the same step as the command, before
                                  // Ok closes the dialog and its list window.
                                  selected = SelectedRow(c.bit ? BitList(d) : WordList(d));
                                  d.Ok();
                              } });
        SCOPED_TRACE(c.what);
        const auto& items = config.com2Modbus.lists[list].items;
        ASSERT_EQ(items.size(), c.items.size() + 1);
        EXPECT_EQ(selected, c.selectedAfter);
        // The new item is found through the expected row. In the selected item case that is index
        // 1, between the items at words 3 and 9, and not the end of the list.
        const CModbusItem& added = items[static_cast<size_t>(c.selectedAfter)];
        EXPECT_EQ(added.wMasterOffset, c.word);
        EXPECT_EQ(added.nMasterBit, c.bitNumber);
        if (c.items.empty()) {
            EXPECT_EQ(added.nSlaveDevice, 1) << "hexadecimal";
            EXPECT_EQ(added.nLength, 1);
            EXPECT_EQ(added.nDeviceType, 0);
        } else {
            // In every non-empty case the source is items[0], as it is either the clicked row 0 or
            // the only item. A new case with another source would need its own expected length.
            EXPECT_EQ(added.nLength, c.items[0].nLength);
        }
    }
}

// A full list refuses both ways of growing, Add Item and Paste, with the same message, while Copy
// still runs without one.
TEST(ModbusListPage, SixteenItemsAtMost)
{
    CSerialModuleConfig config = SmallConfig();
    config.com2Modbus.lists[CModbusPortConfig::ReadWord].items.assign(16, Item(0, 0, 1));
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, kPort2Read); },
                          [](DialogScript& d) { ClickRow(WordList(d), 3); },
                          [](DialogScript& d) {
                              // Each box is announced just before the command that raises it,
                              // because the command doesn't return until the box has been
                              // answered.
                              MessageBoxScript::ExpectText("The maximum number is 16", IDOK);
                              PageCommand(d, ID_SCM_ADD_ITEM);
                              PageCommand(d, ID_SCM_COPY_ITEM);
                              MessageBoxScript::ExpectText("The maximum number is 16", IDOK);
                              PageCommand(d, ID_SCM_PASTE_ITEM);
                              d.Ok();
                          } });
    EXPECT_EQ(config.com2Modbus.lists[CModbusPortConfig::ReadWord].items.size(), 16u);
    const auto boxes = MessageBoxScript::Shown();
    // Exactly two boxes: one for Add Item and one for Paste. A third would mean that Copy
    // complained too.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Warning");
}

// A is deleted, B is cut from port 1 and pasted behind Z on port 2, and C stays. The test follows
// the selection and the status bits, which are renumbered by position after each change.
TEST(ModbusListPage, KeysDeleteAndMoveItemsBetweenPorts)
{
    CSerialModuleConfig config = SmallConfig();
    config.com1Modbus.lists[CModbusPortConfig::ReadBit].items = { Described(0, "A"), Described(1, "B"),
        Described(2, "C") };
    config.com2Modbus.lists[CModbusPortConfig::ReadBit].items = { Described(5, "Z") };
    std::vector<std::string> afterDelete;
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, kPort1Read); },
                          [](DialogScript& d) { ClickRow(BitList(d), 0); },
                          [&](DialogScript& d) {
                              Input::Key(VK_DELETE);
                          },
                          [&](DialogScript& d) {
                              afterDelete = Rows(BitList(d));
                              // After the delete, B has moved up into row 0 and is selected, so
                              // Ctrl+X takes B without another click.
                              EXPECT_EQ(SelectedRow(BitList(d)), 0) << "the same position";
                              Input::Chord("Ctrl+X");
                          },
                          [](DialogScript& d) { ClickItem(d, kPort2Read); },
                          [](DialogScript& d) { ClickRow(BitList(d), 0); },
                          [](DialogScript& d) { Input::Chord("Ctrl+V"); },
                          [](DialogScript& d) { d.Ok(); } });
    ASSERT_EQ(afterDelete.size(), 2u);
    EXPECT_EQ(afterDelete[0], "01 | D1011.0 | <== | 0 | H0000 | 1 | D1018.0 | B") << "status bits follow the rows";
    EXPECT_EQ(afterDelete[1], "02 | D1012.0 | <== | 0 | H0000 | 1 | D1018.1 | C");
    const auto& port1 = config.com1Modbus.lists[CModbusPortConfig::ReadBit].items;
    const auto& port2 = config.com2Modbus.lists[CModbusPortConfig::ReadBit].items;
    ASSERT_EQ(port1.size(), 1u);
    EXPECT_EQ(port1[0].strDescription, "C");
    // C started as the third row with status bit 2 and is now the only one, so its bit must have
    // dropped to 0.
    EXPECT_EQ(port1[0].nStatusBit, 0);
    ASSERT_EQ(port2.size(), 2u);
    EXPECT_EQ(port2[1].strDescription, "B");
    EXPECT_EQ(port2[1].wMasterOffset, 1) << "a pasted item keeps its fields";
    // B had bit 0 when it was cut, as the first row of port 1. It gets 1 here as the second row of
    // port 2, whereas its word offset isn't moved behind Z.
    EXPECT_EQ(port2[1].nStatusBit, 1);
}

// The popup is opened three times: below the rows, on a row with nothing copied yet, and on a row
// after Copy. Each opening records the labels that are enabled at that moment.
TEST(ModbusListPage, PopupGraysWhatTheListCannotDo)
{
    CSerialModuleConfig config = SmallConfig();
    config.com1Modbus.lists[CModbusPortConfig::WriteBit].items = { Described(0, "A") };
    std::vector<std::vector<std::string>> enabled;
    // Separators and grayed entries are left out, so the expected lists name just what the user
    // could choose.
    const auto look = [&](const MenuSnapshot& menu) {
        std::vector<std::string> labels;
        for (const auto& item : menu.items)
            if (!item.separator && item.enabled)
                labels.push_back(item.label);
        enabled.push_back(labels);
    };
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, kPort1Write); },
                          [&](DialogScript& d) {
                              RECT rc {};
                              GetClientRect(BitList(d), &rc);
                              // The menu script is prepared before the right click, since an open
                              // popup holds the thread until something is chosen or it is
                              // cancelled.
                              MenuScript::Inspect(look);
                              MenuScript::Cancel();
                              Input::Click(Input::At(BitList(d), 20, rc.bottom - 4), MouseButton::Right);
                          },
                          [&](DialogScript& d) {
                              MenuScript::Inspect(look);
                              MenuScript::ChooseId(ID_SCM_COPY_ITEM);
                              Input::Click(RowPoint(BitList(d), 0), MouseButton::Right);
                          },
                          [&](DialogScript& d) {
                              MenuScript::Inspect(look);
                              MenuScript::ChooseId(ID_SCM_PASTE_ITEM);
                              Input::Click(RowPoint(BitList(d), 0), MouseButton::Right);
                          },
                          [](DialogScript& d) { d.Ok(); } });
    ASSERT_EQ(enabled.size(), 3u);
    // Without a row under the click there is nothing to cut, copy or delete. Paste is missing as
    // well, so the editor must open with nothing to paste.
    EXPECT_EQ(enabled[0], std::vector<std::string> { "Add Item" });
    EXPECT_EQ(enabled[1], (std::vector<std::string> { "Add Item", "Cut", "Copy", "Delete" }));
    EXPECT_EQ(enabled[2], (std::vector<std::string> { "Add Item", "Cut", "Copy", "Paste", "Delete" }));
    // The second item comes from the Paste chosen in the third popup, which shows that the enabled
    // entry also works.
    EXPECT_EQ(config.com1Modbus.lists[CModbusPortConfig::WriteBit].items.size(), 2u);
}

// Clicking a row takes the focus from the status edit and so starts the check. A refused address
// brings back the old text and the focus, and an accepted one is stored and shown in the rows at
// once.
TEST(ModbusListPage, StatusAddressesAreCheckedWhenTheEditIsLeft)
{
    CSerialModuleConfig config = SmallConfig();
    config.com2Modbus.lists[CModbusPortConfig::ReadBit].items = { Described(0, "A") };
    // Stored relative to D1010, so the edit starts with D1012.
    config.com2Modbus.lists[CModbusPortConfig::ReadBit].wStatusAddress = 2;
    std::vector<std::string> rows;
    std::string refusedText;
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, kPort2Read); },
                          [](DialogScript& d) {
                              MessageBoxScript::ExpectText("D[Absolute Address] range is D1010~D1021", IDOK);
                              // The edits are children of the page, not of the main dialog, so a
                              // second script on the page window is needed to reach them by id.
                              DialogScript page(ShownListPage(d).m_hWnd);
                              page.Type(IDC_MODBUS_BIT_STATUS, "D9");
                              ClickRow(BitList(d), 0);
                          },
                          [&](DialogScript& d) {
                              DialogScript page(ShownListPage(d).m_hWnd);
                              for (int id : { IDC_MODBUS_BIT_STATUS, IDC_MODBUS_WORD_STATUS })
                                  EXPECT_EQ(SendMessage(page.Item(id), EM_GETLIMITTEXT, 0, 0), 10) << "both edits";
                              refusedText = page.Text(IDC_MODBUS_BIT_STATUS);
                              EXPECT_EQ(page.Focus(), IDC_MODBUS_BIT_STATUS);
                              // Blanks around the address and a small d are accepted. The text has
                              // seven characters and fits the limit of ten.
                              page.Type(IDC_MODBUS_BIT_STATUS, " d1015 ");
                              ClickRow(BitList(d), 0);
                          },
                          [&](DialogScript& d) {
                              rows = Rows(BitList(d));
                              d.Ok();
                          } });
    EXPECT_EQ(refusedText, "D1012");
    // D1015 minus D1010 gives 5.
    EXPECT_EQ(config.com2Modbus.lists[CModbusPortConfig::ReadBit].wStatusAddress, 5);
    EXPECT_EQ(rows, std::vector<std::string> { "01 | D1010.0 | <== | 0 | H0000 | 1 | D1015.0 | A" });
}

} // namespace

namespace {

// The item dialog is opened by a double click on the second row and left once with Cancel and once
// with Ok. Only Ok may carry the typed slave ID back into the list and the configuration.
TEST(ModbusListPage, DoubleClickEditsACopyOfTheItem)
{
    CSerialModuleConfig config = SmallConfig();
    config.com2Modbus.lists[CModbusPortConfig::WriteWord].items = { Described(0, "A"), Described(1, "B") };
    std::vector<std::string> rows;
    // Cancel has to come first. Both rounds share one configuration, and after an Ok the stored ID
    // would already be 77, so the Cancel round could no longer expect 0.
    for (bool ok : { false, true }) {
        RunEditor(config, { [](DialogScript& d) { ClickItem(d, "COM Port 2 (MODBUS)/Write"); },
                              [ok](DialogScript& d) {
                                  // The steps for the item dialog are queued before the double
                                  // click, which doesn't come back until that modal dialog is
                                  // closed. The conversion field must be hidden, matching the
                                  // write rows, which have no format cell.
                                  ExpectAll(kItemCaption, { [](DialogScript& item) {
                                                               EXPECT_FALSE(item.Visible(IDC_MODBUS_ITEM_CONVERSION));
                                                               item.Type(IDC_MODBUS_ITEM_SLAVE_ID, "77");
                                                           },
                                                              [ok](DialogScript& item) {
                                                                  if (ok)
                                                                      item.Ok();
                                                                  else
                                                                      item.Cancel();
                                                              } });
                                  Input::DoubleClick(RowPoint(WordList(d), 1));
                              },
                              [&](DialogScript& d) {
                                  rows = Rows(WordList(d));
                                  EXPECT_EQ(SelectedRow(WordList(d)), ok ? 1 : 1);
                                  d.Ok();
                              } });
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1], std::string("02 | D2006 | ==> | ") + (ok ? "77" : "0") + " | H0000 | 1 | D1010.1 | B");
        EXPECT_EQ(config.com2Modbus.lists[CModbusPortConfig::WriteWord].items[1].nSlaveId, ok ? 77 : 0);
    }
}

// Records of old project files with values past the tables and limits: every page and the item dialog show them,
// and nothing but port 1's status words (rewritten at every opening) and the status fields of shown lists changes.
TEST(ModbusListPage, OutOfRangeRecordsAreShownUnchanged)
{
    // The builder's record is copied, so the changes below touch just this test's configuration.
    testsupport::StationBuilder builder(3);
    CSerialModuleConfig config = *builder.SerialConfig(4);
    config.nCom1Mode = CSerialModuleConfig::ModeModbus;
    config.nDRange[serialrange::kSerialInWords] = -7;
    config.nDRange[serialrange::kSerialOutWords] = -1;
    config.groups.groups[1].wId = 0;
    config.groups.groups[2].wId = 4000;
    // Each list is brought to 20 records by repeating its first one, so it must hold at least one
    // to begin with.
    for (CModbusPortConfig* port : { &config.com1Modbus, &config.com2Modbus })
        for (CModbusItemList& list : port->lists)
            list.items.resize(20, list.items[0]); // more than the page allows, types and formats past the tables
    // The snapshot is taken after the last preparation, so that later differences can come only
    // from the editor.
    const CSerialModuleConfig before = config;
    std::vector<Step> steps;
    for (const char* item : { "COM Port 1 (MODBUS)/Read", "COM Port 2 (MODBUS)/Read", "COM Port 2 (MODBUS)/Write" }) {
        // The path is captured by value because the steps run after this loop has ended, when its
        // variable no longer exists.
        steps.push_back([item](DialogScript& d) { ClickItem(d, item); });
        steps.push_back([](DialogScript& d) {
            // All 20 records must be listed. The limit of 16 stops adding but doesn't cut what is
            // already there.
            EXPECT_EQ(ListRows(BitList(d)).size(), ShownListPage(d).BitList().items.size());
            // The item dialog is only opened and cancelled, which checks that it can show the
            // record without writing anything back.
            ExpectAll(kItemCaption, { [](DialogScript& item) { item.Cancel(); } });
            Input::DoubleClick(RowPoint(BitList(d), 0));
        });
        steps.push_back([](DialogScript& d) {
            // The box is announced one step before Add Item raises it, so the click on the word
            // row in between must not raise one itself.
            MessageBoxScript::ExpectText("The maximum number is 16", IDOK);
            ClickRow(WordList(d), 0);
        });
        steps.push_back([](DialogScript& d) { ShownListPage(d).SendMessage(WM_COMMAND, ID_SCM_ADD_ITEM); });
    }
    for (const char* item : { "Register Mapping", "Group List" })
        steps.push_back([item](DialogScript& d) { ClickItem(d, item); });
    steps.push_back([](DialogScript& d) { d.Ok(); });
    // The result must be IDOK before the comparison means anything: a cancelled editor could leave
    // the configuration equal to the snapshot without ever having stored it.
    ASSERT_EQ(RunEditor(config, steps), IDOK);
    // Each differing path has to name one of the two status fields. No difference at all passes as
    // well.
    for (const std::string& path : testsupport::DumpDifferences(
             testsupport::DumpSerialConfig(before), testsupport::DumpSerialConfig(config)))
        EXPECT_TRUE(path.find("wStatusRegister") != std::string::npos || path.find("nStatusBit") != std::string::npos)
            << path;
}

} // namespace
