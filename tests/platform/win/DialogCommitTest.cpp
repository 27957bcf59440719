// Focus and commit order in dialogs, driven by real input through the dialog scripts: a press on OK moves the
// focus first, so the edit's EN_KILLFOCUS comes before BN_CLICKED, and a refusing handler keeps the dialog open.
#include "DialogTestSupport.h"

#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "win/messagebox.h"

#include <gtest/gtest.h>

using namespace dlgtest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

namespace {

enum : int { kValue = 100, kOther = 101 };

enum class KillFocus { Accept, Refuse };

struct Commit {
    KillFocus mode = KillFocus::Accept;
    std::vector<std::string> events;
};
// Shared by the tests and the dialog procedure. Each test assigns a fresh value before it runs the
// dialog, so no events are left over from an earlier one.
Commit g_commit;

INT_PTR CALLBACK CommitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    // TRUE leaves the first focus to the dialog manager, which gives it to the edit, the first tab
    // stop.
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kValue && code == EN_KILLFOCUS) {
        g_commit.events.push_back("killfocus");
        // This runs while the press on OK is still moving the focus. Once the box is closed, the
        // focus goes back to the edit and the press ends without a BN_CLICKED, so "ok" is not
        // logged.
        if (g_commit.mode == KillFocus::Refuse) {
            MessageBox(hwnd, "Please enter a number.", "Check", MB_OK | MB_ICONEXCLAMATION);
            const HWND edit = GetDlgItem(hwnd, kValue);
            SetFocus(edit);
            SendMessage(edit, EM_SETSEL, 0, -1);
        }
        return TRUE;
    }
    if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) {
        g_commit.events.push_back(id == IDOK ? "ok" : "cancel");
        EndDialog(hwnd, id);
    }
    return TRUE;
}

// Returns the id that CommitProc passes to EndDialog. The edit starts with "12", so a full
// selection runs from 0 to 2.
INT_PTR RunCommitDialog()
{
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(Dialog(0, 160, 80, {
        Item("Edit", "12", kValue, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 80, 12),
        Item("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 60, 50, 14),
        Item("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 105, 60, 50, 14),
    }));
    return DialogBoxIndirectParam(nullptr, bytes.data(), nullptr, CommitProc, 0);
}

TEST(DialogCommit, AcceptingKillFocusComesBeforeTheClick)
{
    g_commit = Commit { KillFocus::Accept, {} };
    DialogScript::Expect("Test", [](DialogScript& d) {
        EXPECT_EQ(d.Focus(), kValue);
        d.Ok();
    });
    EXPECT_EQ(RunCommitDialog(), IDOK);
    EXPECT_EQ(g_commit.events, (std::vector<std::string> { "killfocus", "ok" }));
}

TEST(DialogCommit, RefusingKillFocusKeepsTheDialogOpenWithOneBoxAndTheTextSelected)
{
    g_commit = Commit { KillFocus::Refuse, {} };
    MessageBoxScript::ExpectText("Please enter a number.", IDOK);
    // Two scripts for one dialog: the first presses OK, the box is answered, and the second
    // examines the dialog that is still open.
    DialogScript::Expect([](DialogScript& d) { d.Ok(); });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Focus(), kValue);
        // 9 is neither expected value, so an output left unwritten would fail the checks.
        DWORD start = 9, end = 9;
        SendMessage(d.Item(kValue), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 2u);
        // From here a loss of focus would open no second box, for which no answer is scripted.
        g_commit.mode = KillFocus::Accept;
        d.Key("Esc");
    });
    EXPECT_EQ(RunCommitDialog(), IDCANCEL);
    EXPECT_EQ(g_commit.events, (std::vector<std::string> { "killfocus", "cancel" }));
}

// Refuse mode makes this strict: an EN_KILLFOCUS would open a box and log "killfocus". Enter
// leaves the focus in the edit, so a check made in that handler alone does not run before IDOK.
TEST(DialogCommit, EnterInTheEditPressesOkWithoutKillFocus)
{
    g_commit = Commit { KillFocus::Refuse, {} };
    DialogScript::Expect([](DialogScript& d) {
        d.Type(kValue, "34");
        d.Key("Enter");
    });
    EXPECT_EQ(RunCommitDialog(), IDOK);
    EXPECT_EQ(g_commit.events, (std::vector<std::string> { "ok" }));
}

} // namespace
