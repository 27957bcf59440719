// The Command Edit dialog through a user's input: actions by the command's place, packets by its type, the
// enabling table and the ranges of its numbers.
#include "ScmSteps.h"

#include "serialmodule/CommandEditDlg.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::MessageBoxScript;
using Command = CProtocolCommand;

constexpr const char* kCaption = "Command Edit";

// Four Send & Receive commands, two Tx and one Rx packet.
CProtocolGroup FourCommands()
{
    CProtocolGroup group = Group(1, "Poll");
    Command command;
    command.nType = Command::SendReceive;
    // Packet numbers count from 1, so 2 would be "Tx Packet2"; 0 stands for no packet chosen.
    command.wSendPacket = 1;
    command.wReceivePacket = 1;
    command.wTimeout = 100;
    // Four equal commands: index 3 is the last one, index 1 lies in the middle, and the Goto
    // targets that exist are 1 to 4.
    group.commands.assign(4, command);
    for (const char* name : { "Tx Packet1", "Tx Packet2" })
        group.txPackets.push_back(CProtocolPacket { name, {} });
    group.rxPackets.push_back(CProtocolPacket { "Rx Packet1", {} });
    return group;
}

// Packs the command's fields into a tuple so that one EXPECT_EQ compares them together. A field
// that is not listed here escapes that comparison.
auto Fields(const Command& c)
{
    return std::make_tuple(c.nType, c.nRetry, c.nRepeat, c.wSendPacket, c.wReceivePacket, c.nSuccessAction,
        c.wSuccessGoto, c.nFailAction, c.wFailGoto, c.wSendWait, c.wTimeout);
}

// Runs the dialog on a copy of the command. The steps are handed over before DoModal because that
// call returns only once the dialog has closed. The caller's command changes only on IDOK; the
// group is passed by address and must outlive the call.
INT_PTR RunCommandEdit(CProtocolGroup& group, int index, Command& command, std::vector<Step> steps)
{
    CCommandEditDlg dlg;
    dlg.m_nCommandIndex = index;
    dlg.m_pGroup = &group;
    dlg.m_command = command;
    ExpectSteps(kCaption, std::move(steps));
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        command = dlg.m_command;
    return result;
}

// The dialog is opened and confirmed with nothing touched, so a stored action that differs from
// the one put in was replaced by the dialog itself.
TEST(CommandEditDlg, ActionsFollowThePlace)
{
    struct Case {
        const char* name;
        int index;
        BYTE success, fail;
        const char* shownSuccess;
        const char* shownFail;
        BYTE storedSuccess, storedFail;
        int successEntries;
    };
    // For the last command, index 3, a success action of Next or Abort becomes End, and the list
    // has two entries instead of three. For the middle one, index 1, Abort as success becomes
    // Next. A fail action of Next or End becomes Abort, while Goto is kept on both sides.
    const Case cases[] = {
        { "last with Next", 3, Command::Next, Command::Next, "End", "Abort", Command::End, Command::Abort, 2 },
        { "last with Abort and End", 3, Command::Abort, Command::End, "End", "Abort", Command::End, Command::Abort, 2 },
        { "middle with Abort and End", 1, Command::Abort, Command::End, "Next", "Abort", Command::Next, Command::Abort, 3 },
        { "middle keeps Goto", 1, Command::Goto, Command::Goto, "Goto", "Goto", Command::Goto, Command::Goto, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProtocolGroup group = FourCommands();
        Command command = group.commands[static_cast<size_t>(c.index)];
        command.nSuccessAction = c.success;
        command.nFailAction = c.fail;
        command.wSuccessGoto = 2;
        command.wFailGoto = 3;
        std::string success, fail, number, successGoto;
        int entries = 0;
        // The texts are copied out inside the step, since the controls exist only while the dialog
        // is open.
        ASSERT_EQ(RunCommandEdit(group, c.index, command, { [&](DialogScript& d) {
            success = d.Text(IDC_COMMAND_SUCCESS);
            fail = d.Text(IDC_COMMAND_FAIL);
            number = d.Text(IDC_COMMAND_NUMBER);
            successGoto = d.Text(IDC_COMMAND_SUCCESS_GOTO);
            entries = ComboCount(d, IDC_COMMAND_SUCCESS);
            d.Ok();
        } }),
            IDOK);
        EXPECT_EQ(success, c.shownSuccess);
        EXPECT_EQ(fail, c.shownFail);
        EXPECT_EQ(number, std::to_string(c.index + 1));
        // The command holds target 2 in all four cases, but the field shows it only when the
        // action is Goto.
        EXPECT_EQ(successGoto, c.success == Command::Goto ? "2" : "");
        EXPECT_EQ(entries, c.successEntries);
        EXPECT_EQ(command.nSuccessAction, c.storedSuccess);
        EXPECT_EQ(command.nFailAction, c.storedFail);
    }
}

// A step first records the controls and then picks a type, so the effect of a pick is seen by the
// step after it.
TEST(CommandEditDlg, TypeSetsPacketsAndFields)
{
    CProtocolGroup group = FourCommands();
    Command command = group.commands[0];
    // Packet 2 rather than 1, so that a fall back to the first packet would show in the text.
    command.wSendPacket = 2;
    struct Seen {
        std::string send;
        bool sendEnabled, receiveEnabled, retry, repeat, wait, timeout;
    };
    std::vector<Seen> seen;
    const auto look = [&](DialogScript& d) {
        seen.push_back({ d.Text(IDC_COMMAND_SEND_PACKET), d.Enabled(IDC_COMMAND_SEND_PACKET),
            d.Enabled(IDC_COMMAND_RECEIVE_PACKET), d.Enabled(IDC_COMMAND_RETRY), d.Enabled(IDC_COMMAND_REPEAT),
            d.Enabled(IDC_COMMAND_SEND_WAIT), d.Enabled(IDC_COMMAND_TIMEOUT) });
    };
    ASSERT_EQ(RunCommandEdit(group, 0, command,
                  { [&](DialogScript& d) {
                       look(d);
                       d.Pick(IDC_COMMAND_TYPE, "Receive");
                   },
                      [&](DialogScript& d) {
                          look(d);
                          d.Pick(IDC_COMMAND_TYPE, "Send");
                      },
                      [&](DialogScript& d) {
                          look(d);
                          d.Pick(IDC_COMMAND_TYPE, "Send & Receive");
                      },
                      [&](DialogScript& d) {
                          look(d);
                          d.Ok();
                      } }),
        IDOK);
    // An ASSERT, because the checks below index seen[0] to seen[3].
    ASSERT_EQ(seen.size(), 4u);
    // Send & Receive: everything; Receive: the send packet emptied; Send: the receive side off.
    EXPECT_EQ(seen[0].send, "Tx Packet2");
    EXPECT_TRUE(seen[0].retry && seen[0].repeat && seen[0].wait && seen[0].timeout);
    // Emptied means the blank item, whose text is a single space and not an empty string.
    EXPECT_EQ(seen[1].send, " ");
    EXPECT_FALSE(seen[1].sendEnabled);
    EXPECT_TRUE(!seen[1].retry && !seen[1].repeat && !seen[1].wait && seen[1].timeout);
    EXPECT_TRUE(seen[2].sendEnabled && !seen[2].receiveEnabled);
    // With Send, Retry and Timeout go off along with the receive packet, while Repeat and the wait
    // stay.
    EXPECT_TRUE(!seen[2].retry && seen[2].repeat && seen[2].wait && !seen[2].timeout);
    EXPECT_EQ(seen[3].send, " "); // the blank item until a packet is chosen
    EXPECT_EQ(command.nType, Command::SendReceive);
    // The packets started as 2 and 1. Going back to Send & Receive restores neither, and OK is
    // accepted with both at 0.
    EXPECT_EQ(command.wSendPacket, 0);
    EXPECT_EQ(command.wReceivePacket, 0);
}

// The first step types a value and leaves the field with Tab or Enter; the second reads what
// became of it and confirms.
TEST(CommandEditDlg, NumbersWithinTheirRanges)
{
    struct Case {
        const char* name;
        int index;
        int field;
        const char* typed;
        const char* key;
        const char* message; // "" none
    };
    // Values on both sides of a limit: a timeout of 49 is refused and 50 accepted, 65535 accepted
    // and 65536 refused. With four commands, target 5 is refused and 4 accepted, even from index
    // 3, which is command 4 itself. Text without digits is refused for the timeout but accepted
    // for the retries.
    const Case cases[] = {
        { "timeout 49", 0, IDC_COMMAND_TIMEOUT, "49", "Tab", "Timeout range is 50~65535ms" },
        { "timeout 50", 0, IDC_COMMAND_TIMEOUT, "50", "Tab", "" },
        { "timeout 65535", 0, IDC_COMMAND_TIMEOUT, "65535", "Tab", "" },
        { "timeout 65536", 0, IDC_COMMAND_TIMEOUT, "65536", "Tab", "Timeout range is 50~65535ms" },
        { "timeout without digits", 0, IDC_COMMAND_TIMEOUT, "abc", "Tab", "Timeout range is 50~65535ms" },
        { "Enter with timeout 49", 0, IDC_COMMAND_TIMEOUT, "49", "Return", "Timeout range is 50~65535ms" },
        { "retry 256", 0, IDC_COMMAND_RETRY, "256", "Tab", "Retry Times range is 0~255" },
        { "retry without digits", 0, IDC_COMMAND_RETRY, "abc", "Tab", "" },
        { "repeat 256", 0, IDC_COMMAND_REPEAT, "256", "Tab", "Repeat Times range is 0~255" },
        { "delay 65536", 0, IDC_COMMAND_SEND_WAIT, "65536", "Tab", "Send wait range is 0~65535ms" },
        { "goto past the group", 1, IDC_COMMAND_SUCCESS_GOTO, "5", "Tab", "Command ID does not exist." },
        { "goto the last", 1, IDC_COMMAND_SUCCESS_GOTO, "4", "Tab", "" },
        { "goto itself", 3, IDC_COMMAND_SUCCESS_GOTO, "4", "Tab", "" },
        { "fail goto 0", 1, IDC_COMMAND_FAIL_GOTO, "0", "Tab", "Command ID does not exist." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProtocolGroup group = FourCommands();
        Command command = group.commands[static_cast<size_t>(c.index)];
        // Both actions are Goto so that both target fields are in use, and 1 is a target that
        // exists, so only the typed value can be refused.
        command.nSuccessAction = Command::Goto;
        command.nFailAction = Command::Goto;
        command.wSuccessGoto = 1;
        command.wFailGoto = 1;
        // Copied now, because RunCommandEdit writes its result back into command.
        const Command before = command;
        // The box comes up while DoModal is running, so its text has to be expected before the
        // dialog starts.
        if (*c.message)
            MessageBoxScript::ExpectText(c.message);
        std::string shown;
        int focus = 0;
        const INT_PTR result = RunCommandEdit(group, c.index, command,
            { [&c](DialogScript& d) {
                 d.Type(c.field, c.typed);
                 d.Key(c.key);
             },
                [&](DialogScript& d) {
                    shown = d.Text(c.field);
                    focus = d.Focus();
                    d.Ok();
                } });
        // Reaching OK also shows that a refused Enter did not close the dialog, as the second step
        // is the one that confirms.
        ASSERT_EQ(result, IDOK);
        if (*c.message) {
            EXPECT_EQ(focus, c.field);
            // A refused number does not stay in the field: the old one is back and has the focus,
            // so the OK that follows stores the command as it was.
            EXPECT_NE(shown, c.typed);
            EXPECT_EQ(Fields(command), Fields(before));
        } else {
            EXPECT_EQ(shown, c.typed);
        }
    }
}

TEST(CommandEditDlg, StoredNumbers)
{
    CProtocolGroup group = FourCommands();
    Command command = group.commands[1];
    // A value other than 0, so that the 0 expected below must come from the text without digits.
    command.nRetry = 5;
    ASSERT_EQ(RunCommandEdit(group, 1, command,
                  { [](DialogScript& d) {
                       d.Type(IDC_COMMAND_RETRY, "abc");
                       d.Type(IDC_COMMAND_REPEAT, "7");
                       d.Type(IDC_COMMAND_SEND_WAIT, "65535");
                       d.Type(IDC_COMMAND_TIMEOUT, "50");
                       // Goto is picked at the end of this step and its target typed in the next
                       // one, when the field belongs to the chosen action.
                       d.Pick(IDC_COMMAND_SUCCESS, "Goto");
                   },
                      [](DialogScript& d) {
                          d.Type(IDC_COMMAND_SUCCESS_GOTO, "2");
                          d.Pick(IDC_COMMAND_RECEIVE_PACKET, "Rx Packet1");
                          d.Ok();
                      } }),
        IDOK);
    EXPECT_EQ(command.nRetry, 0);
    EXPECT_EQ(command.nRepeat, 7);
    EXPECT_EQ(command.wSendWait, 65535);
    EXPECT_EQ(command.wTimeout, 50);
    EXPECT_EQ(command.nSuccessAction, Command::Goto);
    // Stored as typed, counted from 1: the command at index 1 is number 2 and so jumps to itself.
    EXPECT_EQ(command.wSuccessGoto, 2);
    EXPECT_EQ(command.wReceivePacket, 1);
}

} // namespace
