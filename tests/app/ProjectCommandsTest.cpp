// The PROJECT menu's network commands as the user gives them: Add, Copy, Paste, Delete and Properties, with the
// network Properties dialog's layout, range checks and position conflicts.
#include "ProjectTreeFixture.h"

#include "app/NetworkPropertiesDlg.h"
#include "app/TessarinView.h"
#include "model/HostLaunchInfo.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace apptest;
using Dlg = CNetworkPropertiesDlg;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;


// What a dialog step types and picks; empty fields are left as the dialog shows them.
struct Entry {
    // Each field is text, even the numbers, so a step can type something that is no number, such
    // as "abc". Since empty means untouched, an Entry can't clear a field.
    std::string module {}, mode {}, rack {}, slot {}, unit {}, node {};
};

// Picks the module before it types, because the module decides whether the rack and slot rows or
// the unit row is shown. A step for the small family therefore names its module first, unless the
// dialog already opens on it.
void Enter(DialogScript& d, const Entry& e)
{
    if (!e.module.empty())
        d.Pick(IDC_MODULE, e.module);
    if (!e.mode.empty())
        d.Pick(IDC_MODE, e.mode);
    const std::pair<int, const std::string*> edits[] = { { IDC_RACK, &e.rack }, { IDC_SLOT, &e.slot },
        { IDC_UNIT, &e.unit }, { IDC_NODE_ID, &e.node } };
    for (const auto& [id, text] : edits) {
        if (!text->empty())
            d.Type(id, *text);
    }
}

// Reads the selected list item through window messages and gives an empty string when nothing is
// selected, as CB_GETCURSEL then returns -1.
std::string ComboText(DialogScript& d, int id)
{
    const HWND combo = d.Item(id);
    const LRESULT index = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return "";
    // CB_GETLBTEXT takes no buffer size, so the combo's items have to fit in 63 characters and the
    // terminator.
    char text[64] = {};
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Converts the control's screen rectangle to the dialog's client coordinates. Rectangles taken in
// different dialog steps can then be compared without regard to where the dialog stands on the
// screen.
CRect ClientRectOf(DialogScript& d, int id)
{
    CRect rect;
    ::GetWindowRect(d.Item(id), &rect);
    ::MapWindowPoints(nullptr, d.Dialog(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class ProjectCommandsTest : public ProjectTreeInputTest {
protected:
    std::vector<CNetworkConfig*>& Networks() { return Document().m_networks; }

    // SendMessage returns after the command has run, including its modal dialogs and message
    // boxes, so their scripts must be queued before this call. The pump then handles what the
    // command posted.
    void Command(UINT id)
    {
        View().SendMessage(WM_COMMAND, id);
        testsupport::Pump();
    }

    // Runs the command with one dialog step that enters the values and presses OK.
    void CommandWith(UINT id, const Entry& entry)
    {
        DialogScript::Expect("Properties", [entry](DialogScript& d) {
            Enter(d, entry);
            d.Ok();
        });
        Command(id);
    }

    // Networks listed as the user left them: in the document and in the tree, and the first one selected.
    void List(std::initializer_list<std::array<int, 5>> networks)
    {
        // The five numbers are model, rack, slot, mode and node address. Model 0 is ZR40DNET-3C
        // and 1 is KMQDNET-LX; mode 0 is Master, 1 Slave and 2 undecided; address -1 is unknown.
        // For the small family the slot is the unit less one, so { 1, 1, 0, 1, 2 } is a slave with
        // unit 1 and node 2.
        for (const auto& n : networks)
            AddNetwork(n[0], n[1], n[2], n[3], n[4]);
        g_selectedNetwork = 0;
        Fill();
        // Cleared last, so that a modified document later in the test is the work of the command
        // under test and not of this setup.
        Document().SetModifiedFlag(FALSE);
    }

    HTREEITEM SelectedItem() { return Tree().GetSelectedItem(); }
    std::string SelectedText() { return std::string(Tree().GetItemText(SelectedItem())); }
};

TEST_F(ProjectCommandsTest, AddFromTheMenuOffersTheModuleFirstThenOnlyTheProjectsFamily)
{
    Fill();
    // A right click on the empty list, PROJECT > Add.
    CRect client;
    Tree().GetClientRect(&client);
    // The menu choice and the dialog step are queued before the click, because the click opens the
    // menu and the dialog follows from it.
    testsupport::MenuScript::ChooseId(ID_PROJECT_ADD);
    DialogScript::Expect("Properties", [](DialogScript& d) {
        EXPECT_TRUE(d.Enabled(IDC_MODULE));
        EXPECT_EQ(ComboText(d, IDC_MODULE), "ZR40DNET-3C");
        // Both modules are on offer while the project has no network; the second Add below finds
        // the combo disabled.
        EXPECT_EQ(::SendMessage(d.Item(IDC_MODULE), CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(ComboText(d, IDC_MODE), "Master");
        EXPECT_EQ(d.Text(IDC_RACK), "1");
        EXPECT_EQ(d.Text(IDC_SLOT), "0");
        EXPECT_EQ(d.Text(IDC_NODE_ID), "0");
        Enter(d, { .slot = "3", .node = "5" });
        d.Ok();
    });
    // The point lies 10 pixels above the bottom edge of the tree, well away from the root item at
    // its top.
    testsupport::Input::Click(testsupport::Input::At(Tree().m_hWnd, 10, client.bottom - 10),
        testsupport::MouseButton::Right);
    testsupport::Pump();

    ASSERT_EQ(Networks().size(), 1u);
    const CNetworkConfig& first = *Networks()[0];
    EXPECT_EQ(first.m_nModel, 0);
    EXPECT_EQ(first.m_nScannerMode, CNetworkConfig::Master);
    EXPECT_EQ(first.m_nSlot, 3);
    EXPECT_EQ(first.m_nScannerAddress, 5);
    EXPECT_EQ(std::string(first.m_strName), "ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 5 .");
    // A modular network takes a block of 1000: inputs from its start, outputs 500 later. The first
    // gets 1000 and 1500, the next 2000 and 2500.
    EXPECT_EQ(first.m_nSlaveInStart, 1000);
    EXPECT_EQ(first.m_nSlaveOutStart, 1500);
    EXPECT_EQ(g_selectedNetwork, 0);
    EXPECT_TRUE(Document().IsModified());

    // The second network: the family is fixed; its item reads before the first one's, and is selected.
    Document().SetModifiedFlag(FALSE);
    DialogScript::Expect("Properties", [](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_MODULE));
        EXPECT_EQ(ComboText(d, IDC_MODULE), "ZR40DNET-3C");
        Enter(d, { .mode = "Slave", .slot = "1", .node = "7" });
        d.Ok();
    });
    Command(ID_PROJECT_ADD);
    ASSERT_EQ(Networks().size(), 2u);
    EXPECT_EQ(Networks()[1]->m_nSlaveInStart, 2000);
    EXPECT_EQ(Networks()[1]->m_nSlaveOutStart, 2500);
    // The index follows the order in the document, where the new network is last, and not the
    // order in the tree, where slot 1 stands before slot 3.
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_TRUE(Document().IsModified());
    // An item's data is rack * 256 + slot, and the items are sorted by it: rack 1, slot 1 gives
    // 257 and slot 3 gives 259. The root carries 65535.
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Slave , Rack 1 , Slot 1 , Node Address 7 . data=257 image=1/1 [selected]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 5 . data=259 image=1/1\n");
    // Zero here means that each queued menu, dialog and message box step was really used; a dialog
    // that failed to open would leave its step behind.
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

TEST_F(ProjectCommandsTest, SmallFamilyNetworksAreKeptByUnitWithEveryStartLaidOutAgain)
{
    Fill();
    CommandWith(ID_PROJECT_ADD, { .module = "KMQDNET-LX", .mode = "Slave", .unit = "2", .node = "4" });
    ASSERT_EQ(Networks().size(), 1u);
    // The dialog's unit 2 is stored as slot 1 in rack 1, so both families share the same position
    // fields.
    EXPECT_EQ(Networks()[0]->m_nModel, 1);
    EXPECT_EQ(Networks()[0]->m_nSlot, 1);
    EXPECT_EQ(Networks()[0]->m_nRack, 1);
    EXPECT_EQ(SelectedText(), "KMQDNET-LX , Slave , UnitID 2 , Node Address 4 .");
    // A small family slave starts at 6250 + 500 * slot for inputs and 6000 + 500 * slot for
    // outputs, so slot 1 gives 6750 and 6500. The position decides, not the order of adding.
    EXPECT_EQ(Networks()[0]->m_nSlaveInStart, 6750);
    EXPECT_EQ(Networks()[0]->m_nSlaveOutStart, 6500);

    // The same unit again is refused until another is typed.
    DialogScript::Expect("Properties", [](DialogScript& d) {
        EXPECT_TRUE(d.Visible(IDC_UNIT));
        Enter(d, { .unit = "2" });
        d.Ok();
    });
    // The scripts are queued in the order the user meets them: OK in the dialog, the conflict box,
    // then the same dialog once more, still open. The second dialog step is no second Add.
    MessageBoxScript::Expect(IDS_UNIT_CONFLICT);
    DialogScript::Expect("Properties", [](DialogScript& d) {
        Enter(d, { .unit = "1", .node = "2" });
        d.Ok();
    });
    Command(ID_PROJECT_ADD);
    ASSERT_EQ(Networks().size(), 2u);
    EXPECT_EQ(Networks()[1]->m_nSlot, 0);
    // Unit 1 is slot 0, with the bases 6250 and 6000. This network is not entered as a slave, and
    // its starts lie 37 higher, at 6287 and 6037.
    EXPECT_EQ(Networks()[1]->m_nSlaveInStart, 6287);
    EXPECT_EQ(Networks()[1]->m_nSlaveOutStart, 6037);
    // Adding a lower unit leaves the earlier network's start alone, since that depends on its own
    // unit and mode.
    EXPECT_EQ(Networks()[0]->m_nSlaveInStart, 6750);
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_EQ(SelectedItem(), Tree().GetChildItem(Tree().GetRootItem())); // unit 1 reads first
}

TEST_F(ProjectCommandsTest, ATakenRackAndSlotKeepsTheDialogOpenAndCancelAddsNothing)
{
    List({ { 0, 1, 3, 0, 1 } });
    DialogScript::Expect("Properties", [](DialogScript& d) {
        // The rack is left at the 1 the dialog offers, so slot 3 alone is enough to meet the
        // listed network at rack 1, slot 3.
        Enter(d, { .slot = "3", .node = "9" });
        d.Ok();
    });
    MessageBoxScript::Expect(IDS_RACK_SLOT_CONFLICT);
    DialogScript::Expect("Properties", [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SLOT), "3"); // the user's values stay
        EXPECT_EQ(d.Text(IDC_NODE_ID), "9");
        d.Cancel();
    });
    Command(ID_PROJECT_ADD);
    EXPECT_EQ(Networks().size(), 1u);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

TEST_F(ProjectCommandsTest, ValuesOutOfRangeOrNotNumbersKeepTheDialogOpenOnTheirField)
{
    Fill();
    // Slot 12, node 64 and unit 9 are the first values past their upper limits. The text "abc"
    // fails earlier, when it is read as a number, and so gets the message without a range.
    struct Case {
        Entry entry;
        int field;
        const char* message;
    } cases[] = {
        { { .slot = "12" }, IDC_SLOT, "Please enter an integer between 0 and 11." },
        { { .node = "64" }, IDC_NODE_ID, "Please enter an integer between 0 and 63." },
        { { .module = "KMQDNET-LX", .unit = "9" }, IDC_UNIT, "Please enter an integer between 1 and 8." },
        { { .node = "abc" }, IDC_NODE_ID, "Please enter an integer." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The dialog runs by itself here, without the view's command, so what is tested is its own
        // data exchange and no position conflict can arise.
        Dlg dlg;
        DialogScript::Expect("Properties", [&](DialogScript& d) {
            Enter(d, c.entry);
            d.Ok();
        });
        // These are MFC's standard texts for dialog data validation, so the script matches the
        // wording and not one of the program's string ids.
        MessageBoxScript::ExpectText(c.message);
        DialogScript::Expect("Properties", [&](DialogScript& d) {
            // MFC returns the focus to the control whose value failed, which shows the user the
            // field to correct.
            EXPECT_EQ(d.Focus(), c.field);
            d.Cancel();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Checked inside the loop, so that a step left over from one case can't be taken by the
        // next one's dialog.
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    }
}

TEST_F(ProjectCommandsTest, TheModuleChoosesRackAndSlotOrUnitAndTheModeRowsPlace)
{
    Fill();
    CRect modularLabel;
    CRect modularCombo;
    Dlg dlg;
    // Three steps run in one DoModal. A step ends by picking a module, and the next one sees the
    // layout that the pick produced.
    DialogScript::Expect("Properties", [&](DialogScript& d) {
        for (const int id : { IDC_RACK_LABEL, IDC_RACK, IDC_SLOT_LABEL, IDC_SLOT })
            EXPECT_TRUE(d.Visible(id)) << id;
        for (const int id : { IDC_UNIT_LABEL, IDC_UNIT })
            EXPECT_FALSE(d.Visible(id)) << id;
        // The modular layout is the reference; the later steps compare their positions with these
        // two rectangles.
        modularLabel = ClientRectOf(d, IDC_MODE_LABEL);
        modularCombo = ClientRectOf(d, IDC_MODE);
        d.Pick(IDC_MODULE, "KMQDNET-LX");
    });
    DialogScript::Expect("Properties", [&](DialogScript& d) {
        for (const int id : { IDC_RACK_LABEL, IDC_RACK, IDC_SLOT_LABEL, IDC_SLOT })
            EXPECT_FALSE(d.Visible(id)) << id;
        for (const int id : { IDC_UNIT_LABEL, IDC_UNIT })
            EXPECT_TRUE(d.Visible(id)) << id;
        EXPECT_EQ(ClientRectOf(d, IDC_MODE_LABEL), modularLabel + CPoint(0, 10));
        // Just the combo's corner is compared, so its size may differ between the layouts. The
        // label is compared as a whole rectangle.
        EXPECT_EQ(ClientRectOf(d, IDC_MODE).TopLeft(), modularCombo.TopLeft() + CPoint(0, 10));
        d.Pick(IDC_MODULE, "ZR40DNET-3C");
    });
    DialogScript::Expect("Properties", [&](DialogScript& d) {
        EXPECT_TRUE(d.Visible(IDC_SLOT));
        EXPECT_FALSE(d.Visible(IDC_UNIT));
        // Back at the modular module the row is exactly where it began, so the shift of 10 pixels
        // doesn't add up with repeated picks.
        EXPECT_EQ(ClientRectOf(d, IDC_MODE_LABEL), modularLabel);
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    // Opened for the small family, with a unit the modular ranges would refuse in the hidden rows.
    Dlg small;
    small.m_nModule = 1;
    // Slot 14 is above the modular limit of 11. OK must still succeed, so the range check has to
    // pass over rows that are hidden for the small family.
    small.m_nSlot = 14;
    small.m_nUnit = 8;
    DialogScript::Expect("Properties", [&](DialogScript& d) {
        EXPECT_FALSE(d.Visible(IDC_SLOT));
        EXPECT_TRUE(d.Visible(IDC_UNIT));
        EXPECT_EQ(ClientRectOf(d, IDC_MODE_LABEL), modularLabel + CPoint(0, 10));
        d.Ok();
    });
    EXPECT_EQ(small.DoModal(), IDOK);
    EXPECT_EQ(small.m_nUnit, 8);
    // The hidden slot 14 doesn't come back: the dialog returns rack 1 and slot 0, and the choice
    // is in m_nUnit alone. Unit 8 would be slot 7, so turning the unit into a slot is left to the
    // dialog's caller.
    EXPECT_EQ(small.m_nSlot, 0);
    EXPECT_EQ(small.m_nRack, 1);
}

// A modular network with two nodes, edited parameters, a remote-I/O adapter station, a scanner name and settings.
CNetworkConfig& Populate(CNetworkConfig& network)
{
    // These values must differ from a new network's defaults, or a copy that lost them would go
    // unnoticed. A field added here needs its check in ExpectPopulated.
    network.m_strScannerName = "Line 4";
    network.m_nScanInterval = 25;
    network.m_nExpectedPacketRate = 90;
    network.m_nPolledInputSize = 16;
    network.m_bExtBaudEnable = 1;
    network.m_nExtBaudIndex = 3;
    // The canvas order holds node addresses, here 0 and 12, the same numbers that index m_nodes
    // below. The entry after them stays kEmpty, which ExpectPopulated checks as the end of the
    // list.
    network.m_canvasOrder[0] = 0;
    network.m_canvasOrder[1] = 12;
    network.m_selection[1] = 1;
    CNodeConfig& scanner = network.m_nodes[0];
    scanner.m_bIsScanner = 1;
    scanner.m_strName = "Scanner";
    CNodeConfig& adapter = network.m_nodes[12];
    adapter.m_nProductCode = CNodeConfig::kProductRemoteIoAdapter;
    adapter.m_strName = "Remote rack";
    adapter.m_bPolled = 1;
    adapter.m_nPollInSize = 6;
    adapter.m_nNodeFlag = 1;
    // A parameter keeps its number and its text separately, so both are set and both are checked.
    adapter.m_params[3].m_nValue = 77;
    adapter.m_params[3].m_strText = "77";
    adapter.m_station.nFirmwareVersion = 0x0102;
    adapter.m_station.modules[2].nConfigModuleId = 0x1234;
    std::strcpy(adapter.m_station.modules[2].szName, "DI16");
    return network;
}

// Checks the contents that a paste carries over. Slot, node address, name and start addresses are
// left out, because a paste can give the network new ones.
void ExpectPopulated(const CNetworkConfig& network)
{
    EXPECT_EQ(std::string(network.m_strScannerName), "Line 4");
    EXPECT_EQ(network.m_nScanInterval, 25);
    EXPECT_EQ(network.m_nExpectedPacketRate, 90);
    EXPECT_EQ(network.m_nPolledInputSize, 16);
    EXPECT_EQ(network.m_bExtBaudEnable, 1);
    EXPECT_EQ(network.m_nExtBaudIndex, 3);
    EXPECT_EQ(network.m_canvasOrder[1], 12);
    EXPECT_EQ(network.m_canvasOrder[2], CNetworkConfig::kEmpty);
    EXPECT_EQ(network.m_selection[1], 1);
    EXPECT_EQ(network.m_nodes[0].m_bIsScanner, 1);
    const CNodeConfig& adapter = network.m_nodes[12];
    EXPECT_EQ(std::string(adapter.m_strName), "Remote rack");
    EXPECT_EQ(adapter.m_nPollInSize, 6);
    EXPECT_EQ(adapter.m_nNodeFlag, 1);
    EXPECT_EQ(adapter.m_params[3].m_nValue, 77);
    EXPECT_EQ(std::string(adapter.m_params[3].m_strText), "77");
    EXPECT_EQ(adapter.m_station.modules[2].nConfigModuleId, 0x1234);
    EXPECT_STREQ(adapter.m_station.modules[2].szName, "DI16");
}

TEST_F(ProjectCommandsTest, PasteAsksForANewPositionAndCarriesWhatWasCopied)
{
    List({ { 0, 1, 2, 1, 3 }, { 0, 1, 4, 0, 1 } });
    Populate(*Networks()[0]);
    Command(ID_PROJECT_COPY);
    EXPECT_EQ(View().m_clipboard.bNetworkFull, 1);

    // Later changes and the deletion of the network leave the copy as it was.
    Networks()[0]->m_nodes[12].m_params[3].m_nValue = 5;
    // This change and the one before it reach into a node's parameters and a string. They would
    // show up in the pasted network if the clipboard merely pointed at the original.
    Networks()[0]->m_strScannerName = "changed";
    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDOK);
    Command(ID_PROJECT_DELETE);
    ASSERT_EQ(Networks().size(), 1u);

    // The question first; Cancel ends.
    MessageBoxScript::Expect(IDS_PASTE_QUESTION, IDCANCEL);
    Command(ID_PROJECT_PASTE);
    EXPECT_EQ(Networks().size(), 1u);

    // The dialog offers the copied position, which is free again.
    Document().SetModifiedFlag(FALSE);
    MessageBoxScript::Expect(IDS_PASTE_QUESTION, IDOK);
    DialogScript::Expect("Properties", [](DialogScript& d) {
        // One network is still in the project, so the module is fixed here just as it is for Add.
        EXPECT_FALSE(d.Enabled(IDC_MODULE));
        EXPECT_EQ(ComboText(d, IDC_MODE), "Slave");
        EXPECT_EQ(d.Text(IDC_SLOT), "2");
        EXPECT_EQ(d.Text(IDC_NODE_ID), "3");
        // The unit row is hidden for this module but still holds 1, a value within its range of 1
        // to 8.
        EXPECT_EQ(d.Text(IDC_UNIT), "1");
        Enter(d, { .slot = "6" });
        d.Ok();
    });
    Command(ID_PROJECT_PASTE);
    ASSERT_EQ(Networks().size(), 2u);
    const CNetworkConfig& pasted = *Networks()[1];
    EXPECT_EQ(pasted.m_nSlot, 6);
    EXPECT_EQ(pasted.m_nScannerMode, CNetworkConfig::Slave);
    EXPECT_EQ(pasted.m_nScannerAddress, 3);
    EXPECT_EQ(std::string(pasted.m_strName), "ZR40DNET-3C , Slave , Rack 1 , Slot 6 , Node Address 3 .");
    ExpectPopulated(pasted);
    // The next free block after the remaining network's.
    EXPECT_EQ(pasted.m_nSlaveInStart, Networks()[0]->m_nSlaveOutStart + 500);
    // Pasting follows the same spacing as Add: inputs 500 after the last network's output start,
    // outputs another 500 on.
    EXPECT_EQ(pasted.m_nSlaveOutStart, pasted.m_nSlaveInStart + 500);
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_EQ(SelectedText(), "ZR40DNET-3C , Slave , Rack 1 , Slot 6 , Node Address 3 .");
    EXPECT_TRUE(Document().IsModified());

    // The copy stays for a second Paste; the station is the copy's own.
    MessageBoxScript::Expect(IDS_PASTE_QUESTION, IDOK);
    // CommandWith queues the dialog step after the question above, which is the order in which
    // Paste shows them.
    CommandWith(ID_PROJECT_PASTE, { .slot = "7" });
    ASSERT_EQ(Networks().size(), 3u);
    ExpectPopulated(*Networks()[2]);
    EXPECT_NE(&Networks()[2]->m_nodes[12].m_station, &Networks()[1]->m_nodes[12].m_station);
    // Three networks and the root item.
    EXPECT_EQ(Tree().GetCount(), 4u);

    // A new document forgets the clipboard: Paste does nothing, without its question.
    Document().SetModifiedFlag(FALSE);
    // With the modified flag cleared, MFC has no unsaved changes to ask about, so no message box
    // is scripted for New.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    testsupport::Pump();
    ASSERT_TRUE(Networks().empty());
    // No step is queued for this Paste, so a question or a dialog would come unannounced.
    Command(ID_PROJECT_PASTE);
    Command(ID_PROJECT_COPY); // no network selected: nothing copied
    Command(ID_PROJECT_PASTE);
    EXPECT_TRUE(Networks().empty());
    EXPECT_EQ(View().m_clipboard.bNetworkFull, 0);
}

TEST_F(ProjectCommandsTest, TheFirstSmallFamilyNetworkPastedTakesTheStartsOfItsUnitAndMode)
{
    List({ { 1, 1, 0, 1, 2 } });
    Command(ID_PROJECT_COPY);
    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDOK);
    // Deleting the last network starts the document over yet keeps the clipboard, unlike the New
    // command, which empties it. The Paste below depends on that difference.
    Command(ID_PROJECT_DELETE); // the only network: a fresh document, the clipboard stays
    ASSERT_TRUE(Networks().empty());

    MessageBoxScript::Expect(IDS_PASTE_QUESTION, IDOK);
    DialogScript::Expect("Properties", [](DialogScript& d) {
        EXPECT_TRUE(d.Visible(IDC_UNIT));
        EXPECT_EQ(d.Text(IDC_UNIT), "1");
        Enter(d, { .unit = "3" });
        d.Ok();
    });
    Command(ID_PROJECT_PASTE);
    ASSERT_EQ(Networks().size(), 1u);
    // Unit 3 is slot 2, so the slave's starts are 6250 + 1000 = 7250 and 6000 + 1000 = 7000. They
    // come from the unit typed, not from the copied unit 1.
    EXPECT_EQ(Networks()[0]->m_nSlot, 2);
    EXPECT_EQ(Networks()[0]->m_nScannerMode, CNetworkConfig::Slave);
    EXPECT_EQ(Networks()[0]->m_nSlaveInStart, 7250);
    EXPECT_EQ(Networks()[0]->m_nSlaveOutStart, 7000);
    EXPECT_EQ(SelectedText(), "KMQDNET-LX , Slave , UnitID 3 , Node Address 2 .");
}

TEST_F(ProjectCommandsTest, DeleteAsksThenRemovesTheSelectedNetworksItem)
{
    // Three masters in slots 0, 1 and 2 with node addresses 1, 2 and 3, so an item can be told by
    // either number after the indexes have shifted.
    List({ { 0, 1, 0, 0, 1 }, { 0, 1, 1, 0, 2 }, { 0, 1, 2, 0, 3 } });

    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDCANCEL);
    Command(ID_PROJECT_DELETE);
    EXPECT_EQ(Networks().size(), 3u);

    // The root selected: nothing, after the question.
    Tree().SelectItem(Tree().GetRootItem());
    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDOK);
    Command(ID_PROJECT_DELETE);
    EXPECT_EQ(Networks().size(), 3u);
    EXPECT_FALSE(Document().IsModified());

    // Network 1: the deletion leaves network 0 selected, although the tree's selection would move on to the item
    // after the deleted one.
    Tree().SelectItem(Tree().GetNextSiblingItem(Tree().GetChildItem(Tree().GetRootItem())));
    // Selecting a tree item must update the global index, since Delete removes the network it
    // names. If that failed, the checks below would be about the wrong network.
    ASSERT_EQ(g_selectedNetwork, 1);
    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDOK);
    Command(ID_PROJECT_DELETE);
    ASSERT_EQ(Networks().size(), 2u);
    EXPECT_EQ(g_selectedNetwork, 0);
    // 0x100 is rack 1, slot 0: the tree's selection has to agree with the global index and not
    // just stay where the deletion left it.
    EXPECT_EQ(Tree().GetItemData(SelectedItem()), 0x100u);
    EXPECT_TRUE(Document().IsModified());

    // Network 0: the selection stays at 0, which now names the network of slot 2, and its item is selected.
    Document().SetModifiedFlag(FALSE);
    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDOK);
    // Removing index 0 moves the network of slot 2 down from index 1 to 0. Its data stays 258,
    // because the item is keyed by position and not by index.
    Command(ID_PROJECT_DELETE);
    EXPECT_EQ(g_selectedNetwork, 0);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 2 , Node Address 3 . data=258 image=1/1 [selected]\n");

    // The only network: the document starts over, unmodified, its list keeps the root.
    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDOK);
    Command(ID_PROJECT_DELETE);
    EXPECT_TRUE(Networks().empty());
    EXPECT_EQ(g_selectedNetwork, -1);
    EXPECT_FALSE(Document().IsModified());
    // The root is no longer marked as expanded, since it has no children left.
    EXPECT_EQ(Dump(), "Project List data=65535 image=0/0\n");

    // Nothing left to delete: only the question.
    MessageBoxScript::Expect(IDS_DELETE_QUESTION, IDOK);
    Command(ID_PROJECT_DELETE);
    EXPECT_EQ(Dump(), "Project List data=65535 image=0/0\n");
}

TEST_F(ProjectCommandsTest, PropertiesShowTheNetworkAndMoveItsItemToItsNewPlace)
{
    List({ { 0, 1, 1, 1, -1 }, { 0, 1, 5, 2, 3 } });

    // A slave with an unknown address: Mode "Slave", Node ID 0; its own position is no conflict.
    DialogScript::Expect("Properties", [](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_MODULE));
        EXPECT_EQ(ComboText(d, IDC_MODE), "Slave");
        EXPECT_EQ(d.Text(IDC_NODE_ID), "0");
        EXPECT_EQ(d.Text(IDC_SLOT), "1");
        d.Ok();
    });
    Command(ID_PROJECT_PROPERTIES);
    EXPECT_EQ(Networks()[0]->m_nScannerMode, CNetworkConfig::Slave);
    // OK without typing still changes the network: the unknown address -1 was shown as 0 and is
    // stored as 0, which is why the document counts as modified.
    EXPECT_EQ(Networks()[0]->m_nScannerAddress, 0);
    EXPECT_TRUE(Document().IsModified());

    // The undecided mode shows as Master; a new slot re-keys the item, which moves after the other one.
    Document().SetModifiedFlag(FALSE);
    // The index is set directly while the tree still has the other item selected. Properties goes
    // by this index, and the dump below shows the tree's selection following it.
    g_selectedNetwork = 1;
    DialogScript::Expect("Properties", [](DialogScript& d) {
        EXPECT_EQ(ComboText(d, IDC_MODE), "Master");
        Enter(d, { .slot = "0" });
        d.Ok();
    });
    Command(ID_PROJECT_PROPERTIES);
    // The slot goes from 5 to 0 and the key from 261 to 256. That is below the other item's 257,
    // so the edited item now reads first.
    EXPECT_EQ(Networks()[1]->m_nSlot, 0);
    EXPECT_EQ(Networks()[1]->m_nScannerMode, CNetworkConfig::Master);
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 0 , Node Address 3 . data=256 image=1/1 [selected]\n"
        "  ZR40DNET-3C , Slave , Rack 1 , Slot 1 , Node Address 0 . data=257 image=1/1\n");

    // Another network's position is refused.
    DialogScript::Expect("Properties", [](DialogScript& d) {
        Enter(d, { .slot = "1" });
        d.Ok();
    });
    MessageBoxScript::Expect(IDS_RACK_SLOT_CONFLICT);
    // After the refusal the dialog is still open, and Cancel leaves the network at slot 0.
    DialogScript::Expect("Properties", [](DialogScript& d) { d.Cancel(); });
    Command(ID_PROJECT_PROPERTIES);
    EXPECT_EQ(Networks()[1]->m_nSlot, 0);

    // Nothing selected: nothing.
    g_selectedNetwork = -1;
    // With index -1 the command returns without a dialog, so none is scripted.
    Command(ID_PROJECT_PROPERTIES);
}

TEST_F(ProjectCommandsTest, SmallFamilyPropertiesLayTheStartsOutAgain)
{
    List({ { 1, 1, 0, 0, 1 }, { 1, 1, 1, 0, 2 } });
    CTessarinView::NextStartAddress(Networks());
    g_selectedNetwork = 1;
    DialogScript::Expect("Properties", [](DialogScript& d) {
        // Slot 1 is shown as unit 2.
        EXPECT_EQ(d.Text(IDC_UNIT), "2");
        Enter(d, { .mode = "Slave", .unit = "4" });
        d.Ok();
    });
    Command(ID_PROJECT_PROPERTIES);
    const CNetworkConfig& network = *Networks()[1];
    EXPECT_EQ(network.m_nSlot, 3);
    EXPECT_EQ(network.m_nScannerMode, CNetworkConfig::Slave);
    // Unit 4 is slot 3, and 3 * 500 = 1500 is added to the slave bases, which gives 7750 and 7500.
    // Changing the mode to Slave also drops the 37 that a master has.
    EXPECT_EQ(network.m_nSlaveInStart, 6250 + 1500);
    EXPECT_EQ(network.m_nSlaveOutStart, 6000 + 1500);
    EXPECT_EQ(SelectedText(), "KMQDNET-LX , Slave , UnitID 4 , Node Address 2 .");
}

TEST_F(ProjectCommandsTest, UnderTheHostNewAndEditedNetworksAreComparedWithItsModules)
{
    // This flag is global and turns on the comparison with the host's modules. It is set before
    // the list is filled and put back at the end of the test.
    HostLaunchInfo.launchedByHost = 1;
    Fill();
    const auto host = [](int slot, int mode, int address) {
        HostModuleEntry entry;
        entry.nSlot = static_cast<BYTE>(slot);
        entry.nScannerMode = static_cast<BYTE>(mode);
        entry.nScannerAddress = address;
        return entry;
    };
    // Two modules at slot 2 (the last decides) and one at slot 3.
    Document().m_hostModules = { host(2, 1, 5), host(2, 0, 5), host(3, 0, 0) };

    // Slot 2 agrees with the last module in mode and address, giving state 0. Slot 3 has a module,
    // but with address 0 instead of 4, giving state 1. Slot 4 has no module, giving state 4. The
    // tree shows the states as images 1, 2 and 9.
    struct Case {
        Entry entry;
        int state;
        int image;
    } cases[] = {
        { { .slot = "2", .node = "5" }, 0, 1 },
        { { .slot = "3", .node = "4" }, 1, 2 },
        { { .slot = "4", .node = "5" }, 4, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.slot);
        // The networks add up over the loop, so the cases need different slots. Afterwards index 1
        // is the network at slot 3, which the Properties part edits.
        CommandWith(ID_PROJECT_ADD, c.entry);
        const CNetworkConfig& added = *Networks().back();
        EXPECT_EQ(added.m_nHostMatch, c.state);
        int image = -1;
        int selectedImage = -1;
        Tree().GetItemImage(SelectedItem(), image, selectedImage);
        EXPECT_EQ(image, c.image);
    }

    // Properties: a host module at the new position is enough.
    g_selectedNetwork = 1;
    CommandWith(ID_PROJECT_PROPERTIES, { .slot = "5" });
    EXPECT_EQ(Networks()[1]->m_nHostMatch, 4);
    // Back at slot 3 the address is still 4 and the module's still 0. Add gave state 1 for this
    // pair, but Properties compares the position alone and gives 0.
    CommandWith(ID_PROJECT_PROPERTIES, { .slot = "3" });
    EXPECT_EQ(Networks()[1]->m_nHostMatch, 0);
    // Later tests in the same process would otherwise run as if started by the host. The checks
    // above are EXPECTs, which carry on after a failure, so this line is still reached; an ASSERT
    // would return before it.
    HostLaunchInfo.launchedByHost = 0;
}

} // namespace
