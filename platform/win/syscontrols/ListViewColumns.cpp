// The list view's columns: inserted, changed and deleted with their header items, and sized to their contents
// (LVSCW_AUTOSIZE) or to contents and title (LVSCW_AUTOSIZE_USEHEADER, the last column filling the rest).
#include "win/syscontrols/listviewimpl.h"

#include <algorithm>

namespace win::listview {

namespace {
// Counts the terminating zero. A longer title is measured by its first part when a column is sized
// to it.
constexpr int kTitleCapacity = 260;
constexpr int kCellMargin = 12; // text inset on both sides
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Columns.

static int JustifyToHeader(int fmt)
{
    // The alignment is a small number within the mask and not separate flags, so it is compared as
    // a whole. Left is the fallback.
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return HDF_RIGHT;
    case LVCFMT_CENTER: return HDF_CENTER;
    default: return HDF_LEFT;
    }
}

// The column's title and place, when given, go to its header item.
static void CopyTextAndOrder(const LVCOLUMN& in, HDITEM& hdi)
{
    if ((in.mask & LVCF_TEXT) && in.pszText) {
        hdi.mask |= HDI_TEXT;
        hdi.pszText = in.pszText;
    }
    if (in.mask & LVCF_ORDER) {
        hdi.mask |= HDI_ORDER;
        hdi.iOrder = in.iOrder;
    }
}

// Adds the header item first and the entry in lv.columns after it, so a refusal by the header
// leaves the list's columns as they were. The two must stay in step, because one index is used for
// both.
static LRESULT InsertColumn(ListView& lv, WPARAM wParam, const LVCOLUMN* in)
{
    if (!in || static_cast<intptr_t>(wParam) < 0)
        return -1;
    // An index past the end appends: 99 with three columns becomes 3.
    const size_t index = std::min(static_cast<size_t>(wParam), lv.columns.size());
    Column column;
    column.fmt = (in->mask & LVCF_FMT) ? in->fmt : LVCFMT_LEFT;
    if (index == 0) // the first column is always left-aligned
        column.fmt &= ~LVCFMT_JUSTIFYMASK;
    // Without an explicit sub-item the column shows the one with its own index.
    column.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : static_cast<int>(index);
    column.image = (in->mask & LVCF_IMAGE) ? in->iImage : I_IMAGENONE;
    const int cx = (in->mask & LVCF_WIDTH) ? in->cx : 0;
    // The autosize codes are negative, so such a column starts with width 0 and is measured
    // further down.
    column.width = std::max(0, cx);
    HDITEM hdi {};
    hdi.mask = HDI_WIDTH | HDI_FORMAT;
    hdi.cxy = column.width;
    hdi.fmt = HDF_STRING | JustifyToHeader(column.fmt);
    CopyTextAndOrder(*in, hdi);
    const LRESULT at = SendMessage(lv.header, HDM_INSERTITEM, index, reinterpret_cast<LPARAM>(&hdi));
    if (at < 0)
        return -1;
    lv.columns.insert(lv.columns.begin() + static_cast<std::ptrdiff_t>(index), column);
    // This has to wait until the column is in lv.columns, since SetColumnWidth turns down an index
    // it does not find there.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
        SendMessage(lv.hwnd, LVM_SETCOLUMNWIDTH, index, cx);
    Relayout(lv);
    UpdateScrollBars(lv);
    InvalidateAll(lv);
    return static_cast<LRESULT>(index);
}

// The mask says which fields the caller wants, and the others are left alone. Format, width,
// sub-item and image come from lv.columns.
static LRESULT GetColumn(const ListView& lv, WPARAM wParam, LVCOLUMN* out)
{
    if (!out || wParam >= lv.columns.size())
        return FALSE;
    const Column& column = lv.columns[wParam];
    if (out->mask & LVCF_FMT)
        out->fmt = column.fmt;
    if (out->mask & LVCF_WIDTH)
        out->cx = column.width;
    if (out->mask & LVCF_SUBITEM)
        out->iSubItem = column.subItem;
    if (out->mask & LVCF_IMAGE)
        out->iImage = column.image;
    // Title and order are kept by the header item and not by the list, so they are asked for
    // there. The header writes the title straight into the caller's buffer.
    if (out->mask & (LVCF_TEXT | LVCF_ORDER)) {
        HDITEM hdi {};
        hdi.mask = HDI_ORDER | ((out->mask & LVCF_TEXT) ? HDI_TEXT : 0);
        hdi.pszText = out->pszText;
        hdi.cchTextMax = out->cchTextMax;
        SendMessage(lv.header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&hdi));
        if (out->mask & LVCF_ORDER)
            out->iOrder = hdi.iOrder;
    }
    return TRUE;
}

// Changes the fields named in the mask. Format, sub-item and image are stored here, while a new
// width goes to the header item and comes back through HDN_ITEMCHANGED in OnHeaderNotify.
static LRESULT SetColumn(ListView& lv, WPARAM wParam, const LVCOLUMN* in)
{
    if (!in || wParam >= lv.columns.size())
        return FALSE;
    Column& column = lv.columns[wParam];
    HDITEM hdi {};
    if (in->mask & LVCF_FMT) {
        // Column 0 loses its alignment bits here as it does on insertion, so it stays
        // left-aligned.
        column.fmt = wParam == 0 ? in->fmt & ~LVCFMT_JUSTIFYMASK : in->fmt;
        hdi.mask |= HDI_FORMAT;
        hdi.fmt = HDF_STRING | JustifyToHeader(column.fmt);
    }
    if (in->mask & LVCF_SUBITEM)
        column.subItem = in->iSubItem;
    if (in->mask & LVCF_IMAGE)
        column.image = in->iImage;
    CopyTextAndOrder(*in, hdi);
    if (in->mask & LVCF_WIDTH) {
        hdi.mask |= HDI_WIDTH;
        hdi.cxy = std::max(0, in->cx);
    }
    if (hdi.mask)
        SendMessage(lv.header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&hdi));
    InvalidateAll(lv);
    return TRUE;
}

// Removes the header item and the list's entry under the same index, which keeps the later columns
// matched.
static LRESULT DeleteColumn(ListView& lv, WPARAM wParam)
{
    if (wParam >= lv.columns.size())
        return FALSE;
    SendMessage(lv.header, HDM_DELETEITEM, wParam, 0);
    lv.columns.erase(lv.columns.begin() + static_cast<std::ptrdiff_t>(wParam));
    // The remaining columns may be too narrow for the old scroll position, and 0 fits any width.
    // It is set before Relayout, which places the header by it.
    lv.scrollX = 0;
    Relayout(lv);
    UpdateScrollBars(lv);
    InvalidateAll(lv);
    return TRUE;
}

// Measures the cell text of every row, so the time grows with the length of the list.
static int ContentWidth(const ListView& lv, size_t column)
{
    const int subItem = lv.columns[column].subItem;
    int width = 0;
    for (int i = 0; i < Count(lv); ++i)
        width = std::max(width, MeasureText(lv, CellText(lv, i, subItem)));
    // The margin is added to the widest text, so 80 pixels give 92. Column 0 also needs room for
    // the state and small images drawn before its text.
    width += kCellMargin;
    if (column == 0)
        width += StateIconWidth(lv) + SmallIconWidth(lv);
    return width;
}

static LRESULT SetColumnWidth(ListView& lv, WPARAM wParam, LPARAM lParam)
{
    if (wParam >= lv.columns.size())
        return FALSE;
    // The width is the signed low word, so 0xFFFF is read as -1 and 0xFFFE as -2, the two autosize
    // codes.
    const int asked = static_cast<short>(LOWORD(lParam));
    int width = asked;
    if (asked == LVSCW_AUTOSIZE)
        width = ContentWidth(lv, wParam);
    else if (asked == LVSCW_AUTOSIZE_USEHEADER) {
        char title[kTitleCapacity] = {};
        HDITEM hdi {};
        hdi.mask = HDI_TEXT;
        hdi.pszText = title;
        hdi.cchTextMax = sizeof title;
        SendMessage(lv.header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&hdi));
        width = std::max(ContentWidth(lv, wParam), MeasureText(lv, title) + kCellMargin);
        if (wParam + 1 == lv.columns.size()) { // the last column fills what is left of the client area
            RECT rc {};
            GetClientRect(lv.hwnd, &rc);
            int left = 0;
            int right = 0;
            ColumnSpan(lv, static_cast<int>(wParam), left, right);
            // The column grows to the client's right edge but never below its contents or title.
            // With its left edge at 250 and a client of 400 it becomes at least 150 wide.
            width = std::max(width, static_cast<int>(rc.right) - left);
        }
    }
    HDITEM hdi {};
    hdi.mask = HDI_WIDTH;
    // A negative width that is not an autosize code ends up as 0.
    hdi.cxy = std::max(0, width);
    SendMessage(lv.header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&hdi));
    return TRUE;
}

// Takes the column messages from OnOtherMessage, and false leaves the message to the input
// handler. An index outside the columns makes the width query answer 0.
bool OnColumnMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case LVM_INSERTCOLUMN: result = InsertColumn(lv, wParam, reinterpret_cast<const LVCOLUMN*>(lParam)); return true;
    case LVM_GETCOLUMN: result = GetColumn(lv, wParam, reinterpret_cast<LVCOLUMN*>(lParam)); return true;
    case LVM_SETCOLUMN: result = SetColumn(lv, wParam, reinterpret_cast<const LVCOLUMN*>(lParam)); return true;
    case LVM_DELETECOLUMN: result = DeleteColumn(lv, wParam); return true;
    case LVM_GETCOLUMNWIDTH: result = wParam < lv.columns.size() ? lv.columns[wParam].width : 0; return true;
    case LVM_SETCOLUMNWIDTH: result = SetColumnWidth(lv, wParam, lParam); return true;
    default: return false;
    }
}

} // namespace win::listview
