// The Find Device dialog of the uninstall and change-icon pages in a running wizard: its place beside the button,
// Find Next with its end boxes, the direction buttons, reopening, and hiding whenever its page is left.
#include "edswizard/EdsWizard.h"
#include "edswizard/FindDeviceDlg.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"

#include "win/sysparamsinfo.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::DialogScript;
using testsupport::MessageBoxScript;

namespace {

// A real click, handled before the script goes on.
void Press(DialogScript d, int id)
{
    d.Click(id);
    testsupport::Pump();
}

const char kLastMatch[] = "This device has been the last device matched keyword !";
const char kFirstMatch[] = "This device has been the first device matched keyword !";

struct EdsFindDeviceTest : ::testing::Test {
    CEdsWizard wizard;

    void SetUp() override { wizard.SetWizardMode(); }

    static void Fill(CEdsDeviceGrid& grid)
    {
        grid.SetRowCount(3);
        const char* products[] = {"Alpha VALVE", "beta valve", "Gamma"};
        for (int row = 0; row < 3; ++row)
            grid.SetRowTexts(row, "Maker", products[row]);
    }
    static bool Shown(CEdsWizardPage& page)
    {
        return page.GetFindDialog() && ::IsWindowVisible(page.GetFindDialog()->m_hWnd);
    }
    // The find dialog's top-left corner relative to the page's button.
    static POINT Offset(CEdsWizardPage& page)
    {
        RECT button = {};
        RECT dialog = {};
        page.GetDlgItem(IDC_EDS_FIND_DEVICE)->GetWindowRect(&button);
        page.GetFindDialog()->GetWindowRect(&dialog);
        return {dialog.left - button.left, dialog.top - button.top};
    }
};

TEST_F(EdsFindDeviceTest, FindNextOnTheUninstallPageWithItsEndBoxesAndDirections)
{
    CEdsUninstallDlg& page = wizard.m_uninstallDlg;
    DialogScript::Expect([&](DialogScript& s) {
        s.ActivePage().Tick(IDC_EDS_UNINSTALL);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        Fill(page.m_grid);
        EXPECT_FALSE(page.GetFindDialog()) << "no dialog before the button";
        Press(s.ActivePage(), IDC_EDS_FIND_DEVICE);
        ASSERT_TRUE(Shown(page));
        const POINT offset = Offset(page);
        EXPECT_EQ(offset.x, -135);
        EXPECT_EQ(offset.y, -90);
        DialogScript find(page.GetFindDialog()->m_hWnd);
        EXPECT_EQ(find.Checked(IDC_FIND_DOWN), 1u);
        find.Type(IDC_FIND_KEYWORD, "valve");
        testsupport::Pump();
        Press(find, IDC_FIND_NEXT);
        EXPECT_EQ(page.m_nFindRow, 0);
        Press(find, IDC_FIND_NEXT);
        EXPECT_EQ(page.m_nFindRow, 1);
        Press(find, IDC_FIND_NEXT); // off the end: nothing shown yet
        EXPECT_EQ(page.m_bFindAtEnd, 1);
        EXPECT_TRUE(MessageBoxScript::Shown().empty());
        MessageBoxScript::ExpectText(kLastMatch);
        Press(find, IDC_FIND_NEXT);
        EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);

        // Up re-arms the search from the last match and renames the button.
        find.Tick(IDC_FIND_UP);
        testsupport::Pump();
        EXPECT_EQ(find.Text(IDC_FIND_NEXT), "Find Previous");
        EXPECT_EQ(page.m_bFindAtEnd, 0);
        Press(find, IDC_FIND_NEXT);
        EXPECT_EQ(page.m_nFindRow, 0);
        Press(find, IDC_FIND_NEXT);
        MessageBoxScript::ExpectText(kFirstMatch);
        Press(find, IDC_FIND_NEXT);

        // Reopening restarts the search and sets Down, but the button keeps its text (the button is pressed by its
        // message: the dialog now lies over it).
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDS_FIND_DEVICE, BN_CLICKED),
            reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_EDS_FIND_DEVICE)->m_hWnd));
        EXPECT_EQ(page.m_nFindRow, -1);
        EXPECT_EQ(page.m_bFindAtEnd, 0);
        EXPECT_EQ(find.Checked(IDC_FIND_DOWN), 1u);
        EXPECT_EQ(find.Checked(IDC_FIND_UP), 0u);
        EXPECT_EQ(find.Text(IDC_FIND_NEXT), "Find Previous");
        find.Cancel();
        testsupport::Pump();
        EXPECT_FALSE(Shown(page));
        Press(s.ActivePage(), IDC_EDS_FIND_DEVICE);
        EXPECT_TRUE(Shown(page));
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_FALSE(Shown(page)) << "hidden by Next";
        s.Click(ID_WIZBACK);
    });
    DialogScript::Expect([&](DialogScript& s) {
        Press(s.ActivePage(), IDC_EDS_FIND_DEVICE);
        EXPECT_TRUE(Shown(page));
        s.Click(ID_WIZBACK);
    });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_FALSE(Shown(page)) << "hidden by Back";
        s.Cancel();
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

TEST_F(EdsFindDeviceTest, TheChangeIconPagesDialogStaysInTheWorkAreaAndHidesWhenTheWizardEnds)
{
    CEdsChangeIconDlg& page = wizard.m_changeIconDlg;
    RECT work = {};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    DialogScript::Expect([&](DialogScript& s) {
        s.ActivePage().Tick(IDC_EDS_CHANGE_ICON);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        Fill(page.m_grid);
        // The wizard at the desktop's top-right corner: the dialog would start above and past the edges.
        RECT sheet = {};
        ::GetWindowRect(s.Dialog(), &sheet);
        ::SetWindowPos(s.Dialog(), nullptr, work.right - (sheet.right - sheet.left) + 40, work.top - 60, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER);
        Press(s.ActivePage(), IDC_EDS_FIND_DEVICE);
        ASSERT_TRUE(Shown(page));
        RECT dialog = {};
        page.GetFindDialog()->GetWindowRect(&dialog);
        EXPECT_GE(dialog.left, work.left);
        EXPECT_GE(dialog.top, work.top);
        EXPECT_LE(dialog.right, work.right);
        EXPECT_LE(dialog.bottom, work.bottom);
        EXPECT_EQ(page.GetFindDialog()->m_nHostKind, 2);
        DialogScript find(page.GetFindDialog()->m_hWnd);
        find.Type(IDC_FIND_KEYWORD, "gamma");
        testsupport::Pump();
        Press(find, IDC_FIND_NEXT);
        EXPECT_EQ(page.m_nFindRow, 2);
        page.m_nFindRow = -1;
        s.Cancel();
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    ASSERT_TRUE(page.GetFindDialog());
    EXPECT_FALSE(::IsWindowVisible(page.GetFindDialog()->m_hWnd)) << "hidden when the wizard ends";
    // A Find Next that still reaches the dialog finds nothing in a grid without a window.
    page.GetFindDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_NEXT, BN_CLICKED), 0);
    EXPECT_EQ(page.m_nFindRow, -1);
    EXPECT_EQ(page.m_bFindAtEnd, 0);
}

} // namespace
