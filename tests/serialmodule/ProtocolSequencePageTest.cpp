// The sequence page through a user's input: its rows, Add with the Add Group dialog, Delete, Up and Down.
#include "ScmSteps.h"

#include "support/ListDump.h"
#include "support/StationDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::ListRows;

// Checks two results of editing a port's sequence: the rows the page shows and the entries the
// editor hands back after OK. Each test builds a configuration, passes it to RunEditor with a list
// of steps, and compares the outcome once the editor has closed. A test's first step clicks the
// port's Sequence item in the tree, and the later steps click rows and buttons there. The steps
// run one per idle, so a click and the reading of its effect mostly sit in separate steps. What a
// step reads leaves it through locals captured by reference.
constexpr const char* kAddGroupCaption = "Add Group";
constexpr const char* kPort1Sequence = "COM Port 1 (ZELQORN)/Sequence";
constexpr const char* kPort2Sequence = "COM Port 2 (ZELQORN)/Sequence";

// An errorId of 0 means no error group, and the page shows it as an empty last column.
CSequenceEntry Entry(int id, int errorId)
{
    CSequenceEntry entry;
    entry.wGroupId = static_cast<WORD>(id);
    entry.wErrorGroupId = static_cast<WORD>(errorId);
    return entry;
}

// Groups 1 "Poll", 2 "Write", 3 "Reset"; both ports in protocol mode; COM1 executes group 2.
CSerialModuleConfig SequenceConfig()
{
    // SmallConfig starts with both ports in MODBUS mode and without groups, so the modes and
    // groups are set here before any sequence can name them.
    CSerialModuleConfig config = SmallConfig();
    config.nCom1Mode = CSerialModuleConfig::ModeProtocol;
    config.nCom2Mode = CSerialModuleConfig::ModeProtocol;
    config.groups.groups = { Group(1, "Poll"), Group(2, "Write"), Group(3, "Reset") };
    config.com1Sequence.entries = { Entry(2, 0) };
    return config;
}

HWND SequenceList(DialogScript& d) { return Editor(d).m_sequencePage.m_listSequence.m_hWnd; }

// The rows without their state marks.
std::vector<std::string> Rows(DialogScript& d)
{
    std::vector<std::string> rows = ListRows(SequenceList(d));
    // ListRows puts a two-character state mark before each row. A row shorter than that would make
    // substr throw std::out_of_range.
    for (std::string& row : rows)
        row = row.substr(2);
    return rows;
}

int SelectedRow(DialogScript& d)
{
    // Starting at -1 makes the search include row 0. The result is -1 when no row is selected,
    // which the tests use as their "none" value.
    return static_cast<int>(
        SendMessage(SequenceList(d), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ClickRow(DialogScript& d, int row) { Input::Click(RowPoint(SequenceList(d), row)); }

// The buttons are children of the page window and not of the editor dialog, so a second
// DialogScript is put around the page to find them by id.
void PageClick(DialogScript& d, int id) { DialogScript(Editor(d).m_sequencePage.m_hWnd).Click(id); }

std::vector<std::string> ComboEntries(HWND combo)
{
    std::vector<std::string> entries;
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so an entry has to fit in 127 characters and the
        // terminator.
        char text[128] {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

// Clicks Add on the page; the Add Group dialog picks the given entries ("" leaves a box alone) and ends with OK.
Step AddGroup(const std::string& execute, const std::string& error, std::vector<std::string>* executeBox = nullptr,
    std::vector<std::string>* errorBox = nullptr)
{
    // The step runs long after AddGroup has returned, so everything is captured by value. The two
    // vector pointers are copied as well, and what they point to must live until RunEditor
    // returns.
    return [=](DialogScript& d) {
        // Queued before the click below, because the dialog opens inside that click and its script
        // has to be waiting by then.
        DialogScript::Expect(kAddGroupCaption, [=](DialogScript& a) {
            // Both boxes are read before anything is picked, so the vectors hold what the dialog
            // offers when it opens.
            if (executeBox != nullptr)
                *executeBox = ComboEntries(a.Item(IDC_ADD_GROUP_EXECUTE));
            if (errorBox != nullptr)
                *errorBox = ComboEntries(a.Item(IDC_ADD_GROUP_ERROR));
            if (!execute.empty())
                a.Pick(IDC_ADD_GROUP_EXECUTE, execute);
            if (!error.empty())
                a.Pick(IDC_ADD_GROUP_ERROR, error);
            a.Ok();
        });
        PageClick(d, IDC_SEQUENCE_ADD);
    };
}

using Rowset = std::vector<std::string>;

TEST(ProtocolSequencePage, AddOffersGroupsThePortDoesNotExecuteYet)
{
    CSerialModuleConfig config = SequenceConfig();
    std::vector<std::string> com1Execute, com1Error, com2Execute;
    Rowset com1Rows, com2Rows;
    const INT_PTR result = RunEditor(config,
        { [](DialogScript& d) { ClickItem(d, kPort1Sequence); },
            AddGroup("3-Reset", "2-Write", &com1Execute, &com1Error),
            [&](DialogScript& d) {
                // Read one step after the Add, when the dialog has closed, and before the click
                // that changes to the other port.
                com1Rows = Rows(d);
                ClickItem(d, kPort2Sequence);
            },
            AddGroup("2-Write", "", &com2Execute),
            [&](DialogScript& d) {
                com2Rows = Rows(d);
                d.Ok();
            } });
    ASSERT_EQ(result, IDOK);
    // Group 2 is missing because COM1 already executes it. The error box still offers it, along
    // with an empty entry for no error group.
    EXPECT_EQ(com1Execute, (std::vector<std::string> { "1-Poll", "3-Reset" }));
    EXPECT_EQ(com1Error, (std::vector<std::string> { "", "1-Poll", "2-Write", "3-Reset" }));
    // The filter works per port: COM2 starts with an empty sequence, so it is offered groups 2 and
    // 3 although COM1 executes both by now.
    EXPECT_EQ(com2Execute, (std::vector<std::string> { "1-Poll", "2-Write", "3-Reset" }));
    EXPECT_EQ(com1Rows, (Rowset { "1 | 2 - Write | ", "2 | 3 - Reset | 2 - Write" }));
    EXPECT_EQ(com2Rows, (Rowset { "1 | 2 - Write | " }));
    ASSERT_EQ(config.com1Sequence.entries.size(), 2u);
    EXPECT_EQ(config.com1Sequence.entries[1].wGroupId, 3);
    EXPECT_EQ(config.com1Sequence.entries[1].wErrorGroupId, 2);
    ASSERT_EQ(config.com2Sequence.entries.size(), 1u);
    // The error box was left alone, and that is stored as 0.
    EXPECT_EQ(config.com2Sequence.entries[0].wErrorGroupId, 0);
}

TEST(ProtocolSequencePage, AddWithoutExecuteGroupOrByCancelAddsNothing)
{
    for (bool cancel : { false, true }) {
        SCOPED_TRACE(cancel ? "cancel" : "only an error group");
        CSerialModuleConfig config = SequenceConfig();
        // Copied first, because RunEditor overwrites config after OK.
        const CSerialModuleConfig before = config;
        Rowset rows;
        RunEditor(config,
            { [](DialogScript& d) { ClickItem(d, kPort1Sequence); },
                [cancel](DialogScript& d) {
                    DialogScript::Expect(kAddGroupCaption, [cancel](DialogScript& a) {
                        // The error group is picked in both runs. The cancel run also picks an
                        // execute group, so there only Cancel can be the reason that nothing is
                        // added.
                        a.Pick(IDC_ADD_GROUP_ERROR, "3-Reset");
                        if (cancel) {
                            a.Pick(IDC_ADD_GROUP_EXECUTE, "1-Poll");
                            a.Cancel();
                        } else {
                            a.Ok();
                        }
                    });
                    PageClick(d, IDC_SEQUENCE_ADD);
                },
                [&](DialogScript& d) {
                    rows = Rows(d);
                    d.Ok();
                } });
        EXPECT_EQ(rows, (Rowset { "1 | 2 - Write | " }));
        // The editor's OK fills the MODBUS status addresses of its own; sequences and groups stay as they were.
        for (const std::string& path : testsupport::DumpDifferences(
                 testsupport::DumpSerialConfig(before), testsupport::DumpSerialConfig(config)))
            EXPECT_NE(path.find("Modbus"), std::string::npos) << path;
    }
}

TEST(ProtocolSequencePage, UpDownAndDeleteMoveTheSelection)
{
    struct Case {
        const char* name;
        int row;      // clicked row, -1 none
        int button;   // clicked button
        Rowset rows;  // list afterwards
        int selected; // selected row afterwards
    };
    // These rows match the entries set in the loop: Entry(2, 3) becomes "2 | 2 - Write | 3 -
    // Reset". The first column is the position, so it is renumbered after a move or a delete,
    // while the error group travels with its entry.
    const Rowset start { "1 | 1 - Poll | ", "2 | 2 - Write | 3 - Reset", "3 | 3 - Reset | 1 - Poll" };
    // The selection follows a moved entry: "up" on row 1 ends with row 0 selected. After a delete
    // it keeps its index if a row is still there, so deleting row 1 of three selects the former
    // row 2, and deleting row 2 falls back to row 1.
    const Case cases[] = {
        { "up on the first", 0, IDC_SEQUENCE_UP, start, 0 },
        { "down on the last", 2, IDC_SEQUENCE_DOWN, start, 2 },
        { "up", 1, IDC_SEQUENCE_UP, { "1 | 2 - Write | 3 - Reset", "2 | 1 - Poll | ", start[2] }, 0 },
        { "down", 0, IDC_SEQUENCE_DOWN, { "1 | 2 - Write | 3 - Reset", "2 | 1 - Poll | ", start[2] }, 1 },
        { "delete inside", 1, IDC_SEQUENCE_DELETE, { start[0], "2 | 3 - Reset | 1 - Poll" }, 1 },
        { "delete the last", 2, IDC_SEQUENCE_DELETE, { start[0], start[1] }, 1 },
        { "delete without selection", -1, IDC_SEQUENCE_DELETE, start, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSerialModuleConfig config = SequenceConfig();
        config.com1Sequence.entries = { Entry(1, 0), Entry(2, 3), Entry(3, 1) };
        Rowset rows;
        // -2 is neither a row nor the -1 for no selection, so the comparison fails if the reading
        // step never ran.
        int selected = -2;
        RunEditor(config,
            { [](DialogScript& d) { ClickItem(d, kPort1Sequence); },
                [&](DialogScript& d) {
                    // Without a click the list has no selection, which is the state the last case
                    // needs.
                    if (c.row >= 0)
                        ClickRow(d, c.row);
                    PageClick(d, c.button);
                },
                [&](DialogScript& d) {
                    rows = Rows(d);
                    selected = SelectedRow(d);
                    d.Ok();
                } });
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST(ProtocolSequencePage, DeletingTheOnlyRowLeavesNoSelection)
{
    CSerialModuleConfig config = SequenceConfig();
    // Filled with a dummy row so that the check for an empty list fails if the reading step never
    // ran.
    Rowset rows { "x" };
    int selected = -2;
    RunEditor(config,
        { [](DialogScript& d) { ClickItem(d, kPort1Sequence); }, [](DialogScript& d) { ClickRow(d, 0); },
            [](DialogScript& d) { PageClick(d, IDC_SEQUENCE_DELETE); },
            [&](DialogScript& d) {
                rows = Rows(d);
                selected = SelectedRow(d);
                d.Ok();
            } });
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(selected, -1);
    EXPECT_TRUE(config.com1Sequence.entries.empty());
}

TEST(ProtocolSequencePage, EntriesNamingNoGroupAreMarked)
{
    CSerialModuleConfig config = SequenceConfig();
    // Only groups 1 to 3 exist, so 9 is an unknown execute group and 7 an unknown error group.
    config.com2Sequence.entries = { Entry(9, 0), Entry(1, 7) };
    Rowset rows;
    RunEditor(config,
        { [](DialogScript& d) { ClickItem(d, kPort2Sequence); },
            [&](DialogScript& d) {
                rows = Rows(d);
                d.Ok();
            } });
    // An unknown id keeps its number and shows "?" for the name. The error id 0 of the first entry
    // gets no mark, since it stands for none.
    EXPECT_EQ(rows, (Rowset { "1 | 9 - ? | ", "2 | 1 - Poll | 7 - ?" }));
}

} // namespace
