// The customise dialog of an adjustable tool bar (TB_CUSTOMIZE, or a double click on a CCS_ADJUSTABLE bar): the
// buttons the parent offers (TBN_GETBUTTONINFO) beside those on the bar, with Add, Remove, Move Up, Move Down, Reset
// and Close. Every change goes through the bar's own messages, so a window that subclasses the bar sees it, and is
// first asked of the parent (TBN_QUERYINSERT, TBN_QUERYDELETE) and then told (TBN_TOOLBARCHANGE).
#include "win/syscontrols/toolbarimpl.h"

#include "win/controls.h"
#include "win/dialog.h"
#include "win/dialogimpl.h"
#include "win/dialogtemplate.h"
#include "win/toolbarcustomize.h"

#include <algorithm>
#include <string>

namespace win::toolbar {

namespace {

// Offered buttons are asked for until the parent says no more, and never beyond this many.
constexpr int kMaxOffered = 1024;
// Counts the terminator, so a name of up to 127 characters is kept whole.
constexpr int kTextBuffer = 128;
constexpr const char* kSeparatorText = "Separator";

// One answer of the parent to TBN_GETBUTTONINFO. The text is a copy of its own, because the buffer
// the parent wrote to lasts for one question only.
struct Offer {
    TBBUTTON button {};
    std::string text;
};

// Lives on the stack of Customize while the dialog runs; the dialog reaches it through the pointer
// kept in DWLP_USER.
struct CustomizeState {
    HWND bar = nullptr;
    std::vector<Offer> offers;
    std::vector<TBBUTTON> original; // the bar as the dialog found it, for Reset
    // Runs parallel to original: index i in both is the same button. Reset hands out pointers into
    // these strings.
    std::vector<std::string> originalTexts;
    // Entry n describes line n of the list, so whoever adds a line must add an entry in the same
    // order.
    std::vector<int> available; // the offers listed, by index into offers; -1 for the separator
};

// Null until WM_INITDIALOG has stored the pointer; a dialog gets some messages before that one.
CustomizeState* CustomizeStateOf(HWND dialog)
{
    return reinterpret_cast<CustomizeState*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// In this dialog's notifications iItem is a position, either in the parent's offers or on the bar,
// and not a command id.
NMTOOLBAR Notice(int item)
{
    NMTOOLBAR nm {};
    nm.iItem = item;
    return nm;
}

// Asks for item 0, 1, 2 and so on until the parent answers zero. The loop also ends when the bar
// is destroyed during a question, so the caller has to test the window again before using it.
std::vector<Offer> AskOffers(HWND bar)
{
    std::vector<Offer> offers;
    for (int n = 0; n < kMaxOffered; ++n) {
        // Starts empty, so an offer whose text the parent leaves alone is stored without one, and
        // ButtonText then looks further.
        char text[kTextBuffer] = "";
        NMTOOLBAR nm = Notice(n);
        nm.pszText = text;
        nm.cchText = kTextBuffer;
        if (!SendNotify(bar, TBN_GETBUTTONINFO, &nm.hdr) || !IsWindow(bar))
            break;
        text[kTextBuffer - 1] = '\0'; // whatever the parent wrote, the text ends in the buffer
        offers.push_back({nm.tbButton, text});
    }
    return offers;
}

int ButtonCountOf(HWND bar) { return static_cast<int>(SendMessage(bar, TB_BUTTONCOUNT, 0, 0)); }

TBBUTTON ButtonAt(HWND bar, int index)
{
    TBBUTTON b {};
    SendMessage(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
}

// The parent's wording comes first, then the label stored on the bar. If several offers share the
// command id, the first with a text wins; a button with no text in either place gives an empty
// line.
std::string ButtonText(HWND bar, const CustomizeState& state, const TBBUTTON& b)
{
    if (b.fsStyle & BTNS_SEP)
        return kSeparatorText;
    for (const Offer& offer : state.offers)
        if (offer.button.idCommand == b.idCommand && !offer.text.empty())
            return offer.text;
    const State* s = StateOf(bar);
    const int index = s != nullptr ? IndexOf(*s, b.idCommand) : -1;
    return index >= 0 ? s->buttons[static_cast<size_t>(index)].text : std::string();
}

void AddLine(HWND list, const std::string& text)
{
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Both lists from the bar as it is now; the current list keeps selection current, plus one line for "the end".
void Fill(HWND dialog, CustomizeState& state, int current)
{
    const HWND available = GetDlgItem(dialog, IDC_TBCUSTOMIZE_AVAILABLE);
    const HWND onBar = GetDlgItem(dialog, IDC_TBCUSTOMIZE_CURRENT);
    SendMessage(available, LB_RESETCONTENT, 0, 0);
    SendMessage(onBar, LB_RESETCONTENT, 0, 0);
    state.available.assign(1, -1);
    AddLine(available, kSeparatorText);
    const State* s = StateOf(state.bar);
    for (size_t i = 0; i < state.offers.size(); ++i) {
        const TBBUTTON& b = state.offers[i].button;
        // Buttons are matched by command id. Offered separators are exempt from the test, since a
        // bar may hold several of them.
        if (!(b.fsStyle & BTNS_SEP) && s != nullptr && IndexOf(*s, b.idCommand) >= 0)
            continue; // on the bar already
        state.available.push_back(static_cast<int>(i));
        AddLine(available, state.offers[i].text);
    }
    const int count = ButtonCountOf(state.bar);
    for (int i = 0; i < count; ++i)
        AddLine(onBar, ButtonText(state.bar, state, ButtonAt(state.bar, i)));
    // This line has index count, one past the last button: Add appends there, while Remove and
    // Move take it for no button.
    AddLine(onBar, kSeparatorText); // the place after the last button
    SendMessage(available, LB_SETCURSEL, 0, 0);
    // Clamped to 0..count, where count is the closing line. After removing the last of three
    // buttons, current is 2 and count is 2, so that line gets selected.
    SendMessage(onBar, LB_SETCURSEL, static_cast<WPARAM>(std::min(std::max(current, 0), count)), 0);
}

// LB_ERR, which is -1, when nothing is selected; callers test for a negative value.
int Selected(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0)); }

void Changed(CustomizeState& state)
{
    NMHDR hdr {};
    SendNotify(state.bar, TBN_TOOLBARCHANGE, &hdr);
}

// A zero answer refuses the insertion at this position.
bool QueryInsert(HWND bar, int index)
{
    NMTOOLBAR nm = Notice(index);
    return SendNotify(bar, TBN_QUERYINSERT, &nm.hdr) != 0;
}

// Puts the chosen offer in front of the line selected in the bar's list.
void Add(HWND dialog, CustomizeState& state)
{
    const int chosen = Selected(dialog, IDC_TBCUSTOMIZE_AVAILABLE);
    const int count = ButtonCountOf(state.bar);
    int at = Selected(dialog, IDC_TBCUSTOMIZE_CURRENT);
    if (chosen < 0 || chosen >= static_cast<int>(state.available.size()))
        return;
    // Without a usable selection the button goes to the end.
    if (at < 0 || at > count)
        at = count;
    if (!QueryInsert(state.bar, at))
        return;
    const int offer = state.available[static_cast<size_t>(chosen)];
    TBBUTTON b {};
    if (offer < 0) {
        // The separator line has no offer behind it, so its button is built here; -1 in iString
        // stands for no text.
        b.fsStyle = BTNS_SEP;
        b.iString = -1;
    } else {
        b = state.offers[static_cast<size_t>(offer)].button;
    }
    if (!SendMessage(state.bar, TB_INSERTBUTTON, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&b)))
        return;
    Changed(state);
    // The selection stays on the button it was on, so repeated adds keep their order: with X, Y on
    // the bar and Y selected, adding A and then B gives X, A, B, Y.
    Fill(dialog, state, at + 1);
}

void Remove(HWND dialog, CustomizeState& state)
{
    const int at = Selected(dialog, IDC_TBCUSTOMIZE_CURRENT);
    // Rules out both a missing selection and the closing line.
    if (at < 0 || at >= ButtonCountOf(state.bar))
        return;
    NMTOOLBAR nm = Notice(at);
    // The parent is shown the button itself along with its position, so it has to be read before
    // the deletion.
    nm.tbButton = ButtonAt(state.bar, at);
    if (!SendNotify(state.bar, TBN_QUERYDELETE, &nm.hdr) || !IsWindow(state.bar))
        return;
    if (!SendMessage(state.bar, TB_DELETEBUTTON, static_cast<WPARAM>(at), 0))
        return;
    Changed(state);
    // The same position now holds the button that followed, so pressing Remove again takes the
    // next one.
    Fill(dialog, state, at);
}

void Move(HWND dialog, CustomizeState& state, int step)
{
    const int at = Selected(dialog, IDC_TBCUSTOMIZE_CURRENT);
    const int to = at + step;
    const int count = ButtonCountOf(state.bar);
    // Both ends of the move must be buttons. With three buttons, moving the last one down gives to
    // = 3 and is dropped, so nothing passes the closing line.
    if (at < 0 || at >= count || to < 0 || to >= count)
        return;
    if (!SendMessage(state.bar, TB_MOVEBUTTON, static_cast<WPARAM>(at), to))
        return;
    Changed(state);
    Fill(dialog, state, to);
}

// Empties the bar and rebuilds it from the copy Customize took before the dialog opened.
void Reset(HWND dialog, CustomizeState& state)
{
    // From the end backwards, so that each deletion leaves the indexes still to come unchanged.
    for (int i = ButtonCountOf(state.bar) - 1; i >= 0; --i)
        SendMessage(state.bar, TB_DELETEBUTTON, static_cast<WPARAM>(i), 0);
    for (size_t i = 0; i < state.original.size(); ++i) {
        TBBUTTON b = state.original[i];
        // The stored strings supply the text afresh; a button that had none gets -1 instead of a
        // pointer to an empty string.
        b.iString = state.originalTexts[i].empty() ? -1 : reinterpret_cast<INT_PTR>(state.originalTexts[i].c_str());
        SendMessage(state.bar, TB_INSERTBUTTON, i, reinterpret_cast<LPARAM>(&b));
    }
    NMHDR hdr {};
    SendNotify(state.bar, TBN_RESET, &hdr);
    Changed(state);
    // Comes after both notifications, so the lists show whatever the parent did to the bar in
    // answer to them.
    Fill(dialog, state, 0);
}

void UpdateButtons(HWND dialog, const CustomizeState& state)
{
    const int at = Selected(dialog, IDC_TBCUSTOMIZE_CURRENT);
    const int count = ButtonCountOf(state.bar);
    const bool onButton = at >= 0 && at < count;
    EnableWindow(GetDlgItem(dialog, IDC_TBCUSTOMIZE_REMOVE), onButton);
    EnableWindow(GetDlgItem(dialog, IDC_TBCUSTOMIZE_UP), onButton && at > 0);
    EnableWindow(GetDlgItem(dialog, IDC_TBCUSTOMIZE_DOWN), onButton && at < count - 1);
}

// Each command acts on the bar at once, so closing the dialog has nothing left to apply or undo.
INT_PTR CALLBACK CustomizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto& state = *reinterpret_cast<CustomizeState*>(lParam);
        Fill(dialog, state, 0);
        UpdateButtons(dialog, state);
        return TRUE;
    }
    CustomizeState* state = CustomizeStateOf(dialog);
    if (message != WM_COMMAND || state == nullptr)
        return FALSE;
    // A parent may destroy the bar while handling a notification; the dialog has nothing to work
    // on then and closes itself.
    if (!IsWindow(state->bar)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    switch (LOWORD(wParam)) {
    case IDC_TBCUSTOMIZE_ADD: Add(dialog, *state); break;
    case IDC_TBCUSTOMIZE_REMOVE: Remove(dialog, *state); break;
    case IDC_TBCUSTOMIZE_UP: Move(dialog, *state, -1); break;
    case IDC_TBCUSTOMIZE_DOWN: Move(dialog, *state, 1); break;
    case IDC_TBCUSTOMIZE_RESET: Reset(dialog, *state); break;
    case IDC_TBCUSTOMIZE_AVAILABLE:
        if (HIWORD(wParam) == LBN_DBLCLK)
            Add(dialog, *state);
        break;
    // Selection changes arrive here too. They break instead of returning, so that UpdateButtons
    // below follows the new selection.
    case IDC_TBCUSTOMIZE_CURRENT:
        if (HIWORD(wParam) == LBN_DBLCLK)
            Remove(dialog, *state);
        break;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
    // The command just handled may have cost the bar its window, so it is tested once more.
    if (IsWindow(state->bar))
        UpdateButtons(dialog, *state);
    return TRUE;
}

DialogTemplate CustomizeTemplate()
{
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    d.cx = 278;
    d.cy = 150;
    d.caption = "Customize Toolbar";
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    // LBS_SORT must stay out: the available vector and the bar positions both rely on lines
    // keeping the order in which they were added.
    const DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    d.items = {
        MakeDialogItem("Static", -1, "A&vailable toolbar buttons:", SS_LEFT, 7, 6, 100, 8),
        MakeDialogItem("ListBox", IDC_TBCUSTOMIZE_AVAILABLE, "", list, 7, 17, 100, 126),
        MakeDialogItem("Button", IDC_TBCUSTOMIZE_ADD, "&Add ->", BS_PUSHBUTTON | WS_TABSTOP, 112, 40, 46, 14),
        MakeDialogItem("Button", IDC_TBCUSTOMIZE_REMOVE, "<- &Remove", BS_PUSHBUTTON | WS_TABSTOP, 112, 58, 46, 14),
        MakeDialogItem("Static", -1, "&Toolbar buttons:", SS_LEFT, 163, 6, 100, 8),
        MakeDialogItem("ListBox", IDC_TBCUSTOMIZE_CURRENT, "", list, 163, 17, 60, 126),
        MakeDialogItem("Button", IDCANCEL, "&Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 228, 17, 43, 14),
        MakeDialogItem("Button", IDC_TBCUSTOMIZE_RESET, "R&eset", BS_PUSHBUTTON | WS_TABSTOP, 228, 35, 43, 14),
        MakeDialogItem("Button", IDC_TBCUSTOMIZE_UP, "Move &Up", BS_PUSHBUTTON | WS_TABSTOP, 228, 98, 43, 14),
        MakeDialogItem("Button", IDC_TBCUSTOMIZE_DOWN, "Move &Down", BS_PUSHBUTTON | WS_TABSTOP, 228, 116, 43, 14),
    };
    return d;
}

} // namespace

// Brackets the dialog with TBN_BEGINADJUST and TBN_ENDADJUST. The parent's code runs in each
// notification, hence the window tests after them.
void Customize(HWND hwnd)
{
    State* s = StateOf(hwnd);
    if (s == nullptr)
        return;
    NMHDR hdr {};
    SendNotify(hwnd, TBN_BEGINADJUST, &hdr);
    if (!IsWindow(hwnd))
        return;
    CustomizeState state;
    state.bar = hwnd;
    state.offers = AskOffers(hwnd);
    if (!IsWindow(hwnd))
        return;
    // Taken before the dialog can change anything, as this is the arrangement Reset goes back to.
    for (const Button& b : s->buttons) {
        TBBUTTON tb {};
        ToTbButton(b, tb);
        state.original.push_back(tb);
        state.originalTexts.push_back(b.text);
    }
    // The dialog holds a plain pointer to the local state, so this call must not return before the
    // dialog is finished.
    RunDialogModal(nullptr, CustomizeTemplate(), GetAncestor(hwnd, GA_ROOT), &CustomizeProc,
        reinterpret_cast<LPARAM>(&state), "dialog");
    if (IsWindow(hwnd)) {
        NMHDR end {};
        SendNotify(hwnd, TBN_ENDADJUST, &end);
    }
}

} // namespace win::toolbar
