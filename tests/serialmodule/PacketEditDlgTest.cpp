// The Packet Edit dialog through a user's input: segment rows, moves and deletes with the checksum's range, the
// range spins, the name and the view-text limit, and Cancel.
#include "ScmSteps.h"

#include "serialmodule/PacketEditDlg.h"
#include "serialmodule/PacketSegment.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::ListRows;
using testsupport::MessageBoxScript;

// Drives the Packet Edit dialog with mouse and keyboard input, then checks both what it shows and
// what it leaves in the caller's packet. RunPacketEdit takes the packet and a list of steps, and
// each step gets a DialogScript to act on the open dialog or read from it. Packet builds the
// starting data, Dlg reaches the dialog object and Range reads the two checksum fields off the
// screen. What a step reads goes into locals captured by reference, which are compared once the
// run is over. The last step of each run has to close the dialog with Ok or Cancel.
constexpr const char* kPacketCaption = "Packet Edit";

// Only the data is replaced, since NewSegment already gives a message constant the Hex format.
CPacketSegment Hex(std::vector<BYTE> data)
{
    CPacketSegment s = scm::NewSegment(scm::MessageConstant, 0);
    s.data = std::move(data);
    return s;
}

// Hex constants [01] .. [0n] with an LRC checksum covering first..last at 0-based position at.
CProtocolPacket Packet(int n, int at, BYTE first, BYTE last)
{
    CProtocolPacket packet;
    packet.strName = "Poll";
    for (int i = 1; i <= n; ++i)
        packet.segments.push_back(Hex({ static_cast<BYTE>(i) }));
    CPacketSegment checksum = scm::NewSegment(scm::ChecksumSegment, at);
    // Bytes 0 and 1 hold the covered range as 1-based segment numbers, while at is a 0-based
    // index. They overwrite the range that NewSegment derived from the position.
    checksum.data[0] = first;
    checksum.data[1] = last;
    // at may run from 0 to n, and n appends. Packet(4, 3, 1, 3) gives [01] [02] [03] checksum
    // [04], so the checksum at index 3 is No. 4 in the dialog.
    packet.segments.insert(packet.segments.begin() + at, checksum);
    return packet;
}

// FromHandlePermanent finds the object attached to the window, not a temporary wrapper, so the
// cast can reach the dialog's own members. It works only while the dialog is open, that is, inside
// a step.
CPacketEditDlg& Dlg(DialogScript& d) { return *dynamic_cast<CPacketEditDlg*>(CWnd::FromHandlePermanent(d.Dialog())); }

void ClickRow(DialogScript& d, int row) { Input::Click(RowPoint(d.Item(IDC_PACKET_SEGMENTS), row)); }

// A click on the spin's upper (up) or lower (down) arrow.
void ClickSpin(DialogScript& d, int id, bool up)
{
    const HWND spin = d.Item(id);
    RECT rc {};
    GetClientRect(spin, &rc);
    // Each arrow takes half the height, so a quarter and three quarters hit their middles: y 5 and
    // 15 on a spin 20 pixels high.
    Input::Click(Input::At(spin, rc.right / 2, up ? rc.bottom / 4 : rc.bottom * 3 / 4));
}

std::string Range(DialogScript& d) { return d.Text(IDC_CHECKSUM_FIRST) + "~" + d.Text(IDC_CHECKSUM_LAST); }


TEST(PacketEditDlg, OpensWithRowsViewAndTheChecksumRange)
{
    CProtocolPacket packet = Packet(2, 2, 1, 2);
    std::vector<std::string> rows;
    std::string view, type, range;
    // checksumEnabled and spinEnabled start as the opposite of what is expected, so their checks
    // fail if the step never runs.
    bool lengthEnabled = true, checksumEnabled = true, spinEnabled = false;
    RunPacketEdit(packet, { [&](DialogScript& d) {
        rows = ListRows(d.Item(IDC_PACKET_SEGMENTS));
        view = d.Text(IDC_PACKET_VIEW);
        type = d.Text(IDC_PACKET_TYPE);
        range = Range(d);
        lengthEnabled = d.Enabled(IDC_ADD_LENGTH);
        checksumEnabled = d.Enabled(IDC_ADD_CHECKSUM);
        spinEnabled = d.Enabled(IDC_CHECKSUM_LAST_SPIN);
        d.Ok();
    } });
    // The first two characters of a row are its selection mark, which is cut off so that only the
    // columns are compared.
    for (std::string& row : rows)
        row = row.substr(2);
    EXPECT_EQ(rows, (std::vector<std::string> { "1 | Message const | Hex | [01]", "2 | Message const | Hex | [02]",
                        "3 | Checksum | Hex | <Checksum-LRC>" }));
    EXPECT_EQ(view, "[01] + [02] + <Checksum-LRC>");
    EXPECT_EQ(type, "Tx");
    EXPECT_EQ(range, "1~2");
    EXPECT_TRUE(lengthEnabled);
    EXPECT_FALSE(checksumEnabled); // one checksum per packet
    EXPECT_TRUE(spinEnabled);
}

TEST(PacketEditDlg, MovesAndDeletesKeepTheChecksumRange)
{
    struct Case {
        const char* name;
        int row;
        int button;
        const char* range;
        int selected;
    };
    // The rows start as [01] [02] [03] checksum [04] with range 1~3. A moved checksum covers
    // everything before its new place: down to No. 5 gives 1~4, up to No. 3 gives 1~2. Deleting
    // the first segment leaves two before the checksum, so 3 is cut to 2. Deleting the last row
    // leaves the range alone, and the selection falls back from row 4 to the new last row 3.
    const Case cases[] = {
        { "checksum at 4 down", 3, IDC_SEGMENT_DOWN, "1~4", 4 },
        { "checksum at 4 up", 3, IDC_SEGMENT_UP, "1~2", 2 },
        { "first segment deleted", 0, IDC_SEGMENT_DELETE, "1~2", 0 },
        { "last row deleted", 4, IDC_SEGMENT_DELETE, "1~3", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProtocolPacket packet = Packet(4, 3, 1, 3);
        std::string range;
        // GetNextItem returns -1 when nothing is selected, so -2 tells a step that never ran from
        // an empty selection.
        int selected = -2;
        const INT_PTR result = RunPacketEdit(packet, { [&](DialogScript& d) { ClickRow(d, c.row); },
                                                        [&](DialogScript& d) { d.Click(c.button); },
                                                        [&](DialogScript& d) {
                                                            range = Range(d);
                                                            selected = Dlg(d).m_listSegments.GetNextItem(-1, LVNI_SELECTED);
                                                            d.Ok();
                                                        } });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(range, c.range);
        EXPECT_EQ(selected, c.selected);
        // The checksum has moved in some cases, so it is looked up again. The assertion after it
        // keeps a negative result from being used as an index.
        const int at = scm::FindChecksum(packet);
        ASSERT_GE(at, 0);
        EXPECT_EQ(std::to_string(packet.segments[static_cast<size_t>(at)].data[0]) + "~"
                + std::to_string(packet.segments[static_cast<size_t>(at)].data[1]),
            c.range);
    }
}

TEST(PacketEditDlg, SpinsStepOneNumberWithinTheirBounds)
{
    struct Case {
        const char* name;
        int spin;
        bool up;
        int clicks;
        const char* range;
    };
    // The checksum at No. 7 covers 2..3 at first.
    const Case cases[] = {
        { "first up stops at the last", IDC_CHECKSUM_FIRST_SPIN, true, 3, "3~3" },
        { "first down stops at 1", IDC_CHECKSUM_FIRST_SPIN, false, 3, "1~3" },
        { "first one step", IDC_CHECKSUM_FIRST_SPIN, false, 1, "1~3" },
        { "last up stops before the checksum", IDC_CHECKSUM_LAST_SPIN, true, 5, "2~6" },
        { "last one step", IDC_CHECKSUM_LAST_SPIN, true, 1, "2~4" },
        { "last two steps", IDC_CHECKSUM_LAST_SPIN, true, 2, "2~5" },
        { "last down stops at the first", IDC_CHECKSUM_LAST_SPIN, false, 3, "2~2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProtocolPacket packet = Packet(6, 6, 2, 3);
        std::vector<Step> steps;
        // Capturing the case by reference is sound because the steps run inside this same loop
        // pass.
        for (int i = 0; i < c.clicks; ++i)
            steps.push_back([&c](DialogScript& d) { ClickSpin(d, c.spin, c.up); });
        std::string range;
        steps.push_back([&](DialogScript& d) {
            range = Range(d);
            d.Ok();
        });
        ASSERT_EQ(RunPacketEdit(packet, steps), IDOK);
        EXPECT_EQ(range, c.range);
        // Spins change the range but not the order of segments, so the checksum is still at index
        // 6.
        EXPECT_EQ(std::to_string(packet.segments[6].data[0]) + "~" + std::to_string(packet.segments[6].data[1]),
            c.range);
    }
}

TEST(PacketEditDlg, OkRefusesAChecksumWithNothingBeforeIt)
{
    // One constant and its checksum: deleting row 0 leaves the checksum alone in the list.
    CProtocolPacket packet = Packet(1, 1, 1, 1);
    MessageBoxScript::ExpectText("The checksum needs at least one segment before it to cover.");
    bool open = false;
    RunPacketEdit(packet, { [](DialogScript& d) { ClickRow(d, 0); }, [](DialogScript& d) { d.Click(IDC_SEGMENT_DELETE); },
                              [](DialogScript& d) { d.Ok(); },
                              [&](DialogScript& d) {
                                  // This step is reached only if the refused OK left the dialog
                                  // open. Cancel then ends the run, as OK would be refused again.
                                  open = true;
                                  d.Cancel();
                              } });
    EXPECT_TRUE(open);
}

TEST(PacketEditDlg, ViewTextOver256IsRefusedOnOkAndOnLeavingTheName)
{
    CProtocolPacket packet;
    packet.strName = "Long";
    for (int i = 0; i < 4; ++i)
        packet.segments.push_back(Hex(std::vector<BYTE>(32, 0xAB))); // 4 * 66 + 3 * 3 = 273 characters
    // One message for each refusal: the first when the click on the list takes the focus from the
    // name, the second on OK.
    MessageBoxScript::ExpectText("Please enter no more than 256 characters.");
    MessageBoxScript::ExpectText("Please enter no more than 256 characters.");
    std::string name;
    const INT_PTR result = RunPacketEdit(packet,
        { [](DialogScript& d) { d.Type(IDC_PACKET_NAME, "Renamed"); }, [](DialogScript& d) { ClickRow(d, 0); },
            [](DialogScript& d) { d.Ok(); }, [](DialogScript& d) { d.Click(IDC_SEGMENT_DELETE); },
            [&](DialogScript& d) {
                // Reads the dialog's own copy before it closes; the caller's packet is checked
                // after the run.
                name = Dlg(d).m_packet.strName.GetString();
                d.Ok();
            } });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(name, "Renamed"); // the name is taken all the same
    // Three segments make 3 * 66 + 2 * 3 = 204 characters, which is within the limit, so the
    // second OK goes through.
    EXPECT_EQ(packet.segments.size(), 3u);
    EXPECT_EQ(packet.strName, CString("Renamed"));
}

TEST(PacketEditDlg, EmptyNameGetsThePreviousOneAndCancelKeepsThePacket)
{
    CProtocolPacket packet = Packet(3, 3, 1, 3);
    const CProtocolPacket before = packet;
    std::string name;
    // The click on row 0 does two things: it takes the focus from the emptied name, which brings
    // the old name back, and it selects the row that the next step deletes.
    RunPacketEdit(packet, { [](DialogScript& d) { d.Type(IDC_PACKET_NAME, ""); }, [](DialogScript& d) { ClickRow(d, 0); },
                              [&](DialogScript& d) {
                                  name = d.Text(IDC_PACKET_NAME);
                                  d.Click(IDC_SEGMENT_DELETE);
                              },
                              [](DialogScript& d) { d.Cancel(); } });
    EXPECT_EQ(name, "Poll");
    // The row was deleted in the dialog, so an unchanged count shows that Cancel dropped the edit.
    // It also guards the index below.
    ASSERT_EQ(packet.segments.size(), before.segments.size());
    EXPECT_EQ(packet.segments[0].data, before.segments[0].data);
}

} // namespace
