// The list box's LB_* messages: strings, finding, selection, item data, top index and heights.
#include "win/syscontrols/listboximpl.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace win::listbox {
namespace {

// Answers the messages by which a program fills, searches, selects and measures the list. The
// dispatcher tries the selection messages, then the geometry ones, then handles strings and item
// data itself, and passes the rest to DefWindowProc. The handlers share the list's state: the
// items, the top index, and the selection, caret and anchor, which hold -1 when unset. Inserting
// or deleting an item must be followed by adjusting those three, so that they stay on the same
// items. Selection changes made here send no notification, unlike those made by mouse or keyboard.
void AdjustAfterInsert(ListBox& lb, int index)
{
    // An insertion at the index itself also pushes its item down: a selection at 4 becomes 5 after
    // inserting at 4 or at 2. Unset values of -1 stay below any index.
    for (int* i : { &lb.cursel, &lb.caret, &lb.anchor })
        if (*i >= index)
            ++*i;
}

// Must run after the item is erased, because it uses the new size. Deleting item 2 of 3 leaves the
// caret at min(2, 1) = 1, and deleting the last one left gives -1. The selection does not pass to
// a neighbor but is cleared.
void AdjustAfterDelete(ListBox& lb, int index)
{
    for (int* i : { &lb.cursel, &lb.caret, &lb.anchor }) {
        if (*i == index)
            *i = i == &lb.cursel ? -1 : std::min(index, lb.items.Size() - 1);
        else if (*i > index)
            --*i;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Strings.

std::string_view TextArg(LPARAM lParam)
{
    const char* s = reinterpret_cast<const char*>(lParam);
    return s ? std::string_view(s) : std::string_view();
}

// A negative index appends, and an index equal to the size is still valid. Sorting overrides the
// index but applies just to lists with strings; in others lParam is the item's data and sorted has
// no effect.
LRESULT InsertItem(ListBox& lb, int index, LPARAM lParam, bool sorted)
{
    ListItem item;
    if (HasStrings(lb)) {
        if (!lParam)
            return LB_ERR;
        item.text = TextArg(lParam);
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    if (sorted && HasStrings(lb))
        index = lb.items.SortedPosition(item.text);
    if (index < 0)
        index = lb.items.Size();
    if (index > lb.items.Size())
        return LB_ERR;
    lb.items.Insert(index, std::move(item));
    // Comes after the insertion, with the final index, which a sorted list or an append settles
    // late.
    AdjustAfterInsert(lb, index);
    // A list filled before it is shown (a dialog's WM_INITDIALOG) needs its bar all the same.
    if (RedrawOn(lb)) {
        UpdateScrollBar(lb);
        Redraw(lb);
    }
    return index;
}

LRESULT GetItemText(const ListBox& lb, WPARAM index, LPARAM buffer)
{
    if (!ValidIndex(lb, index) || !buffer)
        return LB_ERR;
    const ListItem& item = lb.items.At(static_cast<int>(index));
    char* out = reinterpret_cast<char*>(buffer);
    if (!HasStrings(lb)) {
        // Lists without strings hand out the item's data in place of text; memcpy makes no demand
        // on the buffer's alignment.
        std::memcpy(out, &item.data, sizeof item.data);
        return sizeof item.data;
    }
    // The copy includes the terminating null but the result does not count it, so the caller's
    // buffer needs one byte more than LB_GETTEXTLEN reports.
    std::memcpy(out, item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

void ResetContent(ListBox& lb)
{
    lb.items.Clear();
    lb.top = 0;
    lb.cursel = lb.caret = lb.anchor = -1;
    UpdateScrollBar(lb);
    Redraw(lb);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection messages.

LRESULT SetCurSel(ListBox& lb, WPARAM wParam)
{
    if (MultiSel(lb))
        return LB_ERR;
    // An index out of range, such as -1, is the way to clear the selection; LB_ERR comes back
    // although the clearing took place.
    if (!ValidIndex(lb, wParam)) {
        SelectSingle(lb, -1);
        return LB_ERR;
    }
    const int index = static_cast<int>(wParam);
    SelectSingle(lb, index);
    EnsureVisible(lb, index);
    return index;
}

LRESULT SetSel(ListBox& lb, WPARAM select, LPARAM lParam)
{
    if (!MultiSel(lb))
        return LB_ERR;
    const int index = static_cast<int>(lParam);
    // Index -1 stands for all items and leaves the caret alone, whereas a single index takes the
    // caret along.
    if (index == -1) {
        for (int i = 0; i < lb.items.Size(); ++i)
            SetItemSelected(lb, i, select != 0);
    } else if (index >= 0 && index < lb.items.Size()) {
        SetItemSelected(lb, index, select != 0);
        lb.caret = index;
    } else {
        return LB_ERR;
    }
    Redraw(lb);
    return LB_OKAY;
}

LRESULT SelItemRange(ListBox& lb, bool select, int first, int last)
{
    if (!MultiSel(lb) || lb.items.Size() == 0)
        return LB_ERR;
    // Put in order before clamping, so each end is limited on its own side: in a list of 10, 20 to
    // 8 becomes 8 to 9. A range wholly past the end changes nothing and still gives LB_OKAY.
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, lb.items.Size() - 1);
    for (int i = first; i <= last; ++i)
        SetItemSelected(lb, i, select);
    Redraw(lb);
    return LB_OKAY;
}

LRESULT GetSelItems(const ListBox& lb, WPARAM max, LPARAM lParam)
{
    if (!MultiSel(lb))
        return LB_ERR;
    int* out = reinterpret_cast<int*>(lParam);
    // Limited before narrowing, as a larger count could turn negative as an int and stop the loop
    // at once.
    const int limit = static_cast<int>(std::min<WPARAM>(max, 0x7FFFFFFF));
    int n = 0;
    // Stops when the caller's array is full; a null array gives 0.
    for (int i = 0; i < lb.items.Size() && n < limit && out; ++i)
        if (lb.items.At(i).selected)
            out[n++] = i;
    return n;
}

LRESULT GetSelCount(const ListBox& lb)
{
    if (!MultiSel(lb))
        return LB_ERR;
    int n = 0;
    for (int i = 0; i < lb.items.Size(); ++i)
        n += lb.items.At(i).selected ? 1 : 0;
    return n;
}

} // namespace

LRESULT FindItem(const ListBox& lb, WPARAM start, LPARAM lParam, bool exact)
{
    const int count = lb.items.Size();
    if (count == 0 || !lParam || !HasStrings(lb))
        return LB_ERR;
    const std::string_view text = TextArg(lParam);
    // Cast through the signed type, so that -1 passed in a WPARAM comes back as -1.
    int from = static_cast<int>(static_cast<intptr_t>(start));
    if (from < -1 || from >= count)
        from = -1;
    // Begins after the start item, wraps, and tries the start item last: with 5 items and start 3
    // the order is 4, 0, 1, 2, 3. From -1 it is 0 to 4.
    for (int n = 1; n <= count; ++n) {
        const int i = (from + n) % count;
        const std::string& t = lb.items.At(i).text;
        if (exact ? controls::CompareItemText(t, text) == 0 : controls::StartsWithNoCase(t, text))
            return i;
    }
    return LB_ERR;
}

// ---------------------------------------------------------------------------------------------------------------
// The messages.

namespace {

// The selection, the caret and the anchor.
std::optional<LRESULT> OnSelectionMessage(ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case LB_SELECTSTRING: {
        if (MultiSel(lb))
            return LB_ERR;
        const LRESULT found = FindItem(lb, wParam, lParam, false);
        if (found != LB_ERR)
            SetCurSel(lb, static_cast<WPARAM>(found));
        return found;
    }
    case LB_SETCURSEL: return SetCurSel(lb, wParam);
    case LB_GETCURSEL:
        // With multiple selection there is no single current item, so the caret stands in for it.
        if (MultiSel(lb))
            return lb.caret < 0 ? LB_ERR : lb.caret;
        return lb.cursel < 0 ? LB_ERR : lb.cursel;
    case LB_SETSEL: return SetSel(lb, wParam, lParam);
    case LB_GETSEL:
        if (!ValidIndex(lb, wParam))
            return LB_ERR;
        return IsSelected(lb, static_cast<int>(wParam)) ? 1 : 0;
    case LB_GETSELCOUNT: return GetSelCount(lb);
    case LB_GETSELITEMS: return GetSelItems(lb, wParam, lParam);
    case LB_SELITEMRANGE:
        // Both ends are packed in lParam, first in the low word and last in the high word, so
        // neither can exceed 65535.
        return SelItemRange(lb, wParam != 0, static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                            static_cast<int>(HIWORD(static_cast<DWORD_PTR>(lParam))));
    case LB_SELITEMRANGEEX: {
        const int first = static_cast<int>(static_cast<intptr_t>(wParam));
        const int last = static_cast<int>(lParam);
        // The order of the ends carries the choice: 2 to 5 selects those items, 5 to 2 deselects
        // them.
        return SelItemRange(lb, first <= last, first, last);
    }
    case LB_SETANCHORINDEX:
        if (!ValidIndex(lb, wParam))
            return LB_ERR;
        lb.anchor = static_cast<int>(wParam);
        return LB_OKAY;
    case LB_GETANCHORINDEX: return lb.anchor;
    case LB_SETCARETINDEX:
        if (!ValidIndex(lb, wParam))
            return LB_ERR;
        lb.caret = static_cast<int>(wParam);
        EnsureVisible(lb, lb.caret);
        Redraw(lb);
        return LB_OKAY;
    case LB_GETCARETINDEX:
        if (!MultiSel(lb))
            return lb.cursel < 0 ? 0 : lb.cursel;
        return std::max(lb.caret, 0);
    default: return std::nullopt;
    }
}

// The top index, the items' height and rectangles, hit testing and the horizontal extent.
std::optional<LRESULT> OnGeometryMessage(ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case LB_GETTOPINDEX: return lb.top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list, though it names no item. SetTop may stop short of
        // the index: with 20 items and 6 visible, 18 gives top 14.
        if (!ValidIndex(lb, wParam) && !(wParam == 0 && lb.items.Size() == 0))
            return LB_ERR;
        SetTop(lb, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETITEMRECT: {
        RECT* out = reinterpret_cast<RECT*>(lParam);
        if (!out || (!ValidIndex(lb, wParam) && !(wParam == 0 && lb.items.Size() == 0)))
            return LB_ERR;
        *out = ItemRect(lb, static_cast<int>(wParam));
        return 1;
    }
    case LB_SETITEMHEIGHT: {
        const int h = static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        // Zero must be refused because VisibleCount and ItemAt divide by the height.
        if (h <= 0 || h > 255)
            return LB_ERR;
        lb.itemHeight = h;
        // The old window height need not be a multiple of the new item height.
        Refit(lb);
        UpdateScrollBar(lb);
        Redraw(lb);
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return lb.itemHeight;
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        const int index = ItemAt(lb, p, outside);
        // Happens when the list is empty.
        if (index < 0)
            return MAKELRESULT(0xFFFF, 1);
        // The high word tells whether the point was outside the client area; the low word then
        // still names the nearest item.
        return MAKELRESULT(static_cast<WORD>(index), outside ? 1 : 0);
    }
    case LB_SETHORIZONTALEXTENT: lb.horizontalExtent = static_cast<int>(wParam); return 0;
    case LB_GETHORIZONTALEXTENT: return lb.horizontalExtent;
    default: return std::nullopt;
    }
}

} // namespace

LRESULT OnListMessage(ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // An empty optional means the message belongs to another group, which keeps it apart from
    // genuine results such as 0 or LB_ERR.
    if (const std::optional<LRESULT> result = OnSelectionMessage(lb, msg, wParam, lParam))
        return *result;
    if (const std::optional<LRESULT> result = OnGeometryMessage(lb, msg, wParam, lParam))
        return *result;
    const DWORD style = StyleOf(lb);
    switch (msg) {
    case LB_ADDSTRING: return InsertItem(lb, -1, lParam, (style & LBS_SORT) != 0);
    // The signed cast lets -1 append. The given place is kept even in a list with LBS_SORT.
    case LB_INSERTSTRING: return InsertItem(lb, static_cast<int>(static_cast<intptr_t>(wParam)), lParam, false);
    case LB_DELETESTRING: {
        if (!ValidIndex(lb, wParam))
            return LB_ERR;
        lb.items.Erase(static_cast<int>(wParam));
        AdjustAfterDelete(lb, static_cast<int>(wParam));
        // One item fewer can lower MaxTop: 20 items at top 14 with 6 visible go to top 13 after a
        // deletion.
        lb.top = std::min(lb.top, MaxTop(lb));
        UpdateScrollBar(lb);
        Redraw(lb);
        return lb.items.Size();
    }
    case LB_RESETCONTENT: ResetContent(lb); return LB_OKAY;
    case LB_GETCOUNT: return lb.items.Size();
    case LB_GETTEXT: return GetItemText(lb, wParam, lParam);
    case LB_GETTEXTLEN:
        if (!ValidIndex(lb, wParam))
            return LB_ERR;
        return HasStrings(lb) ? static_cast<LRESULT>(lb.items.At(static_cast<int>(wParam)).text.size())
                              : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETITEMDATA:
        if (!ValidIndex(lb, wParam))
            return LB_ERR;
        return static_cast<LRESULT>(lb.items.At(static_cast<int>(wParam)).data);
    case LB_SETITEMDATA:
        if (!ValidIndex(lb, wParam))
            return LB_ERR;
        lb.items.At(static_cast<int>(wParam)).data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_FINDSTRING: return FindItem(lb, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return FindItem(lb, wParam, lParam, true);
    case LB_INITSTORAGE: return lb.items.Size() + static_cast<LRESULT>(std::min<WPARAM>(wParam, 0x10000));
    case LB_SETLOCALE: {
        const LCID old = lb.locale;
        lb.locale = static_cast<LCID>(wParam);
        return static_cast<LRESULT>(old);
    }
    case LB_GETLOCALE: return static_cast<LRESULT>(lb.locale);
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH: return TRUE;
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE: return LB_ERR;
    default: return DefWindowProc(lb.hwnd, msg, wParam, lParam);
    }
}


} // namespace win::listbox
