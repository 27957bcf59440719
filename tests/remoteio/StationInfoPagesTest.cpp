// The station editor's two information pages: the lists laid over the owner and their columns, and the module
// description look-ups the Rack Information rows use.
#include "StationPictureFixture.h"

#include "support/ListDump.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Columns = std::vector<std::string>;

// Adds a bare window to own the pages, so the sizes of their lists follow from a known width and
// not from the editor's own layout.
class StationInfoPagesTest : public picturetest::StationPictureTest {
protected:
    // An owner of the size that gives a list 485 pixels wide: left 3, right 7 short of the owner's width.
    void SetUp() override
    {
        StationPictureTest::SetUp();
        // A popup without a border has a client area as large as the window, so 495 - 3 - 7 leaves
        // exactly 485 for the list.
        owner.CreateEx(0, _T("Static"), _T(""), WS_POPUP, CRect(0, 0, 495, 150), nullptr, 0);
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        StationPictureTest::TearDown();
    }

    CWnd owner;
};

TEST_F(StationInfoPagesTest, ListsLieOverTheOwnerAndShareTheirWidthByIntegerDivision)
{
    CIoMappingPage mapping;
    ASSERT_TRUE(mapping.Create(CIoMappingPage::IDD, &owner));
    CRackInfoPage rackInfo;
    ASSERT_TRUE(rackInfo.Create(CRackInfoPage::IDD, &owner));
    CRect rc;
    mapping.m_list.GetWindowRect(&rc);
    mapping.ScreenToClient(&rc);
    // The mapping list's column widths fit a division made first: 485 / 12 is 40, and five such
    // parts are 200, where 485 x 5 / 12 would give 202. The four columns add up to 480 and leave 5
    // pixels over.
    EXPECT_EQ(rc, CRect(3, 5, 488, 120));
    // Inserted centred; a list view keeps its first column left-aligned.
    EXPECT_EQ(testsupport::ListColumns(mapping.m_list.GetSafeHwnd()),
        (Columns { "Rack:40:left", "Slot:40:center", "Input:200:center", "Output:200:center" }));
    // These columns add up to 650, more than the 485 of the list, so the list has to scroll
    // sideways to show its comments.
    EXPECT_EQ(testsupport::ListColumns(rackInfo.m_list.GetSafeHwnd()),
        (Columns { "Slot:20:left", "Name:70:center", "Firmware:70:center", "Description:50:center",
            "Input:120:center", "Output:120:center", "Comment:200:center" }));
    EXPECT_EQ(mapping.m_list.GetRowHeight(), 20);
    EXPECT_EQ(rackInfo.m_list.GetRowHeight(), 20);
    EXPECT_EQ(mapping.m_list.GetExtendedStyle() & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
        static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
    // The mask keeps both bits, so this also checks that full row selection is off here, unlike in
    // the mapping list.
    EXPECT_EQ(rackInfo.m_list.GetExtendedStyle() & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
        static_cast<DWORD>(LVS_EX_GRIDLINES));
}

TEST_F(StationInfoPagesTest, BriefAndSpecAreTheExactKeysValueOrEmpty)
{
    struct Case {
        const char* name;
        const char* brief;
        const char* spec;
    };
    // ZRAIN4 is the beginning of a key that exists, and it must still find nothing.
    const std::vector<Case> cases = {
        { "ZRAIN4-A", "4-channel analog input, 16 bit", "4 channels, 16 bit" },
        { "ZRAIN4", "", "" },
        { "NOSUCH-A", "", "" },
    };
    testsupport::CopyIntoProgramFolder(testsupport::FixturesDir() + "/selectmodule");
    for (const Case& c : cases) {
        EXPECT_STREQ(CRackInfoPage::GetModuleBrief(c.name), c.brief) << c.name;
        EXPECT_STREQ(CRackInfoPage::GetModuleSpec(c.name), c.spec) << c.name;
    }
    ::DeleteFile((CRemoteIoConfigDlg::GetAppDir() + _T("\\zrrtuconf\\Module\\ModuleDesc_ENG.ini")).GetString());
    // The same name was found a moment ago, so an empty text after the file's deletion shows that
    // the look-up reads the file each time and keeps no copy.
    EXPECT_STREQ(CRackInfoPage::GetModuleBrief(_T("ZRAIN4-A")), "");
    EXPECT_STREQ(CRackInfoPage::GetModuleSpec(_T("ZRAIN4-A")), "");
}

} // namespace
