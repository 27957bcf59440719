// The combo box's focus and keys: its own keys or those its edit forwards, the focus that the combo box and its
// edit share, the mouse on the field, and what the edit and a CBS_SIMPLE list report.
#include "win/syscontrols/comboboximpl.h"

#include "win/input.h"

#include <algorithm>
#include <string>

namespace win::combo {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// Keys (the combo box's own, or forwarded by its edit).

void MoveSelection(Combo& c, int vk)
{
    // Moves the selection for the arrow, paging, Home and End keys. An empty list, another key or
    // a target equal to the current item leaves everything alone, so CBN_SELCHANGE is sent only
    // when the index really moves.
    const int count = static_cast<int>(ToList(c, LB_GETCOUNT));
    if (count == 0)
        return;
    // While the list is down its own selection is the starting point, because typing in the edit
    // moves that selection without touching committed.
    const int current = c.dropped ? static_cast<int>(ToList(c, LB_GETCURSEL)) : c.committed;
    RECT listClient {};
    GetClientRect(c.list, &listClient);
    const int itemHeight = std::max(1, static_cast<int>(ToList(c, LB_GETITEMHEIGHT)));
    // A page is one row less than fits, so one row stays in view: a client height of 100 with
    // 16-pixel items gives 100 / 16 - 1 = 5. Closed, paging moves by one item.
    const int page = c.dropped ? std::max(1, static_cast<int>(listClient.bottom) / itemHeight - 1) : 1;
    int target = current;
    switch (vk) {
    // With nothing selected current is -1, so Up picks item 0 here, while Down reaches it as -1 +
    // 1.
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current + 1; break;
    case VK_PRIOR: target = current - page; break;
    case VK_NEXT: target = current + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    default: return;
    }
    target = std::clamp(target, 0, count - 1);
    if (target == current)
        return;
    // Setting the selection by message makes a list box send no LBN_SELCHANGE, so the commit and
    // the owner's notification are done here.
    ToList(c, LB_SETCURSEL, static_cast<WPARAM>(target));
    Commit(c, target);
    Notify(c, CBN_SELCHANGE);
}

// True when the key was the combo box's.
bool OnKey(Combo& c, WPARAM vk, bool alt)
{
    if ((alt && (vk == VK_UP || vk == VK_DOWN)) || (vk == VK_F4 && !c.extendedUI)) {
        ToggleDrop(c);
        return true;
    }
    if (c.dropped && vk == VK_RETURN) {
        CloseUp(c, CloseHow::Accept);
        return true;
    }
    if (c.dropped && vk == VK_ESCAPE) {
        CloseUp(c, CloseHow::Cancel);
        return true;
    }
    // Other Alt combinations are declined, so the caller passes them on to default handling.
    if (alt)
        return false;
    // In the extended UI a plain Down opens the closed list instead of changing the selection.
    if (c.extendedUI && !c.dropped && vk == VK_DOWN) {
        Drop(c);
        return true;
    }
    // With an edit, Home and End are left to it for moving the caret. The other keys count as
    // handled even if the selection cannot move, so the edit never sees them.
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT
        || ((vk == VK_HOME || vk == VK_END) && !c.edit)) {
        MoveSelection(c, static_cast<int>(vk));
        return true;
    }
    return false;
}

void OnChar(Combo& c, WPARAM ch)
{
    // With an edit, typing is the edit's business; control characters and DEL select nothing.
    if (c.edit || ch < 0x20 || ch == 0x7F)
        return;
    const char text[2] = { static_cast<char>(ch), 0 };
    const int current = c.dropped ? static_cast<int>(ToList(c, LB_GETCURSEL)) : c.committed;
    // The search begins after the current item and wraps round, so repeating a letter walks
    // through the items that start with it. If the current item is the sole match it comes back as
    // found and nothing is reported.
    const LRESULT found = ToList(c, LB_FINDSTRING, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(text));
    if (found == LB_ERR || found == current)
        return;
    ToList(c, LB_SETCURSEL, static_cast<WPARAM>(found));
    Commit(c, static_cast<int>(found));
    Notify(c, CBN_SELCHANGE);
}

// ---------------------------------------------------------------------------------------------------------------
// Focus: the combo box and its edit count as one.

void GainFocus(Combo& c)
{
    // The flag keeps CBN_SETFOCUS to one per stay, since focus passing between the combo box and
    // its edit brings further EN_SETFOCUS reports.
    if (c.focused)
        return;
    c.focused = true;
    InvalidateRect(c.hwnd, nullptr, FALSE);
    Notify(c, CBN_SETFOCUS);
}

void LoseFocus(Combo& c, HWND to)
{
    // Focus going to the combo box, its edit or its list is no loss. The edit and list handles may
    // be null, so they are tested against a null destination, which does count as leaving.
    if (to == c.hwnd || (c.edit && to == c.edit) || (to && to == c.list) || !c.focused)
        return;
    // Closing the list can run the owner's code, which may destroy the combo box. The handle is
    // copied first so that the check below does not have to read c.
    const HWND self = c.hwnd;
    CloseUp(c, CloseHow::Cancel);
    if (!IsWindow(self))
        return;
    c.focused = false;
    InvalidateRect(c.hwnd, nullptr, FALSE);
    Notify(c, CBN_KILLFOCUS);
}

void OnEditCommand(Combo& c, WORD code)
{
    switch (code) {
    case EN_SETFOCUS: GainFocus(c); break;
    case EN_KILLFOCUS: LoseFocus(c, c.editKillTo); break;
    case EN_CHANGE:
        // Changes that arrive while settingEdit is set are neither matched against the list nor
        // reported; EN_UPDATE below follows the same rule.
        if (c.settingEdit)
            break;
        if (c.dropped) { // the list follows what is typed
            // The buffer has one extra byte for the terminator that GetWindowText writes; the
            // resize then drops it.
            const int len = GetWindowTextLength(c.edit);
            std::string text(static_cast<size_t>(len) + 1, '\0');
            GetWindowText(c.edit, text.data(), len + 1);
            text.resize(static_cast<size_t>(len));
            // Empty text would be a prefix of every item, so it is treated as no match. LB_ERR is
            // -1, which as an argument of LB_SETCURSEL clears the selection.
            const LRESULT found = text.empty() ? LB_ERR
                                               : ToList(c, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(text.c_str()));
            ToList(c, LB_SETCURSEL, static_cast<WPARAM>(found));
        } else { // typed text is no item: nothing is selected any more
            ToList(c, LB_SETCURSEL, static_cast<WPARAM>(-1));
            c.committed = -1;
        }
        Notify(c, CBN_EDITCHANGE);
        break;
    case EN_UPDATE:
        if (!c.settingEdit)
            Notify(c, CBN_EDITUPDATE);
        break;
    default: break;
    }
}

// CBS_SIMPLE: a pick in the list is the field's at once; the focus stays in the edit.
void OnSimpleListCommand(Combo& c, WORD code)
{
    switch (code) {
    case LBN_SELCHANGE: {
        const int chosen = static_cast<int>(ToList(c, LB_GETCURSEL));
        // A click on the item that is already committed is not reported again.
        if (chosen == c.committed)
            break;
        Commit(c, chosen);
        Notify(c, CBN_SELCHANGE);
        break;
    }
    case LBN_DBLCLK: Notify(c, CBN_DBLCLK); break;
    case LBN_SETFOCUS:
        if (c.edit)
            SetFocus(c.edit);
        break;
    default: break;
    }
}

} // namespace

LRESULT CALLBACK EditSubclass(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is looked up through the parent for each message. Without it, or without a saved
    // procedure, the message gets default handling.
    const HWND owner = GetParent(edit);
    Combo* c = owner ? StateOf(owner) : nullptr;
    if (!c || !c->editProc)
        return DefWindowProc(edit, msg, wParam, lParam);
    const WNDPROC proc = c->editProc;
    switch (msg) {
    case WM_KEYDOWN:
        if (OnKey(*c, wParam, false))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (OnKey(*c, wParam, true))
            return 0;
        break;
    case WM_CHAR:
        if (c->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE))
            return 0;
        break;
    case WM_GETDLGCODE:
        // While the list is down every key is claimed, so that a dialog does not take Enter or
        // Escape for its own buttons before OnKey can close the list.
        return CallWindowProc(proc, edit, msg, wParam, lParam) | DLGC_WANTARROWS
            | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_KILLFOCUS:
        // The destination must be stored before the edit's own procedure runs, because that sends
        // EN_KILLFOCUS, whose handler passes editKillTo to LoseFocus.
        c->editKillTo = reinterpret_cast<HWND>(wParam);
        break;
    default: break;
    }
    return CallWindowProc(proc, edit, msg, wParam, lParam);
}

// Focus, the mouse, the keys and what the list and the edit report.
std::optional<LRESULT> OnInputMessage(Combo& c, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = c.hwnd;
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        // With an edit, focus is handed on and GainFocus runs later, from the edit's EN_SETFOCUS.
        if (c.edit) {
            SetFocus(c.edit);
            return 0;
        }
        GainFocus(c);
        return 0;
    case WM_KILLFOCUS: LoseFocus(c, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Focus set on the combo box ends up in the edit if there is one, so the edit is what must
        // be compared here.
        const HWND focusTarget = c.edit ? c.edit : hwnd;
        if (GetFocus() != focusTarget)
            SetFocus(hwnd);
        // Focus notifications run the owner's code, which may destroy the window or move the focus
        // away. IsWindow comes first so that c is not read after that.
        if (!IsWindow(hwnd) || !c.focused)
            return 0;
        const POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        const RECT button = ButtonRect(c);
        // Without an edit the whole field opens the list, otherwise just the button does. Double
        // clicks come here too, so the second of two quick clicks also toggles.
        if (!c.edit || PtInRect(&button, p))
            ToggleDrop(c);
        return 0;
    }
    case WM_KEYDOWN:
        if (!OnKey(c, wParam, false))
            return DefWindowProc(hwnd, msg, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (!OnKey(c, wParam, true))
            return DefWindowProc(hwnd, msg, wParam, lParam);
        return 0;
    case WM_CHAR: OnChar(c, wParam); return 0;
    case WM_CANCELMODE: CloseUp(c, CloseHow::Cancel); return 0;
    case WM_COMMAND: {
        // Menu and accelerator commands carry a null handle, which would equal a missing edit;
        // hence the extra test of c.edit below.
        const HWND from = reinterpret_cast<HWND>(lParam);
        if (from == c.list && HIWORD(wParam) == controls::kListSelEndOk)
            CloseUp(c, CloseHow::Accept);
        else if (from == c.list && HIWORD(wParam) == controls::kListSelEndCancel)
            CloseUp(c, CloseHow::Cancel);
        else if (from == c.edit && c.edit)
            OnEditCommand(c, HIWORD(wParam));
        else if (from == c.list && Simple(c))
            OnSimpleListCommand(c, HIWORD(wParam));
        return 0;
    }
    default: return std::nullopt;
    }
}

} // namespace win::combo
