// The explorer form of the open-file dialog: a caller's child dialog (template in memory, hook procedure) hears
// the dialog's notifications in order and talks back with the CDM_ messages; a folder typed into the name field
// opens it; the hook ends the dialog; the structure's two forms and the places bar; the working folder stays.
#include "support/FileDialogScript.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/Pump.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/dialogtemplate.h"
#include "win/fileapi.h"
#include "win/listview.h"
#include "win/toolbar.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FileDialogScript;
using testsupport::Input;

namespace {

// Ties three places together: the template gives the button this id, Hook ends the dialog on it,
// and the first test clicks it through ClickInChild.
constexpr int kDoneId = 500;

// Hook is a plain callback with no context argument, so what it hears goes into one global record
// that the tests read back. A nonzero initParam also marks that WM_INITDIALOG has come.
struct HookRecord {
    std::vector<std::string> events;
    LPARAM initParam = 0;
    int refuseFileOk = 0; // CDN_FILEOKs still to refuse
};
HookRecord g_hook;

// The buffer starts zeroed, so a message that writes nothing yields an empty string instead of
// stray bytes.
std::string FolderOf(HWND dialog)
{
    char buffer[MAX_PATH] {};
    SendMessage(dialog, CDM_GETFOLDERPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// Follows the dialog procedure convention: TRUE means handled, FALSE leaves the message to the
// default handling.
UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_hook.events.push_back("WM_INITDIALOG");
        g_hook.initParam = lParam;
        return TRUE;
    // A WM_SIZE right after another is folded into one entry, so the expected lists do not depend
    // on how often a single layout sizes the child.
    case WM_SIZE:
        // Creation sizes the child before it is initialised; the record starts with WM_INITDIALOG.
        if (g_hook.initParam != 0 && (g_hook.events.empty() || g_hook.events.back() != "WM_SIZE"))
            g_hook.events.push_back("WM_SIZE");
        return TRUE;
    case WM_COMMAND:
        // The low word holds the control id. The child sits inside the file dialog, so it is the
        // parent that has to be ended, and IDOK becomes what GetOpenFileName returns.
        if (LOWORD(wParam) == kDoneId)
            EndDialog(GetParent(child), IDOK);
        return TRUE;
    case WM_NOTIFY: {
        const auto* notify = reinterpret_cast<const OFNOTIFY*>(lParam);
        switch (notify->hdr.code) {
        case CDN_INITDONE: g_hook.events.push_back("CDN_INITDONE"); break;
        case CDN_SELCHANGE: g_hook.events.push_back("CDN_SELCHANGE"); break;
        // The notification's sender is the file dialog itself, not the child, so its handle can
        // take CDM_GETFOLDERPATH directly.
        case CDN_FOLDERCHANGE: g_hook.events.push_back("CDN_FOLDERCHANGE " + FolderOf(notify->hdr.hwndFrom)); break;
        case CDN_FILEOK:
            g_hook.events.push_back(std::string("CDN_FILEOK ") + notify->pszFile);
            // The return value only says that the notification was handled; the answer itself
            // travels in DWLP_MSGRESULT, where nonzero keeps the dialog open. With refuseFileOk at
            // 1 the first CDN_FILEOK is refused and the counter drops to 0, so the second is
            // accepted.
            SetWindowLongPtr(child, DWLP_MSGRESULT, g_hook.refuseFileOk > 0 ? 1 : 0);
            --g_hook.refuseFileOk;
            return TRUE;
        default: break;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Builds the child as a template in memory, measured in dialog units. WS_CHILD and DS_CONTROL let
// it live inside the file dialog as a part of it, and DS_SETFONT makes the point size and face
// count.
std::vector<BYTE> ChildTemplate()
{
    win::DialogTemplate d;
    d.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
    d.cx = 200;
    d.cy = 20;
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    d.items = { win::MakeDialogItem("Button", kDoneId, "Done", BS_PUSHBUTTON | WS_TABSTOP, 10, 3, 40, 14) };
    return win::BuildDialogTemplate(d);
}

void MakeFile(const char* path)
{
    // CREATE_ALWAYS accepts a file that is already there, so the fixture can run once per test
    // over the same folder.
    const HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
}

class ExplorerFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record outlives each test, so it is cleared here before any dialog can write to it.
        g_hook = HookRecord {};
        CreateDirectory("C:\\ex", nullptr);
        CreateDirectory("C:\\ex\\sub", nullptr);
        MakeFile("C:\\ex\\a.txt");
        // The template has to be filled before its data pointer is taken below, and must not be
        // resized afterwards, because hInstance keeps pointing at these bytes.
        m_template = ChildTemplate();
        m_ofn.lStructSize = sizeof m_ofn;
        m_ofn.lpstrFile = m_file;
        m_ofn.nMaxFile = sizeof m_file;
        m_ofn.lpstrInitialDir = "C:\\ex";
        // With OFN_ENABLETEMPLATEHANDLE, hInstance is read as the template's memory rather than as
        // a module. OFN_EXPLORER selects the form whose hook belongs to a child dialog and gets
        // CDN_ notifications.
        m_ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_ENABLESIZING;
        m_ofn.lpfnHook = &Hook;
        m_ofn.hInstance = reinterpret_cast<HINSTANCE>(m_template.data());
    }

    static std::string CurrentDirectory()
    {
        char buffer[MAX_PATH] {};
        GetCurrentDirectory(sizeof buffer, buffer);
        return buffer;
    }

    // The names the view lists, without the selection marks.
    static std::vector<std::string> ViewTexts(HWND dialog)
    {
        std::vector<std::string> rows = testsupport::ListRows(GetDlgItem(dialog, IDC_FILEDLG_VIEW));
        for (std::string& row : rows)
            row.erase(0, 2);
        return rows;
    }

    // LVIR_LABEL limits the rectangle to the item's text, and the middle of it is handed on in the
    // view's own coordinates. The folder is listed before the file, so in C:\ex item 0 is sub and
    // item 1 is a.txt.
    static POINT ItemCentre(HWND dialog, int item)
    {
        const HWND view = GetDlgItem(dialog, IDC_FILEDLG_VIEW);
        RECT r {};
        ListView_GetItemRect(view, item, &r, LVIR_LABEL);
        return Input::At(view, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    static RECT RectIn(HWND dialog, HWND item)
    {
        RECT r {};
        GetWindowRect(item, &r);
        // Mapping from a null window converts from screen coordinates. The RECT is passed as its
        // two corner points, hence the count of 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // These three belong to the fixture because m_ofn holds raw pointers into the other two, which
    // must stay alive for the whole GetOpenFileName call.
    std::vector<BYTE> m_template;
    char m_file[MAX_PATH] {};
    OPENFILENAME m_ofn {};
};

// The steps are queued first and run while GetOpenFileName shows the dialog. Each one ends with
// the input whose effect the next one checks, so the order of the steps is the order of the
// scenario.
TEST_F(ExplorerFileDialogTest, TheChildHearsTheDialogInOrderAndEndsIt)
{
    const std::string cwd = CurrentDirectory();
    FileDialogScript::Step([&](HWND dialog, HWND child) {
        ASSERT_NE(child, nullptr);
        // The first folder is announced before CDN_INITDONE, so a hook hears of a folder change
        // before it is told that the dialog is ready.
        EXPECT_EQ(g_hook.events, (std::vector<std::string> { "WM_INITDIALOG", "WM_SIZE", "CDN_FOLDERCHANGE C:\\ex",
                                     "CDN_INITDONE" }));
        EXPECT_EQ(g_hook.initParam, reinterpret_cast<LPARAM>(&m_ofn));
        EXPECT_EQ(ViewTexts(dialog), (std::vector<std::string> { "sub", "a.txt" }));
        // The child covers the client area; its controls lie below the standard ones.
        RECT client {};
        GetClientRect(dialog, &client);
        EXPECT_EQ(RectIn(dialog, child).right, client.right);
        EXPECT_EQ(RectIn(dialog, child).bottom, client.bottom);
        EXPECT_GE(RectIn(dialog, GetDlgItem(child, kDoneId)).top, RectIn(dialog, GetDlgItem(dialog, IDCANCEL)).bottom);
        // A folder in the name field opens it instead of ending the dialog.
        g_hook.events.clear();
        // Sending IDOK after setting the text acts like pressing the Open button. The record was
        // emptied just before, so the next step would also see a CDN_FILEOK if the folder were
        // taken for a file.
        SendMessage(dialog, CDM_SETCONTROLTEXT, IDC_FILEDLG_NAMECOMBO, reinterpret_cast<LPARAM>("C:\\ex\\sub"));
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    FileDialogScript::Step([&](HWND dialog, HWND) {
        EXPECT_EQ(g_hook.events, (std::vector<std::string> { "CDN_FOLDERCHANGE C:\\ex\\sub" }));
        EXPECT_EQ(FolderOf(dialog), "C:\\ex\\sub");
        EXPECT_EQ(CurrentDirectory(), cwd);
        Input::Click(Input::At(GetDlgItem(dialog, IDC_FILEDLG_UP), 5, 5));
    });
    FileDialogScript::Step([&](HWND dialog, HWND) {
        EXPECT_EQ(FolderOf(dialog), "C:\\ex");
        g_hook.events.clear();
        Input::Click(ItemCentre(dialog, 1)); // a.txt
    });
    FileDialogScript::Step([&](HWND dialog, HWND) {
        EXPECT_EQ(g_hook.events, (std::vector<std::string> { "CDN_SELCHANGE" }));
        char buffer[MAX_PATH] {};
        // The answer counts the terminator: five characters of a.txt and one zero make 6.
        EXPECT_EQ(SendMessage(dialog, CDM_GETSPEC, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 6);
        EXPECT_STREQ(buffer, "a.txt");
        SendMessage(dialog, CDM_GETFILEPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        EXPECT_STREQ(buffer, "C:\\ex\\a.txt");
        // A buffer too small gets what fits; the answer says what is needed.
        char small[4] {};
        EXPECT_EQ(SendMessage(dialog, CDM_GETFOLDERPATH, sizeof small, reinterpret_cast<LPARAM>(small)), 6);
        EXPECT_STREQ(small, "C:\\");
    });
    // The click arrives in Hook as WM_COMMAND with kDoneId, which ends the parent dialog with
    // IDOK; that is the value checked on the call below.
    FileDialogScript::ClickInChild(kDoneId);
    EXPECT_EQ(GetOpenFileName(&m_ofn), IDOK);
    EXPECT_EQ(CurrentDirectory(), cwd);
}

TEST_F(ExplorerFileDialogTest, DoubleClickOpensFoldersAndTheHookMayRefuseAFile)
{
    g_hook.refuseFileOk = 1;
    FileDialogScript::Step([&](HWND dialog, HWND) { Input::DoubleClick(ItemCentre(dialog, 0)); });
    FileDialogScript::Step([&](HWND dialog, HWND) {
        EXPECT_EQ(FolderOf(dialog), "C:\\ex\\sub");
        EXPECT_TRUE(ViewTexts(dialog).empty());
        // The command is sent, not posted, so the view lists C:\ex again by the time the next line
        // measures item 1.
        SendMessage(dialog, WM_COMMAND, IDC_FILEDLG_UP, 0);
        Input::DoubleClick(ItemCentre(dialog, 1)); // a.txt: refused once, the dialog stays
    });
    FileDialogScript::Step([&](HWND dialog, HWND) {
        // Only the last event is compared, because the folder changes and selections before it are
        // recorded too.
        EXPECT_EQ(g_hook.events.back(), "CDN_FILEOK C:\\ex\\a.txt");
        Input::DoubleClick(ItemCentre(dialog, 1));
    });
    EXPECT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_STREQ(m_file, "C:\\ex\\a.txt");
}

TEST_F(ExplorerFileDialogTest, TheStructuresFormDecidesThePlacesBar)
{
    struct Case {
        DWORD size;
        bool bar;
    };
    // The smaller size is the structure without its later trailing fields; the dialog accepts both
    // sizes but shows the places bar only for the full one.
    const Case cases[] = { { sizeof(OPENFILENAME), true }, { OPENFILENAME_SIZE_VERSION_400, false } };
    for (const Case& c : cases) {
        m_ofn.lStructSize = c.size;
        FileDialogScript::Step([&](HWND dialog, HWND) {
            const HWND bar = GetDlgItem(dialog, IDC_FILEDLG_PLACES);
            ASSERT_EQ(bar != nullptr, c.bar) << c.size;
            if (bar) {
                EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 3);
                EXPECT_GT(HIWORD(SendMessage(bar, TB_GETBUTTONSIZE, 0, 0)), 20);
                // The bar's places are a click away.
                RECT r {};
                // Index 1 is the second button. Clicking it must lead to C:\, which the next step
                // expects; without a bar nothing is clicked and the folder stays C:\ex.
                SendMessage(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
                Input::Click(Input::At(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
            }
        });
        FileDialogScript::Step([&](HWND dialog, HWND) { EXPECT_EQ(FolderOf(dialog), c.bar ? "C:\\" : "C:\\ex"); });
        FileDialogScript::Cancel();
        EXPECT_FALSE(GetOpenFileName(&m_ofn));
        // Cancelling and failing both return FALSE; an extended error of 0 is what marks a cancel.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
    // A size of 12 matches neither form, so the call must fail before any dialog opens, and no
    // step is queued for it.
    m_ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(ExplorerFileDialogTest, ResizingMovesTheRowsAndTellsTheChild)
{
    FileDialogScript::Step([&](HWND dialog, HWND child) {
        EXPECT_TRUE(GetWindowLong(dialog, GWL_STYLE) & WS_THICKFRAME);
        const RECT cancel = RectIn(dialog, GetDlgItem(dialog, IDCANCEL));
        const RECT view = RectIn(dialog, GetDlgItem(dialog, IDC_FILEDLG_VIEW));
        RECT window {};
        GetWindowRect(dialog, &window);
        g_hook.events.clear();
        // WM_SIZE is sent during this call, so the new layout can be checked at once. The window
        // grows by 40 and 30: Cancel must move by that much, and the view's right and bottom edges
        // must follow.
        SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + 40, window.bottom - window.top + 30,
            SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(g_hook.events, (std::vector<std::string> { "WM_SIZE" }));
        const RECT moved = RectIn(dialog, GetDlgItem(dialog, IDCANCEL));
        EXPECT_EQ(moved.left - cancel.left, 40);
        EXPECT_EQ(moved.top - cancel.top, 30);
        const RECT grown = RectIn(dialog, GetDlgItem(dialog, IDC_FILEDLG_VIEW));
        EXPECT_EQ(grown.right - view.right, 40);
        EXPECT_EQ(grown.bottom - view.bottom, 30);
        RECT client {};
        GetClientRect(dialog, &client);
        EXPECT_EQ(RectIn(dialog, child).bottom, client.bottom);
        // Escape cancels the dialog, which is why the call below returns FALSE.
        Input::Key(VK_ESCAPE);
    });
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
}

} // namespace
