// The "SysTabControl32" class: tabs (or buttons) in one or several rows above (or below) a framed display area that
// the program fills with its own page windows. Only a user's change of tab notifies the parent (TCN_SELCHANGING,
// which may refuse, then TCN_SELCHANGE); TCM_SETCURSEL changes silently.
// Geometry is in TabLayout.cpp, painting in TabPaint.cpp.
#include "win/syscontrols/tabimpl.h"
#include "win/crt.h"

#include "win/imagelist.h"
#include "win/input.h"
#include "win/scrollbar.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace win::tab {
namespace {

using controls::StyleOf;

// Every change that can move tabs goes through here: the scroll arrows follow, then the control repaints.
void Redraw(HWND hwnd)
{
    if (TabState* s = State(hwnd))
        UpdateArrows(hwnd, *s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- notifications and selection ----------------------------------------------------------------------------------

LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr = nullptr)
{
    // Used when a notification carries nothing beyond the header. A larger structure is passed by
    // its own header, and since that is its first member, the parent can cast back to the whole.
    NMHDR local {};
    return controls::SendNotify(hwnd, code, hdr ? *hdr : local);
}

// A user's choice: the parent may keep the current tab by answering TCN_SELCHANGING with non-zero.
void UserSelect(HWND hwnd, TabState& s, int index)
{
    if (!ValidIndex(s, index))
        return;
    // Choosing the current tab again only moves the focus to it; neither notification is sent.
    if (index == s.cur) {
        s.focus = index;
        Redraw(hwnd);
        return;
    }
    if (Notify(hwnd, TCN_SELCHANGING) != 0)
        return;
    TabState* again = State(hwnd); // the parent may have destroyed us
    // The parent may also have removed tabs while it was being asked, so the index is checked
    // again against the present items.
    if (again == nullptr || !ValidIndex(*again, index))
        return;
    again->cur = index;
    again->focus = index;
    EnsureVisible(hwnd, *again, index);
    Redraw(hwnd);
    // Sent last: the parent can already read the new tab with TCM_GETCURSEL, and as it may destroy
    // the control in its handler, the state must not be touched afterwards.
    Notify(hwnd, TCN_SELCHANGE);
}

LRESULT SetCurSel(HWND hwnd, TabState& s, int index)
{
    const int old = s.cur;
    // -1 is allowed and clears the selection. Since the previous index is returned, an answer of
    // -1 can mean either a refused index or that no tab was selected before.
    if (index != -1 && !ValidIndex(s, index))
        return -1;
    s.cur = index;
    s.focus = index;
    EnsureVisible(hwnd, s, index);
    Redraw(hwnd);
    return old;
}

// ---- items ---------------------------------------------------------------------------------------------------------

void ApplyItem(TabItem& item, const TCITEMA& tc)
{
    // The text is copied. A null pointer and the value -1, which stands for callback text, both
    // give an empty text.
    if (tc.mask & TCIF_TEXT)
        item.text = tc.pszText != nullptr && tc.pszText != reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1))
                        ? std::string(tc.pszText) : std::string();
    if (tc.mask & TCIF_IMAGE)
        item.image = tc.iImage;
    if (tc.mask & TCIF_PARAM)
        item.lParam = tc.lParam;
    // Only bits in the mask change: state 3 with mask 1 and new state 0 becomes 2.
    if (tc.mask & TCIF_STATE)
        item.state = (item.state & ~tc.dwStateMask) | (tc.dwState & tc.dwStateMask);
}

LRESULT InsertItem(HWND hwnd, TabState& s, int index, const TCITEMA* tc)
{
    if (tc == nullptr || index < 0)
        return -1;
    // An index past the end appends: 99 with three tabs inserts at 3, and 3 is returned.
    index = std::min(index, static_cast<int>(s.items.size()));
    TabItem item;
    ApplyItem(item, *tc);
    s.items.insert(s.items.begin() + index, item);
    // Keeps the selection on the same tab after the shift: with tab 1 selected, inserting at 1
    // makes it 2. With no selection, -1 stays as it is because the index is never negative.
    if (s.cur >= index)
        ++s.cur;
    if (s.focus >= index)
        ++s.focus;
    if (s.items.size() == 1) {
        s.cur = 0; // the first tab is chosen, without notice
        s.focus = 0;
    }
    Redraw(hwnd);
    return index;
}

LRESULT DeleteItem(HWND hwnd, TabState& s, int index)
{
    if (!ValidIndex(s, index))
        return FALSE;
    s.items.erase(s.items.begin() + index);
    // Deleting the selected or focused tab leaves -1, and no neighbour is chosen in its place.
    // Later indices move down, so deleting tab 0 turns a selection of 2 into 1. The parent is not
    // notified of either.
    for (int* sel : {&s.cur, &s.focus}) {
        if (*sel == index)
            *sel = -1;
        else if (*sel > index)
            --*sel;
    }
    Redraw(hwnd);
    return TRUE;
}

LRESULT GetItem(const TabState& s, int index, TCITEMA* tc)
{
    if (tc == nullptr || !ValidIndex(s, index))
        return FALSE;
    const TabItem& item = s.items[index];
    if (tc->mask & TCIF_TEXT)
        win::CopyTextTruncated(item.text, tc->pszText, tc->cchTextMax);
    if (tc->mask & TCIF_IMAGE)
        tc->iImage = item.image;
    if (tc->mask & TCIF_PARAM)
        tc->lParam = item.lParam;
    // Reports only the state bits the caller asked for in its mask.
    if (tc->mask & TCIF_STATE)
        tc->dwState = item.state & tc->dwStateMask;
    return TRUE;
}

// ---- input ---------------------------------------------------------------------------------------------------------

void OnKeyDown(HWND hwnd, TabState& s, WPARAM vk, LPARAM lParam)
{
    NMTCKEYDOWN kd {};
    kd.wVKey = static_cast<WORD>(vk);
    kd.flags = static_cast<UINT>(lParam);
    Notify(hwnd, TCN_KEYDOWN, &kd.hdr);
    // The parent may have destroyed the control or removed tabs while handling the key, so the
    // state is fetched anew and the count is taken only now.
    TabState* again = State(hwnd);
    if (again == nullptr || again->items.empty())
        return;
    const int count = static_cast<int>(again->items.size());
    // Movement starts at the focused tab, then falls back to the selected one, then to the first.
    const int from = again->focus >= 0 ? again->focus : std::max(again->cur, 0);
    int to = from;
    switch (vk) {
    case VK_LEFT: case VK_UP: to = std::max(from - 1, 0); break;
    case VK_RIGHT: case VK_DOWN: to = std::min(from + 1, count - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
    }
    // Focus and selection can differ, for instance after TCM_SETCURFOCUS on buttons. Home with the
    // focus already on tab 0 but tab 2 selected must therefore still select tab 0, while Right on
    // a selected last tab does nothing.
    if (to != from || to != again->cur)
        UserSelect(hwnd, *again, to);
}

void OnButtonDown(HWND hwnd, TabState& s, LPARAM lParam)
{
    const POINT pt {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int hit = HitItem(hwnd, s, pt, nullptr);
    if (hit < 0)
        return;
    if (!(StyleOf(hwnd) & TCS_FOCUSNEVER))
        SetFocus(hwnd);
    // SetFocus runs focus handlers before it returns, and these may destroy the control, so the
    // old reference cannot be relied on.
    TabState* again = State(hwnd);
    if (again == nullptr)
        return;
    // Remembers that the press began on a tab, so that the release is reported as NM_CLICK; a
    // press elsewhere never gets this far. It is set before UserSelect, after which the state may
    // be gone.
    again->pressed = true;
    UserSelect(hwnd, *again, hit);
}

// The window's own messages: painting, size, font and focus.
std::optional<LRESULT> OnWindowMessage(HWND hwnd, TabState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
        // Claims the background is already erased, which leaves the whole surface to Paint and
        // avoids a flash between the two.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return controls::PaintMessage(hwnd, msg, wParam, [&s](HWND h, HDC dc) { Paint(h, dc, s); });
    case WM_SIZE:
        Redraw(hwnd);
        return 0;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the sender's request to repaint at once.
        if (LOWORD(lParam))
            Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s.focused = msg == WM_SETFOCUS;
        Redraw(hwnd);
        return 0;
    default:
        // An empty result means the message belongs to another group, whereas a 0 means it was
        // handled.
        return std::nullopt;
    }
}

// The mouse, the keyboard and the scroll arrows of a single row.
std::optional<LRESULT> OnInputMessage(HWND hwnd, TabState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The handler may have led to the control's destruction, so the state must not be used
        // after it returns. The same holds for the notifications and OnKeyDown below.
        OnButtonDown(hwnd, s, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (s.pressed) {
            s.pressed = false;
            Notify(hwnd, NM_CLICK);
        }
        return 0;
    case WM_RBUTTONUP:
        Notify(hwnd, NM_RCLICK);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, s, wParam, lParam);
        return 0;
    case WM_HSCROLL:
        // Only the control's own arrows may scroll. Their position becomes the first tab shown,
        // and the control is invalidated directly, without Redraw's call to update the arrows they
        // came from.
        if (reinterpret_cast<HWND>(lParam) == s.arrows && LOWORD(wParam) == SB_THUMBPOSITION) {
            s.first = static_cast<short>(HIWORD(wParam));
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    default:
        return std::nullopt;
    }
}

// The items: adding, removing, reading and changing them, and their states.
std::optional<LRESULT> OnItemMessage(HWND hwnd, TabState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Going through INT_PTR keeps negative values, so -1 stays -1 and can be refused by the index
    // checks.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case TCM_INSERTITEMA:
        return InsertItem(hwnd, s, index, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_DELETEITEM:
        return DeleteItem(hwnd, s, index);
    case TCM_DELETEALLITEMS:
        s.items.clear();
        s.cur = s.focus = -1;
        Redraw(hwnd);
        return TRUE;
    case TCM_GETITEMA:
        return GetItem(s, index, reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA: {
        const auto* tc = reinterpret_cast<const TCITEMA*>(lParam);
        if (tc == nullptr || !ValidIndex(s, index))
            return FALSE;
        ApplyItem(s.items[index], *tc);
        Redraw(hwnd);
        return TRUE;
    }
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(s.items.size());
    case TCM_SETITEMEXTRA:
        // Only on an empty control, and the item's data stays one LPARAM here.
        if (!s.items.empty() || static_cast<int>(wParam) < 0)
            return FALSE;
        s.extraBytes = static_cast<int>(wParam);
        return TRUE;
    case TCM_HIGHLIGHTITEM:
        if (!ValidIndex(s, index))
            return FALSE;
        if (LOWORD(lParam))
            s.items[index].state |= TCIS_HIGHLIGHTED;
        else
            s.items[index].state &= ~TCIS_HIGHLIGHTED;
        Redraw(hwnd);
        return TRUE;
    case TCM_DESELECTALL:
        // A non-zero wParam spares the current tab; zero releases the pressed state of every tab,
        // that one included.
        for (int i = 0; i < static_cast<int>(s.items.size()); ++i)
            if (wParam == 0 || i != s.cur)
                s.items[i].state &= ~TCIS_BUTTONPRESSED;
        Redraw(hwnd);
        return 0;
    default:
        return std::nullopt;
    }
}

// The current tab and the focused one.
std::optional<LRESULT> OnSelectionMessage(HWND hwnd, TabState& s, UINT msg, WPARAM wParam, LPARAM)
{
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case TCM_GETCURSEL:
        return s.cur;
    case TCM_SETCURSEL:
        return SetCurSel(hwnd, s, index);
    case TCM_GETCURFOCUS:
        return s.focus;
    case TCM_SETCURFOCUS:
        if (!ValidIndex(s, index))
            return 0;
        // Buttons can hold the focus without being selected. Tabs cannot here: the focus change
        // becomes a selection through UserSelect, so the parent is notified and may refuse, even
        // though a program sent the message.
        if (IsButtons(hwnd)) {
            s.focus = index;
            Redraw(hwnd);
        } else {
            UserSelect(hwnd, s, index);
        }
        return 0;
    default:
        return std::nullopt;
    }
}

// Sizes, rectangles, rows, hit testing and the image list.
std::optional<LRESULT> OnGeometryMessage(HWND hwnd, TabState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case TCM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (rc == nullptr || !ValidIndex(s, index))
            return FALSE;
        // The stored rectangles may date from before the last change, so the layout is run before
        // one is read.
        Layout(hwnd, s);
        *rc = s.items[index].rect;
        return TRUE;
    }
    case TCM_ADJUSTRECT:
        if (auto* rc = reinterpret_cast<RECT*>(lParam))
            AdjustRect(hwnd, s, wParam != 0, rc);
        return 0;
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        return info != nullptr ? HitItem(hwnd, s, info->pt, &info->flags) : -1;
    }
    case TCM_SETIMAGELIST: {
        const HIMAGELIST old = s.images;
        s.images = reinterpret_cast<HIMAGELIST>(lParam);
        Redraw(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s.images);
    case TCM_REMOVEIMAGE:
        // Negative indices are refused first, because ImageList_Remove takes -1 as an order to
        // remove all images.
        if (s.images == nullptr || index < 0 || !ImageList_Remove(s.images, index))
            return 0;
        // The image list closes the gap, so the items must follow: after removing image 1, an item
        // showing 1 has none and an item showing 3 now refers to 2.
        for (TabItem& item : s.items) {
            if (item.image == index)
                item.image = -1;
            else if (item.image > index)
                --item.image;
        }
        Redraw(hwnd);
        return 0;
    case TCM_GETROWCOUNT:
        // The row count is a result of the layout, so that has to be brought up to date first.
        Layout(hwnd, s);
        return s.rows;
    case TCM_SETPADDING:
        s.padding = SIZE {LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
        Redraw(hwnd);
        return 0;
    case TCM_SETITEMSIZE: {
        // The old size has to be measured before the new one is stored. With tabs present, the
        // width is the real one of the first tab and not the requested one.
        Layout(hwnd, s);
        const int oldW = s.items.empty() ? s.itemSize.cx : s.items[0].rect.right - s.items[0].rect.left;
        const int oldH = RowHeight(hwnd, s);
        // The width is in the low word and the height in the high word: 0x00140050 means 80 by 20.
        s.itemSize = SIZE {LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
        Redraw(hwnd);
        return MAKELRESULT(oldW, oldH);
    }
    case TCM_SETMINTABWIDTH: {
        const int old = MinTabWidth(s);
        s.minWidth = static_cast<int>(lParam);
        Redraw(hwnd);
        return old;
    }
    default:
        return std::nullopt;
    }
}

LRESULT TabMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, TabState* s)
{
    // The groups are asked in turn, and the first that returns a value ends the search. The test
    // is for a value being present, so an answer of 0 also stops it. A new group needs the same
    // signature to fit in this list, and a message that no group takes goes to DefWindowProc.
    for (const auto family : {OnWindowMessage, OnInputMessage, OnItemMessage, OnSelectionMessage, OnGeometryMessage})
        if (const std::optional<LRESULT> result = family(hwnd, *s, msg, wParam, lParam))
            return *result;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace
} // namespace win::tab

namespace win {

void RegisterTabClass()
{
    static std::once_flag once;
    // With CS_DBLCLKS the second press of a fast pair arrives as WM_LBUTTONDBLCLK, which is why
    // OnInputMessage treats it like a normal press.
    controls::RegisterControlClassOnce(once, WC_TABCONTROL, controls::StatefulWndProc<tab::TabState, tab::TabMessage>,
        CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace win
