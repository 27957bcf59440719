// Painting the tool bar: custom draw asked first for the whole bar, then per button; each button drawn in the
// rectangle Layout gave it (ToolbarLayout.cpp).
#include "win/classicpainter.h"
#include "win/syscontrols/toolbarimpl.h"

#include <algorithm>

namespace win::toolbar {

namespace {

// Picks the image list in order: a disabled button takes disabledImages, a hot one hotImages, and
// either falls back to the normal list when its own is missing. derivedDisabled comes back true
// only when a disabled button ends up with the normal list, which tells DrawImage to draw the
// disabled look itself.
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

int ImageIndex(HWND hwnd, const Button& b)
{
    if (b.image != I_IMAGECALLBACK)
        return b.image;
    NMTBDISPINFO nm {};
    nm.dwMask = TBNF_IMAGE;
    nm.idCommand = b.id;
    nm.lParam = b.data;
    // Preset so that an unanswered request reads as no image: I_IMAGENONE is negative, and
    // DrawImage draws nothing for a negative index. The answer is not stored in the button, so the
    // next paint asks again.
    nm.iImage = I_IMAGENONE;
    SendNotify(hwnd, TBN_GETDISPINFO, &nm.hdr);
    return nm.iImage;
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
    // With text below it the picture sits 3 pixels under the top edge; in list style or without
    // text it is centred vertically. A 16-pixel image in a 40-pixel-high button without text
    // starts 12 pixels down.
    int y = (list_ || b.text.empty()) ? rc.top + (rc.bottom - rc.top - cy) / 2 : rc.top + 3;
    if (HasSplitArrow(s, b) && !list_)
        x -= kSplitArrowWidth / 2;
    if (offset) {
        ++x;
        ++y;
    }
    if (derived)
        classic::DrawDisabledImage(dc, list, index, x, y);
    else
        ImageList_Draw(list, index, dc, x, y, ILD_TRANSPARENT);
}

void DrawLabel(HWND hwnd, HDC dc, const State& s, const Button& b, RECT rc, bool offset)
{
    if (b.text.empty())
        return;
    // These offsets clear the picture DrawImage placed 3 pixels in. With images as large as
    // bitmapSize, adding 5 to the width leaves a 2-pixel gap beside the picture, and adding 4 to
    // the height leaves 1 pixel below it.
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
        classic::DrawDisabledText(dc, b.text.c_str(), static_cast<int>(b.text.size()), rc, fmt);
        return;
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &rc, fmt);
}

void DrawSeparator(HWND hwnd, HDC dc, const Button& b)
{
    // Only a flat bar shows a line; elsewhere the separator is just the space Layout gave it.
    if (!(controls::StyleOf(hwnd) & TBSTYLE_FLAT))
        return;
    const RECT& r = b.rect;
    // A separator alone in its row is a gap between rows: its line runs across.
    const bool across = r.bottom - r.top < r.right - r.left && (b.state & TBSTATE_WRAP);
    classic::DrawEtchedLine(dc, r, !across);
}

// Draws a triangle pointing down from three lines. LineTo leaves out its end point, so row 0
// covers cx - 2 to cx + 2, row 1 covers cx - 1 to cx + 1 and row 2 is the single pixel at cx.
void DrawDropArrow(HDC dc, const RECT& rc, bool enabled)
{
    const int cx = rc.left + (rc.right - rc.left) / 2;
    const int cy = rc.top + (rc.bottom - rc.top) / 2 - 1;
    const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const HGDIOBJ old = SelectObject(dc, pen);
    for (int row = 0; row < 3; ++row) {
        MoveToEx(dc, cx - 2 + row, cy + row, nullptr);
        LineTo(dc, cx + 3 - row, cy + row);
    }
    // The pen has to leave the device context before DeleteObject, because GDI objects must not be
    // deleted while selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawButtonFace(HWND hwnd, HDC dc, const State& s, const Button& b, int index, UINT cdFlags)
{
    const bool flat = (controls::StyleOf(hwnd) & TBSTYLE_FLAT) != 0;
    const bool pressed = (b.state & TBSTATE_PRESSED) != 0;
    const bool checked = (b.state & TBSTATE_CHECKED) != 0;
    // A disabled button at the hot index gets no hot look here, although ItemState still reports
    // CDIS_HOT for it.
    const bool hot = index == s.hot && (b.state & TBSTATE_ENABLED);
    RECT rc = b.rect;
    RECT face = rc;
    const bool split = HasSplitArrow(s, b);
    if (split)
        face.right -= kSplitArrowWidth;
    if (checked && !pressed && !hot)
        classic::DrawScrollTrack(dc, face, false); // the checked button's dither
    // A normal bar gives each button a raised or sunken edge. A flat bar draws an edge only for a
    // pressed, checked or hot button, and pressed or checked wins over hot.
    if (!(cdFlags & TBCDRF_NOEDGES)) {
        RECT edge = face;
        if (!flat)
            classic::DrawEdge(dc, edge, (pressed || checked) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        else if (pressed || checked)
            classic::DrawEdge(dc, edge, BDR_SUNKENOUTER, BF_RECT);
        else if (hot)
            classic::DrawEdge(dc, edge, BDR_RAISEDINNER, BF_RECT);
        // On a flat bar the arrow part gets its own edge only while hot or pressed, so a button
        // that is merely checked shows the sunken edge on its face alone.
        if (split && (!flat || hot || pressed)) {
            RECT arrow {face.right, rc.top, rc.right, rc.bottom};
            classic::DrawEdge(dc, arrow, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
    }
    const bool offset = (pressed || checked) && !(cdFlags & TBCDRF_NOOFFSET);
    DrawImage(hwnd, dc, s, b, face, hot, offset);
    DrawLabel(hwnd, dc, s, b, face, offset);
    if (b.style & BTNS_DROPDOWN) {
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

// Sends one NM_CUSTOMDRAW stage and returns the parent's answer for the caller to test as flags.
// For the stages of the whole bar b is null and dwItemSpec and lItemlParam stay zero; for a button
// dwItemSpec is its command id, not its index.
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

// A 2-pixel bar in the text colour at the marked button's left or right edge.
void DrawInsertMark(HDC dc, const State& s)
{
    // A negative index, or one past the last button, draws no mark.
    const int i = s.insertMark.iButton;
    if (i < 0 || static_cast<size_t>(i) >= s.buttons.size())
        return;
    const RECT& r = s.buttons[static_cast<size_t>(i)].rect;
    // The bar straddles the edge: a button whose left is 40 gets columns 39 and 40, and with
    // TBIMHT_AFTER one whose right is 60 gets columns 59 and 60.
    const int x = (s.insertMark.dwFlags & TBIMHT_AFTER) ? r.right - 1 : r.left - 1;
    const RECT mark {x, r.top, x + 2, r.bottom};
    FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
}

} // namespace

void Paint(HWND hwnd, HDC dc)
{
    State* s = StateOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    // This answer governs the rest of the paint: CDRF_NOTIFYITEMDRAW turns on the stages per
    // button, CDRF_NOTIFYPOSTPAINT the closing call.
    const LRESULT pre = CustomDraw(hwnd, dc, CDDS_PREPAINT, client, nullptr, 0);
    if (pre & CDRF_SKIPDEFAULT)
        return; // the parent drew everything itself
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!(controls::StyleOf(hwnd) & CCS_NODIVIDER)) {
        classic::DrawEtchedLine(dc, RECT {client.left, client.top, client.right, client.top + 2}, false);
    }
    // DrawLabel relies on the font selected here. The old one is put back after the loop because
    // the device context belongs to the caller.
    const HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(s->font));
    for (size_t i = 0; i < s->buttons.size(); ++i) {
        const Button& b = s->buttons[i];
        if (b.state & TBSTATE_HIDDEN)
            continue;
        RECT clip;
        if (!IntersectRect(&clip, &b.rect, &client))
            continue;
        // Separators leave the loop before the custom draw step, so the parent gets no item stage
        // for them.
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
            // One value carries both kinds of answer: the TBCDRF bits that DrawButtonFace reads
            // and the CDRF_NOTIFYPOSTPAINT tested after it. A button answered with
            // CDRF_SKIPDEFAULT gets neither the default drawing nor the post-paint stage.
            flags = static_cast<UINT>(item);
        }
        DrawButtonFace(hwnd, dc, *s, b, index, flags);
        if ((pre & CDRF_NOTIFYITEMDRAW) && (flags & CDRF_NOTIFYPOSTPAINT))
            CustomDraw(hwnd, dc, CDDS_ITEMPOSTPAINT, b.rect, &b, ItemState(*s, b, index));
    }
    SelectObject(dc, oldFont);
    // Drawn after the buttons so that their faces do not cover the mark.
    DrawInsertMark(dc, *s);
    if (pre & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(hwnd, dc, CDDS_POSTPAINT, client, nullptr, 0);
}

} // namespace win::toolbar
