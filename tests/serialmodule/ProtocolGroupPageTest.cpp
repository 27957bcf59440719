// The group page through a user's input: its header (name and id with their checks), its command and packet lists,
// the Command Edit and Packet Edit dialogs opened from them, and removals with their reference checks.
#include "ScmSteps.h"

#include "serialmodule/GroupEdits.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::ListRows;
using testsupport::MessageBoxScript;
using Command = CProtocolCommand;

// Group 1 "Poll" with two commands (the second naming a Tx packet that does not exist) and one Tx and one Rx
// packet; group 2 "Reset"; COM1 in protocol mode runs group 3 only when asked.
CSerialModuleConfig GroupConfig(bool com1RunsPoll = false)
{
    CSerialModuleConfig config = SmallConfig();
    CProtocolGroup poll = Group(1, "Poll");
    Command first;
    first.nType = Command::SendReceive;
    first.wSendPacket = 1;
    first.wReceivePacket = 1;
    first.nSuccessAction = Command::Next;
    first.nFailAction = Command::Goto;
    first.wFailGoto = 2;
    first.wTimeout = 100;
    Command second = first;
    second.wSendPacket = 9;
    second.nSuccessAction = Command::End;
    second.nFailAction = Command::Abort;
    poll.commands = { first, second };
    poll.txPackets = { CProtocolPacket { "Ask", { CPacketSegment { 1, 1, { 0x05 } } } } };
    poll.rxPackets = { CProtocolPacket { "Answer", { CPacketSegment { 1, 2, { 'O', 'K' } } } } };
    config.groups.groups = { poll, Group(2, "Reset") };
    if (com1RunsPoll) {
        config.nCom1Mode = CSerialModuleConfig::ModeProtocol;
        config.com1Sequence.entries = { CSequenceEntry { 1, 0 } };
    }
    return config;
}

CProtocolGroupPage& Page(DialogScript& d) { return Editor(d).m_groupPage; }

std::vector<std::string> Cells(HWND list)
{
    std::vector<std::string> rows = ListRows(list);
    for (std::string& row : rows)
        row = row.substr(2); // the selection mark
    return rows;
}

TEST(ProtocolGroupPage, ListsShowCommandsAndPackets)
{
    CSerialModuleConfig config = GroupConfig();
    std::vector<std::string> commands, packets;
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                          [&](DialogScript& d) {
                              commands = Cells(Page(d).m_listCommand.m_hWnd);
                              packets = Cells(Page(d).m_listPacket.m_hWnd);
                              d.Cancel();
                          } });
    EXPECT_EQ(commands, (std::vector<std::string> { "1 | Send & Receive | Ask | Answer | Next | Goto: 2 | 0 | 0 | 0 | 100",
                            "2 | Send & Receive |  | Answer | End | Abort | 0 | 0 | 0 | 100" }));
    EXPECT_EQ(packets, (std::vector<std::string> { "1 | Tx | Ask | [05]", "2 | Rx | Answer | \"OK\"" }));
}

TEST(ProtocolGroupPage, GroupIdAndName)
{
    struct Case {
        const char* name;
        bool com1RunsPoll;
        const char* typed;
        const char* message; // "" none
        const char* label;   // the tree's label of the group afterwards
        WORD stored;
    };
    const Case cases[] = {
        { "0", false, "0", "Group ID range is 1~1000", "1-Poll", 1 },
        { "1001", false, "1001", "Group ID range is 1~1000", "1-Poll", 1 },
        { "another group's", false, "2", "ID has already existed.", "1-Poll", 1 },
        { "its own", false, "1", "", "1-Poll", 1 },
        { "a free one", false, " 7 ", "", "7-Poll", 7 },
        { "run by COM1's sequence (mended)", true, "7", "[1-Poll] reference by COM Port 1 [Sequence No.:1]", "1-Poll",
            1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSerialModuleConfig config = GroupConfig(c.com1RunsPoll);
        if (*c.message)
            MessageBoxScript::ExpectText(c.message);
        std::string shown, label;
        int focus = 0;
        DWORD data = 0;
        ASSERT_EQ(RunEditor(config,
                      { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                          [&c](DialogScript& d) {
                              DialogScript page(Page(d).m_hWnd);
                              page.Type(IDC_GROUP_ID, c.typed);
                              page.Key("Tab");
                          },
                          [&](DialogScript& d) {
                              DialogScript page(Page(d).m_hWnd);
                              shown = page.Text(IDC_GROUP_ID);
                              focus = page.Focus();
                              label = SelectedLabel(d);
                              data = static_cast<DWORD>(Editor(d).m_tree.GetItemData(Editor(d).m_tree.GetSelectedItem()));
                              page.Type(IDC_GROUP_ID, std::to_string(c.stored));
                              d.Ok();
                          } }),
            IDOK);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(config.groups.groups[0].wId, c.stored);
        EXPECT_EQ(data, CSerialModuleConfigDlg::kGroupList + c.stored);
        if (*c.message) {
            EXPECT_EQ(shown, "1");
            EXPECT_EQ(focus, IDC_GROUP_ID);
        }
    }

    // A cleared name comes back; a new one retitles the tree item.
    CSerialModuleConfig config = GroupConfig();
    std::string cleared, label;
    ASSERT_EQ(RunEditor(config,
                  { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                      [&](DialogScript& d) {
                          DialogScript page(Page(d).m_hWnd);
                          page.Click(IDC_GROUP_NAME);
                          Input::Chord("Ctrl+A");
                          Input::Chord("Delete");
                          cleared = page.Text(IDC_GROUP_NAME);
                          page.Type(IDC_GROUP_NAME, "Read");
                      },
                      [&](DialogScript& d) {
                          label = SelectedLabel(d);
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_EQ(cleared, "Poll");
    EXPECT_EQ(label, "1-Read");
    EXPECT_EQ(config.groups.groups[0].strName, "Read");
}

TEST(ProtocolGroupPage, DoubleClicksEditCommandsAndPackets)
{
    CSerialModuleConfig config = GroupConfig();
    std::string packetType;
    ASSERT_EQ(RunEditor(config,
                  { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                      [](DialogScript& d) {
                          DialogScript::Expect("Command Edit", [](DialogScript& c) {
                              c.Pick(IDC_COMMAND_TYPE, "Receive");
                              c.Ok();
                          });
                          Input::DoubleClick(RowPoint(Page(d).m_listCommand.m_hWnd, 1));
                      },
                      [&](DialogScript& d) {
                          DialogScript::Expect("Packet Edit", [&](DialogScript& p) {
                              packetType = p.Text(IDC_PACKET_TYPE);
                              p.Type(IDC_PACKET_NAME, "Reply");
                              p.Ok();
                          });
                          Input::DoubleClick(RowPoint(Page(d).m_listPacket.m_hWnd, 1));
                      },
                      [](DialogScript& d) { d.Ok(); } }),
        IDOK);
    const CProtocolGroup& group = config.groups.groups[0];
    EXPECT_EQ(group.commands[1].nType, Command::Receive);
    EXPECT_EQ(group.commands[1].wSendPacket, 0);
    EXPECT_EQ(packetType, "Rx");
    EXPECT_EQ(group.rxPackets[0].strName, "Reply");
    EXPECT_EQ(group.txPackets[0].strName, "Ask");
}

} // namespace

namespace {

// Commands 1..n, each Send & Receive of Tx/Rx packet 1, Next on success and Abort on failure.
CProtocolGroup Commands(int n)
{
    CProtocolGroup group = Group(1, "G");
    Command c;
    c.nType = Command::SendReceive;
    c.nSuccessAction = Command::Next;
    c.nFailAction = Command::Abort;
    group.commands.assign(static_cast<size_t>(n), c);
    return group;
}

TEST(GroupEdits, CommandRemovalKeepsGotoTargets)
{
    // Command 5 fails to command 3: 3 stays.
    CProtocolGroup held = Commands(5);
    held.commands[4].nFailAction = Command::Goto;
    held.commands[4].wFailGoto = 3;
    EXPECT_EQ(scm::FindGotoReference(held, 2), 4);
    // A command naming itself does not hold itself.
    held.commands[2].nSuccessAction = Command::Goto;
    held.commands[2].wSuccessGoto = 3;
    held.commands[4].nFailAction = Command::Abort;
    EXPECT_EQ(scm::FindGotoReference(held, 2), -1);

    // Command 3 goes while command 5 fails to 4: the former 5, now 4, fails to 3 (mended: it named itself before).
    CProtocolGroup moved = Commands(5);
    moved.commands[4].nFailAction = Command::Goto;
    moved.commands[4].wFailGoto = 4;
    moved.commands[4].nSuccessAction = Command::Goto;
    moved.commands[4].wSuccessGoto = 1;
    scm::RemoveCommand(moved, 2);
    ASSERT_EQ(moved.commands.size(), 4u);
    EXPECT_EQ(moved.commands[3].wFailGoto, 3);
    EXPECT_EQ(moved.commands[3].wSuccessGoto, 1);

    // The last of three goes: the new last one ends instead of going on.
    CProtocolGroup last = Commands(3);
    last.commands[1].nFailAction = Command::Next;
    scm::RemoveCommand(last, 2);
    EXPECT_EQ(last.commands[1].nSuccessAction, Command::End);
    EXPECT_EQ(last.commands[1].nFailAction, Command::Abort);
    EXPECT_EQ(last.commands[0].nSuccessAction, Command::Next);
}

TEST(GroupEdits, PacketRemovalRenumbersReferences)
{
    CProtocolGroup group = Commands(3);
    group.txPackets.assign(3, CProtocolPacket {});
    group.txPackets[1].strName = "Tx Packet2";
    group.commands[0].wSendPacket = 3;
    group.commands[1].wSendPacket = 0;
    group.commands[2].wSendPacket = 2;
    group.commands[2].wReceivePacket = 3;
    EXPECT_EQ(scm::FindPacketReference(group, TRUE, 1), 2);
    EXPECT_EQ(scm::FindPacketReference(group, FALSE, 1), -1);
    group.commands[2].wSendPacket = 1;
    scm::RemovePacket(group, TRUE, 1);
    EXPECT_EQ(group.txPackets.size(), 2u);
    EXPECT_EQ(group.commands[0].wSendPacket, 2); // the same packet
    EXPECT_EQ(group.commands[1].wSendPacket, 0);
    EXPECT_EQ(group.commands[2].wSendPacket, 1);
    EXPECT_EQ(group.commands[2].wReceivePacket, 3); // the Rx list is another list
}

TEST(ProtocolGroupPage, DeleteKeyRemovesUnlessReferred)
{
    CSerialModuleConfig config = GroupConfig();
    MessageBoxScript::ExpectText("[Command No.:2] reference by [Command No.:1]");
    MessageBoxScript::ExpectText("[Ask] reference by [Command No.:1]");
    std::vector<std::string> commands;
    ASSERT_EQ(RunEditor(config,
                  { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                      [](DialogScript& d) {
                          // Command 2 is command 1's fail target.
                          Input::Click(RowPoint(Page(d).m_listCommand.m_hWnd, 1));
                          Input::Chord("Delete");
                      },
                      [](DialogScript& d) {
                          // Tx packet "Ask" is sent by command 1.
                          Input::Click(RowPoint(Page(d).m_listPacket.m_hWnd, 0));
                          Input::Chord("Delete");
                      },
                      [](DialogScript& d) {
                          Input::Click(RowPoint(Page(d).m_listCommand.m_hWnd, 0));
                          Input::Chord("Delete");
                      },
                      [&](DialogScript& d) {
                          commands = Cells(Page(d).m_listCommand.m_hWnd);
                          d.Ok();
                      } }),
        IDOK);
    ASSERT_EQ(config.groups.groups[0].commands.size(), 1u);
    EXPECT_EQ(commands, (std::vector<std::string> { "1 | Send & Receive |  | Answer | End | Abort | 0 | 0 | 0 | 100" }));
    EXPECT_EQ(config.groups.groups[0].txPackets.size(), 1u);
}

} // namespace
