// The tool bar's geometry: button rectangles and hit testing. Painting and the mouse both read the rectangles Layout
// stores, so what is drawn and what is hit can never disagree.
#include "win/syscontrols/toolbarimpl.h"

#include <algorithm>

namespace win::toolbar {

namespace {

int TopOffset(HWND hwnd) { return (controls::StyleOf(hwnd) & CCS_NODIVIDER) ? 0 : 2; }

bool HasText(const State& s)
{
    return std::any_of(s.buttons.begin(), s.buttons.end(),
                       [](const Button& b) { return !(b.style & BTNS_SEP) && !b.text.empty(); });
}

SIZE TextExtent(HWND hwnd, const State& s, const std::string& text)
{
    SIZE size {};
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size;
}

int ButtonWidth(HWND hwnd, const State& s, const Button& b, SIZE extent)
{
    if (b.cx > 0)
        return b.cx;
    if ((b.style & BTNS_AUTOSIZE) && ListStyle(hwnd)) {
        const int text = b.text.empty() ? 0 : TextExtent(hwnd, s, b.text).cx + 4;
        return s.bitmapSize.cx + 7 + text;
    }
    return extent.cx + (HasSplitArrow(s, b) ? kSplitArrowWidth : 0);
}

} // namespace

bool ListStyle(HWND hwnd) { return (controls::StyleOf(hwnd) & TBSTYLE_LIST) != 0; }

bool HasSplitArrow(const State& s, const Button& b)
{
    return (b.style & BTNS_DROPDOWN) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.style & BTNS_WHOLEDROPDOWN);
}

int SeparatorWidth(const Button& b) { return b.image > 0 ? b.image : 8; }

// Between rows a flat bar draws its separator as a line across the full separator width; other bars leave two
// thirds of it.
int RowGap(HWND hwnd, const Button& b)
{
    return (controls::StyleOf(hwnd) & TBSTYLE_FLAT) ? SeparatorWidth(b) : SeparatorWidth(b) * 2 / 3;
}

SIZE ButtonExtent(HWND hwnd, const State& s)
{
    SIZE size = s.buttonSize;
    if (!s.buttonSizeSet) {
        size.cx = std::max<LONG>(size.cx, s.bitmapSize.cx + 7);
        size.cy = std::max<LONG>(size.cy, s.bitmapSize.cy + 7);
    }
    if (!HasText(s))
        return size;
    LONG textWidth = 0, textHeight = 0;
    for (const Button& b : s.buttons) {
        if (b.text.empty() || (b.style & BTNS_SEP))
            continue;
        const SIZE t = TextExtent(hwnd, s, b.text);
        textWidth = std::max(textWidth, t.cx);
        textHeight = std::max(textHeight, t.cy);
    }
    if (ListStyle(hwnd)) {
        size.cx = std::max<LONG>(size.cx, s.bitmapSize.cx + 7 + textWidth + 4);
        size.cy = std::max<LONG>(size.cy, textHeight + 7);
    } else {
        size.cx = std::max<LONG>(size.cx, textWidth + 6);
        size.cy = std::max<LONG>(size.cy, s.bitmapSize.cy + 7 + textHeight + 2);
    }
    return size;
}

void Layout(HWND hwnd)
{
    State* s = StateOf(hwnd);
    if (s == nullptr)
        return;
    const SIZE extent = ButtonExtent(hwnd, *s);
    int x = s->indent;
    int y = TopOffset(hwnd);
    // A wrapable tool bar also starts a new row where a button would pass its right edge.
    RECT client {};
    const bool wrapable = (controls::StyleOf(hwnd) & TBSTYLE_WRAPABLE) && GetClientRect(hwnd, &client) && client.right > 0;
    for (Button& b : s->buttons) {
        if (b.state & TBSTATE_HIDDEN) {
            b.rect = RECT {x, y, x, y};
            continue;
        }
        const bool sep = (b.style & BTNS_SEP) != 0;
        const bool wrap = (b.state & TBSTATE_WRAP) != 0;
        if (sep && wrap && x == s->indent) {
            // A separator alone in its row is a gap between rows.
            b.rect = RECT {x, y, x + extent.cx, y + RowGap(hwnd, b)};
            y = b.rect.bottom;
            continue;
        }
        const int width = sep ? SeparatorWidth(b) : ButtonWidth(hwnd, *s, b, extent);
        if (wrapable && x > s->indent && x + width > client.right) {
            x = s->indent;
            y += extent.cy;
        }
        b.rect = RECT {x, y, x + width, y + extent.cy};
        x += width;
        if (wrap) {
            x = s->indent;
            // A separator that ends a row leaves that gap below it.
            y += extent.cy + (sep ? RowGap(hwnd, b) : 0);
        }
    }
}

int HitTest(const State& s, POINT pt)
{
    for (size_t i = 0; i < s.buttons.size(); ++i) {
        const Button& b = s.buttons[i];
        if ((b.state & TBSTATE_HIDDEN) || !PtInRect(&b.rect, pt))
            continue;
        return (b.style & BTNS_SEP) ? -static_cast<int>(i) - 1 : static_cast<int>(i);
    }
    return -static_cast<int>(s.buttons.size()) - 1;
}

} // namespace win::toolbar
