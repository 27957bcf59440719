// The EDS wizard driven through its buttons as a user drives it: the page each Back and Next reaches, the buttons
// and the title each page shows, the Select EDS File page's modes, Cancel from every page and a second run.
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/commdlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testsupport::DialogScript;
using testsupport::FileDialogScript;

namespace {

// "<page> back:<state> next:<state> finish:<state> <title>", each button "on", "off" or "hidden".
std::string State(DialogScript& s, const CEdsWizard& wizard)
{
    auto button = [&](int id) -> std::string {
        if (!s.Visible(id))
            return "hidden";
        return s.Enabled(id) ? "on" : "off";
    };
    char title[64] = {};
    ::GetWindowText(s.Dialog(), title, sizeof title);
    return std::to_string(wizard.GetActiveIndex()) + " back:" + button(ID_WIZBACK) + " next:" + button(ID_WIZNEXT)
        + " finish:" + button(ID_WIZFINISH) + " " + title;
}

struct Move {
    std::string action; // "next", "back", "finish", "tick <id>", "type <text>"
    std::string expected; // State after the action
};

void Act(DialogScript& s, const std::string& action)
{
    if (action == "next")
        s.Click(ID_WIZNEXT);
    else if (action == "back")
        s.Click(ID_WIZBACK);
    else if (action == "finish")
        s.Click(ID_WIZFINISH);
    else if (action == "cancel")
        s.Cancel();
    else if (action.rfind("tick ", 0) == 0)
        s.ActivePage().Tick(std::stoi(action.substr(5)));
    else if (action.rfind("type ", 0) == 0)
        s.ActivePage().Type(IDC_EDS_SOURCE_PATH, action.substr(5));
}

// Scripts the moves of one run: each action, then the state the wizard shows after it; the last action ends it.
void Script(CEdsWizard& wizard, const std::string& start, const std::vector<Move>& moves, const std::string& last)
{
    std::string expected = start;
    for (const Move& move : moves) {
        DialogScript::Expect([&wizard, expected, move](DialogScript& s) {
            EXPECT_EQ(State(s, wizard), expected) << "before " << move.action;
            Act(s, move.action);
        });
        expected = move.expected;
    }
    DialogScript::Expect([&wizard, expected, last](DialogScript& s) {
        EXPECT_EQ(State(s, wizard), expected) << "before " << last;
        Act(s, last);
    });
}

const std::string kOperation = "0 back:hidden next:on finish:hidden EDS Operation";
const std::string kFileEmpty = "3 back:on next:off finish:hidden Select EDS File";
const std::string kFileTyped = "3 back:on next:on finish:hidden Select EDS File";

class EdsWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_edsSourcePath.Empty();
        m_wizard.SetWizardMode();
        // The files the moves type: one file is taken on only when it gives an identity.
        const std::string eds = "[Device]\r\nVendCode = 1;\r\nVendName = \"V\";\r\nProdType = 12;\r\n"
                                "ProdCode = 66;\r\nMajRev = 1;\r\nMinRev = 1;\r\nProdName = \"P\";\r\n";
        const std::string drive = testsupport::Folders().home + "/drive_c";
        std::filesystem::create_directories(drive + "/EDS");
        std::ofstream(drive + "/EDS/new.eds", std::ios::binary) << eds;
        std::ofstream(drive + "/a.eds", std::ios::binary) << eds;
    }
    CEdsWizard m_wizard;
};

TEST_F(EdsWizardTest, EveryBackAndNextReachesThePageOfTheTable)
{
    Script(m_wizard, kOperation,
        {
            // Install one file: 0 -> 3 -> 5 -> 6, and back again.
            { "next", kFileEmpty },
            { "type C:\\EDS\\new.eds", kFileTyped },
            { "next", "5 back:on next:on finish:hidden Select Icon File" },
            { "next", "6 back:on next:hidden finish:on EDS Wizard Finish" },
            { "back", "5 back:on next:on finish:hidden Select Icon File" },
            { "back", kFileTyped },
            { "back", kOperation },
            // Install a folder: 0 -> 3 -> 4; switching the mode empties the path.
            { "next", kFileEmpty },
            { "type C:\\EDS", kFileTyped },
            { "tick 1080", kFileEmpty },
            { "type C:\\EDS", kFileTyped },
            { "next", "4 back:on next:hidden finish:on Specify Icon File" },
            { "back", kFileTyped },
            { "back", kOperation },
            // Uninstall: 0 -> 1 -> 2.
            { "tick 1077", kOperation },
            { "next", "1 back:on next:on finish:hidden Uninstall EDS File" },
            { "next", "2 back:on next:hidden finish:on Uninstall EDS File" },
            { "back", "1 back:on next:on finish:hidden Uninstall EDS File" },
            { "back", kOperation },
            // Change icon: 0 -> 7 -> 8.
            { "tick 1078", kOperation },
            { "next", "7 back:on next:on finish:hidden Change Icon " },
            { "next", "8 back:on next:hidden finish:on Install Finished" },
            { "back", "7 back:on next:on finish:hidden Change Icon " },
            { "next", "8 back:on next:hidden finish:on Install Finished" },
        },
        "finish");
    EXPECT_EQ(m_wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(std::string(g_edsSourcePath), "C:\\EDS"); // handed on by the last Next of the Select EDS File page
    EXPECT_EQ(m_wizard.m_changeIconDlg.m_bLoaded, 1); // the confirmation's Back kept the list
}

// Browse for a folder of EDS files opens the picker where the EDS file dialog would open: in the folder an EDS file
// was last taken from.
TEST_F(EdsWizardTest, TheFolderPickerStartsWhereTheEdsFileDialogOpens)
{
    std::string fileDialogFolder, pickerFolder;
    const auto folderOf = [](HWND dialog) {
        char folder[MAX_PATH] = {};
        ::SendMessage(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
        return std::string(folder);
    };
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
    DialogScript::Expect([](DialogScript& s) { s.ActivePage().Click(IDC_EDS_BROWSE); });
    FileDialogScript::Answer("C:\\EDS\\new.eds");
    DialogScript::Expect([](DialogScript& s) {
        EXPECT_EQ(s.ActivePage().Text(IDC_EDS_SOURCE_PATH), "C:\\EDS\\new.eds");
        s.ActivePage().Tick(IDC_EDS_FOLDER);
        s.ActivePage().Click(IDC_EDS_BROWSE);
    });
    FileDialogScript::Step([&](HWND dialog, HWND) { pickerFolder = folderOf(dialog); });
    FileDialogScript::Cancel();
    // The file dialog again, after the picker: still the EDS files' folder.
    DialogScript::Expect([](DialogScript& s) {
        s.ActivePage().Tick(IDC_EDS_SINGLE_FILE);
        s.ActivePage().Click(IDC_EDS_BROWSE);
    });
    FileDialogScript::Step([&](HWND dialog, HWND) { fileDialogFolder = folderOf(dialog); });
    FileDialogScript::Cancel();
    DialogScript::Expect([](DialogScript& s) { s.Cancel(); });
    m_wizard.DoModal();
    EXPECT_EQ(pickerFolder, "C:\\EDS");
    EXPECT_EQ(fileDialogFolder, "C:\\EDS");
}

// Enter after a browse that chose a file or a folder presses the wizard's default button, Next; after a browse that
// was cancelled with no path, Next stays disabled and Enter leaves the page where it is.
TEST_F(EdsWizardTest, EnterAfterBrowsePressesNext)
{
    struct Case {
        UINT mode;
        const char* answer; // null: the browse is cancelled
        std::string after;  // the wizard's state after Enter
    } const cases[] = {
        { IDC_EDS_SINGLE_FILE, "C:\\EDS\\new.eds", "5 back:on next:on finish:hidden Select Icon File" },
        { IDC_EDS_FOLDER, "C:\\EDS", "4 back:on next:hidden finish:on Specify Icon File" },
        { IDC_EDS_SINGLE_FILE, nullptr, kFileEmpty },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
        DialogScript::Expect([&c](DialogScript& s) {
            s.ActivePage().Tick(c.mode);
            s.ActivePage().Click(IDC_EDS_BROWSE);
        });
        if (c.answer)
            FileDialogScript::Answer(c.answer);
        else
            FileDialogScript::Cancel();
        DialogScript::Expect([](DialogScript& s) { s.Key("Enter"); });
        DialogScript::Expect([this, &c](DialogScript& s) {
            EXPECT_EQ(State(s, m_wizard), c.after);
            s.Cancel();
        });
        EXPECT_EQ(m_wizard.DoModal(), IDCANCEL);
    }
}

TEST_F(EdsWizardTest, BackFromTheIconPagesSetsTheModeOfTheFilePage)
{
    Script(m_wizard, kOperation,
        {
            { "next", kFileEmpty },
            { "tick 1080", kFileEmpty },
            { "type C:\\EDS", kFileTyped },
            { "next", "4 back:on next:hidden finish:on Specify Icon File" },
            { "back", kFileTyped },
        },
        "cancel");
    EXPECT_EQ(m_wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(m_wizard.m_selFileDlg.m_nInstallMode, 1);

    // Page 5's Back puts page 3 into single-file mode, whatever it showed before.
    Script(m_wizard, kOperation,
        {
            { "next", kFileEmpty },
            { "type C:\\EDS\\new.eds", kFileTyped },
            { "next", "5 back:on next:on finish:hidden Select Icon File" },
        },
        "back");
    DialogScript::Expect([this](DialogScript& s) {
        EXPECT_EQ(State(s, m_wizard), kFileTyped);
        EXPECT_EQ(s.ActivePage().Checked(IDC_EDS_SINGLE_FILE), 1u);
        EXPECT_EQ(s.ActivePage().Checked(IDC_EDS_FOLDER), 0u);
        s.Cancel();
    });
    m_wizard.m_selFileDlg.SetInstallMode(1); // as a folder run would have left it
    EXPECT_EQ(m_wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(m_wizard.m_selFileDlg.m_nInstallMode, 0);
}

// Cancel on every page ends the run without a finish; every run starts on the operation page with "Install EDS
// file", with the pages' windows made again and their objects kept.
TEST_F(EdsWizardTest, CancelFromEveryPageAndEveryRunStartsAfresh)
{
    const std::vector<std::vector<std::string>> ways = {
        {},
        { "tick 1077", "next" },
        { "tick 1077", "next", "next" },
        { "next" },
        { "next", "tick 1080", "type C:\\EDS", "next" },
        { "next", "type C:\\a.eds", "next" },
        { "next", "type C:\\a.eds", "next", "next" },
        { "tick 1078", "next" },
        { "tick 1078", "next", "next" },
    };
    for (size_t page = 0; page < ways.size(); ++page) {
        for (const std::string& action : ways[page])
            DialogScript::Expect([action](DialogScript& s) { Act(s, action); });
        DialogScript::Expect([this, page](DialogScript& s) {
            EXPECT_EQ(m_wizard.GetActiveIndex(), static_cast<int>(page));
            s.Cancel();
        });
        EXPECT_EQ(m_wizard.DoModal(), IDCANCEL) << "page " << page;
        EXPECT_EQ(m_wizard.m_selOperDlg.m_hWnd, nullptr);
    }

    // After a run that ended on page 8 the next one starts on page 0 with the first operation chosen.
    g_iconSourcePath = "C:\\ICON\\old.ico";
    g_iconSourceFileName = "old.ico";
    g_iconFromLibrary = 1;
    for (const char* action : { "tick 1078", "next", "next", "finish" })
        DialogScript::Expect([action = std::string(action)](DialogScript& s) { Act(s, action); });
    EXPECT_EQ(m_wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(std::string(g_iconSourcePath), ""); // an earlier run's icon is not taken for a new one
    EXPECT_EQ(std::string(g_iconSourceFileName), "");
    EXPECT_EQ(g_iconFromLibrary, 0);
    DialogScript::Expect([this](DialogScript& s) {
        EXPECT_EQ(State(s, m_wizard), kOperation);
        EXPECT_EQ(s.ActivePage().Checked(IDC_EDS_INSTALL), 1u);
        EXPECT_EQ(s.ActivePage().Checked(IDC_EDS_CHANGE_ICON), 0u);
        s.Cancel();
    });
    EXPECT_EQ(m_wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(m_wizard.m_selOperDlg.m_nOperation, 0);
}

// The render messages to the operation page's headline, and how many of them render nothing (wParam 0).
int g_renders = 0;
int g_storesOnly = 0;

LRESULT CALLBACK CountRenders(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == g_uiPrepareBitmapMessage
        && ::GetDlgCtrlID(call->hwnd) == IDC_EDS_TITLE_OPERATION) {
        ++g_renders;
        g_storesOnly += call->wParam == 0;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Every page shows its headline: the string-table text in black bold serif on white beside the side picture.
TEST_F(EdsWizardTest, EveryPageShowsItsHeadline)
{
    const HHOOK hook = ::SetWindowsHookEx(WH_CALLWNDPROC, CountRenders, nullptr, ::GetCurrentThreadId());
    DialogScript::Expect([&](DialogScript& s) {
        CTextEffectStatic& title = m_wizard.m_selOperDlg.m_title;
        ASSERT_NE(title.m_hWnd, nullptr);
        // Seven setters only store their value; the character set renders.
        EXPECT_EQ(g_renders, 8);
        EXPECT_EQ(g_storesOnly, 7);
        EXPECT_EQ(std::string(title.GetDisplayedText()), "Select an operation to continue.");
        LOGFONT lf {};
        ASSERT_TRUE(title.GetLogFont(&lf));
        EXPECT_EQ(lf.lfHeight, 15);
        EXPECT_EQ(lf.lfWeight, 700);
        EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
        // The image: the text's extent rounded up by 1.5, the side margins added.
        CClientDC dc(&title);
        CFont font;
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        const CSize extent = dc.GetTextExtent(title.GetDisplayedText());
        EXPECT_EQ(title.GetImageSize(), CSize(static_cast<int>(extent.cx + 1.5) + 4, static_cast<int>(extent.cy + 1.5)));
        // White around the text, black inside it, starting at the left edge, centred vertically.
        CRect rc;
        title.GetClientRect(&rc);
        const CSize image = title.GetImageSize();
        const int top = (rc.Height() - image.cy) / 2;
        int black = 0;
        int firstBlackRow = -1;
        for (int y = top; y < top + image.cy; ++y)
            for (int x = 2; x < image.cx - 2; ++x)
                if (testsupport::ClientPixel(title.m_hWnd, x, y) == RGB(0, 0, 0)) {
                    ++black;
                    firstBlackRow = firstBlackRow < 0 ? y : firstBlackRow;
                }
        EXPECT_GT(black, 20);
        EXPECT_LE(firstBlackRow - top, image.cy / 2);
        EXPECT_EQ(testsupport::ClientPixel(title.m_hWnd, rc.right - 2, 1), RGB(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(testsupport::ClientPixel(title.m_hWnd, image.cx + 4, rc.Height() / 2), RGB(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(testsupport::ClientPixel(title.m_hWnd, 0, top - 1), RGB(0xFF, 0xFF, 0xFF));
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(std::string(m_wizard.m_selFileDlg.m_title.GetDisplayedText()), "Select EDS file for new device.");
        s.Cancel();
    });
    EXPECT_EQ(m_wizard.DoModal(), IDCANCEL);
    ::UnhookWindowsHookEx(hook);
}

} // namespace
