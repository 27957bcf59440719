// Parameter Edit and Conversion Format through a user's input: what opens for each kind of item, the checks when a
// field is left, the start address filters, the commit before OK, and the conversion flags.
#include "ScmSteps.h"

#include "serialmodule/ConversionFormatDlg.h"
#include "serialmodule/ModbusItemDlg.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::MessageBoxScript;

// Runs the dialog on a copy of the item; bit and read choose the kind of item it opens for. The
// steps are queued before DoModal, which returns only after the dialog has closed. The item is
// written back only on IDOK, so a run that ends in Cancel leaves it as it was. The configuration
// is passed by address and must outlive the call.
INT_PTR RunItem(CSerialModuleConfig& config, CModbusItem& item, BYTE bit, BYTE read, std::vector<Step> steps)
{
    CModbusItemDlg dlg;
    dlg.m_bBit = bit;
    dlg.m_bRead = read;
    dlg.m_pConfig = &config;
    dlg.m_item = item;
    ExpectSteps(kItemCaption, std::move(steps));
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        item = dlg.m_item;
    return result;
}

// Leaves the field that has the focus, as a click on the description does.
void Leave(DialogScript& d) { d.Click(IDC_MODBUS_ITEM_DESCRIPTION); }

TEST(ModbusItemDlg, OpensWithTheFieldsOfTheItemsKind)
{
    // The same offset 2 shows as D1012 when read and as D2007 when written, so the address depends
    // on the direction. The bit combo goes with bit items, and the conversion is offered only for
    // a word that is read.
    const struct {
        BYTE bit, read;
        const char* master;
        bool leftArrow, bitCombo, conversion;
    } cases[] = {
        { 1, 1, "D1012", true, true, false },
        { 0, 1, "D1012", true, false, true },
        { 0, 0, "D2007", false, false, false },
        { 1, 0, "D2007", false, true, false },
    };
    for (const auto& c : cases) {
        CSerialModuleConfig config = SmallConfig();
        CModbusItem item = Item(2, 5, 3);
        // 0x53 is shown as the text "S32BF-" checked below.
        item.nFormat = 0x53;
        item.nSlaveId = 9;
        item.wSlaveAddress = 0x2B;
        item.strDescription = "Flow";
        RunItem(config, item, c.bit, c.read, { [&](DialogScript& d) {
            SCOPED_TRACE(std::string(c.bit ? "bit " : "word ") + (c.read ? "read" : "write"));
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_MASTER), c.master);
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_PLC_TYPE), "UNKNOWN");
            EXPECT_EQ(d.Visible(IDC_MODBUS_ITEM_LEFT_ARROW), c.leftArrow);
            // One of the two arrows is visible at a time: the left one for reading, the right one
            // for writing.
            EXPECT_EQ(d.Visible(IDC_MODBUS_ITEM_RIGHT_ARROW), !c.leftArrow);
            EXPECT_EQ(d.Visible(IDC_MODBUS_ITEM_BIT), c.bitCombo);
            EXPECT_EQ(d.Visible(IDC_MODBUS_ITEM_LENGTH_BIT), c.bitCombo);
            EXPECT_EQ(d.Visible(IDC_MODBUS_ITEM_LENGTH_WORD), !c.bitCombo);
            // The text is checked only for bit items, as the combo is hidden for words.
            if (c.bitCombo) {
                EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_BIT), "Bit5");
            }
            EXPECT_EQ(d.Visible(IDC_MODBUS_ITEM_CONVERSION), c.conversion);
            EXPECT_EQ(d.Visible(IDC_MODBUS_ITEM_CONVERSION_TEXT), c.conversion);
            // The text is filled in for all four kinds, also where the line above expects the
            // control to be hidden.
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_CONVERSION_TEXT), "S32BF-");
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_DEVICE_TYPE), "Other Device");
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_DATA_TYPE), "Hex");
            // The default data type is Hex here, so the start address 0x2B is shown with four hex
            // digits.
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_START), "002B");
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_SLAVE_ID), "9");
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_LENGTH), "3");
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_DESCRIPTION), "Flow");
            d.Cancel();
        } });
    }
}

// The last address used is start + length - 1, and it must not pass the limit of the device type,
// which can differ between bits and words.
TEST(ModbusItemDlg, LengthAndStartStayWithinTheDeviceTypesLimit)
{
    // For type 1 bits, 1270 with length 10 ends at 1279 and fits, while 11 ends at 1280 and is
    // refused; for words, 42 ends at 1311 and fits, 43 does not. A length outside 1 to 100 has a
    // message of its own. For type 3 bits, 4090 with length 7 ends at 4096, one past 4095. For
    // type 8 bits, 65535 fits only with length 1.
    const struct {
        int deviceType;
        BYTE bit;
        int start, length;
        int field;
        const char* typed;
        const char* refusal; // nullptr: accepted
        int stored;          // the field's value afterwards
    } cases[] = {
        { 1, 1, 1270, 1, IDC_MODBUS_ITEM_LENGTH, "10", nullptr, 10 },
        { 1, 1, 1270, 1, IDC_MODBUS_ITEM_LENGTH, "11", "[Slave Start Address + Length] range is 0~1279", 1 },
        { 1, 0, 1270, 1, IDC_MODBUS_ITEM_LENGTH, "42", nullptr, 42 },
        { 1, 0, 1270, 1, IDC_MODBUS_ITEM_LENGTH, "43", "[Slave Start Address + Length] range is 0~1311", 1 },
        { 2, 0, 0, 1, IDC_MODBUS_ITEM_LENGTH, "101", "Length range is 1~100", 1 },
        { 2, 0, 0, 1, IDC_MODBUS_ITEM_LENGTH, "0", "Length range is 1~100", 1 },
        { 3, 1, 0, 7, IDC_MODBUS_ITEM_START, "4090", "[Slave Start Address + Length] range is 0~4095", 0 },
        { 3, 0, 0, 1, IDC_MODBUS_ITEM_START, "9000", nullptr, 9000 },
        { 5, 0, 0, 2, IDC_MODBUS_ITEM_START, "4999", "[Slave Start Address + Length] range is 0~4999", 0 },
        { 7, 0, 0, 1, IDC_MODBUS_ITEM_START, "70000", "[Slave Start Address + Length] range is 0~65535", 0 },
        { 8, 0, 0, 1, IDC_MODBUS_ITEM_START, "-3", "[Slave Start Address + Length] range is 0~65535", 0 },
        { 8, 1, 0, 1, IDC_MODBUS_ITEM_START, "65535", nullptr, 65535 },
        { 8, 1, 0, 2, IDC_MODBUS_ITEM_START, "65535", "[Slave Start Address + Length] range is 0~65535", 0 },
        { 8, 1, 65535, 1, IDC_MODBUS_ITEM_LENGTH, "2", "[Slave Start Address + Length] range is 0~65535", 1 },
    };
    for (const auto& c : cases) {
        CSerialModuleConfig config = SmallConfig();
        CModbusItem item = Item(0, 0, c.length);
        item.nDeviceType = static_cast<BYTE>(c.deviceType);
        // With this kind of address the start is typed and shown as a plain decimal number, which
        // the comparison with std::to_string below relies on.
        item.nSlaveDevice = CModbusItemDlg::DeviceAddress;
        // The starts in the table fit a WORD. The values out of its range, 70000 and -3, are only
        // typed.
        item.wSlaveAddress = static_cast<WORD>(c.start);
        std::string after;
        RunItem(config, item, c.bit, 1, { [&](DialogScript& d) {
                                         // Queued before the field is left, since leaving it is
                                         // what raises the box.
                                         if (c.refusal != nullptr)
                                             MessageBoxScript::ExpectText(c.refusal, IDOK);
                                         d.Type(c.field, c.typed);
                                         Leave(d);
                                     },
                                     [&](DialogScript& d) {
                                         after = d.Text(c.field);
                                         if (c.refusal != nullptr) {
                                             EXPECT_EQ(d.Focus(), c.field) << "the field has the focus back";
                                         }
                                         d.Cancel();
                                     } });
        SCOPED_TRACE(std::string("device type ") + std::to_string(c.deviceType) + ", typed " + c.typed);
        // An accepted value stays as typed; a refused one gives way to the old value, so "11"
        // turns back into "1".
        EXPECT_EQ(after, c.refusal ? std::to_string(c.stored) : std::string(c.typed));
        // Nothing may be left in the queue: a box that was expected but never came would fail
        // here.
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    }
}

// Filtering happens while typing and padding when the field is left, so the start is read once
// before Leave and once after it.
TEST(ModbusItemDlg, OtherDeviceAddressesAreFilteredAndPadded)
{
    CSerialModuleConfig config = SmallConfig();
    CModbusItem item = Item(0, 0, 1);
    // Starts from another device type with address 300, to show that picking "Other Device" resets
    // the start instead of carrying 300 over.
    item.nDeviceType = 2;
    item.nSlaveDevice = CModbusItemDlg::DeviceAddress;
    item.wSlaveAddress = 300;
    std::vector<std::string> seen;
    const auto start = [&](DialogScript& d) { seen.push_back(d.Text(IDC_MODBUS_ITEM_START)); };
    RunItem(config, item, 0, 1, {
        [](DialogScript& d) { d.Pick(IDC_MODBUS_ITEM_DEVICE_TYPE, "Other Device"); },
        [&](DialogScript& d) {
            seen.push_back(d.Text(IDC_MODBUS_ITEM_DATA_TYPE));
            start(d);
            d.Pick(IDC_MODBUS_ITEM_DATA_TYPE, "Modbus 6 Digit");
        },
        [&](DialogScript& d) {
            start(d);
            d.Type(IDC_MODBUS_ITEM_START, "4a0012");
        },
        [&](DialogScript& d) {
            start(d);
            Leave(d);
        },
        [&](DialogScript& d) {
            start(d);
            d.Ok();
        } });
    // Changing the type gives Hex and "0000", the 6 digit format "000000". The typed "4a0012"
    // loses its letter at once and reads "40012"; leaving the field pads it to "040012".
    EXPECT_EQ(seen, (std::vector<std::string> { "Hex", "0000", "000000", "40012", "040012" }));
    EXPECT_EQ(item.nDeviceType, 0);
    EXPECT_EQ(item.nSlaveDevice, CModbusItemDlg::SixDigitAddress);
    // "040012" is split after two digits: 04 is the device number 4 and 0012 the address 12.
    EXPECT_EQ(item.nSlaveDeviceNo, 4);
    EXPECT_EQ(item.wSlaveAddress, 12);

    // Emptied so that the second run is compared on its own; the item keeps what the first run
    // stored.
    seen.clear();
    RunItem(config, item, 0, 1, {
        [&](DialogScript& d) {
            start(d);
            // 70 as the first two digits is over 63, so "700012" is refused and "040012" returns.
            MessageBoxScript::ExpectText("The first two digits of a 6 digit address range is 0~63", IDOK);
            d.Type(IDC_MODBUS_ITEM_START, "700012");
            Leave(d);
        },
        [&](DialogScript& d) {
            start(d);
            d.Pick(IDC_MODBUS_ITEM_DATA_TYPE, "Hex");
        },
        [&](DialogScript& d) { d.Type(IDC_MODBUS_ITEM_START, "1fz"); },
        [&](DialogScript& d) {
            start(d);
            Leave(d);
        },
        [&](DialogScript& d) {
            start(d);
            d.Ok();
        } });
    // The first two entries are the opening text and the one restored after the refusal. Then
    // "1fz" is upper-cased and loses its z while typed, and is padded to four digits on leaving.
    EXPECT_EQ(seen, (std::vector<std::string> { "040012", "040012", "1F", "001F" }));
    EXPECT_EQ(item.nSlaveDevice, CModbusItemDlg::HexAddress);
    EXPECT_EQ(item.wSlaveAddress, 31);
    // A hex address has no device part, so the 4 of the first run is cleared; 0x1F is 31.
    EXPECT_EQ(item.nSlaveDeviceNo, 0);
}

TEST(ModbusItemDlg, MasterAddressesLieInTheItemsArea)
{
    CSerialModuleConfig config = SmallConfig();
    // With absolute addressing off, the field shows the plain offset within the area instead of a
    // D address.
    config.bAbsoluteAddressing = 0; // inputs 4..15, outputs 2..9
    // The stored word counts from the start of the area: a read at 15 gives 15 - 4 = 11, a write
    // at 3 gives 3 - 2 = 1. A refused address leaves word 1, as set up below.
    const struct {
        BYTE read;
        const char* typed;
        const char* refusal;
        int word;
    } cases[] = {
        { 1, "16", "[Offset Address] range is 4~15", 1 },
        { 1, " 15 ", nullptr, 11 },
        { 0, "3", nullptr, 1 },
        { 0, "10", "[Offset Address] range is 2~9", 1 },
    };
    for (const auto& c : cases) {
        CModbusItem item = Item(1, 0, 1);
        std::string shown;
        RunItem(config, item, 0, c.read, { [&](DialogScript& d) {
            if (c.refusal != nullptr)
                MessageBoxScript::ExpectText(c.refusal, IDOK);
            d.Type(IDC_MODBUS_ITEM_MASTER, c.typed);
            Leave(d);
        },
            [&](DialogScript& d) {
                shown = d.Text(IDC_MODBUS_ITEM_MASTER);
                d.Ok();
            } });
        EXPECT_EQ(item.wMasterOffset, c.word) << c.typed;
        // After a refusal the field shows word 1 again, which is 4 + 1 = 5 for a read and 2 + 1 =
        // 3 for a write. Otherwise the blanks are gone: std::stoi skips the leading one and stops
        // at the trailing one, so " 15 " is compared as "15".
        EXPECT_EQ(shown, c.refusal ? (c.read ? "5" : "3") : std::to_string(std::stoi(c.typed))) << c.typed;
    }
}

// Enter has to check the focused field before it closes the dialog; otherwise 300 would be lost or
// stored unchecked.
TEST(ModbusItemDlg, EnterCommitsTheFocusedFieldFirst)
{
    CSerialModuleConfig config = SmallConfig();
    CModbusItem item = Item(0, 0, 1);
    item.nSlaveId = 3;
    bool stillOpen = false;
    const INT_PTR result = RunItem(config, item, 0, 1, {
        [](DialogScript& d) {
            MessageBoxScript::ExpectText("Slave ID range is 0~255", IDOK);
            d.Type(IDC_MODBUS_ITEM_SLAVE_ID, "300");
            Input::Key(VK_RETURN);
        },
        [&](DialogScript& d) {
            // This step can run only if the first Enter was refused. The field is back at 3, and
            // the second Enter stores 12 and closes the dialog.
            stillOpen = true;
            EXPECT_EQ(d.Text(IDC_MODBUS_ITEM_SLAVE_ID), "3");
            d.Type(IDC_MODBUS_ITEM_SLAVE_ID, "12");
            Input::Key(VK_RETURN);
        } });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(item.nSlaveId, 12);
}

TEST(ConversionFormatDlg, FlagsMapToTheControlsAndBack)
{
    CSerialModuleConfig config = SmallConfig();
    CModbusItem item = Item(0, 0, 1);
    item.nFormat = 0x53;
    std::string text;
    // The steps for the conversion dialog, called right before the click that opens it, so that
    // they are queued when it comes up.
    const auto conversionSteps = [] {
        ExpectAll(kConversionCaption, {
            [](DialogScript& d) {
                EXPECT_EQ(d.Checked(IDC_CONVERSION_SIGNED), 1u);
                EXPECT_EQ(d.Checked(IDC_CONVERSION_DOUBLE_WORD), 1u);
                EXPECT_EQ(d.Checked(IDC_CONVERSION_BCD), 1u);
                EXPECT_EQ(d.Checked(IDC_CONVERSION_HIGH_1000), 1u);
                EXPECT_EQ(d.Checked(IDC_CONVERSION_HIGH_10000), 0u);
                EXPECT_EQ(d.Checked(IDC_CONVERSION_BYTE_SWAP), 0u);
                // The two high word boxes behave like radio buttons: a click on the checked one
                // does not clear it, and checking one clears the other. The following steps see
                // the result of each click.
                d.Click(IDC_CONVERSION_HIGH_1000);
            },
            [](DialogScript& d) {
                EXPECT_EQ(d.Checked(IDC_CONVERSION_HIGH_1000), 1u) << "a checked box stays checked";
                d.Click(IDC_CONVERSION_HIGH_10000);
            },
            [](DialogScript& d) {
                EXPECT_EQ(d.Checked(IDC_CONVERSION_HIGH_1000), 0u);
                EXPECT_EQ(d.Checked(IDC_CONVERSION_HIGH_10000), 1u);
                d.Click(IDC_CONVERSION_HIGH_1000);
            },
            [](DialogScript& d) { d.Click(IDC_CONVERSION_WORD); },
            [](DialogScript& d) {
                EXPECT_FALSE(d.Enabled(IDC_CONVERSION_HIGH_1000));
                EXPECT_FALSE(d.Enabled(IDC_CONVERSION_HIGH_10000));
                EXPECT_EQ(d.Checked(IDC_CONVERSION_HIGH_1000), 1u) << "disabled, the mark kept";
                d.Ok();
            } });
    };
    RunItem(config, item, 0, 1, { [&](DialogScript& d) {
                                        // The order matters: queue the inner dialog's steps first,
                                        // then click. The new text is read in the next step, after
                                        // the inner dialog has been confirmed.
                                        conversionSteps();
                                        d.Click(IDC_MODBUS_ITEM_CONVERSION);
                                    },
                                    [&](DialogScript& d) {
                                        text = d.Text(IDC_MODBUS_ITEM_CONVERSION_TEXT);
                                        d.Ok();
                                    } });
    // From 0x53, the signed bit 0x01 stays and the double word bit 0x02 goes. Bits 0x10 and 0x40
    // go as well and 0x20 comes in, which gives 0x21 and the text "S16B-" without the F.
    EXPECT_EQ(item.nFormat, 0x21);
    EXPECT_EQ(text, "S16B-");
}

TEST(ConversionFormatDlg, WordOpensWithTheHighWordBoxesDisabled)
{
    // Without bit 0x02 the item is a word, and 0xE0 comes back as 0x20, losing 0x80 and 0x40. 0x96
    // has the bit set and keeps its 0x80. So OK can change the flags even when nothing was
    // touched.
    const struct {
        BYTE in;
        BYTE out; // after OK with nothing changed
    } cases[] = { { 0x00, 0x00 }, { 0xE0, 0x20 }, { 0x0F, 0x0F }, { 0x96, 0x96 } };
    for (const auto& c : cases) {
        CConversionFormatDlg dlg;
        dlg.m_nFlags = c.in;
        bool enabled = false;
        ExpectSteps(kConversionCaption, { [&](DialogScript& d) {
            enabled = d.Enabled(IDC_CONVERSION_HIGH_1000);
            d.Ok();
        } });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nFlags, c.out) << static_cast<int>(c.in);
        // Bit 0x02 marks the double word, and only then can the high word boxes be used.
        EXPECT_EQ(enabled, (c.in & 0x02) != 0);
    }
}

TEST(ScmAddress, ConversionTexts)
{
    // Bit 0x01 chooses S or U and 0x02 chooses 32 or 16. After the dash, 0x04 adds the B and 0x08
    // the W of the swap, so 0x0F reads "S32-BWS" and 0x00 ends at the dash. In a word, 0x20 gives
    // the B before the dash and 0x80 the F.
    const struct {
        BYTE flags;
        const char* text;
    } cases[] = { { 0x00, "U16-" }, { 0x0F, "S32-BWS" }, { 0x53, "S32BF-" }, { 0x24, "U16B-BS" }, { 0x88, "U16F-WS" } };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(scm::FormatConversionText(c.flags).GetString()), c.text) << static_cast<int>(c.flags);
}

} // namespace
