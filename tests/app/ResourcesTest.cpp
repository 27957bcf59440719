// The program's own resources: the frame's menu and keys, and the string ranges the framework leaves to it.
#include "afx/afx.h"

#include "resources/resource.h"
#include "support/MenuScript.h"
#include "win/resourcedata.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The framework's string table is declared here so that the first test can read its entries
// directly. LoadString gives the text of an id but not the list of ids the framework defines.
const win::ResourceModuleData& VeltraneResources_afx();

namespace {

TEST(AppResources, TheFrameworkKeepsItsTextsOutOfTheProgramsRanges)
{
    const win::ResourceModuleData& framework = VeltraneResources_afx();
    for (size_t i = 0; i < framework.stringCount; ++i) {
        // Both ranges include their ends, so 61447 and 61690 are already forbidden. The id 61714
        // loaded further down lies beyond the second range and may therefore come from the
        // framework. EXPECT lets the loop go on, so one run names each offending id.
        const UINT id = framework.strings[i].id;
        EXPECT_FALSE((id >= 61447 && id <= 61477) || (id >= 61544 && id <= 61690)) << id;
    }
    // The data-exchange messages stay where the dialogs expect them.
    CString text;
    ASSERT_TRUE(text.LoadString(61714));
    EXPECT_EQ(std::string(text), "Please enter an integer between %1 and %2.");
    ASSERT_TRUE(text.LoadString(AFX_IDS_ALLFILTER));
    EXPECT_EQ(std::string(text), "All Files (*.*)");
}

TEST(AppResources, TheMenuBarHasSevenPopupsWithSetupSixth)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    const testsupport::MenuSnapshot snapshot = testsupport::MenuScript::Snapshot(menu.GetSafeHmenu());
    std::vector<std::string> labels;
    // Only the top level is collected, in bar order. Comparing the whole vector checks the count,
    // the labels and their order at once, which puts "Setup" at index 5.
    for (const auto& item : snapshot.items)
        labels.push_back(item.label);
    EXPECT_EQ(labels, (std::vector<std::string> { "File", "Edit", "View", "Network", "Tools", "Setup", "Help" }));
    const auto* statusBar = snapshot.FindPath("View/Toolbar/Status Bar");
    ASSERT_NE(statusBar, nullptr);
    EXPECT_EQ(statusBar->id, static_cast<UINT>(ID_VIEW_STATUSBAR));
    EXPECT_EQ(snapshot.Find(ID_RESERVED_COMMAND), nullptr); // handled by the view, shown nowhere
    // Each id has to be somewhere in the menu tree, wherever that is. The id is streamed so that a
    // failure tells which command is missing.
    for (const UINT id : { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_REPORT, ID_FILE_PRINT,
             ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_FILE_MRU_FILE1, ID_APP_EXIT, ID_EDIT_CUT, ID_EDIT_COPY,
             ID_EDIT_PASTE, ID_EDIT_ADD, ID_EDIT_REMOVE, ID_EDIT_SELECT_NODES, ID_EDIT_PARAMETER, ID_EDIT_PROPERTIES,
             ID_VIEW_STANDARD_TOOLBAR, ID_VIEW_NETWORK_TOOLBAR, ID_VIEW_DEVICE_LIST, ID_VIEW_OUTPUT, ID_VIEW_REFRESH,
             ID_NETWORK_ONLINE, ID_NETWORK_SCAN, ID_NETWORK_DOWNLOAD, ID_NETWORK_UPLOAD, ID_NETWORK_SCANNER_SETTING,
             ID_TOOLS_EDS_OPERATION, ID_TOOLS_EXPLICIT_MESSAGE, ID_SETUP_COMMUNICATION, ID_SETUP_ETHERNET,
             ID_SETUP_PC_INTERFACE, ID_SETUP_LANGUAGE, ID_HELP, ID_HELP_REVISION_HISTORY, ID_APP_ABOUT })
        EXPECT_NE(snapshot.Find(id), nullptr) << id;
}

TEST(AppResources, TheAcceleratorsCarryTheMenusKeys)
{
    const HACCEL hAccel = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(hAccel, nullptr);
    // The 32 slots leave room beyond the twelve keys expected, so an extra key is copied too and
    // makes the comparison fail.
    ACCEL table[32] {};
    const int count = ::CopyAcceleratorTable(hAccel, table, 32);
    std::map<UINT, std::pair<BYTE, WORD>> keys;
    // Keying by command makes the order of the table irrelevant. FNOINVERT only concerns menu
    // highlighting and is masked off: a Ctrl key stored as 0x0B (FVIRTKEY 1, FNOINVERT 2, FCONTROL
    // 8) becomes 0x09, the value of ctrl below.
    for (int i = 0; i < count; ++i)
        keys[table[i].cmd] = { static_cast<BYTE>(table[i].fVirt & ~FNOINVERT), table[i].key };
    const BYTE ctrl = FVIRTKEY | FCONTROL;
    const std::map<UINT, std::pair<BYTE, WORD>> expected {
        { ID_FILE_NEW, { ctrl, 'N' } }, { ID_FILE_OPEN, { ctrl, 'O' } }, { ID_FILE_SAVE, { ctrl, 'S' } },
        { ID_FILE_PRINT, { ctrl, 'P' } }, { ID_FILE_REPORT, { ctrl, 'R' } }, { ID_EDIT_CUT, { ctrl, 'X' } },
        { ID_EDIT_COPY, { ctrl, 'C' } }, { ID_EDIT_PASTE, { ctrl, 'V' } }, { ID_EDIT_SELECT_NODES, { ctrl, 'A' } },
        { ID_EDIT_REMOVE, { FVIRTKEY, VK_DELETE } }, { ID_VIEW_REFRESH, { FVIRTKEY, VK_F5 } },
        { ID_HELP, { FVIRTKEY, VK_F1 } },
    };
    EXPECT_EQ(keys, expected);
}

} // namespace
