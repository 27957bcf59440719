// The main window's resources as the program's table holds them: the texts the frame uses as they stand, a prompt
// and a tip for every tool-bar command, the small icons and the tool bars' stand-in bitmaps.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "afx/ControlBar.h"
#include "afx/String.h"
#include "resources/resource.h"
#include "win/image.h"

#include <gtest/gtest.h>

using namespace uikittest;

namespace {

TEST(MainFrameResources, TextsTheFrameShowsAreAsGiven)
{
    // CStatusBar sizes a pane from its indicator text, so the 39 blanks matter: a shorter or
    // trimmed string would narrow the channel and target panes.
    const std::string blanks(39, ' ');
    // Blanks at either end count, as in " Offline " for the indicator against " Offline" for
    // IDS_OFFLINE. In the command texts, the part before the newline is the prompt and the part
    // after it the tip; both are compared as one string.
    const std::pair<UINT, std::string> texts[] = {
        { ID_INDICATOR_CHANNEL, blanks }, { ID_INDICATOR_TARGET, blanks }, { ID_INDICATOR_STATE, " Offline " },
        { ID_INDICATOR_CAPS, "CAP" }, { ID_INDICATOR_NUM, "NUM" }, { ID_INDICATOR_SCRL, "SCRL" },
        { AFX_IDS_IDLEMESSAGE, "Ready" }, { IDS_SYSTEM_CHANNEL, "System Channel" },
        { IDS_ETHERNET_CHANNEL, "Ethernet Channel" }, { IDS_ONLINE, " Online" }, { IDS_OFFLINE, " Offline" },
        { IDS_PROJECT_LIST, "Project List" }, { IDS_OUTPUT_TIME, "Time" }, { IDS_OUTPUT_CODE, "Message Code" },
        { IDS_OUTPUT_DESCRIPTION, "Description" }, { IDS_FILE_NOT_FOUND, "Can't find file :%s." },
        { IDS_SAVE_CHANGES, "Do you want to save changes?" }, { ID_EDIT_ADD, "Add a node to view\nAdd" },
        { ID_EDIT_REMOVE, "Delete selected node from view\nRemove" }, { ID_EDIT_CUT, "Cut the selection nodes\nCut" },
        { ID_EDIT_COPY, "Copy the selection nodes\nCopy" }, { ID_EDIT_PASTE, "Paste the copied nodes\nPaste" },
        { ID_EDIT_PROPERTIES, "Node properties\nProperties" },
        { ID_RESERVED_COMMAND, "Display Node's gernal information\nNode Information" },
        { ID_FILE_REPORT, "Generate report\nGenerate Report" },
        { ID_TOOLS_EDS_OPERATION, "Manage the EDS files in system\nEDS operation" },
    };
    for (const auto& [id, text] : texts) {
        // Declared inside the loop, so text loaded for an earlier id can't satisfy the comparison
        // for a missing one.
        CString loaded;
        EXPECT_TRUE(loaded.LoadString(id)) << id;
        EXPECT_EQ(std::string(loaded), text) << id;
    }
}

TEST(MainFrameResources, EveryToolBarCommandHasAPromptAndATip)
{
    for (const std::vector<UINT>* buttons : { &kStandardButtons, &kNetworkButtons })
        for (const UINT id : *buttons) {
            // A separator stands for a gap in the bar and has no command, hence no texts to look
            // up.
            if (id == ID_SEPARATOR)
                continue;
            CString prompt, tip;
            EXPECT_TRUE(AfxGetCommandTexts(id, &prompt, &tip)) << id;
            // The lookup's success is not taken as enough: a blank prompt or a blank tip fails on
            // its own, with the command's id.
            EXPECT_FALSE(prompt.IsEmpty()) << id;
            EXPECT_FALSE(tip.IsEmpty()) << id;
        }
}

TEST(MainFrameResources, IconsAreSixteenBySixteenAndTheStandInsHoldOnePicturePerImage)
{
    // A copy, because the network icons and four further ones are appended and the shared list
    // must stay as it is.
    std::vector<UINT> icons = kStandardIcons;
    icons.insert(icons.end(), kNetworkIcons.begin(), kNetworkIcons.end());
    icons.insert(icons.end(), { IDI_CATALOG_FOLDER, IDI_DEVICE_TAB, IDI_PROJECT_TAB, IDI_OUTPUT_MESSAGE });
    for (const UINT id : icons) {
        // Loaded without LR_SHARED, so the icon belongs to this loop and is destroyed at the end
        // of each pass.
        const auto icon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        ASSERT_NE(icon, nullptr) << id;
        ICONINFO info {};
        // GetIconInfo creates new colour and mask bitmaps that the caller must delete, apart from
        // the icon itself.
        ASSERT_TRUE(::GetIconInfo(icon, &info)) << id;
        BITMAP colour {};
        ::GetObject(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, 16) << id;
        EXPECT_EQ(colour.bmHeight, 16) << id;
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    // The images lie side by side in one row of 16-pixel cells: 13 make a strip 208 wide, 12 make
    // one 192 wide.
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
