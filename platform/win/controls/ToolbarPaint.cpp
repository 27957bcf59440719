// The tool bar's geometry (button rectangles, hit testing) and painting; both read the rectangles Layout stores, so
// what is drawn and what is hit can never disagree.
#include "win/classicpainter.h"
#include "win/controls/toolbarimpl.h"

#include <algorithm>

namespace win::toolbar {

namespace {

// The divider line that Paint draws along the top edge takes two pixels, and the first row starts
// below it.
int TopOffset(HWND hwnd) { return (controls::StyleOf(hwnd) & CCS_NODIVIDER) ? 0 : 2; }

// Separators are left out, so a text on one does not make the other buttons taller.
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

bool ListStyle(HWND hwnd) { return (controls::StyleOf(hwnd) & TBSTYLE_LIST) != 0; }

// An explicit width wins over everything else. An autosized button in list style is measured by
// its own text; the others share the common extent, so they come out equally wide.
int ButtonWidth(HWND hwnd, const State& s, const Button& b, SIZE extent)
{
    if (b.cx > 0)
        return b.cx;
    if ((b.style & BTNS_AUTOSIZE) && ListStyle(hwnd)) {
        const int text = b.text.empty() ? 0 : TextExtent(hwnd, s, b.text).cx + 4;
        return s.bitmapSize.cx + 7 + text;
    }
    int width = extent.cx;
    // Room for the separate arrow part. DrawButtonFace takes the same 14 pixels off the face
    // again, so the two numbers must agree.
    if ((b.style & BTNS_DROPDOWN) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.style & BTNS_WHOLEDROPDOWN))
        width += 14;
    return width;
}

// Picks the list for the button's state. derivedDisabled is set when a disabled button has to make
// do with a list not meant for that state, which tells DrawImage to produce the embossed look
// itself.
HIMAGELIST ListFor(const State& s, const Button& b, bool hot, bool& derivedDisabled)
{
    derivedDisabled = false;
    const bool disabled = !(b.state & TBSTATE_ENABLED);
    if (disabled && s.disabledImages != nullptr)
        return s.disabledImages;
    if (hot && s.hotImages != nullptr)
        return s.hotImages;
    derivedDisabled = disabled;
    return NormalImages(s);
}

// For I_IMAGECALLBACK the parent is asked on each call, and the answer is not stored. If the
// parent does not fill it in, I_IMAGENONE remains, which is negative, so DrawImage draws nothing.
int ImageIndex(HWND hwnd, const Button& b)
{
    if (b.image != I_IMAGECALLBACK)
        return b.image;
    NMTBDISPINFO nm {};
    nm.dwMask = TBNF_IMAGE;
    nm.idCommand = b.id;
    nm.lParam = b.data;
    nm.iImage = I_IMAGENONE;
    SendNotify(hwnd, TBN_GETDISPINFO, &nm.hdr);
    return nm.iImage;
}

// The embossed look of a disabled button drawn from its normal image: every dark opaque pixel of the image becomes
// a highlight pixel one down and right, then a shadow pixel in place.
void DrawDisabledImage(HDC dc, HIMAGELIST list, int index, int x, int y)
{
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    if (cx <= 0 || cy <= 0)
        return;
    // Marks the pixels the image leaves transparent. An image pixel of exactly this colour is
    // taken as transparent too.
    constexpr COLORREF key = RGB(255, 0, 255);
    const HDC mem = CreateCompatibleDC(dc);
    // Made from dc, not mem: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would lose the colours that the test below needs.
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
    const HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    const HBRUSH keyBrush = CreateSolidBrush(key);
    const RECT all {0, 0, cx, cy};
    FillRect(mem, &all, keyBrush);
    DeleteObject(keyBrush);
    ImageList_Draw(list, index, mem, 0, 0, ILD_TRANSPARENT);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    auto dark = [&](int px, int py) {
        const COLORREF c = GetPixel(mem, px, py);
        // Near-white pixels are left out: light grey 192, 192, 192 sums to 576, below the limit of
        // 672, and counts as dark, while white with 765 does not. The key has to be tested
        // separately, as its sum of 510 would pass for dark.
        return c != key && c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 224;
    };
    // Two full passes are needed: in a single one, the highlight of a pixel would overwrite the
    // shadow of pixels drawn earlier or be mixed with it, depending on the order.
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px)
            if (dark(px, py))
                SetPixelV(dc, x + px + 1, y + py + 1, light);
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px)
            if (dark(px, py))
                SetPixelV(dc, x + px, y + py, shadow);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

void DrawImage(HWND hwnd, HDC dc, const State& s, const Button& b, const RECT& rc, bool hot, bool offset)
{
    const int index = ImageIndex(hwnd, b);
    bool derived = false;
    HIMAGELIST list = ListFor(s, b, hot, derived);
    // A button whose image the list does not have draws none.
    if (list == nullptr || index < 0 || index >= ImageList_GetImageCount(list))
        return;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    const bool list_ = ListStyle(hwnd);
    int x = list_ ? rc.left + 3 : rc.left + (rc.right - rc.left - cx) / 2;
    // With a label below it the image sits 3 pixels from the top; alone, or in list style, it is
    // centred vertically.
    int y = (list_ || b.text.empty()) ? rc.top + (rc.bottom - rc.top - cy) / 2 : rc.top + 3;
    if ((b.style & BTNS_DROPDOWN) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.style & BTNS_WHOLEDROPDOWN)
        && !list_)
        x -= 7;
    if (offset) {
        ++x;
        ++y;
    }
    if (derived)
        DrawDisabledImage(dc, list, index, x, y);
    else
        ImageList_Draw(list, index, dc, x, y, ILD_TRANSPARENT);
}

// rc is taken by value because it is narrowed here to the part beside the image (list style) or
// below it. The room comes from bitmapSize, so labels line up even on buttons that have no image.
void DrawLabel(HWND hwnd, HDC dc, const State& s, const Button& b, RECT rc, bool offset)
{
    if (b.text.empty())
        return;
    if (ListStyle(hwnd))
        rc.left += s.bitmapSize.cx + 5;
    else
        rc.top += s.bitmapSize.cy + 4;
    if (offset)
        OffsetRect(&rc, 1, 1);
    const UINT fmt = DT_SINGLELINE | DT_END_ELLIPSIS | (ListStyle(hwnd) ? DT_LEFT | DT_VCENTER : DT_CENTER | DT_TOP)
        | ((b.style & BTNS_NOPREFIX) ? DT_NOPREFIX : 0);
    SetBkMode(dc, TRANSPARENT);
    if (!(b.state & TBSTATE_ENABLED)) {
        // The highlight copy goes first, one pixel down and right, and the shadow copy is drawn
        // over it, matching the look of the disabled images.
        RECT shifted = rc;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &shifted, fmt);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &rc, fmt);
}

void DrawSeparator(HWND hwnd, HDC dc, const Button& b)
{
    // Without the flat style a separator is just empty space.
    if (!(controls::StyleOf(hwnd) & TBSTYLE_FLAT))
        return;
    RECT line = b.rect;
    // A wrapping separator that is wider than high is a gap between rows and gets a horizontal
    // line; any other gets a vertical one. For the default width of 8 the line covers the 2 pixels
    // starting at left + 3.
    if (line.bottom - line.top < line.right - line.left && (b.state & TBSTATE_WRAP)) {
        line.top += (line.bottom - line.top) / 2 - 1;
        line.bottom = line.top + 2;
        classic::DrawEdge(dc, line, EDGE_ETCHED, BF_TOP);
        return;
    }
    line.left += (line.right - line.left) / 2 - 1;
    line.right = line.left + 2;
    classic::DrawEdge(dc, line, EDGE_ETCHED, BF_LEFT);
}

void DrawDropArrow(HDC dc, const RECT& rc, bool enabled)
{
    const int cx = rc.left + (rc.right - rc.left) / 2;
    const int cy = rc.top + (rc.bottom - rc.top) / 2 - 1;
    const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const HGDIOBJ old = SelectObject(dc, pen);
    for (int row = 0; row < 3; ++row) {
        // LineTo leaves out its end point, so the three rows are 5, 3 and 1 pixels long and form a
        // triangle pointing down.
        MoveToEx(dc, cx - 2 + row, cy + row, nullptr);
        LineTo(dc, cx + 3 - row, cy + row);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws background, edges, image, label and arrow in that order, so that the later parts lie on
// top. cdFlags is the parent's answer from the item's custom draw stage and can turn off the edges
// or the pressed offset.
void DrawButtonFace(HWND hwnd, HDC dc, const State& s, const Button& b, int index, UINT cdFlags)
{
    const bool flat = (controls::StyleOf(hwnd) & TBSTYLE_FLAT) != 0;
    const bool pressed = (b.state & TBSTATE_PRESSED) != 0;
    const bool checked = (b.state & TBSTATE_CHECKED) != 0;
    // A disabled button is not shown as hot even while s.hot names it.
    const bool hot = index == s.hot && (b.state & TBSTATE_ENABLED);
    RECT rc = b.rect;
    RECT face = rc;
    const bool split = (b.style & BTNS_DROPDOWN) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS)
        && !(b.style & BTNS_WHOLEDROPDOWN);
    if (split)
        face.right -= 14;
    // The dither marks a checked button at rest; it gives way while the button is pressed or under
    // the mouse.
    if (checked && !pressed && !hot)
        classic::DrawScrollTrack(dc, face, false); // the checked button's dither
    if (!(cdFlags & TBCDRF_NOEDGES)) {
        RECT edge = face;
        if (!flat)
            classic::DrawEdge(dc, edge, (pressed || checked) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        else if (pressed || checked)
            classic::DrawEdge(dc, edge, BDR_SUNKENOUTER, BF_RECT);
        else if (hot)
            classic::DrawEdge(dc, edge, BDR_RAISEDINNER, BF_RECT);
        // On a flat bar the arrow part gets its edge only while the button is hot or pressed, so a
        // button at rest shows no frame there.
        if (split && (!flat || hot || pressed)) {
            RECT arrow {face.right, rc.top, rc.right, rc.bottom};
            classic::DrawEdge(dc, arrow, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
    }
    const bool offset = (pressed || checked) && !(cdFlags & TBCDRF_NOOFFSET);
    DrawImage(hwnd, dc, s, b, face, hot, offset);
    DrawLabel(hwnd, dc, s, b, face, offset);
    if (b.style & BTNS_DROPDOWN) {
        // A split button has its arrow in the part cut off above. A whole-dropdown button has no
        // separate part, so its arrow goes into the last 10 pixels of the face.
        RECT arrow = split ? RECT {face.right, rc.top, rc.right, rc.bottom} : RECT {rc.right - 10, rc.top, rc.right, rc.bottom};
        if (split || (b.style & BTNS_WHOLEDROPDOWN))
            DrawDropArrow(dc, arrow, (b.state & TBSTATE_ENABLED) != 0);
    }
}

UINT ItemState(const State& s, const Button& b, int index)
{
    UINT state = 0;
    if (b.state & TBSTATE_CHECKED)
        state |= CDIS_CHECKED;
    if (b.state & TBSTATE_PRESSED)
        state |= CDIS_SELECTED;
    if (!(b.state & TBSTATE_ENABLED))
        state |= CDIS_DISABLED;
    if (b.state & TBSTATE_INDETERMINATE)
        state |= CDIS_INDETERMINATE;
    if (b.state & TBSTATE_MARKED)
        state |= CDIS_MARKED;
    if (index == s.hot)
        state |= CDIS_HOT;
    return state;
}

// Sends one stage of NM_CUSTOMDRAW and returns the parent's answer, whose bits steer Paint. For
// the stages that concern the whole bar b is null, and the item fields stay 0.
LRESULT CustomDraw(HWND hwnd, HDC dc, DWORD stage, const RECT& rc, const Button* b, UINT itemState)
{
    NMTBCUSTOMDRAW cd {};
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rc;
    if (b != nullptr) {
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(b->id);
        cd.nmcd.lItemlParam = static_cast<LPARAM>(b->data);
    }
    cd.nmcd.uItemState = itemState;
    cd.clrText = GetSysColor(COLOR_BTNTEXT);
    cd.clrBtnFace = GetSysColor(COLOR_BTNFACE);
    cd.clrBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    cd.clrHighlightHotTrack = GetSysColor(COLOR_HIGHLIGHT);
    cd.nStringBkMode = TRANSPARENT;
    cd.nHLStringBkMode = OPAQUE;
    return SendNotify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

} // namespace

// The list set from outside takes precedence over the bar's own.
HIMAGELIST NormalImages(const State& s) { return s.images != nullptr ? s.images : s.ownImages; }

// A separator has no picture, so its image field carries the width in pixels instead, with 8 used
// when it is 0 or negative.
int SeparatorWidth(const Button& b) { return b.image > 0 ? b.image : 8; }

// The common size of all buttons, which Layout uses as row height and default width. A 16 by 15
// bitmap needs at least 23 by 22, and a 13 pixel label below it raises the height to 15 + 7 + 13 +
// 2 = 37. Text can enlarge even a size that was set explicitly; the bitmap cannot.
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

// Has to run after every change to buttons, sizes, font or style, because Paint and HitTest use
// the stored rectangles without checking them.
void Layout(HWND hwnd)
{
    State* s = StateOf(hwnd);
    if (s == nullptr)
        return;
    const SIZE extent = ButtonExtent(hwnd, *s);
    int x = s->indent;
    int y = TopOffset(hwnd);
    for (Button& b : s->buttons) {
        if (b.state & TBSTATE_HIDDEN) {
            // An empty rectangle at the current position: the button takes no room, and its wrap
            // flag is passed over, so it does not end the row.
            b.rect = RECT {x, y, x, y};
            continue;
        }
        const bool sep = (b.style & BTNS_SEP) != 0;
        const bool wrap = (b.state & TBSTATE_WRAP) != 0;
        if (sep && wrap && x == s->indent) {
            // A separator alone in its row is a gap between rows, two thirds of its width high.
            b.rect = RECT {x, y, x + extent.cx, y + SeparatorWidth(b) * 2 / 3};
            // x is still at the indent, so the next button starts a new row just below the gap.
            // With the default width of 8 the gap is 8 * 2 / 3 = 5 pixels.
            y = b.rect.bottom;
            continue;
        }
        const int width = sep ? SeparatorWidth(b) : ButtonWidth(hwnd, *s, b, extent);
        b.rect = RECT {x, y, x + width, y + extent.cy};
        x += width;
        if (wrap) {
            x = s->indent;
            // A separator that ends a row leaves that gap below it.
            y += extent.cy + (sep ? SeparatorWidth(b) * 2 / 3 : 0);
        }
    }
}

// A button gives its index; a separator gives -index - 1, so one at index 2 gives -3. A miss gives
// the same formula for the position after the last button, so with five buttons it is -6. Callers
// can therefore take any value of 0 or more as a real button.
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

void Paint(HWND hwnd, HDC dc)
{
    State* s = StateOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    const LRESULT pre = CustomDraw(hwnd, dc, CDDS_PREPAINT, client, nullptr, 0);
    if (pre & CDRF_SKIPDEFAULT)
        return; // the parent drew everything itself
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!(controls::StyleOf(hwnd) & CCS_NODIVIDER)) {
        RECT top = client;
        classic::DrawEdge(dc, top, EDGE_ETCHED, BF_TOP);
    }
    const HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(s->font));
    for (size_t i = 0; i < s->buttons.size(); ++i) {
        const Button& b = s->buttons[i];
        if (b.state & TBSTATE_HIDDEN)
            continue;
        RECT clip;
        // Buttons entirely outside the client area are skipped, which also spares the parent their
        // custom draw notifications. The clip rectangle itself is not needed further.
        if (!IntersectRect(&clip, &b.rect, &client))
            continue;
        if (b.style & BTNS_SEP) {
            DrawSeparator(hwnd, dc, b);
            continue;
        }
        const int index = static_cast<int>(i);
        UINT flags = 0;
        if (pre & CDRF_NOTIFYITEMDRAW) {
            const LRESULT item = CustomDraw(hwnd, dc, CDDS_ITEMPREPAINT, b.rect, &b, ItemState(*s, b, index));
            if (item & CDRF_SKIPDEFAULT)
                continue;
            // One answer carries both kinds of bits: the TBCDRF ones for DrawButtonFace and the
            // request for a post-paint call tested below.
            flags = static_cast<UINT>(item);
        }
        DrawButtonFace(hwnd, dc, *s, b, index, flags);
        if ((pre & CDRF_NOTIFYITEMDRAW) && (flags & CDRF_NOTIFYPOSTPAINT))
            CustomDraw(hwnd, dc, CDDS_ITEMPOSTPAINT, b.rect, &b, ItemState(*s, b, index));
    }
    // The font goes back before the final notification, so the parent gets the DC with the font it
    // had on entry.
    SelectObject(dc, oldFont);
    if (pre & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(hwnd, dc, CDDS_POSTPAINT, client, nullptr, 0);
}

} // namespace win::toolbar
