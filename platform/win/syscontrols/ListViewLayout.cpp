// The list view's geometry: rows below the header, one rectangle per cell, and in column 0 the state icon (check
// box), the small icon and the label; in icon view one cell per item at the icon spacing, left to right in lines,
// the normal icon centred at its top and the label below it. Painting, hit testing and the LVM_GET*RECT messages
// all use these.
#include "win/syscontrols/listviewimpl.h"

#include <algorithm>

namespace win::listview {

// GetClientRect puts the origin at 0,0, so callers read right and bottom directly as the width and
// height of the list.
static RECT ClientOf(const ListView& lv)
{
    RECT rc {};
    GetClientRect(lv.hwnd, &rc);
    return rc;
}

// The window rectangle is in screen coordinates, so only its height is of use here. With no
// header, or a hidden one, the answer is 0 and the first row starts at the top of the client area.
int HeaderHeight(const ListView& lv)
{
    if (!lv.header || !IsWindowVisible(lv.header))
        return 0;
    RECT rc {};
    GetWindowRect(lv.header, &rc);
    return rc.bottom - rc.top;
}

// Only whole rows count: a client height of 205 with a 24 high header and 17 high rows gives 181 /
// 17 = 10. A window lower than its header would give a negative number, hence the limit at 0.
// rowHeight must not be 0.
int CountPerPage(const ListView& lv)
{
    if (IconView(lv)) // as Windows answers it: every item counts in icon view
        return Count(lv);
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

// The header control is asked for the position, so painting and hit testing follow what it shows.
// An item at 100 to 180 with scrollX 30 becomes 70 to 150. Without a header, or when it refuses
// the index, the span is empty and no point can fall in it.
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

// A missing image list counts as width 0, so the icon rectangles built from it collapse and the
// label moves left.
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

// The list's own spacing counts only when both sides are positive. The result is a divisor in
// IconsPerLine, LinesPerPage and HitTestIcons, so a zero must not get through.
SIZE IconSpacing(const ListView& lv)
{
    if (lv.iconSpacing.cx > 0 && lv.iconSpacing.cy > 0)
        return lv.iconSpacing;
    return SIZE { GetSystemMetrics(SM_CXICONSPACING), GetSystemMetrics(SM_CYICONSPACING) };
}

// A window narrower than one cell still gets one icon per line, which also keeps the divisions and
// remainders by this value valid.
int IconsPerLine(const ListView& lv) { return std::max(1, static_cast<int>(ClientOf(lv).right / IconSpacing(lv).cx)); }

// Rounds up so that a last, partly filled line counts: 10 items at 4 per line give (10 + 3) / 4 =
// 3, and an empty list gives 0.
int LineCount(const ListView& lv)
{
    if (!IconView(lv))
        return Count(lv);
    const int per = IconsPerLine(lv);
    return (Count(lv) + per - 1) / per;
}

int LinesPerPage(const ListView& lv)
{
    if (!IconView(lv))
        return CountPerPage(lv);
    return std::max(0, static_cast<int>(ClientOf(lv).bottom / IconSpacing(lv).cy));
}

int LineOf(const ListView& lv, int item) { return IconView(lv) ? item / IconsPerLine(lv) : item; }

RECT IconCell(const ListView& lv, int item)
{
    const SIZE spacing = IconSpacing(lv);
    const int per = IconsPerLine(lv);
    const int left = (item % per) * spacing.cx;
    const int top = (item / per - lv.top) * spacing.cy;
    return RECT { left, top, left + spacing.cx, top + spacing.cy };
}

namespace {

// Without a normal image list the system icon size stands in, so labels keep their place below an
// empty icon area.
SIZE NormalIconSize(const ListView& lv)
{
    int cx = 0;
    int cy = 0;
    if (!lv.normalImages || !ImageList_GetIconSize(lv.normalImages, &cx, &cy))
        return SIZE { GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON) };
    return SIZE { cx, cy };
}

constexpr int kIconTopGap = 2; // between a cell's top and its icon, and between the icon and its label

RECT BigIconRect(const ListView& lv, int item)
{
    const RECT cell = IconCell(lv, item);
    const SIZE icon = NormalIconSize(lv);
    const int left = cell.left + (cell.right - cell.left - icon.cx) / 2;
    return RECT { left, cell.top + kIconTopGap, left + icon.cx, cell.top + kIconTopGap + icon.cy };
}

// The label under the icon: as wide as its text and a little more, centred, never wider than the cell.
RECT BigLabelRect(const ListView& lv, int item)
{
    const RECT cell = IconCell(lv, item);
    const int top = BigIconRect(lv, item).bottom + kIconTopGap;
    // CellText can send LVN_GETDISPINFO for a callback text, so even asking for this rectangle may
    // call the parent. A text 40 wide gives 44, and in a cell 75 wide the label starts 15 from the
    // cell's left.
    const int width = std::min(static_cast<int>(cell.right - cell.left), MeasureText(lv, CellText(lv, item, 0)) + 4);
    const int left = cell.left + (cell.right - cell.left - width) / 2;
    return RECT { left, top, left + width, top + lv.rowHeight };
}

// Unlike the Windows UnionRect, an empty rectangle is not ignored here: its corners still stretch
// the result.
RECT Union(const RECT& a, const RECT& b)
{
    return RECT { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom) };
}

} // namespace

// In report view the row is as wide as all columns together, moved by scrollX. With a 24 high
// header, 17 high rows and top 3, item 5 starts at 24 + 2 * 17 = 58. The index isn't checked;
// ItemRect and SubItemRect do that first.
RECT RowBounds(const ListView& lv, int item)
{
    if (IconView(lv))
        return IconCell(lv, item);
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

// Clipped to the column, so a column narrower than the check box cuts it off instead of letting it
// reach into the next one.
RECT StateIconRect(const ListView& lv, int item)
{
    RECT rc = CellRect(lv, item, 0);
    rc.right = std::min(rc.right, rc.left + StateIconWidth(lv));
    return rc;
}

// Column 0 is laid out as a chain, each part starting where the one before ends. In a column from
// 0 to 100 with 16 wide images the state icon takes 0 to 16, the small icon 16 to 32 and the label
// the rest.
RECT IconRect(const ListView& lv, int item)
{
    if (IconView(lv))
        return BigIconRect(lv, item);
    RECT rc = CellRect(lv, item, 0);
    const RECT state = StateIconRect(lv, item);
    rc.left = state.right;
    rc.right = std::min(rc.right, rc.left + SmallIconWidth(lv));
    return rc;
}

RECT LabelRect(const ListView& lv, int item)
{
    if (IconView(lv))
        return BigLabelRect(lv, item);
    const RECT icon = IconRect(lv, item);
    RECT rc = CellRect(lv, item, 0);
    rc.left = std::min(rc.right, icon.right);
    return rc;
}

bool ItemRect(const ListView& lv, int item, int code, RECT& out)
{
    // Report rectangles need a column to lie in, while icon cells depend only on the spacing.
    if (!ValidItem(lv, item) || (lv.columns.empty() && !IconView(lv)))
        return false;
    if (IconView(lv)) {
        switch (code) {
        case LVIR_BOUNDS:
        case LVIR_SELECTBOUNDS: out = Union(BigIconRect(lv, item), BigLabelRect(lv, item)); return true;
        case LVIR_ICON: out = BigIconRect(lv, item); return true;
        case LVIR_LABEL: out = BigLabelRect(lv, item); return true;
        default: return false;
        }
    }
    switch (code) {
    case LVIR_BOUNDS: out = RowBounds(lv, item); return true;
    case LVIR_ICON: out = IconRect(lv, item); return true;
    case LVIR_LABEL: out = LabelRect(lv, item); return true;
    case LVIR_SELECTBOUNDS: {
        out = FullRow(lv) ? RowBounds(lv, item) : LabelRect(lv, item);
        // The selection begins at the small icon, so the state icon stays outside it even with
        // full-row select.
        out.left = IconRect(lv, item).left;
        return true;
    }
    default: return false;
    }
}

bool SubItemRect(const ListView& lv, int item, int subItem, int code, RECT& out)
{
    if (IconView(lv)) // the icon view shows the item's own label only
        return subItem == 0 && ItemRect(lv, item, code, out);
    if (!ValidItem(lv, item) || subItem < 0 || subItem >= static_cast<int>(lv.columns.size()))
        return false;
    if (subItem == 0) {
        switch (code) {
        case LVIR_BOUNDS: out = RowBounds(lv, item); return true; // the whole row, as Windows gives it
        case LVIR_ICON: out = IconRect(lv, item); return true;
        case LVIR_LABEL: out = CellRect(lv, item, 0); return true;
        default: return false;
        }
    }
    out = CellRect(lv, item, subItem);
    switch (code) {
    case LVIR_BOUNDS:
    case LVIR_LABEL: return true;
    case LVIR_ICON:
        // Without LVS_EX_SUBITEMIMAGES the icon rectangle is empty, but the call still succeeds.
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

// Right and bottom edges are outside, so a point on the border of two neighbouring cells belongs
// to just one of them.
static bool Inside(const RECT& rc, POINT p) { return p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom; }

static int HitTestIcons(const ListView& lv, LVHITTESTINFO& info)
{
    const POINT p = info.pt;
    const SIZE spacing = IconSpacing(lv);
    const int column = p.x / spacing.cx;
    const int item = (lv.top + p.y / spacing.cy) * IconsPerLine(lv) + column;
    info.flags = LVHT_NOWHERE;
    // The strip right of the last full column would otherwise be counted as an item of the next
    // line.
    if (column >= IconsPerLine(lv) || !ValidItem(lv, item))
        return -1;
    if (Inside(BigIconRect(lv, item), p))
        info.flags = LVHT_ONITEMICON;
    else if (Inside(BigLabelRect(lv, item), p))
        info.flags = LVHT_ONITEMLABEL;
    else
        return -1; // between icons
    info.iItem = item;
    return item;
}

int HitTest(const ListView& lv, LVHITTESTINFO& info, bool subItems)
{
    info.flags = 0;
    info.iItem = -1;
    info.iSubItem = 0;
    const POINT p = info.pt;
    const RECT client = ClientOf(lv);
    if (p.x < 0)
        info.flags |= LVHT_TOLEFT;
    if (p.x >= client.right)
        info.flags |= LVHT_TORIGHT;
    if (p.y < HeaderHeight(lv))
        info.flags |= LVHT_ABOVE;
    if (p.y >= client.bottom)
        info.flags |= LVHT_BELOW;
    // Outside the client area the direction flags may combine, such as left and above. The header
    // counts as above.
    if (info.flags)
        return -1;
    if (IconView(lv))
        return HitTestIcons(lv, info);
    // The reverse of RowBounds: y 60 with a 24 high header, 17 high rows and top 3 gives 3 + 36 /
    // 17 = 5.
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
    // The tests run from left to right through column 0. What neither icon claims counts as label,
    // including the blank space after the text.
    if (column == 0) {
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
    info.iItem = item;
    // The column is reported only to callers that ask for sub-items; for the others a full-row hit
    // further right still answers 0.
    info.iSubItem = subItems ? column : 0;
    return item;
}

} // namespace win::listview
