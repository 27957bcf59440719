// The icon picker "Select A Icon": only the library's numbered icons that load are offered, OK waits for a choice,
// and Browse accepted ends the dialog with the browsed file.
#include "edswizard/SelectIconDlg.h"

#include "devices/EdsReader.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/IconFile.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/WindowsPath.h"

#include "win/listview.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testsupport::DialogScript;
using testsupport::FileDialogScript;
using testsupport::Input;

namespace {

// The fixture fills the program's ICON folder afresh for each test: two files the picker must
// offer and four it must leave out, each for a different reason.
struct SelectIconDlgTest : ::testing::Test {
    void SetUp() override
    {
        // One valid 32-pixel icon serves for all the good files, so abc.ICO and 00017-1.ICO can be
        // refused only for their names. 00004.ICO has a fitting name but bytes that are no icon,
        // and 00005.ICO is a folder.
        const std::string icon = testsupport::IconFileBytes({32}, RGB(0, 0, 200));
        testsupport::WriteProgramFile("ICON/00003.ICO", icon);
        testsupport::WriteProgramFile("ICON/99999.ico", icon);
        testsupport::WriteProgramFile("ICON/abc.ICO", icon);
        testsupport::WriteProgramFile("ICON/00017-1.ICO", icon);
        testsupport::WriteProgramFile("ICON/00004.ICO", "not an icon");
        testsupport::WriteProgramFile("ICON/00005.ICO/inside.txt", "a folder of an icon's name");
        std::filesystem::create_directories(testsupport::Folders().home + "/pictures");
        // Lies outside the ICON folder, so the picker's list cannot offer it and only Browse can
        // return it.
        browsed = testsupport::Folders().home + "/pictures/mine.ico";
        std::ofstream(browsed, std::ios::binary) << icon;
    }

    // Reads the library number from each item's lParam, in list order, so a comparison with the
    // result checks the order as well as the set.
    static std::vector<int> Numbers(HWND list)
    {
        std::vector<int> numbers;
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            LVITEM item {};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
            numbers.push_back(static_cast<int>(item.lParam));
        }
        return numbers;
    }

    // Clicks the middle of the item's icon with mouse input instead of setting the selection by
    // message, so the choice reaches the dialog the way a user's does. The pump lets the dialog
    // handle it before the caller looks at the OK button.
    static void ClickItem(HWND list, int index)
    {
        RECT icon {};
        ListView_GetItemRect(list, index, &icon, LVIR_ICON);
        Input::Click(Input::At(list, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
        testsupport::Pump();
    }

    std::string browsed;
};

TEST_F(SelectIconDlgTest, OffersTheNumberedLibraryIconsAndAnswersWithAChoice)
{
    // Ends in a backslash, so the cases append a bare file name.
    const CString library = CEdsReader().GetAppDir() + "\\ICON\\";
    struct Case {
        const char* name;
        int click;          // the item clicked first, -1 none
        bool browse;        // Browse pressed
        bool browseAnswered;
        INT_PTR result;
        std::string path;   // m_strIconPath after the dialog
    };
    const std::string browsedPath = testsupport::WindowsPath(browsed);
    // Item 1 is number 99999. Its file was written as 99999.ico, yet the path expected back ends
    // in .ICO, so the answer does not repeat the spelling on disk. In the last case the clicked
    // icon's path stays in m_strIconPath although the picker ends with IDCANCEL.
    const Case cases[] = {
        {"library icon", 0, false, false, IDOK, std::string(library) + "00003.ICO"},
        {"browsed file", -1, true, true, IDOK, browsedPath},
        {"browse cancelled", 1, true, false, IDCANCEL, std::string(library) + "99999.ICO"},
    };
    for (const Case& c : cases) {
        CSelectIconDlg picker;
        // Only queued here; the steps run inside DoModal below, while picker and c are still alive
        // for the captured references.
        DialogScript::Expect("Select A Icon", [&](DialogScript& s) {
            const HWND list = s.Item(IDC_ICON_LIBRARY_LIST);
            EXPECT_EQ(Numbers(list), (std::vector<int>{3, 99999})) << c.name;
            EXPECT_FALSE(s.Enabled(IDOK)) << c.name << ": OK before a choice";
            if (c.click >= 0) {
                ClickItem(list, c.click);
                EXPECT_TRUE(s.Enabled(IDOK)) << c.name;
            }
            if (c.browse) {
                // The file dialog's answer has to be queued before Browse is pressed, because that
                // click opens the dialog.
                if (c.browseAnswered)
                    FileDialogScript::Answer(browsedPath);
                else
                    FileDialogScript::Cancel();
                s.Click(IDC_EDS_BROWSE);
                testsupport::Pump();
                if (c.browseAnswered)
                    return; // the dialog ended with OK
                // A cancelled browse must neither close the picker nor undo the earlier click, so
                // OK is still enabled.
                EXPECT_TRUE(IsWindowVisible(s.Dialog())) << c.name << ": the picker stays";
                EXPECT_TRUE(s.Enabled(IDOK)) << c.name;
                s.Cancel();
                return;
            }
            s.Ok();
        });
        EXPECT_EQ(picker.DoModal(), c.result) << c.name;
        EXPECT_EQ(std::string(picker.m_strIconPath), c.path) << c.name;
    }
}

// The library's icons are drawn through their masks, as the Device List and the canvas draw them: where an icon is
// transparent the list's own background shows, never a black square.
TEST_F(SelectIconDlgTest, TheListShowsThroughTheIconsTransparentPixels)
{
    constexpr COLORREF kBlue = RGB(0, 0, 200);
    // Replaces the fixture's solid icon with one that has a transparent ring 4 pixels wide, which
    // leaves an opaque square of 32 - 4 - 4 = 24 pixels a side.
    testsupport::WriteProgramFile("ICON/00003.ICO", testsupport::IconFileBytes({32}, kBlue, 4));
    CSelectIconDlg picker;
    DialogScript::Expect("Select A Icon", [&](DialogScript& s) {
        const HWND list = s.Item(IDC_ICON_LIBRARY_LIST);
        // Paints whatever is still pending, so the grab does not catch a list without its icons.
        UpdateWindow(list);
        RECT icon {};
        ASSERT_TRUE(ListView_GetItemRect(list, 0, &icon, LVIR_ICON));
        const display::Raster pixels = testsupport::GrabWindow(list);
        int blue = 0;
        int other = 0;
        for (int y = icon.top; y < icon.bottom; ++y)
            for (int x = icon.left; x < icon.right; ++x) {
                // Pixels in the window colour are counted in neither total. A ring drawn without
                // the mask, for example in black, would land in other.
                const COLORREF c = testsupport::PixelOf(pixels, x, y);
                if (c == kBlue)
                    ++blue;
                else if (c != GetSysColor(COLOR_WINDOW))
                    ++other;
            }
        EXPECT_EQ(blue, 24 * 24) << "the icon's opaque middle";
        EXPECT_EQ(other, 0) << "its transparent ring shows the list's background";
        s.Cancel();
    });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
}

// Leading zeros drop out of the number, and the extension matches in either case. Everything else
// gives -1: four digits, a letter among the digits, text after the fifth digit, a longer extension
// or an empty name.
TEST(IconLibraryNumber, FiveDigitsAndIcoOnly)
{
    struct Case {
        const char* name;
        int number;
    } const cases[] = {{"00003.ICO", 3}, {"99999.ico", 99999}, {"00017-1.ICO", -1}, {"abc.ICO", -1},
        {"0001.ICO", -1}, {"00012.ICON", -1}, {"1234a.ICO", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(IconLibraryNumber(c.name), c.number) << c.name;
}

} // namespace
