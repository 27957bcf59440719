// Dialog creation from templates, the dialog class's default procedure and the modal run.
#include "win/dialogimpl.h"
#include "win/commctrl.h"

#include "win/caret.h"
#include "win/windowcore.h"

#include "win/errors.h"
#include "win/resources.h"
#include "win/sysparams.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace win {
namespace {

// The mutex guards the map, not the states in it. States are shared so that a caller can keep one
// past its window: RunDialogModal reads the result after the window is destroyed.
struct Registry {
    std::mutex mutex;
    std::map<HWND, std::shared_ptr<DialogState>> dialogs;
};

Registry& Dialogs()
{
    static Registry* registry = new Registry; // never destroyed: windows may die after main returns
    return *registry;
}

void AddState(HWND hwnd, std::shared_ptr<DialogState> state)
{
    std::lock_guard lock(Dialogs().mutex);
    Dialogs().dialogs[hwnd] = std::move(state);
}

// Run on WM_NCDESTROY. The local pointer keeps the state alive past the erase, so the font is
// deleted after the lock is released. A stock font is left alone because ownFont is false for it.
void RemoveState(HWND hwnd)
{
    std::shared_ptr<DialogState> state;
    {
        std::lock_guard lock(Dialogs().mutex);
        auto it = Dialogs().dialogs.find(hwnd);
        if (it == Dialogs().dialogs.end())
            return;
        state = it->second;
        Dialogs().dialogs.erase(it);
    }
    if (state->ownFont && state->font)
        DeleteObject(state->font);
}

// The dialog procedure of the window being created, taken by its first message.
thread_local DLGPROC t_pendingProc = nullptr;

SIZE MeasureBaseUnits(HFONT font)
{
    HDC dc = GetDC(nullptr);
    // A null font measures the system font. The old font goes back into the DC before the release.
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent {};
    GetTextExtentPoint32(dc, kLetters, 52, &extent);
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The average width of the 52 letters, rounded to nearest: an extent of 338 is 6.5 per letter,
    // and (338 + 26) / 52 gives 7.
    SIZE units { (extent.cx + 26) / 52, tm.tmHeight };
    // A unit of 0 would shrink every rectangle of ToPixels to nothing.
    if (units.cx <= 0)
        units.cx = 1;
    if (units.cy <= 0)
        units.cy = 1;
    return units;
}

HFONT CreateTemplateFont(const DialogTemplate& d)
{
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    // Points to pixels, rounded to nearest: 8 points at 96 dpi is (768 + 36) / 72 = 11. The minus
    // sign asks CreateFont for a character height, not a cell height, and the wide product cannot
    // overflow.
    const int height = -static_cast<int>((static_cast<long long>(d.pointSize) * (dpi > 0 ? dpi : 96) + 36) / 72);
    return CreateFont(height, 0, 0, 0, d.weight, d.italic, 0, 0, d.charset, 0, 0, 0, 0, d.face.c_str());
}

// Dialog units are a quarter of the base width and an eighth of the base height. The far edges are
// converted, not the sizes, so neighbours meet: with a base width of 6, x 3 and cx 3 give 4 to 9,
// and a control at x 6 starts at 9. Converting the size alone would end at 8.
RECT ToPixels(SIZE units, int x, int y, int cx, int cy)
{
    return RECT { x * units.cx / 4, y * units.cy / 8, (x + cx) * units.cx / 4, (y + cy) * units.cy / 8 };
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush or
// a comparison. For the others it only says whether the message was handled, and the answer is in
// DWLP_MSGRESULT.
bool ReturnsValueDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_COMPAREITEM:
    case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_QUERYDRAGICON: case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Finds the direct child that answers as the default button at this moment. That can differ from
// the recorded defId, because a focused push button borrows the look.
HWND FindDefaultButton(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return c;
    }
    return nullptr;
}

// Whether the control that had the focus when the dialog was left can have it back: still there, and visible and
// enabled by its own style and those of its parents up to the dialog (the dialog itself may be hidden).
bool TakesFocusBack(HWND dialog, HWND control)
{
    if (!control || !IsWindow(control) || !IsChild(dialog, control))
        return false;
    for (HWND w = control; w && w != dialog; w = GetParent(w)) {
        const LONG style = GetWindowLong(w, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            return false;
    }
    return true;
}

LRESULT DefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is looked up by the messages that use it: a dialog's default processing also sees every
    // notification of its controls, which pass straight on.
    switch (message) {
    case WM_ACTIVATE: {
        const auto state = FindDialogState(hwnd);
        if (!state)
            break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Focus outside the dialog is not recorded, so an earlier saved control is kept.
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                state->savedFocus = focus;
        } else {
            HWND target = state->savedFocus;
            if (!TakesFocusBack(hwnd, target))
                target = GetNextDlgTabItem(hwnd, nullptr, FALSE);
            // Plain SetFocus leaves the text selection and the button looks as they were;
            // WM_SETFOCUS goes through DialogSetFocus, which changes both.
            if (target)
                SetFocus(target);
        }
        return 0;
    }
    // The dialog does not keep the focus itself but hands it to a control. This also works without
    // a state, starting from the first tab stop.
    case WM_SETFOCUS: {
        const auto state = FindDialogState(hwnd);
        HWND target = state ? state->savedFocus : nullptr;
        if (!TakesFocusBack(hwnd, target))
            target = GetNextDlgTabItem(hwnd, nullptr, FALSE);
        if (target)
            DialogSetFocus(hwnd, target, true);
        return 0;
    }
    // Closing acts as a click on Cancel, and the dialog procedure decides what follows; nothing is
    // destroyed here. A disabled Cancel refuses with a beep. Without a Cancel control the command
    // is still posted, with a null handle.
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    // An id recorded by DM_SETDEFID wins over the button that has the look now. The id is in the
    // low word and DC_HASDEFID in the high word; 0 means there is none.
    case DM_GETDEFID: {
        if (const auto state = FindDialogState(hwnd); state && state->defId)
            return MAKELRESULT(state->defId, DC_HASDEFID);
        const HWND button = FindDefaultButton(hwnd);
        return button ? MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        const auto state = FindDialogState(hwnd);
        const HWND old = FindDefaultButton(hwnd);
        const HWND next = GetDlgItem(hwnd, static_cast<int>(wParam));
        // The old button loses the look before the new one gets it, so two buttons are not default
        // at once.
        if (old && old != next)
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (next && (SendMessage(next, WM_GETDLGCODE, 0, 0) & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON)))
            SendMessage(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        // Recorded even when no control has the id or the control is not a push button.
        if (state)
            state->defId = static_cast<int>(wParam);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // A nonzero low word means that wParam is the control itself; otherwise wParam gives the
        // direction, nonzero for the previous tab stop.
        if (LOWORD(lParam))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target)
            DialogSetFocus(hwnd, target, true);
        return 0;
    }
    case WM_GETFONT: {
        const auto state = FindDialogState(hwnd);
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORMSGBOX: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        // The text background gets the brush's colour, so text drawn opaque blends into the dialog
        // face.
        SetBkColor(dc, GetSysColor(COLOR_3DFACE));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        const HDC dc = reinterpret_cast<HDC>(wParam);
        // Sent to the dialog itself, so its procedure can supply another brush; a null answer
        // falls back to the face colour.
        const LRESULT brush = SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd));
        FillRect(dc, &rc, brush ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_3DFACE));
        return TRUE;
    }
    case WM_NCDESTROY:
        RemoveState(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterDialogClass()
{
    // The static's initialiser runs once, also when several threads create their first dialog
    // together.
    static const bool registered = [] {
        WNDCLASSEX wc {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DefDlgProc;
        // The extra window bytes hold the dialog procedure and the message result that DefDlgProc
        // reads through the DWLP_ offsets.
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = WC_DIALOG;
        RegisterLayerClass(wc);
        return true;
    }();
    (void)registered;
}

POINT PlaceDialog(const DialogTemplate& d, HWND parent, const RECT& pixels, SIZE windowSize, DWORD style)
{
    POINT at { pixels.left, pixels.top };
    // A child's position is already relative to its parent, so neither centring nor screen
    // conversion applies.
    if (style & WS_CHILD)
        return at;
    if (d.style & DS_CENTER) {
        // Centred on the screen, not on the parent: 400 by 300 on 1024 by 768 lands at 312, 234.
        const int cx = GetSystemMetrics(SM_CXSCREEN);
        const int cy = GetSystemMetrics(SM_CYSCREEN);
        return POINT { (cx - windowSize.cx) / 2, (cy - windowSize.cy) / 2 };
    }
    // Without DS_ABSALIGN the template's position counts from the parent's client area, while a
    // popup needs screen coordinates.
    if (parent && !(d.style & DS_ABSALIGN))
        ClientToScreen(parent, &at);
    return at;
}

} // namespace

std::shared_ptr<DialogState> FindDialogState(HWND dialog)
{
    std::lock_guard lock(Dialogs().mutex);
    const auto it = Dialogs().dialogs.find(dialog);
    return it == Dialogs().dialogs.end() ? nullptr : it->second;
}

// The order matters: the font gives the base units, the units give every size, the state is
// registered before the controls are made, and WM_INITDIALOG comes when all controls exist. The
// window stays hidden until then. Null is returned when the window or a required control fails, or
// when the procedure destroys the dialog during WM_INITDIALOG.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& d, HWND parent, DLGPROC proc, LPARAM param)
{
    RegisterDialogClass();
    EnsureStandardControls();
    EnsureCommonControls();
    auto state = std::make_shared<DialogState>();
    if (d.style & DS_SETFONT) {
        state->font = CreateTemplateFont(d);
        state->ownFont = state->font != nullptr;
    }
    // A stock font also replaces a template font that could not be created; ownFont stays false,
    // so it is not deleted with the dialog.
    if (!state->font)
        state->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    state->units = MeasureBaseUnits(state->font);

    DWORD style = d.style;
    DWORD exStyle = d.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    // A DS_CONTROL dialog serves as a page inside another: it loses its caption, and
    // WS_EX_CONTROLPARENT lets tab navigation enter its controls.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    const RECT pixels = ToPixels(state->units, d.x, d.y, d.cx, d.cy);
    RECT frame { 0, 0, pixels.right - pixels.left, pixels.bottom - pixels.top };
    // The template gives the client area's size, so the frame and caption are added around it.
    AdjustWindowRectEx(&frame, style & ~WS_VISIBLE, FALSE, exStyle);
    const SIZE windowSize { frame.right - frame.left, frame.bottom - frame.top };
    const POINT at = PlaceDialog(d, parent, pixels, windowSize, style);

    HMENU menu = nullptr; // template menus wait for the layer's menus
    const char* className = d.className.empty() ? WC_DIALOG : d.className.c_str();
    // CreateWindowEx sends messages before it returns a handle, so the procedure waits here for
    // DefDlgProc to take it at the first one.
    t_pendingProc = proc;
    const HWND hwnd = CreateWindowEx(exStyle, className, d.caption.c_str(), style & ~WS_VISIBLE, at.x, at.y,
        windowSize.cx, windowSize.cy, parent, menu, instance, nullptr);
    // Cleared in case nobody took it, or a later dialog on this thread could pick up the wrong
    // procedure.
    t_pendingProc = nullptr;
    if (!hwnd) {
        std::fprintf(stderr, "dialog: cannot create the dialog window of class \"%s\"\n", className);
        // The state is not registered yet, so no WM_NCDESTROY will free the font.
        if (state->ownFont)
            DeleteObject(state->font);
        return nullptr;
    }
    // Messages sent during CreateWindowEx found no state, which is why DefaultProcessing checks
    // for a null one.
    AddState(hwnd, state);
    SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);

    for (const DialogItemTemplate& item : d.items) {
        const RECT r = ToPixels(state->units, item.x, item.y, item.cx, item.cy);
        const HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(),
            item.text.c_str(), item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
            item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data()));
        if (!control) {
            // With DS_NOFAILCREATE the dialog goes on without the control; otherwise one failure
            // gives up the whole dialog.
            if (d.style & DS_NOFAILCREATE)
                continue;
            std::fprintf(stderr, "dialog: cannot create control %d of class \"%s\"\n", static_cast<int>(item.id),
                item.className.c_str());
            DestroyWindow(hwnd);
            // Set after DestroyWindow, so that the teardown cannot overwrite it.
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    }

    // The procedure is offered the first tab stop. A nonzero answer asks for the default focus to
    // be set; zero means the procedure has seen to the focus itself.
    const LRESULT setFocus = SendMessage(hwnd, WM_INITDIALOG,
        reinterpret_cast<WPARAM>(GetNextDlgTabItem(hwnd, nullptr, FALSE)), param);
    if (!IsWindow(hwnd))
        return nullptr;
    // Asked again: the procedure may have disabled or hidden the control it was offered.
    const HWND first = setFocus ? GetNextDlgTabItem(hwnd, nullptr, FALSE) : nullptr;
    if (first) {
        state->savedFocus = first;
        // In an inactive window the focus is not taken; savedFocus waits for WM_ACTIVATE to use
        // it.
        if (GetActiveWindow() == GetAncestor(hwnd, GA_ROOT))
            DialogSetFocus(hwnd, first, true);
    } else if (const HWND focus = GetFocus(); focus && IsChild(hwnd, focus)) {
        state->savedFocus = focus; // the procedure placed the focus itself: activation keeps it there
    }
    // A procedure that calls EndDialog during WM_INITDIALOG leaves ended set, and the dialog is
    // not shown.
    if ((d.style & WS_VISIBLE) && !state->ended) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

// Creates the dialog hidden, disables the owner, runs a message loop until EndDialog or the
// window's destruction, then undoes this in reverse. Returns EndDialog's result, or -1 when the
// dialog was not created or went away without EndDialog.
INT_PTR RunDialogModal(HINSTANCE instance, const DialogTemplate& d, HWND parent, DLGPROC proc, LPARAM param,
    const char* kind, const std::function<void(HWND)>& firstIdle)
{
    // The top-level window is disabled as a whole, also when the caller passes one of its
    // children.
    const HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    DialogTemplate modal = d;
    // The child styles would tie the dialog to its parent's client area and disable it together
    // with the owner, so it becomes a popup.
    modal.style &= ~(WS_CHILD | DS_CONTROL);
    modal.style |= WS_POPUP;
    const bool visible = (modal.style & WS_VISIBLE) != 0;
    modal.style &= ~WS_VISIBLE; // shown once the owner is disabled
    const HWND hwnd = CreateDialogFromTemplate(instance, modal, owner, proc, param);
    if (!hwnd)
        return -1;
    (void)visible;
    const auto state = FindDialogState(hwnd);
    // Set after WM_INITDIALOG has run: an EndDialog from there takes the modeless path and hides
    // the window, and the checks of ended below then skip the showing and the loop.
    state->modal = true;
    // An owner that was already disabled, for instance by another modal dialog, is not enabled at
    // the end.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    // Disabling the owner takes the focus from its control before the owner is deactivated: an owner dialog
    // remembers that control here, so it gets it back when the modal window goes.
    if (disableOwner) {
        const HWND focus = GetFocus();
        if (const auto ownerState = FindDialogState(owner); ownerState && focus && IsChild(owner, focus))
            ownerState->savedFocus = focus;
        EnableWindow(owner, FALSE);
    }
    if (!state->ended && IsWindow(hwnd)) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        if (modal.style & DS_SETFOREGROUND)
            SetForegroundWindow(hwnd);
    }
    ModalLoop loop;
    loop.filterCode = MSGF_DIALOGBOX;
    loop.window = hwnd;
    loop.kind = kind;
    loop.cancelCapture = true;
    loop.owner = state.get();
    // The window test ends the loop when the dialog is destroyed without EndDialog.
    loop.done = [&] { return state->ended || !IsWindow(hwnd); };
    loop.filter = [&](MSG& msg) { return HandleDialogKey(hwnd, msg); };
    bool idleSeen = false;
    const bool enterIdle = owner && !(modal.style & DS_NOIDLEMSG);
    loop.idle = [&] {
        if (enterIdle && IsWindow(owner))
            SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hwnd));
        // State and window are tested again because the owner's WM_ENTERIDLE handler may have
        // ended the dialog. The flag is set before the call, so an idle pass inside firstIdle does
        // not call it twice.
        if (firstIdle && !idleSeen && !state->ended && IsWindow(hwnd)) {
            idleSeen = true;
            firstIdle(hwnd);
        }
    };
    if (!state->ended)
        RunModalLoop(loop);
    DropEndedDialogFocus(hwnd);
    // The owner is enabled before the dialog goes, so activation returns to it.
    if (disableOwner)
        EnableWindow(owner, TRUE);
    if (IsWindow(hwnd)) {
        // Read before hiding, since hiding the window can move the activation.
        const bool wasActive = GetActiveWindow() == hwnd;
        ShowWindow(hwnd, SW_HIDE);
        if (wasActive && owner && IsWindow(owner))
            SetActiveWindow(owner);
        DestroyWindow(hwnd);
    }
    // The shared state is still valid here although WM_NCDESTROY has taken it out of the registry.
    return state->ended ? state->result : -1;
}

void DialogSetFocus(HWND dialog, HWND control, bool selectText)
{
    const UINT code = DialogCode(control, nullptr);
    // Selects the whole text of a control that supports it, so typing replaces the old content.
    if (selectText && (code & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, -1);
    // A push button taking the focus shows as the default one; leaving buttons gives the look back.
    const HWND current = FindDefaultButton(dialog);
    if (code & DLGC_UNDEFPUSHBUTTON) {
        if (current && current != control)
            SendMessage(current, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        SendMessage(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (!(code & DLGC_DEFPUSHBUTTON)) {
        // A control that is no push button gives the look back to its owner: with OK as default
        // and Cancel focused, moving to an edit field takes it from Cancel and returns it to OK.
        // With no id recorded, DM_GETDEFID answers with the current button and nothing changes.
        const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        const HWND home = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
        if (current && current != home)
            SendMessage(current, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (home && home != current && (DialogCode(home, nullptr) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(home, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    SetFocus(control);
}

// A window without dialog state falls back to the system font's units, width in the low word and
// height in the high one.
SIZE DialogBaseUnits(HWND dialog)
{
    const auto state = FindDialogState(dialog);
    if (state)
        return state->units;
    const LONG units = GetDialogBaseUnits();
    return SIZE { LOWORD(units), HIWORD(units) };
}

bool IsModalDialogRunning(HWND dialog)
{
    const auto state = FindDialogState(dialog);
    return state && state->modal && !state->ended;
}

// Clears the focus in the queue directly, not through SetFocus, so this step sends no focus
// messages to the ended dialog's controls. Focus held elsewhere is left alone.
void DropEndedDialogFocus(HWND dialog)
{
    if (!IsWindow(dialog))
        return;
    const auto q = CurrentQueue();
    if (q->focus && (q->focus == dialog || IsChild(dialog, q->focus))) {
        HideCaret(nullptr);
        q->focus = nullptr;
    }
}

} // namespace win

using namespace win;

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The result is cleared before the procedure runs.
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrThenClear(hwnd, DWLP_DLGPROC, DWLP_MSGRESULT));
    // The first message of a new dialog: the procedure moves from the thread's slot into the
    // window, where later messages find it. The slot is emptied before the procedure runs, so a
    // dialog created inside it starts clean.
    if (!proc && t_pendingProc) {
        proc = t_pendingProc;
        t_pendingProc = nullptr;
        SetWindowLongPtr(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
    }
    if (proc) {
        const INT_PTR handled = proc(hwnd, message, wParam, lParam);
        // FALSE from WM_INITDIALOG is an answer about the focus, not a sign of an unhandled
        // message, so it is returned as it is.
        if (handled || message == WM_INITDIALOG) {
            if (ReturnsValueDirectly(message))
                return handled;
            return IsWindow(hwnd) ? GetWindowLongPtr(hwnd, DWLP_MSGRESULT) : 0;
        }
        // A control's notification has no default processing: 0 whether the procedure left the window or not.
        // Controls notify row after row, so that answer is given without looking the window up twice more.
        if (message == WM_NOTIFY)
            return 0;
        // The procedure may have destroyed the window, which leaves nothing for default processing
        // to act on.
        if (!IsWindow(hwnd))
            return 0;
    }
    // Reached only without a dialog procedure; TRUE asks for the default focus.
    if (message == WM_INITDIALOG)
        return TRUE;
    return DefaultProcessing(hwnd, message, wParam, lParam);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
    LPARAM param)
{
    DialogTemplate d;
    // The caller's buffer has no size: the template's own counts bound the reading.
    if (!ParseDialogTemplate(dialogTemplate, dialogTemplate ? 0x7FFFFFFF : 0, d)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateDialogFromTemplate(instance, d, parent, proc, param);
}

namespace {

bool LoadDialogTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate& d)
{
    const HRSRC res = FindResource(instance, name, RT_DIALOG);
    // The error code stays as FindResource left it; a resource that is found but cannot be loaded
    // or parsed gets its own code below.
    if (!res)
        return false;
    const HGLOBAL data = LoadResource(instance, res);
    if (!data || !ParseDialogTemplate(LockResource(data), SizeofResource(instance, res), d)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    return true;
}

} // namespace

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    DialogTemplate d;
    if (!LoadDialogTemplate(instance, templateName, d))
        return nullptr;
    return CreateDialogFromTemplate(instance, d, parent, proc, param);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    DialogTemplate d;
    // A missing template gives -1, the same value as a dialog that could not be created.
    if (!LoadDialogTemplate(instance, templateName, d))
        return -1;
    return RunDialogModal(instance, d, parent, proc, param, "dialog");
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
    LPARAM param)
{
    DialogTemplate d;
    // A null template is passed with size 0; any other gets the largest int, as its real size is
    // unknown.
    if (!ParseDialogTemplate(dialogTemplate, dialogTemplate ? 0x7FFFFFFF : 0, d)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return RunDialogModal(instance, d, parent, proc, param, "dialog");
}

// Records the result but destroys nothing: a modeless dialog's window remains its creator's to
// destroy.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    const auto state = FindDialogState(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Set before anything is posted, so the loop's done test sees it. WM_NULL does no work of its
    // own; it wakes a loop waiting for a message so that it tests again.
    state->ended = true;
    state->result = result;
    // A modeless dialog only hides; a modal one closes when control returns to its own loop.
    if (!state->modal)
        ShowWindow(dialog, SW_HIDE);
    else
        PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect || !FindDialogState(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const SIZE u = DialogBaseUnits(dialog);
    // The same scaling as ToPixels: with units of 6 by 13, left 4 becomes 6 and top 8 becomes 13.
    rect->left = rect->left * u.cx / 4;
    rect->right = rect->right * u.cx / 4;
    rect->top = rect->top * u.cy / 8;
    rect->bottom = rect->bottom * u.cy / 8;
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // Measured at the first call and kept, so later calls do not touch a DC.
    static const SIZE units = MeasureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}
