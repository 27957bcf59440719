// The "ListBox" control, and "ComboLBox", the same list as a combo box's drop-down popup: it holds the capture
// while shown and tells its combo box how the drop ended.
#include "win/syscontrols/listboximpl.h"
#include "win/syscontrols/controlcommon.h"

#include "win/classicpainter.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace win::listbox {

// ---------------------------------------------------------------------------------------------------------------
// Geometry: painting, hit testing and scrolling all go through these.

static RECT ClientOf(const ListBox& lb)
{
    RECT rc {};
    GetClientRect(lb.hwnd, &rc);
    return rc;
}

// Counts whole rows: a client height of 100 with 16-pixel items gives 6. The minimum of 1 keeps
// scrolling and paging sensible in a list lower than one item.
int VisibleCount(const ListBox& lb) { return std::max(1, static_cast<int>(ClientOf(lb).bottom) / lb.itemHeight); }
// The top index that puts the last item on the last whole row: 20 items with 6 visible give 14,
// and 0 when they all fit.
int MaxTop(const ListBox& lb) { return std::max(0, lb.items.Size() - VisibleCount(lb)); }

RECT ItemRect(const ListBox& lb, int index)
{
    const RECT client = ClientOf(lb);
    // Relative to the top item, so items scrolled off above get a negative y.
    const int y = (index - lb.top) * lb.itemHeight;
    return RECT { 0, y, client.right, y + lb.itemHeight };
}

int ItemAt(const ListBox& lb, POINT p, bool& outside)
{
    const RECT client = ClientOf(lb);
    outside = !PtInRect(&client, p);
    if (lb.items.Size() == 0)
        return -1;
    // Integer division rounds toward zero, so without the test a point just above the client area
    // would count as row 0.
    const int row = p.y < 0 ? -1 : p.y / lb.itemHeight;
    // A point below the last item still gives that item, with outside false as long as it lies in
    // the client area.
    return std::clamp(lb.top + row, 0, lb.items.Size() - 1);
}

void UpdateScrollBar(const ListBox& lb)
{
    const DWORD style = StyleOf(lb);
    if (!lb.vscroll && !(style & LBS_DISABLENOSCROLL))
        return;
    // A scroll bar's highest position is its maximum less the page plus 1: 20 items with 6 visible
    // give 19 - 6 + 1 = 14, which matches MaxTop.
    SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, lb.items.Size() - 1),
        static_cast<UINT>(VisibleCount(lb)), lb.top, 0 };
    if (style & LBS_DISABLENOSCROLL)
        si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(lb.hwnd, SB_VERT, &si, TRUE);
}

bool RedrawOn(const ListBox& lb)
{
    const WindowPtr w = FindWindowRecord(lb.hwnd);
    return w && !w->redrawDisabled;
}

void Redraw(const ListBox& lb) { InvalidateRect(lb.hwnd, nullptr, TRUE); }

void SetTop(ListBox& lb, int top)
{
    // Callers may pass an index out of range, since it is clamped here.
    top = std::clamp(top, 0, MaxTop(lb));
    if (top == lb.top)
        return;
    lb.top = top;
    UpdateScrollBar(lb);
    Redraw(lb);
}

// Scrolls by the least that brings the item into view: with top 4 and 6 visible, item 10 gives top
// 5.
void EnsureVisible(ListBox& lb, int index)
{
    if (index < 0)
        return;
    if (index < lb.top)
        SetTop(lb, index);
    else if (index >= lb.top + VisibleCount(lb))
        SetTop(lb, index - VisibleCount(lb) + 1);
}

// Without LBS_NOINTEGRALHEIGHT the client area holds whole items only.
static void FitIntegralHeight(WINDOWPOS& pos, const ListBox& lb)
{
    if ((pos.flags & SWP_NOSIZE) || (StyleOf(lb) & LBS_NOINTEGRALHEIGHT) || lb.combo)
        return;
    RECT window {};
    GetWindowRect(lb.hwnd, &window);
    // Measured from the live window, so borders and bars are included. With a frame of 4 and
    // 16-pixel items, a height of 104 leaves a client of 100; 100 % 16 = 4 is cut, and 6 whole
    // items remain.
    const int frame = (window.bottom - window.top) - ClientOf(lb).bottom;
    const int client = pos.cy - frame;
    // A client area lower than one item is left alone, as trimming would reduce it to nothing.
    if (client > lb.itemHeight && client % lb.itemHeight)
        pos.cy -= client % lb.itemHeight;
}

// Asks for the size the window already has, to bring on WM_WINDOWPOSCHANGING, where
// FitIntegralHeight trims it to the current item height. That step can cut the height but not add
// to it, so a smaller font does not win back height lost earlier.
void Refit(const ListBox& lb)
{
    RECT r {};
    GetWindowRect(lb.hwnd, &r);
    SetWindowPos(lb.hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------------------------
// Notifications and selection.

static void Notify(const ListBox& lb, int code)
{
    if (lb.combo)
        return;
    // These codes go out even without LBS_NOTIFY.
    const bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS || code == LBN_ERRSPACE;
    if (!always && !(StyleOf(lb) & LBS_NOTIFY))
        return;
    const int id = GetDlgCtrlID(lb.hwnd);
    // The send is synchronous and the parent may destroy the list in its handler, so lb must not
    // be used after Notify unless the window is checked first.
    SendMessage(GetParent(lb.hwnd), WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(lb.hwnd));
}

bool IsSelected(const ListBox& lb, int index)
{
    // Single selection lives in cursel, multiple selection in the flags of the items; the style
    // decides which of the two counts.
    if (!MultiSel(lb))
        return index == lb.cursel;
    return lb.items.At(index).selected;
}

// The caret moves along even when the selection stays the same, and -1 clears both. The result
// tells the input handlers whether LBN_SELCHANGE is due.
bool SelectSingle(ListBox& lb, int index)
{
    lb.caret = index;
    if (index == lb.cursel)
        return false;
    lb.cursel = index;
    Redraw(lb);
    return true;
}

// Does not repaint, so that loops over many items can do it once at the end.
bool SetItemSelected(ListBox& lb, int index, bool selected)
{
    ListItem& item = lb.items.At(index);
    if (item.selected == selected)
        return false;
    item.selected = selected;
    return true;
}

// Multiple selection: exactly the range first..last (either order) selected, or with keep, added to the others.
static bool SelectRange(ListBox& lb, int first, int last, bool keepOthers)
{
    if (first > last)
        std::swap(first, last);
    bool changed = false;
    // Walks the whole list because items outside the range may need clearing: 5 to 2 without
    // keepOthers leaves exactly items 2 to 5 selected.
    for (int i = 0; i < lb.items.Size(); ++i) {
        const bool inside = i >= first && i <= last;
        if (inside || !keepOthers)
            changed |= SetItemSelected(lb, i, inside);
    }
    if (changed)
        Redraw(lb);
    return changed;
}

// The user moved to index (click or key): select it as the style says. True when the selection changed.
static bool UserSelect(ListBox& lb, int index, bool shift, bool ctrl, bool toggle)
{
    if (index < 0)
        return false;
    EnsureVisible(lb, index);
    if (!MultiSel(lb))
        return SelectSingle(lb, index);
    // Saved before it is overwritten, because a Shift range starts from it when no anchor is set.
    const int oldCaret = lb.caret;
    lb.caret = index;
    // Needed even when the selection stays, since the focus rectangle follows the caret.
    Redraw(lb);
    if (!ExtendedSel(lb)) { // LBS_MULTIPLESEL: clicks and the space bar toggle
        // Movement keys come without toggle and just move the caret.
        if (!toggle)
            return false;
        ListItem& item = lb.items.At(index);
        item.selected = !item.selected;
        return true;
    }
    // Extended selection with Ctrl or the space bar: one item flips, the others keep their state,
    // and later Shift ranges start here.
    if (toggle) {
        lb.anchor = index;
        ListItem& item = lb.items.At(index);
        item.selected = !item.selected;
        return true;
    }
    // A set anchor stays put during Shift moves, so from anchor 3 going to 6 and back to 5 leaves
    // 3 to 5 selected.
    if (shift)
        return SelectRange(lb, lb.anchor < 0 ? (oldCaret < 0 ? index : oldCaret) : lb.anchor, index, ctrl);
    // Ctrl with a movement key moves the caret and leaves the selection alone.
    if (ctrl)
        return false;
    lb.anchor = index;
    return SelectRange(lb, index, index, false);
}


} // namespace win::listbox

namespace win {
namespace {

using namespace listbox;

// ---------------------------------------------------------------------------------------------------------------
// Painting.

void Paint(ListBox& lb, HDC dc)
{
    const HWND colorTarget = lb.combo ? lb.combo : GetParent(lb.hwnd);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HBRUSH bg = colorTarget ? reinterpret_cast<HBRUSH>(SendMessage(colorTarget, WM_CTLCOLORLISTBOX,
                                                                   reinterpret_cast<WPARAM>(dc),
                                                                   reinterpret_cast<LPARAM>(lb.hwnd)))
                            : nullptr;
    if (!bg)
        bg = GetSysColorBrush(COLOR_WINDOW);
    // Read after WM_CTLCOLORLISTBOX, because its handler may have set another text color in the
    // DC.
    const COLORREF text = IsWindowEnabled(lb.hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    const RECT client = ClientOf(lb);
    FillRect(dc, &client, bg);
    HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(lb.font));
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER
        | ((StyleOf(lb) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
    // One row more than the whole ones, for an item cut off at the bottom: 100 pixels with
    // 16-pixel items show 6 and part of a seventh.
    const int last = std::min(lb.items.Size(), lb.top + VisibleCount(lb) + 1);
    for (int i = lb.top; i < last; ++i) {
        const RECT r = ItemRect(lb, i);
        const bool selected = IsSelected(lb, i);
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT tr = r;
        tr.left += 2;
        const std::string& s = lb.items.At(i).text;
        DrawText(dc, s.c_str(), static_cast<int>(s.size()), &tr, format);
        if (lb.focused && i == lb.caret && !lb.combo)
            classic::DrawFocusRect(dc, r);
    }
    SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse and keys.

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void OnButtonDown(ListBox& lb, POINT p, bool doubleClick)
{
    // Copied because SetFocus can lead to the window's destruction, which deletes lb; the handle
    // can still be tested then.
    const HWND self = lb.hwnd;
    if (!lb.combo && GetFocus() != self)
        SetFocus(self);
    if (!IsWindow(self)) // the parent destroyed it on LBN_SETFOCUS
        return;
    bool outside = false;
    const int index = ItemAt(lb, p, outside);
    // While the drop-down holds the capture, presses outside its client area arrive here too.
    if (lb.combo && outside) {
        RECT window {};
        GetWindowRect(lb.hwnd, &window);
        POINT screen = p;
        ClientToScreen(lb.hwnd, &screen);
        if (PtInRect(&window, screen)) { // its own scroll bar: track it, then take the capture back
            const LRESULT hit = SendMessage(lb.hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            DefWindowProc(self, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
            // Tracking may end with the list hidden or destroyed, so the test uses the copied
            // handle and lb is not touched again.
            if (IsWindow(self) && IsWindowVisible(self))
                SetCapture(self);
            return;
        }
        SendMessage(lb.combo, WM_COMMAND, MAKEWPARAM(0, controls::kListSelEndCancel),
                    reinterpret_cast<LPARAM>(lb.hwnd));
        return;
    }
    if (index < 0 || outside)
        return;
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    // With LBS_MULTIPLESEL each click toggles; in an extended list Ctrl alone does, while
    // Ctrl+Shift extends the range. UserSelect ignores the flag in single selection.
    const bool toggle = (MultiSel(lb) && !ExtendedSel(lb)) || (ctrl && !shift);
    // The change is noted here and reported as LBN_SELCHANGE by OnButtonUp, so one press with its
    // drag gives a single notification.
    lb.trackChanged = UserSelect(lb, index, shift, ctrl, toggle);
    lb.tracking = true;
    if (GetCapture() != lb.hwnd)
        SetCapture(lb.hwnd);
    if (doubleClick)
        Notify(lb, LBN_DBLCLK);
}

void OnMouseMove(ListBox& lb, POINT p)
{
    const bool hot = lb.combo && GetCapture() == lb.hwnd; // a shown drop-down list follows the pointer
    if (!lb.tracking && !hot)
        return;
    bool outside = false;
    int index = ItemAt(lb, p, outside);
    // Without a press, a pointer outside the drop-down leaves its selection as it is.
    if (index < 0 || (hot && !lb.tracking && outside))
        return;
    // With top 4 and 6 visible, a pointer below the client area gives item 10, and EnsureVisible
    // then scrolls to top 5. Each further mouse move goes on by one.
    if (outside && lb.tracking) { // dragged past an edge: one step further
        const RECT client = ClientOf(lb);
        if (p.y < 0)
            index = std::max(0, lb.top - 1);
        else if (p.y >= client.bottom)
            index = std::min(lb.items.Size() - 1, lb.top + VisibleCount(lb));
    }
    // With LBS_MULTIPLESEL the press has already toggled its item, and dragging adds nothing.
    if (MultiSel(lb) && !ExtendedSel(lb))
        return;
    if (!MultiSel(lb) || lb.combo) {
        EnsureVisible(lb, index);
        // Gathered with |=, so a drag that changed the selection is still reported when it ends on
        // the item where it began.
        lb.trackChanged |= SelectSingle(lb, index);
        return;
    }
    EnsureVisible(lb, index);
    lb.caret = index;
    // Worked out anew from the anchor at each move, so dragging back shrinks the range unless Ctrl
    // keeps the other items.
    lb.trackChanged |= SelectRange(lb, lb.anchor < 0 ? index : lb.anchor, index, KeyDown(VK_CONTROL));
}

void OnButtonUp(ListBox& lb, POINT p)
{
    if (lb.combo) {
        const bool wasTracking = lb.tracking;
        lb.tracking = false;
        bool outside = false;
        const int index = ItemAt(lb, p, outside);
        if (outside || index < 0) {
            if (wasTracking) // pressed inside, released outside: the drop ends without a choice
                SendMessage(lb.combo, WM_COMMAND, MAKEWPARAM(0, controls::kListSelEndCancel),
                            reinterpret_cast<LPARAM>(lb.hwnd));
            return; // the press that dropped the list is released over the combo box: it stays down
        }
        // Selected before the message goes out, so the choice is in place when the combo box
        // handles it.
        SelectSingle(lb, index);
        SendMessage(lb.combo, WM_COMMAND, MAKEWPARAM(0, controls::kListSelEndOk), reinterpret_cast<LPARAM>(lb.hwnd));
        return;
    }
    if (!lb.tracking)
        return;
    lb.tracking = false;
    if (GetCapture() == lb.hwnd)
        ReleaseCapture();
    // Taken and reset before notifying, as the parent may send messages back to the list or
    // destroy it in its handler.
    const bool changed = lb.trackChanged;
    lb.trackChanged = false;
    if (changed)
        Notify(lb, LBN_SELCHANGE);
}

// Gives -2 for a key that does not navigate. The caller must rule out an empty list first. Without
// a caret the current selection serves as one, and without either the arrow keys start at item 0.
int KeyTarget(const ListBox& lb, int vk)
{
    const int count = lb.items.Size();
    const int caret = lb.caret < 0 ? (lb.cursel < 0 ? -1 : lb.cursel) : lb.caret;
    // One row of the old page stays in view: 6 visible items give a step of 5, so VK_NEXT goes
    // from 3 to 8 in a long enough list.
    const int page = std::max(1, VisibleCount(lb) - 1);
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return caret < 0 ? 0 : std::max(0, caret - 1);
    case VK_DOWN:
    case VK_RIGHT: return caret < 0 ? 0 : std::min(count - 1, caret + 1);
    case VK_PRIOR: return std::max(0, caret - page);
    case VK_NEXT: return std::min(count - 1, std::max(caret, 0) + page);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -2;
    }
}

void OnKeyDown(ListBox& lb, WPARAM vk)
{
    int target = -2;
    // The parent gets the key first. Its answer -2 means the key is dealt with, an index names the
    // item to move to, and -1 leaves the key to KeyTarget.
    if (StyleOf(lb) & LBS_WANTKEYBOARDINPUT) {
        const LRESULT r = SendMessage(GetParent(lb.hwnd), WM_VKEYTOITEM,
                                      MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(std::max(lb.caret, 0))),
                                      reinterpret_cast<LPARAM>(lb.hwnd));
        if (r == -2)
            return;
        if (r >= 0)
            target = static_cast<int>(std::min<LRESULT>(r, lb.items.Size() - 1));
    }
    // Tested after the parent was asked, so it receives WM_VKEYTOITEM for an empty list too.
    if (lb.items.Size() == 0)
        return;
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    if (vk == VK_SPACE && MultiSel(lb)) {
        // Without a caret the space bar acts on the first item.
        if (UserSelect(lb, std::max(lb.caret, 0), false, false, true))
            Notify(lb, LBN_SELCHANGE);
        return;
    }
    if (target == -2)
        target = KeyTarget(lb, static_cast<int>(vk));
    if (target < 0)
        return;
    if (UserSelect(lb, target, shift && ExtendedSel(lb), ctrl, false))
        Notify(lb, LBN_SELCHANGE);
}

void OnChar(ListBox& lb, WPARAM ch)
{
    if (ch < 0x20 || ch == 0x7F)
        return;
    const char text[2] = { static_cast<char>(ch), 0 };
    // The search starts after the caret and wraps around, so repeating a letter steps through the
    // items that begin with it. Each character is searched for on its own, not joined to the ones
    // before.
    const LRESULT found = FindItem(lb, static_cast<WPARAM>(lb.caret), reinterpret_cast<LPARAM>(text), false);
    if (found == LB_ERR)
        return;
    if (UserSelect(lb, static_cast<int>(found), false, false, false))
        Notify(lb, LBN_SELCHANGE);
}

void OnVScroll(ListBox& lb, WORD code)
{
    const int page = std::max(1, VisibleCount(lb) - 1);
    // An empty result leaves the list where it is.
    if (const auto top = controls::ScrollCodeTarget(lb.hwnd, SB_VERT, code, lb.top, 1, page, MaxTop(lb)))
        SetTop(lb, *top);
}


LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is created with the window, held in its extra bytes at offset 0 and deleted in
    // WM_NCDESTROY. Item height starts from the default font until WM_SETFONT brings another.
    if (msg == WM_NCCREATE) {
        auto* lb = new ListBox;
        lb->hwnd = hwnd;
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        char cls[16] = {};
        GetClassName(hwnd, cls, sizeof cls);
        // A drop-down gets its combo box through the creation parameter; a non-null combo is what
        // marks the popup in the rest of the code.
        if (controls::CompareItemText(cls, "ComboLBox") == 0)
            lb->combo = static_cast<HWND>(cs->lpCreateParams);
        lb->itemHeight = controls::FontHeight(nullptr);
        lb->vscroll = (cs->style & WS_VSCROLL) != 0;
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(lb));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get default
    // handling.
    ListBox* lb = StateOf(hwnd);
    if (!lb)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (msg) {
    case WM_NCDESTROY:
        // Cleared before the delete, so that a later message cannot reach the freed state.
        SetWindowLongPtr(hwnd, 0, 0);
        delete lb;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE:
        Refit(*lb);
        UpdateScrollBar(*lb);
        return 0;
    case WM_WINDOWPOSCHANGING:
        FitIntegralHeight(*reinterpret_cast<WINDOWPOS*>(lParam), *lb);
        return 0;
    case WM_SIZE:
        // A taller client lowers MaxTop: 20 items at top 14 with 6 visible go back to top 10 when
        // 10 become visible.
        lb->top = std::min(lb->top, MaxTop(*lb));
        UpdateScrollBar(*lb);
        Redraw(*lb);
        return 0;
    case WM_SETFONT:
        lb->font = reinterpret_cast<HFONT>(wParam);
        // With LBS_OWNERDRAWVARIABLE a new font leaves the item height as it was set.
        if (!(GetWindowLong(hwnd, GWL_STYLE) & LBS_OWNERDRAWVARIABLE))
            lb->itemHeight = controls::FontHeight(lb->font);
        Refit(*lb);
        UpdateScrollBar(*lb);
        if (lParam)
            Redraw(*lb);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lb->font);
    case WM_SETREDRAW: {
        // Default handling comes first, so drawing is on again before the bar and the items are
        // refreshed.
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        if (wParam) { // what was skipped while it was off
            UpdateScrollBar(*lb);
            Redraw(*lb);
        }
        return r;
    }
    case WM_PAINT:
    case WM_PRINTCLIENT: return controls::PaintMessage(hwnd, msg, wParam, [lb](HWND, HDC dc) { Paint(*lb, dc); });
    // Paint fills the whole client area itself, so erasing first would just add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: Redraw(*lb); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        lb->focused = true;
        Redraw(*lb);
        Notify(*lb, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        lb->focused = false;
        Redraw(*lb);
        Notify(*lb, LBN_KILLFOCUS);
        return 0;
    case WM_MOUSEACTIVATE:
        // A click in the popup must not take the activation away from the window that owns the
        // combo box.
        if (lb->combo)
            return MA_NOACTIVATE;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: OnButtonDown(*lb, p, false); return 0;
    case WM_LBUTTONDBLCLK: OnButtonDown(*lb, p, true); return 0;
    case WM_MOUSEMOVE: OnMouseMove(*lb, p); return 0;
    case WM_LBUTTONUP: OnButtonUp(*lb, p); return 0;
    case WM_CAPTURECHANGED:
        lb->tracking = false;
        // Losing the capture to another window ends a drop that is still showing. A list already
        // hidden sends nothing, and neither does a capture that passes to the list itself.
        if (lb->combo && IsWindowVisible(hwnd) && reinterpret_cast<HWND>(lParam) != hwnd)
            SendMessage(lb->combo, WM_COMMAND, MAKEWPARAM(0, controls::kListSelEndCancel),
                        reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_CANCELMODE:
        lb->tracking = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_KEYDOWN: OnKeyDown(*lb, wParam); return 0;
    case WM_CHAR: OnChar(*lb, wParam); return 0;
    case WM_VSCROLL: OnVScroll(*lb, LOWORD(wParam)); return 0;
    // Multiplying before dividing keeps small wheel steps: a delta of 40 gives 3 * 40 / 120 = 1
    // item, where 40 / 120 would already be 0. SetTop clamps the result.
    case WM_MOUSEWHEEL: SetTop(*lb, lb->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / 120); return 0;
    default: return OnListMessage(*lb, msg, wParam, lParam);
    }
}

} // namespace

void RegisterListBoxClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // WM_LBUTTONDBLCLK, and with it LBN_DBLCLK, depends on CS_DBLCLKS.
        controls::RegisterControlClass("ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC);
        controls::RegisterControlClass("ComboLBox", ListBoxProc, CS_DBLCLKS | CS_SAVEBITS);
    });
}

} // namespace win
