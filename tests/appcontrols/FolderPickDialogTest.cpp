// The folder picker as a person uses it: the history of recent folders in the profile, the view followed by the
// folder-name combo, picks from the history, OK's checks, the layout over the platform dialog, and the places bar
// by the structure form.
#include "appcontrols/FolderPickDialog.h"

#include "resources/resource.h"
#include "support/FileDialogScript.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/RegistryDump.h"

#include "afx/WinApp.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/input.h"
#include "win/listview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using testsupport::FileDialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;

namespace {

// A profile section lies under Software, the registry key name, the application name and the
// section name, so this path follows from the names given in SetUp.
constexpr const char* kHistoryKey = "Software\\Veltrane Tests\\Folder Test\\FolderHistory";

// Two digits keep the names in number order when the view sorts them: 7 gives C:\h\f07.
std::string Folder(int n)
{
    char path[32];
    std::snprintf(path, sizeof path, "C:\\h\\f%02d", n);
    return path;
}

// The number has four digits and starts at 0, the newest entry: 7 gives Folder0007.
std::string ValueName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "Folder%04d", n);
    return name;
}

std::string Text(HWND hwnd)
{
    char buffer[MAX_PATH] {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

std::vector<std::string> Entries(HWND combo)
{
    std::vector<std::string> out;
    // A failing call returns CB_ERR, which is -1, so the loop doesn't run and the list comes back
    // empty.
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char buffer[MAX_PATH] {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        out.push_back(buffer);
    }
    return out;
}

RECT RectIn(HWND to, HWND item)
{
    RECT r {};
    GetWindowRect(item, &r);
    // A null source window means screen coordinates. The RECT is passed as its two corner points,
    // hence the count of 2.
    MapWindowPoints(nullptr, to, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The names the view lists, without the selection marks.
std::vector<std::string> ViewTexts(HWND dialog)
{
    std::vector<std::string> rows = testsupport::ListRows(GetDlgItem(dialog, IDC_FILEDLG_VIEW));
    for (std::string& row : rows)
        row.erase(0, 2);
    return rows;
}

// Gives the middle of the item's label as a point for Input. If no item has this exact text the
// test is marked failed but goes on, with the point (0, 0).
POINT ViewItem(HWND dialog, const std::string& text)
{
    const HWND view = GetDlgItem(dialog, IDC_FILEDLG_VIEW);
    for (int i = 0; i < ListView_GetItemCount(view); ++i) {
        char buffer[MAX_PATH] {};
        ListView_GetItemText(view, i, 0, buffer, sizeof buffer);
        if (text == buffer) {
            RECT r {};
            ListView_GetItemRect(view, i, &r, LVIR_LABEL);
            return Input::At(view, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
    }
    ADD_FAILURE() << "no item " << text;
    return {};
}

class FolderPickDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The history is stored through the application's profile, so the application and its
        // registry key must exist before a test saves or opens anything.
        m_app = std::make_unique<CWinApp>("Folder Test");
        m_app->SetRegistryKey("Veltrane Tests");
        CreateDirectory("C:\\h", nullptr);
    }
    void TearDown() override
    {
        // Messages still waiting are handled while the application object exists; after the reset
        // it would be too late.
        testsupport::Pump();
        m_app.reset();
    }

    static void MakeFolders(int count)
    {
        // A folder that is already there is as good as a new one, so that error is accepted.
        for (int n = 0; n < count; ++n)
            ASSERT_TRUE(CreateDirectory(Folder(n).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    // Writes an entry straight into the profile, as an earlier run of the dialog would have left
    // it. This has to happen before DoModal.
    void Save(int n, const std::string& value) { m_app->WriteProfileString("FolderHistory", ValueName(n).c_str(), value.c_str()); }
    // The default text tells a value that doesn't exist from one that is empty.
    std::string Saved(const std::string& name)
    {
        return static_cast<LPCTSTR>(m_app->GetProfileString("FolderHistory", name.c_str(), "<missing>"));
    }

    std::unique_ptr<CWinApp> m_app;
};

TEST_F(FolderPickDialogTest, TheHistoryKeepsFiftyNewestFirstAndOneEntryPerFolder)
{
    MakeFolders(60);
    // Ten more than the history may hold, so both loading and saving have to enforce the limit.
    for (int n = 0; n < 60; ++n)
        Save(n, Folder(n));
    CFolderPickDialog dlg("C:\\h");
    // Steps are queued here and run in this order once DoModal shows the dialog. That is why the
    // script comes before the call.
    FileDialogScript::Step([](HWND, HWND child) {
        const std::vector<std::string> entries = Entries(GetDlgItem(child, IDC_MRU_COMBO));
        ASSERT_EQ(entries.size(), 50u);
        EXPECT_EQ(entries.front(), Folder(0));
        EXPECT_EQ(entries.back(), Folder(49));
    });
    // Typed in other letter case, a folder already listed moves to the top.
    FileDialogScript::TypeInChild(IDC_MRU_COMBO, "  C:\\H\\F30 ");
    FileDialogScript::ClickInChild(IDC_FOLDER_OK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The spaces around the typed text are gone, but its letter case is kept.
    EXPECT_STREQ(dlg.GetPath(), "C:\\H\\F30");
    EXPECT_EQ(Saved("Folder0000"), "C:\\H\\F30");
    // Folders 0 to 29 move down by one into the gap that entry 30 left, and from 31 on each keeps
    // its number. So value 30 holds folder 29 and value 31 still holds folder 31.
    EXPECT_EQ(Saved("Folder0001"), Folder(0));
    EXPECT_EQ(Saved("Folder0030"), Folder(29));
    EXPECT_EQ(Saved("Folder0031"), Folder(31));
    EXPECT_EQ(Saved("Folder0049"), Folder(49));
    // The values 50 to 59 written by this test must be deleted on saving, not just left out of the
    // list.
    EXPECT_EQ(Saved("Folder0050"), "<missing>");
    EXPECT_EQ(Saved("Folder0059"), "<missing>");
    // The value without a number holds the folder chosen last.
    EXPECT_EQ(Saved("Folder"), "C:\\H\\F30");

    // The next opening lists it on top.
    CFolderPickDialog again("C:\\h");
    FileDialogScript::Step([](HWND, HWND child) {
        const std::vector<std::string> entries = Entries(GetDlgItem(child, IDC_MRU_COMBO));
        ASSERT_EQ(entries.size(), 50u);
        EXPECT_EQ(entries.front(), "C:\\H\\F30");
        // This comparison is case-sensitive, so it finds the old lower-case entry if that was left
        // beside the new one.
        EXPECT_EQ(std::count(entries.begin(), entries.end(), Folder(30)), 0);
    });
    FileDialogScript::Cancel();
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(FolderPickDialogTest, APickFromTheHistoryOpensItAndMissingFoldersAreDropped)
{
    MakeFolders(4);
    // A subfolder makes the view of f02 different from the others, so the later step can tell that
    // the pick really opened it.
    CreateDirectory("C:\\h\\f02\\inner", nullptr);
    Save(0, Folder(0));
    // This folder is never created, so it has to disappear from the list and from what is saved.
    Save(1, "C:\\h\\gone");
    Save(2, Folder(2));
    Save(3, Folder(3));
    CFolderPickDialog dlg("C:\\h");
    FileDialogScript::Step([](HWND dialog, HWND child) {
        EXPECT_EQ(Entries(GetDlgItem(child, IDC_MRU_COMBO)), (std::vector<std::string> { Folder(0), Folder(2), Folder(3) }));
        // The view lists what is on the disk and so includes f01, which the history doesn't have.
        EXPECT_EQ(ViewTexts(dialog), (std::vector<std::string> { "f00", "f01", "f02", "f03" }));
    });
    FileDialogScript::PickInChild(IDC_MRU_COMBO, Folder(2));
    FileDialogScript::Step([](HWND dialog, HWND child) {
        EXPECT_EQ(ViewTexts(dialog), (std::vector<std::string> { "inner" }));
        EXPECT_EQ(Text(GetDlgItem(child, IDC_MRU_COMBO)), Folder(2));
        // The hidden name field has its text back.
        EXPECT_EQ(Text(GetDlgItem(dialog, IDC_FILEDLG_NAMECOMBO)), "");
    });
    FileDialogScript::ClickInChild(IDC_FOLDER_OK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPath(), Folder(2).c_str());
    // The picked folder moves to the top and the missing one is not written back. Three entries
    // remain with no gap in the numbers, and the old Folder0003 is gone.
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, kHistoryKey),
        std::string(kHistoryKey) + "\n" + R"(  Folder = REG_SZ "C:\\h\\f02"
  Folder0000 = REG_SZ "C:\\h\\f02"
  Folder0001 = REG_SZ "C:\\h\\f00"
  Folder0002 = REG_SZ "C:\\h\\f03"
)");
}

TEST_F(FolderPickDialogTest, TheViewSetsThePathAndTheCombo)
{
    MakeFolders(2);
    CFolderPickDialog dlg("C:\\h");
    FileDialogScript::Step([](HWND dialog, HWND child) {
        EXPECT_EQ(Text(GetDlgItem(child, IDC_MRU_COMBO)), "C:\\h"); // the folder viewed
        // A single click selects without opening: the combo takes the path of f01 while the view
        // still lists both folders. The next step relies on that when it double-clicks f00.
        Input::Click(ViewItem(dialog, "f01"));
    });
    FileDialogScript::Step([](HWND dialog, HWND child) {
        EXPECT_EQ(Text(GetDlgItem(child, IDC_MRU_COMBO)), Folder(1));
        Input::DoubleClick(ViewItem(dialog, "f00"));
    });
    FileDialogScript::Step([](HWND dialog, HWND child) {
        // The double click went into f00, which has no subfolders, so an empty list is proof of
        // the move.
        EXPECT_TRUE(ViewTexts(dialog).empty());
        EXPECT_EQ(Text(GetDlgItem(child, IDC_MRU_COMBO)), Folder(0));
    });
    FileDialogScript::ClickInChild(IDC_FOLDER_OK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPath(), Folder(0).c_str());
}

TEST_F(FolderPickDialogTest, OkTakesAnExistingFolderOnlyAndReturnsWhatItChecked)
{
    MakeFolders(2);
    // Just the file's existence matters, so the handle is closed at once and the file stays empty.
    const HANDLE file = CreateFile("C:\\h\\note.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    CFolderPickDialog dlg("C:\\h");
    FileDialogScript::TypeInChild(IDC_MRU_COMBO, "C:\\h\\nowhere");
    MessageBoxScript::ExpectText("The folder 'C:\\h\\nowhereisn't accessible.", IDOK);
    // The dialog must stay open after the message, or the steps that follow would have nothing to
    // act on.
    FileDialogScript::ClickInChild(IDC_FOLDER_OK);
    // A file is no folder.
    FileDialogScript::TypeInChild(IDC_MRU_COMBO, "C:\\h\\note.txt");
    MessageBoxScript::ExpectText("The folder 'C:\\h\\note.txtisn't accessible.", IDOK);
    FileDialogScript::ClickInChild(IDC_FOLDER_OK);
    // Typed while the view shows C:\h: the folder typed is the one chosen. Enter in the field is OK.
    FileDialogScript::TypeInChild(IDC_MRU_COMBO, Folder(1));
    // The key goes to the window with the focus, so this step has to come straight after the
    // typing.
    FileDialogScript::Step([](HWND, HWND) { Input::Key(VK_RETURN); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPath(), Folder(1).c_str());
    EXPECT_EQ(Saved("Folder0000"), Folder(1));
    // The two rejected entries gave one message each, and the accepted one gave none.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
}

TEST_F(FolderPickDialogTest, CancelChangesNothing)
{
    MakeFolders(2);
    Save(0, Folder(1));
    // Taken after the entry is saved and before the dialog opens, so the later comparison covers
    // all names and values under the key.
    const std::string before = testsupport::DumpRegistry(HKEY_CURRENT_USER, kHistoryKey);
    CFolderPickDialog dlg("C:\\h");
    // An existing folder that OK would accept, so an unchanged history is due to the cancelling
    // and not to a bad path.
    FileDialogScript::TypeInChild(IDC_MRU_COMBO, Folder(0));
    FileDialogScript::Cancel();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, kHistoryKey), before);
}

// The picker's rows over the platform dialog, checked after every size change.
void ExpectPickerLayout(HWND dialog, HWND child)
{
    // The platform's name and type fields are moved far outside the window and disabled. Disabling
    // matters as well, since a field that is merely out of sight could still take the focus.
    for (const int id : { IDC_FILEDLG_NAMECOMBO, IDC_FILEDLG_NAMELABEL, IDC_FILEDLG_TYPE, IDC_FILEDLG_TYPELABEL }) {
        const HWND item = GetDlgItem(dialog, id);
        const RECT r = RectIn(dialog, item);
        EXPECT_EQ(r.left, 10000) << id;
        EXPECT_EQ(r.top, 10000) << id;
        EXPECT_FALSE(IsWindowEnabled(item)) << id;
    }
    const HWND ok = GetDlgItem(dialog, IDOK);
    // The platform's OK button is hidden but still laid out, and the picker's own button must
    // cover exactly its rectangle.
    EXPECT_FALSE(IsWindowVisible(ok));
    const RECT okRect = RectIn(dialog, ok);
    const RECT button = RectIn(dialog, GetDlgItem(child, IDC_FOLDER_OK));
    EXPECT_TRUE(EqualRect(&okRect, &button));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(child, IDC_FOLDER_OK)));
    const RECT combo = RectIn(dialog, GetDlgItem(child, IDC_MRU_COMBO));
    EXPECT_EQ(combo.top, okRect.top);
    // The combo ends 6 pixels left of the button, so it grows when the dialog gets wider.
    EXPECT_EQ(combo.right, okRect.left - 6);
    const RECT cancel = RectIn(dialog, GetDlgItem(dialog, IDCANCEL));
    EXPECT_EQ(RectIn(dialog, GetDlgItem(dialog, IDC_FILEDLG_PLACES)).bottom, cancel.bottom);
    RECT window {}, cancelOnScreen {};
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancelOnScreen);
    // The window ends half a button height and 3 pixels below Cancel: a button 23 high gives 11 +
    // 3 = 14.
    EXPECT_EQ(window.bottom, cancelOnScreen.bottom + (cancelOnScreen.bottom - cancelOnScreen.top) / 2 + 3);
    EXPECT_EQ(window.right, cancelOnScreen.right + 10);
}

bool ComboHasFocus(HWND child)
{
    const HWND combo = GetDlgItem(child, IDC_MRU_COMBO);
    // In a combo with an edit field the focus is on that child window, so testing the combo alone
    // would miss it.
    return GetFocus() == combo || IsChild(combo, GetFocus());
}

TEST_F(FolderPickDialogTest, TheRowsSitInThePlatformsPlacesAtEverySizeAndEveryOpening)
{
    // The second pass uses a new dialog object, which shows that nothing from the first opening
    // shifts the rows or the focus.
    for (int opening = 0; opening < 2; ++opening) {
        CFolderPickDialog dlg("C:\\h");
        FileDialogScript::Step([&](HWND dialog, HWND child) {
            ExpectPickerLayout(dialog, child);
            char focusClass[64] {};
            GetClassName(GetFocus(), focusClass, sizeof focusClass);
            EXPECT_TRUE(ComboHasFocus(child)) << "opening " << opening << ": the focus is on " << focusClass << " "
                                              << GetDlgCtrlID(GetFocus());
            RECT window {};
            GetWindowRect(dialog, &window);
            // The size change is handled before this call returns, so the layout can be checked
            // straight after it.
            SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + 50, window.bottom - window.top + 40,
                SWP_NOMOVE | SWP_NOZORDER);
            ExpectPickerLayout(dialog, child);
            EXPECT_EQ(Text(dialog), opening == 0 ? "Select Folder" : "Pick");
        });
        FileDialogScript::Cancel();
        // On the second pass the title is set before the dialog opens; the first pass shows the
        // default one.
        if (opening == 1)
            dlg.SetTitle("Pick");
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        dlg.SetTitle("Pick");
    }
}

TEST_F(FolderPickDialogTest, TheViewModeChoosesTheStructureForm)
{
    struct Case {
        int mode;
        bool bar;
    };
    // Mode 1 alone goes without the places bar. Its case stands between the other two, so a form
    // left over from the case before would show.
    for (const Case c : { Case { 2, true }, Case { 1, false }, Case { 0, true } }) {
        CFolderPickDialog dlg("C:\\h");
        dlg.SetViewMode(c.mode);
        FileDialogScript::Step([&](HWND dialog, HWND child) {
            EXPECT_EQ(GetDlgItem(dialog, IDC_FILEDLG_PLACES) != nullptr, c.bar) << c.mode;
            // The picker's own controls must be there in both forms, not just in the one with the
            // bar.
            ASSERT_NE(child, nullptr);
        });
        FileDialogScript::Cancel();
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The platform shows the places bar for the full structure size and leaves it out for the
        // shorter, older one, so the size stored here decides it.
        EXPECT_EQ(dlg.m_ofn.lStructSize, c.bar ? sizeof(OPENFILENAME) : OPENFILENAME_SIZE_VERSION_400) << c.mode;
    }
}

TEST_F(FolderPickDialogTest, AnEmptyPrefixKeepsTheCurrentTextUnderLast)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CHistoryCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(5, 5, 200, 200), &parent, 7));
    // Sorting is asked for but must be dropped, since it would destroy the newest-first order.
    EXPECT_FALSE(combo.GetStyle() & CBS_SORT);
    // Nothing is stored under this section yet, so loading gives an empty text and not an error.
    EXPECT_STREQ(combo.LoadHistory("Recent", "", TRUE, nullptr), "");
    combo.SetWindowText("  zeta ");
    // With TRUE the text in the field becomes an entry and loses its spaces: zeta is saved first.
    combo.SaveHistory(TRUE);
    combo.AddString("alpha");
    // With FALSE the list is saved as it stands. The string added later comes out above zeta and
    // also under Last, and the value names are bare numbers because the prefix is empty.
    combo.SaveHistory(FALSE);
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software\\Veltrane Tests\\Folder Test\\Recent"),
        "Software\\Veltrane Tests\\Folder Test\\Recent\n"
        "  0000 = REG_SZ \"alpha\"\n"
        "  0001 = REG_SZ \"zeta\"\n"
        "  Last = REG_SZ \"alpha\"\n");
    // Destroying the parent takes the combo's window with it while both objects still exist.
    parent.DestroyWindow();
}

} // namespace
