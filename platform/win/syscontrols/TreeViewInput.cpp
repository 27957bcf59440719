// The tree view's mouse and keyboard: clicks select on release after NM_CLICK (a press that moves past the drag
// rectangle starts TVN_BEGINDRAG instead, without selecting), buttons and double clicks toggle, a right press shows
// the item as drop highlight until NM_RCLICK is answered, keys move the selection (TVC_BYKEYBOARD) and letters
// search the visible items.
#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/treeviewimpl.h"
#include "win/crt.h"
#include "win/tickclock.h"
#include "win/input.h"

#include <cstdlib>

namespace win::treeview {
namespace {

// The longest pause between two typed characters that still belong to one search.
constexpr DWORD kSearchPauseMs = 1000;

POINT PointOf(LPARAM lParam)
{
    // The words are taken as signed, because with the mouse captured a position left of or above
    // the client area is negative: -5 arrives as 65531 in the unsigned word.
    return POINT { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
}

// The item itself can be selected in any style; the space to its right counts only with
// TVS_FULLROWSELECT.
bool Selectable(Tree& t, UINT flags)
{
    if (flags & TVHT_ONITEM)
        return true;
    return (flags & TVHT_ONITEMRIGHT) && (controls::StyleOf(t.hwnd) & TVS_FULLROWSELECT);
}

// Takes the focus as a click does; false when the window went away meanwhile.
bool TakeFocus(Tree& t)
{
    // Copied first, since SetFocus leads to NM_SETFOCUS and the parent may destroy the window in
    // answer, after which t must not be read.
    const HWND hwnd = t.hwnd;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    return !Gone(hwnd, &t);
}

// A null item is allowed: a press on empty space is tracked too, so that its release still reports
// the click, but it starts no drag and selects nothing.
void StartTracking(Tree& t, HTREEITEM item, POINT pt, bool right)
{
    t.pressed = item;
    t.pressPoint = pt;
    t.rightPress = right;
    t.tracking = true;
    SetCapture(t.hwnd);
}

// Ends tracking before capture goes, so WM_CAPTURECHANGED finds nothing to cancel.
void StopTracking(Tree& t)
{
    t.tracking = false;
    if (GetCapture() == t.hwnd)
        ReleaseCapture();
}

// Puts back the drop highlight that was there before a right press. If the parent has moved the
// highlight to another item meanwhile, it is left alone, and a saved item that was deleted is
// replaced by none. Clearing t.pressed makes a second call do nothing.
void RestoreDrop(Tree& t)
{
    if (!t.rightPress || !t.pressed)
        return;
    Item* pressed = Lookup(t, t.pressed);
    if (pressed && t.drop == pressed)
        SelectDrop(t, Lookup(t, t.savedDrop) ? t.savedDrop : nullptr);
    t.pressed = nullptr;
}

void OnButtonDown(Tree& t, POINT pt, bool right)
{
    if (!TakeFocus(t))
        return;
    UINT flags = 0;
    const HTREEITEM hit = HitTest(t, pt, &flags);
    // The expand button acts at once on the press and starts no tracking, so the press neither
    // selects nor begins a drag.
    if (!right && (flags & TVHT_ONITEMBUTTON)) {
        Expand(t, hit, TVE_TOGGLE, true);
        return;
    }
    const HTREEITEM item = hit && Selectable(t, flags) ? hit : nullptr;
    if (right && item) {
        // Kept as a handle and not as a pointer, because the item may be deleted before
        // RestoreDrop needs it.
        t.savedDrop = t.drop ? t.drop->handle : nullptr;
        SelectDrop(t, item);
    }
    StartTracking(t, item, pt, right);
}

void OnMove(Tree& t, POINT pt)
{
    if (!t.tracking || !t.pressed)
        return;
    // Half the system drag size is allowed on each side of the press point: with a size of 4, a
    // move of 2 pixels is still a click and one of 3 starts a drag.
    const int cx = GetSystemMetrics(SM_CXDRAG) / 2, cy = GetSystemMetrics(SM_CYDRAG) / 2;
    if (std::abs(pt.x - t.pressPoint.x) <= cx && std::abs(pt.y - t.pressPoint.y) <= cy)
        return;
    // Tracking goes on here, so with dragging disabled the release still counts as a click.
    if (controls::StyleOf(t.hwnd) & TVS_DISABLEDRAGDROP)
        return;
    // Both are copied because RestoreDrop clears t.pressed after a right press. After a left press
    // it returns early, so t.pressed is cleared separately below.
    const bool right = t.rightPress;
    const HTREEITEM handle = t.pressed;
    StopTracking(t);
    RestoreDrop(t);
    t.pressed = nullptr;
    Item* item = Lookup(t, handle);
    // Reports the point where the button went down, not the present one, so the drag starts from
    // the spot the user grabbed.
    if (item)
        NotifyTreeView(t, right ? TVN_BEGINRDRAG : TVN_BEGINDRAG, TVC_UNKNOWN, nullptr, item, t.pressPoint);
}

void OnLeftUp(Tree& t)
{
    if (!t.tracking || t.rightPress)
        return;
    const HTREEITEM handle = t.pressed;
    t.pressed = nullptr;
    StopTracking(t);
    const HWND hwnd = t.hwnd;
    // The parent hears of the click before the selection moves, and may keep it where it is.
    if (NotifySimple(t, NM_CLICK) != 0 || Gone(hwnd, &t))
        return;
    // The item is looked up again, since the NM_CLICK handler may have deleted it. A click on
    // empty space ends here and leaves the selection as it was.
    if (handle && Lookup(t, handle))
        SelectCaret(t, handle, TVC_BYMOUSE);
}

void OnRightUp(Tree& t, POINT pt)
{
    if (!t.tracking || !t.rightPress)
        return;
    StopTracking(t);
    const HWND hwnd = t.hwnd;
    const LRESULT handled = NotifySimple(t, NM_RCLICK);
    if (Gone(hwnd, &t))
        return;
    if (handled == 0) {
        POINT screen = pt;
        ClientToScreen(hwnd, &screen);
        // WM_CONTEXTMENU carries screen coordinates. TreeProc has no case for it, so DefWindowProc
        // passes it on to the parent.
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
        if (Gone(hwnd, &t))
            return;
    }
    // The highlight stays on the item until both messages are answered, so a menu opened by the
    // parent shows what it refers to. The caret has not moved.
    RestoreDrop(t);
}

// This message replaces the second button press and starts no tracking, so the release that
// follows is not reported as another click.
void OnDoubleClick(Tree& t, POINT pt)
{
    if (!TakeFocus(t))
        return;
    UINT flags = 0;
    const HTREEITEM hit = HitTest(t, pt, &flags);
    if (flags & TVHT_ONITEMBUTTON) {
        Expand(t, hit, TVE_TOGGLE, true);
        return;
    }
    const HWND hwnd = t.hwnd;
    const HTREEITEM item = hit && Selectable(t, flags) ? hit : nullptr;
    // SelectCaret fails when the parent refuses the change, and then the double click is not
    // reported either. An item that is already selected counts as success.
    if (item && !SelectCaret(t, item, TVC_BYMOUSE))
        return;
    if (Gone(hwnd, &t))
        return;
    const LRESULT handled = NotifySimple(t, NM_DBLCLK);
    if (handled != 0 || Gone(hwnd, &t) || !item)
        return;
    Item* record = Lookup(t, item);
    if (record && HasChildren(t, *record))
        Expand(t, item, TVE_TOGGLE, true);
}

Item* RowItem(Tree& t, int row)
{
    const auto& rows = Rows(t);
    if (rows.empty())
        return nullptr;
    // Callers may ask for rows outside the list: with 10 rows, -6 gives the first and 12 gives row
    // 9. This is how paging and arrow keys stop at the ends.
    row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
    return rows[static_cast<size_t>(row)];
}

void SelectRow(Tree& t, int row)
{
    if (Item* item = RowItem(t, row))
        SelectCaret(t, item->handle, TVC_BYKEYBOARD);
}

void ExpandAll(Tree& t, HTREEITEM handle)
{
    const HWND hwnd = t.hwnd;
    Expand(t, handle, TVE_EXPAND, true);
    Item* item = Lookup(t, handle);
    if (Gone(hwnd, &t) || !item)
        return;
    // Collected after the expansion, so children the parent inserted in answer to it are included.
    // Handles are kept because expanding one child notifies the parent, which may delete others.
    std::vector<HTREEITEM> children;
    for (Item* c = item->firstChild; c; c = c->next)
        children.push_back(c->handle);
    for (HTREEITEM c : children) {
        if (Gone(hwnd, &t))
            return;
        if (Lookup(t, c))
            ExpandAll(t, c);
    }
}

void ToggleCheck(Tree& t, Item& item)
{
    // The state image number sits in bits 12 to 15. Number 2 becomes 1 and anything else becomes
    // 2, so 0x2000 turns into 0x1000 and an item without a state image gets 2.
    const UINT image = (item.state & TVIS_STATEIMAGEMASK) >> 12;
    item.state = (item.state & ~TVIS_STATEIMAGEMASK) | ((image == 2 ? 1u : 2u) << 12);
    Repaint(t);
}

} // namespace

LRESULT OnMouse(Tree& t, UINT msg, WPARAM, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN: OnButtonDown(t, pt, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: OnButtonDown(t, pt, true); break;
    case WM_MOUSEMOVE: OnMove(t, pt); break;
    case WM_LBUTTONUP: OnLeftUp(t); break;
    case WM_RBUTTONUP: OnRightUp(t, pt); break;
    case WM_LBUTTONDBLCLK: OnDoubleClick(t, pt); break;
    case WM_CAPTURECHANGED:
        // Still tracking means that the capture was taken away in the middle of a press, so the
        // press is dropped without a click.
        if (t.tracking) {
            t.tracking = false;
            RestoreDrop(t);
            t.pressed = nullptr;
        }
        break;
    default: break;
    }
    return 0;
}

LRESULT OnKeyDown(Tree& t, WPARAM vk)
{
    const HWND hwnd = t.hwnd;
    NMTVKEYDOWN key {};
    key.wVKey = static_cast<WORD>(vk);
    Notify(t, TVN_KEYDOWN, key.hdr);
    if (Gone(hwnd, &t))
        return 0;
    // Read after TVN_KEYDOWN, whose handler may change the selection or delete the caret item.
    Item* caret = t.caret;
    const int row = caret ? RowOf(t, *caret) : -1;
    // One row less than fits, so that a row of the old view stays in sight: with 10 visible rows a
    // page is 9.
    const int page = std::max(1, VisibleRowCount(t) - 1);
    switch (vk) {
    case VK_UP: SelectRow(t, row < 0 ? 0 : row - 1); break;
    case VK_DOWN: SelectRow(t, row + 1); break;
    case VK_HOME: SelectRow(t, 0); break;
    case VK_END: SelectRow(t, static_cast<int>(Rows(t).size()) - 1); break;
    case VK_PRIOR: SelectRow(t, row - page); break;
    case VK_NEXT: SelectRow(t, row + page); break;
    case VK_LEFT:
        if (!caret)
            break;
        // An open item is closed first; the next press moves to its parent. The root is no real
        // item and is never selected.
        if ((caret->state & TVIS_EXPANDED) && caret->firstChild)
            Expand(t, caret->handle, TVE_COLLAPSE, true);
        else if (caret->parent && caret->parent != &t.root)
            SelectCaret(t, caret->parent->handle, TVC_BYKEYBOARD);
        break;
    case VK_BACK:
        if (caret && caret->parent && caret->parent != &t.root)
            SelectCaret(t, caret->parent->handle, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT: {
        const HTREEITEM handle = caret ? caret->handle : nullptr;
        // HasChildren may ask the parent, which can destroy the window or delete the item, so the
        // caret is found again by the handle saved above. The order of the tests matters: Gone has
        // to come before Lookup.
        if (!caret || !HasChildren(t, *caret) || Gone(hwnd, &t) || !(caret = Lookup(t, handle)))
            break;
        if (!(caret->state & TVIS_EXPANDED))
            Expand(t, caret->handle, TVE_EXPAND, true);
        else if (caret->firstChild)
            SelectCaret(t, caret->firstChild->handle, TVC_BYKEYBOARD);
        break;
    }
    case VK_ADD:
        if (caret)
            Expand(t, caret->handle, TVE_EXPAND, true);
        break;
    case VK_SUBTRACT:
        if (caret)
            Expand(t, caret->handle, TVE_COLLAPSE, true);
        break;
    case VK_MULTIPLY:
        if (caret)
            ExpandAll(t, caret->handle);
        break;
    case VK_RETURN: NotifySimple(t, NM_RETURN); break;
    case VK_SPACE:
        if (caret && (controls::StyleOf(hwnd) & TVS_CHECKBOXES))
            ToggleCheck(t, *caret);
        break;
    default: break;
    }
    return 0;
}

LRESULT OnChar(Tree& t, WPARAM ch)
{
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF)
        return 0;
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms.
    if (now - t.searchTime > kSearchPauseMs)
        t.search.clear();
    t.searchTime = now;
    if (t.search.size() >= 260)
        return 0;
    t.search += static_cast<char>(ch);
    // Typing one letter again and again steps through the items starting with it.
    bool repeated = true;
    for (char c : t.search)
        repeated = repeated && win::AsciiLower(c) == win::AsciiLower(t.search[0]);
    const std::string prefix = repeated ? t.search.substr(0, 1) : t.search;
    const auto& rows = Rows(t);
    const int count = static_cast<int>(rows.size());
    if (count == 0)
        return 0;
    const int caretRow = t.caret ? RowOf(t, *t.caret) : -1;
    // A longer prefix starts at the caret row, so after "n" has found an item, "ne" keeps it if it
    // still matches. A single or repeated letter starts one row further, to reach the next match.
    const int start = prefix.size() == t.search.size() && t.search.size() > 1 ? std::max(caretRow, 0) : caretRow + 1;
    // Every row once, wrapping from the last to the first. Handles are taken in advance because
    // DisplayText may ask the parent, which can change the rows during the search.
    std::vector<HTREEITEM> order;
    for (int k = 0; k < count; ++k)
        order.push_back(rows[static_cast<size_t>((start + k) % count)]->handle);
    const HWND hwnd = t.hwnd;
    for (HTREEITEM handle : order) {
        Item* item = Lookup(t, handle);
        if (!item)
            continue;
        const std::string text = DisplayText(t, *item);
        if (Gone(hwnd, &t))
            return 0;
        if (win::StartsWithNoCase(text, prefix)) {
            SelectCaret(t, handle, TVC_BYKEYBOARD);
            return 0;
        }
    }
    return 0;
}

} // namespace win::treeview
