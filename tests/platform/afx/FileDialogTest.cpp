// The open and save dialogs used as a person uses them (folders by double click, the type box by keyboard, up one
// level, typed names), and answered by the harness's script: default extension, overwrite question, failures.
#include "afx/FileDialog.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "win/fileapi.h"
#include "win/filedialogpaths.h"
#include "win/scrollbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FileDialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::ScriptModalStep;

namespace {

constexpr const char* kFilter = "Networks (*.dnt)|*.dnt|All Files (*.*)|*.*||";

void MakeFile(const char* path)
{
    const HANDLE file = ::CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    ::CloseHandle(file);
}

void MakeProject()
{
    ::CreateDirectory("C:\\proj", nullptr);
    ::CreateDirectory("C:\\proj\\sub", nullptr);
    MakeFile("C:\\proj\\a.dnt");
    MakeFile("C:\\proj\\B.txt");
    MakeFile("C:\\proj\\sub\\c.dnt");
}

std::vector<std::string> ListTexts(HWND dialog)
{
    const HWND list = ::GetDlgItem(dialog, IDC_FILEDLG_LIST);
    std::vector<std::string> out;
    const LRESULT count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char buffer[MAX_PATH] {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        out.push_back(buffer);
    }
    return out;
}

std::string FolderText(HWND dialog)
{
    char buffer[MAX_PATH] {};
    ::GetDlgItemText(dialog, IDC_FILEDLG_FOLDER, buffer, sizeof buffer);
    return buffer;
}

POINT CentreOf(HWND hWnd)
{
    RECT rc {};
    ::GetWindowRect(hWnd, &rc);
    return { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

void DoubleClickListItem(HWND dialog, const std::string& text)
{
    const HWND list = ::GetDlgItem(dialog, IDC_FILEDLG_LIST);
    const LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(index, 0) << text;
    RECT rc {};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
    Input::DoubleClick(Input::At(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
}

TEST(FileDialogTest, OpenByMouseAndKeyboard)
{
    MakeProject();
    CFileDialog dlg(TRUE, "dnt", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter);
    dlg.m_ofn.lpstrInitialDir = "C:\\";
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        EXPECT_EQ(FolderText(loop.window), "C:\\");
        DoubleClickListItem(loop.window, "[proj]");
    });
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        EXPECT_EQ(FolderText(loop.window), "C:\\proj");
        EXPECT_EQ(ListTexts(loop.window), (std::vector<std::string> { "[sub]", "a.dnt" }));
        Input::Chord("Alt+T"); // the type box, by its label's mnemonic
        Input::Key(VK_DOWN);   // All Files
    });
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        EXPECT_EQ(ListTexts(loop.window), (std::vector<std::string> { "[sub]", "a.dnt", "B.txt" }));
        Input::Click(CentreOf(::GetDlgItem(loop.window, IDC_FILEDLG_UP)));
    });
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        EXPECT_EQ(FolderText(loop.window), "C:\\");
        Input::Click(CentreOf(::GetDlgItem(loop.window, IDC_FILEDLG_NAME)));
        Input::Text("proj\\missing");
        MessageBoxScript::ExpectContaining("File not found", IDOK);
        Input::Key(VK_RETURN);
    });
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        // Still open; a name without extension gets the default one.
        ::SetDlgItemText(loop.window, IDC_FILEDLG_NAME, "proj\\a");
        Input::Key(VK_RETURN);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPathName(), "C:\\proj\\a.dnt");
    EXPECT_STREQ(dlg.GetFileName(), "a.dnt");
    EXPECT_STREQ(dlg.GetFileExt(), "dnt");
    EXPECT_STREQ(dlg.GetFileTitle(), "a");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
}

TEST(FileDialogTest, SaveAsksBeforeReplacingAndAddsTheExtension)
{
    MakeProject();
    CFileDialog dlg(FALSE, "dnt", "C:\\proj\\start", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        EXPECT_EQ(FolderText(loop.window), "C:\\proj"); // the folder of the name given
        char name[MAX_PATH] {};
        ::GetDlgItemText(loop.window, IDC_FILEDLG_NAME, name, sizeof name);
        EXPECT_STREQ(name, "start");
    });
    MessageBoxScript::ExpectContaining("already exists", IDNO);
    FileDialogScript::Answer("a");
    FileDialogScript::Answer("C:\\proj\\sub\\net");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPathName(), "C:\\proj\\sub\\net.dnt");
}

TEST(FileDialogTest, AFullFolderShowsItsScrollBarAndTheWheelScrollsItUnderThePointer)
{
    ::CreateDirectory("C:\\many", nullptr);
    for (int i = 0; i < 40; ++i)
        MakeFile(("C:\\many\\line" + std::to_string(100 + i) + ".dnt").c_str());
    CFileDialog dlg(TRUE, "dnt", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter);
    dlg.m_ofn.lpstrInitialDir = "C:\\many";
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        const HWND list = ::GetDlgItem(loop.window, IDC_FILEDLG_LIST);
        // Filled before the dialog showed, the list has its bar from the start.
        EXPECT_TRUE(::GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
        SCROLLINFO si { sizeof si, SIF_RANGE, 0, 0, 0, 0, 0 };
        ASSERT_TRUE(::GetScrollInfo(list, SB_VERT, &si));
        EXPECT_EQ(si.nMax, 39);
        EXPECT_EQ(::SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
        // The name box has the focus; the wheel turns the list the pointer is over.
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(loop.window, IDC_FILEDLG_NAME));
        Input::Wheel(CentreOf(list), -2);
    });
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) {
        const HWND list = ::GetDlgItem(loop.window, IDC_FILEDLG_LIST);
        EXPECT_EQ(::SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(loop.window, IDC_FILEDLG_NAME));
        Input::Key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Given no folder, a dialog starts where the user's files are: the documents folder, then the folder a file was last
// taken from (also by the next run, which reads it from the registry). Names starting with a dot are hidden files on
// this host and stay out of the list, as Windows' default view keeps hidden files out.
TEST(FileDialogTest, StartsInDocumentsThenTheLastFolderAndHidesHiddenNames)
{
    MakeProject();
    ::CreateDirectory("C:\\proj\\.git", nullptr);
    MakeFile("C:\\proj\\.hidden.dnt");
    ::CreateDirectory("C:\\Documents", nullptr);
    ::CreateDirectory("C:\\Documents\\.cache", nullptr);
    MakeFile("C:\\Documents\\plant.dnt");
    ASSERT_TRUE(::SetCurrentDirectory("C:\\proj\\sub"));
    for (const char* expected : { "C:\\Documents", "C:\\proj" }) {
        SCOPED_TRACE(expected);
        CFileDialog dlg(TRUE, "dnt", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter);
        ScriptModalStep(win::kFileDialogLoopKind, [&](win::ModalLoop& loop) {
            EXPECT_EQ(FolderText(loop.window), expected);
            if (std::string(expected) == "C:\\proj")
                EXPECT_EQ(ListTexts(loop.window), (std::vector<std::string> { "[sub]", "a.dnt" }));
            else
                EXPECT_EQ(ListTexts(loop.window), (std::vector<std::string> { "plant.dnt" }));
            ::SetDlgItemText(loop.window, IDC_FILEDLG_NAME, "C:\\proj\\a.dnt");
            Input::Key(VK_RETURN);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_STREQ(dlg.GetPathName(), "C:\\proj\\a.dnt");
        ::SetCurrentDirectory("C:\\proj\\sub");
    }
}

// Each kind of file keeps its own folder: a project dialog opens where the last project came from, an EDS dialog
// where the last EDS file did, whichever was taken last. A kind not taken yet, and a dialog for any file, start where
// the program last took a file. The kind is the default extension, else the starting type's first pattern.
TEST(FileDialogTest, EachKindOfFileStartsInTheFolderItsLastFileCameFrom)
{
    MakeProject();
    ::CreateDirectory("C:\\Documents", nullptr);
    ::CreateDirectory("C:\\eds", nullptr);
    MakeFile("C:\\eds\\x.eds");
    constexpr const char* kEdsFilter = "EDS File(*.eds)|*.eds;|EDS File(*.txt)|*.txt||";
    // A folder picker's filter matches no file: its default extension names the kind.
    constexpr const char* kNoFiles = "Folders|*.no-file-has-this||";
    const struct {
        const char* defExt;
        const char* filter;
        const char* startsIn;
        const char* takes; // nullptr: cancelled
    } steps[] = {
        { "dnt", kFilter, "C:\\Documents", "C:\\proj\\a.dnt" },
        { nullptr, kEdsFilter, "C:\\proj", "C:\\eds\\x.eds" },
        { "dnt", kFilter, "C:\\proj", "C:\\proj\\sub\\c.dnt" },
        { nullptr, kEdsFilter, "C:\\eds", nullptr },
        { "EDS", kNoFiles, "C:\\eds", nullptr },
        { nullptr, nullptr, "C:\\proj\\sub", nullptr },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.defExt ? step.defExt : "-") + " " + (step.filter ? step.filter : "any"));
        CFileDialog dlg(TRUE, step.defExt, nullptr, OFN_HIDEREADONLY, step.filter);
        ScriptModalStep(win::kFileDialogLoopKind, [&](win::ModalLoop& loop) {
            EXPECT_EQ(FolderText(loop.window), step.startsIn);
            if (step.takes) {
                ::SetDlgItemText(loop.window, IDC_FILEDLG_NAME, step.takes);
                Input::Key(VK_RETURN);
            } else {
                Input::Key(VK_ESCAPE);
            }
        });
        EXPECT_EQ(dlg.DoModal(), step.takes ? IDOK : IDCANCEL);
    }

    using win::filedialog::KindOfFiles;
    const win::filedialog::Filter eds { "EDS", { "*.EDS", "*.txt" } };
    const win::filedialog::Filter any { "All", { "*.*" } };
    EXPECT_EQ(KindOfFiles(nullptr, eds), "eds");
    EXPECT_EQ(KindOfFiles("Tzd", eds), "tzd") << "the default extension first";
    EXPECT_EQ(KindOfFiles("", any), "");
    EXPECT_EQ(KindOfFiles(nullptr, { "Some", { "data?.*" } }), "");
}

TEST(FileDialogTest, CancelAndFailuresAreReported)
{
    MakeProject();
    char buffer[MAX_PATH] {};
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.lpstrInitialDir = "C:\\proj";
    FileDialogScript::Cancel();
    EXPECT_FALSE(::GetOpenFileName(&ofn));
    EXPECT_EQ(::CommDlgExtendedError(), 0u);

    ofn.nMaxFile = 5; // "C:\proj\a.dnt" needs 14
    FileDialogScript::Answer("a.dnt");
    EXPECT_FALSE(::GetOpenFileName(&ofn));
    EXPECT_EQ(::CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 14);

    OPENFILENAME wrong = ofn;
    wrong.lStructSize = 12;
    EXPECT_FALSE(::GetSaveFileName(&wrong));
    EXPECT_EQ(::CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST(FileDialogTest, PatternsMatchAsWindowsWildcards)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        { "Net.DNT", "*.dnt", true },
        { "net.dnt.bak", "*.dnt", false },
        { "noext", "*.*", true },
        { "a1.txt", "a?.txt", true },
        { "a.txt", "a?.txt", false },
        { "abcabcabd", "*abd", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::filedialog::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
    const auto filters = win::filedialog::ParseFilters("Text\0*.txt; *.log\0\0");
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string> { "*.txt", "*.log" }));
    EXPECT_EQ(win::filedialog::ParseFilters(nullptr)[0].patterns[0], "*.*");
}

} // namespace
