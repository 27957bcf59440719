// The "SysTabControl32" class: tabs (or buttons) in one or several rows above (or below) a framed display area that
// the program fills with its own page windows. Only a user's change of tab notifies the parent (TCN_SELCHANGING,
// which may refuse, then TCN_SELCHANGE); TCM_SETCURSEL changes silently.
#include "win/tabctrl.h"

#include "win/classicpainter.h"
#include "win/controls/controlcommon.h"
#include "win/crt.h"
#include "win/imagelist.h"
#include "win/input.h"
#include "win/rect.h"
#include "win/scrollbar.h"
#include "win/updown.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace win {
namespace {

using controls::StyleOf;

// Layout leaves this many pixels free at the left, at the right and on the side away from the
// page, because PaintItem grows the selected tab by the same amount. Without that room the
// selected tab would be cut off at the control's edge.
constexpr int kMargin = 2;     // the selected tab stands this much larger than the others
constexpr int kFrameInset = 4; // from the frame's outside to the display area
constexpr int kButtonGap = 3;

struct TabItem {
    std::string text;
    int image = -1;
    LPARAM lParam = 0;
    DWORD state = 0;
    // Only as fresh as the last Layout call, so code that reads it runs Layout first. In a
    // scrolled row the tabs before `first` lie at negative x.
    RECT rect {};  // in client coordinates, after layout
    int row = 0;   // the row it wrapped into
};

struct TabState {
    std::vector<TabItem> items;
    // Index of the selected tab, or -1 for none. InsertItem and DeleteItem shift it, so that it
    // keeps naming the same tab.
    int cur = -1;
    // The tab that keyboard moves start from. It follows cur except in button style, where
    // TCM_SETCURFOCUS moves it alone.
    int focus = -1;
    // Both this list and the font below are plain handles that the control only borrows; whoever
    // set them remains responsible for destroying them.
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    SIZE padding {6, 3};
    // The height applies to every tab once it is above 0, but the width counts only with
    // TCS_FIXEDWIDTH.
    SIZE itemSize {0, 0}; // 0: from the text
    int minWidth = -1;    // -1: the default
    int rows = 1;
    int extraBytes = sizeof(LPARAM);
    bool focused = false;
    bool pressed = false; // the left button went down on a tab: NM_CLICK follows on release
    // One row too narrow for its tabs scrolls: `first` is the leftmost tab shown, and an up-down child steps it.
    bool overflow = false;
    int first = 0;
    // Created by UpdateArrows the first time the row overflows, then hidden and shown again as
    // needed. Being a child window, it is destroyed together with the control.
    HWND arrows = nullptr;
};

// Callers fetch the state again through this after any call that can run the parent's code, since
// a pointer held across such a call may be stale.
TabState* State(HWND hwnd) { return controls::StateOf<TabState>(hwnd); }

bool ValidIndex(const TabState& s, int i) { return i >= 0 && i < static_cast<int>(s.items.size()); }
bool IsButtons(HWND hwnd) { return StyleOf(hwnd) & TCS_BUTTONS; }
bool IsBottom(HWND hwnd) { return StyleOf(hwnd) & TCS_BOTTOM; }

void UpdateArrows(HWND hwnd, TabState& s);

// Every change that can move tabs goes through here: the scroll arrows follow, then the control repaints.
void Redraw(HWND hwnd)
{
    // The state can already be gone when this is called; then the window is merely invalidated.
    if (TabState* s = State(hwnd))
        UpdateArrows(hwnd, *s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- geometry -----------------------------------------------------------------------------------------------------

SIZE ImageSize(const TabState& s)
{
    int cx = 0;
    int cy = 0;
    // With no list, or a list that cannot tell its size, images take no room and the geometry
    // falls back to text alone.
    if (s.images == nullptr || !ImageList_GetIconSize(s.images, &cx, &cy))
        return SIZE {0, 0};
    return SIZE {cx, cy};
}

// Measures with the control's own font on a temporary DC, so it also works outside WM_PAINT. An
// empty text is measured as one blank to get a real line height, and its width is then reported as
// 0.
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

// The height is one value for all tabs, taken from a sample text and the image, whichever is
// taller. A 13 pixel font without images and the default padding of 3 gives 13 + 6 + 2 = 21.
int RowHeight(HWND hwnd, const TabState& s)
{
    if (s.itemSize.cy > 0)
        return s.itemSize.cy;
    const int text = TextExtent(hwnd, s, "Ag").cy;
    return std::max(text, static_cast<int>(ImageSize(s).cy)) + 2 * s.padding.cy + 2;
}

// Width before any stretching by Layout. A 30 pixel text with the default padding of 6 gives 30 +
// 12 = 42, and a 16 pixel image adds 16 + 3 for a total of 61. A fixed width returns early, so
// neither the text nor the minimum affects it.
int ItemWidth(HWND hwnd, const TabState& s, const TabItem& item)
{
    if ((StyleOf(hwnd) & TCS_FIXEDWIDTH) && s.itemSize.cx > 0)
        return s.itemSize.cx;
    int w = TextExtent(hwnd, s, item.text).cx + 2 * s.padding.cx;
    if (item.image >= 0 && s.images != nullptr)
        w += ImageSize(s).cx + s.padding.cx / 2;
    // With the default padding the default minimum is 2 * 6 + 12 = 24. TCM_SETMINTABWIDTH repeats
    // this formula to report the old value, so the two must change together.
    const int minimum = s.minWidth >= 0 ? s.minWidth : 2 * s.padding.cx + 12;
    return std::max(w, minimum);
}

RECT ArrowsRect(HWND hwnd, const TabState& s);

// A single row wider than the control starts at the first shown tab.
void ScrollRow(HWND hwnd, TabState& s, const RECT& client)
{
    const int count = static_cast<int>(s.items.size());
    // Multiline controls wrap instead, and a lone tab has nothing to scroll to, so neither counts
    // as overflowing. In a control 200 wide, a row whose last tab ends beyond x = 198 overflows.
    s.overflow = !(StyleOf(hwnd) & TCS_MULTILINE) && count > 1 && s.items.back().rect.right > client.right - kMargin;
    if (!s.overflow) {
        s.first = 0;
        return;
    }
    // Deleting tabs can leave `first` past the end, so it is brought back into range before it is
    // used as an index.
    s.first = std::clamp(s.first, 0, count - 1);
    // Layout has just placed the tabs unscrolled, so this shift is measured from scratch each time
    // and does not add up over repeated calls.
    const int shift = s.items[s.first].rect.left - kMargin;
    for (TabItem& item : s.items)
        OffsetRect(&item.rect, -shift, 0);
}

// Wraps the items into rows (one row unless TCS_MULTILINE), stretching full rows unless TCS_RAGGEDRIGHT, and
// places the row holding the current tab next to the display area, as the classic control does.
void Layout(HWND hwnd, TabState& s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    const bool multi = style & TCS_MULTILINE;
    const int gap = IsButtons(hwnd) ? kButtonGap : 0;
    // At least 1, so that a control of zero or tiny width still gives a usable row width.
    const int avail = std::max(client.right - 2 * kMargin, 1);
    std::vector<std::vector<int>> rows(1);
    int x = 0;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const int w = ItemWidth(hwnd, s, s.items[i]);
        // The test for an empty row lets a tab wider than the control have a row of its own;
        // without it, such a tab would leave an empty row before it.
        if (multi && !rows.back().empty() && x + w > avail) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(i);
        // First pass: x only, counted from 0 without the margin. The second pass adds the margin
        // and the stretch and fills in top and bottom, once the number of rows is known.
        s.items[i].rect = RECT {x, 0, x + w, 0};
        x += w + gap;
    }
    s.rows = static_cast<int>(rows.size());
    const int h = RowHeight(hwnd, s);
    // Stays 0 when no tab is selected, so the first row then lies next to the page.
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
            // Still without kMargin at this point, so it compares directly with avail.
            const int used = s.items[row.back()].rect.right;
            extra = std::max(avail - used, 0);
        }
        // Rows after the current one come first; the current row touches the display area.
        const int place = IsButtons(hwnd) ? r : (r - curRow - 1 + 2 * s.rows) % s.rows;
        // Tabs start kMargin down to leave room for the raised selected tab. With three rows and
        // the current tab in row 0, the places of rows 0, 1 and 2 are 2, 0 and 1, so row 0 ends up
        // nearest the page. Buttons keep their natural order.
        const int top = IsButtons(hwnd) ? place * (h + kButtonGap) : kMargin + place * h;
        int shift = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            TabItem& item = s.items[row[k]];
            // Shares the spare width evenly and gives the odd pixels to the leftmost tabs: 10
            // spare pixels over 3 tabs become 4, 3 and 3. The shift accumulates these amounts, so
            // neighbours stay adjacent and the row ends exactly at avail.
            const int grow = stretch ? extra / static_cast<int>(row.size()) + (static_cast<int>(k) < extra % static_cast<int>(row.size()) ? 1 : 0) : 0;
            item.rect.left += kMargin + shift;
            item.rect.right += kMargin + shift + grow;
            shift += grow;
            item.rect.top = top;
            item.rect.bottom = top + h;
            item.row = r;
            // Mirrors the row vertically, so the last place, which holds the current row, is again
            // the one nearest the page.
            if (IsBottom(hwnd)) {
                const int height = client.bottom;
                item.rect.top = height - (top + h);
                item.rect.bottom = height - top;
            }
        }
    }
    // Must come last, because it needs the final rectangles to decide on overflow and to shift
    // them.
    ScrollRow(hwnd, s, client);
}

// The scroll arrows at the far end of the row.
RECT ArrowsRect(HWND hwnd, const TabState& s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int h = RowHeight(hwnd, s);
    const int ah = std::max(h - 4, 8);
    const int top = IsBottom(hwnd) ? client.bottom - kMargin - h + 1 : kMargin + h - ah - 1;
    // Two square arrows side by side, flush with the right edge. For a row height of 21 each is 17
    // pixels, so the pair takes 34.
    return RECT {client.right - 2 * ah, top, client.right, top + ah};
}

// Lays the tabs out again and makes the up-down child match: hidden when the row fits, otherwise
// placed over the right end with its range and position set. Callers that change `first` do so
// before this runs, so that the arrows take over the new value.
void UpdateArrows(HWND hwnd, TabState& s)
{
    Layout(hwnd, s);
    if (!s.overflow) {
        if (IsWindow(s.arrows))
            ShowWindow(s.arrows, SW_HIDE);
        return;
    }
    // IsWindow also covers the case where the child was never created. It is created without size;
    // the SetWindowPos below gives it its place.
    if (!IsWindow(s.arrows))
        s.arrows = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | UDS_HORZ, 0, 0, 0, 0, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(1)), nullptr, nullptr);
    if (s.arrows == nullptr)
        return;
    // The range is that of the tab indices, so the position can be used directly as `first`. Five
    // tabs give 0 to 4.
    SendMessage(s.arrows, UDM_SETRANGE32, 0, static_cast<LPARAM>(s.items.size()) - 1);
    SendMessage(s.arrows, UDM_SETPOS32, 0, s.first);
    const RECT r = ArrowsRect(hwnd, s);
    SetWindowPos(s.arrows, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Scrolls a single row so that tab index shows whole (as far as the control is wide enough).
void EnsureVisible(HWND hwnd, TabState& s, int index)
{
    Layout(hwnd, s);
    if (!s.overflow || !ValidIndex(s, index))
        return;
    // Scrolling back only stores the new `first`. The rectangles are stale until the next Layout,
    // which both callers bring about by calling Redraw.
    if (index < s.first) {
        s.first = index;
        return;
    }
    const int limit = ArrowsRect(hwnd, s).left;
    // Each step drops one tab at the left and measures again. With tabs 60 wide, a limit of 150
    // and index 3, the right edge goes 242, 182, 122, so `first` stops at 2. The loop ends at the
    // tab itself when that tab is wider than the space.
    while (s.first < index && s.items[index].rect.right > limit) {
        ++s.first;
        Layout(hwnd, s);
    }
}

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

// Display rectangle from window rectangle (larger FALSE) or back.
void AdjustRect(HWND hwnd, TabState& s, bool larger, RECT* rc)
{
    // The number of rows depends on the control's present width, not on the rectangle passed in.
    Layout(hwnd, s);
    const int tabs = TabsExtent(hwnd, s);
    const int inset = IsButtons(hwnd) ? 0 : kFrameInset;
    // Both directions apply the same amounts with opposite sign, so converting a rectangle and
    // converting it back gives the original. For one row of 21 on top, the way to the display area
    // moves left by 4, top by 23 + 2 = 25, and right and bottom inwards by 4.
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

// The framed page area in client coordinates: the client area less the tab rows. Like TabsExtent
// it relies on an earlier Layout.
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

// Returns the index of the tab under the point, or -1. The flags are optional, for callers that
// need only the index.
int HitItem(HWND hwnd, TabState& s, POINT pt, UINT* flags)
{
    Layout(hwnd, s);
    if (flags)
        *flags = TCHT_NOWHERE;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const TabItem& item = s.items[i];
        if (!PtInRect(&item.rect, pt))
            continue;
        if (flags) {
            const bool hasImage = item.image >= 0 && s.images != nullptr;
            // The padding left of the image counts as part of the icon. With a padding of 6 and a
            // 16 pixel image, the first 22 pixels of the tab answer TCHT_ONITEMICON.
            const int imageRight = item.rect.left + s.padding.cx + ImageSize(s).cx;
            *flags = hasImage && pt.x < imageRight ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
        }
        return i;
    }
    return -1;
}

// ---- notifications and selection ----------------------------------------------------------------------------------

LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr = nullptr)
{
    NMHDR local {};
    // A caller with a larger structure passes its embedded header, and the parent casts the
    // pointer back to that structure. This works only because the header is the structure's first
    // member.
    NMHDR* h = hdr ? hdr : &local;
    h->hwndFrom = hwnd;
    h->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    h->code = code;
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return 0;
    return SendMessage(parent, WM_NOTIFY, h->idFrom, reinterpret_cast<LPARAM>(h));
}

// A user's choice: the parent may keep the current tab by answering TCN_SELCHANGING with non-zero.
void UserSelect(HWND hwnd, TabState& s, int index)
{
    if (!ValidIndex(s, index))
        return;
    // Choosing the current tab again changes nothing for the parent, so neither notification is
    // sent; only the focus moves back to it.
    if (index == s.cur) {
        s.focus = index;
        Redraw(hwnd);
        return;
    }
    if (Notify(hwnd, TCN_SELCHANGING) != 0)
        return;
    TabState* again = State(hwnd); // the parent may have destroyed us
    if (again == nullptr || !ValidIndex(*again, index))
        return;
    again->cur = index;
    again->focus = index;
    // Before Redraw, because Redraw hands the new `first` on to the arrows.
    EnsureVisible(hwnd, *again, index);
    Redraw(hwnd);
    // Sent last, with the new selection already in place, so the parent can read it with
    // TCM_GETCURSEL. No state is touched afterwards, as the parent may destroy the control here.
    Notify(hwnd, TCN_SELCHANGE);
}

// Index -1 clears the selection. Any other index out of range changes nothing and returns -1,
// which is also the answer when no tab was selected before.
LRESULT SetCurSel(HWND hwnd, TabState& s, int index)
{
    const int old = s.cur;
    if (index != -1 && !ValidIndex(s, index))
        return -1;
    s.cur = index;
    s.focus = index;
    EnsureVisible(hwnd, s, index);
    Redraw(hwnd);
    return old;
}

// ---- items ---------------------------------------------------------------------------------------------------------

void ApplyItem(TabItem& item, const TCITEMA& tc)
{
    // The pointer value -1 is the text callback marker, not an address, so it must not be read as
    // a string. It is stored as an empty text, as is a null pointer.
    if (tc.mask & TCIF_TEXT)
        item.text = tc.pszText != nullptr && tc.pszText != reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1))
                        ? std::string(tc.pszText) : std::string();
    if (tc.mask & TCIF_IMAGE)
        item.image = tc.iImage;
    if (tc.mask & TCIF_PARAM)
        item.lParam = tc.lParam;
    if (tc.mask & TCIF_STATE)
        item.state = (item.state & ~tc.dwStateMask) | (tc.dwState & tc.dwStateMask);
}

LRESULT InsertItem(HWND hwnd, TabState& s, int index, const TCITEMA* tc)
{
    if (tc == nullptr || index < 0)
        return -1;
    // An index past the end appends, so callers may pass any large number to add a tab last.
    index = std::min(index, static_cast<int>(s.items.size()));
    TabItem item;
    ApplyItem(item, *tc);
    s.items.insert(s.items.begin() + index, item);
    // Tabs at or after the new one move up by one: with tab 2 selected, inserting at 1 makes the
    // selection 3. A value of -1 is below every valid index and stays as it is.
    if (s.cur >= index)
        ++s.cur;
    if (s.focus >= index)
        ++s.focus;
    if (s.items.size() == 1) {
        s.cur = 0; // the first tab is chosen, without notice
        s.focus = 0;
    }
    Redraw(hwnd);
    return index;
}

LRESULT DeleteItem(HWND hwnd, TabState& s, int index)
{
    if (!ValidIndex(s, index))
        return FALSE;
    s.items.erase(s.items.begin() + index);
    // With tab 3 selected, deleting tab 1 leaves 2, which is the same tab. Deleting the selected
    // tab leaves no selection; no neighbour is chosen and the parent is not told.
    for (int* sel : {&s.cur, &s.focus}) {
        if (*sel == index)
            *sel = -1;
        else if (*sel > index)
            --*sel;
    }
    Redraw(hwnd);
    return TRUE;
}

// The mask is read as the request: only the fields it names are written, and the state is limited
// to the bits in dwStateMask.
LRESULT GetItem(const TabState& s, int index, TCITEMA* tc)
{
    if (tc == nullptr || !ValidIndex(s, index))
        return FALSE;
    const TabItem& item = s.items[index];
    if (tc->mask & TCIF_TEXT)
        win::CopyTextTruncated(item.text, tc->pszText, tc->cchTextMax);
    if (tc->mask & TCIF_IMAGE)
        tc->iImage = item.image;
    if (tc->mask & TCIF_PARAM)
        tc->lParam = item.lParam;
    if (tc->mask & TCIF_STATE)
        tc->dwState = item.state & tc->dwStateMask;
    return TRUE;
}

// ---- painting ------------------------------------------------------------------------------------------------------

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
            // The selected tab grows sideways and away from the page, so a tab 42 wide is drawn 46
            // wide over the edges of its neighbours.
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
        FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNFACE));
        classic::DrawEdge(dc, edge, EDGE_RAISED, (IsBottom(hwnd) ? BF_BOTTOM : BF_TOP) | BF_LEFT | BF_RIGHT | BF_SOFT);
    }
    RECT content = r;
    InflateRect(&content, -s.padding.cx, 0);
    if (item.image >= 0 && s.images != nullptr) {
        const SIZE img = ImageSize(s);
        ImageList_Draw(s.images, item.image, dc, content.left, (r.top + r.bottom - img.cy) / 2, ILD_TRANSPARENT);
        content.left += img.cx + s.padding.cx / 2;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (selected && IsButtons(hwnd))
        OffsetRect(&content, 1, 1);
    DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &content,
             DT_SINGLELINE | DT_VCENTER | (item.image >= 0 && s.images ? DT_LEFT : DT_CENTER) | DT_END_ELLIPSIS);
    // Drawn only while the control has the keyboard focus, and on the focus tab, which in button
    // style need not be the selected one.
    if (s.focused && index == s.focus && !(StyleOf(hwnd) & TCS_FOCUSNEVER)) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        classic::DrawFocusRect(dc, f);
    }
}

void Paint(HWND hwnd, TabState& s)
{
    // Message handlers may have changed the state without laying out, as WM_HSCROLL does, and
    // everything below reads the rectangles, s.rows and s.overflow.
    Layout(hwnd, s);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!IsButtons(hwnd)) {
        RECT frame = FrameRect(hwnd, s);
        classic::DrawEdge(dc, frame, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    if (s.overflow) {
        const RECT a = ArrowsRect(hwnd, s);
        ExcludeClipRect(dc, a.left, a.top, a.right, a.bottom); // the arrows child paints there
    }
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i)
        if (i != s.cur)
            PaintItem(hwnd, dc, s, i);
    if (ValidIndex(s, s.cur))
        PaintItem(hwnd, dc, s, s.cur); // last: it overlaps its neighbours and the frame
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

// ---- input ---------------------------------------------------------------------------------------------------------

void OnKeyDown(HWND hwnd, TabState& s, WPARAM vk, LPARAM lParam)
{
    NMTCKEYDOWN kd {};
    kd.wVKey = static_cast<WORD>(vk);
    kd.flags = static_cast<UINT>(lParam);
    Notify(hwnd, TCN_KEYDOWN, &kd.hdr);
    // The parent has just handled TCN_KEYDOWN and may have destroyed the control or changed its
    // tabs, so s is not used from here on.
    TabState* again = State(hwnd);
    if (again == nullptr || again->items.empty())
        return;
    const int count = static_cast<int>(again->items.size());
    // Starts at the focus tab, or the selected one if there is none, or tab 0 if neither exists.
    const int from = again->focus >= 0 ? again->focus : std::max(again->cur, 0);
    int to = from;
    switch (vk) {
    case VK_LEFT: case VK_UP: to = std::max(from - 1, 0); break;
    case VK_RIGHT: case VK_DOWN: to = std::min(from + 1, count - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
    }
    // The second test matters when focus and selection differ: with the focus on tab 0 and tab 2
    // selected, Left stays at 0 but still selects it.
    if (to != from || to != again->cur)
        UserSelect(hwnd, *again, to);
}

void OnButtonDown(HWND hwnd, TabState& s, LPARAM lParam)
{
    const POINT pt {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int hit = HitItem(hwnd, s, pt, nullptr);
    if (hit < 0)
        return;
    if (!(StyleOf(hwnd) & TCS_FOCUSNEVER))
        SetFocus(hwnd);
    // SetFocus sends messages to other windows, whose handlers may destroy this one, so the state
    // is fetched anew. A hit index that has become invalid meanwhile is caught by UserSelect.
    TabState* again = State(hwnd);
    if (again == nullptr)
        return;
    // Set before UserSelect, which may not return to a living control. The click is reported on
    // release even if the parent refuses the change.
    again->pressed = true;
    UserSelect(hwnd, *again, hit);
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TabState* s = controls::ProcState<TabState>(hwnd, msg);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Sign-extended so that -1 arrives as -1. It means something only for the messages that carry
    // an index in wParam.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case WM_NCDESTROY:
        // s must not be used after this call.
        controls::DeleteState<TabState>(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only cause flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd, *s);
        return 0;
    case WM_SIZE:
        Redraw(hwnd);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        Redraw(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(hwnd, *s, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (s->pressed) {
            s->pressed = false;
            Notify(hwnd, NM_CLICK);
        }
        return 0;
    case WM_RBUTTONUP:
        Notify(hwnd, NM_RCLICK);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, *s, wParam, lParam);
        return 0;
    case WM_HSCROLL:
        // The up-down child reports its new position to its parent, this control, in the high
        // word. That position is the index of the new first tab, and since the arrows already hold
        // it, a repaint is enough.
        if (reinterpret_cast<HWND>(lParam) == s->arrows && LOWORD(wParam) == SB_THUMBPOSITION) {
            s->first = static_cast<short>(HIWORD(wParam));
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case TCM_INSERTITEMA:
        return InsertItem(hwnd, *s, index, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_DELETEITEM:
        return DeleteItem(hwnd, *s, index);
    case TCM_DELETEALLITEMS:
        s->items.clear();
        // Both indices are reset along with the items, or they would point past the end of the
        // empty list.
        s->cur = s->focus = -1;
        Redraw(hwnd);
        return TRUE;
    case TCM_GETITEMA:
        return GetItem(*s, index, reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA: {
        const auto* tc = reinterpret_cast<const TCITEMA*>(lParam);
        if (tc == nullptr || !ValidIndex(*s, index))
            return FALSE;
        ApplyItem(s->items[index], *tc);
        Redraw(hwnd);
        return TRUE;
    }
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(s->items.size());
    case TCM_GETCURSEL:
        return s->cur;
    case TCM_SETCURSEL:
        return SetCurSel(hwnd, *s, index);
    case TCM_GETCURFOCUS:
        return s->focus;
    case TCM_SETCURFOCUS:
        if (!ValidIndex(*s, index))
            return 0;
        // Buttons can carry the focus without being selected. For tabs, moving the focus is a
        // selection and goes through UserSelect, notifications included, so the parent may refuse
        // it.
        if (IsButtons(hwnd)) {
            s->focus = index;
            Redraw(hwnd);
        } else {
            UserSelect(hwnd, *s, index);
        }
        return 0;
    case TCM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (rc == nullptr || !ValidIndex(*s, index))
            return FALSE;
        Layout(hwnd, *s);
        *rc = s->items[index].rect;
        return TRUE;
    }
    case TCM_ADJUSTRECT:
        if (auto* rc = reinterpret_cast<RECT*>(lParam))
            AdjustRect(hwnd, *s, wParam != 0, rc);
        return 0;
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        return info != nullptr ? HitItem(hwnd, *s, info->pt, &info->flags) : -1;
    }
    case TCM_SETIMAGELIST: {
        const HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        Redraw(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case TCM_REMOVEIMAGE:
        // Negative indices are turned away first, because ImageList_Remove takes -1 as a request
        // to remove all images.
        if (s->images == nullptr || index < 0 || !ImageList_Remove(s->images, index))
            return 0;
        // The list closes the gap, so the tabs' image numbers must follow: after removing image 2,
        // a tab with image 2 has none and one with image 5 now uses 4.
        for (TabItem& item : s->items) {
            if (item.image == index)
                item.image = -1;
            else if (item.image > index)
                --item.image;
        }
        Redraw(hwnd);
        return 0;
    case TCM_GETROWCOUNT:
        Layout(hwnd, *s);
        return s->rows;
    case TCM_SETPADDING:
        s->padding = SIZE {LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
        Redraw(hwnd);
        return 0;
    case TCM_SETITEMSIZE: {
        Layout(hwnd, *s);
        // The old width is that of the first tab as laid out, including any stretching. It must be
        // read before itemSize changes, since Redraw lays the tabs out again.
        const int oldW = s->items.empty() ? s->itemSize.cx : s->items[0].rect.right - s->items[0].rect.left;
        const int oldH = RowHeight(hwnd, *s);
        s->itemSize = SIZE {LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
        Redraw(hwnd);
        return MAKELRESULT(oldW, oldH);
    }
    case TCM_SETMINTABWIDTH: {
        const int old = s->minWidth >= 0 ? s->minWidth : 2 * s->padding.cx + 12;
        // A negative value brings back the default minimum.
        s->minWidth = static_cast<int>(lParam);
        Redraw(hwnd);
        return old;
    }
    case TCM_SETITEMEXTRA:
        // Only on an empty control, and the item's data stays one LPARAM here.
        if (!s->items.empty() || static_cast<int>(wParam) < 0)
            return FALSE;
        s->extraBytes = static_cast<int>(wParam);
        return TRUE;
    case TCM_HIGHLIGHTITEM:
        if (!ValidIndex(*s, index))
            return FALSE;
        if (LOWORD(lParam))
            s->items[index].state |= TCIS_HIGHLIGHTED;
        else
            s->items[index].state &= ~TCIS_HIGHLIGHTED;
        Redraw(hwnd);
        return TRUE;
    case TCM_DESELECTALL:
        for (int i = 0; i < static_cast<int>(s->items.size()); ++i)
            if (wParam == 0 || i != s->cur)
                s->items[i].state &= ~TCIS_BUTTONPRESSED;
        Redraw(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterTabClass()
{
    // Shared by all calls, so that repeated calls register the class only once.
    static std::once_flag once;
    controls::RegisterControlClassOnce(once, WC_TABCONTROL, TabProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace win
