// The group page through a user's input: its header (name and id with their checks), its command and packet lists,
// the Command Edit and Packet Edit dialogs opened from them, and removals with their reference checks.
#include "ScmSteps.h"

#include "serialmodule/GroupEdits.h"
#include "support/ListDump.h"
#include "support/MenuScript.h"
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
    // Packet references are 1-based numbers into the group's Tx or Rx list, and 0 means none.
    first.wSendPacket = 1;
    first.wReceivePacket = 1;
    first.nSuccessAction = Command::Next;
    first.nFailAction = Command::Goto;
    // Goto targets are 1-based command numbers, so this names the second command. The delete and
    // insert tests below depend on this reference.
    first.wFailGoto = 2;
    first.wTimeout = 100;
    // The copy keeps receive packet 1 and timeout 100. It also keeps the fail target 2, which has
    // no effect once the action is Abort.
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
        // The entry refers to the group by its id 1, which is what stops the id from being
        // changed.
        config.com1Sequence.entries = { CSequenceEntry { 1, 0 } };
    }
    return config;
}

// The page is a member of the editor dialog, so the reference is good only while the editor runs.
// Tests select a group in the tree first to have the page show it.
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
    // The send column is empty for command 2 because its packet number 9 is past the end of the Tx
    // list. Its leftover target 2 isn't shown, since the action is Abort.
    EXPECT_EQ(commands, (std::vector<std::string> { "1 | Send & Receive | Ask | Answer | Next | Goto: 2 | 0 | 0 | 0 | 100",
                            "2 | Send & Receive |  | Answer | End | Abort | 0 | 0 | 0 | 100" }));
    // Both lists share one control, numbered through: Tx packets first, then Rx. With one Tx
    // packet, row 1 is therefore Rx packet 1.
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
    // Valid ids run from 1 to 1000, and the cases try the values just outside. Typing the group's
    // own id is no duplicate, and blanks around the number are ignored, so " 7 " stores 7. A
    // refused id leaves both the label and the stored id at 1.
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
        // An expected box is registered only where the case has one, and before the run that
        // brings it up.
        if (*c.message)
            MessageBoxScript::ExpectText(c.message);
        std::string shown, label;
        int focus = 0;
        DWORD data = 0;
        ASSERT_EQ(RunEditor(config,
                      { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                          [&c](DialogScript& d) {
                              // The controls belong to the page's own window, not to the editor's,
                              // so a second script is set on the page.
                              DialogScript page(Page(d).m_hWnd);
                              page.Type(IDC_GROUP_ID, c.typed);
                              // Tab takes the focus out of the field, and that is when the id is
                              // checked.
                              page.Key("Tab");
                          },
                          [&](DialogScript& d) {
                              DialogScript page(Page(d).m_hWnd);
                              shown = page.Text(IDC_GROUP_ID);
                              focus = page.Focus();
                              label = SelectedLabel(d);
                              data = static_cast<DWORD>(Editor(d).m_tree.GetItemData(Editor(d).m_tree.GetSelectedItem()));
                              // Enters the id that should already be stored, so the field holds a
                              // valid value when OK is clicked.
                              page.Type(IDC_GROUP_ID, std::to_string(c.stored));
                              d.Ok();
                          } }),
            IDOK);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(config.groups.groups[0].wId, c.stored);
        // The tree item carries kGroupList plus the group id, so it has to follow an id change:
        // kGroupList + 7 after the accepted 7.
        EXPECT_EQ(data, CSerialModuleConfigDlg::kGroupList + c.stored);
        // After a refusal the old id is back in the field and the focus has returned to it.
        if (*c.message) {
            EXPECT_EQ(shown, "1");
            EXPECT_EQ(focus, IDC_GROUP_ID);
        }
    }

    // A cleared name comes back; a new one retitles the tree item and the page's tab.
    CSerialModuleConfig config = GroupConfig();
    std::string cleared, label, tab;
    ASSERT_EQ(RunEditor(config,
                  { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                      [&](DialogScript& d) {
                          DialogScript page(Page(d).m_hWnd);
                          page.Click(IDC_GROUP_NAME);
                          Input::Chord("Ctrl+A");
                          Input::Chord("Delete");
                          // Read while the field still has the focus: the old name returns as soon
                          // as the field is emptied, not only on leaving it.
                          cleared = page.Text(IDC_GROUP_NAME);
                          page.Type(IDC_GROUP_NAME, "Read");
                      },
                      [&](DialogScript& d) {
                          // Both titles are read before OK, so they have to follow the name while
                          // the editor is still open.
                          label = SelectedLabel(d);
                          tab = TabLabel(d);
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_EQ(cleared, "Poll");
    EXPECT_EQ(label, "1-Read");
    EXPECT_EQ(tab, "Read");
    EXPECT_EQ(config.groups.groups[0].strName, "Read");
}

TEST(ProtocolGroupPage, DoubleClicksEditCommandsAndPackets)
{
    CSerialModuleConfig config = GroupConfig();
    std::string packetType;
    ASSERT_EQ(RunEditor(config,
                  { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                      [](DialogScript& d) {
                          // The handler has to be in place before the double-click, because that
                          // click opens the dialog.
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
                          // Row 1 of the combined list is the first Rx packet, as "Ask" takes row
                          // 0.
                          Input::DoubleClick(RowPoint(Page(d).m_listPacket.m_hWnd, 1));
                      },
                      [](DialogScript& d) { d.Ok(); } }),
        IDOK);
    const CProtocolGroup& group = config.groups.groups[0];
    EXPECT_EQ(group.commands[1].nType, Command::Receive);
    // The command named send packet 9. Changing its type to Receive clears that number, as nothing
    // is sent any more.
    EXPECT_EQ(group.commands[1].wSendPacket, 0);
    EXPECT_EQ(packetType, "Rx");
    EXPECT_EQ(group.rxPackets[0].strName, "Reply");
    // An unchanged Tx name shows that the edit went to the list the row belongs to.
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
    // All n commands are alike, so the last one also says Next. Tests change just the commands
    // they are about.
    group.commands.assign(static_cast<size_t>(n), c);
    return group;
}

TEST(GroupEdits, CommandRemovalKeepsGotoTargets)
{
    // Command 5 fails to command 3: 3 stays.
    CProtocolGroup held = Commands(5);
    held.commands[4].nFailAction = Command::Goto;
    held.commands[4].wFailGoto = 3;
    // The function takes and returns 0-based indexes, while targets are 1-based. Index 2 asks
    // about command 3, and the answer 4 is command 5. With no reference the result is -1.
    EXPECT_EQ(scm::FindGotoReference(held, 2), 4);
    // A command naming itself does not hold itself.
    held.commands[2].nSuccessAction = Command::Goto;
    held.commands[2].wSuccessGoto = 3;
    // Drops command 5's reference, so command 3's own Goto is the only one left that names it.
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
    // Former command 5 now sits at index 3. Its target 4 was above the removed command 3 and drops
    // to 3, while target 1 was below it and stays.
    EXPECT_EQ(moved.commands[3].wFailGoto, 3);
    EXPECT_EQ(moved.commands[3].wSuccessGoto, 1);

    // The last of three goes: the new last one ends instead of going on.
    CProtocolGroup last = Commands(3);
    // Makes command 2 say Next on both outcomes, so that both replacements show: End on success,
    // Abort on failure.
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
    // Index 1 is packet 2, and command 3 at index 2 sends it.
    EXPECT_EQ(scm::FindPacketReference(group, TRUE, 1), 2);
    // The same index in the Rx list has no reference: command 3 receives packet 3, not 2.
    EXPECT_EQ(scm::FindPacketReference(group, FALSE, 1), -1);
    // Releases packet 2 before it is removed, as the page does not delete a packet that is still
    // referred to.
    group.commands[2].wSendPacket = 1;
    scm::RemovePacket(group, TRUE, 1);
    EXPECT_EQ(group.txPackets.size(), 2u);
    // With Tx packet 2 gone, the former number 3 becomes 2. Command 2's 0 stays 0, and command 3's
    // 1 lies below the gap.
    EXPECT_EQ(group.commands[0].wSendPacket, 2); // the same packet
    EXPECT_EQ(group.commands[1].wSendPacket, 0);
    EXPECT_EQ(group.commands[2].wSendPacket, 1);
    EXPECT_EQ(group.commands[2].wReceivePacket, 3); // the Rx list is another list
}

TEST(ProtocolGroupPage, DeleteKeyRemovesUnlessReferred)
{
    CSerialModuleConfig config = GroupConfig();
    // Two refusals are expected, one for each of the first two Delete keys. The third delete must
    // bring up no box.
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
                          // Nothing refers to command 1, so it can go. Its own Goto to command 2
                          // is no obstacle, as it disappears with it.
                          Input::Click(RowPoint(Page(d).m_listCommand.m_hWnd, 0));
                          Input::Chord("Delete");
                      },
                      [&](DialogScript& d) {
                          commands = Cells(Page(d).m_listCommand.m_hWnd);
                          d.Ok();
                      } }),
        IDOK);
    ASSERT_EQ(config.groups.groups[0].commands.size(), 1u);
    // The former command 2 is now number 1. It already ended with End and Abort, so losing its
    // neighbour changes nothing else.
    EXPECT_EQ(commands, (std::vector<std::string> { "1 | Send & Receive |  | Answer | End | Abort | 0 | 0 | 0 | 100" }));
    // "Ask" is still there because its delete was refused while command 1 existed, and removing
    // that command does not remove its packets.
    EXPECT_EQ(config.groups.groups[0].txPackets.size(), 1u);
}

} // namespace

namespace {

// A Goto target pair as "success/fail" action texts, e.g. "G3/A" for Goto 3 on success and Abort on failure.
std::string Actions(const CProtocolCommand& c)
{
    // Each branch must return std::string, since a lambda without a stated return type needs the
    // same type throughout. Plain literals would not match the "G" branch.
    const auto one = [](BYTE action, WORD target) {
        switch (action) {
        case Command::Next: return std::string("N");
        case Command::Goto: return "G" + std::to_string(target);
        case Command::End: return std::string("E");
        // Abort shares this branch with any unknown value.
        default: return std::string("A");
        }
    };
    return one(c.nSuccessAction, c.wSuccessGoto) + "/" + one(c.nFailAction, c.wFailGoto);
}

std::vector<std::string> AllActions(const CProtocolGroup& group)
{
    std::vector<std::string> actions;
    for (const Command& c : group.commands)
        actions.push_back(Actions(c));
    return actions;
}

// Sets the actions and targets alone. A target of 0 is passed where the action is not Goto.
Command Acting(BYTE success, WORD successGoto, BYTE fail, WORD failGoto)
{
    Command c;
    c.nSuccessAction = success;
    c.wSuccessGoto = successGoto;
    c.nFailAction = fail;
    c.wFailGoto = failGoto;
    return c;
}

TEST(GroupEdits, CommandInsertsMoveGotoTargets)
{
    // Four commands, command 4 failing to 3 and command 2 succeeding to 3; a copy of command 2 goes in as command 3
    // (Add Item): the targets at or above 3 move up, the copy's own too (mended: they named other commands before).
    CProtocolGroup group = Commands(4);
    group.commands[1] = Acting(Command::Goto, 3, Command::Abort, 0);
    group.commands[3] = Acting(Command::End, 0, Command::Goto, 3);
    // Index 2 makes the copy command 3. Before, the actions are N/A, G3/A, N/A, E/G3. The old
    // command 3 becomes command 4, so each target 3 turns into 4. TRUE includes the inserted
    // command's own targets in this shift.
    scm::InsertCommand(group, 2, group.commands[1], TRUE);
    EXPECT_EQ(AllActions(group), (std::vector<std::string> { "N/A", "G4/A", "G4/A", "N/A", "E/G4" }));
    // A pasted command keeps its targets; the others move.
    scm::InsertCommand(group, 0, Acting(Command::Goto, 2, Command::Goto, 1), FALSE);
    // Inserting at index 0 moves every target in the old commands: 4 becomes 5. With FALSE the new
    // first command still reads G2/G1.
    EXPECT_EQ(AllActions(group), (std::vector<std::string> { "G2/G1", "N/A", "G5/A", "G5/A", "N/A", "E/G5" }));

    struct Case {
        const char* name;
        Command clipboard;
        // Number of commands before the paste, so n + 1 is the highest target that exists
        // afterwards.
        int n;
        BOOL last;
        const char* pasted;
    };
    // With n = 3 the group will have 4 commands: Goto 4 stays, Goto 5 has no command to reach. An
    // action that can't stay becomes End on success and Abort on failure. The same happens to
    // Abort on success, to End on failure, and to Next when no command follows.
    const Case cases[] = {
        { "targets within n + 1 stay", Acting(Command::Goto, 4, Command::Goto, 4), 3, FALSE, "G4/G4" },
        { "targets beyond n + 1", Acting(Command::Goto, 5, Command::Goto, 5), 3, FALSE, "E/A" },
        { "Abort on success, End on failure", Acting(Command::Abort, 0, Command::End, 0), 3, FALSE, "E/A" },
        { "Next in the middle stays", Acting(Command::Next, 0, Command::Next, 0), 3, FALSE, "N/N" },
        { "Next as the last", Acting(Command::Next, 0, Command::Next, 0), 3, TRUE, "E/A" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Actions(scm::PastedCommand(c.clipboard, c.n, c.last)), c.pasted);
    }
}

TEST(GroupEdits, PacketInsertsPlaceNameAndRenumber)
{
    // Two Tx and two Rx packets: rows 0, 1 Tx; rows 2, 3 Rx.
    CProtocolGroup group = Commands(1);
    group.txPackets.assign(2, CProtocolPacket {});
    group.rxPackets.assign(2, CProtocolPacket {});
    // row counts through the combined list of Tx and then Rx, while index is the place within the
    // list that gets the packet.
    struct Place {
        const char* name;
        BOOL tx;
        int row;
        int index;
    };
    // A selected row of the same kind inserts right after it: row 2 is Rx 1, so the new packet
    // gets index 1. A row of the other kind gives the edge nearest to it, the end of the Tx list
    // or the top of the Rx list. No row, or row 9 with only four rows present, appends at index 2.
    const Place places[] = {
        { "Tx, none selected", TRUE, -1, 2 },
        { "Tx after Tx 1", TRUE, 0, 1 },
        { "Tx with an Rx row: after the last Tx", TRUE, 3, 2 },
        { "Rx, none selected", FALSE, -1, 2 },
        { "Rx after Rx 1", FALSE, 2, 1 },
        { "Rx with a Tx row: top of the Rx list", FALSE, 1, 0 },
        { "a row past the list counts as none", FALSE, 9, 2 },
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(scm::PacketInsertIndex(group, p.tx, p.row), p.index);
    }

    // Names: the smallest free number, compared exactly.
    std::vector<CProtocolPacket> named(3);
    named[0].strName = "Tx Packet1";
    named[1].strName = "tx packet2";
    named[2].strName = "Tx Packet3";
    // "tx packet2" differs in case, so number 2 is still free even though 1 and 3 are taken.
    EXPECT_EQ(scm::NewPacketName(named, TRUE), "Tx Packet2");
    EXPECT_EQ(scm::NewPacketName(named, FALSE), "Rx Packet1");

    // An Rx packet at the top: every nonzero receive packet moves up, 0 stays, the Tx references stay.
    group.commands.assign(3, Command {});
    group.commands[0].wReceivePacket = 1;
    group.commands[1].wReceivePacket = 0;
    group.commands[2].wReceivePacket = 2;
    group.commands[2].wSendPacket = 1;
    // Command numbers are 1-based, so a packet placed at index 0 becomes number 1 and turns 1 into
    // 2 and 2 into 3.
    scm::InsertPacket(group, FALSE, 0, CProtocolPacket { "Rx Packet1", {} });
    EXPECT_EQ(group.commands[0].wReceivePacket, 2);
    EXPECT_EQ(group.commands[1].wReceivePacket, 0);
    EXPECT_EQ(group.commands[2].wReceivePacket, 3);
    EXPECT_EQ(group.commands[2].wSendPacket, 1);
    EXPECT_EQ(group.rxPackets.front().strName, "Rx Packet1");
}

void SelectAndFocus(CListCtrl& list, int row)
{
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The focus matters as much as the selection, since the page's menu commands act on the list
    // that has it.
    list.SetFocus();
}

std::vector<std::string> EnabledItems(const testsupport::MenuSnapshot& menu)
{
    std::vector<std::string> labels;
    // Separators and greyed items are left out, so an item missing from the result is either
    // disabled or not in the menu.
    for (const auto& item : menu.items)
        if (!item.separator && item.enabled)
            labels.push_back(item.label);
    return labels;
}

TEST(ProtocolGroupPage, AddCopyCutAndPasteThroughMenusAndKeys)
{
    using testsupport::MenuScript;
    CSerialModuleConfig config = GroupConfig();
    std::vector<std::vector<std::string>> enabled;
    std::vector<std::string> packets1, commands1;
    // Collects one snapshot for each menu opened, in the order of the steps.
    const auto look = [&](const testsupport::MenuSnapshot& menu) { enabled.push_back(EnabledItems(menu)); };
    ASSERT_EQ(RunEditor(config,
                  { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                      [&](DialogScript& d) {
                          // Add Tx Packet after "Ask", which command 1 sends: a copy named "Tx Packet1".
                          MenuScript::Inspect(look);
                          // The choice is set up before the right click, which is what opens the
                          // menu.
                          MenuScript::ChooseId(ID_SCM_ADD_TX_PACKET);
                          Input::Click(RowPoint(Page(d).m_listPacket.m_hWnd, 0), MouseButton::Right);
                      },
                      [&](DialogScript& d) {
                          // Copy the new packet by key and paste it after itself: the name stays.
                          Input::Chord("Ctrl+C");
                          Input::Chord("Ctrl+V");
                      },
                      [&](DialogScript& d) {
                          // Add Item with command 1 selected: its copy goes in as command 2, the Goto 2 targets
                          // of both move to 3.
                          MenuScript::Inspect(look);
                          MenuScript::ChooseId(ID_SCM_ADD_ITEM);
                          Input::Click(RowPoint(Page(d).m_listCommand.m_hWnd, 0), MouseButton::Right);
                      },
                      [&](DialogScript& d) {
                          // Paste in the command list with nothing copied does nothing; with the focus in an edit
                          // the menu commands do nothing either.
                          Input::Chord("Ctrl+V");
                          DialogScript page(Page(d).m_hWnd);
                          page.Click(IDC_GROUP_NAME);
                      },
                      [&](DialogScript& d) {
                          // The ids are sent straight to the page while the name field has the
                          // focus. The rows read right after must show none of these commands
                          // having had an effect.
                          for (UINT id : { ID_SCM_ADD_ITEM, ID_SCM_DELETE_ITEM, ID_SCM_CUT_ITEM, ID_SCM_ADD_RX_PACKET })
                              Page(d).SendMessage(WM_COMMAND, id);
                          packets1 = Cells(Page(d).m_listPacket.m_hWnd);
                          commands1 = Cells(Page(d).m_listCommand.m_hWnd);
                          // Cut the unreferenced Tx packet 3, then paste it into group 2.
                          SelectAndFocus(Page(d).m_listPacket, 2);
                          Input::Chord("Ctrl+X");
                      },
                      [](DialogScript& d) { ClickItem(d, "Group List/2-Reset"); },
                      [&](DialogScript& d) {
                          MenuScript::Inspect(look);
                          MenuScript::ChooseId(ID_SCM_PASTE_ITEM);
                          Page(d).m_listPacket.SetFocus();
                          // The packet list of this group is empty, so the click lands on blank
                          // space and no row is selected.
                          Input::Click(Input::At(Page(d).m_listPacket.m_hWnd, 20, 60), MouseButton::Right);
                      },
                      [](DialogScript& d) { d.Ok(); } }),
        IDOK);
    // Makes sure that all three menus were opened before the snapshots are indexed.
    ASSERT_EQ(enabled.size(), 3u);
    EXPECT_EQ(enabled[0], (std::vector<std::string> { "Add Tx Packet", "Add Rx Packet", "Cut", "Copy", "Delete" }));
    // Paste is missing although a packet has been copied by now, because this is the command
    // list's menu.
    EXPECT_EQ(enabled[1], (std::vector<std::string> { "Add Item", "Cut", "Copy", "Delete" }));
    // With no row selected, Cut, Copy and Delete are disabled, but adding and pasting remain.
    EXPECT_EQ(enabled[2], (std::vector<std::string> { "Add Tx Packet", "Add Rx Packet", "Paste" }));
    // Adding picks a free name for the copy, while pasting keeps the name, so two packets called
    // "Tx Packet1" can stand side by side.
    EXPECT_EQ(packets1, (std::vector<std::string> { "1 | Tx | Ask | [05]", "2 | Tx | Tx Packet1 | [05]",
                            "3 | Tx | Tx Packet1 | [05]", "4 | Rx | Answer | \"OK\"" }));
    // The former command 2 moved to 3, so both command 1 and its copy now go to 3.
    EXPECT_EQ(commands1, (std::vector<std::string> {
                             "1 | Send & Receive | Ask | Answer | Next | Goto: 3 | 0 | 0 | 0 | 100",
                             "2 | Send & Receive | Ask | Answer | Next | Goto: 3 | 0 | 0 | 0 | 100",
                             "3 | Send & Receive |  | Answer | End | Abort | 0 | 0 | 0 | 100" }));
    const CProtocolGroup& poll = config.groups.groups[0];
    // One packet plus the added and the pasted one make three, and the cut took one away.
    EXPECT_EQ(poll.txPackets.size(), 2u);
    EXPECT_EQ(poll.commands.size(), 3u);
    const CProtocolGroup& reset = config.groups.groups[1];
    ASSERT_EQ(reset.txPackets.size(), 1u);
    EXPECT_EQ(reset.txPackets[0].strName, "Tx Packet1");
    EXPECT_TRUE(reset.rxPackets.empty());
}

TEST(ProtocolGroupPage, FullListsRefuseAddAndPaste)
{
    CSerialModuleConfig config = GroupConfig();
    {
        CProtocolGroup& poll = config.groups.groups[0];
        // Fills the lists up to exactly 1000 entries, so that one more is too many. The added
        // commands are copies of the second one, which has no active Goto.
        poll.commands.resize(1000, poll.commands[1]);
        poll.txPackets.resize(1000, poll.txPackets[0]);
        poll.rxPackets.resize(1000, poll.rxPackets[0]);
    }
    struct Case {
        bool commandList;
        int row;
        std::vector<UINT> commands;
        const char* message;
    };
    // The Tx packets take rows 0 to 999 and the Rx packets 1000 to 1999, so row 1500 copies an Rx
    // packet and its paste meets the Rx limit. Adding an Rx packet is refused even with a Tx row
    // selected, since the command decides which list counts.
    const Case cases[] = {
        { true, 0, { ID_SCM_ADD_ITEM }, "The maximum number is 1000." },
        { true, 0, { ID_SCM_COPY_ITEM, ID_SCM_PASTE_ITEM }, "The maximum number is 1000." },
        { false, 0, { ID_SCM_ADD_TX_PACKET }, "The maximum of Tx Packet: 1000" },
        { false, 0, { ID_SCM_COPY_ITEM, ID_SCM_PASTE_ITEM }, "The maximum of Tx Packet: 1000" },
        { false, 0, { ID_SCM_ADD_RX_PACKET }, "The maximum of Rx Packet: 1000." },
        { false, 1500, { ID_SCM_COPY_ITEM, ID_SCM_PASTE_ITEM }, "The maximum of Rx Packet: 1000." },
    };
    for (const Case& c : cases)
        MessageBoxScript::ExpectText(c.message);
    ASSERT_EQ(RunEditor(config,
                  { [](DialogScript& d) { ClickItem(d, "Group List/1-Poll"); },
                      [&](DialogScript& d) {
                          CProtocolGroupPage& page = Page(d);
                          for (const Case& c : cases) {
                              // Selects again for each case, because the list and row decide what
                              // Copy takes and where Paste would go.
                              SelectAndFocus(c.commandList ? page.m_listCommand : page.m_listPacket, c.row);
                              // Copy comes before Paste, so each paste case uses an entry of its
                              // own kind and not what an earlier case left behind.
                              for (UINT id : c.commands)
                                  page.SendMessage(WM_COMMAND, id);
                          }
                          d.Ok();
                      } }),
        IDOK);
    std::vector<std::string> texts, expected;
    for (const auto& box : MessageBoxScript::Shown()) {
        texts.push_back(box.text);
        EXPECT_EQ(box.caption, "Warning");
    }
    for (const Case& c : cases)
        expected.push_back(c.message);
    // Comparing the whole list checks the order too, and shows that each case brought up exactly
    // one box. Copy alone shows none.
    EXPECT_EQ(texts, expected);
    const CProtocolGroup& after = config.groups.groups[0];
    // All three lists still hold 1000 entries, so no refused command added anything.
    EXPECT_EQ(after.commands.size(), 1000u);
    EXPECT_EQ(after.txPackets.size(), 1000u);
    EXPECT_EQ(after.rxPackets.size(), 1000u);
}

} // namespace
