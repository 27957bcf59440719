// The list view's mouse and keyboard: selection by click, Ctrl and Shift, check boxes by a click on the box or by
// Space, drags past the drag rectangle, and the NM_* / LVN_KEYDOWN notifications they cause.
#include "win/syscontrols/listviewimpl.h"

#include "win/syscontrols/listcontrols.h"

#include <algorithm>
#include <cstdlib>

namespace win::listview {
namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool MultiSel(const ListView& lv) { return !(StyleOf(lv) & LVS_SINGLESEL); }

// State image 2 is the checked box and 1 the unchecked one, so 2 becomes 1 and anything else,
// including no image, becomes 2. The mask limits the change to the image, which leaves selection
// and focus alone.
void ToggleCheck(ListView& lv, int item)
{
    const UINT current = StateImageOf(lv.rows[static_cast<size_t>(item)].state);
    SetState(lv, item, INDEXTOSTATEIMAGEMASK(current == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void Focus(ListView& lv, int item)
{
    SetState(lv, item, LVIS_FOCUSED, LVIS_FOCUSED);
}

// The click's row and cell for NM_CLICK and friends: -1 below the last row.
LVHITTESTINFO CellAt(const ListView& lv, POINT p)
{
    LVHITTESTINFO info {};
    info.pt = p;
    HitTest(lv, info, true);
    return info;
}

// A press takes the focus first; false when the focus change destroyed the list (lv is gone then).
bool TakeFocus(const ListView& lv)
{
    // The handle is copied while lv still exists, since it is needed for the test after SetFocus.
    const HWND self = lv.hwnd;
    if (GetFocus() != self)
        SetFocus(self);
    return IsWindow(self);
}

// A left press (or the second press of a double click) on the list: check box, selection, capture.
void OnLeftDown(ListView& lv, POINT p, bool doubleClick)
{
    const HWND self = lv.hwnd;
    if (!TakeFocus(lv))
        return;
    LVHITTESTINFO info {};
    info.pt = p;
    // The hit test follows the focus change, because a handler of that change may have scrolled
    // the list or altered its rows.
    const int item = HitTest(lv, info, false);
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    bool deferSelect = false;
    // A press on the check box toggles it and leaves the selection, focus and mark as they are.
    if (item >= 0 && CheckBoxes(lv) && (info.flags & LVHT_ONITEMSTATEICON)) {
        ToggleCheck(lv, item);
    } else if (item >= 0) {
        if (ctrl && MultiSel(lv)) {
            const bool selected = (lv.rows[static_cast<size_t>(item)].state & LVIS_SELECTED) != 0;
            SetState(lv, item, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
            Focus(lv, item);
            lv.mark = item;
        } else if (shift && MultiSel(lv)) {
            // The range runs from the mark to the pressed row, or is that row alone when there is
            // no mark. This branch does not set the mark, unlike the Ctrl branch.
            SelectRange(lv, lv.mark < 0 ? item : lv.mark, item, false);
            Focus(lv, item);
        } else if (lv.rows[static_cast<size_t>(item)].state & LVIS_SELECTED) {
            deferSelect = !doubleClick; // a selected row keeps the others until the button is up, so they can be dragged
            Focus(lv, item);
            lv.mark = item;
        } else {
            SelectOnly(lv, item);
        }
        EnsureVisible(lv, item, false);
    } else if (!ctrl && !shift) {
        SelectOnly(lv, -1);
    }
    // The state changes above notify the parent, whose handler may have destroyed the list.
    if (!IsWindow(self))
        return;
    // Returns without marking the button as pressed, so the release that ends a double click sends
    // no second NM_CLICK.
    if (doubleClick) {
        const LVHITTESTINFO cell = CellAt(lv, p);
        NotifyActivate(lv, NM_DBLCLK, cell.iItem, cell.iSubItem, p);
        return;
    }
    // OnMouseMove and OnLeftUp work from these fields to tell a drag from a click. The capture
    // makes sure the release arrives even when the pointer has left the window.
    lv.pressed = true;
    lv.dragStarted = false;
    lv.pressItem = item;
    lv.deferSelect = deferSelect;
    lv.pressPoint = p;
    SetCapture(self);
}

// Turns a press into a drag once the pointer has gone far enough. A press on empty space never
// does.
void OnMouseMove(ListView& lv, POINT p)
{
    if (!lv.pressed || lv.dragStarted)
        return;
    const int item = lv.pressItem;
    if (item < 0)
        return;
    // Both distances must be within the limit for the press to remain a click. With a limit of 4,
    // moving 4 pixels is still a click and 5 starts a drag.
    if (std::abs(p.x - lv.pressPoint.x) <= GetSystemMetrics(SM_CXDRAG)
        && std::abs(p.y - lv.pressPoint.y) <= GetSystemMetrics(SM_CYDRAG))
        return;
    lv.dragStarted = true;
    // With the press ended, the coming release neither sends NM_CLICK nor applies the deferred
    // selection, so all the selected rows stay selected for the drag.
    lv.pressed = false;
    // The capture is given up before the parent is told, so that its handler can capture the mouse
    // for the drag.
    if (GetCapture() == lv.hwnd)
        ReleaseCapture();
    NotifyListView(lv, LVN_BEGINDRAG, item, 0, 0, 0, 0, lv.pressPoint);
}

// Completes a click, which is reported at the point of the press, not of the release. After a drag
// or a lost capture there is nothing to complete.
void OnLeftUp(ListView& lv)
{
    if (!lv.pressed)
        return;
    lv.pressed = false;
    if (GetCapture() == lv.hwnd)
        ReleaseCapture();
    // The rows may have changed since the press, so the stored index is checked again before the
    // deferred selection is made.
    if (lv.deferSelect && ValidItem(lv, lv.pressItem))
        SelectOnly(lv, lv.pressItem);
    const LVHITTESTINFO cell = CellAt(lv, lv.pressPoint);
    NotifyActivate(lv, NM_CLICK, cell.iItem, cell.iSubItem, lv.pressPoint);
}

// A press on a selected row moves just the focus, so a context menu can apply to the whole
// selection. Any other row becomes the sole selection, and empty space clears it.
void OnRightDown(ListView& lv, POINT p)
{
    if (!TakeFocus(lv))
        return;
    LVHITTESTINFO info {};
    info.pt = p;
    const int item = HitTest(lv, info, false);
    if (item < 0)
        SelectOnly(lv, -1);
    else if (!(lv.rows[static_cast<size_t>(item)].state & LVIS_SELECTED))
        SelectOnly(lv, item);
    else
        Focus(lv, item);
    lv.rightPressed = true;
    lv.pressPoint = p;
}

// Reports NM_RCLICK first. A nonzero answer means that the parent has dealt with the click, and no
// context menu message follows.
void OnRightUp(ListView& lv)
{
    if (!lv.rightPressed)
        return;
    lv.rightPressed = false;
    const LVHITTESTINFO cell = CellAt(lv, lv.pressPoint);
    if (NotifyActivate(lv, NM_RCLICK, cell.iItem, cell.iSubItem, lv.pressPoint) || !IsWindow(lv.hwnd))
        return;
    // WM_CONTEXTMENU carries screen coordinates, while the press was stored in client ones.
    POINT screen = lv.pressPoint;
    ClientToScreen(lv.hwnd, &screen);
    SendMessage(lv.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(lv.hwnd), MAKELPARAM(screen.x, screen.y));
}

// Icon view: left and right step one icon, up and down one line, the page keys a page of lines; a key that would
// leave the items stays on the focused one.
int IconKeyTarget(const ListView& lv, int vk, int focus)
{
    const int last = Count(lv) - 1;
    if (focus < 0)
        return vk == VK_END ? last : 0;
    const int per = IconsPerLine(lv);
    // A page is one line of icons less than is visible, so a line of the old page stays in sight.
    // With 5 icons per line and 3 lines the step is 10.
    const int page = per * std::max(1, LinesPerPage(lv) - 1);
    const auto step = [&](int delta) {
        const int target = focus + delta;
        return target < 0 || target > last ? focus : target;
    };
    switch (vk) {
    case VK_LEFT: return step(-1);
    case VK_RIGHT: return step(1);
    case VK_UP: return step(-per);
    case VK_DOWN: return step(per);
    case VK_HOME: return 0;
    case VK_END: return last;
    // Going up stops at the first line in the same column. With 5 per line and a page of 10, item
    // 17 goes to 7, and item 7 goes to 7 % 5 = 2.
    case VK_PRIOR: return std::max(focus % per, focus - page);
    case VK_NEXT: return focus + page <= last ? focus + page : focus;
    default: return -1;
    }
}

// Gives the row a key leads to, or -1 for a key that moves nothing, which in report view includes
// left and right. The list must not be empty, which OnKey checks beforehand.
int KeyTarget(const ListView& lv, int vk, int focus)
{
    if (IconView(lv))
        return IconKeyTarget(lv, vk, focus);
    const int last = Count(lv) - 1;
    const int page = std::max(1, CountPerPage(lv) - 1);
    switch (vk) {
    case VK_UP: return focus < 0 ? 0 : std::max(0, focus - 1);
    case VK_DOWN: return focus < 0 ? 0 : std::min(last, focus + 1);
    case VK_HOME: return 0;
    case VK_END: return last;
    case VK_PRIOR: return std::max(0, focus - page);
    // With no focused row, counted as -1, paging starts from row 0: a page of 9 leads to row 9, or
    // to the last row of a shorter list.
    case VK_NEXT: return std::min(last, std::max(focus, 0) + page);
    default: return -1;
    }
}

// With check boxes Space toggles the box and does not touch the selection. Otherwise Ctrl toggles
// the focused row, and plain Space selects it without deselecting others.
void OnSpace(ListView& lv, int focus, bool ctrl)
{
    if (focus < 0)
        return;
    if (CheckBoxes(lv)) {
        ToggleCheck(lv, focus);
        return;
    }
    if (ctrl && MultiSel(lv)) {
        const bool selected = (lv.rows[static_cast<size_t>(focus)].state & LVIS_SELECTED) != 0;
        SetState(lv, focus, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        return;
    }
    SetState(lv, focus, LVIS_SELECTED, LVIS_SELECTED);
}

// The parent hears of the key first, and its handler may destroy the list or change the rows. So
// the window is tested again, and the count and focus are read after that.
void OnKey(ListView& lv, WPARAM vk)
{
    NMLVKEYDOWN nm {};
    nm.wVKey = static_cast<WORD>(vk);
    Notify(lv, LVN_KEYDOWN, &nm.hdr);
    if (!IsWindow(lv.hwnd))
        return;
    if (vk == VK_RETURN) {
        NMHDR hdr {};
        Notify(lv, NM_RETURN, &hdr);
        return;
    }
    if (Count(lv) == 0)
        return;
    const int focus = FocusedItem(lv);
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    if (vk == VK_SPACE) {
        OnSpace(lv, focus, ctrl);
        return;
    }
    const int target = KeyTarget(lv, static_cast<int>(vk), focus);
    if (target < 0)
        return;
    EnsureVisible(lv, target, false);
    // Ctrl moves the focus and leaves the selection, so that Space can then pick single rows.
    // Shift selects from the mark to the target.
    if (ctrl && MultiSel(lv)) {
        Focus(lv, target);
    } else if (shift && MultiSel(lv)) {
        SelectRange(lv, lv.mark < 0 ? target : lv.mark, target, false);
        Focus(lv, target);
    } else {
        SelectOnly(lv, target);
    }
}

// A typed letter moves to the next item whose label starts with it.
void OnChar(ListView& lv, WPARAM ch)
{
    // Control characters, Space and Delete name no item, and Space is already handled as a key
    // press.
    if (ch <= 0x20 || ch == 0x7F || Count(lv) == 0)
        return;
    const char prefix[2] = { static_cast<char>(ch), 0 };
    const int start = FocusedItem(lv);
    for (int n = 1; n <= Count(lv); ++n) {
        // Starts after the focused row and wraps, reaching that row last: with 5 items and focus
        // on 3 the order is 4, 0, 1, 2, 3. With no focus, -1 makes the search begin at row 0.
        const int i = (start + n + Count(lv)) % Count(lv);
        if (controls::StartsWithNoCase(CellText(lv, i, 0), prefix)) {
            EnsureVisible(lv, i, false);
            SelectOnly(lv, i);
            return;
        }
    }
}

} // namespace

// The last handler in OnOtherMessage's chain, so false leads to the default handling. The result
// is 0 unless a case sets it.
bool OnInputMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The coordinates are signed, as captured moves can lie left of or above the window. For
    // messages other than the mouse's, p has no meaning and is not used.
    const POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    result = 0;
    switch (msg) {
    // Tells a dialog to leave arrow keys and characters to the list instead of using them to move
    // between controls.
    case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_SETFOCUS: {
        lv.focused = true;
        InvalidateAll(lv);
        NMHDR hdr {};
        Notify(lv, NM_SETFOCUS, &hdr);
        return true;
    }
    case WM_KILLFOCUS: {
        lv.focused = false;
        InvalidateAll(lv);
        NMHDR hdr {};
        Notify(lv, NM_KILLFOCUS, &hdr);
        return true;
    }
    case WM_LBUTTONDOWN: OnLeftDown(lv, p, false); return true;
    case WM_LBUTTONDBLCLK: OnLeftDown(lv, p, true); return true;
    case WM_MOUSEMOVE: OnMouseMove(lv, p); return true;
    case WM_LBUTTONUP: OnLeftUp(lv); return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: OnRightDown(lv, p); return true;
    case WM_RBUTTONUP:
        // A release without the control's own press (a subclass took it) gets the default context menu.
        if (!lv.rightPressed)
            return false;
        OnRightUp(lv);
        return true;
    // If another window takes the capture, the press is dropped and a later release causes no
    // click. OnLeftUp and OnMouseMove have already cleared the flag when they release the capture
    // themselves.
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != lv.hwnd)
            lv.pressed = false;
        return true;
    case WM_CANCELMODE:
        // Both presses are forgotten before the capture goes, so no click or context menu comes
        // from a release after the cancel.
        lv.pressed = false;
        lv.rightPressed = false;
        if (GetCapture() == lv.hwnd)
            ReleaseCapture();
        return true;
    case WM_KEYDOWN: OnKey(lv, wParam); return true;
    case WM_CHAR: OnChar(lv, wParam); return true;
    default: return false;
    }
}

} // namespace win::listview
