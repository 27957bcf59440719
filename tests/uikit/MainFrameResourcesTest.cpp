// The main window's resources as the program's table holds them: the texts the frame uses as they stand, a prompt
// and a tip for every tool-bar command, the small icons and the tool bars' stand-in bitmaps.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "afx/ControlBar.h"
#include "afx/String.h"
#include "win/image.h"

#include <gtest/gtest.h>

using namespace uikittest;

namespace {

TEST(MainFrameResources, TextsTheFrameShowsAreAsGiven)
{
    const std::string blanks(39, ' ');
    const std::pair<UINT, std::string> texts[] = {
        { 61448, blanks }, { 61450, blanks }, { 61451, " Offline " }, { 59137, "CAP" }, { 59138, "NUM" },
        { 59139, "SCRL" }, { 57345, "Ready" }, { 61558, "System Channel" }, { 61611, "Ethernet Channel" },
        { 61560, " Online" }, { 61561, " Offline" }, { 61646, "Project List" }, { 61552, "Time" },
        { 61553, "Message Code" }, { 61554, "Description" }, { 40208, "Can't find file :%s." },
        { 61690, "Do you want to save changes?" },
        { 32771, "Add a node to view\nAdd" }, { 32772, "Delete selected node from view\nRemove" },
        { 57635, "Cut the selection nodes\nCut" }, { 57634, "Copy the selection nodes\nCopy" },
        { 57637, "Paste the copied nodes\nPaste" }, { 32785, "Node properties\nProperties" },
        { 32781, "Display Node's gernal information\nNode Information" },
        { 32814, "Generate report\nGenerate Report" }, { 32778, "Manage the EDS files in system\nEDS operation" },
    };
    for (const auto& [id, text] : texts) {
        CString loaded;
        EXPECT_TRUE(loaded.LoadString(id)) << id;
        EXPECT_EQ(std::string(loaded), text) << id;
    }
}

TEST(MainFrameResources, EveryToolBarCommandHasAPromptAndATip)
{
    for (const std::vector<UINT>* buttons : { &kStandardButtons, &kNetworkButtons })
        for (const UINT id : *buttons) {
            if (id == ID_SEPARATOR)
                continue;
            CString prompt, tip;
            EXPECT_TRUE(AfxGetCommandTexts(id, &prompt, &tip)) << id;
            EXPECT_FALSE(prompt.IsEmpty()) << id;
            EXPECT_FALSE(tip.IsEmpty()) << id;
        }
}

TEST(MainFrameResources, IconsAreSixteenBySixteenAndTheStandInsHoldOnePicturePerImage)
{
    std::vector<UINT> icons = kStandardIcons;
    icons.insert(icons.end(), kNetworkIcons.begin(), kNetworkIcons.end());
    icons.insert(icons.end(), { 130, 131, 471, 164 });
    for (const UINT id : icons) {
        const auto icon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        ASSERT_NE(icon, nullptr) << id;
        ICONINFO info {};
        ASSERT_TRUE(::GetIconInfo(icon, &info)) << id;
        BITMAP colour {};
        ::GetObject(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, 16) << id;
        EXPECT_EQ(colour.bmHeight, 16) << id;
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    for (const auto& [bar, count] : { std::pair { kStandardBar, 13 }, std::pair { kNetworkBar, 12 } }) {
        const HBITMAP strip = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(bar));
        ASSERT_NE(strip, nullptr) << bar;
        BITMAP info {};
        ::GetObject(strip, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 16 * count) << bar;
        EXPECT_EQ(info.bmHeight, 16) << bar;
        ::DeleteObject(strip);
    }
}

} // namespace
