// The header control ("SysHeader32"): items laid out left to right in their display order, each a button face with
// its title; the user clicks items (HDS_BUTTONS) and drags the dividers between them with the size cursor.
#include "win/header.h"

#include "win/classicpainter.h"
#include "win/syscontrols/controlcommon.h"
#include "win/crt.h"
#include "win/imagelist.h"
#include "win/input.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace win::header {
namespace {

constexpr int kDividerGrip = 4; // pixels either side of a divider that grab it
constexpr int kTextMargin = 6;

struct Item {
    std::string text;
    // While this is set, text stays empty and the title is requested from the parent at paint time
    // through AskTitle.
    bool textCallback = false;
    int width = 50;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    // Index into the header's image list, drawn when fmt carries HDF_IMAGE and a list has been
    // set.
    int image = 0;
    HBITMAP bitmap = nullptr;
};

struct Header {
    HWND hwnd = nullptr;
    std::vector<Item> items;
    // Holds every index from 0 to items.size() - 1 exactly once. ItemRect, FillItem, ApplyItem and
    // DeleteItem search or index through it without checking for a miss, so any code that adds,
    // removes or renumbers items has to update both vectors together.
    std::vector<int> order; // display position -> item index
    HFONT font = nullptr;
    // The font and image list are borrowed handles: they are stored, used and handed back here,
    // and not destroyed.
    HIMAGELIST images = nullptr;
    // Divider tracking.
    int track = -1;
    // Mouse x at the button press. Together with trackStartWidth it lets each move compute the
    // width from the start of the drag instead of adding up steps.
    int trackStartX = 0;
    int trackStartWidth = 0;
    // The width the drag stands at now. Without HDS_FULLDRAG the item keeps its old width until
    // EndTrack applies this one.
    int trackWidth = 0;
    // A pressed item of a button header.
    int pressed = -1;
    // Whether the pointer is still over the pressed item. It decides both the sunken look and
    // whether letting go counts as a click.
    bool pressedInside = false;
    int busy = 0;      // calls of the window procedure running
    bool dead = false; // the window is gone; deleted when busy drops to 0
};

Header* StateOf(HWND hwnd) { return reinterpret_cast<Header*>(GetWindowLongPtr(hwnd, 0)); }
DWORD StyleOf(const Header& h) { return static_cast<DWORD>(GetWindowLong(h.hwnd, GWL_STYLE)); }
int Count(const Header& h) { return static_cast<int>(h.items.size()); }
// The index arrives as an unsigned WPARAM, so the cast back to signed is what turns a caller's -1
// into a negative number that is refused. An empty header refuses every index.
bool ValidIndex(const Header& h, WPARAM i)
{
    return static_cast<intptr_t>(i) >= 0 && static_cast<intptr_t>(i) < Count(h);
}

// ---------------------------------------------------------------------------------------------------------------
// Geometry: painting, hit testing and HDM_GETITEMRECT share these.

RECT ClientOf(const Header& h)
{
    RECT rc {};
    GetClientRect(h.hwnd, &rc);
    return rc;
}

// Adds up the widths of the items displayed before this one. With widths 50, 80, 30 and order {2,
// 0, 1}, item 0 starts after item 2, at x 30, and ends at 80. The index must be valid, because it
// is used unchecked.
RECT ItemRect(const Header& h, int index)
{
    int x = 0;
    for (const int i : h.order) {
        if (i == index)
            break;
        x += h.items[static_cast<size_t>(i)].width;
    }
    const int width = h.items[static_cast<size_t>(index)].width;
    return RECT { x, 0, x + width, ClientOf(h).bottom };
}

// Font height plus 6 pixels for the edges and spacing. A hidden header asks for no height, so
// Layout then leaves the caller's rectangle whole.
int LayoutHeight(const Header& h)
{
    if (StyleOf(h) & HDS_HIDDEN)
        return 0;
    return controls::FontHeight(h.font) + 6;
}

// The item whose part of the header holds x, and whether x grabs a divider (the divider's item).
HDHITTESTINFO HitTest(const Header& h, POINT p)
{
    HDHITTESTINFO info {};
    info.pt = p;
    info.iItem = -1;
    const RECT client = ClientOf(h);
    if (p.y < 0)
        info.flags |= HHT_ABOVE;
    if (p.y >= client.bottom)
        info.flags |= HHT_BELOW;
    if (p.x < 0)
        info.flags |= HHT_TOLEFT;
    if (p.x >= client.right)
        info.flags |= HHT_TORIGHT;
    // Outside the client area the direction flags can combine, such as above and to the left, and
    // iItem stays -1.
    if (info.flags)
        return info;
    // A divider wins over the item beside it; among dividers at the same place, the last (a zero-width item
    // opens to the right).
    int x = 0;
    for (const int i : h.order) {
        const int right = x + h.items[static_cast<size_t>(i)].width;
        // With one item of width 50 the grip covers x 46 to 53. The loop goes on after a match, so
        // a later divider in display order replaces an earlier one whose grip also holds x.
        if (p.x >= right - kDividerGrip && p.x < right + kDividerGrip) {
            info.iItem = i;
            // A zero-width item has no area of its own to click, so the right half of its grip is
            // reported as HHT_ONDIVOPEN. With widths 50 and 0, x 51 gives the second item and that
            // flag.
            info.flags = h.items[static_cast<size_t>(i)].width == 0 && p.x >= right ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
        }
        x = right;
    }
    if (info.iItem >= 0)
        return info;
    x = 0;
    for (const int i : h.order) {
        const int right = x + h.items[static_cast<size_t>(i)].width;
        if (p.x >= x && p.x < right) {
            info.iItem = i;
            info.flags = HHT_ONHEADER;
            return info;
        }
        x = right;
    }
    // Inside the client area but right of the last item, or in a header without items.
    info.flags = HHT_NOWHERE;
    return info;
}

// ---------------------------------------------------------------------------------------------------------------
// Notifications.

LRESULT Notify(const Header& h, UINT code, int item, HDITEM* hdi = nullptr, int button = 0)
{
    NMHEADER nm {};
    nm.iItem = item;
    nm.iButton = button;
    nm.pitem = hdi;
    return controls::SendNotify(h.hwnd, code, nm.hdr);
}

// The fields that pass unchanged between HDITEM and an item, listed once for both directions.
template <typename Field>
void EachPlainField(UINT mask, Field field)
{
    if (mask & HDI_FORMAT)
        field(&HDITEM::fmt, &Item::fmt);
    if (mask & HDI_LPARAM)
        field(&HDITEM::lParam, &Item::lParam);
    if (mask & HDI_IMAGE)
        field(&HDITEM::iImage, &Item::image);
    if (mask & HDI_BITMAP)
        field(&HDITEM::hbm, &Item::bitmap);
}

void FillItem(const Header& h, int index, HDITEM& out)
{
    const Item& it = h.items[static_cast<size_t>(index)];
    if (out.mask & HDI_WIDTH)
        out.cxy = it.width;
    // The lambda has to be generic, since the pairs of member pointers differ in type: int, LPARAM
    // and HBITMAP.
    EachPlainField(out.mask, [&](auto hdField, auto itemField) { out.*hdField = it.*itemField; });
    if (out.mask & HDI_ORDER) {
        const auto pos = std::find(h.order.begin(), h.order.end(), index);
        out.iOrder = static_cast<int>(pos - h.order.begin());
    }
    // Text comes last because the callback case leaves the function early; a field filled after it
    // would be skipped for such items. A null buffer or a zero size leaves the text out without
    // failing the request.
    if ((out.mask & HDI_TEXT) && out.pszText && out.cchTextMax > 0) {
        if (it.textCallback) {
            out.pszText = LPSTR_TEXTCALLBACK;
            return;
        }
        win::CopyTextTruncated(it.text, out.pszText, out.cchTextMax);
    }
}

// Writes the fields named in the mask and nothing else, without notifying or repainting;
// ChangeItem and InsertItem see to those. A negative width becomes 0.
void ApplyItem(Header& h, int index, const HDITEM& in)
{
    Item& it = h.items[static_cast<size_t>(index)];
    if (in.mask & HDI_WIDTH)
        it.width = std::max(0, in.cxy);
    EachPlainField(in.mask, [&](auto hdField, auto itemField) { it.*itemField = in.*hdField; });
    if (in.mask & HDI_TEXT) {
        // LPSTR_TEXTCALLBACK is a marker value and not a readable string, so it has to be
        // recognised before pszText is copied. A null pointer gives an empty title.
        it.textCallback = in.pszText == LPSTR_TEXTCALLBACK;
        it.text = (in.pszText && !it.textCallback) ? in.pszText : "";
    }
    if ((in.mask & HDI_ORDER) && in.iOrder >= 0) {
        // The item is taken out before the new place is computed, so iOrder means its final
        // position. Moving item 0 to position 2 in {0, 1, 2} goes through {1, 2} to {1, 2, 0}. A
        // position past the end is cut to the end, and a negative one leaves the order alone.
        h.order.erase(std::find(h.order.begin(), h.order.end(), index));
        const size_t at = std::min(static_cast<size_t>(in.iOrder), h.order.size());
        h.order.insert(h.order.begin() + static_cast<std::ptrdiff_t>(at), index);
    }
}

// A width change by the user or the program: refused by HDN_ITEMCHANGING, reported by HDN_ITEMCHANGED.
bool ChangeItem(Header& h, int index, const HDITEM& in)
{
    // The parent gets a copy, so what its handler writes into the structure does not reach
    // ApplyItem, which uses the values first asked for.
    HDITEM asked = in;
    if (Notify(h, HDN_ITEMCHANGING, index, &asked))
        return false;
    // The handler may have destroyed the window or deleted items. The Header object itself is
    // still there, because its deletion waits for the outermost window procedure call, but the
    // index may no longer be valid.
    if (!IsWindow(h.hwnd) || !ValidIndex(h, static_cast<WPARAM>(index)))
        return false;
    ApplyItem(h, index, in);
    InvalidateRect(h.hwnd, nullptr, TRUE);
    HDITEM changed = in;
    Notify(h, HDN_ITEMCHANGED, index, &changed);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Painting.

// The title of an LPSTR_TEXTCALLBACK item, from the parent.
std::string AskTitle(const Header& h, int index)
{
    char buffer[260] = {};
    NMHDDISPINFO nm {};
    nm.iItem = index;
    nm.mask = HDI_TEXT;
    nm.pszText = buffer;
    nm.cchTextMax = sizeof buffer;
    nm.lParam = h.items[static_cast<size_t>(index)].lParam;
    controls::SendNotify(h.hwnd, HDN_GETDISPINFO, nm.hdr);
    if (!nm.pszText || nm.pszText == LPSTR_TEXTCALLBACK)
        return {};
    // The parent may either fill the buffer or point pszText at a string of its own. The buffer's
    // length is bounded by its size, in case the parent filled all 260 bytes without a terminator.
    if (nm.pszText == buffer)
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    return nm.pszText;
}

void PaintItem(const Header& h, HDC dc, int index)
{
    const Item& it = h.items[static_cast<size_t>(index)];
    RECT r = ItemRect(h, index);
    // A zero-width item has nothing to draw, and skipping it here also spares the parent a title
    // request.
    if (r.right <= r.left)
        return;
    const bool pushed = index == h.pressed && h.pressedInside;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    classic::DrawEdge(dc, edge, pushed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | BF_SOFT);
    RECT text = r;
    // A pressed item's content moves one pixel right and down along with the sunken edge.
    text.left += kTextMargin + (pushed ? 1 : 0);
    text.right -= kTextMargin;
    text.top += pushed ? 1 : 0;
    if ((it.fmt & HDF_IMAGE) && h.images) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(h.images, &cx, &cy);
        // The image is centred vertically in the text area, so a 16-pixel icon in an unpressed
        // item 20 pixels high starts 2 pixels down. The title then begins 2 pixels right of it.
        ImageList_Draw(h.images, it.image, dc, text.left, text.top + (text.bottom - text.top - cy) / 2,
                       ILD_TRANSPARENT);
        text.left += cx + 2;
    }
    const std::string label = it.textCallback ? AskTitle(h, index) : it.text;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
        format |= DT_RIGHT;
    else if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
        format |= DT_CENTER;
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &text, format);
}

void Paint(Header& h, HDC dc)
{
    // The whole client area is filled first, which is why WM_ERASEBKGND can report the background
    // as done.
    const RECT client = ClientOf(h);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(h.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int right = 0;
    for (const int i : h.order) {
        PaintItem(h, dc, i);
        right += h.items[static_cast<size_t>(i)].width;
    }
    RECT rest { right, 0, client.right, client.bottom }; // the empty part right of the last item
    if (rest.right > rest.left)
        classic::DrawEdge(dc, rest, EDGE_RAISED, BF_RECT | BF_SOFT);
    if (h.track >= 0 && !(StyleOf(h) & HDS_FULLDRAG)) { // where the divider will go
        const RECT item = ItemRect(h, h.track);
        // A two-pixel line at the width being dragged: an item starting at 50 with trackWidth 80
        // gets it from 129 to 131. With HDS_FULLDRAG the item itself already has the new width, so
        // no line is needed.
        RECT line { item.left + h.trackWidth - 1, 0, item.left + h.trackWidth + 1, client.bottom };
        InvertRect(dc, &line);
    }
    SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse.

void EndTrack(Header& h, bool apply)
{
    const int index = h.track;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and that handler cancels a drag still marked as running. The other order would end the
    // drag twice and lose track of which item it was.
    h.track = -1;
    if (GetCapture() == h.hwnd)
        ReleaseCapture();
    InvalidateRect(h.hwnd, nullptr, TRUE);
    if (index < 0 || !ValidIndex(h, static_cast<WPARAM>(index)))
        return;
    HDITEM hdi {};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = h.trackWidth;
    Notify(h, HDN_ENDTRACK, index, &hdi);
    // Under HDS_FULLDRAG the moves have already changed the item, and an unchanged width needs no
    // change notification. The window and the index are tested again because HDN_ENDTRACK has just
    // run parent code.
    if (!apply || (StyleOf(h) & HDS_FULLDRAG) || h.trackWidth == h.trackStartWidth || !IsWindow(h.hwnd)
        || !ValidIndex(h, static_cast<WPARAM>(index)))
        return;
    ChangeItem(h, index, hdi);
}

void OnButtonDown(Header& h, POINT p, bool doubleClick)
{
    const HDHITTESTINFO hit = HitTest(h, p);
    if (hit.iItem < 0)
        return;
    if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        if (doubleClick) {
            Notify(h, HDN_DIVIDERDBLCLICK, hit.iItem);
            return;
        }
        HDITEM hdi {};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = h.items[static_cast<size_t>(hit.iItem)].width;
        if (Notify(h, HDN_BEGINTRACK, hit.iItem, &hdi) || !IsWindow(h.hwnd))
            return;
        h.track = hit.iItem;
        // The press can land a few pixels beside the divider. Keeping the starting x and width
        // makes the width follow the movement alone, so the divider does not jump to the pointer.
        h.trackStartX = p.x;
        h.trackStartWidth = h.items[static_cast<size_t>(hit.iItem)].width;
        h.trackWidth = h.trackStartWidth;
        SetCapture(h.hwnd);
        return;
    }
    // The second press of a double click does not set pressed, so its release sends no further
    // HDN_ITEMCLICK.
    if (doubleClick) {
        Notify(h, HDN_ITEMDBLCLICK, hit.iItem);
        return;
    }
    if (!(StyleOf(h) & HDS_BUTTONS))
        return;
    h.pressed = hit.iItem;
    h.pressedInside = true;
    SetCapture(h.hwnd);
    InvalidateRect(h.hwnd, nullptr, TRUE);
}

void OnMouseMove(Header& h, POINT p)
{
    if (h.track >= 0) {
        // With a start width of 50 and a press at x 100, moving to 130 gives 80, and moving to 40
        // gives -10, which is held at 0. Since the start values stay fixed, coming back from there
        // restores the same widths.
        const int width = std::max(0, h.trackStartWidth + p.x - h.trackStartX);
        // Vertical movement and movement below zero width leave the width as it was, and the
        // parent hears nothing.
        if (width == h.trackWidth)
            return;
        h.trackWidth = width;
        HDITEM hdi {};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = width;
        if (StyleOf(h) & HDS_FULLDRAG) {
            ChangeItem(h, h.track, hdi);
            return;
        }
        // A nonzero answer ends the drag without applying the width.
        if (Notify(h, HDN_TRACK, h.track, &hdi)) {
            EndTrack(h, false);
            return;
        }
        InvalidateRect(h.hwnd, nullptr, TRUE);
        return;
    }
    if (h.pressed < 0)
        return;
    const HDHITTESTINFO hit = HitTest(h, p);
    // The divider grips do not count as inside, so the item pops up when the pointer reaches its
    // edge.
    const bool inside = hit.iItem == h.pressed && (hit.flags & HHT_ONHEADER);
    if (inside != h.pressedInside) {
        h.pressedInside = inside;
        InvalidateRect(h.hwnd, nullptr, TRUE);
    }
}

void OnButtonUp(Header& h)
{
    if (h.track >= 0) {
        EndTrack(h, true);
        return;
    }
    if (h.pressed < 0)
        return;
    // Copied and reset before the capture is released, since the WM_CAPTURECHANGED handler clears
    // pressed. The click is reported last, when the header no longer depends on what the parent
    // does in reply.
    const int item = h.pressed;
    const bool click = h.pressedInside;
    h.pressed = -1;
    h.pressedInside = false;
    if (GetCapture() == h.hwnd)
        ReleaseCapture();
    InvalidateRect(h.hwnd, nullptr, TRUE);
    if (click)
        Notify(h, HDN_ITEMCLICK, item);
}

bool OnSetCursor(Header& h)
{
    // WM_SETCURSOR carries no position, so the pointer is fetched and converted to client
    // coordinates.
    POINT p {};
    GetCursorPos(&p);
    ScreenToClient(h.hwnd, &p);
    const HDHITTESTINFO hit = HitTest(h, p);
    // During a drag the size cursor stays even when the pointer has left the divider. False lets
    // DefWindowProc choose the cursor.
    if (h.track < 0 && !(hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)))
        return false;
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// HDM_* messages.

LRESULT InsertItem(Header& h, WPARAM wParam, const HDITEM* in)
{
    if (!in || static_cast<intptr_t>(wParam) < 0)
        return -1;
    // An index past the end appends.
    const int index = static_cast<int>(std::min<size_t>(wParam, h.items.size()));
    h.items.insert(h.items.begin() + index, Item {});
    // Items at or after the new one moved up by one, so their numbers in order have to follow.
    // Inserting at index 1 into order {1, 0} gives {2, 0}, then {2, 0, 1}, and ApplyItem moves the
    // new item to position 1: {2, 1, 0}.
    for (int& i : h.order)
        if (i >= index)
            ++i;
    h.order.push_back(index);
    HDITEM fixed = *in;
    if (!(fixed.mask & HDI_ORDER)) { // a new item takes the display position of its index
        fixed.mask |= HDI_ORDER;
        fixed.iOrder = index;
    }
    ApplyItem(h, index, fixed);
    InvalidateRect(h.hwnd, nullptr, TRUE);
    return index;
}

LRESULT DeleteItem(Header& h, WPARAM wParam)
{
    if (!ValidIndex(h, wParam))
        return FALSE;
    const int index = static_cast<int>(wParam);
    h.items.erase(h.items.begin() + index);
    h.order.erase(std::find(h.order.begin(), h.order.end(), index));
    // Closes the gap the deleted index left: deleting item 0 from {2, 0, 1} leaves {2, 1}, which
    // becomes {1, 0}.
    for (int& i : h.order)
        if (i > index)
            --i;
    if (h.track == index)
        EndTrack(h, false);
    h.pressed = -1;
    InvalidateRect(h.hwnd, nullptr, TRUE);
    return TRUE;
}

// Computes a position without moving the window; the caller applies it. For a rectangle of 300 by
// 200 at the origin and a font height of 16, the header gets 300 by 22 and the rectangle's top
// moves to 22, leaving the rest for the content below.
LRESULT Layout(const Header& h, HDLAYOUT* layout)
{
    if (!layout || !layout->prc || !layout->pwpos)
        return FALSE;
    RECT& rc = *layout->prc;
    const int height = LayoutHeight(h);
    WINDOWPOS& pos = *layout->pwpos;
    pos.hwnd = h.hwnd;
    pos.hwndInsertAfter = nullptr;
    pos.x = rc.left;
    pos.y = rc.top;
    pos.cx = rc.right - rc.left;
    pos.cy = height;
    pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    rc.top += height;
    return TRUE;
}

LRESULT SetOrderArray(Header& h, WPARAM count, const int* order)
{
    if (!order || count != h.items.size())
        return FALSE;
    // Accepts nothing but a full permutation, which keeps the rule on order. Sorted, {2, 0, 1}
    // becomes {0, 1, 2} and passes; {0, 0, 2} has 0 where 1 belongs and is refused, with the old
    // order untouched.
    std::vector<int> next(order, order + count);
    std::vector<int> sorted = next;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int>(i))
            return FALSE;
    h.order = next;
    InvalidateRect(h.hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT OnHeaderMessage(Header& h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case HDM_GETITEMCOUNT: return Count(h);
    case HDM_INSERTITEM: return InsertItem(h, wParam, reinterpret_cast<const HDITEM*>(lParam));
    case HDM_DELETEITEM: return DeleteItem(h, wParam);
    case HDM_GETITEM: {
        auto* out = reinterpret_cast<HDITEM*>(lParam);
        if (!out || !ValidIndex(h, wParam))
            return FALSE;
        FillItem(h, static_cast<int>(wParam), *out);
        return TRUE;
    }
    case HDM_SETITEM: {
        const auto* in = reinterpret_cast<const HDITEM*>(lParam);
        if (!in || !ValidIndex(h, wParam))
            return FALSE;
        return ChangeItem(h, static_cast<int>(wParam), *in) ? TRUE : FALSE;
    }
    case HDM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !ValidIndex(h, wParam))
            return FALSE;
        *rc = ItemRect(h, static_cast<int>(wParam));
        return TRUE;
    }
    case HDM_LAYOUT: return Layout(h, reinterpret_cast<HDLAYOUT*>(lParam));
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        *info = HitTest(h, info->pt);
        return info->iItem;
    }
    case HDM_ORDERTOINDEX:
        if (wParam >= h.order.size())
            return static_cast<LRESULT>(wParam); // Windows answers an order beyond the items with itself
        return h.order[wParam];
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (!out || wParam != h.order.size())
            return FALSE;
        std::copy(h.order.begin(), h.order.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY: return SetOrderArray(h, wParam, reinterpret_cast<const int*>(lParam));
    case HDM_SETIMAGELIST: {
        const HIMAGELIST old = h.images;
        // The previous list goes back to the caller, who remains responsible for it.
        h.images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(h.hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(h.images);
    default: return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

// Declared ahead because HeaderProc takes it as a template argument.
LRESULT Dispatch(Header* h, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

constexpr WNDPROC HeaderProc = controls::GuardedStateWndProc<Header, StateOf, Dispatch>;

LRESULT Dispatch(Header* h, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (msg) {
    case WM_NCDESTROY:
        // Clearing the slot makes StateOf return null for messages that come later, while h stays
        // usable for the calls still running.
        SetWindowLongPtr(hwnd, 0, 0);
        h->dead = true; // deleted when the outermost call returns
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        h->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(h->font);
    case WM_PAINT:
    case WM_PRINTCLIENT: return controls::PaintMessage(hwnd, msg, wParam, [h](HWND, HDC dc) { Paint(*h, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && OnSetCursor(*h))
            return TRUE;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: OnButtonDown(*h, p, false); return 0;
    case WM_LBUTTONDBLCLK: OnButtonDown(*h, p, true); return 0;
    case WM_MOUSEMOVE: OnMouseMove(*h, p); return 0;
    case WM_LBUTTONUP: OnButtonUp(*h); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && h->track >= 0) // Esc puts the divider back
            EndTrack(*h, false);
        return 0;
    case WM_CAPTURECHANGED:
        // Reached also from the header's own ReleaseCapture calls. EndTrack and OnButtonUp have
        // reset their state by then, so this cancels just the captures lost in other ways.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            if (h->track >= 0)
                EndTrack(*h, false);
            h->pressed = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_CANCELMODE:
        // Releasing the capture is enough, because WM_CAPTURECHANGED then drops the drag or the
        // press.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    default: return OnHeaderMessage(*h, msg, wParam, lParam);
    }
}

} // namespace
} // namespace win::header

namespace win {

void RegisterHeaderClass()
{
    static std::once_flag once;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive, and with it both double-click
    // notifications.
    controls::RegisterControlClassOnce(once, WC_HEADER, header::HeaderProc, CS_DBLCLKS);
}

} // namespace win
