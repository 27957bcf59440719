// Painting the tab control: the frame of the display area, then the tabs (or buttons), the current one last.
#include "win/syscontrols/tabimpl.h"

#include "win/classicpainter.h"
#include "win/imagelist.h"

namespace win::tab {

using controls::StyleOf;

namespace {

// Draws the control from back to front using the rects Layout computed. Paint refreshes the
// layout, fills the background, draws the frame, cuts the arrows out of the clip region and
// selects the font; PaintItem then draws one tab or button and relies on that font being in the
// dc. The current item is held back until the end because its enlarged tab must cover what was
// drawn before it.
void PaintItem(HWND hwnd, HDC dc, const TabState& s, int index)
{
    const TabItem& item = s.items[index];
    const bool selected = index == s.cur;
    RECT r = item.rect;
    if (IsButtons(hwnd)) {
        const bool down = selected || (item.state & TCIS_BUTTONPRESSED);
        RECT edge = r;
        classic::DrawEdge(dc, edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    } else {
        if (selected) {
            // Only this copy grows, so hit testing keeps using the plain rect.
            InflateRect(&r, kMargin, 0);
            if (IsBottom(hwnd))
                r.bottom += kMargin;
            else
                r.top -= kMargin;
        }
        // The chosen tab covers the frame's edge beneath it, so tab and page read as one surface.
        RECT edge = r;
        if (selected) {
            if (IsBottom(hwnd))
                edge.top -= 2;
            else
                edge.bottom += 2;
        }
        // The fill comes before the edge and wipes out the neighbours' borders and the frame line
        // where the chosen tab overlaps them.
        FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNFACE));
        // The side facing the page gets no edge.
        classic::DrawEdge(dc, edge, EDGE_RAISED, (IsBottom(hwnd) ? BF_BOTTOM : BF_TOP) | BF_LEFT | BF_RIGHT | BF_SOFT);
    }
    RECT content = r;
    InflateRect(&content, -s.padding.cx, 0);
    if (item.image >= 0 && s.images != nullptr) {
        const SIZE img = ImageSize(s);
        // Centred by height: top 2, bottom 26 and a 16 pixel image give y = 6.
        ImageList_Draw(s.images, item.image, dc, content.left, (r.top + r.bottom - img.cy) / 2, ILD_TRANSPARENT);
        content.left += img.cx + s.padding.cx / 2;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The image is already drawn, so just the text moves.
    if (selected && IsButtons(hwnd))
        OffsetRect(&content, 1, 1);
    DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &content,
             DT_SINGLELINE | DT_VCENTER | (item.image >= 0 && s.images ? DT_LEFT : DT_CENTER) | DT_END_ELLIPSIS);
    if (s.focused && index == s.focus && !(StyleOf(hwnd) & TCS_FOCUSNEVER)) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        classic::DrawFocusRect(dc, f);
    }
}

} // namespace

void Paint(HWND hwnd, HDC dc, TabState& s)
{
    // FrameRect and ArrowsRect read the state without laying out the tabs, so this must come
    // first.
    Layout(hwnd, s);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!IsButtons(hwnd)) {
        RECT frame = FrameRect(hwnd, s);
        classic::DrawEdge(dc, frame, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    if (s.overflow) {
        const RECT a = ArrowsRect(hwnd, s);
        // Excluded after the background and frame are drawn, so the clip holds back the tabs
        // alone.
        ExcludeClipRect(dc, a.left, a.top, a.right, a.bottom); // the arrows child paints there
    }
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i)
        if (i != s.cur)
            PaintItem(hwnd, dc, s, i);
    if (ValidIndex(s, s.cur))
        PaintItem(hwnd, dc, s, s.cur); // last: it overlaps its neighbours and the frame
    SelectObject(dc, old);
}

} // namespace win::tab
