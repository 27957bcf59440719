// GetOpenFileName and GetSaveFileName: the layer's own file dialog, run in a modal loop of kind "filedialog".
#include "win/commdlg.h"

#include "win/crt.h"
#include "win/dialog.h"
#include "win/dialogimpl.h"
#include "win/dialogtemplate.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/filedialogimpl.h"
#include "win/messagebox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace win::filedialog;

namespace {

// Kept per thread, so a dialog on one thread does not disturb the code another thread is about to
// read. RunFileDialog clears it on entry, which lets a caller tell a cancel (FALSE with 0) from a
// failure (FALSE with a code).
thread_local DWORD t_lastError = 0;

} // namespace

namespace win::filedialog {

// A code set here while the dialog runs survives: RunFileDialog puts in CDERR_DIALOGFAILURE only
// if the value is still 0.
void SetExtendedError(DWORD code) { t_lastError = code; }

} // namespace win::filedialog

namespace {

// The form used without OFN_EXPLORER. Each label comes right before its control, the order by
// which Windows passes a label's mnemonic on to the control after it, so keep the pairs together
// when adding items.
win::DialogTemplate FileDialogTemplate(const FileDialogState& state)
{
    win::DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    d.cx = 280;
    d.cy = 180;
    d.caption = state.caption;
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    d.items = {
        win::MakeDialogItem("Static", -1, "Look &in:", SS_LEFT, 7, 8, 42, 8),
        win::MakeDialogItem("ComboBox", IDC_FILEDLG_FOLDER, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 6, 180, 120),
        win::MakeDialogItem("Button", IDC_FILEDLG_UP, "&Up", BS_PUSHBUTTON | WS_TABSTOP, 236, 5, 37, 14),
        win::MakeDialogItem("ListBox", IDC_FILEDLG_LIST, "",
            LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 24, 266, 108),
        win::MakeDialogItem("Static", -1, "File &name:", SS_LEFT, 7, 142, 50, 8),
        win::MakeDialogItem("Edit", IDC_FILEDLG_NAME, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 140, 152, 12),
        win::MakeDialogItem("Static", -1, "Files of &type:", SS_LEFT, 7, 160, 52, 8),
        win::MakeDialogItem("ComboBox", IDC_FILEDLG_TYPE, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 158, 152, 80),
        win::MakeDialogItem("Button", IDOK, state.save ? "&Save" : "&Open", BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 139, 53, 14),
        win::MakeDialogItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 220, 157, 53, 14),
    };
    return d;
}

} // namespace

namespace win::filedialog {

// Null until WM_INITDIALOG has stored the pointer. The state is a local of RunFileDialog, so the
// pointer must not be kept after the modal loop ends.
FileDialogState* StateOf(HWND hwnd) { return reinterpret_cast<FileDialogState*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

// Strips blanks and quotes from both ends in any mix, so a pasted "a b.txt" in quotes becomes a
// b.txt. Quotes inside the text stay, and Accept refuses them.
std::string ItemText(HWND hwnd, int id)
{
    char buffer[MAX_PATH * 2] {};
    GetDlgItemText(hwnd, id, buffer, sizeof buffer);
    std::string text = buffer;
    while (!text.empty() && (text.front() == ' ' || text.front() == '"'))
        text.erase(text.begin());
    while (!text.empty() && (text.back() == ' ' || text.back() == '"'))
        text.pop_back();
    return text;
}

std::string FullPath(const std::string& path)
{
    char buffer[MAX_PATH * 2] {};
    const DWORD length = GetFullPathName(path.c_str(), sizeof buffer, buffer, nullptr);
    // GetFullPathName gives 0 on failure and the size it needs when the buffer is too small. In
    // both cases the path comes back as it was given.
    return (length == 0 || length >= sizeof buffer) ? path : std::string(buffer);
}

// A wildcard typed by the user wins over the chosen filter. Needs at least one filter and a
// filterIndex within range; the reference points into the state, so changing the filters or typed
// patterns may invalidate it.
const std::vector<std::string>& Patterns(const FileDialogState& state)
{
    return state.typedPatterns.empty() ? state.filters[static_cast<size_t>(state.filterIndex)].patterns
                                       : state.typedPatterns;
}

// Lists both drives with the current folder's chain under its own drive. For Z:\a\b the entries
// are C:\, Z:\, Z:\a, Z:\a\b, and the last is selected.
void FillFolderBox(HWND hwnd, const FileDialogState& state)
{
    const HWND box = GetDlgItem(hwnd, IDC_FILEDLG_FOLDER);
    SendMessage(box, CB_RESETCONTENT, 0, 0);
    std::vector<std::string> entries { "C:\\", "Z:\\" };
    // The folders from the drive down to the current one, so each step up is one pick away.
    std::vector<std::string> chain;
    for (std::string f = state.folder; f.size() > 3; f = ParentFolder(f))
        chain.insert(chain.begin(), f);
    const std::string drive = state.folder.substr(0, std::min<size_t>(3, state.folder.size()));
    const auto at = std::find_if(entries.begin(), entries.end(),
        [&](const std::string& e) { return _stricmp(e.c_str(), drive.c_str()) == 0; });
    entries.insert(at == entries.end() ? entries.end() : at + 1, chain.begin(), chain.end());
    int current = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].c_str()));
        if (_stricmp(entries[i].c_str(), state.folder.c_str()) == 0)
            current = static_cast<int>(i);
    }
    // If no entry matches, current is still -1, which clears the selection.
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

namespace {

// Folders come first, shown in brackets and marked with item data 1. SelectedEntry relies on both:
// the mark tells a folder from a file that is really named [x], and the brackets are cut off again
// there.
void FillList(HWND hwnd, const FileDialogState& state)
{
    const HWND list = GetDlgItem(hwnd, IDC_FILEDLG_LIST);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    const Listing listing = ListFolder(state.folder, Patterns(state));
    for (const std::string& name : listing.folders) {
        const std::string shown = "[" + name + "]";
        const LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(index), 1);
    }
    for (const std::string& name : listing.files)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

} // namespace

void Navigate(HWND hwnd, FileDialogState& state, const std::string& folder)
{
    // Set before the boxes are filled, as they read state.folder. The argument may be state.folder
    // itself (WM_INITDIALOG passes it), so it must not be read after this assignment.
    state.folder = FullPath(folder);
    FillFolderBox(hwnd, state);
    if (!state.explorer) {
        FillList(hwnd, state);
        return;
    }
    FillView(hwnd, state);
    // Sent last, so the hook finds the new folder already in the state and the view.
    NotifyChild(hwnd, state, CDN_FOLDERCHANGE);
}

namespace {

// The list's selected entry: its name, and whether it is a folder.
bool SelectedEntry(HWND hwnd, std::string& name, bool& folder)
{
    const HWND list = GetDlgItem(hwnd, IDC_FILEDLG_LIST);
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return false;
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return false;
    // One character more than the length, for the terminator LB_GETTEXT writes; the resize below
    // drops it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    folder = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == 1;
    // Takes off the brackets FillList added: [docs] has 6 characters, so 4 are taken from position
    // 1.
    name = folder ? text.substr(1, text.size() - 2) : text;
    return true;
}

// The result is false in every case, so Accept can show the message and refuse the name in one
// statement.
bool Complain(HWND hwnd, const FileDialogState& state, const std::string& text)
{
    MessageBox(hwnd, text.c_str(), state.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

// True means state.result holds a full path and the dialog may close. False keeps it open, whether
// the input only led to another folder, was refused with a message, or was turned down by the
// hook.
bool Accept(HWND hwnd, FileDialogState& state)
{
    const DWORD flags = state.ofn->Flags;
    const std::string typed = ItemText(hwnd, state.nameId);
    if (typed.empty()) {
        std::string name;
        bool folder = false;
        // With no name typed, OK acts on the list only if it has the focus: a selected folder is
        // opened, anything else does nothing.
        const bool picked = state.explorer
            ? GetFocus() == GetDlgItem(hwnd, IDC_FILEDLG_VIEW) && SelectedViewEntry(hwnd, name, folder)
            : GetFocus() == GetDlgItem(hwnd, IDC_FILEDLG_LIST) && SelectedEntry(hwnd, name, folder);
        if (picked && folder)
            Navigate(hwnd, state, JoinPath(state.folder, name));
        return false;
    }
    std::string path = IsAbsolute(typed) ? typed : JoinPath(state.folder, typed);
    if (typed.find_first_of("*?") != std::string::npos) {
        // Typing docs\*.txt in Z:\a goes to Z:\a\docs and lists *.txt there. The pattern is set
        // before Navigate, which lists by it, and holds until another file type is picked.
        state.typedPatterns = { NameOf(path) };
        const std::string folder = FolderOf(path);
        Navigate(hwnd, state, folder.empty() ? state.folder : folder);
        return false;
    }
    // Tested before the default extension is added, so typing docs opens the folder docs instead
    // of naming a file docs.txt.
    if (IsFolder(path)) {
        SetDlgItemText(hwnd, state.nameId, "");
        Navigate(hwnd, state, path);
        return false;
    }
    // The extension is given without its dot: report with txt becomes report.txt. Added before the
    // checks below, so they look at the file that will really be returned.
    const LPCSTR defExt = state.ofn->lpstrDefExt;
    if (defExt && *defExt && !HasExtension(NameOf(path)))
        path += std::string(".") + defExt;
    path = FullPath(path);
    const std::string name = NameOf(path);
    // The characters * and ? need no test here, as names with them have already returned as
    // patterns.
    if (name.empty() || name.find_first_of("<>|\"") != std::string::npos)
        return Complain(hwnd, state, typed + "\nThe file name is not valid.");
    if (!IsFolder(FolderOf(path)))
        return Complain(hwnd, state, path + "\nThe folder does not exist.\nCheck the path and try again.");
    if (!state.save && (flags & OFN_FILEMUSTEXIST) && !IsFile(path))
        return Complain(hwnd, state, name + "\nFile not found.\nCheck the file name and try again.");
    if (state.save && (flags & OFN_OVERWRITEPROMPT) && IsFile(path)) {
        const std::string question = path + " already exists.\nDo you want to replace it?";
        if (MessageBox(hwnd, question.c_str(), state.caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return false;
    }
    // Stored before the hook is asked. If the hook refuses, the value stays behind but does no
    // harm, as RunFileDialog uses it only when accepted is set.
    state.result = path;
    // The explorer form's hook may still refuse the name.
    return !state.explorer || NotifyChild(hwnd, state, CDN_FILEOK) == 0;
}

void OnCommand(HWND hwnd, FileDialogState& state, int id, int code)
{
    switch (id) {
    case IDOK:
        if (Accept(hwnd, state)) {
            // Marks an IDOK that passed Accept, as opposed to one from an EndDialog call
            // elsewhere.
            state.accepted = true;
            EndDialog(hwnd, IDOK);
        }
        return;
    case IDCANCEL:
        EndDialog(hwnd, IDCANCEL);
        return;
    case IDC_FILEDLG_UP:
        if (code == BN_CLICKED)
            Navigate(hwnd, state, ParentFolder(state.folder));
        return;
    case IDC_FILEDLG_FOLDER:
        if (code == CBN_SELCHANGE) {
            char buffer[MAX_PATH * 2] {};
            const LRESULT index = SendDlgItemMessage(hwnd, id, CB_GETCURSEL, 0, 0);
            const LRESULT length = SendDlgItemMessage(hwnd, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
            // The length leaves out the terminator, so it must be strictly below the buffer size
            // before the text is fetched.
            if (index < 0 || length < 0 || static_cast<size_t>(length) >= sizeof buffer)
                return;
            SendDlgItemMessage(hwnd, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
            Navigate(hwnd, state, buffer);
        }
        return;
    case IDC_FILEDLG_TYPE:
        if (code == CBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessage(hwnd, id, CB_GETCURSEL, 0, 0);
            if (index >= 0 && index < static_cast<LRESULT>(state.filters.size())) {
                state.filterIndex = static_cast<int>(index);
                // Without this, Patterns would go on returning the typed wildcard and the new type
                // would have no effect.
                state.typedPatterns.clear();
                FillList(hwnd, state);
            }
        }
        return;
    case IDC_FILEDLG_LIST: {
        std::string name;
        bool folder = false;
        // A single click copies a file's name to the edit box but leaves folders alone; a double
        // click opens the folder or accepts the file.
        if ((code != LBN_SELCHANGE && code != LBN_DBLCLK) || !SelectedEntry(hwnd, name, folder))
            return;
        if (folder) {
            if (code == LBN_DBLCLK)
                Navigate(hwnd, state, JoinPath(state.folder, name));
            return;
        }
        SetDlgItemText(hwnd, IDC_FILEDLG_NAME, name.c_str());
        // Accept reads the name back from the edit box, so the text has to be set first.
        if (code == LBN_DBLCLK)
            OnCommand(hwnd, state, IDOK, BN_CLICKED);
        return;
    }
    default:
        return;
    }
}

} // namespace win::filedialog

namespace {

INT_PTR CALLBACK FileDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* state = reinterpret_cast<FileDialogState*>(lParam);
        // Comes first, because filling the controls can send WM_COMMAND back to this procedure,
        // which then needs the state.
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        // Added in filter order to an unsorted box, so a position in the box is also an index into
        // state.filters.
        for (const Filter& filter : state->filters)
            SendDlgItemMessage(hwnd, IDC_FILEDLG_TYPE, CB_ADDSTRING, 0,
                reinterpret_cast<LPARAM>(filter.description.c_str()));
        SendDlgItemMessage(hwnd, IDC_FILEDLG_TYPE, CB_SETCURSEL, static_cast<WPARAM>(state->filterIndex), 0);
        Navigate(hwnd, *state, state->folder);
        SetDlgItemText(hwnd, IDC_FILEDLG_NAME, state->initialName.c_str());
        win::DialogSetFocus(hwnd, GetDlgItem(hwnd, IDC_FILEDLG_NAME), true);
        // FALSE because the focus was set by hand just above; TRUE would ask for the default
        // focus.
        return FALSE;
    }
    FileDialogState* state = StateOf(hwnd);
    if (message == WM_COMMAND && state) {
        OnCommand(hwnd, *state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The folder the dialog opens in and the name it starts with.
void StartingPoint(FileDialogState& state)
{
    const OPENFILENAME& ofn = *state.ofn;
    // Bounded by nMaxFile, as the caller's buffer may lack a terminator.
    const std::string given = ofn.lpstrFile ? std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile)) : "";
    const std::string givenFolder = FolderOf(given);
    state.initialName = givenFolder.empty() ? given : NameOf(given);
    // The caller's folder comes first, then the folder of the given name, then the one for this
    // kind of files. A folder that does not exist is passed over.
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir && IsFolder(ofn.lpstrInitialDir))
        state.folder = ofn.lpstrInitialDir;
    else if (!givenFolder.empty() && IsFolder(givenFolder))
        state.folder = givenFolder;
    else
        state.folder = StartingFolder(state.kind);
}

BOOL WriteResult(FileDialogState& state)
{
    OPENFILENAME& ofn = *state.ofn;
    const std::string& path = state.result;
    if (path.size() + 1 > ofn.nMaxFile) {
        // The size needed goes into the buffer, as the caller may ask again with a bigger one.
        if (ofn.nMaxFile >= 2) {
            // Low byte first, capped at 16 bits: a path of 299 characters needs 300 (0x012C),
            // stored as 0x2C, 0x01.
            const size_t needed = std::min<size_t>(path.size() + 1, 0xFFFF);
            ofn.lpstrFile[0] = static_cast<char>(needed & 0xFF);
            ofn.lpstrFile[1] = static_cast<char>((needed >> 8) & 0xFF);
        }
        t_lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    // With no separator, npos + 1 wraps to 0 and the whole path is the name.
    const size_t nameAt = path.find_last_of("\\/") + 1;
    const std::string name = path.substr(nameAt);
    const size_t dot = name.find_last_of('.');
    ofn.nFileOffset = static_cast<WORD>(std::min<size_t>(nameAt, 0xFFFF));
    // For Z:\a\b.txt the name starts at 5 and the extension at 5 + 1 + 1 = 7. Without a dot the
    // offset points at the terminator.
    ofn.nFileExtension = static_cast<WORD>(std::min<size_t>(dot == std::string::npos ? path.size() : nameAt + dot + 1, 0xFFFF));
    win::CopyTextTruncated(name, ofn.lpstrFileTitle, ofn.nMaxFileTitle);
    ofn.nFilterIndex = static_cast<DWORD>(state.filterIndex + 1);
    if (!(ofn.Flags & OFN_NOCHANGEDIR))
        SetCurrentDirectory(FolderOf(path).c_str());
    // The kind was settled before the dialog opened, so picking another type meanwhile does not
    // change where the folder is filed.
    RememberFolder(FolderOf(path), state.kind);
    return TRUE;
}

BOOL RunFileDialog(LPOPENFILENAME ofn, bool save)
{
    t_lastError = 0;
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAME) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    const bool explorer = (ofn->Flags & OFN_EXPLORER) != 0;
    if (explorer && (ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        t_lastError = CDERR_NOHOOK;
        return FALSE;
    }
    // A template handle takes precedence: with both flags set, the name may be null but hInstance
    // may not.
    if (explorer && (((ofn->Flags & OFN_ENABLETEMPLATE) && !(ofn->Flags & OFN_ENABLETEMPLATEHANDLE) && !ofn->lpTemplateName)
                        || ((ofn->Flags & OFN_ENABLETEMPLATEHANDLE) && !ofn->hInstance))) {
        t_lastError = CDERR_NOTEMPLATE;
        return FALSE;
    }
    FileDialogState state;
    state.ofn = ofn;
    state.save = save;
    state.caption = (ofn->lpstrTitle && *ofn->lpstrTitle) ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    state.filters = ParseFilters(ofn->lpstrFilter);
    // The caller counts filters from 1. Both 0 and a number past the end select the first one.
    const DWORD index = ofn->nFilterIndex == 0 ? 1 : ofn->nFilterIndex;
    state.filterIndex = index <= state.filters.size() ? static_cast<int>(index - 1) : 0;
    state.kind = KindOfFiles(ofn->lpstrDefExt, state.filters[static_cast<size_t>(state.filterIndex)]);
    // Must follow the kind, which decides the fallback folder.
    StartingPoint(state);
    if (explorer) {
        state.explorer = true;
        // The places bar lives in the extended structure only.
        state.placesBar = ofn->lStructSize == sizeof(OPENFILENAME) && !(ofn->FlagsEx & OFN_EX_NOPLACESBAR);
        state.nameId = IDC_FILEDLG_NAMECOMBO;
    }
    const INT_PTR answer = explorer
        ? win::RunDialogModal(nullptr, ExplorerTemplate(state), ofn->hwndOwner, &ExplorerDialogProc,
              reinterpret_cast<LPARAM>(&state), win::kFileDialogLoopKind)
        : win::RunDialogModal(nullptr, FileDialogTemplate(state), ofn->hwndOwner, &FileDialogProc,
              reinterpret_cast<LPARAM>(&state), win::kFileDialogLoopKind);
    // IDOK alone is not enough: a hook can end the dialog with that value without any path having
    // been accepted.
    if (answer == IDOK && state.accepted)
        return WriteResult(state);
    // The error code is left as it is, normally 0, which marks a plain cancel.
    if (answer == IDCANCEL || answer == 0)
        return FALSE;
    if (answer == -1 || !explorer) {
        if (t_lastError == 0)
            t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // A hook ended the dialog (EndDialog on its parent): its value is the answer.
    return static_cast<BOOL>(answer);
}

} // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, false); }

BOOL GetSaveFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, true); }

// Reading does not clear the code; it stays until the next dialog call on this thread.
DWORD CommDlgExtendedError() { return t_lastError; }
