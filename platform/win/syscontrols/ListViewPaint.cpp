// Painting the list view: only the rows (icon view: the icons) in view, with custom draw asked first for the whole control, then per item
// and per sub-item when the answers ask for it; clrText and clrTextBk of the answers colour the cells.
#include "win/syscontrols/listviewimpl.h"

#include "win/classicpainter.h"
#include "win/syscontrols/controlcommon.h"

#include <algorithm>
#include <optional>

namespace win::listview {
namespace {

// Also taken off the right edge in every column: a cell 100 pixels wide in column 1 without an
// image leaves 88 for its text.
constexpr int kTextInset = 6;  // sub-item text from its cell's edges
// It also stands on both sides of a sub-item's image.
constexpr int kLabelInset = 2; // column 0 text from its icon

// CLR_NONE and CLR_DEFAULT are markers, not colours to paint with. FillColour then paints nothing,
// and text falls back to the list's own colour.
bool Colour(COLORREF c) { return c != CLR_NONE && c != CLR_DEFAULT; }

// Rewrites the stage and rectangle and leaves the rest of the record alone, so colours and state
// bits the parent set at one stage are still there at the next. Callers read the result as CDRF_
// flags.
LRESULT CustomDraw(const ListView& lv, NMLVCUSTOMDRAW& cd, DWORD stage, const RECT& rc)
{
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.rc = rc;
    return Notify(lv, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// With no real colour or no width it leaves the pixels already there, which is how an unset
// clrTextBk lets the list's background show through.
void FillColour(HDC dc, const RECT& rc, COLORREF colour)
{
    if (rc.right <= rc.left || !Colour(colour))
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// Images sit at the left of the area and are centred in its height: one 16 pixels high in a row of
// 20 starts 2 pixels down. A negative index means no image.
void DrawImage(HIMAGELIST images, int index, HDC dc, const RECT& area, UINT style)
{
    if (!images || index < 0 || area.right <= area.left)
        return;
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    ImageList_Draw(images, index, dc, area.left, area.top + (area.bottom - area.top - cy) / 2, style);
}

// The mask is needed because fmt carries other column flags beside the justification.
UINT JustifyFormat(int fmt)
{
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// Worked out once per row, after the item's prepaint, and shared by its cells. A change of
// CDIS_SELECTED at a sub-item stage therefore does not alter the highlight.
struct RowPaint {
    int item = 0;
    bool highlighted = false; // selection drawn
    COLORREF highlight = 0;
    COLORREF highlightText = 0;
};

void DrawStateIcon(const ListView& lv, HDC dc, int item)
{
    // State images are numbered from 1 with 0 for none, while image lists count from 0, so state 2
    // draws image 1.
    const UINT index = StateImageOf(lv.rows[static_cast<size_t>(item)].state);
    const RECT area = StateIconRect(lv, item);
    if (index == 0 || area.right <= area.left)
        return;
    if (lv.stateImages) {
        DrawImage(lv.stateImages, static_cast<int>(index) - 1, dc, area, ILD_NORMAL);
        return;
    }
    if (!CheckBoxes(lv)) // no image list could be made for the boxes: drawn by the painter
        return;
    // The box is 13 pixels square: in an area 17 high it starts 2 pixels down. By list view
    // convention state image 1 is the empty box and 2 the ticked one.
    const int top = area.top + (area.bottom - area.top - 13) / 2;
    classic::DrawCheckBox(dc, RECT { area.left + 2, top, area.left + 15, top + 13 }, index == 2, false, false);
}

// Paints in layers: the background fill goes down before the image and the text, or it would cover
// them. Column 0 also carries the state image and the item's icon; later columns may carry a
// sub-item image.
void DrawCell(const ListView& lv, HDC dc, const RowPaint& row, int column, const NMLVCUSTOMDRAW& cd)
{
    const int item = row.item;
    const Column& col = lv.columns[static_cast<size_t>(column)];
    const RECT cell = CellRect(lv, item, column);
    RECT text = cell;
    RECT back = cell; // the part the selection or clrTextBk colours
    if (column == 0) {
        DrawStateIcon(lv, dc, item);
        const RECT icon = IconRect(lv, item);
        // With full-row selection the colour starts at the icon, otherwise after it. The limit to
        // the cell's right edge gives an empty part when the column is narrower than the icon's
        // end, and FillColour skips that.
        back.left = FullRow(lv) ? icon.left : std::min(icon.right, cell.right);
        text.left = icon.right + kLabelInset;
    } else {
        text.left += kTextInset;
    }
    text.right -= kTextInset;
    // Without full-row selection the highlight stays in column 0, and the other cells keep
    // clrTextBk even in a selected row.
    const bool selected = row.highlighted && (column == 0 || FullRow(lv));
    FillColour(dc, back, selected ? row.highlight : cd.clrTextBk);
    if (column == 0)
        DrawImage(lv.smallImages, CellImage(lv, item, 0), dc, IconRect(lv, item),
                  ILD_TRANSPARENT | (selected && lv.focused ? ILD_SELECTED : 0));
    else if ((lv.exStyle & LVS_EX_SUBITEMIMAGES) && lv.smallImages) {
        // Looked up by the column's subItem, the same key its text uses, not by the column's
        // index.
        const int image = CellImage(lv, item, col.subItem);
        if (image >= 0) {
            RECT area = cell;
            area.left += kLabelInset;
            DrawImage(lv.smallImages, image, dc, area, ILD_TRANSPARENT);
            // Text moves over when there is an image to clear: in a cell starting at 100 with
            // 16-pixel icons the image is at 102 and the text at 120, instead of 106.
            text.left = area.left + SmallIconWidth(lv) + kLabelInset;
        }
    }
    // A column too narrow for text stops here, before the text is fetched.
    if (text.right <= text.left)
        return;
    const std::string s = CellText(lv, item, col.subItem);
    // The selection's text colour wins over clrText, so a parent that wants its own colours on a
    // selected item has to clear CDIS_SELECTED at the item's prepaint.
    SetTextColor(dc, selected ? row.highlightText : (Colour(cd.clrText) ? cd.clrText : lv.textColor));
    // DT_VCENTER works with single-line text only, and DT_NOPREFIX shows an ampersand as it is.
    // Column 0 is left-aligned whatever its fmt says.
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS
        | (column == 0 ? DT_LEFT : JustifyFormat(col.fmt));
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &text, format);
}

// The item's custom-draw record and the parent's answer to its prepaint (when the control's answer asks for it);
// nothing when the parent painted the item itself or took it away meanwhile.
std::optional<LRESULT> ItemPrePaint(const ListView& lv, HDC dc, int item, LRESULT controlAnswer, NMLVCUSTOMDRAW& cd)
{
    // The row is read before the parent is notified, because the parent may remove items while it
    // answers.
    const Row& r = lv.rows[static_cast<size_t>(item)];
    // Starting from an empty record keeps one item's colours and state bits from reaching the
    // next.
    cd = NMLVCUSTOMDRAW {};
    cd.nmcd.hdc = dc;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
    cd.nmcd.lItemlParam = r.lParam;
    if (r.state & LVIS_SELECTED)
        cd.nmcd.uItemState |= CDIS_SELECTED;
    // The focused item is reported as such while the control has the focus; selection is reported
    // either way, and ShownSelected decides whether it shows.
    if ((r.state & LVIS_FOCUSED) && lv.focused)
        cd.nmcd.uItemState |= CDIS_FOCUS;
    if (item == lv.hot)
        cd.nmcd.uItemState |= CDIS_HOT;
    // These defaults stand when the parent is not asked or leaves them alone, so the painting code
    // can read both fields in either case.
    cd.clrText = lv.textColor;
    cd.clrTextBk = lv.textBkColor;
    const LRESULT answer = (controlAnswer & CDRF_NOTIFYITEMDRAW)
        ? CustomDraw(lv, cd, CDDS_ITEMPREPAINT, RowBounds(lv, item)) : CDRF_DODEFAULT;
    // The item is checked again after the notification, since the parent's handler may have
    // shortened the list.
    if (answer & CDRF_SKIPDEFAULT || !ValidItem(lv, item))
        return std::nullopt;
    return answer;
}

// Drawn as selected: the parent may clear CDIS_SELECTED to have a selected item drawn with its own colours.
bool ShownSelected(const ListView& lv, const NMLVCUSTOMDRAW& cd)
{
    // Without the focus a selection shows only under LVS_SHOWSELALWAYS.
    const bool showSel = lv.focused || (StyleOf(lv) & LVS_SHOWSELALWAYS);
    return (cd.nmcd.uItemState & CDIS_SELECTED) && showSel;
}

// Runs the item's prepaint, then the cells from column 0 on, then the focus rectangle and the
// item's postpaint. One custom-draw record serves all these stages.
void PaintRow(const ListView& lv, HDC dc, int item, LRESULT controlAnswer)
{
    const Row& r = lv.rows[static_cast<size_t>(item)];
    NMLVCUSTOMDRAW cd {};
    const std::optional<LRESULT> prePaint = ItemPrePaint(lv, dc, item, controlAnswer, cd);
    if (!prePaint)
        return;
    const LRESULT itemAnswer = *prePaint;
    RowPaint row;
    row.item = item;
    row.highlighted = ShownSelected(lv, cd);
    // While the list lacks the focus, a selection that still shows takes the button colours
    // instead of the highlight colours.
    row.highlight = GetSysColor(lv.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    row.highlightText = GetSysColor(lv.focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    for (size_t c = 0; c < lv.columns.size(); ++c) {
        const int column = static_cast<int>(c);
        LRESULT subAnswer = CDRF_DODEFAULT;
        if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
            // The record is not reset between columns: clrText set for column 1 still holds at
            // column 2 unless the parent sets it again.
            cd.iSubItem = column;
            subAnswer = CustomDraw(lv, cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM, CellRect(lv, item, column));
            // The parent may have deleted the item while answering; the rest of the row and its
            // postpaint are then dropped.
            if (!ValidItem(lv, item))
                return;
        }
        // Skipping applies to this one cell. The postpaint flag is tested separately, so a parent
        // that drew the cell itself can still ask for that stage.
        if (!(subAnswer & CDRF_SKIPDEFAULT))
            DrawCell(lv, dc, row, column, cd);
        if (subAnswer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(lv, cd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, CellRect(lv, item, column));
    }
    if ((r.state & LVIS_FOCUSED) && lv.focused && !lv.columns.empty()) {
        // Drawn after the cells so that their fills cannot cover it. In full-row mode it starts at
        // the icon, leaving out what lies to its left.
        RECT focus = FullRow(lv) ? RowBounds(lv, item) : LabelRect(lv, item);
        if (FullRow(lv))
            focus.left = IconRect(lv, item).left;
        classic::DrawFocusRect(dc, focus);
    }
    if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
        // The column loop left the last column's index here.
        cd.iSubItem = 0;
        CustomDraw(lv, cd, CDDS_ITEMPOSTPAINT, RowBounds(lv, item));
    }
}

// An owner-drawn row: the parent draws it whole into dc.
void DrawOwnerRow(const ListView& lv, HDC dc, int item)
{
    // Paint calls this in place of PaintRow, so owner-drawn rows get no item or sub-item custom
    // draw.
    const Row& r = lv.rows[static_cast<size_t>(item)];
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(lv.hwnd));
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = ODA_DRAWENTIRE;
    if (r.state & LVIS_SELECTED)
        dis.itemState |= ODS_SELECTED;
    if ((r.state & LVIS_FOCUSED) && lv.focused)
        dis.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(lv.hwnd))
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = lv.hwnd;
    dis.hDC = dc;
    dis.rcItem = RowBounds(lv, item);
    dis.itemData = static_cast<ULONG_PTR>(r.lParam);
    // Saving and restoring the DC keeps a font, colour or clip region the parent selects from
    // carrying over into the next row.
    const int saved = SaveDC(dc);
    if (const HWND parent = GetParent(lv.hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

// Lines run down the whole client area, below the last item too, because the loop follows the
// height and not the rows. rowHeight must be above zero for y to advance.
void PaintGridLines(const ListView& lv, HDC dc, const RECT& client)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, pen);
    const int top = HeaderHeight(lv);
    // Horizontal lines end with the last column: a total width of 300 scrolled by 50 ends them at
    // 250 in a client 400 wide.
    const int right = std::min(static_cast<int>(client.right), TotalWidth(lv) - lv.scrollX);
    // Each line takes its row's last pixel: with a header of 20 and rows of 18 they fall at 37,
    // 55, 73.
    for (int y = top + lv.rowHeight - 1; y < client.bottom; y += lv.rowHeight) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, right, y);
    }
    for (size_t c = 0; c < lv.columns.size(); ++c) {
        int left = 0;
        int colRight = 0;
        ColumnSpan(lv, static_cast<int>(c), left, colRight);
        MoveToEx(dc, colRight - 1, top, nullptr);
        LineTo(dc, colRight - 1, client.bottom);
    }
    // The pen has to be out of the DC before it is deleted, as GDI does not delete a selected pen.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Icon view: the normal icon centred at the top of its cell, blended with the selection colour while the list has
// the focus, and the label below it on the selection colour when selected.
void PaintIcon(const ListView& lv, HDC dc, int item, LRESULT controlAnswer)
{
    NMLVCUSTOMDRAW cd {};
    const std::optional<LRESULT> itemAnswer = ItemPrePaint(lv, dc, item, controlAnswer, cd);
    if (!itemAnswer)
        return;
    // Asked after the prepaint, when the parent has had its chance to clear CDIS_SELECTED.
    const bool selected = ShownSelected(lv, cd);
    const RECT icon = IconRect(lv, item);
    const int image = CellImage(lv, item, 0);
    if (lv.normalImages && image >= 0)
        ImageList_Draw(lv.normalImages, image, dc, icon.left, icon.top,
                       ILD_TRANSPARENT | (selected && lv.focused ? ILD_SELECTED : 0));
    RECT label = LabelRect(lv, item);
    const std::string s = CellText(lv, item, 0);
    // A selected label takes the system colours; clrTextBk and clrText count for unselected ones.
    if (selected)
        FillColour(dc, label, GetSysColor(lv.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    else
        FillColour(dc, label, cd.clrTextBk);
    SetTextColor(dc, selected ? GetSysColor(lv.focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT)
                              : (Colour(cd.clrText) ? cd.clrText : lv.textColor));
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &label,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((lv.rows[static_cast<size_t>(item)].state & LVIS_FOCUSED) && lv.focused)
        classic::DrawFocusRect(dc, label);
    if (*itemAnswer & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(lv, cd, CDDS_ITEMPOSTPAINT, RowBounds(lv, item));
}

} // namespace

// Fills the background, sets font and text mode, then asks the parent once for the whole control.
// That answer decides whether items are painted at all and is handed on to each row or icon. Items
// outside area are skipped, and the caller's font is put back at the end.
void Paint(ListView& lv, HDC dc, const RECT& area)
{
    RECT client {};
    GetClientRect(lv.hwnd, &client);
    FillColour(dc, client, lv.bkColor);
    HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(lv.font));
    // Text must not paint its own background, or it would cover the fills made for selection and
    // clrTextBk.
    SetBkMode(dc, TRANSPARENT);
    NMLVCUSTOMDRAW cd {};
    cd.nmcd.hdc = dc;
    const LRESULT answer = CustomDraw(lv, cd, CDDS_PREPAINT, client);
    // The window is tested after the notification because the parent may destroy it while
    // answering.
    if (!(answer & CDRF_SKIPDEFAULT) && IsWindow(lv.hwnd) && IconView(lv)) {
        const int per = IconsPerLine(lv);
        // Here lv.top counts lines of icons. One line more than a page covers the partly visible
        // one: top 2, 3 lines per page and 5 icons per line give items 10 to 29.
        const int last = std::min(Count(lv), (lv.top + LinesPerPage(lv) + 1) * per);
        // The count is asked for on each turn, since a notification during the loop can shrink the
        // list.
        for (int i = lv.top * per; i < last && i < Count(lv); ++i) {
            const RECT cell = RowBounds(lv, i);
            RECT wanted {};
            if (IntersectRect(&wanted, &cell, &area))
                PaintIcon(lv, dc, i, answer);
        }
        if (answer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(lv, cd, CDDS_POSTPAINT, client);
    } else if (!(answer & CDRF_SKIPDEFAULT) && IsWindow(lv.hwnd)) {
        // Only the rows in view: a long list paints as fast as a short one.
        const int last = std::min(Count(lv), lv.top + CountPerPage(lv) + 1);
        const int headerBottom = HeaderHeight(lv);
        // Keeps a row from painting over the header. The clip also holds for the grid lines and
        // the postpaint stage.
        IntersectClipRect(dc, 0, headerBottom, client.right, client.bottom);
        for (int i = lv.top; i < last && i < Count(lv); ++i) {
            const RECT row = RowBounds(lv, i);
            RECT wanted {};
            // IntersectRect fails for an empty rectangle, so a row without width is let through on
            // purpose by the second test and its item still reaches the parent.
            if (!IntersectRect(&wanted, &row, &area) && row.right > row.left)
                continue;
            if (OwnerDrawn(lv))
                DrawOwnerRow(lv, dc, i);
            else
                PaintRow(lv, dc, i, answer);
            // Painting the row may have run parent code that destroyed the window or removed
            // items.
            if (!IsWindow(lv.hwnd) || i >= Count(lv))
                break;
        }
        // Drawn after the rows, whose fills would otherwise hide the lines.
        if (lv.exStyle & LVS_EX_GRIDLINES)
            PaintGridLines(lv, dc, client);
        if (answer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(lv, cd, CDDS_POSTPAINT, client);
    }
    SelectObject(dc, oldFont);
}

} // namespace win::listview
