// The Segment Variable dialog through a user's input: its opening, the register and constant checks in both
// addressings, the function lists of Tx and Rx packets, and an empty D range.
#include "ScmSteps.h"

#include "serialmodule/ConstantEditDlg.h"
#include "serialmodule/PacketEditDlg.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/SegmentVariableDlg.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::MessageBoxScript;

// Caption of the dialog for a message variable. RunVariable picks it by the segment's class, and
// the packet editor's test waits for the same one.
constexpr const char* kCaption = "Message Variable Edit";

// Absolute addressing with the output range at D1000 (10 words) and the input range at D500 (6 words); offset
// addressing shows the output range from 0 and the input range from 20.
CSerialModuleConfig Ranges(BYTE absolute)
{
    CSerialModuleConfig config;
    config.bAbsoluteAddressing = absolute;
    // The last four numbers are the start and length of the input range, then of the output range:
    // 20 and 6 give the offsets 20~25, 0 and 10 give D1000~D1009.
    const int ranges[8] = { 400, 900, 80, 100, 20, 6, 0, 10 };
    // std::copy does not check its target, so nDRange must have room for all eight numbers.
    std::copy(std::begin(ranges), std::end(ranges), config.nDRange);
    return config;
}

// Runs the dialog on the caller's segment and returns its result. The segment goes by reference,
// so the tests can read what OK stored in it; the config is a private copy, so one run cannot
// change the ranges of the next.
INT_PTR RunVariable(CSerialModuleConfig config, BYTE tx, CPacketSegment& segment, std::vector<Step> steps)
{
    const char* caption = segment.nClass == scm::MessageVariable ? kCaption : "Address Variable Edit";
    return RunSegmentDlg<CSegmentVariableDlg>(caption, segment, std::move(steps), [&](CSegmentVariableDlg& dlg) {
        // Points at the parameter above, which lives until RunSegmentDlg has returned, so the
        // dialog must not use the pointer after that.
        dlg.m_pConfig = &config;
        dlg.m_bTx = tx;
    });
}

// The stored register word of a new segment is 0, and the dialog shows it as the first register of
// the output range, D1000. The step collects what it sees and the checks follow after the dialog
// has closed.
TEST(SegmentVariableDlg, ANewVariableOpensAsReadDWithConstantLength)
{
    CPacketSegment segment = scm::NewSegment(scm::MessageVariable, 0);
    std::vector<std::string> shown;
    int valueFunctions = 0, lengthFunctions = 0;
    // The flags start as the opposite of what is expected, so a step that never ran fails the test
    // instead of passing it.
    bool reverse = true, constantEnabled = false, lengthRegisterEnabled = true;
    RunVariable(Ranges(1), 1, segment, { [&](DialogScript& d) {
        for (int id : { IDC_VALUE_FUNCTION, IDC_VALUE_REGISTER_KIND, IDC_VALUE_REGISTER, IDC_LENGTH_FUNCTION,
                 IDC_LENGTH_CONSTANT, IDC_SEGMENT_FORMAT, IDC_SEGMENT_VALUE })
            shown.push_back(d.Text(id));
        reverse = d.Checked(IDC_VARIABLE_REVERSE) == BST_CHECKED;
        constantEnabled = d.Enabled(IDC_LENGTH_CONSTANT);
        lengthRegisterEnabled = d.Enabled(IDC_LENGTH_REGISTER);
        valueFunctions = ComboCount(d, IDC_VALUE_FUNCTION);
        lengthFunctions = ComboCount(d, IDC_LENGTH_FUNCTION);
        d.Cancel();
    } });
    // The last text is the view built from the other fields: the read of D1000, then the constant
    // length 1. With the format NULL and no reverse it has no mark in front.
    EXPECT_EQ(shown, (std::vector<std::string> { "Read R( )", "D Register", "D1000", "Constant", "1", "NULL",
                         "(R(D[1000]), 1)" }));
    EXPECT_FALSE(reverse);
    EXPECT_TRUE(constantEnabled);
    EXPECT_FALSE(lengthRegisterEnabled);
    // A Tx packet only reads: no "Write W( )" nor "*".
    EXPECT_EQ(valueFunctions, 1);
    // The length has two choices, "Read R( )" and "Constant", which the test of the resets below
    // switches between.
    EXPECT_EQ(lengthFunctions, 2);
}

// Types one value per case, leaves the field with Tab and compares the text shown afterwards with
// the word stored by OK. A refused value brings one message and puts the field back to the lowest
// allowed value, so OK still succeeds.
TEST(SegmentVariableDlg, RegistersAndConstantAreCheckedWhenLeft)
{
    struct Case {
        const char* name;
        BYTE absolute;
        const char* function; // value function chosen first, "" none
        const char* kind;     // value register kind chosen next, "" none
        int field;
        const char* typed;
        const char* message; // "" none
        const char* shown;   // the field afterwards
        // Position in the segment's data of the word that DataWord reads, either the register's or
        // the constant's.
        size_t byte;         // where the value is stored
        // For a D register this is the distance from the start of its range, not the number typed:
        // 25 in a range from 20 is stored as 5. Block registers and constants are stored as typed.
        WORD stored;
    };
    // The values sit on both sides of a limit, such as D1009 and D1010 or 99 and 100. A read is
    // checked against the output range and a write against the input range, hence 20~25 after
    // "Write W( )".
    const Case cases[] = {
        { "absolute D register accepted", 1, "", "", IDC_VALUE_REGISTER, "d1009", "", "D1009", scm::kValueRegister, 9 },
        { "absolute D register past the range", 1, "", "", IDC_VALUE_REGISTER, "D1010",
            "D[Absolute Address] range is D1000~D1009", "D1000", scm::kValueRegister, 0 },
        { "offset write shows the input start", 0, "Write W( )", "", IDC_VALUE_REGISTER, "25", "", "25",
            scm::kValueRegister, 5 },
        { "offset write before the input start", 0, "Write W( )", "", IDC_VALUE_REGISTER, "19",
            "[Offset Address] range is 20~25", "20", scm::kValueRegister, 0 },
        { "block register 99", 1, "", "O2", IDC_VALUE_REGISTER, "99", "", "99", scm::kValueRegister, 99 },
        { "block register 100", 1, "", "O2", IDC_VALUE_REGISTER, "100", "Register range is 0 ~ 99", "0",
            scm::kValueRegister, 0 },
        { "constant 200", 1, "", "", IDC_LENGTH_CONSTANT, "200", "", "200", scm::kLengthConstant, 200 },
        { "constant 0", 1, "", "", IDC_LENGTH_CONSTANT, "0", "Constant range is 1 ~ 200", "1", scm::kLengthConstant,
            1 },
        { "constant 201", 1, "", "", IDC_LENGTH_CONSTANT, "201", "Constant range is 1 ~ 200", "1",
            scm::kLengthConstant, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacketSegment segment = scm::NewSegment(scm::MessageVariable, 0);
        // Announced before the dialog runs, because the box appears while the Tab step is being
        // handled.
        if (*c.message)
            MessageBoxScript::ExpectText(c.message);
        std::string shown;
        std::vector<Step> steps;
        // The function and the kind are picked before the typing, since picking a kind sets the
        // register back to 0 and would wipe out a value typed earlier.
        if (*c.function)
            steps.push_back([&c](DialogScript& d) { d.Pick(IDC_VALUE_FUNCTION, c.function); });
        if (*c.kind)
            steps.push_back([&c](DialogScript& d) { d.Pick(IDC_VALUE_REGISTER_KIND, c.kind); });
        // Tab moves the focus away, and leaving the field is what starts the check. It also
        // rewrites the text, so "d1009" comes back as "D1009".
        steps.push_back([&c](DialogScript& d) {
            d.Type(c.field, c.typed);
            d.Key("Tab");
        });
        // The text is read in a step of its own, after the check has run, and before OK closes the
        // dialog and its fields.
        steps.push_back([&](DialogScript& d) {
            shown = d.Text(c.field);
            d.Ok();
        });
        // Runs as an Rx packet (tx 0), because a Tx packet does not offer "Write W( )", which two
        // of the cases pick.
        ASSERT_EQ(RunVariable(Ranges(c.absolute), 0, segment, steps), IDOK);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(scm::DataWord(segment, c.byte), c.stored);
    }
}

// Changes one control per step and checks which stored bytes follow. A new register kind clears
// the register but stays a read, and switching the length to a register and back starts the
// constant again at 1.
TEST(SegmentVariableDlg, ChoicesResetTheirBytesAndKeepTheOthers)
{
    CPacketSegment segment = scm::NewSegment(scm::AddressVariable, 0);
    segment.data[scm::kValueSource] = scm::ReadO2;
    // 7 and 50 differ from the defaults 0 and 1, so a reset that does not happen shows up in the
    // last two checks.
    scm::SetDataWord(segment, scm::kValueRegister, 7);
    scm::SetDataWord(segment, scm::kLengthConstant, 50);
    std::string title, constant, view;
    ASSERT_EQ(RunVariable(Ranges(0), 0, segment,
                  { [&](DialogScript& d) {
                       char text[64] {};
                       GetWindowText(d.Dialog(), text, sizeof text);
                       title = text;
                       d.Pick(IDC_VALUE_REGISTER_KIND, "I1");
                   },
                      [](DialogScript& d) { d.Pick(IDC_LENGTH_FUNCTION, "Read R( )"); },
                      [](DialogScript& d) { d.Pick(IDC_LENGTH_FUNCTION, "Constant"); },
                      [](DialogScript& d) { d.Pick(IDC_SEGMENT_FORMAT, "ASCII"); },
                      [](DialogScript& d) { d.Tick(IDC_VARIABLE_REVERSE, BST_CHECKED); },
                      [&](DialogScript& d) {
                          constant = d.Text(IDC_LENGTH_CONSTANT);
                          view = d.Text(IDC_SEGMENT_VALUE);
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_EQ(title, "Address Variable Edit");
    EXPECT_EQ(constant, "1");
    // "$" comes from the ASCII format and "!" from the reverse tick; the register 0 and the length
    // 1 are the values after the resets.
    EXPECT_EQ(view, "$!(R(I1[0]), 1)");
    EXPECT_EQ(segment.nFormat, 5);
    // One byte holds both the function and the register kind, so picking I1 turns ReadO2 into
    // ReadI1.
    EXPECT_EQ(segment.data[scm::kValueSource], scm::ReadI1);
    EXPECT_EQ(scm::DataWord(segment, scm::kValueRegister), 0);
    EXPECT_EQ(scm::DataWord(segment, scm::kLengthConstant), 1);
}

// With no words in the range even its start is not a valid register, so both leaving the field and
// pressing OK bring the message. Changing to a block register, which does not depend on the D
// range, lets OK through.
TEST(SegmentVariableDlg, AnEmptyOutputRangeHoldsNoRegister)
{
    CSerialModuleConfig config = Ranges(1);
    config.nDRange[serialrange::kSerialOutWords] = 0;
    CPacketSegment segment = scm::NewSegment(scm::MessageVariable, 0);
    const char* empty = "The D register range has no registers: set its length in the register mapping first.";
    MessageBoxScript::ExpectText(empty); // the typed register
    MessageBoxScript::ExpectText(empty); // OK with the new variable's D register
    bool open = false;
    RunVariable(config, 1, segment,
        { [](DialogScript& d) {
             d.Type(IDC_VALUE_REGISTER, "D1001");
             d.Key("Tab");
         },
            [](DialogScript& d) { d.Ok(); },
            [&](DialogScript& d) {
                // This step can only run if the OK before it was refused and left the dialog open.
                open = true;
                d.Pick(IDC_VALUE_REGISTER_KIND, "I2");
            },
            [](DialogScript& d) { d.Ok(); } });
    EXPECT_TRUE(open);
    EXPECT_EQ(segment.data[scm::kValueSource], scm::ReadI2);
}

// Adds two variables through the packet editor, whose buttons open the variable dialog on top of
// it. The inner steps are therefore announced before the click that opens it.
TEST(PacketEditDlg, VariablesFromTheAddButtons)
{
    CProtocolPacket packet;
    packet.strName = "Poll";
    bool open = false, addressEnabled = true;
    // SmallConfig: outputs D2005..D2012.
    MessageBoxScript::ExpectText("D[Absolute Address] range is D2005~D2012");
    const INT_PTR result = RunPacketEdit(packet,
        { [&](DialogScript& d) {
             // Two steps for one inner dialog: Return on D2013, one past the last register, brings
             // the message and leaves it open, then D2012 is accepted.
             ExpectAll(kCaption, { [](DialogScript& v) {
                                      v.Type(IDC_VALUE_REGISTER, "D2013");
                                      v.Key("Return");
                                  },
                                     [&](DialogScript& v) {
                                         open = true;
                                         v.Type(IDC_VALUE_REGISTER, "D2012");
                                         v.Ok();
                                     } });
             d.Click(IDC_ADD_MESSAGE_VARIABLE);
         },
            [](DialogScript& d) {
                DialogScript::Expect("Address Variable Edit", [](DialogScript& v) { v.Ok(); });
                d.Click(IDC_ADD_ADDRESS_VARIABLE);
            },
            [&](DialogScript& d) {
                // Joined with "or", so the flag turns false only when both address buttons are
                // disabled, as they are once the packet has an address segment.
                addressEnabled = d.Enabled(IDC_ADD_ADDRESS_CONSTANT) || d.Enabled(IDC_ADD_ADDRESS_VARIABLE);
                d.Ok();
            } });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(open);
    EXPECT_FALSE(addressEnabled);
    ASSERT_EQ(packet.segments.size(), 2u);
    // D2012 is stored as its distance from the start of the range: 2012 - 2005 = 7.
    EXPECT_EQ(scm::DataWord(packet.segments[0], scm::kValueRegister), 7);
    EXPECT_EQ(packet.segments[1].nClass, scm::AddressVariable);
    // The segments stand in the order they were added. The address variable was accepted
    // unchanged, so its stored 0 shows as D2005.
    EXPECT_EQ(scm::PacketViewText(packet, SmallConfig()), "(R(D[2012]), 1) + (R(D[2005]), 1)");
}

} // namespace

namespace {

// Segments whose data is shorter or longer than the dialog expects must open without reading past
// their end.
TEST(SegmentVariableDlg, ShortAndLongSegmentsOfOldFilesOpen)
{
    // A variable holding only its value source: the rest reads 0, and OK gives it its whole layout.
    CPacketSegment variable { scm::MessageVariable, 1, { scm::Wildcard } };
    std::string view, function;
    // Run as an Rx packet, since the function list of a Tx packet has no "*" to show for the
    // wildcard.
    ASSERT_EQ(RunVariable(Ranges(1), 0, variable, { [&](DialogScript& d) {
        view = d.Text(IDC_SEGMENT_VALUE);
        function = d.Text(IDC_VALUE_FUNCTION);
        d.Ok();
    } }),
        IDOK);
    // The format 1 gives the "#", the wildcard the "*", and the missing length bytes leave the
    // second part blank.
    EXPECT_EQ(view, "#(*, )");
    EXPECT_EQ(function, "*");
    EXPECT_EQ(variable.data.size(), static_cast<size_t>(scm::kVariableBytes));

    // A Hex constant of 200 bytes opens with its first 32, as many as the field holds, and no box.
    CPacketSegment constant { scm::MessageConstant, scm::ConstantHex, std::vector<BYTE>(200, 0xAB) };
    std::string digits;
    RunSegmentDlg<CConstantEditDlg>("Message Constant Edit", constant, { [&](DialogScript& d) {
        digits = d.Text(IDC_SEGMENT_VALUE);
        d.Cancel();
    } });
    std::string first32;
    // Two digits for a byte, so the 32 bytes shown make 64 characters out of the 400 that the
    // whole constant would need.
    for (int i = 0; i < 32; ++i)
        first32 += "AB";
    EXPECT_EQ(digits, first32);
}

} // namespace
