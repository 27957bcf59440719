// PrintDlg: the print dialog (printer, page range, copies, the PDF file) and the print-setup dialog (paper,
// orientation), both layer dialogs run in a modal loop of kind "dialog", answering through PRINTDLG with DEVMODE
// and DEVNAMES blocks as Windows does.
#include "win/printer.h"

#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/dialogimpl.h"
#include "win/dialogtemplate.h"
#include "win/messagebox.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace win::printer {
namespace {

// Runs the print and setup dialogs over a PrintDialogState that lives on PrintDlg's stack.
// PrintDlg fills the state from the caller's DEVMODE and DEVNAMES blocks, the Init functions copy
// it into the controls, and the Accept functions check the controls and copy them back on OK.
// PrintDlg then stores new blocks in the PRINTDLG and, if asked, has MakeDC build a DC from those
// blocks. Cancel leaves the caller's structure as it was. The reason for the last failure is kept
// per thread, and PrintDlg resets it at its start.
thread_local DWORD t_lastError = 0;

// What a dialog edits. pd points at the caller's structure, which is written on OK; devmode and
// output are working copies until PrintDlg stores them.
struct PrintDialogState {
    LPPRINTDLG pd = nullptr;
    DEVMODE devmode {};
    std::string output; // empty: the printer's default file
    bool setup = false;
};

// Null until WM_INITDIALOG has stored the pointer, so messages that arrive earlier must expect
// that.
PrintDialogState* StateOf(HWND hwnd) { return reinterpret_cast<PrintDialogState*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

DialogTemplate BaseTemplate(const char* caption, short cx, short cy)
{
    DialogTemplate d;
    // DS_SETFONT is what makes the point size and face below part of the template; positions and
    // sizes are in dialog units, which scale with that font.
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    d.cx = cx;
    d.cy = cy;
    d.caption = caption;
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    return d;
}

DialogTemplate PrintTemplate(const PrintDialogState& state)
{
    const DWORD flags = state.pd->Flags;
    DialogTemplate d = BaseTemplate("Print", 260, 166);
    // The order matters: it is the tab order, and a label's mnemonic moves the focus to the
    // control after it. The radio buttons form one group that starts at All and ends where the
    // "from" box carries WS_GROUP, so the arrow keys stay among them.
    d.items = {
        MakeDialogItem("Static", -1, "&Name:", SS_LEFT, 7, 9, 30, 8),
        MakeDialogItem("ComboBox", IDC_PRINTDLG_PRINTER, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 40, 7, 150, 60),
        MakeDialogItem("Button", IDC_PRINTDLG_SETUP, "Set&up...", BS_PUSHBUTTON | WS_TABSTOP, 196, 6, 57, 14),
        MakeDialogItem("Button", IDC_PRINTDLG_ALL, "&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 40, 60, 10),
        MakeDialogItem("Button", IDC_PRINTDLG_PAGES, "Pa&ges", BS_AUTORADIOBUTTON, 14, 56, 34, 10),
        MakeDialogItem("Button", IDC_PRINTDLG_SELECTION, "&Selection", BS_AUTORADIOBUTTON, 14, 74, 60, 10),
        MakeDialogItem("Static", -1, "&from:", SS_RIGHT, 48, 57, 20, 8),
        MakeDialogItem("Edit", IDC_PRINTDLG_FROM, "", ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 70, 55, 26, 12),
        MakeDialogItem("Static", -1, "&to:", SS_RIGHT, 98, 57, 14, 8),
        MakeDialogItem("Edit", IDC_PRINTDLG_TO, "", ES_NUMBER | WS_BORDER | WS_TABSTOP, 114, 55, 26, 12),
        MakeDialogItem("Static", -1, "Number of &copies:", SS_LEFT, 166, 40, 70, 8),
        MakeDialogItem("Edit", IDC_PRINTDLG_COPIES, "", ES_NUMBER | WS_BORDER | WS_TABSTOP, 166, 52, 30, 12),
        // group boxes come after what they frame, so clicks reach their buttons
        MakeDialogItem("Button", -1, "Print range", BS_GROUPBOX, 7, 28, 150, 64),
        MakeDialogItem("Static", -1, "&Output file:", SS_LEFT, 7, 102, 60, 8),
        MakeDialogItem("Edit", IDC_PRINTDLG_OUTPUT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 114, 246, 12),
        MakeDialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 142, 145, 53, 14),
        MakeDialogItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 200, 145, 53, 14),
    };
    // The caller's flags grey out choices it cannot honour: PD_NOPAGENUMS takes the Pages button
    // and both number boxes together, PD_NOSELECTION the Selection button.
    for (DialogItemTemplate& item : d.items) {
        const bool pagesPart = item.id == IDC_PRINTDLG_PAGES || item.id == IDC_PRINTDLG_FROM || item.id == IDC_PRINTDLG_TO;
        if ((pagesPart && (flags & PD_NOPAGENUMS)) || (item.id == IDC_PRINTDLG_SELECTION && (flags & PD_NOSELECTION)))
            item.style |= WS_DISABLED;
        if (item.id == IDC_PRINTDLG_OUTPUT && (flags & PD_DISABLEPRINTTOFILE))
            item.style |= WS_DISABLED;
    }
    return d;
}

// Portrait and Landscape share their ids with All and Selection of the print dialog, so an id has
// a meaning only together with the dialog it came from.
DialogTemplate SetupTemplate()
{
    DialogTemplate d = BaseTemplate("Print Setup", 240, 120);
    d.items = {
        MakeDialogItem("Static", -1, "&Name:", SS_LEFT, 7, 9, 30, 8),
        MakeDialogItem("ComboBox", IDC_PRINTDLG_PRINTER, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 40, 7, 193, 60),
        MakeDialogItem("Static", -1, "Si&ze:", SS_LEFT, 14, 44, 22, 8),
        MakeDialogItem("ComboBox", IDC_PRINTDLG_PAPER, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 38, 42, 82, 60),
        MakeDialogItem("Button", IDC_PRINTDLG_PORTRAIT, "P&ortrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 141, 40, 80, 10),
        MakeDialogItem("Button", IDC_PRINTDLG_LANDSCAPE, "L&andscape", BS_AUTORADIOBUTTON, 141, 53, 80, 10),
        MakeDialogItem("Button", -1, "Paper", BS_GROUPBOX, 7, 28, 120, 40),
        MakeDialogItem("Button", -1, "Orientation", BS_GROUPBOX, 134, 28, 99, 40),
        MakeDialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 122, 99, 53, 14),
        MakeDialogItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 180, 99, 53, 14),
    };
    return d;
}

// Reads up to 1023 characters and strips spaces at both ends, so a box holding only blanks counts
// as empty.
std::string ItemText(HWND hwnd, int id)
{
    char buffer[1024] {};
    GetDlgItemText(hwnd, id, buffer, sizeof buffer);
    std::string text = buffer;
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool Checked(HWND hwnd, int id) { return IsDlgButtonChecked(hwnd, id) == BST_CHECKED; }

// A whole number in [low, high] typed into box id; false (and a box saying why) otherwise.
bool ReadNumber(HWND hwnd, int id, int low, int high, int& value)
{
    const std::string text = ItemText(hwnd, id);
    char* end = nullptr;
    // Empty text skips strtol and leaves end null; the test below checks for empty text before it
    // dereferences end.
    const long number = text.empty() ? -1 : std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number, so "12x" fails on the "x" left over. A number too big for
    // long is clamped by strtol and then fails the test against high, as the limits passed here
    // are at most 65535.
    if (!text.empty() && *end == '\0' && number >= low && number <= high) {
        value = static_cast<int>(number);
        return true;
    }
    const std::string message = "This value is not within the range.\nEnter a number between " + std::to_string(low)
        + " and " + std::to_string(high) + ".";
    MessageBox(hwnd, message.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
    // Puts the user back in the box at fault. value is left untouched on this path, and the
    // callers keep the dialog open.
    DialogSetFocus(hwnd, GetDlgItem(hwnd, id), true);
    return false;
}

void FillPrinterBox(HWND hwnd)
{
    SendDlgItemMessage(hwnd, IDC_PRINTDLG_PRINTER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kDeviceName));
    SendDlgItemMessage(hwnd, IDC_PRINTDLG_PRINTER, CB_SETCURSEL, 0, 0);
}

// The printer's forms, each with its DMPAPER number, the DEVMODE's one selected.
void FillPaperBox(HWND hwnd, const PrintDialogState& state)
{
    const HWND box = GetDlgItem(hwnd, IDC_PRINTDLG_PAPER);
    // Goes through FormOf so that a paper number the printer does not take still selects an entry,
    // the first form.
    const short chosen = FormOf(state.devmode.dmPaperSize).paper;
    for (const PaperForm& form : PaperForms()) {
        const LRESULT index = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(form.name));
        if (index < 0)
            continue;
        // The paper number travels as item data, so AcceptSetup does not depend on an entry's
        // position in the list.
        SendMessage(box, CB_SETITEMDATA, static_cast<WPARAM>(index), form.paper);
        if (form.paper == chosen)
            SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void InitSetup(HWND hwnd, const PrintDialogState& state)
{
    FillPrinterBox(hwnd);
    FillPaperBox(hwnd, state);
    const bool landscape = state.devmode.dmOrientation == DMORIENT_LANDSCAPE;
    CheckRadioButton(hwnd, IDC_PRINTDLG_PORTRAIT, IDC_PRINTDLG_LANDSCAPE,
        landscape ? IDC_PRINTDLG_LANDSCAPE : IDC_PRINTDLG_PORTRAIT);
}

// Fills the controls from the caller's flags and numbers. A choice is preselected if its PD_NO...
// flag is absent; with both ranges asked for, pages win over selection.
void InitPrint(HWND hwnd, const PrintDialogState& state)
{
    const PRINTDLG& pd = *state.pd;
    FillPrinterBox(hwnd);
    int radio = IDC_PRINTDLG_ALL;
    if ((pd.Flags & PD_PAGENUMS) && !(pd.Flags & PD_NOPAGENUMS))
        radio = IDC_PRINTDLG_PAGES;
    else if ((pd.Flags & PD_SELECTION) && !(pd.Flags & PD_NOSELECTION))
        radio = IDC_PRINTDLG_SELECTION;
    CheckRadioButton(hwnd, IDC_PRINTDLG_ALL, IDC_PRINTDLG_PAGES, radio);
    SetDlgItemInt(hwnd, IDC_PRINTDLG_FROM, pd.nFromPage, FALSE);
    SetDlgItemInt(hwnd, IDC_PRINTDLG_TO, pd.nToPage, FALSE);
    // PD_USEDEVMODECOPIES says which of the two copy counts the caller uses. Zero or a negative
    // count is shown as 1, the least AcceptPrint takes.
    const int copies = (pd.Flags & PD_USEDEVMODECOPIES) ? state.devmode.dmCopies : pd.nCopies;
    SetDlgItemInt(hwnd, IDC_PRINTDLG_COPIES, static_cast<UINT>(copies > 0 ? copies : 1), FALSE);
    SetDlgItemText(hwnd, IDC_PRINTDLG_OUTPUT, state.output.c_str());
    if (pd.Flags & PD_HIDEPRINTTOFILE)
        ShowWindow(GetDlgItem(hwnd, IDC_PRINTDLG_OUTPUT), SW_HIDE);
}

// Writes paper and orientation into the working DEVMODE and flags both in dmFields, without which
// MakeGeometry would ignore them. There is nothing to refuse, so it returns true.
bool AcceptSetup(HWND hwnd, PrintDialogState& state)
{
    const HWND box = GetDlgItem(hwnd, IDC_PRINTDLG_PAPER);
    const LRESULT index = SendMessage(box, CB_GETCURSEL, 0, 0);
    const LRESULT paper = index < 0 ? CB_ERR : SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // With no entry selected the paper already in the DEVMODE is kept, still passed through FormOf
    // so that a supported number is stored.
    state.devmode.dmPaperSize = FormOf(paper == CB_ERR ? state.devmode.dmPaperSize : static_cast<int>(paper)).paper;
    state.devmode.dmOrientation = static_cast<short>(Checked(hwnd, IDC_PRINTDLG_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    state.devmode.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    return true;
}

// Reads and checks the number boxes before it writes to the PRINTDLG or the state, so a refused
// value changes nothing and the dialog stays open.
bool AcceptPrint(HWND hwnd, PrintDialogState& state)
{
    PRINTDLG& pd = *state.pd;
    int from = pd.nFromPage, to = pd.nToPage, copies = 1;
    const bool pages = Checked(hwnd, IDC_PRINTDLG_PAGES);
    if (pages) {
        // A maximum below the minimum is taken as no upper limit: minimum 1 and maximum 0 allow 1
        // to 65535.
        const int low = pd.nMinPage, high = pd.nMaxPage >= pd.nMinPage ? pd.nMaxPage : 0xFFFF;
        // The first page becomes the lower limit of the last: with 5 typed in "from" and a maximum
        // of 10, "to" must lie between 5 and 10, so the range cannot run backwards.
        if (!ReadNumber(hwnd, IDC_PRINTDLG_FROM, low, high, from) || !ReadNumber(hwnd, IDC_PRINTDLG_TO, from, high, to))
            return false;
    }
    if (!ReadNumber(hwnd, IDC_PRINTDLG_COPIES, 1, 999, copies))
        return false;
    // Both bits go first, since neither being set is how PD_ALLPAGES, which is zero, is reported.
    pd.Flags &= ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION);
    if (pages)
        pd.Flags |= PD_PAGENUMS;
    else if (Checked(hwnd, IDC_PRINTDLG_SELECTION))
        pd.Flags |= PD_SELECTION;
    // When Pages is not chosen these are the caller's own numbers, written back unchanged.
    pd.nFromPage = static_cast<WORD>(from);
    pd.nToPage = static_cast<WORD>(to);
    state.devmode.dmCopies = static_cast<short>(copies);
    state.devmode.dmFields |= DM_COPIES;
    // With the flag set the DEVMODE carries the count and this one must be 1, or a program that
    // loops over nCopies would multiply them: 3 copies give dmCopies 3 and nCopies 1.
    pd.nCopies = static_cast<WORD>((pd.Flags & PD_USEDEVMODECOPIES) ? 1 : copies);
    state.output = ItemText(hwnd, IDC_PRINTDLG_OUTPUT);
    return true;
}

// The head both dialogs share: the state comes with WM_INITDIALOG and stays in DWLP_USER; a WM_COMMAND goes to
// `command` with it, anything else is left to the dialog manager.
template <typename Init, typename Command>
INT_PTR StateDialogProc(HWND hwnd, UINT message, LPARAM lParam, Init init, Command command)
{
    if (message == WM_INITDIALOG) {
        // Stored before init runs, because filling the controls can already send WM_COMMAND
        // messages back to this procedure, and those need the state.
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        init(hwnd, *reinterpret_cast<PrintDialogState*>(lParam));
        return TRUE;
    }
    PrintDialogState* state = StateOf(hwnd);
    // FALSE hands the message to the dialog manager's default handling; this also covers messages
    // that come before the state is stored.
    if (message != WM_COMMAND || !state)
        return FALSE;
    return command(state);
}

// OK and Cancel end the dialog, and other commands are swallowed. The state belongs to whoever
// started the dialog: PrintDlg itself, or PrintProc with a copy.
INT_PTR CALLBACK SetupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return StateDialogProc(hwnd, message, lParam, InitSetup, [&](PrintDialogState* state) -> INT_PTR {
        if (LOWORD(wParam) == IDOK && AcceptSetup(hwnd, *state))
            EndDialog(hwnd, IDOK);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(hwnd, IDCANCEL);
        return TRUE;
    });
}

INT_PTR CALLBACK PrintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return StateDialogProc(hwnd, message, lParam, InitPrint, [&](PrintDialogState* state) -> INT_PTR {
        switch (LOWORD(wParam)) {
        case IDOK:
            if (AcceptPrint(hwnd, *state))
                EndDialog(hwnd, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(hwnd, IDCANCEL); return TRUE;
        case IDC_PRINTDLG_SETUP: {
            // The setup dialog edits a copy, so its Cancel leaves this dialog's settings alone. On
            // OK the DEVMODE is taken over, and it reaches the caller if this dialog is accepted
            // too.
            PrintDialogState copy = *state;
            if (RunDialogModal(nullptr, SetupTemplate(), hwnd, &SetupProc, reinterpret_cast<LPARAM>(&copy), "dialog") == IDOK)
                state->devmode = copy.devmode;
            return TRUE;
        }
        case IDC_PRINTDLG_FROM:
        case IDC_PRINTDLG_TO:
            // typing a page number chooses the page range, as the common dialog does
            if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(hwnd, LOWORD(wParam)))
                CheckRadioButton(hwnd, IDC_PRINTDLG_ALL, IDC_PRINTDLG_PAGES, IDC_PRINTDLG_PAGES);
            // The focus test above keeps changes made by the program, such as InitPrint filling
            // the boxes, from switching the range to Pages.
            return TRUE;
        default: return FALSE;
        }
    });
}

// The DEVMODE to start from: the caller's block when it holds one, else the printer's defaults.
DEVMODE StartingDevMode(HGLOBAL block)
{
    DEVMODE dm {};
    GetPrinterDefaults(&dm);
    if (!block || GlobalSize(block) < sizeof(DEVMODE))
        return dm;
    if (const void* p = GlobalLock(block)) {
        std::memcpy(&dm, p, sizeof dm);
        GlobalUnlock(block);
    }
    return dm;
}

// Reuses the caller's block when it is large enough, so its handle stays the same; otherwise the
// block is freed and a new one put in its place. The caller must therefore read hDevMode again
// after PrintDlg and drop any copy of the old handle.
bool StoreDevMode(PRINTDLG& pd, const DEVMODE& dm)
{
    if (!pd.hDevMode || GlobalSize(pd.hDevMode) < sizeof(DEVMODE)) {
        if (pd.hDevMode)
            GlobalFree(pd.hDevMode);
        pd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
    }
    void* p = pd.hDevMode ? GlobalLock(pd.hDevMode) : nullptr;
    if (!p)
        return false;
    std::memcpy(p, &dm, sizeof dm);
    GlobalUnlock(pd.hDevMode);
    return true;
}

// Frees the old block and builds a new one, as the names vary in length; PrintDlg has copied what
// it needs out of the old block by then. No output file is stored as the port name, which PrintDlg
// turns back into an empty box next time.
bool StoreDevNames(PRINTDLG& pd, const std::string& output)
{
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    pd.hDevNames = MakeDevNames(output.empty() ? std::string(kPortName) : output);
    // Null when the names do not fit the block's WORD offsets or memory runs out; hDevNames then
    // holds null rather than the freed handle.
    return pd.hDevNames != nullptr;
}

// Builds the DC from the blocks just stored in pd, so it matches what the caller gets back.
// Without either return flag there is nothing to do, which counts as success; with both,
// PD_RETURNDC wins.
bool MakeDC(PRINTDLG& pd)
{
    if (!(pd.Flags & (PD_RETURNDC | PD_RETURNIC)))
        return true;
    std::string driver, device, output;
    ReadDevNames(pd.hDevNames, driver, device, output);
    const DEVMODE dm = StartingDevMode(pd.hDevMode);
    pd.hDC = (pd.Flags & PD_RETURNDC) ? CreateDC(driver.c_str(), device.c_str(), output.c_str(), &dm)
                                      : CreateIC(driver.c_str(), device.c_str(), output.c_str(), &dm);
    if (pd.hDC)
        return true;
    t_lastError = PDERR_CREATEICFAILURE;
    return false;
}

} // namespace

// The caller owns the returned block. GHND makes it moveable and zero-filled, so it has to be
// locked before it is written.
HGLOBAL MakeDefaultDevMode()
{
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODE));
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p)
        return block;
    GetPrinterDefaults(static_cast<DEVMODE*>(p));
    GlobalUnlock(block);
    return block;
}

// Lays out the header followed by three NUL-terminated names. With an 8-byte header, the
// 3-character driver, the 20-character device and the output "PDF:", the offsets are 8, 12 and 33
// and the block takes 38 bytes.
HGLOBAL MakeDevNames(const std::string& output, bool isDefault)
{
    const std::string driver = kDriverName, device = kDeviceName;
    const size_t header = sizeof(DEVNAMES);
    // The 3 is for the terminating NULs, one for each name.
    const size_t total = header + driver.size() + device.size() + output.size() + 3;
    if (total > 0xFFFF)
        return nullptr; // offsets are WORDs
    HGLOBAL block = GlobalAlloc(GHND, total);
    char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!p)
        return block;
    auto* names = reinterpret_cast<DEVNAMES*>(p);
    names->wDriverOffset = static_cast<WORD>(header);
    names->wDeviceOffset = static_cast<WORD>(header + driver.size() + 1);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + device.size() + 1);
    names->wDefault = isDefault ? DN_DEFAULTPRN : 0;
    // Each length includes one more byte, so that the NUL from c_str is copied with the name.
    std::memcpy(p + names->wDriverOffset, driver.c_str(), driver.size() + 1);
    std::memcpy(p + names->wDeviceOffset, device.c_str(), device.size() + 1);
    std::memcpy(p + names->wOutputOffset, output.c_str(), output.size() + 1);
    GlobalUnlock(block);
    return block;
}

// Copies the names out, so the strings stay valid after the block is unlocked or freed. On FALSE
// the names read before the bad one may already be set, so callers should go by the result. A null
// handle counts as an empty block.
BOOL ReadDevNames(HGLOBAL devNames, std::string& driver, std::string& device, std::string& output)
{
    const SIZE_T size = devNames ? GlobalSize(devNames) : 0;
    if (size <= sizeof(DEVNAMES))
        return FALSE;
    const char* p = static_cast<const char*>(GlobalLock(devNames));
    if (!p)
        return FALSE;
    const auto* names = reinterpret_cast<const DEVNAMES*>(p);
    // Each name must start inside the block and end with a NUL inside it.
    auto read = [&](WORD offset, std::string& out) {
        // An offset inside the header would read the offsets themselves as text, so it is refused
        // like one past the end.
        if (offset < sizeof(DEVNAMES) || offset >= size)
            return false;
        // The search stops at the end of the block, so a name without a terminator is refused
        // instead of being read beyond it.
        const void* nul = std::memchr(p + offset, 0, size - offset);
        if (!nul)
            return false;
        out.assign(p + offset, static_cast<const char*>(nul));
        return true;
    };
    // The names are read in turn and the first bad one stops the rest; the block is unlocked in
    // either case.
    const bool ok = read(names->wDriverOffset, driver) && read(names->wDeviceOffset, device)
        && read(names->wOutputOffset, output);
    GlobalUnlock(devNames);
    return ok ? TRUE : FALSE;
}

DWORD LastPrintDlgError() { return t_lastError; }

} // namespace win::printer

using namespace win::printer;

// Three ways through: PD_RETURNDEFAULT fills in the defaults with no dialog, PD_PRINTSETUP shows
// the setup dialog, and otherwise the print dialog runs. FALSE with a last error of 0 means the
// user cancelled.
BOOL PrintDlg(LPPRINTDLG pd)
{
    t_lastError = 0;
    if (!pd || pd->lStructSize != sizeof(PRINTDLG)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (pd->Flags & PD_RETURNDEFAULT) {
        // Both handles must be null on entry, as Windows requires for this flag; they are about to
        // be overwritten, and blocks already there would be lost.
        if (pd->hDevMode || pd->hDevNames) {
            t_lastError = PDERR_RETDEFFAILURE;
            return FALSE;
        }
        pd->hDevMode = MakeDefaultDevMode();
        pd->hDevNames = MakeDevNames(kPortName);
        if (!pd->hDevMode || !pd->hDevNames) {
            t_lastError = PDERR_INITFAILURE;
            return FALSE;
        }
        return MakeDC(*pd) ? TRUE : FALSE;
    }
    PrintDialogState state;
    state.pd = pd;
    state.setup = (pd->Flags & PD_PRINTSETUP) != 0;
    state.devmode = StartingDevMode(pd->hDevMode);
    std::string driver, device, output;
    // The port name is a placeholder, so the file box stays empty for it, as it does when there is
    // no readable DEVNAMES block.
    if (ReadDevNames(pd->hDevNames, driver, device, output) && output != kPortName)
        state.output = output;
    const win::DialogTemplate dialog = state.setup ? SetupTemplate() : PrintTemplate(state);
    // The state can live on this stack because the call returns after the dialog has ended.
    const INT_PTR answer = win::RunDialogModal(nullptr, dialog, pd->hwndOwner, state.setup ? &SetupProc : &PrintProc,
        reinterpret_cast<LPARAM>(&state), "dialog");
    if (answer != IDOK) {
        // Cancel leaves the error at 0; an answer other than OK or Cancel means that the dialog
        // did not run properly.
        if (answer != IDCANCEL)
            t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // The DEVMODE goes first, and if it fails the names are not touched. Both must be in place
    // before MakeDC, which reads them back from pd.
    if (!StoreDevMode(*pd, state.devmode) || !StoreDevNames(*pd, state.output)) {
        t_lastError = PDERR_INITFAILURE;
        return FALSE;
    }
    return MakeDC(*pd) ? TRUE : FALSE;
}
