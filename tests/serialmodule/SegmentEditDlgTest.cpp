// The Length and Checksum Edit dialogs through a user's input, alone and from the Packet Edit dialog.
#include "ScmSteps.h"

#include "serialmodule/ChecksumEditDlg.h"
#include "serialmodule/LengthEditDlg.h"
#include "serialmodule/PacketEditDlg.h"
#include "serialmodule/PacketSegment.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::MessageBoxScript;

// Checks how the segment editors limit a typed value, how their choices end up in the format byte
// and data of the segment, and how the Packet Edit dialog takes in their results. The editor tests
// run one dialog on a segment through RunSegmentDlg, which copies the edit back only after OK. The
// packet tests use RunPacketEdit and script the inner editor from within a step of the outer
// dialog. Expected message boxes and inner dialogs are queued before the action that raises them.
constexpr const char* kLengthCaption = "Length Edit";
constexpr const char* kChecksumCaption = "Checksum Edit";
constexpr const char* kPacketCaption = "Packet Edit";
constexpr const char* kByteRange = "Value range is 0~255";
constexpr const char* kWordRange = "Value range is 0~65535";

// Types the value and leaves the field with Tab.
Step TypeValue(const std::string& text)
{
    return [text](DialogScript& d) {
        d.Type(IDC_SEGMENT_VALUE, text);
        // Leaving the field is what makes the dialog check the value, so a message box for a
        // refused value comes up during this key.
        d.Key("Tab");
    };
}

TEST(LengthEditDlg, SizeBoundsTheValue)
{
    struct Case {
        const char* name;
        const char* size; // chosen before typing, "" none
        const char* value;
        const char* message; // "" none
        WORD stored;
        BYTE format;
    };
    // The high digit of the format follows the size, 1 for one byte and 2 for two. A refused value
    // leaves the stored 7 in place, and blanks around a number are accepted, as " 255 " shows.
    const Case cases[] = {
        { "one byte refuses 256", "", "256", kByteRange, 7, 0x11 },
        { "one byte accepts 255", "", " 255 ", "", 255, 0x11 },
        { "two bytes accept 256", "2 Btyes", "256", "", 256, 0x21 },
        { "two bytes refuse 65536", "2 Btyes", "65536", kWordRange, 7, 0x21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacketSegment segment = scm::NewSegment(scm::LengthSegment, 0);
        // The word is stored low byte first, so these bytes read as 7. That is the old value a
        // refused entry must fall back to.
        segment.data = { 7, 0 };
        if (*c.message)
            MessageBoxScript::ExpectText(c.message);
        std::string shown;
        std::vector<Step> steps;
        // The size has to be picked before the value is typed, because the limit in force is that
        // of the size chosen when the field is left.
        if (*c.size)
            steps.push_back([&c](DialogScript& d) { d.Pick(IDC_SEGMENT_CLASS, c.size); });
        steps.push_back(TypeValue(c.value));
        steps.push_back([&](DialogScript& d) {
            // Read before OK, so it shows the text the dialog put back by itself when it refused
            // the value.
            shown = d.Text(IDC_SEGMENT_VALUE);
            d.Ok();
        });
        ASSERT_EQ(RunSegmentDlg<CLengthEditDlg>(kLengthCaption, segment, steps), IDOK);
        EXPECT_EQ(scm::DataWord(segment, 0), c.stored);
        EXPECT_EQ(segment.nFormat, c.format);
        if (*c.message) {
            EXPECT_EQ(shown, "7"); // the previous text is back
        }
    }
}

TEST(LengthEditDlg, SwitchingBackToOneByteRefusesAValueAbove255)
{
    CPacketSegment segment = scm::NewSegment(scm::LengthSegment, 0);
    // Two bytes in the representation with low digit 2. The value 256 set next is the smallest
    // that no longer fits in one byte.
    segment.nFormat = 0x22;
    scm::SetDataWord(segment, 0, 256);
    MessageBoxScript::ExpectText(kByteRange);
    std::string size;
    ASSERT_EQ(RunSegmentDlg<CLengthEditDlg>(kLengthCaption, segment,
                  { [](DialogScript& d) { d.Pick(IDC_SEGMENT_CLASS, "1 Btye"); },
                      [&](DialogScript& d) {
                          size = d.Text(IDC_SEGMENT_CLASS);
                          d.Pick(IDC_SEGMENT_FORMAT, "Hex");
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_EQ(size, "2 Btyes");
    // The refused switch kept the high digit 2 for two bytes, while picking Hex changed only the
    // low digit, from 2 to 1.
    EXPECT_EQ(segment.nFormat, 0x21);
    EXPECT_EQ(scm::DataWord(segment, 0), 256);
}

TEST(ChecksumEditDlg, KindBoundsTheInitialValueAndTheRangeStays)
{
    CPacketSegment segment = scm::NewSegment(scm::ChecksumSegment, 3);
    // Bytes 0 and 1 hold the range, here 2 to 3, and the initial value follows in bytes 2 and 3.
    // Changing the kind or the value must not touch the range.
    segment.data[0] = 2;
    MessageBoxScript::ExpectText(kByteRange);  // 65535 with LRC
    MessageBoxScript::ExpectText(kByteRange);  // switching CRC-16 back to LRC
    std::string kind;
    // 65535 is refused under LRC, which allows one byte, and accepted after the change to CRC-16.
    // Going back to LRC is then refused because the value no longer fits, so the box returns to
    // CRC-16.
    ASSERT_EQ(RunSegmentDlg<CChecksumEditDlg>(kChecksumCaption, segment,
                  { TypeValue("65535"), [](DialogScript& d) { d.Pick(IDC_SEGMENT_CLASS, "CRC-16"); },
                      TypeValue("65535"), [](DialogScript& d) { d.Pick(IDC_SEGMENT_CLASS, "LRC"); },
                      [&](DialogScript& d) {
                          kind = d.Text(IDC_SEGMENT_CLASS);
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_EQ(kind, "CRC-16");
    EXPECT_EQ(segment.nFormat, 0x41);
    // The range 2 to 3 is unchanged, and 65535 fills both bytes of the initial value.
    EXPECT_EQ(segment.data, (std::vector<BYTE> { 2, 3, 0xFF, 0xFF }));
}

TEST(ChecksumEditDlg, ReverseTurnsTheRepresentation)
{
    CPacketSegment segment = scm::NewSegment(scm::ChecksumSegment, 1);
    std::vector<int> lows;
    // Looks into the running dialog's own segment, since the caller's copy changes only after OK.
    // The mask keeps the low digit, which holds the representation, and drops the kind.
    const auto low = [&](DialogScript& d) { lows.push_back(dynamic_cast<CChecksumEditDlg*>(CWnd::FromHandlePermanent(d.Dialog()))->m_segment.nFormat & 0x0F); };
    RunSegmentDlg<CChecksumEditDlg>(kChecksumCaption, segment,
        { [](DialogScript& d) { d.Pick(IDC_SEGMENT_FORMAT, "ASCII"); },
            [&](DialogScript& d) {
                low(d);
                d.Tick(IDC_CHECKSUM_REVERSE, BST_CHECKED);
            },
            [&](DialogScript& d) {
                low(d);
                d.Pick(IDC_SEGMENT_FORMAT, "Hex");
            },
            [&](DialogScript& d) {
                low(d);
                d.Tick(IDC_CHECKSUM_REVERSE, BST_UNCHECKED);
            },
            [&](DialogScript& d) {
                low(d);
                d.Ok();
            } });
    // Reverse adds 2 to the representation: ASCII goes from 2 to 4 and Hex from 1 to 3. Each step
    // records the effect of the step before it, so the list follows ASCII, Reverse on, Hex,
    // Reverse off.
    EXPECT_EQ(lows, (std::vector<int> { 2, 4, 3, 1 }));
}


TEST(PacketEditDlg, AddsLengthAndChecksumThroughTheirEditors)
{
    CProtocolPacket packet;
    packet.strName = "Poll";
    // All three start as true so that the EXPECT_FALSE checks fail if a step never ran.
    bool checksumAtFirst = true, lengthAfter = true, checksumAfter = true;
    const INT_PTR result = RunPacketEdit(packet,
        { [&](DialogScript& d) {
             checksumAtFirst = d.Enabled(IDC_ADD_CHECKSUM);
             DialogScript::Expect(kLengthCaption, [](DialogScript& l) {
                 l.Pick(IDC_SEGMENT_CLASS, "2 Btyes");
                 l.Ok();
             });
             d.Click(IDC_ADD_LENGTH);
         },
            [](DialogScript& d) {
                DialogScript::Expect(kChecksumCaption, [](DialogScript& c) { c.Ok(); });
                d.Click(IDC_ADD_CHECKSUM);
            },
            [&](DialogScript& d) {
                lengthAfter = d.Enabled(IDC_ADD_LENGTH);
                checksumAfter = d.Enabled(IDC_ADD_CHECKSUM);
                d.Ok();
            } });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(checksumAtFirst); // an empty packet has nothing to check
    // Once the packet holds a length and a checksum, neither can be added a second time.
    EXPECT_FALSE(lengthAfter);
    EXPECT_FALSE(checksumAfter);
    ASSERT_EQ(packet.segments.size(), 2u);
    EXPECT_EQ(packet.segments[0].nFormat, 0x21);
    // The new checksum covers segments 1 to 1, counted from 1, which is the length segment added
    // before it. Its initial value is 0.
    EXPECT_EQ(packet.segments[1].data, (std::vector<BYTE> { 1, 1, 0, 0 }));
}

TEST(PacketEditDlg, The33rdSegmentIsRefusedAfterItsEditor)
{
    CProtocolPacket packet;
    packet.strName = "Full";
    // Fills the packet exactly to the limit, so the checksum would be segment 33.
    for (int i = 0; i < scm::kMaxSegments; ++i)
        packet.segments.push_back(CPacketSegment { scm::MessageConstant, scm::ConstantHex, { 1 } });
    bool editorOpened = false;
    MessageBoxScript::ExpectText("The maximum number of segment is 32.");
    RunPacketEdit(packet, { [&](DialogScript& d) {
                               DialogScript::Expect(kChecksumCaption, [&](DialogScript& c) {
                                   editorOpened = true;
                                   c.Ok();
                               });
                               d.Click(IDC_ADD_CHECKSUM);
                           },
                              [](DialogScript& d) { d.Ok(); } });
    EXPECT_TRUE(editorOpened);
    EXPECT_EQ(packet.segments.size(), 32u);
    // -1 means the packet holds no checksum, so the segment confirmed in the editor was dropped.
    EXPECT_EQ(scm::FindChecksum(packet), -1);
}

TEST(PacketEditDlg, EnterInAnEditorCommitsTheFieldFirst)
{
    CPacketSegment segment = scm::NewSegment(scm::LengthSegment, 0);
    MessageBoxScript::ExpectText(kByteRange);
    bool open = false;
    RunSegmentDlg<CLengthEditDlg>(kLengthCaption, segment,
        { [](DialogScript& d) {
             // 300 is above the one-byte limit of 255. Enter has to check the field before it
             // closes the dialog, so the message appears and the dialog stays.
             d.Type(IDC_SEGMENT_VALUE, "300");
             d.Key("Return");
         },
            [&](DialogScript& d) {
                // This step runs only if the dialog survived Enter; otherwise open stays false.
                open = true;
                d.Cancel();
            } });
    EXPECT_TRUE(open);
}

} // namespace
