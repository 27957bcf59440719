// The serial module editor through a user's input: its tree and pages, the address-range label, the port mode
// switches, the group list with its clipboard and reference checks, the tree's popup and the keys.
#include "ScmSteps.h"

#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"
#include "support/TreeDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::MenuScript;
using testsupport::MenuSnapshot;
using testsupport::MessageBoxScript;

// Sends a command as a menu would, but without opening one, so the graying of the popup does not
// stand in the way. SendMessage returns after the handler has finished, so the same step can check
// the result.
void Command(DialogScript& d, UINT id) { SendMessage(d.Dialog(), WM_COMMAND, id, 0); }

// Lists the groups as "id-name" in their stored order, with a space after each, so one comparison
// covers ids, names, order and count. No groups give an empty string.
std::string Groups(const CSerialModuleConfig& config)
{
    std::string text;
    for (const CProtocolGroup& g : config.groups.groups)
        text += std::to_string(g.wId) + "-" + g.strName.GetString() + " ";
    return text;
}

// Opens the editor on a port in protocol mode and one in MODBUS mode and closes it with OK, which
// must leave port 2 alone but may rewrite port 1's status addresses.
TEST(SerialModuleConfigDlg, OpensWithTheRecordsTreeAndPortOnesStatusWords)
{
    const struct {
        int inputLength;
        // With 12 input words the four addresses become the last four words, 12 - 4 = 8 up to 11.
        // Two words have no room for four, so the values 30 to 33 set below stay.
        std::vector<int> port1; // the four status addresses after opening
    } cases[] = { { 12, { 8, 9, 10, 11 } }, { 2, { 30, 31, 32, 33 } } };
    for (const auto& c : cases) {
        CSerialModuleConfig config = SmallConfig();
        config.nDRange[serialrange::kSerialInWords] = c.inputLength;
        config.nCom1Mode = CSerialModuleConfig::ModeProtocol;
        // Distinct values for the two ports, so a mix-up of ports or lists shows in the comparison
        // after OK.
        for (int i = 0; i < 4; ++i) {
            config.com1Modbus.lists[i].wStatusAddress = static_cast<WORD>(30 + i);
            config.com2Modbus.lists[i].wStatusAddress = static_cast<WORD>(40 + i);
        }
        config.groups.groups = { Group(1, "Group1"), Group(3, "Group3") };
        std::string tree;
        std::string page;
        std::string tab;
        DWORD_PTR groupData = 0;
        const INT_PTR result = RunEditor(config, { [&](DialogScript& d) {
            tree = testsupport::DumpTreeTexts(Tree(d));
            page = ShownPage(d);
            tab = TabLabel(d);
            groupData = Editor(d).m_tree.GetItemData(FindItem(Tree(d), "3-Group3"));
            EXPECT_NE(Editor(d).m_tree.GetExStyle() & WS_EX_STATICEDGE, 0u);
            EXPECT_FALSE(d.Visible(IDC_SCM_EXPORT));
            EXPECT_FALSE(d.Visible(IDC_SCM_IMPORT));
            EXPECT_FALSE(d.Visible(IDC_SCM_CHECK_ADDRESS));
            d.Ok();
        } });
        ASSERT_EQ(result, IDOK);
        // Two spaces stand for one level of the tree. The mode of a port decides its children:
        // Sequence in protocol mode, Read and Write in MODBUS mode.
        EXPECT_EQ(tree,
            "Register Mapping\nCOM Port 1 (ZELQORN)\n  Sequence\nCOM Port 2 (MODBUS)\n  Read\n  Write\nGroup List\n"
            "  1-Group1\n  3-Group3\n");
        EXPECT_EQ(page, "register");
        EXPECT_EQ(tab, "Register Mapping");
        EXPECT_EQ(groupData, 0x4000003u);
        for (int i = 0; i < 4; ++i) {
            // The index is added to the failure text because the loop compares four lists in each
            // of the two runs.
            EXPECT_EQ(config.com1Modbus.lists[i].wStatusAddress, c.port1[static_cast<size_t>(i)])
                << "input length " << c.inputLength << ", list " << i;
            EXPECT_EQ(config.com2Modbus.lists[i].wStatusAddress, 40 + i) << "port 2 keeps its own";
        }
    }
}

// The same ranges in both addressings. The input has 12 words, D1010 to D1021 or offsets 4 to 15;
// the output has 8, D2005 to D2012 or offsets 2 to 9. Both ends are included, so the last number
// is start + length - 1.
TEST(SerialModuleConfigDlg, AddressRangeLabelJoinsTextsAndNumbers)
{
    for (BYTE absolute : { 1, 0 }) {
        CSerialModuleConfig config = SmallConfig();
        config.bAbsoluteAddressing = absolute;
        std::string label;
        RunEditor(config, { [&](DialogScript& d) {
            label = d.Text(IDC_SCM_RANGE_LABEL);
            d.Cancel();
        } });
        EXPECT_EQ(label,
            absolute ? "Input absolute device range isD1010~D1021,Ouput absolute device range isD2005~D2012"
                     : "Input offset device range is4~15,Output offset device range is2~9");
    }
}

// Clicks through the tree and compares the selection, the page and the tab label after each click.
// It ends with a click on the empty part of the tree.
TEST(SerialModuleConfigDlg, ClicksShowThePageOfTheItem)
{
    CSerialModuleConfig config = SmallConfig();
    config.nCom2Mode = CSerialModuleConfig::ModeProtocol;
    config.groups.groups = { Group(7, "Pump"), Group(2, "Valve") };
    // The order matters: a port's root and "Group List" have no page of their own, so the page of
    // the item clicked before them, "Valve", stays on show while the selection moves on.
    const struct {
        const char* item;
        const char* page;
        const char* tab;
    } cases[] = { { "Write", "write", "MODBUS write" }, { "Sequence", "sequence", "Sequence" },
        { "2-Valve", "group", "Valve" }, { "COM Port 1 (MODBUS)", "group", "Valve" }, { "Group List", "group", "Valve" },
        { "Read", "read", "MODBUS read" }, { "Register Mapping", "register", "Register Mapping" } };
    // A click and its checks are separate steps, because the effect of the click is looked at once
    // the step that made it has returned.
    std::vector<Step> steps;
    for (const auto& c : cases) {
        steps.push_back([c](DialogScript& d) { ClickItem(d, c.item); });
        steps.push_back([c](DialogScript& d) {
            EXPECT_EQ(SelectedLabel(d), c.item);
            EXPECT_EQ(ShownPage(d), c.page) << c.item;
            EXPECT_EQ(TabLabel(d), c.tab) << c.item;
        });
    }
    steps.push_back([](DialogScript& d) {
        ClickItem(d, "Sequence");
    });
    steps.push_back([](DialogScript& d) {
        // Port 1 is in MODBUS mode here, so the one "Sequence" in the tree belongs to port 2, and
        // the page must have been given that port.
        EXPECT_EQ(Editor(d).m_sequencePage.m_nPort, 2);
        ClickItem(d, "2-Valve");
    });
    steps.push_back([](DialogScript& d) {
        // The page holds the position in the list and not the id: "2-Valve" has the id 2 but is
        // the second entry, index 1.
        EXPECT_EQ(Editor(d).m_groupPage.m_nGroupIndex, 1);
        // Beside every item: nothing changes.
        const HWND tree = Tree(d);
        RECT rc {};
        GetClientRect(tree, &rc);
        // Four pixels inside the lower right corner, where this short tree has no item.
        Input::Click(Input::At(tree, rc.right - 4, rc.bottom - 4));
    });
    steps.push_back([](DialogScript& d) {
        EXPECT_EQ(SelectedLabel(d), "2-Valve");
        EXPECT_EQ(ShownPage(d), "group");
        d.Cancel();
    });
    EXPECT_EQ(RunEditor(config, steps), IDCANCEL);
}

// Right-clicks a port's root, chooses a mode in the popup and compares the saved record with the
// original. A real switch asks first, empties the data of the mode being left and shows the first
// page of the new one; a No, or the mode the port already has, changes nothing.
TEST(SerialModuleConfigDlg, ModeSwitchesAskAndActOnTheSelectedRootOnly)
{
    testsupport::StationBuilder builder;
    const CSerialModuleConfig built = *builder.SerialConfig(); // port 1 in protocol mode, port 2 in MODBUS mode
    const struct {
        const char* root;
        UINT command;
        // Null where no box may come up, as when the chosen mode is the present one.
        const char* question;
        int answer;
        const char* newRoot; // empty: nothing changes
        const char* page;
    } cases[] = {
        { "COM Port 1 (ZELQORN)", ID_SCM_MODBUS_MODE,
            "The Sequence data of COM Port1 will be lost! Do you want to continue?", IDYES, "COM Port 1 (MODBUS)",
            "read" },
        { "COM Port 2 (MODBUS)", ID_SCM_ZELQORN_MODE,
            "The Read/Write data of COM Port2 will be lost! Do you want continue?", IDYES, "COM Port 2 (ZELQORN)",
            "sequence" },
        { "COM Port 2 (MODBUS)", ID_SCM_ZELQORN_MODE,
            "The Read/Write data of COM Port2 will be lost! Do you want continue?", IDNO, "", "register" },
        { "COM Port 2 (MODBUS)", ID_SCM_MODBUS_MODE, nullptr, 0, "", "register" },
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, since OK writes the switched mode back into the config.
        CSerialModuleConfig config = built;
        std::string tree;
        std::string page;
        int port = 0;
        RunEditor(config, {
            [&](DialogScript& d) {
                // The answer and the menu choice must be ready before the right click, because the
                // popup and the question both run before control comes back to the steps.
                if (c.question != nullptr)
                    MessageBoxScript::ExpectText(c.question, c.answer);
                MenuScript::ChooseId(c.command);
                ClickItem(d, c.root, MouseButton::Right);
            },
            [&](DialogScript& d) {
                tree = testsupport::DumpTreeTexts(Tree(d));
                page = ShownPage(d);
                // Noted in every case but checked only after the switch to MODBUS, where the read
                // page is the one on show.
                port = Editor(d).m_readPage.m_nPort;
                d.Ok();
            } });
        SCOPED_TRACE(c.root);
        EXPECT_EQ(page, c.page);
        // Lists the paths of the values that differ between the two records, so an unexpected
        // change anywhere in the record is caught.
        const auto differences = testsupport::DumpDifferences(
            testsupport::DumpSerialConfig(built), testsupport::DumpSerialConfig(config));
        if (std::string(c.newRoot).empty()) {
            EXPECT_NE(tree.find(c.root), std::string::npos);
            // Only port 1's status words, rewritten at every opening.
            for (const std::string& path : differences)
                EXPECT_EQ(path.find("serial.com1Modbus.lists"), 0u) << path;
            continue;
        }
        EXPECT_NE(tree.find(c.newRoot), std::string::npos) << tree;
        if (c.command == ID_SCM_MODBUS_MODE) {
            // The children are checked together with the root, as a switch has to replace the
            // Sequence item and not just the label.
            EXPECT_NE(tree.find("COM Port 1 (MODBUS)\n  Read\n  Write\n"), std::string::npos) << tree;
            EXPECT_EQ(port, 1);
            EXPECT_EQ(config.nCom1Mode, CSerialModuleConfig::ModeModbus);
            EXPECT_TRUE(config.com1Sequence.entries.empty());
            // The switch clears the entries of the sequence, but its name survives.
            EXPECT_EQ(config.com1Sequence.strName, built.com1Sequence.strName);
        } else {
            EXPECT_NE(tree.find("COM Port 2 (ZELQORN)\n  Sequence\n"), std::string::npos) << tree;
            EXPECT_EQ(config.nCom2Mode, CSerialModuleConfig::ModeProtocol);
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(config.com2Modbus.lists[i].items.empty());
                // The lists lose their items and keep their status addresses, which are settings
                // of the port and not read or write data.
                EXPECT_EQ(config.com2Modbus.lists[i].wStatusAddress, built.com2Modbus.lists[i].wStatusAddress);
            }
        }
    }
}

// The mode commands act on a selected port root. Sent while one of its children is selected, they
// must neither switch the mode nor ask.
TEST(SerialModuleConfigDlg, ModeCommandsOnOtherItemsDoNothing)
{
    CSerialModuleConfig config = SmallConfig();
    // One item in port 2's list, so that data lost by a wrong switch would be noticed.
    config.com2Modbus.lists[0].items = { Item(0, 0, 1) };
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "Read"); },
                          [](DialogScript& d) {
                              Command(d, ID_SCM_ZELQORN_MODE);
                              Command(d, ID_SCM_MODBUS_MODE);
                              d.Ok();
                          } });
    EXPECT_EQ(config.nCom1Mode, CSerialModuleConfig::ModeModbus);
    EXPECT_EQ(config.com2Modbus.lists[0].items.size(), 1u);
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

// The id and the number in the name are searched separately. The ids 1, 2 and 4 leave 3 free,
// while the names Group1, Group3 and Group2 leave 4, which makes "3-Group4".
TEST(SerialModuleConfigDlg, NewGroupTakesTheSmallestFreeIdAndName)
{
    CSerialModuleConfig config = SmallConfig();
    config.groups.groups = { Group(1, "Group1"), Group(2, "Group3"), Group(4, "Group2") };
    std::string page;
    std::string tab;
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "Group List"); },
                          [&](DialogScript& d) {
                              Command(d, ID_SCM_NEW_GROUP);
                              EXPECT_EQ(SelectedLabel(d), "3-Group4");
                              page = ShownPage(d);
                              tab = TabLabel(d);
                              // The new group goes to the end of the list, index 3, although its
                              // id would sort before the 4.
                              EXPECT_EQ(Editor(d).m_groupPage.m_nGroupIndex, 3);
                              d.Ok();
                          } });
    EXPECT_EQ(Groups(config), "1-Group1 2-Group3 4-Group2 3-Group4 ");
    EXPECT_EQ(page, "group");
    EXPECT_EQ(tab, "Group4");
}

// Three runs of the editor on one config, which grows and shrinks between them. New stops at 255
// groups, while Paste goes on until there are 1000.
TEST(SerialModuleConfigDlg, PasteTakesTheNextFreeIdUpToAThousandGroups)
{
    CSerialModuleConfig config = SmallConfig();
    for (int id = 1; id <= 255; ++id)
        config.groups.groups.push_back(Group(id, id == 5 ? "Five" : "G"));
    // Gives the group to be copied two commands, so that a paste which took over just the name
    // would be found out.
    config.groups.groups[4].commands.resize(2);
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "5-Five"); },
                          [](DialogScript& d) {
                              // Sent first and checked through the total below: 257 groups are the
                              // 255 from the start plus two pastes, with none from this command.
                              Command(d, ID_SCM_NEW_GROUP); // 255 groups: silent
                              Command(d, ID_SCM_COPY_GROUP);
                              Command(d, ID_SCM_PASTE_GROUP);
                              EXPECT_EQ(SelectedLabel(d), "256-Five");
                              Command(d, ID_SCM_PASTE_GROUP);
                              EXPECT_EQ(SelectedLabel(d), "257-Five");
                              // A paste also writes the new id into the clipboard's group, so
                              // after the second paste it holds 257 and no longer the 5 it was
                              // copied with.
                              EXPECT_EQ(Editor(d).m_pGroupClipboard->wId, 257);
                              d.Ok();
                          } });
    ASSERT_EQ(config.groups.groups.size(), 257u);
    EXPECT_EQ(config.groups.groups[255].wId, 256);
    EXPECT_EQ(config.groups.groups[256].strName, "Five");
    EXPECT_EQ(config.groups.groups[256].commands.size(), 2u) << "a deep copy";

    // Back to the first five groups for the second run, so the free ids start at 6.
    config.groups.groups.resize(5);
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "5-Five"); },
                          [](DialogScript& d) {
                              // The clipboard belongs to one opening of the editor: the group
                              // copied in the run before is gone, and this paste must add nothing.
                              Command(d, ID_SCM_PASTE_GROUP); // empty clipboard: nothing
                              Command(d, ID_SCM_COPY_GROUP);
                              Command(d, ID_SCM_PASTE_GROUP);
                              Command(d, ID_SCM_PASTE_GROUP);
                              d.Ok();
                          } });
    EXPECT_EQ(Groups(config), "1-G 2-G 3-G 4-G 5-Five 6-Five 7-Five ");

    // The id is the size before the insertion plus 1, which continues the numbering 1 to 7 up to
    // 1000 without a gap.
    while (config.groups.groups.size() < 1000)
        config.groups.groups.push_back(Group(static_cast<int>(config.groups.groups.size()) + 1, "G"));
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "5-Five"); },
                          [](DialogScript& d) {
                              Command(d, ID_SCM_COPY_GROUP);
                              Command(d, ID_SCM_PASTE_GROUP);
                              d.Ok();
                          } });
    // The copy fills the clipboard, so it is the limit and not an empty clipboard that stops this
    // paste.
    EXPECT_EQ(config.groups.groups.size(), 1000u);
}

// Cut and Delete look for the group in the sequences of the ports in protocol mode. A hit brings a
// warning naming the port and the entry, and the group stays.
TEST(SerialModuleConfigDlg, GroupsRunBySequencesInProtocolModeAreNotRemoved)
{
    CSerialModuleConfig config = SmallConfig();
    config.groups.groups = { Group(1, "Group1"), Group(3, "Group3") };
    config.nCom2Mode = CSerialModuleConfig::ModeProtocol;
    // The third entry is the first to name group 3, in its second field. The warning counts
    // entries from 1, hence "Sequence No.:3".
    config.com2Sequence.entries = { { 1, 0 }, { 1, 0 }, { 1, 3 } };
    config.com1Sequence.entries = { { 3, 3 } }; // port 1 is in MODBUS mode: not examined
    const std::string message = "[3-Group3] reference by COM Port 2 [Sequence No.:3]";
    for (UINT command : { ID_SCM_CUT_GROUP, ID_SCM_DELETE_GROUP }) {
        RunEditor(config, { [](DialogScript& d) { ClickItem(d, "3-Group3"); },
                              [&](DialogScript& d) {
                                  MessageBoxScript::ExpectText(message, IDOK);
                                  Command(d, command);
                                  EXPECT_NE(FindItem(Tree(d), "3-Group3"), nullptr);
                                  // A refused cut must not fill the clipboard either, so the
                                  // reference check has to come before the copy.
                                  EXPECT_EQ(Editor(d).m_pGroupClipboard, nullptr);
                                  d.Ok();
                              } });
        EXPECT_EQ(Groups(config), "1-Group1 3-Group3 ");
    }
    const auto boxes = MessageBoxScript::Shown();
    // One box for the cut and one for the delete; the record of shown boxes covers both runs of
    // the editor.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_NE(boxes[0].type & MB_ICONEXCLAMATION, 0u);

    // The entry naming group 3 is still there, but in MODBUS mode the sequence is not examined, so
    // just the usual question is left.
    config.nCom2Mode = CSerialModuleConfig::ModeModbus;
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "3-Group3"); },
                          [](DialogScript& d) {
                              // No first and Yes after it: the second delete finds the group still
                              // selected, which shows that No left it in place.
                              MessageBoxScript::ExpectText(
                                  "This Group data will be deleted! Do you want to continue?", IDNO);
                              Command(d, ID_SCM_DELETE_GROUP);
                              MessageBoxScript::ExpectText(
                                  "This Group data will be deleted! Do you want to continue?", IDYES);
                              Command(d, ID_SCM_DELETE_GROUP);
                              d.Ok();
                          } });
    EXPECT_EQ(Groups(config), "1-Group1 ");
}

// Removing the shown group makes its index and its tree handle stale, so the editor has to move
// its page, its index and its current item together to whatever is selected next.
TEST(SerialModuleConfigDlg, AfterCutOrDeleteTheShownPageFollowsTheTree)
{
    CSerialModuleConfig config = SmallConfig();
    config.groups.groups = { Group(1, "A"), Group(2, "B") };
    RunEditor(config, { [](DialogScript& d) { ClickItem(d, "2-B"); },
                          [](DialogScript& d) {
                              // Cut puts the group on the clipboard and removes it without a
                              // question, unlike Delete, for which the next step prepares a Yes.
                              Command(d, ID_SCM_CUT_GROUP);
                              CSerialModuleConfigDlg& e = Editor(d);
                              // Whatever the tree selects now, the page shows it, never the removed group.
                              const std::string selected = SelectedLabel(d);
                              if (selected == "1-A") {
                                  EXPECT_EQ(ShownPage(d), "group");
                                  // Group A keeps index 0 because the removed group stood behind
                                  // it.
                                  EXPECT_EQ(e.m_groupPage.m_nGroupIndex, 0);
                              } else {
                                  EXPECT_EQ(selected, "Register Mapping");
                                  EXPECT_EQ(ShownPage(d), "register");
                                  // -1 means that the page has no group, so it cannot reach into
                                  // the list with an old index.
                                  EXPECT_EQ(e.m_groupPage.m_nGroupIndex, -1);
                              }
                              // A handle kept for the removed item would point to nothing in the
                              // tree, so it must match the present selection.
                              EXPECT_EQ(e.m_hCurrent, e.m_tree.GetSelectedItem());
                              // Selects the last group explicitly, so the next step does not
                              // depend on which of the two outcomes above occurred.
                              ClickItem(d, "1-A");
                          },
                          [](DialogScript& d) {
                              MessageBoxScript::ExpectText(
                                  "This Group data will be deleted! Do you want to continue?", IDYES);
                              Command(d, ID_SCM_DELETE_GROUP);
                              CSerialModuleConfigDlg& e = Editor(d);
                              // With no group left the selection falls back to the first item, and
                              // page, tab, index and handle must all agree with it.
                              EXPECT_EQ(SelectedLabel(d), "Register Mapping");
                              EXPECT_EQ(ShownPage(d), "register");
                              EXPECT_EQ(TabLabel(d), "Register Mapping");
                              EXPECT_EQ(e.m_groupPage.m_nGroupIndex, -1);
                              EXPECT_EQ(e.m_hCurrent, e.m_hRegisterMapping);
                              ASSERT_NE(e.m_pGroupClipboard, nullptr);
                              // Delete does not touch the clipboard: it still has B from the cut
                              // and not the deleted A.
                              EXPECT_EQ(e.m_pGroupClipboard->strName, "B");
                              d.Ok();
                          } });
    EXPECT_TRUE(config.groups.groups.empty());
}

// Opens the popup on every kind of item and compares the state of all seven commands. Paste is
// enabled only on a group and only with something on the clipboard, which the last two cases tell
// apart.
TEST(SerialModuleConfigDlg, TreePopupChecksAndGraysByItem)
{
    CSerialModuleConfig config = SmallConfig();
    config.nCom2Mode = CSerialModuleConfig::ModeProtocol;
    config.groups.groups = { Group(4, "G") };
    const UINT all[] = { ID_SCM_MODBUS_MODE, ID_SCM_ZELQORN_MODE, ID_SCM_NEW_GROUP, ID_SCM_COPY_GROUP,
        ID_SCM_CUT_GROUP, ID_SCM_PASTE_GROUP, ID_SCM_DELETE_GROUP };
    const struct {
        const char* item;
        bool copyFirst;
        std::vector<UINT> enabled;
        // The command that carries the check mark, the port's present mode, or 0 where none may
        // have one.
        UINT checked;
    } cases[] = {
        { "COM Port 1 (MODBUS)", false, { ID_SCM_MODBUS_MODE, ID_SCM_ZELQORN_MODE }, ID_SCM_MODBUS_MODE },
        { "COM Port 2 (ZELQORN)", false, { ID_SCM_MODBUS_MODE, ID_SCM_ZELQORN_MODE }, ID_SCM_ZELQORN_MODE },
        { "Group List", false, { ID_SCM_NEW_GROUP }, 0 },
        { "4-G", false, { ID_SCM_COPY_GROUP, ID_SCM_CUT_GROUP, ID_SCM_DELETE_GROUP }, 0 },
        { "4-G", true, { ID_SCM_COPY_GROUP, ID_SCM_CUT_GROUP, ID_SCM_PASTE_GROUP, ID_SCM_DELETE_GROUP }, 0 },
    };
    for (const auto& c : cases) {
        std::vector<std::string> wrong;
        RunEditor(config, {
            [&](DialogScript& d) {
                // Copy acts on the selected group, so the item is clicked one step before the
                // command is sent.
                if (c.copyFirst) {
                    ClickItem(d, c.item);
                    return;
                }
            },
            [&](DialogScript& d) {
                if (c.copyFirst)
                    Command(d, ID_SCM_COPY_GROUP);
                // Registered before the right click, as the popup has to be looked at while it is
                // open and is gone when the click has been handled.
                MenuScript::Inspect([&](const MenuSnapshot& menu) {
                    for (UINT id : all) {
                        const auto* item = menu.Find(id);
                        // Leaves just this callback if a command is missing from the menu; the
                        // steps of the dialog go on.
                        ASSERT_NE(item, nullptr);
                        const bool enabled = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
                        // Collects the labels of the wrong commands instead of failing at the
                        // first, so the message after the run names them all.
                        if (item->enabled != enabled || item->checked != (id == c.checked))
                            wrong.push_back(item->label);
                    }
                });
                // Closes the popup without a choice, so that no command changes the config shared
                // by the cases.
                MenuScript::Cancel();
                ClickItem(d, c.item, MouseButton::Right);
            },
            [](DialogScript& d) {
                ClickItem(d, "Register Mapping", MouseButton::Right); // no popup
            },
            [](DialogScript& d) { d.Cancel(); } });
        EXPECT_EQ(wrong, std::vector<std::string>()) << c.item << (c.copyFirst ? " with a clipboard" : "");
    }
    // One popup for each case. A right click on "Register Mapping" that opened one would raise the
    // count.
    EXPECT_EQ(MenuScript::Shown().size(), std::size(cases));
}

// Escape must not close the editor and lose the changes, while Enter in the tree has to act as OK
// even though the tree has the focus.
TEST(SerialModuleConfigDlg, EscapeStaysOpenAndEnterInTheTreePressesOk)
{
    CSerialModuleConfig config = SmallConfig();
    bool stillOpen = false;
    const INT_PTR result = RunEditor(config, {
        [](DialogScript& d) {
            // Gives the tree the focus first, since the keys go to the window that has it.
            ClickItem(d, "Register Mapping");
            Input::Key(VK_ESCAPE);
        },
        [&](DialogScript& d) {
            // Looked at in the step after the key, so that a close caused by Escape would already
            // have taken effect.
            stillOpen = IsWindowVisible(d.Dialog()) != FALSE;
            EXPECT_EQ(d.Focus(), IDC_SCM_TREE);
            Input::Key(VK_RETURN);
        } });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDOK);
}

} // namespace
