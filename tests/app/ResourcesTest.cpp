// The program's own resources: the frame's menu and keys, and the string ranges the framework leaves to it.
#include "afx/afx.h"

#include "support/MenuScript.h"
#include "win/resourcedata.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

const win::ResourceModuleData& VeltraneResources_afx();

namespace {

TEST(AppResources, TheFrameworkKeepsItsTextsOutOfTheProgramsRanges)
{
    const win::ResourceModuleData& framework = VeltraneResources_afx();
    for (size_t i = 0; i < framework.stringCount; ++i) {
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
    ASSERT_TRUE(menu.LoadMenu(128));
    const testsupport::MenuSnapshot snapshot = testsupport::MenuScript::Snapshot(menu.GetSafeHmenu());
    std::vector<std::string> labels;
    for (const auto& item : snapshot.items)
        labels.push_back(item.label);
    EXPECT_EQ(labels, (std::vector<std::string> { "File", "Edit", "View", "Network", "Tools", "Setup", "Help" }));
    const auto* statusBar = snapshot.FindPath("View/Toolbar/Status Bar");
    ASSERT_NE(statusBar, nullptr);
    EXPECT_EQ(statusBar->id, 32823u);
    EXPECT_EQ(snapshot.Find(32781), nullptr); // handled by the view, shown nowhere
    for (const UINT id : { 57600u, 57601u, 57603u, 57604u, 32814u, 57607u, 57609u, 57606u, 57616u, 57665u, 57635u,
             57634u, 57637u, 32771u, 32772u, 32816u, 32787u, 32785u, 32821u, 32822u, 32795u, 32797u, 32812u, 32774u,
             32904u, 32775u, 32809u, 32780u, 32778u, 32807u, 32794u, 32852u, 32790u, 32843u, 57670u, 32914u, 57664u })
        EXPECT_NE(snapshot.Find(id), nullptr) << id;
}

TEST(AppResources, TheAcceleratorsCarryTheMenusKeys)
{
    const HACCEL hAccel = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(128));
    ASSERT_NE(hAccel, nullptr);
    ACCEL table[32] {};
    const int count = ::CopyAcceleratorTable(hAccel, table, 32);
    std::map<UINT, std::pair<BYTE, WORD>> keys;
    for (int i = 0; i < count; ++i)
        keys[table[i].cmd] = { static_cast<BYTE>(table[i].fVirt & ~FNOINVERT), table[i].key };
    const BYTE ctrl = FVIRTKEY | FCONTROL;
    const std::map<UINT, std::pair<BYTE, WORD>> expected {
        { 57600, { ctrl, 'N' } }, { 57601, { ctrl, 'O' } }, { 57603, { ctrl, 'S' } }, { 57607, { ctrl, 'P' } },
        { 32814, { ctrl, 'R' } }, { 57635, { ctrl, 'X' } }, { 57634, { ctrl, 'C' } }, { 57637, { ctrl, 'V' } },
        { 32816, { ctrl, 'A' } }, { 32772, { FVIRTKEY, VK_DELETE } }, { 32812, { FVIRTKEY, VK_F5 } },
        { 57670, { FVIRTKEY, VK_F1 } },
    };
    EXPECT_EQ(keys, expected);
}

} // namespace
