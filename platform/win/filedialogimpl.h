// The file dialogs' private state, shared by the old form (filedialog.cpp) and the explorer form
// (filedialogexplorer.cpp).
#pragma once

#include "win/commdlg.h"
#include "win/dialogtemplate.h"
#include "win/filedialogpaths.h"

#include <string>
#include <vector>

namespace win::filedialog {

struct FileDialogState {
    LPOPENFILENAME ofn = nullptr;
    bool save = false;
    std::string caption;
    std::vector<Filter> filters;
    int filterIndex = 0;                    // into filters
    std::vector<std::string> typedPatterns; // a pattern typed into the name box replaces the type's
    std::string folder;
    std::string kind; // of the files the dialog is for, by which its folder is remembered
    std::string initialName;
    std::string result;
    bool accepted = false; // the dialog's own OK ended it; otherwise a hook's EndDialog value is the answer

    // The explorer form.
    bool explorer = false;
    bool placesBar = false; // extended structure without OFN_EX_NOPLACESBAR
    int nameId = IDC_FILEDLG_NAME;
    HWND child = nullptr;   // the dialog made from the child template, covering the client area
    std::vector<std::string> places;
    SIZE client { 0, 0 };   // the client size last laid out
    SIZE extra { 0, 0 };    // the part of the client area right of and below the standard controls
    bool sizingChild = false;
};

FileDialogState* StateOf(HWND hwnd);
// The name field's text without surrounding blanks and quotes.
std::string ItemText(HWND hwnd, int id);
std::string FullPath(const std::string& path);
const std::vector<std::string>& Patterns(const FileDialogState& state);
void FillFolderBox(HWND hwnd, const FileDialogState& state);
// Shows the folder; the explorer form tells the hook (CDN_FOLDERCHANGE).
void Navigate(HWND hwnd, FileDialogState& state, const std::string& folder);
// OK pressed: opens a folder or a typed pattern, or accepts a file. True when the dialog may end.
bool Accept(HWND hwnd, FileDialogState& state);
void OnCommand(HWND hwnd, FileDialogState& state, int id, int code);
// What CommDlgExtendedError answers after the dialog.
void SetExtendedError(DWORD code);

// The explorer form.
DialogTemplate ExplorerTemplate(const FileDialogState& state);
INT_PTR CALLBACK ExplorerDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillView(HWND hwnd, const FileDialogState& state);
// The list view's selected entry: its name, and whether it is a folder.
bool SelectedViewEntry(HWND hwnd, std::string& name, bool& folder);
// Sends the notification to the child dialog; its DWLP_MSGRESULT answer.
LRESULT NotifyChild(HWND hwnd, FileDialogState& state, UINT code);

} // namespace win::filedialog
