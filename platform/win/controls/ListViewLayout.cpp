// The list view's geometry: rows below the header, one rectangle per cell, and in column 0 the state icon (check
// box), the small icon and the label. Painting, hit testing and the LVM_GET*RECT messages all use these.
#include "win/controls/listviewimpl.h"

#include <algorithm>

namespace win::listview {

static RECT ClientOf(const ListView& lv)
{
    RECT rc {};
    GetClientRect(lv.hwnd, &rc);
    return rc;
}

// A missing or hidden header takes no space, so the rows then start at y = 0. The window rectangle
// is in screen coordinates, but only its height is used.
int HeaderHeight(const ListView& lv)
{
    if (!lv.header || !IsWindowVisible(lv.header))
        return 0;
    RECT rc {};
    GetWindowRect(lv.header, &rc);
    return rc.bottom - rc.top;
}

// Counts whole rows only: a client height of 200 with a 20 pixel header and 17 pixel rows gives
// 180 / 17 = 10. A header taller than the client area gives 0. rowHeight must not be zero, here
// and in HitTest.
int CountPerPage(const ListView& lv)
{
    const int height = ClientOf(lv).bottom - HeaderHeight(lv);
    return std::max(0, height / lv.rowHeight);
}

int TotalWidth(const ListView& lv)
{
    int width = 0;
    for (const Column& c : lv.columns)
        width += c.width;
    return width;
}

// The header owns the column positions; subtracting scrollX turns them into list view coordinates.
// With scrollX 30, a header item at 100..180 becomes 70..150. Without a header or an answer from
// it, the span is empty.
void ColumnSpan(const ListView& lv, int column, int& left, int& right)
{
    RECT rc {};
    if (!lv.header
        || !SendMessage(lv.header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rc))) {
        left = right = -lv.scrollX;
        return;
    }
    left = rc.left - lv.scrollX;
    right = rc.right - lv.scrollX;
}

static int IconWidth(HIMAGELIST images)
{
    int cx = 0;
    int cy = 0;
    if (!images || !ImageList_GetIconSize(images, &cx, &cy))
        return 0;
    return cx;
}

int StateIconWidth(const ListView& lv)
{
    const int width = IconWidth(lv.stateImages);
    if (width == 0 && CheckBoxes(lv))
        return 16; // drawn by the painter when no image list could be made
    return width;
}

int SmallIconWidth(const ListView& lv) { return IconWidth(lv.smallImages); }

// The result is not clipped: an item above lv.top gets a y above the first row. With a header of
// 20, rows of 17 and top 5, item 7 spans 54..71.
RECT RowBounds(const ListView& lv, int item)
{
    const int y = HeaderHeight(lv) + (item - lv.top) * lv.rowHeight;
    return RECT { -lv.scrollX, y, TotalWidth(lv) - lv.scrollX, y + lv.rowHeight };
}

RECT CellRect(const ListView& lv, int item, int column)
{
    RECT rc = RowBounds(lv, item);
    int left = 0;
    int right = 0;
    ColumnSpan(lv, column, left, right);
    rc.left = left;
    rc.right = right;
    return rc;
}

RECT StateIconRect(const ListView& lv, int item)
{
    RECT rc = CellRect(lv, item, 0);
    rc.right = std::min(rc.right, rc.left + StateIconWidth(lv));
    return rc;
}

RECT IconRect(const ListView& lv, int item)
{
    RECT rc = CellRect(lv, item, 0);
    const RECT state = StateIconRect(lv, item);
    rc.left = state.right;
    rc.right = std::min(rc.right, rc.left + SmallIconWidth(lv));
    return rc;
}

RECT LabelRect(const ListView& lv, int item)
{
    RECT rc = CellRect(lv, item, 0);
    rc.left = std::min(rc.right, IconRect(lv, item).right);
    return rc;
}

bool ItemRect(const ListView& lv, int item, int code, RECT& out)
{
    if (!ValidItem(lv, item) || lv.columns.empty())
        return false;
    switch (code) {
    case LVIR_BOUNDS: out = RowBounds(lv, item); return true;
    case LVIR_ICON: out = IconRect(lv, item); return true;
    case LVIR_LABEL: out = LabelRect(lv, item); return true;
    case LVIR_SELECTBOUNDS: {
        out = FullRow(lv) ? RowBounds(lv, item) : LabelRect(lv, item);
        // The selection starts at the small icon in both modes, which leaves the check box outside
        // it.
        out.left = IconRect(lv, item).left;
        return true;
    }
    default: return false;
    }
}

bool SubItemRect(const ListView& lv, int item, int subItem, int code, RECT& out)
{
    if (!ValidItem(lv, item) || subItem < 0 || subItem >= static_cast<int>(lv.columns.size()))
        return false;
    if (subItem == 0) {
        switch (code) {
        case LVIR_BOUNDS: out = RowBounds(lv, item); return true; // the whole row, as Windows gives it
        case LVIR_ICON: out = IconRect(lv, item); return true;
        // Here the label is the whole cell, icons included, unlike LVIR_LABEL in ItemRect.
        case LVIR_LABEL: out = CellRect(lv, item, 0); return true;
        default: return false;
        }
    }
    out = CellRect(lv, item, subItem);
    switch (code) {
    case LVIR_BOUNDS:
    case LVIR_LABEL: return true;
    case LVIR_ICON:
        // Without LVS_EX_SUBITEMIMAGES the icon rectangle is empty, yet the call still succeeds.
        out.right = std::min(out.right, out.left + ((lv.exStyle & LVS_EX_SUBITEMIMAGES) ? SmallIconWidth(lv) : 0));
        return true;
    default: return false;
    }
}

int ColumnOfSubItem(const ListView& lv, int subItem)
{
    for (size_t c = 0; c < lv.columns.size(); ++c)
        if (lv.columns[c].subItem == subItem)
            return static_cast<int>(c);
    return -1;
}

// Right and bottom edges are excluded, so a point on a shared border belongs to one rectangle
// only.
static bool Inside(const RECT& rc, POINT p) { return p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom; }

int HitTest(const ListView& lv, LVHITTESTINFO& info, bool subItems)
{
    info.flags = 0;
    info.iItem = -1;
    info.iSubItem = 0;
    const POINT p = info.pt;
    const RECT client = ClientOf(lv);
    // Outside flags can combine, such as left and above for a corner. The header's area counts as
    // above.
    if (p.x < 0)
        info.flags |= LVHT_TOLEFT;
    if (p.x >= client.right)
        info.flags |= LVHT_TORIGHT;
    if (p.y < HeaderHeight(lv))
        info.flags |= LVHT_ABOVE;
    if (p.y >= client.bottom)
        info.flags |= LVHT_BELOW;
    if (info.flags)
        return -1;
    // The checks before this guarantee a y at or below the header's bottom, so the division never
    // sees a negative offset.
    const int item = lv.top + (p.y - HeaderHeight(lv)) / lv.rowHeight;
    int column = -1;
    for (size_t c = 0; c < lv.columns.size(); ++c) {
        int left = 0;
        int right = 0;
        ColumnSpan(lv, static_cast<int>(c), left, right);
        if (p.x >= left && p.x < right)
            column = static_cast<int>(c);
    }
    if (item >= Count(lv) || column < 0) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    if (column == 0) {
        // The order matters little for overlap, since the rectangles adjoin; whatever neither icon
        // claims in column 0 counts as label, including blank space.
        if (Inside(StateIconRect(lv, item), p))
            info.flags = LVHT_ONITEMSTATEICON;
        else if (Inside(IconRect(lv, item), p))
            info.flags = LVHT_ONITEMICON;
        else
            info.flags = LVHT_ONITEMLABEL;
    } else if (FullRow(lv) || subItems) {
        info.flags = LVHT_ONITEMLABEL;
    } else { // right of column 0 a row is hit only with full-row select
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    // Set only on a hit, so every earlier return leaves iItem at -1.
    info.iItem = item;
    info.iSubItem = subItems ? column : 0;
    return item;
}

} // namespace win::listview
