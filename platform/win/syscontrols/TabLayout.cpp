// The tab control's geometry: rows of tabs, the frame of the display area, the scroll arrows of a single row and
// hit testing. Painting and the mouse both use these functions, so what is drawn and what is hit agree.
#include "win/syscontrols/tabimpl.h"

#include "win/imagelist.h"
#include "win/updown.h"

#include <algorithm>

namespace win::tab {

using controls::StyleOf;

// Computes where each tab lies and derives everything else from those rects. Layout wraps the tabs
// into rows, places the rows and finishes by scrolling a single row that is too wide, leaving its
// results in TabState (item rects, row count, overflow flag). HitItem, EnsureVisible, AdjustRect
// and UpdateArrows run Layout first, while FrameRect takes a const state and relies on a row count
// its caller has already refreshed. Sizes come from the font, the image list and the padding
// unless the state holds explicit ones.
SIZE ImageSize(const TabState& s)
{
    int cx = 0;
    int cy = 0;
    if (s.images == nullptr || !ImageList_GetIconSize(s.images, &cx, &cy))
        return SIZE {0, 0};
    return SIZE {cx, cy};
}

namespace {

// An empty text is measured as one space so that the height is still the font's; the width is then
// put back to zero.
SIZE TextExtent(HWND hwnd, const TabState& s, const std::string& text)
{
    HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    RECT r {0, 0, 0, 0};
    DrawText(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &r,
             DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (text.empty())
        r.right = r.left;
    return SIZE {r.right - r.left, r.bottom - r.top};
}

} // namespace

int RowHeight(HWND hwnd, const TabState& s)
{
    // An explicit item height wins outright. Otherwise the taller of text and image counts: text
    // 13, image 16 and vertical padding 3 give 16 + 6 + 2 = 24.
    if (s.itemSize.cy > 0)
        return s.itemSize.cy;
    const int text = TextExtent(hwnd, s, "Ag").cy;
    return std::max(text, static_cast<int>(ImageSize(s).cy)) + 2 * s.padding.cy + 2;
}

// A negative minWidth selects the default, so horizontal padding 6 gives 2 * 6 + 12 = 24. Zero is
// a real setting and turns the minimum off.
int MinTabWidth(const TabState& s) { return s.minWidth >= 0 ? s.minWidth : 2 * s.padding.cx + 12; }

namespace {

int ItemWidth(HWND hwnd, const TabState& s, const TabItem& item)
{
    // Without an item width set, the fixed-width style falls through to measuring the text.
    if ((StyleOf(hwnd) & TCS_FIXEDWIDTH) && s.itemSize.cx > 0)
        return s.itemSize.cx;
    int w = TextExtent(hwnd, s, item.text).cx + 2 * s.padding.cx;
    // The half padding is the gap between image and text; PaintItem advances by the same amount,
    // so the two must change together.
    if (item.image >= 0 && s.images != nullptr)
        w += ImageSize(s).cx + s.padding.cx / 2;
    return std::max(w, MinTabWidth(s));
}

// A single row wider than the control starts at the first shown tab.
void ScrollRow(HWND hwnd, TabState& s, const RECT& client)
{
    const int count = static_cast<int>(s.items.size());
    // This test needs the unscrolled rects that Layout has just built, so a previous scroll cannot
    // influence it. Asking for more than one tab also keeps back() and the clamp below off an
    // empty list.
    s.overflow = !(StyleOf(hwnd) & TCS_MULTILINE) && count > 1 && s.items.back().rect.right > client.right - kMargin;
    if (!s.overflow) {
        s.first = 0;
        return;
    }
    s.first = std::clamp(s.first, 0, count - 1);
    // Puts the first shown tab at the left margin; the tabs before it get rects further left,
    // outside the client area.
    const int shift = s.items[s.first].rect.left - kMargin;
    for (TabItem& item : s.items)
        OffsetRect(&item.rect, -shift, 0);
}

} // namespace

void Layout(HWND hwnd, TabState& s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    const bool multi = style & TCS_MULTILINE;
    const int gap = IsButtons(hwnd) ? kButtonGap : 0;
    const int avail = std::max(client.right - 2 * kMargin, 1);
    // Starting with one empty row keeps s.rows at 1 or more, which the modulo below depends on.
    std::vector<std::vector<int>> rows(1);
    int x = 0;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const int w = ItemWidth(hwnd, s, s.items[i]);
        // With avail 200 and widths 90, 80 and 60 without a gap, the third tab would end at 230
        // and opens a new row. A tab wider than avail stays in its row if that row is empty, so no
        // empty row is left behind.
        if (multi && !rows.back().empty() && x + w > avail) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(i);
        s.items[i].rect = RECT {x, 0, x + w, 0};
        x += w + gap;
    }
    s.rows = static_cast<int>(rows.size());
    const int h = RowHeight(hwnd, s);
    // Stays 0 when no tab is current.
    int curRow = 0;
    for (int r = 0; r < s.rows; ++r)
        for (int i : rows[r])
            if (i == s.cur)
                curRow = r;
    for (int r = 0; r < s.rows; ++r) {
        const auto& row = rows[r];
        const bool stretch = multi && s.rows > 1 && !(style & TCS_RAGGEDRIGHT) && !row.empty();
        int extra = 0;
        if (stretch) {
            // The rects still start at x = 0 here, so the last right edge is the width used. It
            // must be read before the loop below moves them.
            const int used = s.items[row.back()].rect.right;
            extra = std::max(avail - used, 0);
        }
        // Rows after the current one come first; the current row touches the display area.
        const int place = IsButtons(hwnd) ? r : (r - curRow - 1 + 2 * s.rows) % s.rows;
        // With 3 rows and row 1 current, rows 2, 0 and 1 get places 0, 1 and 2. Adding 2 * s.rows
        // above keeps the dividend positive, as r - curRow - 1 can be as low as -s.rows.
        const int top = IsButtons(hwnd) ? place * (h + kButtonGap) : kMargin + place * h;
        int shift = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            TabItem& item = s.items[row[k]];
            // The remainder goes to the leading tabs one pixel each: 7 spare pixels over 3 tabs
            // become 3, 2 and 2, so the row ends exactly at avail.
            const int grow = stretch ? extra / static_cast<int>(row.size()) + (static_cast<int>(k) < extra % static_cast<int>(row.size()) ? 1 : 0) : 0;
            item.rect.left += kMargin + shift;
            item.rect.right += kMargin + shift + grow;
            shift += grow;
            item.rect.top = top;
            item.rect.bottom = top + h;
            // The logical row in item order, not the place on screen, which changes with the
            // current tab.
            item.row = r;
            // Bottom tabs mirror the same geometry, so the row at the last place is again the one
            // next to the display area.
            if (IsBottom(hwnd)) {
                const int height = client.bottom;
                item.rect.top = height - (top + h);
                item.rect.bottom = height - top;
            }
        }
    }
    ScrollRow(hwnd, s, client);
}

RECT ArrowsRect(HWND hwnd, const TabState& s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int h = RowHeight(hwnd, s);
    // Two square buttons side by side: a row height of 24 gives 20 pixels each, 40 in all at the
    // right edge.
    const int ah = std::max(h - 4, 8);
    const int top = IsBottom(hwnd) ? client.bottom - kMargin - h + 1 : kMargin + h - ah - 1;
    return RECT {client.right - 2 * ah, top, client.right, top + ah};
}

void UpdateArrows(HWND hwnd, TabState& s)
{
    // Refreshes s.overflow and clamps s.first before either is used.
    Layout(hwnd, s);
    if (!s.overflow) {
        if (IsWindow(s.arrows))
            ShowWindow(s.arrows, SW_HIDE);
        return;
    }
    if (!IsWindow(s.arrows))
        s.arrows = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | UDS_HORZ, 0, 0, 0, 0, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(1)), nullptr, nullptr);
    if (s.arrows == nullptr)
        return;
    // The range goes before the position, because an up-down control limits the position to its
    // current range.
    SendMessage(s.arrows, UDM_SETRANGE32, 0, static_cast<LPARAM>(s.items.size()) - 1);
    SendMessage(s.arrows, UDM_SETPOS32, 0, s.first);
    const RECT r = ArrowsRect(hwnd, s);
    SetWindowPos(s.arrows, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void EnsureVisible(HWND hwnd, TabState& s, int index)
{
    Layout(hwnd, s);
    if (!s.overflow || !ValidIndex(s, index))
        return;
    // Scrolling back just makes the tab the first one. The rects keep the old scroll until the
    // next Layout.
    if (index < s.first) {
        s.first = index;
        return;
    }
    const int limit = ArrowsRect(hwnd, s).left;
    // Drops one tab at a time from the left until the right edge clears the arrows. Stopping at
    // index lets a tab wider than the room end up at the left margin.
    while (s.first < index && s.items[index].rect.right > limit) {
        ++s.first;
        Layout(hwnd, s);
    }
}

namespace {

// The height the tab rows take from the top (or bottom) of the control.
int TabsExtent(HWND hwnd, const TabState& s)
{
    if (s.items.empty() && !IsButtons(hwnd))
        return kMargin + RowHeight(hwnd, s);
    const int h = RowHeight(hwnd, s);
    if (IsButtons(hwnd))
        return s.rows * (h + kButtonGap);
    return kMargin + s.rows * h;
}

} // namespace

void AdjustRect(HWND hwnd, TabState& s, bool larger, RECT* rc)
{
    Layout(hwnd, s);
    const int tabs = TabsExtent(hwnd, s);
    const int inset = IsButtons(hwnd) ? 0 : kFrameInset;
    // Both directions use the same amounts with opposite signs: larger turns a display area into
    // the control's rect, otherwise the reverse.
    const int sign = larger ? -1 : 1;
    if (IsBottom(hwnd))
        rc->bottom -= sign * tabs;
    else
        rc->top += sign * tabs;
    rc->left += sign * inset;
    rc->right -= sign * inset;
    rc->top += sign * (IsBottom(hwnd) ? inset : (IsButtons(hwnd) ? 0 : inset - kMargin));
    rc->bottom -= sign * (IsBottom(hwnd) ? inset - kMargin : inset);
}

RECT FrameRect(HWND hwnd, const TabState& s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int tabs = TabsExtent(hwnd, s);
    if (IsBottom(hwnd))
        client.bottom -= tabs;
    else
        client.top += tabs;
    return client;
}

int HitItem(HWND hwnd, TabState& s, POINT pt, UINT* flags)
{
    Layout(hwnd, s);
    if (flags)
        *flags = TCHT_NOWHERE;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const TabItem& item = s.items[i];
        // PtInRect leaves out the right and bottom edges, so where two tabs share x = 90 the point
        // belongs to the second.
        if (!PtInRect(&item.rect, pt))
            continue;
        if (flags) {
            const bool hasImage = item.image >= 0 && s.images != nullptr;
            // The icon zone includes the left padding: left 2, padding 6 and a 16 pixel image end
            // it at 24, so x = 23 is icon and x = 24 is label.
            const int imageRight = item.rect.left + s.padding.cx + ImageSize(s).cx;
            *flags = hasImage && pt.x < imageRight ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
        }
        return i;
    }
    return -1;
}

} // namespace win::tab
