// The tree view's geometry: the rows shown (expanded items in order), each row's parts (indent column with the
// button, state image, image, label), hit testing and item rectangles, and scrolling both ways. Painting and hit
// testing both ask PartsOf, so they cannot disagree.
#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/treeviewimpl.h"
#include "win/scrollbar.h"

#include <algorithm>

namespace win::treeview {
namespace {

// Depth-first in sibling order. The parent itself is not added, so the root's children start at
// row 0. Items under a collapsed parent are not visited and keep an old row number, which RowOf
// allows for.
void AddRows(std::vector<Item*>& rows, Item& parent)
{
    for (Item* c = parent.firstChild; c; c = c->next) {
        c->row = static_cast<int>(rows.size());
        rows.push_back(c);
        if (c->state & TVIS_EXPANDED)
            AddRows(rows, *c);
    }
}

// A null list or a failed query counts as 0 by 0, so callers can take the maximum without testing
// first.
SIZE ImageSize(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    if (list && ImageList_GetIconSize(list, &cx, &cy))
        return SIZE { cx, cy };
    return SIZE { 0, 0 };
}

int MeasureTextHeight(Tree& t)
{
    HDC dc = GetDC(t.hwnd);
    if (!dc)
        return 13;
    HGDIOBJ old = SelectObject(dc, controls::FontOr(t.font));
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(t.hwnd, dc);
    // At least 1, because ItemHeight reads a textHeight of 0 as not measured yet.
    return std::max<int>(1, tm.tmHeight);
}

// With a null dc it borrows the window's own and selects the tree's font. A dc passed in must
// already have that font selected, as MeasureContent and Paint see to.
int TextWidth(Tree& t, HDC dc, const std::string& text)
{
    const bool own = dc == nullptr;
    if (own)
        dc = GetDC(t.hwnd);
    if (!dc)
        return 0;
    HGDIOBJ old = own ? SelectObject(dc, controls::FontOr(t.font)) : nullptr;
    SIZE size {};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (own) {
        SelectObject(dc, old);
        ReleaseDC(t.hwnd, dc);
    }
    return size.cx;
}

RECT Client(Tree& t)
{
    RECT rc {};
    GetClientRect(t.hwnd, &rc);
    return rc;
}

// 100 rows with 10 in view give 90, so the last page stays full. In a client lower than one row
// the count is taken as 1, which gives 99 and keeps the last row reachable.
int MaxTopRow(Tree& t)
{
    const int rows = static_cast<int>(Rows(t).size());
    return std::max(0, rows - std::max(1, VisibleRowCount(t)));
}

bool ScrollsSideways(Tree& t) { return (controls::StyleOf(t.hwnd) & (TVS_NOSCROLL | TVS_NOHSCROLL)) == 0; }

int MaxScrollX(Tree& t) { return ScrollsSideways(t) ? std::max(0, t.contentWidth - ClientWidth(t)) : 0; }

} // namespace

// Text callbacks may change the tree meanwhile: the measure then stays due and the next paint takes it again.
void MeasureContent(Tree& t)
{
    if (!ScrollsSideways(t)) {
        t.widthDirty = false;
        return;
    }
    // Kept in a local because the DC must still be released when a callback has destroyed the
    // tree.
    const HWND hwnd = t.hwnd;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(t.font));
    const size_t count = Rows(t).size();
    int width = 0;
    bool complete = true;
    for (size_t row = 0; row < count; ++row) {
        const RECT label = PartsOf(t, static_cast<int>(row), dc).label;
        // Gone comes first, since rowsDirty can only be read while the tree exists. Stopping on
        // rowsDirty also keeps the loop from using a count taken before the change.
        if (Gone(hwnd, &t) || t.rowsDirty) {
            complete = false;
            break;
        }
        // Label coordinates are already shifted left by scrollX, so it is added back: a right edge
        // at 180 with scrollX 40 means 220 of content.
        width = std::max(width, static_cast<int>(label.right) + t.scrollX);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (!complete)
        return;
    t.contentWidth = width;
    t.widthDirty = false;
    // The new width changes the horizontal range. Paint tests this flag after measuring, so the
    // bars follow in the same paint.
    t.scrollDirty = true;
}

// Rebuilt only when asked for after a change. The reference is to the tree's own vector, so a
// later call that finds rowsDirty set replaces its contents.
const std::vector<Item*>& Rows(Tree& t)
{
    if (t.rowsDirty) {
        t.rows.clear();
        AddRows(t.rows, t.root);
        t.rowsDirty = false;
    }
    return t.rows;
}

int RowOf(Tree& t, const Item& item)
{
    const auto& rows = Rows(t);
    // An item hidden by a collapse still carries its last number, and another item may hold that
    // row now. Only a slot that points back at the item proves it is shown.
    if (item.row < 0 || item.row >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(item.row)] != &item)
        return -1;
    return item.row;
}

int ItemHeight(Tree& t)
{
    // A custom height is taken as it is, even when odd. The computed one is rounded up to even:
    // text 14 high plus 3 gives 17, which becomes 18.
    if (t.customHeight > 0)
        return t.customHeight;
    if (t.textHeight == 0)
        t.textHeight = MeasureTextHeight(t);
    const int images = std::max(ImageSize(t.normalImages).cy, ImageSize(t.stateImages).cy);
    const int height = std::max(t.textHeight + 3, images);
    return (height + 1) & ~1;
}

// Counts whole rows only: a client 100 high with rows of 16 gives 6. EnsureVisible therefore
// treats a row cut off at the bottom as out of view.
int VisibleRowCount(Tree& t)
{
    const RECT rc = Client(t);
    return std::max(0, static_cast<int>(rc.bottom) / ItemHeight(t));
}

// In client coordinates and negative above the top row: with topRow 3 and a height of 16, row 5
// starts at 32 and row 2 at -16.
int RowTop(Tree& t, int row) { return (row - t.topRow) * ItemHeight(t); }

RECT RowRect(Tree& t, int row)
{
    const RECT rc = Client(t);
    const int top = RowTop(t, row);
    return RECT { 0, top, rc.right, top + ItemHeight(t) };
}

// Lays the parts out from left to right. At level 2 with indent 19, no scrolling and both image
// lists 16 wide, the button column is 19 to 38, the state image 38 to 54, the image 54 to 70, and
// the label starts at 71. Parts that do not apply stay empty rectangles, which the callers test
// for or which match no point.
RowParts PartsOf(Tree& t, int row, HDC dc, std::string* text)
{
    RowParts parts {};
    const auto& rows = Rows(t);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return parts;
    Item& item = *rows[static_cast<size_t>(row)];
    parts.row = RowRect(t, row);
    const int top = parts.row.top, bottom = parts.row.bottom;
    const DWORD style = controls::StyleOf(t.hwnd);
    // Lines at the root count only together with lines or buttons. Each item then moves one column
    // to the right, which gives depth 0 a button column too.
    const bool rootLines = (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
    const int level = item.depth + (rootLines ? 1 : 0);
    int x = level * t.indent - t.scrollX;
    if (level > 0)
        parts.button = RECT { x - t.indent, top, x, bottom };
    if (t.stateImages) {
        const int cx = ImageSize(t.stateImages).cx;
        parts.state = RECT { x, top, x + cx, bottom };
        x += cx;
    }
    if (t.normalImages) {
        const int cx = ImageSize(t.normalImages).cx;
        parts.icon = RECT { x, top, x + cx, bottom };
        x += cx + 1;
    }
    const std::string shown = DisplayText(t, item);
    // The 4 extra pixels are the label's margin: the painter starts the text 2 pixels in.
    parts.label = RECT { x, top, x + TextWidth(t, dc, shown) + 4, bottom };
    // Handing the text out lets the painter draw exactly what was measured without asking for it
    // again.
    if (text)
        *text = shown;
    return parts;
}

HTREEITEM HitTest(Tree& t, POINT pt, UINT* flagsOut)
{
    UINT flags = 0;
    const RECT rc = Client(t);
    if (pt.x < 0)
        flags |= TVHT_TOLEFT;
    if (pt.x >= rc.right)
        flags |= TVHT_TORIGHT;
    if (pt.y < 0)
        flags |= TVHT_ABOVE;
    if (pt.y >= rc.bottom)
        flags |= TVHT_BELOW;
    HTREEITEM hit = nullptr;
    if (flags == 0) {
        // The point is inside the client here, so y is not negative: with topRow 3 and rows of 16,
        // y 40 falls in row 5.
        const int row = t.topRow + pt.y / ItemHeight(t);
        const auto& rows = Rows(t);
        if (row >= static_cast<int>(rows.size())) {
            flags = TVHT_NOWHERE;
        } else {
            Item& item = *rows[static_cast<size_t>(row)];
            hit = item.handle;
            const RowParts p = PartsOf(t, row);
            // Only x matters, as y has already chosen the row. The right edge is excluded, so
            // neighbouring parts never both claim a pixel.
            const auto in = [&pt](const RECT& r) { return pt.x >= r.left && pt.x < r.right; };
            const bool buttons = (controls::StyleOf(t.hwnd) & TVS_HASBUTTONS) != 0;
            if (in(p.label))
                flags = TVHT_ONITEMLABEL;
            else if (in(p.icon))
                flags = TVHT_ONITEMICON;
            else if (in(p.state))
                flags = TVHT_ONITEMSTATEICON;
            else if (in(p.button))
                flags = buttons && Lookup(t, hit) && HasChildren(t, item) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
            else if (pt.x < p.label.left)
                flags = TVHT_ONITEMINDENT;
            else
                flags = TVHT_ONITEMRIGHT;
        }
    }
    if (flagsOut)
        *flagsOut = flags;
    // Asking for the text or the children may have removed the item, so the handle is returned
    // only if it still names one.
    return hit && Lookup(t, hit) ? hit : nullptr;
}

// Fails for an unknown handle or an item under a collapsed parent, and then leaves out untouched.
// A row scrolled out of view still succeeds, with a rectangle outside the client.
BOOL ItemRect(Tree& t, HTREEITEM handle, bool textOnly, RECT& out)
{
    Item* item = Lookup(t, handle);
    if (!item)
        return FALSE;
    const int row = RowOf(t, *item);
    if (row < 0)
        return FALSE;
    const RowParts parts = PartsOf(t, row);
    out = textOnly ? parts.label : parts.row;
    return TRUE;
}

int ClientWidth(Tree& t) { return std::max(0, static_cast<int>(Client(t).right)); }

void UpdateScrollBars(Tree& t)
{
    // SetScrollInfo can resize the client before it returns. A call arriving from there ends at
    // once, and the loop below picks up the new size itself.
    if (t.inScrollUpdate || (controls::StyleOf(t.hwnd) & TVS_NOSCROLL))
        return;
    const HWND hwnd = t.hwnd;
    t.inScrollUpdate = true;
    t.scrollDirty = false;
    // Each bar shown or hidden changes the room for the other, so the two settle over a few passes.
    for (int pass = 0; pass < 3; ++pass) {
        const RECT before = Client(t);
        t.topRow = std::clamp(t.topRow, 0, MaxTopRow(t));
        // The range ends at the last row's index and the page is the rows in view. With 11 rows
        // and 10 in view that is 0 to 10 with a page of 10, so the last position is 1, the same as
        // MaxTopRow gives.
        SCROLLINFO v { sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, static_cast<int>(Rows(t).size()) - 1),
            static_cast<UINT>(std::max(1, VisibleRowCount(t))), t.topRow, 0 };
        SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
        // Done after the vertical bar is set, because that bar may have taken width and so raised
        // the limit.
        t.scrollX = std::clamp(t.scrollX, 0, MaxScrollX(t));
        if (ScrollsSideways(t)) {
            SCROLLINFO h { sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, t.contentWidth - 1),
                static_cast<UINT>(std::max(1, ClientWidth(t))), t.scrollX, 0 };
            SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
        }
        const RECT after = Client(t);
        if (EqualRect(&before, &after))
            break;
    }
    // The last pass may have changed the client after its clamps, so both positions are fitted to
    // the final size.
    t.topRow = std::clamp(t.topRow, 0, MaxTopRow(t));
    t.scrollX = std::clamp(t.scrollX, 0, MaxScrollX(t));
    t.inScrollUpdate = false;
}

void ScrollToRow(Tree& t, int row)
{
    const int top = std::clamp(row, 0, MaxTopRow(t));
    // With scrollDirty set it goes on even at the same position, so that the bars are brought up
    // to date.
    if (top == t.topRow && !t.scrollDirty)
        return;
    t.topRow = top;
    UpdateScrollBars(t);
    Repaint(t);
}

void ScrollToX(Tree& t, int x)
{
    // The limit comes from contentWidth, so a stale width would clamp x wrongly.
    if (t.widthDirty) {
        const HWND hwnd = t.hwnd;
        MeasureContent(t);
        if (Gone(hwnd, &t))
            return;
    }
    x = std::clamp(x, 0, MaxScrollX(t));
    if (x == t.scrollX)
        return;
    t.scrollX = x;
    UpdateScrollBars(t);
    Repaint(t);
}

// Returns whether the view scrolled, not whether the item is visible. The expanded flag is only
// ever set to true, so the caller must clear it first.
bool EnsureVisible(Tree& t, Item& target, bool* expanded)
{
    // Handles rather than pointers are kept across Expand, and the target is looked up afresh
    // afterwards.
    const HTREEITEM handle = target.handle;
    // Collapsed ancestors open from the top down, as the program asked for the item to be seen.
    std::vector<HTREEITEM> closed;
    for (Item* p = target.parent; p && p != &t.root; p = p->parent)
        if (!(p->state & TVIS_EXPANDED))
            closed.push_back(p->handle);
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        if (Expand(t, *it, TVE_EXPAND, false) && expanded)
            *expanded = true;
    }
    Item* item = Lookup(t, handle);
    if (!item)
        return false;
    const int row = RowOf(t, *item);
    if (row < 0)
        return false;
    // With top 10 and 5 rows in view, row 17 moves the top to 13, which makes it the last whole
    // row. A row above the top becomes the top.
    const int visible = std::max(1, VisibleRowCount(t));
    int top = t.topRow;
    if (row < top)
        top = row;
    else if (row >= top + visible)
        top = row - visible + 1;
    // True for a move in either direction.
    const bool down = top != t.topRow;
    if (down)
        ScrollToRow(t, top);
    // The sideways call stands first because a true left operand would skip it.
    return ScrollIntoViewSideways(t, row) || down;
}

bool ScrollIntoViewSideways(Tree& t, int row)
{
    if (!ScrollsSideways(t))
        return false;
    const HWND hwnd = t.hwnd;
    const RowParts p = PartsOf(t, row);
    if (Gone(hwnd, &t))
        return false;
    // From the item's own button column to the end of its label; the start wins when the client is too narrow.
    int left = p.label.left;
    for (const RECT* part : { &p.icon, &p.state, &p.button })
        if (!IsRectEmpty(part))
            left = std::min(left, static_cast<int>(part->left));
    // Both ends are turned into content coordinates, which do not depend on the current scroll
    // position.
    const int start = left + t.scrollX;
    const int end = static_cast<int>(p.label.right) + t.scrollX;
    int x = t.scrollX;
    if (end - x > ClientWidth(t))
        x = end - ClientWidth(t);
    // With a client 200 wide and an item from 150 to 400, the end asks for x 200, but the start
    // limits it to 150.
    x = std::max(0, std::min(x, start));
    if (x == t.scrollX)
        return false;
    // Within the range, as the item lies in it: the bars follow at the next paint, so selecting item after item
    // while a tree fills measures the rows once.
    t.scrollX = x;
    t.scrollDirty = true;
    Repaint(t);
    return true;
}

// Only marks the work as due: Rows rebuilds on its next call and Paint does the rest. A set
// rowsDirty also tells a running measure or paint that its rows are out of date.
void Changed(Tree& t)
{
    t.rowsDirty = true;
    t.scrollDirty = true;
    t.widthDirty = true;
    Repaint(t);
}

void Repaint(Tree& t)
{
    // One invalidation per paint: inserting thousands of items must not ask thousands of times.
    if (!t.redraw || t.invalidated)
        return;
    // Paint clears this. With redraw off it stays unset, so the first request after redraw returns
    // gets through.
    t.invalidated = true;
    InvalidateRect(t.hwnd, nullptr, TRUE);
}

} // namespace win::treeview
