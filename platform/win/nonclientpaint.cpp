// Non-client painting in the classic look: frames, the gradient caption with icon, text and buttons, edges,
// the menu-bar strip and the scroll bars; and where minimised windows lie.
#include "win/nonclient.h"

#include "win/classicpainter.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/inputinternal.h"
#include "win/rect.h"
#include "win/scrollbarimpl.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace win::nc {
namespace {

// Each of the two fonts is created on first use and kept for later calls, so callers must not
// delete the one they get. A failed creation leaves null and is tried again at the next call.
HFONT CaptionFont(bool small)
{
    static HFONT normal = nullptr;
    static HFONT smallFont = nullptr;
    HFONT& font = small ? smallFont : normal;
    if (!font) {
        LOGFONT lf {};
        lf.lfHeight = -11;
        lf.lfWeight = small ? FW_NORMAL : FW_BOLD;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Tahoma");
        font = CreateFontIndirect(&lf);
    }
    return font;
}

// Blends each channel in whole numbers: num 0 gives a, num equal to den gives b. A channel going
// from 10 to 110 at 1 of 4 becomes 35. den must not be 0.
COLORREF Mix(COLORREF a, COLORREF b, int num, int den)
{
    auto part = [&](BYTE x, BYTE y) { return static_cast<BYTE>(x + (static_cast<int>(y) - x) * num / den); };
    return RGB(part(GetRValue(a), GetRValue(b)), part(GetGValue(a), GetGValue(b)), part(GetBValue(a), GetBValue(b)));
}

void FillSolid(HDC dc, const RECT& r, COLORREF color)
{
    // Uses the stock DC brush with a colour set on the DC, so no brush has to be created and
    // deleted for each fill.
    SetDCBrushColor(dc, color);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// The caption's left-to-right gradient: one row of pixels, each column's colour mixed by its position, stretched
// down the caption in one blit.
void PaintGradient(HDC dc, const RECT& r, COLORREF from, COLORREF to)
{
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return;
    std::vector<DWORD> row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Dividing by width - 1 makes the last column exactly the end colour; the lower bound of 1
        // avoids a division by zero in a caption one pixel wide.
        const COLORREF c = Mix(from, to, x, std::max(width - 1, 1));
        // A 32-bit DIB pixel has red in the high byte and blue in the low one, the reverse of a
        // COLORREF, so the channels are put together anew.
        row[static_cast<size_t>(x)] = (DWORD { GetRValue(c) } << 16) | (DWORD { GetGValue(c) } << 8) | GetBValue(c);
    }
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, r.left, r.top, width, height, 0, 0, width, 1, row.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// The window's own small icon comes first, then its class's small icon, then the big ones in the
// same order, and last the system's application icon. Only a stale handle gives null.
HICON SmallIconOf(HWND hwnd)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return nullptr;
    if (w->iconSmall)
        return w->iconSmall;
    if (w->cls && w->cls->iconSmall)
        return w->cls->iconSmall;
    if (w->iconBig)
        return w->iconBig;
    if (w->cls && w->cls->icon)
        return w->cls->icon;
    return LoadIcon(nullptr, IDI_APPLICATION);
}

void PaintFrame(HDC dc, const Geometry& g, bool active)
{
    RECT r = g.window;
    if (g.frame <= 0)
        return;
    // A frame as thin as a plain border has no room for a raised edge, so it is a single line in
    // the window-frame colour.
    if (g.frame == GetSystemMetrics(SM_CXBORDER)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    }
    classic::DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    const COLORREF fill = g.thickFrame ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                       : GetSysColor(COLOR_3DFACE);
    SetDCBrushColor(dc, fill);
    // The raised edge takes the outer two pixels and BF_ADJUST shrinks r past them, so the count
    // starts at 2. A frame of 4 gets two filled rings, each one pixel wide. Only sizing frames
    // change colour with activation.
    for (int i = 2; i < g.frame; ++i) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        InflateRect(&r, -1, -1);
    }
}

void PaintEdges(HDC dc, const Geometry& g)
{
    if (g.edge == 0)
        return;
    RECT r = g.edgeOuter;
    // Layout stores SM_CXEDGE for a client edge and SM_CXBORDER for a static one; the test for 2
    // tells them apart, so it has to agree with those metrics.
    classic::DrawEdge(dc, r, g.edge == 2 ? EDGE_SUNKEN : BDR_SUNKENOUTER, BF_RECT);
}

void PaintMenuBar(HWND hwnd, HDC dc, const Geometry& g)
{
    if (IsRectEmpty(&g.menuBar))
        return;
    // Works on a copy of the painter, so replacing the registered one during the call does not
    // destroy the one that is running.
    if (const MenuBarPainter painter = CurrentMenuBarPainter()) {
        painter(hwnd, dc, g.menuBar);
        return;
    }
    FillRect(dc, &g.menuBar, GetSysColorBrush(COLOR_MENU));
}

void PaintSizeBox(HDC dc, const Geometry& g, DWORD style)
{
    if (IsRectEmpty(&g.sizeBox))
        return;
    FillRect(dc, &g.sizeBox, GetSysColorBrush(COLOR_3DFACE));
    // The grip is shown under the same conditions in which HitTest answers HTGROWBOX, a thick
    // frame and no maximised state, so the two should be changed together.
    if (g.thickFrame && !(style & WS_MAXIMIZE) && g.sizeBox.right == g.client.right + GetSystemMetrics(SM_CXVSCROLL))
        classic::DrawSizeGrip(dc, g.sizeBox);
}

// The maximize button turns into the restore button while the window is maximised, although its
// hit code stays HTMAXBUTTON. Hits not listed here draw as the help button.
classic::CaptionButton ButtonKind(HWND hwnd, LRESULT hit)
{
    switch (hit) {
    case HTCLOSE:
        return classic::CaptionButton::Close;
    case HTMINBUTTON:
        return IsIconic(hwnd) ? classic::CaptionButton::Restore : classic::CaptionButton::Minimize;
    case HTMAXBUTTON:
        return IsZoomed(hwnd) ? classic::CaptionButton::Restore : classic::CaptionButton::Maximize;
    default:
        return classic::CaptionButton::Help;
    }
}

// Affects only the look: Layout places both box buttons when the window has either style, and the
// one without its style is drawn greyed. HitTest does not ask this function.
bool ButtonDisabled(HWND hwnd, LRESULT hit)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    switch (hit) {
    case HTCLOSE:
        return (GetClassLong(hwnd, GCL_STYLE) & CS_NOCLOSE) != 0;
    case HTMINBUTTON:
        return !(style & WS_MINIMIZEBOX);
    case HTMAXBUTTON:
        return !(style & WS_MAXIMIZEBOX);
    default:
        return false;
    }
}

// The pointer leads into g, so it is valid only as long as that geometry lives. Null means the hit
// is not a caption button.
const RECT* ButtonRect(const Geometry& g, LRESULT hit)
{
    switch (hit) {
    case HTCLOSE:
        return &g.closeButton;
    case HTMINBUTTON:
        return &g.minButton;
    case HTMAXBUTTON:
        return &g.maxButton;
    case HTHELP:
        return &g.helpButton;
    default:
        return nullptr;
    }
}

// Shared by the full caption painting and by the single button redrawn during a press. A button
// that was not laid out has an empty rectangle and is skipped.
void PaintButton(HWND hwnd, HDC dc, const Geometry& g, LRESULT hit, bool pushed)
{
    const RECT* r = ButtonRect(g, hit);
    if (!r || IsRectEmpty(r))
        return;
    classic::DrawCaptionButton(dc, *r, ButtonKind(hwnd, hit), pushed, ButtonDisabled(hwnd, hit));
}

} // namespace

// Paints from back to front: gradient, line, icon, text, buttons. The gradient covers the whole
// caption, so the other parts must come after it.
void PaintCaption(HWND hwnd, HDC dc, const Geometry& g)
{
    if (IsRectEmpty(&g.caption))
        return;
    const bool active = CaptionActive(hwnd);
    const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    PaintGradient(dc, g.caption, from, to);
    // Fills the row that Layout leaves between the caption and the next part. A minimised window's
    // layout has no such row; the frame lies there instead.
    if (!IsIconic(hwnd)) {
        const RECT line { g.caption.left, g.caption.bottom, g.caption.right, g.caption.bottom + 1 };
        FillSolid(dc, line, GetSysColor(COLOR_3DFACE));
    }
    LONG textLeft = g.caption.left + 2;
    if (!IsRectEmpty(&g.sysIcon)) {
        const int size = GetSystemMetrics(SM_CXSMICON);
        // Centres the icon vertically. For an icon of 16 in a rectangle from 4 to 22, y is 4 + (18
        // - 16) / 2 = 5; with the left edge at 4, the text then starts at 4 + 1 + 16 + 2 = 23.
        const int y = g.sysIcon.top + (g.sysIcon.bottom - g.sysIcon.top - size) / 2;
        if (HICON icon = SmallIconOf(hwnd))
            DrawIconEx(dc, g.sysIcon.left + 1, y, icon, size, size, 0, nullptr, DI_NORMAL);
        textLeft = g.sysIcon.left + 1 + size + 2;
    }
    LONG textRight = g.caption.right - 2;
    // The text ends 2 pixels before the leftmost button that exists, whichever that is, so it
    // never runs under one.
    for (const RECT* b : { &g.closeButton, &g.maxButton, &g.minButton, &g.helpButton })
        if (!IsRectEmpty(b))
            textRight = std::min(textRight, b->left - 2);
    char text[512];
    // A title longer than the buffer is cut to 511 bytes plus the terminator. No text is drawn
    // when the title is empty or the buttons leave no room.
    const int length = GetWindowText(hwnd, text, sizeof text);
    if (length > 0 && textRight > textLeft) {
        RECT tr { textLeft, g.caption.top, textRight, g.caption.bottom };
        // The old font is selected back below, since the cached one must not stay in a DC that is
        // about to be released.
        HGDIOBJ old = SelectObject(dc, CaptionFont(g.smallCaption));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(dc, text, length, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    for (const LRESULT hit : { HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP })
        PaintButton(hwnd, dc, g, hit, false);
}

namespace {

// Paints into the window DC with the frame's geometry; nothing when the window has no frame to lay out.
template <typename Paint>
void InWindowDC(HWND hwnd, Paint paint)
{
    Geometry g;
    if (!LayoutOf(hwnd, g))
        return;
    // The DC is taken only after the layout has succeeded and is released here, so the paint
    // callbacks must neither keep nor release it.
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    paint(dc, g);
    ReleaseDC(hwnd, dc);
}

} // namespace

void PaintNonClient(HWND hwnd)
{
    InWindowDC(hwnd, [hwnd](HDC dc, const Geometry& g) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        PaintFrame(dc, g, CaptionActive(hwnd));
        PaintCaption(hwnd, dc, g);
        // A minimised window is only a frame and a caption; its layout leaves the menu bar, edges
        // and scroll bars empty.
        if (!(style & WS_MINIMIZE)) {
            PaintMenuBar(hwnd, dc, g);
            PaintEdges(dc, g);
            sb::PaintWindowScrollBars(hwnd, dc, g);
            PaintSizeBox(dc, g, style);
        }
    });
}

void PaintCaptionButton(HWND hwnd, LRESULT hit, bool pushed)
{
    InWindowDC(hwnd, [&](HDC dc, const Geometry& g) { PaintButton(hwnd, dc, g, hit, pushed); });
}

} // namespace win::nc

namespace win {

// Finds the place for a minimised window: slots run from the bottom-left corner to the right, then
// row by row upwards, and the first one that touches no other minimised window is taken.
RECT MinimizedSlotRect(HWND hwnd)
{
    const int width = GetSystemMetrics(SM_CXMINIMIZED);
    const int height = GetSystemMetrics(SM_CYMINIMIZED);
    const SIZE desktop = DesktopSize();
    std::vector<RECT> taken;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        RECT r;
        // The window itself is left out, so its present place does not block the slot it could
        // keep. The others count by their real rectangles, so one dragged off the grid blocks each
        // slot it overlaps.
        if (w != hwnd && IsIconic(w) && GetWindowRect(w, &r))
            taken.push_back(r);
    }
    // At least one slot per row, even when the desktop is narrower than a minimised window; this
    // also keeps the division by perRow valid.
    const int perRow = std::max(1, static_cast<int>(desktop.cx / std::max(width, 1)));
    for (int slot = 0;; ++slot) {
        const int row = slot / perRow;
        const LONG left = (slot % perRow) * width;
        // On a desktop of 1024 by 768 with slots of 160 by 24, perRow is 6, so slot 7 is in row 1
        // at left 160 and top 768 - 48 = 720.
        const LONG top = desktop.cy - (row + 1) * height;
        const RECT r { left, top, left + width, top + height };
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const RECT& t) {
            RECT both;
            return IntersectRect(&both, &t, &r) != FALSE;
        });
        // The first slot above the top of the desktop is accepted even if it is taken, which ends
        // the search when the desktop is full.
        if (free || top < 0)
            return r;
    }
}

} // namespace win
