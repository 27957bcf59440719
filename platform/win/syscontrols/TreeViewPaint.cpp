// Painting the tree view: background, dotted lines, buttons, state images, images and labels of the rows in view,
// with custom draw (NM_CUSTOMDRAW with NMTVCUSTOMDRAW) around the whole and around each item when asked; and the
// drag image of an item (its image and label).
#include "win/classicpainter.h"
#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/treeviewimpl.h"

#include <algorithm>

namespace win::treeview {
namespace {

// CLR_NONE means that no colour was set, and the system colour is read afresh each time.
COLORREF Background(const Tree& t) { return t.bkColor != CLR_NONE ? t.bkColor : GetSysColor(COLOR_WINDOW); }
COLORREF Foreground(const Tree& t) { return t.textColor != CLR_NONE ? t.textColor : GetSysColor(COLOR_WINDOWTEXT); }

void Fill(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Every other pixel, so the lines look dotted as the classic tree draws them.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color)
{
    // The end point is excluded. Dots depend on x + y rather than on the start of the line, so the
    // pieces drawn by neighbouring rows join without a break in the pattern.
    if (x0 == x1) {
        for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y)
            if (((x0 + y) & 1) == 0)
                SetPixelV(dc, x0, y, color);
        return;
    }
    for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x)
        if (((x + y0) & 1) == 0)
            SetPixelV(dc, x, y0, color);
}

void DrawLines(Tree& t, HDC dc, const Item& item, const RowParts& p)
{
    if (IsRectEmpty(&p.button))
        return;
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const int mid = (p.row.top + p.row.bottom) / 2;
    int cx = (p.button.left + p.button.right) / 2;
    DottedLine(dc, cx, mid, p.button.right, mid, grey);
    // The very first item at the root has nothing above it, so its vertical line starts at the
    // middle of the row.
    const bool first = item.prev == nullptr && item.parent && !item.parent->parent;
    // The last sibling ends at mid + 1, because the end is excluded and the corner pixel belongs
    // to the line.
    DottedLine(dc, cx, first ? mid : p.row.top, cx, item.next ? p.row.bottom : mid + 1, grey);
    // The ancestors that still have siblings below keep their vertical line running through this row.
    for (const Item* a = item.parent; a && a->parent && !IsRectEmpty(&p.button); a = a->parent) {
        // One indent to the left for each ancestor. Without lines at the root the outermost
        // ancestor's column lies left of 0 and is skipped, as are columns scrolled out.
        cx -= t.indent;
        if (a->next && cx >= 0)
            DottedLine(dc, cx, p.row.top, cx, p.row.bottom, grey);
    }
}

// Right and bottom edges are excluded, so the box is 9 by 9 around the centre pixel. The sign is a
// bar 5 wide, and a collapsed item gets a second bar 5 high that makes it a plus.
void DrawButton(HDC dc, const RECT& column, bool expanded)
{
    const int cx = (column.left + column.right) / 2, cy = (column.top + column.bottom) / 2;
    const RECT box { cx - 4, cy - 4, cx + 5, cy + 5 };
    Fill(dc, box, GetSysColor(COLOR_WINDOW));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
    const COLORREF sign = GetSysColor(COLOR_WINDOWTEXT);
    const RECT minus { cx - 2, cy, cx + 3, cy + 1 };
    Fill(dc, minus, sign);
    if (!expanded) {
        const RECT plus { cx, cy - 2, cx + 1, cy + 3 };
        Fill(dc, plus, sign);
    }
}

// An index outside the list draws nothing. The image is centred vertically: 16 high in a row of 20
// starts 2 down.
void DrawImage(HIMAGELIST list, int index, HDC dc, const RECT& where, UINT style)
{
    int cx = 0, cy = 0;
    if (!list || index < 0 || index >= ImageList_GetImageCount(list) || !ImageList_GetIconSize(list, &cx, &cy))
        return;
    ImageList_Draw(list, index, dc, where.left, where.top + (where.bottom - where.top - cy) / 2, style);
}

struct ItemColors {
    COLORREF text;
    COLORREF back;
    bool filled; // the label gets its own background
};

// While t.drop is set, only the drop-highlighted item stands out and the selection is shown as a
// normal row. Otherwise a selected item has highlight colours with the focus, and a button-face
// background without it if TVS_SHOWSELALWAYS is set.
ItemColors ColorsOf(Tree& t, const Item& item)
{
    const DWORD style = controls::StyleOf(t.hwnd);
    const bool highlighted = t.drop ? (item.state & TVIS_DROPHILITED) != 0
                                    : (item.state & TVIS_SELECTED) && (t.focused || (style & TVS_SHOWSELALWAYS));
    if (highlighted && (t.focused || t.drop))
        return { GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT), true };
    if (highlighted)
        return { Foreground(t), GetSysColor(COLOR_BTNFACE), true };
    return { Foreground(t), Background(t), false };
}

struct Painter {
    Tree& t;
    HDC dc;
    LRESULT answer = CDRF_DODEFAULT; // the parent's answer to CDDS_PREPAINT

    // Item is null for the stages of the whole control. Colours go both ways: the parent sees the
    // defaults in the structure, and what it leaves there is used for the label.
    LRESULT Custom(DWORD stage, const RECT& rc, Item* item, ItemColors* colors)
    {
        NMTVCUSTOMDRAW cd {};
        cd.nmcd.dwDrawStage = stage;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = rc;
        if (item) {
            cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(item->handle);
            cd.nmcd.uItemState = ((item->state & TVIS_SELECTED) ? CDIS_SELECTED : 0u)
                                 | (item == t.caret && t.focused ? CDIS_FOCUS : 0u);
            cd.nmcd.lItemlParam = item->param;
            cd.iLevel = item->depth;
        }
        if (colors) {
            cd.clrText = colors->text;
            cd.clrTextBk = colors->back;
        }
        const LRESULT r = Notify(t, NM_CUSTOMDRAW, cd.nmcd.hdr);
        if (colors) {
            // Must come before back is overwritten. A background changed by the parent makes even
            // an unselected label filled, while an unchanged one leaves filled as it was.
            colors->filled = colors->filled || cd.clrTextBk != colors->back;
            colors->text = cd.clrText;
            colors->back = cd.clrTextBk;
        }
        return r;
    }

    // False when a notification changed the tree under the painter: it stops and paints again later.
    bool Row(int row)
    {
        // This pointer is used throughout, so after calls that can reach the parent the handle is
        // looked up again before it is trusted. Gone is tested before Lookup, which needs a living
        // tree.
        Item* item = Rows(t)[static_cast<size_t>(row)];
        const HTREEITEM handle = item->handle;
        const HWND hwnd = t.hwnd;
        std::string text;
        const RowParts p = PartsOf(t, row, dc, &text);
        if (Gone(hwnd, &t) || !Lookup(t, handle) || t.rowsDirty)
            return false;
        ItemColors colors = ColorsOf(t, *item);
        LRESULT itemAnswer = CDRF_DODEFAULT;
        // Items are announced only if the parent asked for it in its answer to CDDS_PREPAINT.
        if (answer & CDRF_NOTIFYITEMDRAW) {
            itemAnswer = Custom(CDDS_ITEMPREPAINT, p.row, item, &colors);
            if (Gone(hwnd, &t) || !Lookup(t, handle) || t.rowsDirty)
                return false;
            // The parent drew the row itself, so this counts as done and the painting goes on with
            // the next one.
            if (itemAnswer & CDRF_SKIPDEFAULT)
                return true;
        }
        const DWORD style = controls::StyleOf(hwnd);
        if (style & TVS_HASLINES)
            DrawLines(t, dc, *item, p);
        if ((style & TVS_HASBUTTONS) && !IsRectEmpty(&p.button) && HasChildren(t, *item)) {
            if (Gone(hwnd, &t) || !Lookup(t, handle))
                return false;
            DrawButton(dc, p.button, (item->state & TVIS_EXPANDED) != 0);
        }
        // The state image's index sits in bits 12 to 15 of the state: 0x2000 selects image 2.
        DrawImage(t.stateImages, static_cast<int>((item->state & TVIS_STATEIMAGEMASK) >> 12), dc, p.state, ILD_TRANSPARENT);
        const bool selected = (item->state & TVIS_SELECTED) != 0;
        const int image = DisplayImage(t, *item, selected);
        if (Gone(hwnd, &t) || !Lookup(t, handle))
            return false;
        // The overlay bits have the same position in the item state and in the image list's draw
        // style, so they pass through unshifted.
        DrawImage(t.normalImages, image, dc, p.icon, ILD_TRANSPARENT | (item->state & TVIS_OVERLAYMASK));
        if (colors.filled)
            Fill(dc, p.label, colors.back);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colors.text);
        RECT textRect = p.label;
        textRect.left += 2;
        // DT_NOPREFIX keeps an ampersand in the text as a character instead of an underline.
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (item == t.caret && t.focused && !t.drop)
            classic::DrawFocusRect(dc, p.label);
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
            // No colours are passed, as the label is already drawn and a change would have no
            // effect.
            Custom(CDDS_ITEMPOSTPAINT, p.row, item, nullptr);
            if (Gone(hwnd, &t))
                return false;
        }
        return true;
    }
};

} // namespace

void Paint(Tree& t, HDC dc, const RECT& area)
{
    // Cleared before anything can call back, so that a change made during this paint can ask for
    // another one.
    t.invalidated = false;
    const HWND hwnd = t.hwnd;
    if (t.widthDirty) {
        // Comes before the scroll bars, whose range needs the new width and whose update it
        // requests.
        MeasureContent(t);
        if (Gone(hwnd, &t))
            return;
    }
    if (t.scrollDirty)
        UpdateScrollBars(t);
    RECT client {};
    // Read only now, since updating the bars may have resized the client.
    GetClientRect(t.hwnd, &client);
    // Font, text colour and background mode are put back by RestoreDC, which each exit from here
    // on has to call.
    const int saved = SaveDC(dc);
    SelectObject(dc, controls::FontOr(t.font));
    // Filled before the parent is asked, so whatever it draws at CDDS_PREPAINT stays on top.
    Fill(dc, area, Background(t));
    Painter painter { t, dc };
    painter.answer = painter.Custom(CDDS_PREPAINT, client, nullptr, nullptr);
    if (Gone(hwnd, &t)) {
        RestoreDC(dc, saved);
        return;
    }
    if (!(painter.answer & CDRF_SKIPDEFAULT)) {
        const int height = ItemHeight(t);
        const int count = static_cast<int>(Rows(t).size());
        // Runs to the first row that starts below the client, so a row cut off at the bottom is
        // painted too.
        for (int row = t.topRow; row < count && RowTop(t, row) < client.bottom; ++row) {
            const int top = RowTop(t, row);
            // Rows outside the area to repaint are skipped before any text is asked for or any
            // notification is sent.
            if (top + height <= area.top || top >= area.bottom)
                continue;
            if (!painter.Row(row)) {
                // A destroyed tree must not be touched, but the DC still has to be restored.
                if (!Gone(hwnd, &t))
                    Repaint(t);
                RestoreDC(dc, saved);
                return;
            }
        }
        if (painter.answer & CDRF_NOTIFYPOSTPAINT)
            painter.Custom(CDDS_POSTPAINT, client, nullptr, nullptr);
    }
    RestoreDC(dc, saved);
}

// The caller owns the list returned and has to destroy it. Null means an unknown handle or a
// failure to build the list.
HIMAGELIST CreateDragImage(Tree& t, HTREEITEM handle)
{
    Item* item = Lookup(t, handle);
    if (!item)
        return nullptr;
    const std::string text = DisplayText(t, *item);
    // Asking for the text may have removed the item, so the earlier pointer is not used again.
    item = Lookup(t, handle);
    if (!item)
        return nullptr;
    int iconCx = 0, iconCy = 0;
    if (t.normalImages)
        ImageList_GetIconSize(t.normalImages, &iconCx, &iconCy);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    SelectObject(dc, controls::FontOr(t.font));
    SIZE extent {};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const int height = std::max(ItemHeight(t), iconCy);
    // The same spacing as in a row: an icon 16 wide, a gap of 1, text 50 wide and a margin of 4
    // give 71. Without an icon the gap goes too, which leaves 54.
    const int width = std::max(1, iconCx + (iconCx ? 1 : 0) + static_cast<int>(extent.cx) + 4);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all { 0, 0, width, height };
    Fill(dc, all, Background(t));
    // The stored index is used without asking the parent, so a negative one such as
    // I_IMAGECALLBACK leaves the icon's place blank.
    const int image = item->image;
    if (t.normalImages && image >= 0)
        DrawImage(t.normalImages, image, dc, RECT { 0, 0, iconCx, height }, ILD_TRANSPARENT);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Foreground(t));
    RECT textRect { iconCx + (iconCx ? 1 : 0) + 2, 0, width, height };
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The bitmap has to leave the DC before ImageList_Add can read it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (list && ImageList_Add(list, bitmap, nullptr) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // The image list holds its own copy, so the bitmap is deleted whether or not adding it worked.
    DeleteObject(bitmap);
    return list;
}

} // namespace win::treeview
