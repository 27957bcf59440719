// Pop-up menu windows (class "#32768"): top-level, topmost, never activated. Sized from their measured items; a menu
// taller than the desktop scrolls between two arrow strips. The raised border is the window's non-client frame, so a
// program that subclasses the class can draw a frame of its own and grow the window (WM_WINDOWPOSCHANGING) without
// the items moving.
#include "win/menuimpl.h"

#include "win/classicpainter.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/rect.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <map>

namespace win::menu {
namespace {

constexpr int kBorder = 3;       // raised edge and one pixel of menu colour
constexpr int kCheckArea = 17;   // left margin holding the check mark
constexpr int kArrowArea = 17;   // right margin holding the submenu arrow
constexpr int kAccelGap = 12;    // between the label and the accelerator text
constexpr int kSeparator = 9;
constexpr int kScrollStrip = 16; // height of each scroll arrow strip

// One record per pop-up window. CreatePopupWindow fills it on its stack, WM_NCCREATE copies it
// into the map and WM_NCDESTROY erases it. It keeps the menu's handle rather than a pointer, so
// users look the menu up again and cope with its being gone.
struct PopupState {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    // Item index, or -1 when nothing is highlighted.
    int selected = -1;
    // Decided once, at creation, when the measured height exceeds the desktop.
    bool scrolls = false;
    int scrollTop = 0;     // pixels of content above the viewport
    int contentHeight = 0; // items' height
    int contentWidth = 0;  // items' width: the client beyond it belongs to whoever grew the window
};

// A std::map keeps its elements in place, so a PopupState pointer stays valid while other pop-ups
// come and go, but not past the erase of its own window.
std::map<HWND, PopupState>& Popups()
{
    static std::map<HWND, PopupState> popups;
    return popups;
}

// Null before WM_NCCREATE has stored the record and after WM_NCDESTROY has erased it, so callers
// test the result.
PopupState* StateOf(HWND popup)
{
    auto& popups = Popups();
    const auto it = popups.find(popup);
    return it == popups.end() ? nullptr : &it->second;
}

// Built on first use from the system menu font at weight 700 and then kept. Measuring and painting
// share this handle, so callers must not delete it.
HFONT BoldMenuFont()
{
    static const HFONT font = [] {
        NONCLIENTMETRICS metrics {};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfMenuFont.lfWeight = 700;
        return CreateFontIndirect(&metrics.lfMenuFont);
    }();
    return font;
}

// Expects the menu font to be selected in dc already. A text height of 13 and a check mark height
// of 15 give max(17, 19) = 19.
int TextItemHeight(HDC dc)
{
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    return std::max<int>(tm.tmHeight + 4, GetSystemMetrics(SM_CYMENUCHECK) + 4);
}

// Without a tab, find returns npos and substr keeps the whole text. "Open\tCtrl+O" yields "Open"
// here and "Ctrl+O" from AccelText.
std::string Label(const Item& item) { return item.text.substr(0, item.text.find('\t')); }

std::string AccelText(const Item& item)
{
    const size_t tab = item.text.find('\t');
    return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}

// A null or unreadable bitmap counts as 0 by 0, so the item still gets its margins and the later
// blit copies nothing.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm {};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm))
        return SIZE { 0, 0 };
    return SIZE { bm.bmWidth, bm.bmHeight };
}

// Returns the size the item needs by itself; MeasurePopup widens it to its column afterwards. The
// caller must have selected the menu font in dc, since only a default item swaps in another one
// here.
SIZE ItemSize(HWND owner, HDC dc, const Item& item, int textHeight)
{
    if (item.IsOwnerDraw()) {
        // The owner's width gets room for the arrow but no check margin. A height of at least 1
        // keeps an item measured as 0 from vanishing.
        const SIZE measured = MeasureOwnerDrawn(owner, item);
        return SIZE { measured.cx + kArrowArea, std::max<LONG>(measured.cy, 1) };
    }
    if (item.IsSeparator())
        return SIZE { kCheckArea + kArrowArea, kSeparator };
    if (item.type & MFT_BITMAP) {
        const SIZE size = BitmapSize(item.bitmap);
        return SIZE { kCheckArea + size.cx + kArrowArea, std::max<LONG>(size.cy + 2, textHeight) };
    }
    // old stays null when no font was swapped, which is also the signal that nothing needs
    // restoring.
    HGDIOBJ old = (item.state & MFS_DEFAULT) ? SelectObject(dc, BoldMenuFont()) : nullptr;
    const LONG label = TextExtent(dc, Label(item)).cx;
    const std::string accel = AccelText(item);
    const LONG accelWidth = accel.empty() ? 0 : TextExtent(dc, accel).cx + kAccelGap;
    if (old)
        SelectObject(dc, old);
    // A label of 60 and an accelerator of 40 give 17 + 60 + (40 + 12) + 17 = 146.
    return SIZE { kCheckArea + label + accelWidth + kArrowArea, textHeight };
}

// The content's top in client coordinates: below the upper scroll strip.
int ContentTop(const PopupState& s) { return (s.scrolls ? kScrollStrip : 0) - s.scrollTop; }

// The part of the client area where items may show. With scrolling, a client 600 high leaves 16 to
// 584.
RECT Viewport(HWND popup, const PopupState& s)
{
    RECT client {};
    GetClientRect(popup, &client);
    if (s.scrolls) {
        client.top += kScrollStrip;
        client.bottom -= kScrollStrip;
    }
    return client;
}

// Item rectangles are stored relative to the content's top-left, so scrolling never rewrites them.
// An item at 100 in a menu scrolled by 30 appears at 100 + 16 - 30 = 86. Painting and hit testing
// both go through here and so agree.
RECT ClientItemRect(const PopupState& s, const Item& item)
{
    RECT r = item.rect;
    OffsetRect(&r, 0, ContentTop(s));
    return r;
}

void PaintCheck(HDC dc, const Item& item, const RECT& rect, COLORREF color)
{
    const bool checked = (item.state & MFS_CHECKED) != 0;
    // A bitmap supplied for the current state replaces the standard mark, and it can show for an
    // unchecked item too.
    const HBITMAP custom = checked ? item.checked : item.unchecked;
    RECT box { rect.left, rect.top, rect.left + kCheckArea, rect.bottom };
    if (custom) {
        const SIZE size = BitmapSize(custom);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, custom);
        // Centred in the margin: a bitmap 13 wide starts (17 - 13) / 2 = 2 pixels in.
        BitBlt(dc, box.left + (kCheckArea - size.cx) / 2, box.top + (box.bottom - box.top - size.cy) / 2, size.cx,
            size.cy, memory, 0, 0, SRCCOPY);
        // The bitmap belongs to the item, so it is deselected before the memory DC goes; a bitmap
        // can be selected into only one DC at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    if (!checked)
        return;
    if (item.type & MFT_RADIOCHECK) {
        const int cx = (box.left + box.right) / 2;
        const int cy = (box.top + box.bottom) / 2;
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        // With no pen the disc is pure fill, in the same colour as the item's text.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
        // The brush has to leave the DC before DeleteObject, which fails on an object still
        // selected.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        return;
    }
    classic::DrawMarlettGlyph(dc, box, classic::MarlettGlyph::Check, color);
}

// Draws one row, highlighted if it is s.selected. action is passed on to an owner-drawn item:
// ODA_DRAWENTIRE for a full paint, ODA_SELECT for a change of highlight. An index outside the menu
// is ignored, which covers a selection left over from before the menu shrank.
void PaintItem(HWND popup, const PopupState& s, HDC dc, int index, UINT action)
{
    const MenuPtr m = Find(s.menu, false);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size()))
        return;
    const Item item = m->items[static_cast<size_t>(index)]; // a copy: the owner may change the menu as it draws
    const RECT rect = ClientItemRect(s, item);
    // A separator may be the selected index but is never shown highlighted.
    const bool selected = index == s.selected && !item.IsSeparator();
    const COLORREF arrowColor = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    RECT arrow { rect.right - kArrowArea, rect.top, rect.right, rect.bottom };
    if (item.IsOwnerDraw()) {
        UINT state = selected ? ODS_SELECTED : 0;
        if (item.IsGrayed())
            state |= ODS_GRAYED;
        if (item.state & MF_DISABLED)
            state |= ODS_DISABLED;
        // No background is filled for an owner-drawn row here, so on ODA_SELECT the owner paints
        // over its previous pixels. The arrow follows the call, so the owner's drawing cannot
        // cover it.
        DrawOwnerDrawn(s.owner, s.menu, item, dc, rect, action, state);
        // The layer draws the arrow of an owner-drawn submenu item, never its check mark.
        if (item.submenu)
            classic::DrawMarlettGlyph(dc, arrow, classic::MarlettGlyph::ArrowRight, arrowColor);
        return;
    }
    // Refilling the whole row removes the old highlight, so a selection change needs no separate
    // erase.
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item.IsSeparator()) {
        classic::DrawEtchedLine(dc, RECT { rect.left + 1, rect.top, rect.right - 1, rect.bottom }, false);
        return;
    }
    const COLORREF textColor = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    PaintCheck(dc, item, rect, item.IsGrayed() ? GetSysColor(COLOR_GRAYTEXT) : textColor);
    if (item.submenu)
        classic::DrawMarlettGlyph(dc, arrow, classic::MarlettGlyph::ArrowRight, arrowColor);
    if (item.type & MFT_BITMAP) {
        const SIZE size = BitmapSize(item.bitmap);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, item.bitmap);
        // The one-pixel offset splits the 2 extra pixels ItemSize adds to a bitmap's height.
        BitBlt(dc, rect.left + kCheckArea, rect.top + 1, size.cx, size.cy, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, (item.state & MFS_DEFAULT) ? BoldMenuFont() : MenuFont());
    SetBkMode(dc, TRANSPARENT);
    // Label and accelerator share this rectangle, one aligned left and the other right. They do
    // not collide because ItemSize reserved both widths plus the gap.
    const RECT text { rect.left + kCheckArea, rect.top, rect.right - kArrowArea, rect.bottom };
    const UINT format = DT_VCENTER | DT_SINGLELINE;
    DrawItemText(dc, Label(item), text, format | DT_LEFT, item.IsGrayed(), selected);
    const std::string accel = AccelText(item);
    if (!accel.empty())
        DrawItemText(dc, accel, text, format | DT_RIGHT, item.IsGrayed(), selected);
    SelectObject(dc, oldFont);
}

void PaintScrollStrips(HWND popup, const PopupState& s, HDC dc)
{
    if (!s.scrolls)
        return;
    RECT client {};
    GetClientRect(popup, &client);
    const RECT up { client.left, client.top, client.right, client.top + kScrollStrip };
    const RECT down { client.left, client.bottom - kScrollStrip, client.right, client.bottom };
    FillRect(dc, &up, GetSysColorBrush(COLOR_MENU));
    FillRect(dc, &down, GetSysColorBrush(COLOR_MENU));
    // The furthest scroll position. Content of 1000 in a client 600 high gives 1000 - (600 - 32) =
    // 432. An arrow turns grey when its direction has nothing more to show.
    const int maxTop = std::max(0, s.contentHeight - (client.bottom - client.top - 2 * kScrollStrip));
    classic::DrawMarlettGlyph(dc, up, classic::MarlettGlyph::ArrowUp,
        GetSysColor(s.scrollTop > 0 ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
    classic::DrawMarlettGlyph(dc, down, classic::MarlettGlyph::ArrowDown,
        GetSysColor(s.scrollTop < maxTop ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
}

// Items drawn through a DC clipped to the viewport, so a scrolled item never covers the strips.
template <class F>
void WithViewportClip(HWND popup, const PopupState& s, HDC dc, F draw)
{
    // Saving the DC is what lets the narrowed clip be undone; the strips are drawn after the
    // restore and would be clipped away otherwise.
    const int saved = SaveDC(dc);
    const RECT view = Viewport(popup, s);
    IntersectClipRect(dc, view.left, view.top, view.right, view.bottom);
    draw();
    RestoreDC(dc, saved);
}

// The items' area only: the client beyond the items is left to whoever made the window larger than they need.
void PaintClient(HWND popup, HDC dc)
{
    const PopupState* s = StateOf(popup);
    if (!dc || !s)
        return;
    RECT client {};
    GetClientRect(popup, &client);
    RECT content = client;
    // contentWidth was fixed at creation, so a window that a subclass has enlarged keeps its extra
    // area untouched.
    content.right = std::min<LONG>(content.right, s->contentWidth);
    if (!s->scrolls)
        content.bottom = std::min<LONG>(content.bottom, s->contentHeight);
    FillRect(dc, &content, GetSysColorBrush(COLOR_MENU));
    // GetMenuItemCount returns -1 for an invalid menu; it is treated as an empty one.
    const int count = std::max(GetMenuItemCount(s->menu), 0);
    WithViewportClip(popup, *s, dc, [&] {
        for (int i = 0; i < count; ++i)
            PaintItem(popup, *s, dc, i, ODA_DRAWENTIRE);
    });
    PaintScrollStrips(popup, *s, dc);
}

// BeginPaint also validates the update region. It must run even if there is nothing to draw, or
// WM_PAINT would keep coming.
void Paint(HWND popup)
{
    PAINTSTRUCT ps {};
    HDC dc = BeginPaint(popup, &ps);
    PaintClient(popup, dc);
    EndPaint(popup, &ps);
}

// The frame: a raised edge and one pixel of menu colour, drawn at the window's top-left of dc.
void PaintFrame(HWND popup, HDC dc)
{
    RECT window {};
    GetWindowRect(popup, &window);
    RECT frame { 0, 0, window.right - window.left, window.bottom - window.top };
    const int saved = SaveDC(dc);
    // Cuts the inside out of the clip, so the full-size fill below reaches just the 3-pixel ring
    // and leaves the items alone.
    ExcludeClipRect(dc, kBorder, kBorder, frame.right - kBorder, frame.bottom - kBorder);
    FillRect(dc, &frame, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    RestoreDC(dc, saved);
}

// WM_PRINT: the frame and the client composed into dc, the client at its place inside the frame.
void Print(HWND popup, HDC dc, LPARAM flags)
{
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(popup))
        return;
    if (flags & PRF_NONCLIENT)
        PaintFrame(popup, dc);
    if (flags & (PRF_CLIENT | PRF_ERASEBKGND)) {
        RECT window {};
        GetWindowRect(popup, &window);
        POINT origin { 0, 0 };
        // The client's offset is taken from the real window position rather than from kBorder, so
        // it still holds if a subclass moves the client area. With the standard frame it is 3, 3.
        ClientToScreen(popup, &origin);
        POINT old {};
        OffsetViewportOrgEx(dc, origin.x - window.left, origin.y - window.top, &old);
        // Sent as messages, not called directly, so that a subclass gets to handle its share of
        // the printing.
        if (flags & PRF_ERASEBKGND)
            SendMessage(popup, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        if (flags & PRF_CLIENT)
            SendMessage(popup, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
        // The caller's DC goes back with its former origin.
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
    }
}

// Draws the given rows straight away, without invalidating anything. An index of -1, meaning no
// item, is skipped, so callers can pass an old and a new selection unchecked.
void RepaintItems(HWND popup, std::initializer_list<int> items)
{
    const PopupState* s = StateOf(popup);
    if (!s || !IsWindowVisible(popup))
        return;
    HDC dc = GetDC(popup);
    if (!dc)
        return;
    WithViewportClip(popup, *s, dc, [&] {
        for (int item : items)
            if (item >= 0)
                PaintItem(popup, *s, dc, item, ODA_SELECT);
    });
    ReleaseDC(popup, dc);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_NCCREATE:
        // Stored before the default handling, so the messages that follow during creation already
        // find the state.
        if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam); cs && cs->lpCreateParams)
            Popups()[hwnd] = *static_cast<const PopupState*>(cs->lpCreateParams);
        break;
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lParam); // rgrc[0] of NCCALCSIZE_PARAMS, or the RECT itself
        // The counterpart of the 2 * kBorder that MeasurePopup adds: what remains is exactly the
        // content size.
        InflateRect(r, -kBorder, -kBorder);
        // A window under 6 pixels would turn inside out. At a width of 4 the edges become 3 and 1,
        // and right is raised to 3.
        r->right = std::max(r->right, r->left);
        r->bottom = std::max(r->bottom, r->top);
        return 0;
    }
    case WM_NCPAINT:
        if (IsWindowVisible(hwnd)) {
            HDC dc = GetWindowDC(hwnd);
            PaintFrame(hwnd, dc);
            ReleaseDC(hwnd, dc);
        }
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT; // the frame belongs to the menu: a click there hits no item but stays in the menu
    case WM_PRINT:
        Print(hwnd, reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_PRINTCLIENT:
        PaintClient(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting fills everything
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        OnPopupTimer(hwnd, wParam);
        return 0;
    case MN_GETHMENU:
        return reinterpret_cast<LRESULT>(PopupMenuOf(hwnd));
    case WM_NCDESTROY:
        if (const PopupState* s = StateOf(hwnd)) {
            // The menu may meanwhile be shown in another window; its mark and highlight are
            // cleared only if it still points at this one.
            if (const MenuPtr m = Find(s->menu, false); m && m->shownIn == hwnd) {
                m->shownIn = nullptr;
                for (Item& item : m->items)
                    item.state &= ~static_cast<UINT>(MFS_HILITE);
            }
        }
        // Comes after the block above, which reads through a pointer into this record.
        Popups().erase(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

// Callers may run this before each window; the static initialiser makes the registration happen
// once.
void RegisterPopupClass()
{
    static const bool registered = [] {
        WNDCLASSEX wc {};
        wc.cbSize = sizeof wc;
        // With CS_DBLCLKS a quick second press arrives as a double-click message, which
        // FilterMouse treats as another press.
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = PopupProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_MENU + 1));
        wc.lpszClassName = "#32768";
        RegisterLayerClass(wc);
        return true;
    }();
    (void)registered;
}

// Lays the items out as well as measuring them: each item's rect is written here, in content
// coordinates, and painting and hit testing rely on it. It must therefore run before the window is
// created, and its result is the size CreatePopupWindow expects, border included.
SIZE MeasurePopup(HMENU menu, HWND owner)
{
    const MenuPtr m = Find(menu, false);
    // A menu that no longer exists measures as a bare border, 6 by 6.
    if (!m)
        return SIZE { 2 * kBorder, 2 * kBorder };
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    const int textHeight = TextItemHeight(dc);
    // Columns: each MF_MENUBREAK / MF_MENUBARBREAK item starts one; a column is as wide as its widest item.
    int x = 0;
    int y = 0;
    int height = 0;
    size_t columnBegin = 0;
    int columnWidth = 0;
    // Widens the items of the finished column to its full width, so the highlight and the hit area
    // span it, then moves x to the next column. Columns 100 and 80 wide put the second at x = 100
    // and end at 180.
    auto closeColumn = [&](size_t end) {
        for (size_t i = columnBegin; i < end; ++i)
            m->items[i].rect.right = x + columnWidth;
        x += columnWidth;
    };
    for (size_t i = 0; i < m->items.size(); ++i) {
        const SIZE size = ItemSize(owner, dc, Item(m->items[i]), textHeight); // measuring may change the menu
        // The owner may have removed items while measuring, so the index is checked again before
        // the menu is touched.
        if (i >= m->items.size())
            break;
        Item& item = m->items[i];
        // A break on the very first item is ignored; it would only close an empty column.
        if (i > 0 && (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
            closeColumn(i);
            columnBegin = i;
            columnWidth = 0;
            y = 0;
        }
        item.rect = RECT { x, y, x + size.cx, y + size.cy };
        y += size.cy;
        // Tracks the tallest column, since y starts again at 0 with each one.
        height = std::max(height, y);
        columnWidth = std::max<int>(columnWidth, size.cx);
    }
    // The last column has no break item after it, so it is closed here.
    closeColumn(m->items.size());
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    // An empty menu still gets 16 pixels of width, 22 with the border.
    return SIZE { std::max(x, 16) + 2 * kBorder, height + 2 * kBorder };
}

// Creates and shows the window for a menu already laid out by MeasurePopup, whose result is passed
// as size. Returns null if the menu is gone or the window cannot be created.
HWND CreatePopupWindow(HMENU menu, HWND owner, int x, int y, SIZE size)
{
    RegisterPopupClass();
    const MenuPtr m = Find(menu, false);
    if (!m)
        return nullptr;
    PopupState state;
    state.menu = menu;
    state.owner = owner;
    // Taken before the height is cut below, because the scroll range depends on the full content.
    state.contentHeight = size.cy - 2 * kBorder;
    state.contentWidth = size.cx - 2 * kBorder;
    const SIZE desktop = DesktopSize();
    // A size of 1000 on a desktop 768 high keeps a contentHeight of 994 and a window of 768. Its
    // client is 762, its viewport 730, and the menu scrolls by up to 264.
    if (size.cy > desktop.cy) {
        state.scrolls = true;
        size.cy = desktop.cy;
    }
    size.cx = std::min(size.cx, desktop.cx); // columns beyond the desktop are cut, never an unbounded window
    // The window knows its menu from WM_NCCREATE on, so a subclass can ask it (MN_GETHMENU) at every message.
    const HWND popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP | WS_CLIPSIBLINGS, x, y,
        size.cx, size.cy, owner, nullptr, nullptr, &state);
    if (!popup)
        return nullptr;
    // Set before the window is shown; WM_NCDESTROY clears it again.
    m->shownIn = popup;
    // The window was created without WS_VISIBLE, so this call is what shows it, without taking
    // activation from the owner.
    SetWindowPos(popup, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Paints now instead of waiting for the message loop to reach WM_PAINT.
    UpdateWindow(popup);
    return popup;
}

// Also the answer to MN_GETHMENU. A window with no stored state yields null.
HMENU PopupMenuOf(HWND popup)
{
    const PopupState* s = StateOf(popup);
    return s ? s->menu : nullptr;
}

int PopupSelection(HWND popup)
{
    const PopupState* s = StateOf(popup);
    return s ? s->selected : -1;
}

// Moves the highlight; -1 removes it. The state changes first because the scrolling and painting
// that follow read it. Setting the current selection again does nothing.
void SetPopupSelection(HWND popup, int item)
{
    PopupState* s = StateOf(popup);
    if (!s || s->selected == item)
        return;
    const int previous = s->selected;
    s->selected = item;
    // The highlighted item carries MFS_HILITE, as GetMenuItemInfo reports it while the menu is open.
    if (const MenuPtr m = Find(s->menu, false)) {
        // Visits the old and the new item: the one equal to item gains the flag, the other loses
        // it. Either may be -1 or past the end of a changed menu.
        for (int i : { previous, item })
            if (i >= 0 && i < static_cast<int>(m->items.size())) {
                Item& it = m->items[static_cast<size_t>(i)];
                it.state = i == item ? (it.state | MFS_HILITE) : (it.state & ~static_cast<UINT>(MFS_HILITE));
            }
    }
    // Scrolling comes before the repaint so the two rows are drawn at their final places.
    if (item >= 0 && s->scrolls)
        EnsurePopupItemVisible(popup, item);
    RepaintItems(popup, { previous, item });
}

bool PopupScrolls(HWND popup)
{
    const PopupState* s = StateOf(popup);
    return s && s->scrolls;
}

// Returns -1 for the border, a strip, or client area beyond the items. scrollArrow is optional and
// receives -1 over the upper strip and 1 over the lower.
int PopupItemAt(HWND popup, POINT screen, int* scrollArrow)
{
    // Cleared before the early returns, so the caller reads 0 unless a strip was really hit.
    if (scrollArrow)
        *scrollArrow = 0;
    const PopupState* s = StateOf(popup);
    const MenuPtr m = s ? Find(s->menu, false) : nullptr;
    if (!m)
        return -1;
    POINT p = screen;
    ScreenToClient(popup, &p);
    RECT client {};
    GetClientRect(popup, &client);
    if (!PtInRect(&client, p))
        return -1;
    const RECT view = Viewport(popup, *s);
    if (s->scrolls && scrollArrow && (p.y < view.top || p.y >= view.bottom)) {
        *scrollArrow = p.y < view.top ? -1 : 1;
        return -1;
    }
    // Items scrolled out of view keep rectangles that reach under the strips; this test stops them
    // from being hit there.
    if (!PtInRect(&view, p))
        return -1;
    // Searches both axes item by item, since columns may place several items at the same height.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const RECT r = ClientItemRect(*s, m->items[i]);
        if (PtInRect(&r, p))
            return static_cast<int>(i);
    }
    return -1;
}

// Gives the rectangle in screen coordinates, which may lie outside the viewport when the item is
// scrolled away. out is left unchanged on failure.
bool PopupItemRect(HWND popup, int item, RECT& out)
{
    const PopupState* s = StateOf(popup);
    const MenuPtr m = s ? Find(s->menu, false) : nullptr;
    if (!m || item < 0 || item >= static_cast<int>(m->items.size()))
        return false;
    out = ClientItemRect(*s, m->items[static_cast<size_t>(item)]);
    POINT origin { 0, 0 };
    ClientToScreen(popup, &origin);
    OffsetRect(&out, origin.x, origin.y);
    return true;
}

// Negative lines scroll towards the top. One line is the height of the first item, at least 1
// pixel, even when other items differ.
void ScrollPopup(HWND popup, int lines)
{
    PopupState* s = StateOf(popup);
    const MenuPtr m = s ? Find(s->menu, false) : nullptr;
    if (!m || !s->scrolls || m->items.empty())
        return;
    const RECT view = Viewport(popup, *s);
    const int step = std::max<int>(m->items.front().rect.bottom - m->items.front().rect.top, 1);
    const int maxTop = std::max(0, s->contentHeight - static_cast<int>(view.bottom - view.top));
    // Held within the content: from 250 with a step of 19 and a limit of 264, the sum 269 becomes
    // 264.
    const int top = std::clamp(s->scrollTop + lines * step, 0, maxTop);
    // At either end a repeated scroll stops here and causes no repaint.
    if (top == s->scrollTop)
        return;
    s->scrollTop = top;
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
}

// Scrolls by the least amount that shows the item whole, and not at all if it already is.
void EnsurePopupItemVisible(HWND popup, int item)
{
    PopupState* s = StateOf(popup);
    const MenuPtr m = s ? Find(s->menu, false) : nullptr;
    if (!m || !s->scrolls || item < 0 || item >= static_cast<int>(m->items.size()))
        return;
    const RECT view = Viewport(popup, *s);
    const RECT r = ClientItemRect(*s, m->items[static_cast<size_t>(item)]);
    int top = s->scrollTop;
    // Above the view, the item's top lands on the view's top: r.top 5 against 16 scrolls back by
    // 11. Below it, the bottoms are aligned instead: 760 against 746 scrolls on by 14.
    if (r.top < view.top)
        top -= view.top - r.top;
    else if (r.bottom > view.bottom)
        top += r.bottom - view.bottom;
    if (top == s->scrollTop)
        return;
    s->scrollTop = top;
    // Every row has moved, so the whole client area is repainted rather than the two rows a
    // selection change would need.
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
}

} // namespace win::menu
