// The Constant Edit dialog through a user's input, alone and from the Packet Edit dialog.
#include "ScmSteps.h"

#include "serialmodule/ConstantEditDlg.h"
#include "serialmodule/PacketEditDlg.h"
#include "serialmodule/PacketSegment.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::MessageBoxScript;

constexpr const char* kHexDigits = "Hex value must be 2 digits.";

// Starts from scm::NewSegment and then overwrites format and bytes, so that a test sets the state
// in which the dialog opens. The vector is taken by value and moved into the segment.
CPacketSegment Constant(BYTE nClass, BYTE format, std::vector<BYTE> data)
{
    CPacketSegment s = scm::NewSegment(nClass, 0);
    s.nFormat = format;
    s.data = std::move(data);
    return s;
}

INT_PTR RunConstant(const char* caption, CPacketSegment& segment, std::vector<Step> steps)
{
    return RunSegmentDlg<CConstantEditDlg>(caption, segment, std::move(steps));
}

TEST(ConstantEditDlg, TypedValuesAreCleanedCheckedAndStored)
{
    // A case gives the segment's bytes before, the typed text, and then the field and the bytes
    // once the field has been left.
    struct Case {
        const char* name;
        BYTE format;
        std::vector<BYTE> before;
        std::string typed;
        const char* message; // "" none
        std::string field;   // after leaving it
        std::vector<BYTE> stored;
    };
    // "12 ab" loses its blank and becomes the bytes 0x12 and 0xAB. "123" has three digits and is
    // refused, so the field returns to "01", the byte held before. "zz" has no hex digit, which
    // leaves an empty field and no bytes without a message. In the last case C3 A9 is the UTF-8
    // form of U+00E9 and is stored as the one byte 0xE9, while the three bytes E2 82 AC are the
    // euro sign, which Latin-1 lacks, and are dropped.
    const Case cases[] = {
        { "hex upper-cased, blanks dropped", scm::ConstantHex, { 1 }, "12 ab", "", "12AB", { 0x12, 0xAB } },
        { "odd digit count refused", scm::ConstantHex, { 1 }, "123", kHexDigits, "01", { 1 } },
        { "hex emptied gives no bytes", scm::ConstantHex, { 1 }, "zz", "", "", {} },
        { "text capped at 32 characters", scm::ConstantAscii, {}, std::string(40, 'x'), "", std::string(32, 'x'),
            std::vector<BYTE>(32, 'x') },
        { "a Latin-1 letter is one byte, others dropped", scm::ConstantAscii, {}, "a\xC3\xA9\xE2\x82\xAC", "",
            "a\xC3\xA9", { 'a', 0xE9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacketSegment segment = Constant(scm::MessageConstant, c.format, c.before);
        if (*c.message)
            MessageBoxScript::ExpectText(c.message);
        std::string field;
        std::vector<BYTE> stored;
        RunConstant("Message Constant Edit", segment,
            { [&c](DialogScript& d) {
                 // Type only fills the field; the Tab that follows leaves it, which is when the
                 // value is checked and stored.
                 d.Type(IDC_SEGMENT_VALUE, c.typed);
                 d.Key("Tab");
             },
                [&](DialogScript& d) {
                    field = d.Text(IDC_SEGMENT_VALUE);
                    // Reads the bytes from the running dialog object, found through its window
                    // handle, because the step ends with Cancel. This shows that m_segment is
                    // already updated when the field is left, before any OK.
                    stored = dynamic_cast<CConstantEditDlg*>(CWnd::FromHandlePermanent(d.Dialog()))->m_segment.data;
                    d.Cancel();
                } });
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(ConstantEditDlg, ControlCodesAndFormats)
{
    // A message constant picks DEL, which reopens by its full name.
    CPacketSegment segment = Constant(scm::MessageConstant, scm::ConstantHex, { 1 });
    std::string picked;
    bool pickerHiddenAtFirst = false;
    ASSERT_EQ(RunConstant("Message Constant Edit", segment,
                  { [&](DialogScript& d) {
                       // Read before the format changes, as the picker belongs to the Code format
                       // and the segment opens as Hex.
                       pickerHiddenAtFirst = !d.Visible(IDC_CONTROL_CODE_PICKER);
                       d.Pick(IDC_SEGMENT_FORMAT, "Code");
                   },
                      [](DialogScript& d) { d.Pick(IDC_CONTROL_CODE_PICKER, "DEL(0x7F)"); },
                      [&](DialogScript& d) {
                          picked = d.Text(IDC_SEGMENT_VALUE);
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_TRUE(pickerHiddenAtFirst);
    // Right after the pick the field has the short name; the form with the code, "DEL(0x7F)",
    // appears only on reopening.
    EXPECT_EQ(picked, "DEL");
    EXPECT_EQ(segment.nFormat, scm::ConstantControlCode);
    EXPECT_EQ(segment.data, std::vector<BYTE> { 0x7F });

    // Reopened: the full name, a read-only field; Code -> Hex empties the field and keeps the byte on OK at once.
    std::string reopened, afterHex;
    bool readOnly = false;
    // Works on the segment the first run stored, so it relies on that run having ended with OK and
    // the byte 0x7F.
    ASSERT_EQ(RunConstant("Message Constant Edit", segment,
                  { [&](DialogScript& d) {
                       reopened = d.Text(IDC_SEGMENT_VALUE);
                       // ES_READONLY is a style bit of the edit control, so it is tested with a
                       // mask on the window style.
                       readOnly = (GetWindowLong(d.Item(IDC_SEGMENT_VALUE), GWL_STYLE) & ES_READONLY) != 0;
                       d.Pick(IDC_SEGMENT_FORMAT, "Hex");
                   },
                      [&](DialogScript& d) {
                          afterHex = d.Text(IDC_SEGMENT_VALUE);
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_EQ(reopened, "DEL(0x7F)");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(afterHex, "");
    // The empty field was never edited, so OK keeps 0x7F and only the format changes, as the view
    // "[7F]" in hex shows.
    EXPECT_EQ(scm::FormatSegmentView(&segment, CSerialModuleConfig()).strView, "[7F]");

    // Code stores NULL; an address constant offers Hex and ASCII only.
    CPacketSegment code = Constant(scm::MessageConstant, scm::ConstantHex, { 0x41, 0x42 });
    // Choosing Code without picking a control code replaces both bytes, 0x41 and 0x42, by a single
    // 0.
    RunConstant("Message Constant Edit", code, { [](DialogScript& d) {
        d.Pick(IDC_SEGMENT_FORMAT, "Code");
        d.Ok();
    } });
    EXPECT_EQ(code.data, std::vector<BYTE> { 0 });
    CPacketSegment address = Constant(scm::AddressConstant, scm::ConstantHex, { 1 });
    int formats = 0;
    RunConstant("Address Constant Edit", address, { [&](DialogScript& d) {
        formats = ComboCount(d, IDC_SEGMENT_FORMAT);
        d.Cancel();
    } });
    EXPECT_EQ(formats, 2);
}

// Adds segments through the packet editor's buttons, with the constant editor opening on top of
// it, then deletes one and checks which buttons are enabled.
TEST(PacketEditDlg, ConstantsFromTheAddButtons)
{
    CProtocolPacket packet;
    packet.strName = "Poll";
    // The flags start as the opposite of what is expected, so a step that never ran makes the test
    // fail.
    bool addressAfterAdd = true, variableAfterAdd = true, addressAfterDelete = false, open = false;
    // Expected once for the whole run; the odd "123" in the third step brings up the box.
    MessageBoxScript::ExpectText(kHexDigits);
    const INT_PTR result = RunPacketEdit(packet,
        { [](DialogScript& d) {
             // Confirmed without a byte: not added.
             DialogScript::Expect("Message Constant Edit", [](DialogScript& c) { c.Ok(); });
             // The click opens the constant editor, so that editor's steps have to be queued
             // before it.
             d.Click(IDC_ADD_MESSAGE_CONSTANT);
         },
            [](DialogScript& d) {
                DialogScript::Expect("Address Constant Edit", [](DialogScript& c) {
                    c.Type(IDC_SEGMENT_VALUE, "0a");
                    c.Ok();
                });
                d.Click(IDC_ADD_ADDRESS_CONSTANT);
            },
            [&](DialogScript& d) {
                // While the packet holds an address constant, neither a second one nor an address
                // variable can be added.
                addressAfterAdd = d.Enabled(IDC_ADD_ADDRESS_CONSTANT);
                variableAfterAdd = d.Enabled(IDC_ADD_ADDRESS_VARIABLE);
                // Enter with an odd digit count: the box, and the editor stays open.
                ExpectAll("Message Constant Edit", { [](DialogScript& c) {
                                                        c.Type(IDC_SEGMENT_VALUE, "123");
                                                        c.Key("Return");
                                                    },
                                                       [&](DialogScript& c) {
                                                           open = true;
                                                           c.Type(IDC_SEGMENT_VALUE, "1234");
                                                           c.Ok();
                                                       } });
                d.Click(IDC_ADD_MESSAGE_CONSTANT);
            },
            [](DialogScript& d) {
                // Row 0 is the address constant. The click selects it, so that Delete removes it
                // and not the message constant.
                Input::Click(RowPoint(d.Item(IDC_PACKET_SEGMENTS), 0));
                d.Click(IDC_SEGMENT_DELETE);
            },
            [&](DialogScript& d) {
                addressAfterDelete = d.Enabled(IDC_ADD_ADDRESS_CONSTANT) && d.Enabled(IDC_ADD_ADDRESS_VARIABLE);
                d.Ok();
            } });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(addressAfterAdd);
    EXPECT_FALSE(variableAfterAdd);
    EXPECT_TRUE(open);
    EXPECT_TRUE(addressAfterDelete);
    // The empty constant was not added and the address was deleted, which leaves the message
    // constant alone. An ASSERT, because the next line indexes it.
    ASSERT_EQ(packet.segments.size(), 1u);
    EXPECT_EQ(packet.segments[0].data, (std::vector<BYTE> { 0x12, 0x34 }));
}

} // namespace
