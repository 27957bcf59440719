// The explorer form of the file dialogs (OFN_EXPLORER): folder box, places bar, a list view of folders and files,
// name combo and type combo, and the caller's child dialog below them, which receives the dialog's notifications
// and may talk back with the CDM_ messages. The child covers the whole client area beneath the standard controls,
// so its controls share the platform dialog's client coordinates.
#include "win/commctrl.h"
#include "win/crt.h"
#include "win/dialog.h"
#include "win/dialogimpl.h"
#include "win/filedialogimpl.h"
#include "win/listview.h"
#include "win/process.h"
#include "win/sysparams.h"
#include "win/toolbar.h"

#include <algorithm>
#include <cstring>

namespace win::filedialog {

namespace {

// A place's index and its button id convert into each other by this base alone: FillPlaces adds
// the index and ExplorerDialogProc subtracts it, so 0xA011 stands for state.places[1].
constexpr int kPlaceFirstId = 0xA010; // the places bar's buttons, in the order of state.places (Up is 0xA001)
// In dialog units. Arrange, FillPlaces and ExplorerTemplate all use it, so the bar, its buttons
// and the extra dialog width change together.
constexpr int kPlacesWidthDu = 50;

// The standard controls' rectangles for a standard area of the given size, in pixels.
struct ExplorerLayout {
    // Client coordinates of the dialog. The heights of the folder, name and type combos include
    // their drop-down lists, so those rectangles reach over the controls below.
    RECT places, folderLabel, folder, up, view, nameLabel, name, ok, typeLabel, type, cancel;
};

// MapDialogRect scales by the dialog's own font, so hwnd must be a dialog window and the results
// differ between fonts.
RECT Du(HWND hwnd, int x, int y, int cx, int cy)
{
    RECT r { x, y, x + cx, y + cy };
    MapDialogRect(hwnd, &r);
    return r;
}

// Anchors the button rows to the bottom and right edges, the folder row to the top, and gives the
// view what is left between. With a unit of 6 x 13 pixels and a height of 300, cancelTop is 300 -
// 11 - 22 = 267, okTop is 267 - 29 = 238 and the view ends at 238 - 9 = 229.
ExplorerLayout Arrange(HWND hwnd, const FileDialogState& state, SIZE area)
{
    RECT unit = Du(hwnd, 0, 0, 4, 8); // 1 x 1 dialog unit, scaled by 4 and 8 for precision
    const auto px = [&](int du) { return du * unit.right / 4; };
    const auto py = [&](int du) { return du * unit.bottom / 8; };
    // In an area too small for the margins a right or bottom edge would fall before its left or
    // top; the rectangle then collapses to zero size instead of turning negative.
    const auto box = [](int left, int top, int right, int bottom) {
        return RECT { left, top, std::max(left, right), std::max(top, bottom) };
    };
    ExplorerLayout l {};
    const int left = state.placesBar ? px(4 + kPlacesWidthDu + 4) : px(7);
    const int right = area.cx - px(7);
    const int buttonW = px(50), fieldX = left + px(52);
    const int cancelTop = area.cy - py(7) - py(14), okTop = cancelTop - py(18);
    l.cancel = box(right - buttonW, cancelTop, right, cancelTop + py(14));
    l.ok = box(right - buttonW, okTop, right, okTop + py(14));
    l.typeLabel = box(left, cancelTop + py(3), fieldX - px(2), cancelTop + py(11));
    // The 80 units are the room for the opened list; the closed field's height is the combo's own
    // matter.
    l.type = box(fieldX, cancelTop + py(1), right - buttonW - px(6), cancelTop + py(1) + py(80));
    l.nameLabel = box(left, okTop + py(3), fieldX - px(2), okTop + py(11));
    l.name = box(fieldX, okTop + py(1), right - buttonW - px(6), okTop + py(1) + py(80));
    l.folderLabel = box(left, py(7), left + px(36), py(15));
    l.up = box(right - px(22), py(4), right, py(18));
    l.folder = box(left + px(38), py(5), right - px(26), py(5) + py(120));
    l.view = box(left, py(22), right, okTop - py(6));
    l.places = state.placesBar ? box(px(4), py(4), px(4 + kPlacesWidthDu), l.cancel.bottom) : RECT {};
    return l;
}

// A control the dialog lacks is skipped, and the z-order is left alone so that the child dialog
// stays beneath the standard controls.
void Place(HWND hwnd, int id, const RECT& r)
{
    if (const HWND item = GetDlgItem(hwnd, id))
        SetWindowPos(item, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void LayoutStandard(HWND hwnd, const FileDialogState& state)
{
    // The standard controls get the client area less what the child added: a client of 550 x 400
    // with an extra of 50 x 120 leaves 500 x 280. A negative extra makes the area larger than the
    // client.
    const SIZE area { std::max<LONG>(0, state.client.cx - state.extra.cx),
                      std::max<LONG>(0, state.client.cy - state.extra.cy) };
    const ExplorerLayout l = Arrange(hwnd, state, area);
    Place(hwnd, IDC_FILEDLG_FOLDERLABEL, l.folderLabel);
    Place(hwnd, IDC_FILEDLG_FOLDER, l.folder);
    Place(hwnd, IDC_FILEDLG_UP, l.up);
    Place(hwnd, IDC_FILEDLG_VIEW, l.view);
    // The one column, the names, fills the view.
    const HWND view = GetDlgItem(hwnd, IDC_FILEDLG_VIEW);
    // Measured after the view was placed, so the width is the new one. Room for a vertical scroll
    // bar is kept free, so a long listing doesn't bring up a horizontal one as well.
    RECT inside {};
    GetClientRect(view, &inside);
    SendMessage(view, LVM_SETCOLUMNWIDTH, 0, std::max<LONG>(40, inside.right - GetSystemMetrics(SM_CXVSCROLL)));
    Place(hwnd, IDC_FILEDLG_NAMELABEL, l.nameLabel);
    Place(hwnd, IDC_FILEDLG_NAMECOMBO, l.name);
    Place(hwnd, IDC_FILEDLG_TYPELABEL, l.typeLabel);
    Place(hwnd, IDC_FILEDLG_TYPE, l.type);
    Place(hwnd, IDOK, l.ok);
    Place(hwnd, IDCANCEL, l.cancel);
    if (state.placesBar)
        Place(hwnd, IDC_FILEDLG_PLACES, l.places);
}

// The places: the program's folder and the two drives.
void FillPlaces(HWND hwnd, FileDialogState& state)
{
    // The template holds this toolbar only when state.placesBar is set; without it state.places
    // gets no entries here and no command id can match a place.
    const HWND bar = GetDlgItem(hwnd, IDC_FILEDLG_PLACES);
    if (!bar)
        return;
    char module[MAX_PATH * 2] {};
    const DWORD length = GetModuleFileName(nullptr, module, sizeof module);
    // A length equal to the buffer size means the path was cut off. It is then dropped, and the
    // "Program" button with it, rather than pointing at a wrong folder.
    const std::string program = length > 0 && length < sizeof module ? FolderOf(module) : "";
    struct Entry {
        const char* text;
        std::string path;
    };
    std::vector<Entry> entries;
    if (!program.empty())
        entries.push_back({ "Program", program });
    entries.push_back({ "Disk (C:)", "C:\\" });
    entries.push_back({ "Host (Z:)", "Z:\\" });
    // The toolbar needs the structure size before the first TB_ADDBUTTONS, as it tells which
    // TBBUTTON layout the caller uses.
    SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    RECT r {};
    GetClientRect(bar, &r);
    SendMessage(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    const RECT unit = Du(hwnd, 0, 0, kPlacesWidthDu, 30);
    SendMessage(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(unit.right - 2, unit.bottom));
    for (size_t i = 0; i < entries.size(); ++i) {
        // The path's position has to equal the i used in the button id below, which holds as long
        // as state.places is empty when this function starts.
        state.places.push_back(entries[i].path);
        TBBUTTON button {};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = kPlaceFirstId + static_cast<int>(i);
        // TBSTATE_WRAP ends the row after each button, which stacks the buttons in one column.
        button.fsState = TBSTATE_ENABLED | TBSTATE_WRAP;
        button.fsStyle = BTNS_BUTTON;
        button.iString = reinterpret_cast<INT_PTR>(entries[i].text);
        SendMessage(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    }
}

// The child dialog's procedure: the caller's hook when there is one.
INT_PTR CALLBACK ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The child's parent is the file dialog, whose state leads to the caller's hook. FALSE leaves
    // the message to the default dialog handling.
    const FileDialogState* state = StateOf(GetParent(child));
    if (!state || !(state->ofn->Flags & OFN_ENABLEHOOK) || !state->ofn->lpfnHook)
        return FALSE;
    return static_cast<INT_PTR>(state->ofn->lpfnHook(child, message, wParam, lParam));
}

// Standard controls first, the child dialog beneath them in z-order and placement.
void CreateChild(HWND hwnd, FileDialogState& state)
{
    // In each case the child receives the caller's OPENFILENAME as the lParam of its
    // WM_INITDIALOG. A failed creation leaves state.child null, which OnInit turns into a failed
    // dialog.
    const OPENFILENAME& ofn = *state.ofn;
    const bool hook = (ofn.Flags & OFN_ENABLEHOOK) != 0;
    // Tested first, so a template in memory wins when both template flags are set.
    if (ofn.Flags & OFN_ENABLETEMPLATEHANDLE) {
        // hInstance is the template itself, in memory.
        state.child = CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(ofn.hInstance), hwnd,
            &ChildProc, reinterpret_cast<LPARAM>(state.ofn));
        return;
    }
    if (ofn.Flags & OFN_ENABLETEMPLATE) {
        state.child = CreateDialogParam(ofn.hInstance, ofn.lpTemplateName, hwnd, &ChildProc,
            reinterpret_cast<LPARAM>(state.ofn));
        if (!state.child)
            SetExtendedError(CDERR_FINDRESFAILURE);
        return;
    }
    if (!hook)
        return;
    // A hook without a template gets an empty child, so it still hears the notifications.
    DialogTemplate empty;
    empty.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_3DLOOK | WS_CLIPSIBLINGS;
    const std::vector<BYTE> bytes = BuildDialogTemplate(empty);
    state.child = CreateDialogIndirectParam(ofn.hInstance, bytes.data(), hwnd, &ChildProc,
        reinterpret_cast<LPARAM>(state.ofn));
}

// The child's controls go below the standard area; the dialog grows to hold them.
void FitChild(HWND hwnd, FileDialogState& state, SIZE standard)
{
    // The child's size as created, before anything is stretched, is the size its template asked
    // for; FitChild has to run before the child is first sized to the dialog.
    RECT childRect {};
    GetWindowRect(state.child, &childRect);
    const SIZE child { childRect.right - childRect.left, childRect.bottom - childRect.top };
    // Only direct children are moved, as anything nested moves with its parent. SWP_NOZORDER
    // matters here: the loop walks the z-order and would lose its place if the moves changed it.
    for (HWND item = GetWindow(state.child, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
        RECT r {};
        GetWindowRect(item, &r);
        // The rectangle is mapped as two points from screen to child coordinates, which
        // SetWindowPos expects for a child window.
        MapWindowPoints(nullptr, state.child, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(item, nullptr, r.left, r.top + standard.cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Height is added in full because the child's controls sit below the standard area, width only
    // where the child is wider. A child of 550 x 120 under a standard area of 500 x 280 gives 50 x
    // 120.
    state.extra = SIZE { std::max<LONG>(0, child.cx - standard.cx), child.cy };
    // The child lies under the standard controls and overlaps them all; without this style its
    // painting would draw over them.
    SetWindowLong(state.child, GWL_STYLE, GetWindowLong(state.child, GWL_STYLE) | WS_CLIPSIBLINGS);
    // Sized with the dialog, so the child's first WM_SIZE finds every control in place.
    SetWindowPos(state.child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// Takes a client size and adds the frame, measured as the difference between the current window
// and client sizes. SetWindowPos sends WM_SIZE before it returns, so OnSize has already updated
// state.client when the caller goes on.
void ResizeDialog(HWND hwnd, SIZE client)
{
    RECT window {}, inner {};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &inner);
    const int frameX = (window.right - window.left) - inner.right;
    const int frameY = (window.bottom - window.top) - inner.bottom;
    const int cx = client.cx + frameX, cy = client.cy + frameY;
    // Centred again on where it was, as DS_CENTER placed the smaller one.
    const int x = std::max<int>(0, window.left - (cx - (window.right - window.left)) / 2);
    // Growing by 120 pixels moves the top up by 60. The limit of 0 keeps the caption from leaving
    // the screen at the top.
    const int y = std::max<int>(0, window.top - (cy - (window.bottom - window.top)) / 2);
    SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Declared ahead because OnInit calls it directly when its resize brings no WM_SIZE.
void OnSize(HWND hwnd, FileDialogState& state, SIZE size);

// The standard controls are filled and laid out before the child exists, so a hook can already
// query them in its own WM_INITDIALOG. The child is then fitted, the dialog grown, and the
// notifications come last, when everything is in place.
void OnInit(HWND hwnd, FileDialogState& state)
{
    for (const Filter& filter : state.filters)
        SendDlgItemMessage(hwnd, IDC_FILEDLG_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.description.c_str()));
    // Setting the selection from code sends no CBN_SELCHANGE, so the view is filled explicitly
    // further down.
    SendDlgItemMessage(hwnd, IDC_FILEDLG_TYPE, CB_SETCURSEL, static_cast<WPARAM>(state.filterIndex), 0);
    FillPlaces(hwnd, state);
    // The column has to exist before LayoutStandard, which replaces this provisional width with
    // one that fits the view.
    LVCOLUMN column {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>("Name");
    column.cx = 100;
    ListView_InsertColumn(GetDlgItem(hwnd, IDC_FILEDLG_VIEW), 0, &column);
    RECT client {};
    GetClientRect(hwnd, &client);
    state.client = SIZE { client.right, client.bottom };
    LayoutStandard(hwnd, state);
    // FillView lists this folder and FilePath joins names to it, so it is made a full path before
    // either uses it.
    state.folder = FullPath(state.folder);
    FillFolderBox(hwnd, state);
    FillView(hwnd, state);
    SetDlgItemText(hwnd, IDC_FILEDLG_NAMECOMBO, state.initialName.c_str());
    DialogSetFocus(hwnd, GetDlgItem(hwnd, IDC_FILEDLG_NAMECOMBO), true);

    CreateChild(hwnd, state);
    // The caller asked for a child, so a dialog without it counts as failed: it ends with -1 and
    // no notification is sent.
    if ((state.ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_ENABLEHOOK)) && !state.child) {
        EndDialog(hwnd, -1);
        return;
    }
    if (state.child) {
        FitChild(hwnd, state, state.client);
        ShowWindow(state.child, SW_SHOWNA);
        // Kept to detect whether the resize below reached OnSize, which is what updates
        // state.client.
        const SIZE before = state.client;
        // Client and extra have grown by the same amount when OnSize runs, so the standard area it
        // works out is unchanged and the standard controls stay where they are.
        ResizeDialog(hwnd, SIZE { state.client.cx + state.extra.cx, state.client.cy + state.extra.cy });
        // A child that added nothing left the size as it was: it is sized all the same.
        if (state.client.cx == before.cx && state.client.cy == before.cy)
            OnSize(hwnd, state, state.client);
    }
    // The child hears of the starting folder before it is told that initialisation is done.
    // Without a child both calls do nothing.
    NotifyChild(hwnd, state, CDN_FOLDERCHANGE);
    NotifyChild(hwnd, state, CDN_INITDONE);
}

// A size change made while the child handles its own WM_SIZE is the child trimming or growing its area: the
// standard controls stay; otherwise they follow the new size and the child is told.
void OnSize(HWND hwnd, FileDialogState& state, SIZE size)
{

    // Set only while the SetWindowPos at the end of this function runs. That call delivers the
    // child's WM_SIZE at once, and if the child resizes the dialog from there, WM_SIZE re-enters
    // here. Shrinking a client height of 400 to 370 turns an extra of 120 into 90, and the
    // standard area keeps its 280.
    if (state.sizingChild) {
        // May run negative: the child may trim into the standard controls' margins.
        state.extra.cx += size.cx - state.client.cx;
        state.extra.cy += size.cy - state.client.cy;
        // Replaced only after both differences are taken, as they need the old size.
        state.client = size;
        // The child still covers the client area exactly.
        SetWindowPos(state.child, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        return;
    }
    state.client = size;
    LayoutStandard(hwnd, state);
    if (!state.child)
        return;
    // Raised after LayoutStandard and lowered right after the call, so that only size changes made
    // from inside the child's handling count as its own.
    state.sizingChild = true;
    SetWindowPos(state.child, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    state.sizingChild = false;
}

// Returns the size the whole text needs with its terminator, whatever was copied: "abc" gives 4. A
// null buffer or a zero size therefore just measures, and a result above the given size tells the
// caller that the text did not fit.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer)
{
    if (buffer && size > 0)
        CopyTextTruncated(text, reinterpret_cast<char*>(buffer), static_cast<size_t>(size));
    return static_cast<LRESULT>(text.size() + 1);
}

// A typed name comes first, then the view's selection, which may be a folder, and last the current
// folder itself. A typed absolute path is returned as it stands; other names are taken relative to
// state.folder.
std::string FilePath(HWND hwnd, const FileDialogState& state)
{
    const std::string typed = ItemText(hwnd, state.nameId);
    if (!typed.empty())
        return IsAbsolute(typed) ? typed : JoinPath(state.folder, typed);
    std::string name;
    bool folder = false;
    return SelectedViewEntry(hwnd, name, folder) ? JoinPath(state.folder, name) : state.folder;
}

// The CDM_ messages; false for other messages.
bool OnDialogMessage(HWND hwnd, FileDialogState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The answer goes into result, which ExplorerDialogProc passes on to the sender. For the
    // CDM_GET messages wParam is the buffer size and lParam the buffer.
    switch (message) {
    case CDM_GETFOLDERPATH: result = CopyOut(state.folder, wParam, lParam); return true;
    case CDM_GETFILEPATH: result = CopyOut(FilePath(hwnd, state), wParam, lParam); return true;
    case CDM_GETSPEC: result = CopyOut(ItemText(hwnd, state.nameId), wParam, lParam); return true;
    case CDM_SETCONTROLTEXT:
        result = SetDlgItemText(hwnd, static_cast<int>(wParam), lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return true;
    // The control keeps its place in the layout: later calls of Place move it without showing it
    // again, and its space stays empty.
    case CDM_HIDECONTROL:
        if (const HWND item = GetDlgItem(hwnd, static_cast<int>(wParam)))
            ShowWindow(item, SW_HIDE);
        result = 0;
        return true;
    case CDM_SETDEFEXT: result = 0; return true;
    default: return false;
    }
}

void OnViewNotify(HWND hwnd, FileDialogState& state, const NMHDR& header)
{
    // Moving the selection from one item to another reports a change for each of them. Only the
    // one that has just become selected passes, so the child gets a single CDN_SELCHANGE.
    if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (!(change.uNewState & LVIS_SELECTED) || (change.uOldState & LVIS_SELECTED))
            return;
        std::string name;
        bool folder = false;
        // Selecting a folder leaves the typed name alone. The name is set before the notification,
        // so a child that asks with CDM_GETSPEC sees the new one.
        if (SelectedViewEntry(hwnd, name, folder) && !folder)
            SetDlgItemText(hwnd, state.nameId, name.c_str());
        NotifyChild(hwnd, state, CDN_SELCHANGE);
        return;
    }
    if (header.code != NM_DBLCLK && header.code != LVN_ITEMACTIVATE)
        return;
    std::string name;
    bool folder = false;
    // A double click on the empty part of the view can arrive with nothing selected.
    if (!SelectedViewEntry(hwnd, name, folder))
        return;
    if (folder) {
        Navigate(hwnd, state, JoinPath(state.folder, name));
        return;
    }
    SetDlgItemText(hwnd, state.nameId, name.c_str());
    // A file is accepted the way the OK button does it. The direct call bypasses
    // PressChildDefault, so the child's default button has no say here.
    OnCommand(hwnd, state, IDOK, BN_CLICKED);
}

// Enter pressed while the focus is in the child dialog presses the child's default button, as its fields belong to
// it. A hook's own IDOK (no button) still reaches the dialog.
bool PressChildDefault(const FileDialogState& state, HWND sender)
{
    // A mouse click on the dialog's own button moves the focus there first, so focus inside the
    // child tells Enter in one of its fields from such a click.
    const HWND focus = GetFocus();
    if (!sender || !state.child || !focus || !IsChild(state.child, focus))
        return false;
    const LRESULT def = SendMessage(state.child, DM_GETDEFID, 0, 0);
    // The high word says whether there is a default button at all; only then is the low word its
    // id.
    if (HIWORD(def) != DC_HASDEFID)
        return false;
    const HWND button = GetDlgItem(state.child, LOWORD(def));
    if (!button || !IsWindowEnabled(button) || !IsWindowVisible(button))
        return false;
    // Sent in the form of a real click, with the button's handle as the sender, so the child's
    // handler can't tell it from one.
    SendMessage(state.child, WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

} // namespace

// Builds the dialog in memory. The items' order is also the tab order, and each label stands
// directly before its combo because a label's access key moves the focus to the control that
// follows it.
DialogTemplate ExplorerTemplate(const FileDialogState& state)
{
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_CLIPCHILDREN;
    if (state.ofn->Flags & OFN_ENABLESIZING)
        d.style |= WS_THICKFRAME;
    // In dialog units: 290 without the places bar, 290 + 50 + 4 = 344 with it.
    d.cx = static_cast<short>(state.placesBar ? 290 + kPlacesWidthDu + 4 : 290);
    d.cy = 180;
    d.caption = state.caption;
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    // Positions come from the layout once the dialog knows its size.
    d.items = {
        MakeDialogItem("Static", IDC_FILEDLG_FOLDERLABEL, "Look &in:", SS_LEFT, 0, 0, 1, 1),
        MakeDialogItem("ComboBox", IDC_FILEDLG_FOLDER, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0, 1, 1),
        MakeDialogItem("Button", IDC_FILEDLG_UP, "&Up", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 1, 1),
        MakeDialogItem(WC_LISTVIEW, IDC_FILEDLG_VIEW, "",
            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP, 0, 0, 1, 1),
        MakeDialogItem("Static", IDC_FILEDLG_NAMELABEL, "File &name:", SS_LEFT, 0, 0, 1, 1),
        MakeDialogItem("ComboBox", IDC_FILEDLG_NAMECOMBO, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
            0, 0, 1, 1),
        MakeDialogItem("Static", IDC_FILEDLG_TYPELABEL, "Files of &type:", SS_LEFT, 0, 0, 1, 1),
        MakeDialogItem("ComboBox", IDC_FILEDLG_TYPE, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0, 1, 1),
        MakeDialogItem("Button", IDOK, state.save ? "&Save" : "&Open", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 1, 1),
        MakeDialogItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 1, 1),
    };
    // The CCS_ styles stop the toolbar from sizing and docking itself to the parent, which would
    // undo the rectangle Place gives it.
    if (state.placesBar)
        d.items.insert(d.items.begin(), MakeDialogItem(TOOLBARCLASSNAME, IDC_FILEDLG_PLACES, "",
            TBSTYLE_FLAT | CCS_VERT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, 0, 1, 1));
    return d;
}

// Rebuilds the list from state.folder and the current patterns, so it has to be called again
// whenever either changes. Folders come before files, and each item's lParam records which it is,
// 1 for a folder and 0 for a file; SelectedViewEntry reads it back.
void FillView(HWND hwnd, const FileDialogState& state)
{
    const HWND view = GetDlgItem(hwnd, IDC_FILEDLG_VIEW);
    SendMessage(view, LVM_DELETEALLITEMS, 0, 0);
    const Listing listing = ListFolder(state.folder, Patterns(state));
    int index = 0;
    const auto add = [&](const std::string& name, LPARAM folder) {
        LVITEM item {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index++;
        item.pszText = const_cast<char*>(name.c_str());
        item.lParam = folder;
        ListView_InsertItem(view, &item);
    };
    for (const std::string& name : listing.folders)
        add(name, 1);
    for (const std::string& name : listing.files)
        add(name, 0);
}

// Gives the selected item's name and whether it is a folder. With nothing selected it returns
// false and leaves both outputs untouched, so callers must test the result first.
bool SelectedViewEntry(HWND hwnd, std::string& name, bool& folder)
{
    const HWND view = GetDlgItem(hwnd, IDC_FILEDLG_VIEW);
    // Starting from -1 includes the first item in the search. The view allows a single selection,
    // so the first match is the only one.
    const int index = ListView_GetNextItem(view, -1, LVNI_SELECTED);
    if (index < 0)
        return false;
    char text[MAX_PATH * 2] {};
    ListView_GetItemText(view, index, 0, text, sizeof text);
    LVITEM item {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessage(view, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    name = text;
    folder = item.lParam == 1;
    return !name.empty();
}

// Sends a CDN_ notification to the child and returns its answer, or 0 when there is no child or it
// was destroyed while handling the message. The OFNOTIFY lives on the stack, so the child may use
// it only during the call.
LRESULT NotifyChild(HWND hwnd, FileDialogState& state, UINT code)
{
    if (!state.child || !IsWindow(state.child))
        return 0;
    OFNOTIFY notify {};
    notify.hdr.hwndFrom = hwnd;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lpOFN = state.ofn;
    // For CDN_FILEOK the child sees the path about to be returned; for the other codes it gets the
    // caller's own buffer.
    notify.pszFile = code == CDN_FILEOK ? state.result.data() : state.ofn->lpstrFile;
    const HWND child = state.child;
    // Cleared first, or the answer to an earlier notification could be taken for this one's.
    SetWindowLongPtr(child, DWLP_MSGRESULT, 0);
    const LRESULT answer = SendMessage(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    // A hook may set DWLP_MSGRESULT to 1 and still return 0; SendMessage then yields 0, and the
    // larger of the two values keeps the 1.
    return IsWindow(child) ? std::max<LRESULT>(answer, GetWindowLongPtr(child, DWLP_MSGRESULT)) : 0;
}

INT_PTR CALLBACK ExplorerDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Stored before OnInit runs, because creating the child and resizing the dialog already
        // send messages that need the state.
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        OnInit(hwnd, *reinterpret_cast<FileDialogState*>(lParam));
        // OnInit has set the focus to the name box; TRUE would let the dialog manager move it to
        // the first tab stop.
        return FALSE;
    }
    FileDialogState* state = StateOf(hwnd);
    // Messages that come before WM_INITDIALOG find no state yet and get the default handling.
    if (!state)
        return FALSE;
    LRESULT result = 0;
    if (OnDialogMessage(hwnd, *state, message, wParam, lParam, result)) {
        // A dialog procedure's return value only says whether the message was handled; the
        // sender's answer travels through DWLP_MSGRESULT.
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    switch (message) {
    case WM_SIZE:
        OnSize(hwnd, *state, SIZE { LOWORD(lParam), HIWORD(lParam) });
        return TRUE;
    case WM_GETMINMAXINFO: {
        // Small enough for the child to trim its area away, large enough to keep every control usable.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const RECT least = Du(hwnd, 0, 0, state->placesBar ? 200 : 150, 110);
        // The system's own minimum stays in force where it is the larger one.
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, least.right);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, least.bottom);
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_FILEDLG_VIEW)
            OnViewNotify(hwnd, *state, *header);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // An id below the base wraps to a huge value here, hence the separate comparison of id.
        // 0xA012 gives 2; an index past the last place falls through to the ordinary commands.
        const size_t place = static_cast<size_t>(id - kPlaceFirstId);
        if (id >= kPlaceFirstId && place < state->places.size()) {
            Navigate(hwnd, *state, state->places[place]);
            return TRUE;
        }
        // The child's default button gets Enter before the dialog's own OK handling, which runs
        // only if this returns false.
        if (id == IDOK && PressChildDefault(*state, reinterpret_cast<HWND>(lParam)))
            return TRUE;
        if (id == IDC_FILEDLG_TYPE && HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessage(hwnd, id, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL answers -1 when nothing is selected; such an index must not reach
            // state.filters.
            if (index >= 0 && index < static_cast<LRESULT>(state->filters.size())) {
                state->filterIndex = static_cast<int>(index);
                // Cleared before FillView asks for the patterns, so that a pattern typed earlier
                // doesn't outlive the choice of a new type.
                state->typedPatterns.clear();
                FillView(hwnd, *state);
                NotifyChild(hwnd, *state, CDN_TYPECHANGE);
            }
            return TRUE;
        }
        OnCommand(hwnd, *state, id, HIWORD(wParam));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace win::filedialog
