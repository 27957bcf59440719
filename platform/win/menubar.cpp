// The menu bar in a window's non-client area (rows that wrap, the classic look), the system menu, and the drawing
// the bar and the pop-up windows share.
#include "win/menuimpl.h"

#include "win/classicpainter.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/nonclient.h"
#include "win/rect.h"
#include "win/sysparams.h"

#include <algorithm>
#include <map>

namespace win::menu {
namespace {

constexpr int kBarPadding = 6; // each side of a bar item's text

// selected is an index into the bar menu's items, -1 for none. PaintBar applies open to the
// selected item alone, so open with selected at -1 shows nothing.
struct BarState {
    int selected = -1;
    bool open = false;
};

std::map<HWND, BarState>& BarStates()
{
    // Built on first use, so code that runs before main can reach it whatever the order of static
    // initialisation. The other two maps work the same way.
    static std::map<HWND, BarState> states;
    return states;
}

// The bar's rows as last laid out: hit testing and painting ask for them often, and they change only with the
// width, SetMenu and DrawMenuBar (as documented, a changed bar shows after DrawMenuBar).
struct BarLayout {
    // The menu and the width are the key of the cache: LayoutBar reuses the height when both still
    // match, and computes the rows again otherwise.
    HMENU menu = nullptr;
    int width = 0;
    int height = 0;
};

std::map<HWND, BarLayout>& BarLayouts()
{
    static std::map<HWND, BarLayout> layouts;
    return layouts;
}

// The map owns these menus: an entry's menu is destroyed when its window is gone or when
// GetSystemMenu is called with bRevert.
std::map<HWND, HMENU>& SystemMenus()
{
    static std::map<HWND, HMENU> menus;
    return menus;
}

// Windows that are gone leave their system menu copies behind; they are dropped with the next look-up.
void SweepDeadWindows()
{
    auto& menus = SystemMenus();
    for (auto it = menus.begin(); it != menus.end();) {
        if (IsWindow(it->first)) {
            ++it;
            continue;
        }
        // The handle is destroyed while the iterator is still valid; erase then hands back the
        // next entry, since the erased iterator must not be advanced.
        DestroyMenu(it->second);
        it = menus.erase(it);
    }
    auto& states = BarStates();
    for (auto it = states.begin(); it != states.end();)
        it = IsWindow(it->first) ? std::next(it) : states.erase(it);
    auto& layouts = BarLayouts();
    for (auto it = layouts.begin(); it != layouts.end();)
        it = IsWindow(it->first) ? std::next(it) : layouts.erase(it);
}

// Drops one '&' and keeps the character after it, so "&File" gives "File" and "A&&B" gives "A&B".
// An '&' at the very end has nothing to mark and is kept.
std::string StripPrefixes(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// A null handle or a failing GetObject gives 0 by 0, which leaves such an item just its padding as
// width.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm {};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm))
        return SIZE { 0, 0 };
    return SIZE { bm.bmWidth, bm.bmHeight };
}

// The bitmaps the bar draws itself (an MDI frame's maximised child: its system icon and its caption buttons).
enum class Magic { none, systemIcon, restore, minimize, close };

// These items carry a small number where others carry a bitmap handle, so the value is compared
// and not passed to GDI. A value outside the list is taken for a real bitmap.
Magic MagicOf(const Item& item)
{
    if (!(item.type & MFT_BITMAP))
        return Magic::none;
    switch (reinterpret_cast<intptr_t>(item.bitmap)) {
    case 1:
        return Magic::systemIcon;
    case 2:
        return Magic::restore;
    case 3:
    case 7:
        return Magic::minimize;
    case 5:
    case 6:
        return Magic::close;
    default:
        return Magic::none;
    }
}

SIZE MagicSize(Magic magic)
{
    if (magic == Magic::systemIcon)
        return SIZE { GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON) };
    return SIZE { GetSystemMetrics(SM_CXMENUSIZE) - 2, GetSystemMetrics(SM_CYMENUSIZE) - 4 };
}

// Tries the window's own small icon, then the class's small icon, then the class's large one, and
// ends with the stock application icon. Null comes back early when the handle is no window.
HICON SmallIconOf(HWND window)
{
    if (!IsWindow(window))
        return nullptr;
    if (auto icon = reinterpret_cast<HICON>(SendMessage(window, WM_GETICON, ICON_SMALL, 0)))
        return icon;
    if (auto icon = reinterpret_cast<HICON>(GetClassLongPtr(window, GCLP_HICONSM)))
        return icon;
    if (auto icon = reinterpret_cast<HICON>(GetClassLongPtr(window, GCLP_HICON)))
        return icon;
    return LoadIcon(nullptr, IDI_APPLICATION);
}

// Centres the picture in the item's rectangle. The system icon ignores pushed and grayed; the
// buttons pass both on as frame control states.
void PaintMagic(HDC dc, const Item& item, Magic magic, RECT rect, bool pushed)
{
    const SIZE size = MagicSize(magic);
    const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
    const int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    if (magic == Magic::systemIcon) {
        // For the system icon the item's data is read as the handle of the window whose icon
        // shows. If that is not a live window, nothing is drawn.
        if (const HICON icon = SmallIconOf(reinterpret_cast<HWND>(item.data)))
            DrawIconEx(dc, x, y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
        return;
    }
    RECT box { x, y, x + size.cx, y + size.cy };
    UINT state = magic == Magic::restore ? DFCS_CAPTIONRESTORE
        : magic == Magic::minimize       ? DFCS_CAPTIONMIN
                                         : DFCS_CAPTIONCLOSE;
    if (pushed)
        state |= DFCS_PUSHED;
    if (item.IsGrayed())
        state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_CAPTION, state);
}

// The magic test has to come before the bitmap test, because magic items are marked MFT_BITMAP too
// but have no bitmap to measure. A text 30 pixels wide gives 30 + 2 * 6 = 42.
int BarItemWidth(HWND hwnd, HDC dc, const Item& item)
{
    if (const Magic magic = MagicOf(item); magic != Magic::none)
        return static_cast<int>(MagicSize(magic).cx) + (magic == Magic::systemIcon ? 2 * kBarPadding : 2);
    if (item.IsOwnerDraw())
        return static_cast<int>(MeasureOwnerDrawn(hwnd, item).cx);
    if (item.IsSeparator())
        return kBarPadding;
    if (item.type & MFT_BITMAP)
        return static_cast<int>(BitmapSize(item.bitmap).cx) + 2 * kBarPadding;
    // The part after a tab is the shortcut, which the bar leaves out: "Open\tCtrl+O" is measured
    // as "Open". Without a tab, find returns npos and substr takes the whole text. PaintBarItem
    // cuts the label the same way, so width and drawing agree.
    const std::string label = item.text.substr(0, item.text.find('\t'));
    return static_cast<int>(TextExtent(dc, label).cx) + 2 * kBarPadding;
}

// Items from first on of one row, when right-justified (MF_HELP), move to the row's right end.
void JustifyRow(std::vector<Item>& items, size_t begin, size_t end, int width)
{
    end = std::min(end, items.size());
    if (begin >= end)
        return;
    // The first right-justified item takes all items after it in the row along, whether or not
    // they have the flag themselves.
    size_t from = begin;
    while (from < end && !(items[from].type & MFT_RIGHTJUSTIFY))
        ++from;
    if (from == end)
        return;
    // With the last item ending at 300 in a bar 400 wide, the group moves right by 100 and keeps
    // its inner spacing. A full or overfull row gives zero or less and stays put.
    const LONG shift = width - items[end - 1].rect.right;
    if (shift <= 0)
        return;
    for (size_t i = from; i < end; ++i)
        OffsetRect(&items[i].rect, shift, 0);
}

// An item looks highlighted through the tracked selection or through the MFS_HILITE bit that
// HiliteMenuItem sets. The kinds are tested in turn, and each kind but text returns once it is
// drawn.
void PaintBarItem(HWND hwnd, HMENU menu, HDC dc, const Item& item, RECT rect, bool selected, bool open)
{
    const bool hilite = selected || (item.state & MFS_HILITE);
    if (item.IsOwnerDraw()) {
        UINT state = item.IsGrayed() ? ODS_GRAYED : 0;
        if (item.state & MF_DISABLED)
            state |= ODS_DISABLED;
        if (hilite)
            state |= ODS_SELECTED;
        DrawOwnerDrawn(hwnd, menu, item, dc, rect, ODA_DRAWENTIRE, state);
        return;
    }
    if (item.IsSeparator())
        return;
    // The caption buttons show being pushed through their own frame, so they leave before the edge
    // and the one-pixel shift below.
    if (const Magic magic = MagicOf(item); magic != Magic::none && magic != Magic::systemIcon) {
        PaintMagic(dc, item, magic, rect, hilite && open);
        return;
    }
    if (hilite) {
        RECT edge = rect;
        // Sunken while the item's pop-up is open, raised while the item is merely selected.
        DrawEdge(dc, &edge, open ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    // Shifted after the edge is drawn, so the frame stays in place and just the content moves down
    // and right.
    if (open)
        OffsetRect(&rect, 1, 1);
    if (MagicOf(item) == Magic::systemIcon) {
        PaintMagic(dc, item, Magic::systemIcon, rect, false);
        return;
    }
    if (item.type & MFT_BITMAP) {
        const SIZE size = BitmapSize(item.bitmap);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, item.bitmap);
        BitBlt(dc, rect.left + kBarPadding, rect.top + (rect.bottom - rect.top - size.cy) / 2, size.cx, size.cy, memory,
            0, 0, SRCCOPY);
        // The bitmap is taken out of the memory DC before that DC goes, because a bitmap can be
        // selected into only one DC at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    const std::string label = item.text.substr(0, item.text.find('\t'));
    DrawItemText(dc, label, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, item.IsGrayed(), false);
}

// The background is filled before the menu is looked up, so a bar whose menu handle is stale still
// shows as an empty strip.
void PaintBar(HWND hwnd, HDC dc, const RECT& bar)
{
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    const HMENU menu = GetMenu(hwnd);
    const MenuPtr m = Find(menu, false);
    if (!m)
        return;
    // A copy, so a WM_DRAWITEM handler that changes the selection does not mix two states within
    // one painting.
    const BarState state = BarStates()[hwnd];
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size(); ++i) {
        RECT rect = m->items[i].rect;
        // Item rectangles are relative to the bar's top left corner; the offset turns them into
        // coordinates of the DC.
        OffsetRect(&rect, bar.left, bar.top);
        // An item added since the last layout still has an empty rectangle and is skipped until
        // the rows are computed again. Rows that start below the bar are skipped too.
        if (rect.top >= bar.bottom || IsRectEmpty(&rect))
            continue;
        const bool selected = static_cast<int>(i) == state.selected;
        PaintBarItem(hwnd, menu, dc, m->items[i], rect, selected, selected && state.open);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// The entries follow the window's style at the time of the call. A later style change shows after
// the copy is reverted and built again; UpdateSystemMenu changes item states, not the set of
// items.
HMENU MakeSystemMenu(HWND hwnd)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    Find(menu)->system = true;
    const bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (boxes)
        AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    if (style & WS_THICKFRAME)
        AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    if (style & WS_MINIMIZEBOX)
        AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    if (style & WS_MAXIMIZEBOX)
        AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    return menu;
}

} // namespace

void EnsureHooks()
{
    // The initialiser of a local static runs once, so the call from SetMenu after the one before
    // main registers nothing twice.
    static const bool registered = [] {
        nc::SetMenuBarPainter(PaintBar);
        nc::SetMenuBarHeightFunction(LayoutBar);
        nc::SetMenuCommandHandler(RunMenuSysCommand);
        return true;
    }();
    (void)registered;
}

// Before main, so Alt+Space and the system menu work in a window that never had a menu of its own.
const bool s_hooksRegistered = (EnsureHooks(), true);

HFONT MenuFont()
{
    // Created at the first call and shared from then on, so callers select it but must not delete
    // it. A later change of the system's menu font does not reach it.
    static const HFONT font = [] {
        NONCLIENTMETRICS metrics {};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return CreateFontIndirect(&metrics.lfMenuFont);
    }();
    return font;
}

SIZE TextExtent(HDC dc, const std::string& text)
{
    // The '&' marks are not drawn as characters, so they must not count in the width. The caller
    // selects the font into the DC first.
    const std::string plain = StripPrefixes(text);
    SIZE size {};
    GetTextExtentPoint32(dc, plain.c_str(), static_cast<int>(plain.size()), &size);
    return size;
}

void DrawItemText(HDC dc, const std::string& text, RECT rect, UINT format, bool grayed, bool highlighted)
{
    const int length = static_cast<int>(text.size());
    // Grayed text on a normal background goes to the embossed drawing and returns here; the line
    // below therefore sees grayed only together with highlighted.
    if (grayed && !highlighted) {
        classic::DrawDisabledText(dc, text.c_str(), length, rect, format);
        return;
    }
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    DrawText(dc, text.c_str(), length, &rect, format);
}

namespace {

UINT OwnerDrawId(const Item& item)
{
    // Measuring and drawing both take the id from here, so the owner gets the same itemID in both
    // messages.
    return item.submenu ? static_cast<UINT>(reinterpret_cast<uintptr_t>(item.submenu)) : item.id;
}

} // namespace

SIZE MeasureOwnerDrawn(HWND owner, const Item& item)
{
    MEASUREITEMSTRUCT mis {};
    mis.CtlType = ODT_MENU;
    mis.itemID = OwnerDrawId(item);
    // Filled in before sending, so an owner that does not answer leaves a usable height; the width
    // then stays 0.
    mis.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) - 1);
    mis.itemData = item.data;
    SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    // Hostile answers are clamped: a menu item is never wider or taller than the desktop.
    return SIZE { static_cast<LONG>(std::min<UINT>(mis.itemWidth, 4096)), static_cast<LONG>(std::min<UINT>(mis.itemHeight, 4096)) };
}

void DrawOwnerDrawn(HWND owner, HMENU menu, const Item& item, HDC dc, const RECT& rect, UINT action, UINT state)
{
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_MENU;
    dis.itemID = OwnerDrawId(item);
    dis.itemAction = action;
    dis.itemState = state | ((item.state & MFS_CHECKED) ? ODS_CHECKED : 0) | ((item.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
    dis.hwndItem = reinterpret_cast<HWND>(menu); // for menus, the menu handle
    dis.hDC = dc;
    dis.rcItem = rect;
    dis.itemData = item.data;
    // Whatever font, colour or mode the owner leaves in the DC is undone by RestoreDC, so the next
    // item starts from the same state.
    const int saved = SaveDC(dc);
    SelectObject(dc, MenuFont()); // the owner draws in the menu font, as it measured its items
    SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

int LayoutBar(HWND hwnd, int barWidth)
{
    const int rowHeight = GetSystemMetrics(SM_CYMENU);
    const HMENU menu = GetMenu(hwnd);
    const MenuPtr m = Find(menu, false);
    // A missing or empty menu still takes one row, and nothing is cached for it.
    if (!m || m->items.empty())
        return rowHeight;
    const auto cached = BarLayouts().find(hwnd);
    if (cached != BarLayouts().end() && cached->second.menu == menu && cached->second.width == barWidth)
        return cached->second.height;
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    int x = 0;
    int row = 0;
    size_t rowBegin = 0;
    auto& items = m->items;
    for (size_t i = 0; i < items.size(); ++i) {
        // The measuring works on a copy of the item, as its message handler may reallocate the
        // vector. A width of at least 1 keeps the rectangle from being empty, which PaintBar would
        // skip.
        const int width = std::max(BarItemWidth(hwnd, dc, Item(items[i])), 1); // measuring may change the menu
        if (i >= items.size())
            break;
        // The reference is taken after the measuring, when no more messages are sent for this
        // item.
        Item& item = items[i];
        const bool breakHere = (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0;
        // Testing x > 0 keeps an item wider than the bar from leaving an empty row before it. In a
        // bar 100 wide, widths 60, 50 and 30 give 0-60 in the first row, then 0-50 and 50-80 in
        // the second, as 60 + 50 exceeds 100.
        if (x > 0 && (breakHere || x + width > barWidth)) {
            JustifyRow(items, rowBegin, i, barWidth);
            rowBegin = i;
            x = 0;
            ++row;
        }
        // The bottom is one pixel short of the row: with rows of 20, the second row's items span
        // 20 to 39.
        item.rect = RECT { x, row * rowHeight, x + width, (row + 1) * rowHeight - 1 };
        x += width;
    }
    // The last row has no break after it to trigger its justification, so it is done here.
    JustifyRow(items, rowBegin, items.size(), barWidth);
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    const int height = (row + 1) * rowHeight;
    BarLayouts()[hwnd] = BarLayout { menu, barWidth, height };
    return height;
}

bool BarRectOnScreen(HWND hwnd, RECT& out)
{
    nc::Geometry g;
    RECT window {};
    if (!GetMenu(hwnd) || !nc::LayoutOf(hwnd, g) || !GetWindowRect(hwnd, &window) || IsRectEmpty(&g.menuBar))
        return false;
    // The layout is relative to the window's corner, so the window's screen position is added.
    out = g.menuBar;
    OffsetRect(&out, window.left, window.top);
    return true;
}

void RedrawBar(HWND hwnd)
{
    nc::Geometry g;
    if (!IsWindowVisible(hwnd) || !nc::LayoutOf(hwnd, g) || IsRectEmpty(&g.menuBar))
        return;
    // The window DC has its origin at the window's corner and covers the non-client area, which
    // matches the coordinates of g.menuBar.
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    PaintBar(hwnd, dc, g.menuBar);
    ReleaseDC(hwnd, dc);
}

void SetBarSelection(HWND hwnd, int item, bool open)
{
    BarState& state = BarStates()[hwnd];
    // An unchanged state is not painted again, which matters because the menu loop calls this
    // after many of its steps.
    if (state.selected == item && state.open == open)
        return;
    // Stored before the redraw, since PaintBar reads the state from the map.
    state.selected = item;
    state.open = open;
    RedrawBar(hwnd);
}

// A maximised window, for example, gets Restore and Minimize enabled and Move, Size and Maximize
// grayed. Close is left as it is, so an application's own graying of it lasts.
void UpdateSystemMenu(HWND hwnd, HMENU menu)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const bool minimized = (style & WS_MINIMIZE) != 0;
    const bool maximized = (style & WS_MAXIMIZE) != 0;
    auto enable = [menu](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(SC_RESTORE, minimized || maximized);
    enable(SC_MOVE, !maximized);
    enable(SC_SIZE, !maximized && !minimized);
    enable(SC_MINIMIZE, !minimized);
    enable(SC_MAXIMIZE, !maximized);
}

} // namespace win::menu

using namespace win::menu;

HMENU GetMenu(HWND hWnd)
{
    // The menu handle lives in the GWLP_ID slot, which holds the control's id in a child window.
    // Without the WS_CHILD test that id would be returned as a menu.
    if (!IsWindow(hWnd) || (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD))
        return nullptr;
    return reinterpret_cast<HMENU>(GetWindowLongPtr(hWnd, GWLP_ID));
}

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD) {
        SetLastError(ERROR_CHILD_WINDOW_NOMENU);
        return FALSE;
    }
    // A null menu is accepted and removes the bar; an unknown handle fails before anything has
    // changed.
    if (hMenu && !Find(hMenu))
        return FALSE;
    EnsureHooks();
    SweepDeadWindows();
    // The old selection and rows are dropped before the frame change below asks for the layout, so
    // nothing of the previous menu is reused. The previous menu itself is not destroyed.
    BarStates().erase(hWnd);
    BarLayouts().erase(hWnd);
    SetWindowLongPtr(hWnd, GWLP_ID, reinterpret_cast<LONG_PTR>(hMenu));
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL DrawMenuBar(HWND hWnd)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!GetMenu(hWnd))
        return FALSE;
    // The rows may have changed: the frame is computed again, which repaints the bar.
    BarLayouts().erase(hWnd);
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    SweepDeadWindows();
    auto& menus = SystemMenus();
    const auto it = menus.find(hWnd);
    // Reverting drops the window's copy and returns null; the next call without bRevert builds a
    // fresh one from the current style.
    if (bRevert) {
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return nullptr;
    }
    // The application may have destroyed the handle it was given, so the stored one is checked
    // and, when stale, replaced below.
    if (it != menus.end() && IsMenu(it->second))
        return it->second;
    if (!(GetWindowLongPtr(hWnd, GWL_STYLE) & WS_SYSMENU))
        return nullptr;
    const HMENU menu = MakeSystemMenu(hWnd);
    if (menu)
        menus[hWnd] = menu;
    return menu;
}

BOOL HiliteMenuItem(HWND hWnd, HMENU hMenu, UINT uIDHiliteItem, UINT uHilite)
{
    Item* item = Locate(hMenu, uIDHiliteItem, (uHilite & MF_BYPOSITION) != 0);
    if (!item)
        return FALSE;
    // Replaces the highlight bit alone and keeps the item's other states.
    item->state = (item->state & ~static_cast<UINT>(MF_HILITE)) | (uHilite & MF_HILITE);
    if (GetMenu(hWnd) == hMenu)
        RedrawBar(hWnd);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem)
{
    const MenuPtr m = Find(hMenu);
    if (!m || !lprcItem || uItem >= m->items.size())
        return FALSE;
    // A menu that a pop-up window shows is answered by that window; otherwise the menu must be
    // this window's bar.
    if (m->shownIn && IsWindow(m->shownIn))
        return PopupItemRect(m->shownIn, static_cast<int>(uItem), *lprcItem);
    RECT bar {};
    if (GetMenu(hWnd) != hMenu || !BarRectOnScreen(hWnd, bar))
        return FALSE;
    *lprcItem = m->items[uItem].rect;
    OffsetRect(lprcItem, bar.left, bar.top);
    return TRUE;
}

int MenuItemFromPoint(HWND hWnd, HMENU hMenu, POINT ptScreen)
{
    const MenuPtr m = Find(hMenu);
    if (!m)
        return -1;
    if (m->shownIn && IsWindow(m->shownIn))
        return PopupItemAt(m->shownIn, ptScreen);
    // Neighbouring items cannot both match, because PtInRect leaves out the right and bottom
    // edges. Points in the gap under a row give -1.
    for (UINT i = 0; i < m->items.size(); ++i) {
        RECT r {};
        if (GetMenuItemRect(hWnd, hMenu, i, &r) && PtInRect(&r, ptScreen))
            return static_cast<int>(i);
    }
    return -1;
}
