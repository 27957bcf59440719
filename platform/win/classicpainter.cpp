// The classic look's painter: edges, frame-control pieces and Marlett glyphs, all in the system colours.
#include "win/classicpainter.h"

#include "win/gdi.h"
#include "win/imagelist.h"
#include "win/sysparams.h"

#include <algorithm>

namespace win::classic {
namespace {

// An empty or inverted rectangle draws nothing, so DrawEdge can shrink a tiny rectangle past zero
// and still call this.
void Fill(HDC dc, int left, int top, int right, int bottom, int sysColor)
{
    if (right <= left || bottom <= top)
        return;
    const RECT r { left, top, right, bottom };
    ::FillRect(dc, &r, GetSysColorBrush(sysColor));
}

// One ring of an edge: top and left in one colour, then bottom and right (over the corners) in the other.
void Ring(HDC dc, const RECT& r, UINT flags, int topLeft, int bottomRight)
{
    if (flags & BF_TOP)
        Fill(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    if (flags & BF_LEFT)
        Fill(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    if (flags & BF_BOTTOM)
        Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (flags & BF_RIGHT)
        Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// Only the sides that were drawn move in, so the inner ring runs right up to a side that has no
// edge.
void Shrink(RECT& r, UINT flags)
{
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_RIGHT)
        --r.right;
    if (flags & BF_BOTTOM)
        --r.bottom;
}

// Marlett is a symbol font whose pictures sit on ordinary character codes. A value outside the
// enum gives a blank.
char MarlettChar(MarlettGlyph glyph)
{
    switch (glyph) {
    case MarlettGlyph::Close: return 'r';
    case MarlettGlyph::Minimize: return '0';
    case MarlettGlyph::Maximize: return '1';
    case MarlettGlyph::Restore: return '2';
    case MarlettGlyph::Help: return 's';
    case MarlettGlyph::ArrowUp: return '5';
    case MarlettGlyph::ArrowDown: return '6';
    case MarlettGlyph::ArrowLeft: return '3';
    case MarlettGlyph::ArrowRight: return '4';
    case MarlettGlyph::Check: return 'a';
    case MarlettGlyph::SizeGrip: return 'o';
    }
    return ' ';
}

// A glyph in a square cell of size centred in rect.
void Glyph(HDC dc, const RECT& rect, MarlettGlyph glyph, int size, COLORREF color)
{
    // Zero must be refused, since CreateFont takes height 0 as a request for its default size.
    if (size <= 0)
        return;
    // The negative height asks for a character height of size pixels, not a cell height that
    // includes internal leading.
    HFONT font = CreateFont(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
    HGDIOBJ old = SelectObject(dc, font);
    const COLORREF oldColor = SetTextColor(dc, color);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    // A 13 pixel glyph in a 16 pixel wide rect starts (16 - 13) / 2 = 1 pixel in. If size exceeds
    // the rect, the cell sticks out beyond its edges.
    const int x = rect.left + (rect.right - rect.left - size) / 2;
    const int y = rect.top + (rect.bottom - rect.top - size) / 2;
    const char c = MarlettChar(glyph);
    TextOut(dc, x, y, &c, 1);
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    // The font must be out of the DC before it is deleted, and the caller gets its DC back with
    // the attributes it had.
    SelectObject(dc, old);
    DeleteObject(font);
}

// A glyph in the button text colour, or embossed grey when disabled.
void ButtonGlyph(HDC dc, RECT rect, MarlettGlyph glyph, int size, bool pushed, bool disabled)
{
    // rect is a copy, so the one pixel shift of a pressed button stays local.
    if (pushed)
        OffsetRect(&rect, 1, 1);
    if (disabled) {
        RECT shifted = rect;
        OffsetRect(&shifted, 1, 1);
        // The highlight copy goes first, so the shadow copy covers most of it and leaves a light
        // rim at the lower right.
        Glyph(dc, shifted, glyph, size, GetSysColor(COLOR_BTNHIGHLIGHT));
        Glyph(dc, rect, glyph, size, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    Glyph(dc, rect, glyph, size, GetSysColor(COLOR_BTNTEXT));
}

} // namespace

// Draws up to two one-pixel rings, the outer and then the inner, moving r in after each.
// EDGE_RAISED with BF_RECT on (0, 0, 20, 20) leaves the interior (2, 2, 18, 18).
void DrawEdge(HDC dc, RECT& rect, UINT edge, UINT flags)
{
    if (flags & BF_DIAGONAL)
        return;
    RECT r = rect;
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    // BF_MONO is tested before BF_FLAT and wins when both are set.
    if (flags & BF_MONO) {
        if (outer)
            Ring(dc, r, flags, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        if (outer)
            Shrink(r, flags);
        if (inner)
            Ring(dc, r, flags, COLOR_WINDOW, COLOR_WINDOW);
    } else if (flags & BF_FLAT) {
        if (outer)
            Ring(dc, r, flags, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        if (outer)
            Shrink(r, flags);
        if (inner)
            Ring(dc, r, flags, COLOR_BTNFACE, COLOR_BTNFACE);
    } else {
        // A raised ring is light at the top left and dark at the bottom right, a sunken one the
        // reverse. EDGE_ETCHED combines a sunken outer with a raised inner ring, which looks like
        // a groove.
        if (outer & BDR_RAISEDOUTER)
            Ring(dc, r, flags, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if (outer & BDR_SUNKENOUTER)
            Ring(dc, r, flags, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        // The outer ring's step inward has to come before the inner ring is drawn, or the inner
        // would land on top of the outer.
        if (outer)
            Shrink(r, flags);
        if (inner & BDR_RAISEDINNER)
            Ring(dc, r, flags, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        else if (inner & BDR_SUNKENINNER)
            Ring(dc, r, flags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if (inner)
        Shrink(r, flags);
    // Uses r after shrinking, so the fill does not touch the rings.
    if (flags & BF_MIDDLE)
        Fill(dc, r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
    // The caller's rectangle changes only on request; otherwise the interior is dropped.
    if (flags & BF_ADJUST)
        rect = r;
}

// The system draws this by XOR, so a second call with the same rectangle removes it.
void DrawFocusRect(HDC dc, const RECT& rect) { ::DrawFocusRect(dc, &rect); }

void DrawCaptionButton(HDC dc, const RECT& rect, CaptionButton kind, bool pushed, bool disabled)
{
    RECT r = rect;
    DrawEdge(dc, r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    MarlettGlyph glyph = MarlettGlyph::Close;
    switch (kind) {
    case CaptionButton::Close: glyph = MarlettGlyph::Close; break;
    case CaptionButton::Minimize: glyph = MarlettGlyph::Minimize; break;
    case CaptionButton::Maximize: glyph = MarlettGlyph::Maximize; break;
    case CaptionButton::Restore: glyph = MarlettGlyph::Restore; break;
    case CaptionButton::Help: glyph = MarlettGlyph::Help; break;
    }
    // A 16 by 14 button gets a glyph of 14 - 1 = 13 pixels, centred in the full rectangle and not
    // in the interior.
    const int size = std::min(rect.right - rect.left, rect.bottom - rect.top) - 1;
    ButtonGlyph(dc, rect, glyph, size, pushed, disabled);
}

void DrawScrollArrow(HDC dc, const RECT& rect, ScrollArrow kind, bool pushed, bool disabled)
{
    RECT r = rect;
    // A pressed arrow gets a flat edge, one shadow line around a face-coloured ring, instead of a
    // sunken one. The arrow's one pixel shift comes from ButtonGlyph.
    if (pushed)
        DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_FLAT);
    else
        DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    MarlettGlyph glyph = MarlettGlyph::ArrowUp;
    switch (kind) {
    case ScrollArrow::Up: glyph = MarlettGlyph::ArrowUp; break;
    case ScrollArrow::Down: glyph = MarlettGlyph::ArrowDown; break;
    case ScrollArrow::Left: glyph = MarlettGlyph::ArrowLeft; break;
    case ScrollArrow::Right: glyph = MarlettGlyph::ArrowRight; break;
    }
    // Leaves more room than the caption buttons do: a 16 pixel square gives an arrow of 13.
    const int size = std::min(rect.right - rect.left, rect.bottom - rect.top) - 3;
    ButtonGlyph(dc, rect, glyph, size, pushed, disabled);
}

void DrawScrollThumb(HDC dc, const RECT& rect)
{
    RECT r = rect;
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void DrawScrollTrack(HDC dc, const RECT& rect, bool pushed)
{
    // The 50 % pattern: alternate pixels of face and highlight (dark shadow when pressed).
    static const WORD bits[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
    // Each row takes one WORD because CreateBitmap expects rows padded to 16 bits, although only 8
    // pixels are used.
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    // A one-bit pattern brush has no colours of its own: its 0 bits take the DC's text colour and
    // its 1 bits the background colour. Both must be set before the fill.
    const COLORREF oldText = SetTextColor(dc, GetSysColor(pushed ? COLOR_3DDKSHADOW : COLOR_BTNFACE));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    ::FillRect(dc, &rect, brush);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    DeleteObject(brush);
    DeleteObject(pattern);
}

void DrawSizeGrip(HDC dc, const RECT& rect)
{
    // Three pairs of shadow diagonals, each with a highlight above it.
    const int size = std::min({ rect.right - rect.left, rect.bottom - rect.top, 12 });
    for (int group = 0; group < 3; ++group) {
        for (int k = 0; k < 3; ++k) {
            // d is both the diagonal's length and its distance from the bottom right corner: 1, 2,
            // 3, then 5, 6, 7, then 9, 10, 11. Distances 4 and 8 stay blank as gaps, and 1, 5 and
            // 9 are the highlights.
            const int d = group * 4 + k + 1;
            // A small rectangle loses the outer diagonals: with size 6 only 1, 2, 3, 5 and 6 are
            // drawn.
            if (d > size)
                continue;
            const int color = k == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
            for (int i = 0; i < d; ++i) {
                // Runs from (right - d, bottom - 1) up to (right - 1, bottom - d), one pixel at a
                // time.
                const int x = rect.right - d + i, y = rect.bottom - 1 - i;
                Fill(dc, x, y, x + 1, y + 1, color);
            }
        }
    }
}

void DrawCheckBox(HDC dc, const RECT& rect, bool checked, bool pushed, bool disabled)
{
    RECT r = rect;
    // BF_ADJUST turns r into the interior, which the fill and the check mark then use: a 13 pixel
    // box leaves 9.
    DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    Fill(dc, r.left, r.top, r.right, r.bottom, pushed || disabled ? COLOR_BTNFACE : COLOR_WINDOW);
    // The mark is 2 pixels larger than the interior, so in a 9 pixel interior its 11 pixel cell
    // starts at (9 - 11) / 2 = -1 and overlaps the edge by one pixel on each side.
    if (checked)
        Glyph(dc, r, MarlettGlyph::Check, std::min(r.right - r.left, r.bottom - r.top) + 2,
            GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
}

void DrawRadioButton(HDC dc, const RECT& rect, bool checked, bool pushed, bool disabled)
{
    // The circle takes the largest square that fits, placed at the top left of rect and not
    // centred.
    const int size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    const int left = rect.left, top = rect.top;
    // Draws one shaded ring: a full ellipse in the bottom right colour, then an arc in the top
    // left colour over half of it. A negative face leaves the inside unfilled, as 0 is itself a
    // valid system colour index.
    auto circle = [&](int inset, int topLeft, int bottomRight, int face) {
        HPEN penTL = CreatePen(PS_SOLID, 1, GetSysColor(topLeft));
        HPEN penBR = CreatePen(PS_SOLID, 1, GetSysColor(bottomRight));
        HBRUSH brush = face >= 0 ? GetSysColorBrush(face) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, penBR);
        const int l = left + inset, t = top + inset, r = left + size - inset, b = top + size - inset;
        Ellipse(dc, l, t, r, b);
        SelectObject(dc, penTL);
        // With the default counterclockwise direction, the arc runs from the top right corner's
        // direction over the top and left to the bottom left.
        Arc(dc, l, t, r, b, r, t, l, b);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        // Only the pens are deleted, after the old pen is back in the DC. The system owns the
        // colour brushes and the stock brush.
        DeleteObject(penTL);
        DeleteObject(penBR);
    };
    circle(0, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, -1);
    // Lies one pixel inside the first ring and also fills the face, so it has to come before the
    // dot.
    circle(1, COLOR_3DDKSHADOW, COLOR_3DLIGHT, pushed || disabled ? COLOR_BTNFACE : COLOR_WINDOW);
    if (checked) {
        // For size 13 the dot is 13 / 3 = 4 pixels wide and starts (13 - 4) / 2 = 4 pixels in. The
        // minimum of 2 keeps it visible in a tiny button.
        const int d = std::max(2, size / 3);
        const int l = left + (size - d) / 2, t = top + (size - d) / 2;
        HBRUSH dot = GetSysColorBrush(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        HGDIOBJ oldBrush = SelectObject(dc, dot);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        // With a null pen the ellipse comes out one pixel short at the right and bottom, which the
        // + 1 makes up for.
        Ellipse(dc, l, t, l + d + 1, t + d + 1);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
}

// Paints the frame and face only, and these look the same whether or not the button is disabled.
void DrawPushButton(HDC dc, const RECT& rect, bool pushed, bool disabled)
{
    RECT r = rect;
    DrawEdge(dc, r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    (void)disabled;
}

// The background mode is left to the caller and should be TRANSPARENT: in OPAQUE mode the second
// pass would paint over the highlight of the first.
void DrawDisabledText(HDC dc, const char* text, int length, const RECT& rect, UINT format)
{
    const COLORREF old = GetTextColor(dc);
    RECT shifted = rect;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawText(dc, text, length, &shifted, format);
    RECT r = rect;
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawText(dc, text, length, &r, format);
    SetTextColor(dc, old);
}

void DrawDisabledImage(HDC dc, HIMAGELIST list, int index, int x, int y)
{
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    // The sizes stay 0 if the list cannot give them, and then nothing is created or drawn.
    if (cx <= 0 || cy <= 0)
        return;
    // The image goes onto a key colour first, so its transparent parts stay apart from its dark ones.
    constexpr COLORREF key = RGB(255, 0, 255);
    const HDC mem = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
    const HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    const HBRUSH keyBrush = CreateSolidBrush(key);
    const RECT all {0, 0, cx, cy};
    ::FillRect(mem, &all, keyBrush);
    DeleteObject(keyBrush);
    // The transparent parts are skipped, so they keep the key colour and dark can tell them apart.
    ImageList_Draw(list, index, mem, 0, 0, ILD_TRANSPARENT);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    auto dark = [&](int px, int py) {
        const COLORREF c = GetPixel(mem, px, py);
        // The key colour needs its own test, as its sum of 510 is below the limit of 672. Mid grey
        // (128 each, 384) counts as dark and is drawn; near white (240 each, 720) is left out.
        return c != key && c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 224;
    };
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px)
            if (dark(px, py))
                SetPixelV(dc, x + px + 1, y + py + 1, light);
    // Runs after the highlight pass, so where both fall on one pixel the shadow wins.
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px)
            if (dark(px, py))
                SetPixelV(dc, x + px, y + py, shadow);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

void DrawEtchedLine(HDC dc, const RECT& rect, bool vertical)
{
    RECT line = rect;
    if (vertical) {
        // For a rect from 0 to 10 the line covers x 4 and 5. With BF_LEFT alone, DrawEdge puts the
        // outer ring's shadow in the first column and the inner ring's highlight in the second.
        line.left = (rect.left + rect.right) / 2 - 1;
        line.right = line.left + 2;
        DrawEdge(dc, line, EDGE_ETCHED, BF_LEFT);
        return;
    }
    line.top = (rect.top + rect.bottom) / 2 - 1;
    line.bottom = line.top + 2;
    DrawEdge(dc, line, EDGE_ETCHED, BF_TOP);
}

void DrawMarlettGlyph(HDC dc, const RECT& rect, MarlettGlyph glyph, COLORREF color)
{
    Glyph(dc, rect, glyph, std::min(rect.right - rect.left, rect.bottom - rect.top), color);
}

} // namespace win::classic

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    // GetObjectType returns 0 for a handle that is not a live GDI object, so a bad DC is turned
    // down before any drawing.
    if (!rect || !GetObjectType(static_cast<HGDIOBJ>(dc)))
        return FALSE;
    win::classic::DrawEdge(dc, *rect, edge, flags);
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state)
{
    using namespace win::classic;
    if (!rect || !GetObjectType(static_cast<HGDIOBJ>(dc)))
        return FALSE;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool disabled = (state & DFCS_INACTIVE) != 0;
    switch (type) {
    case DFC_CAPTION: {
        CaptionButton kind = CaptionButton::Close;
        // The low byte of state names the part, and the flags for pushed, inactive and checked lie
        // above it. DFCS_CAPTIONCLOSE is 0, which is the starting value of kind.
        switch (state & 0xFF) {
        case DFCS_CAPTIONMIN: kind = CaptionButton::Minimize; break;
        case DFCS_CAPTIONMAX: kind = CaptionButton::Maximize; break;
        case DFCS_CAPTIONRESTORE: kind = CaptionButton::Restore; break;
        case DFCS_CAPTIONHELP: kind = CaptionButton::Help; break;
        default: break;
        }
        DrawCaptionButton(dc, *rect, kind, pushed, disabled);
        return TRUE;
    }
    case DFC_SCROLL: {
        const UINT part = state & 0xFF;
        // DrawSizeGrip paints only its diagonals, so the background is filled first.
        if (part == DFCS_SCROLLSIZEGRIP || part == DFCS_SCROLLSIZEGRIPRIGHT) {
            ::FillRect(dc, rect, GetSysColorBrush(COLOR_BTNFACE));
            DrawSizeGrip(dc, *rect);
            return TRUE;
        }
        ScrollArrow kind = ScrollArrow::Up;
        switch (part) {
        case DFCS_SCROLLDOWN:
        // A combo box button shows the same arrow as scroll down.
        case DFCS_SCROLLCOMBOBOX: kind = ScrollArrow::Down; break;
        case DFCS_SCROLLLEFT: kind = ScrollArrow::Left; break;
        case DFCS_SCROLLRIGHT: kind = ScrollArrow::Right; break;
        default: break;
        }
        DrawScrollArrow(dc, *rect, kind, pushed, disabled);
        return TRUE;
    }
    case DFC_BUTTON: {
        const UINT part = state & 0xFF;
        const bool checked = (state & DFCS_CHECKED) != 0;
        // The part is tested bit by bit, push button first. DFCS_BUTTONCHECK is 0 and has no bit
        // to test, so it falls through to the check box.
        if (part & DFCS_BUTTONPUSH)
            DrawPushButton(dc, *rect, pushed, disabled);
        else if (part & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE))
            DrawRadioButton(dc, *rect, checked, pushed, disabled);
        else
            DrawCheckBox(dc, *rect, checked, pushed, disabled);
        return TRUE;
    }
    case DFC_MENU: {
        MarlettGlyph glyph = MarlettGlyph::ArrowRight;
        if ((state & 0xFF) == DFCS_MENUCHECK)
            glyph = MarlettGlyph::Check;
        DrawMarlettGlyph(dc, *rect, glyph, GetSysColor(COLOR_MENUTEXT));
        return TRUE;
    }
    default: break;
    }
    // Reached only for a type not handled above, with nothing drawn.
    return FALSE;
}
