// The group page through a user's input: its header (name and id with their checks), its command and packet lists,
// and the Command Edit and Packet Edit dialogs opened from them.
#include "ScmSteps.h"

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
