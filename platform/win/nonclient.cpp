// Non-client geometry: frames, caption and buttons, menu bar, edges and scroll bars; the sizes behind
// WM_NCCALCSIZE, AdjustWindowRectEx and WM_NCHITTEST.
#include "win/nonclient.h"

#include "win/rect.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <set>

namespace win::nc {
namespace {

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A
// window with WS_BORDER alone has a border but no caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

bool HasThickFrame(DWORD style) { return (style & WS_THICKFRAME) != 0; }

// The first match wins, so the order is the precedence: a sizing frame beats a dialog frame, which
// beats a plain border. A captioned window without WS_THICKFRAME gets the dialog frame width.
int FrameWidth(DWORD style, DWORD exStyle)
{
    if (HasThickFrame(style))
        return GetSystemMetrics(SM_CXFRAME);
    if ((exStyle & WS_EX_DLGMODALFRAME) || HasCaption(style) || (style & WS_DLGFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

RECT Rect(LONG l, LONG t, LONG r, LONG b) { return RECT { l, t, r, b }; }

void LayoutCaptionButtons(Geometry& g, DWORD style, DWORD exStyle)
{
    const RECT& c = g.caption;
    const int bw = GetSystemMetrics(g.smallCaption ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    const int bh = GetSystemMetrics(g.smallCaption ? SM_CYSMSIZE : SM_CYSIZE) - 4;
    const LONG top = c.top + 2;
    // Without WS_SYSMENU there are no buttons and no icon; their rectangles stay empty, which
    // painting and hit testing take as absent.
    if (!(style & WS_SYSMENU))
        return;
    g.closeButton = Rect(c.right - 2 - bw, top, c.right - 2, top + bh);
    LONG x = g.closeButton.left - 2;
    // Either box style brings both buttons; ButtonDisabled later greys the one whose style is
    // missing. The help button takes the same place, so it appears only when neither box is laid
    // out.
    if (!g.smallCaption && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        g.maxButton = Rect(x - bw, top, x, top + bh);
        g.minButton = Rect(g.maxButton.left - bw, top, g.maxButton.left, top + bh);
    } else if (exStyle & WS_EX_CONTEXTHELP) {
        g.helpButton = Rect(x - bw, top, x, top + bh);
    }
    if (!g.smallCaption && !(exStyle & WS_EX_DLGMODALFRAME)) {
        const int icon = c.bottom - c.top;
        g.sysIcon = Rect(c.left, c.top, c.left + std::min(icon, GetSystemMetrics(SM_CXSIZE)), c.bottom);
    }
}

// The windows whose caption shows the active look. A handle that is not in the set counts as
// inactive, so a new window needs no entry.
std::set<HWND>& ActiveCaptions()
{
    static std::set<HWND> set;
    return set;
}

} // namespace

// Works inwards from the window rectangle: each part cuts its strip off "inside", and what remains
// is the client area. The order of the steps is therefore the nesting of the parts, and moving one
// changes where all the later ones lie.
Geometry Layout(DWORD style, DWORD exStyle, bool hasMenu, int width, int height, bool iconic, int menuHeight)
{
    Geometry g;
    width = std::max(width, 0);
    height = std::max(height, 0);
    g.window = Rect(0, 0, width, height);
    if (iconic) {
        // A minimised window is its caption bar.
        g.frame = GetSystemMetrics(SM_CXDLGFRAME);
        g.caption = Rect(g.frame, g.frame, width - g.frame, height - g.frame);
        // With the box and help styles masked out, a minimised window can have at most the close
        // button and the icon. g.smallCaption stays false here, so tool windows also get the
        // normal button size.
        LayoutCaptionButtons(g, style & ~static_cast<DWORD>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX), exStyle & ~WS_EX_CONTEXTHELP);
        g.client = Rect(0, 0, 0, 0);
        g.edgeOuter = g.client;
        return g;
    }
    g.frame = FrameWidth(style, exStyle);
    g.thickFrame = HasThickFrame(style);
    RECT inside = g.window;
    InflateRect(&inside, -g.frame, -g.frame);
    if (HasCaption(style)) {
        g.smallCaption = (exStyle & WS_EX_TOOLWINDOW) != 0;
        // The height includes the line under the caption: at 19, the caption rectangle is 18 high
        // and the next part starts 19 below its top. PaintCaption fills the line left over.
        const int height = GetSystemMetrics(g.smallCaption ? SM_CYSMCAPTION : SM_CYCAPTION);
        g.caption = Rect(inside.left, inside.top, inside.right, inside.top + height - 1);
        inside.top += height;
        LayoutCaptionButtons(g, style, exStyle);
    }
    // Child windows have no menu bar, whatever the caller passes.
    if (hasMenu && !(style & WS_CHILD)) {
        const int height = menuHeight > 0 ? menuHeight : GetSystemMetrics(SM_CYMENU); // menus: wrapped rows
        g.menuBar = Rect(inside.left, inside.top, inside.right, inside.top + height);
        inside.top += height;
    }
    g.edgeOuter = inside;
    g.edge = (exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : (exStyle & WS_EX_STATICEDGE) ? GetSystemMetrics(SM_CXBORDER) : 0;
    InflateRect(&inside, -g.edge, -g.edge);
    const int vw = GetSystemMetrics(SM_CXVSCROLL);
    const int hh = GetSystemMetrics(SM_CYHSCROLL);
    // Each bar is judged against the space before the other is taken off, and is left out when the
    // area is thinner than the bar itself.
    const bool vscroll = (style & WS_VSCROLL) && inside.right - inside.left >= vw;
    const bool hscroll = (style & WS_HSCROLL) && inside.bottom - inside.top >= hh;
    if (vscroll) {
        // The vertical bar stops above the horizontal one, and the horizontal one is laid out
        // after the width has shrunk, which leaves the corner square free for sizeBox.
        g.vscroll = Rect(inside.right - vw, inside.top, inside.right, inside.bottom - (hscroll ? hh : 0));
        inside.right -= vw;
    }
    if (hscroll) {
        g.hscroll = Rect(inside.left, inside.bottom - hh, inside.right, inside.bottom);
        inside.bottom -= hh;
    }
    if (vscroll && hscroll)
        g.sizeBox = Rect(g.vscroll.left, g.hscroll.top, g.vscroll.right, g.hscroll.bottom);
    // In a window smaller than its frame and edges the insets cross over. The client then becomes
    // empty at its left or top edge instead of having a negative size.
    inside.right = std::max(inside.right, inside.left);
    inside.bottom = std::max(inside.bottom, inside.top);
    g.client = inside;
    return g;
}

bool LayoutOf(HWND hwnd, Geometry& out)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    return w && LayoutAt(hwnd, w->Width(), w->Height(), out);
}

MenuBarHeightFunction& MenuBarHeightOf(); // below

// Menus: the bar's rows are counted at the bar's width, which the one-row layout gives.
bool LayoutAt(HWND hwnd, int width, int height, Geometry& out)
{
    // Two passes: the first lays out a one-row menu bar to learn its width, the second runs only
    // when the menus report another height for that width. The bar's width does not depend on its
    // height, so no third pass is needed. A reported height of 0 falls back to one row in Layout.
    const WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return false;
    const bool iconic = (w->style & WS_MINIMIZE) != 0;
    const bool hasMenu = w->menu != nullptr && !w->IsChild();
    out = Layout(w->style, w->exStyle, hasMenu, width, height, iconic);
    if (!hasMenu || iconic || !MenuBarHeightOf())
        return true;
    const int menuHeight = MenuBarHeightOf()(hwnd, out.menuBar.right - out.menuBar.left);
    if (menuHeight != out.menuBar.bottom - out.menuBar.top)
        out = Layout(w->style, w->exStyle, hasMenu, width, height, iconic, menuHeight);
    return true;
}

POINT WindowPoint(HWND hwnd, POINT screen)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    // A mirrored window counts x from its right edge. With the window from 100 to 300 on the
    // screen, x 299 becomes 0 and x 100 becomes 199; the extra 1 is there because the right edge
    // is exclusive.
    if (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        return POINT { r.right - 1 - screen.x, screen.y - r.top };
    return POINT { screen.x - r.left, screen.y - r.top };
}

// Tests the client first, then the frame ring, then the parts inside it. Absent parts are empty
// rectangles, which contain no point, so they need no check of their own.
LRESULT HitTest(HWND hwnd, const Geometry& g, POINT p)
{
    if (!PtInRect(&g.window, p))
        return HTNOWHERE;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    if (style & WS_MINIMIZE)
        return HTCAPTION;
    if (PtInRect(&g.client, p))
        return HTCLIENT;
    RECT inside = g.window;
    InflateRect(&inside, -g.frame, -g.frame);
    if (!PtInRect(&inside, p)) {
        // A frame that cannot size the window answers HTBORDER, so no sizing starts from it; a
        // maximised window counts as such even with a thick frame.
        if (!g.thickFrame || (style & WS_MAXIMIZE))
            return HTBORDER;
        const LONG w = g.window.right;
        const LONG h = g.window.bottom;
        // Corners reach along the sides beyond the frame's own width so they are easier to grab.
        // With a frame of 4 and SM_CXSIZE 18, corner is 22: in a 200 by 100 window (2, 10) is
        // HTTOPLEFT, (2, 50) is HTLEFT and (30, 98) is HTBOTTOM.
        const int corner = GetSystemMetrics(SM_CXSIZE) + g.frame;
        const bool left = p.x < g.frame;
        const bool right = p.x >= w - g.frame;
        const bool top = p.y < g.frame;
        if (left || right) {
            if (p.y < corner)
                return left ? HTTOPLEFT : HTTOPRIGHT;
            if (p.y >= h - corner)
                return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
            return left ? HTLEFT : HTRIGHT;
        }
        // The point is in the ring but on neither side, so it lies at the top or the bottom and
        // "not top" means bottom.
        if (p.x < corner)
            return top ? HTTOPLEFT : HTBOTTOMLEFT;
        if (p.x >= w - corner)
            return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
        return top ? HTTOP : HTBOTTOM;
    }
    if (PtInRect(&g.caption, p)) {
        if (PtInRect(&g.closeButton, p))
            return HTCLOSE;
        if (PtInRect(&g.maxButton, p))
            return HTMAXBUTTON;
        if (PtInRect(&g.minButton, p))
            return HTMINBUTTON;
        if (PtInRect(&g.helpButton, p))
            return HTHELP;
        if (PtInRect(&g.sysIcon, p))
            return HTSYSMENU;
        return HTCAPTION;
    }
    if (PtInRect(&g.menuBar, p))
        return HTMENU;
    if (PtInRect(&g.vscroll, p))
        return HTVSCROLL;
    if (PtInRect(&g.hscroll, p))
        return HTHSCROLL;
    if (PtInRect(&g.sizeBox, p))
        return g.thickFrame && !(style & WS_MAXIMIZE) ? HTGROWBOX : HTBORDER;
    // What is left are the strips that belong to no part, such as the line under the caption and
    // the client edge.
    return HTBORDER;
}

bool CaptionActive(HWND hwnd) { return ActiveCaptions().count(hwnd) != 0; }

void SetCaptionActive(HWND hwnd, bool active)
{
    auto& set = ActiveCaptions();
    // Forget windows that are gone, so the set stays small.
    for (auto it = set.begin(); it != set.end();)
        it = IsWindow(*it) ? std::next(it) : set.erase(it);
    if (active)
        set.insert(hwnd);
    else
        set.erase(hwnd);
}

namespace {

MenuBarPainter& MenuPainter()
{
    static MenuBarPainter painter;
    return painter;
}

MenuCommandHandler& MenuHandler()
{
    static MenuCommandHandler handler;
    return handler;
}

} // namespace

void SetMenuBarPainter(MenuBarPainter painter) { MenuPainter() = std::move(painter); }
void SetMenuCommandHandler(MenuCommandHandler handler) { MenuHandler() = std::move(handler); }

bool RunMenuCommand(HWND hwnd, WPARAM command, LPARAM lParam)
{
    // An empty std::function throws when called, so it is tested first; with no handler registered
    // the command counts as not handled.
    return MenuHandler() && MenuHandler()(hwnd, command, lParam);
}

MenuBarPainter CurrentMenuBarPainter() { return MenuPainter(); }

// Menus: the bar's height function.
MenuBarHeightFunction& MenuBarHeightOf()
{
    // Created on first use, so a setter called while other static objects are being built still
    // finds it ready.
    static MenuBarHeightFunction function;
    return function;
}

void SetMenuBarHeightFunction(MenuBarHeightFunction function) { MenuBarHeightOf() = std::move(function); }

} // namespace win::nc

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
        return FALSE;
    // Scroll bars are not counted, as documented.
    const DWORD style = dwStyle & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE);
    // Lays out a sample window and reads the insets off its client rectangle; the size only has to
    // be large enough that nothing is clamped. With a frame of 4 and a caption height of 19, the
    // client is 4, 23, 996, 996, so a rectangle of 0, 0, 100, 100 becomes -4, -23, 104, 104. A
    // menu counts as one row.
    const int size = 1000;
    const win::nc::Geometry g = win::nc::Layout(style, dwExStyle, bMenu != FALSE, size, size, false);
    lpRect->left -= g.client.left;
    lpRect->top -= g.client.top;
    lpRect->right += size - g.client.right;
    lpRect->bottom += size - g.client.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) { return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0); }
