// The list view control ("SysListView32") in report and icon view: its window procedure, notifications, scrolling and the
// column header, a real "SysHeader32" child (id 0) that a program may subclass. Items and columns are in
// ListViewModel.cpp, geometry in ListViewLayout.cpp, painting in ListViewPaint.cpp, input in ListViewInput.cpp.
#include "win/syscontrols/listviewimpl.h"

#include "win/syscontrols/controlcommon.h"
#include "win/scrollbar.h"

#include <algorithm>
#include <mutex>

namespace win::listview {

// ---------------------------------------------------------------------------------------------------------------
// Notifications: WM_NOTIFY to the parent with the control's id and handle.

LRESULT Notify(const ListView& lv, UINT code, NMHDR* hdr)
{
    // The id and the parent from one look-up (a list notifies for every row it takes), let go before the message.
    HWND parent = nullptr;
    int id = 0;
    if (const WindowRef w = WindowForCallOrFail(lv.hwnd)) {
        parent = ParentOf(*w);
        id = ControlIdOf(*w);
    }
    hdr->hwndFrom = lv.hwnd;
    hdr->idFrom = static_cast<UINT_PTR>(id);
    hdr->code = code;
    // The header is filled in before this test, so the caller's NMHDR is complete even when
    // nothing is sent. With no parent the answer is 0, the same as from a parent that has no
    // objection.
    if (!parent)
        return 0;
    return SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

// Packs a row's change or event into an NMLISTVIEW, sends it through Notify and hands back the
// parent's answer, which some callers ignore.
LRESULT NotifyListView(const ListView& lv, UINT code, int item, int subItem, UINT newState, UINT oldState,
                       UINT changed, POINT action)
{
    // The row's lParam is read before the send, because the parent's handler may change the rows.
    // An index outside the list, such as the -1 sent with LVN_COLUMNCLICK, gives 0.
    const LPARAM lParam = ValidItem(lv, item) ? lv.rows[static_cast<size_t>(item)].lParam : 0;
    NMLISTVIEW nm { {}, item, subItem, newState, oldState, changed, action, lParam };
    return Notify(lv, code, &nm.hdr);
}

// Used for clicks and double clicks, which change no state themselves, so the row's present state
// is reported as both old and new. For a press beside the rows the states and lParam stay 0.
LRESULT NotifyActivate(const ListView& lv, UINT code, int item, int subItem, POINT action)
{
    NMITEMACTIVATE nm {};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.ptAction = action;
    if (ValidItem(lv, item)) {
        nm.uNewState = lv.rows[static_cast<size_t>(item)].state;
        nm.uOldState = nm.uNewState;
        nm.lParam = lv.rows[static_cast<size_t>(item)].lParam;
    }
    // GetKeyState has the high bit set while a key is down. The low bit is the toggle state and
    // must not count here.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        nm.uKeyFlags |= LVKF_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        nm.uKeyFlags |= LVKF_CONTROL;
    if (GetKeyState(VK_MENU) & 0x8000)
        nm.uKeyFlags |= LVKF_ALT;
    return Notify(lv, code, &nm.hdr);
}

// ---------------------------------------------------------------------------------------------------------------
// Scrolling.

static int MaxTop(const ListView& lv) { return std::max(0, LineCount(lv) - std::max(1, LinesPerPage(lv))); }

// What one line scrolls in pixels: a row, or a line of icons.
static int LineHeight(const ListView& lv) { return IconView(lv) ? IconSpacing(lv).cy : lv.rowHeight; }

// A client rectangle starts at 0, so its right edge is its width. It stays 0 if the call fails,
// and callers that page by it raise it to at least 1.
static int ClientWidth(const ListView& lv)
{
    RECT rc {};
    GetClientRect(lv.hwnd, &rc);
    return rc.right;
}

// Icons wrap into lines, so only the report view scrolls sideways.
static int MaxScrollX(const ListView& lv) { return IconView(lv) ? 0 : std::max(0, TotalWidth(lv) - ClientWidth(lv)); }

// Copies lv.top and lv.scrollX to the two bars, together with ranges computed afresh from the rows
// and columns. It does not clamp either position, so a caller that may have shrunk the range must
// do that first.
void UpdateScrollBars(ListView& lv)
{
    // The style and the redraw state from one look-up: every insertion asks, and with redraw off that is all.
    {
        const WindowRef w = WindowForCallOrFail(lv.hwnd);
        if (!w || (w->style & LVS_NOSCROLL) || w->redrawDisabled)
            return;
    }
    const int page = std::max(1, LinesPerPage(lv));
    // The range's upper end is inclusive and the bar stops a page short of it, which matches
    // MaxTop. With 50 lines and a page of 12 the range is 0 to 49 and the last position 49 - 12 +
    // 1 = 38, the same as 50 - 12.
    SCROLLINFO v { sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, LineCount(lv) - 1),
        static_cast<UINT>(page), lv.top, 0 };
    SetScrollInfo(lv.hwnd, SB_VERT, &v, TRUE);
    // Built after the vertical bar is set, since a bar that appears or goes changes the client
    // width read here. Icon view gets the range 0 to 0, which leaves nothing to scroll. Columns of
    // 500 pixels in a client of 300 give 0 to 499 and a last position of 200, equal to MaxScrollX.
    SCROLLINFO h { sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, IconView(lv) ? 0 : std::max(0, TotalWidth(lv) - 1),
        static_cast<UINT>(std::max(1, ClientWidth(lv))), lv.scrollX, 0 };
    SetScrollInfo(lv.hwnd, SB_HORZ, &h, TRUE);
}

void InvalidateAll(const ListView& lv) { InvalidateRect(lv.hwnd, nullptr, TRUE); }

// Repaints a single row, and does nothing for a row that cannot be on screen, so callers may pass
// any index, including -1 for no row.
void InvalidateRow(const ListView& lv, int item)
{
    if (lv.redrawOff || !ValidItem(lv, item) || LineOf(lv, item) < lv.top || LineOf(lv, item) > lv.top + LinesPerPage(lv) + 1)
        return;
    RECT rc {};
    GetClientRect(lv.hwnd, &rc);
    RECT row = RowBounds(lv, item);
    // A report row is repainted over the full client width, whatever its columns cover or however
    // far they are scrolled. An icon keeps its own bounds.
    if (!IconView(lv)) {
        row.left = 0;
        row.right = rc.right;
    }
    InvalidateRect(lv.hwnd, &row, TRUE);
}

// The common way to scroll vertically: callers pass any line and the clamp brings it into range.
// With 50 lines and a page of 12, a request for 45 becomes 38 and one for -3 becomes 0. An
// unchanged position costs no repaint.
void SetTop(ListView& lv, int top)
{
    top = std::clamp(top, 0, MaxTop(lv));
    if (top == lv.top)
        return;
    lv.top = top;
    UpdateScrollBars(lv);
    InvalidateAll(lv);
}

// Scrolls the report view sideways, in pixels. In icon view MaxScrollX is 0, so every request ends
// at 0.
void SetScrollX(ListView& lv, int x)
{
    x = std::clamp(x, 0, MaxScrollX(lv));
    if (x == lv.scrollX)
        return;
    lv.scrollX = x;
    // The header is a child window placed by lv.scrollX, so it has to be moved along. Without this
    // the titles would stand still while the cells below them shift.
    Relayout(lv);
    UpdateScrollBars(lv);
    InvalidateAll(lv);
}

// Scrolls by the least amount that brings the item's line into the page. The answer is false just
// for an index outside the list, not for a line that was already visible.
bool EnsureVisible(ListView& lv, int item, bool partialOk)
{
    if (!ValidItem(lv, item))
        return false;
    const int page = std::max(1, LinesPerPage(lv));
    const int line = LineOf(lv, item);
    if (line < lv.top)
        SetTop(lv, line);
    else if (line >= lv.top + page && !(partialOk && line == lv.top + page))
        SetTop(lv, line - page + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The header and the row height.

int MeasureText(const ListView& lv, const std::string& text)
{
    HDC dc = GetDC(lv.hwnd);
    HGDIOBJ old = SelectObject(dc, controls::FontOr(lv.font));
    SIZE size {};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back before the DC is released, so the DC is not left holding a font that
    // belongs to the program.
    SelectObject(dc, old);
    ReleaseDC(lv.hwnd, dc);
    return size.cx;
}

static int FontHeight(ListView& lv)
{
    // A font's metrics never change and its handle is never reused, so a live font is measured once; the list lays
    // itself out again for every column, style and font it is given.
    const HFONT font = controls::FontOr(lv.font);
    // The handle must match and still name a font. One that the program has deleted fails the
    // second test and is not answered from the stored height.
    if (lv.measuredFont == font && GetObjectType(font) == OBJ_FONT)
        return lv.measuredFontHeight;
    HDC dc = GetDC(lv.hwnd);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(lv.hwnd, dc);
    // tm is zeroed beforehand, so a failed query gives height 0, which is raised to 1 here.
    const int height = std::max(1, static_cast<int>(tm.tmHeight));
    lv.measuredFont = old != nullptr ? font : nullptr; // a font the DC refused is measured again next time
    lv.measuredFontHeight = height;
    return height;
}

// Gives 0 for a missing image list or a failed query, so that it drops out of the maximum in
// NaturalRowHeight.
static int ImageHeight(HIMAGELIST images)
{
    int cx = 0;
    int cy = 0;
    if (!images || !ImageList_GetIconSize(images, &cx, &cy))
        return 0;
    return cy;
}

// The row height when the parent does not set one: the tallest of text plus 2, small image plus 1
// and state image plus 1, and at least 17 with check boxes. A font of height 13 gives 15, and
// small images of 16 raise that to 17.
static int NaturalRowHeight(ListView& lv)
{
    int height = FontHeight(lv) + 2;
    height = std::max(height, ImageHeight(lv.smallImages) + 1);
    height = std::max(height, ImageHeight(lv.stateImages) + 1);
    if (CheckBoxes(lv))
        height = std::max(height, 17);
    return height;
}

// The owner-draw style counts in report view alone. The view is a value within LVS_TYPEMASK and
// not a bit of its own, so it is compared after masking.
bool OwnerDrawn(const ListView& lv)
{
    const DWORD style = StyleOf(lv);
    return (style & LVS_OWNERDRAWFIXED) && (style & LVS_TYPEMASK) == LVS_REPORT;
}

// Lets the parent of an owner-drawn list choose the row height through WM_MEASUREITEM. The natural
// height is filled in beforehand, so a parent that leaves the structure alone gets ordinary rows.
void MeasureOwnerRows(ListView& lv)
{
    if (!OwnerDrawn(lv))
        return;
    MEASUREITEMSTRUCT mis {};
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(lv.hwnd));
    mis.itemHeight = static_cast<UINT>(NaturalRowHeight(lv));
    if (const HWND parent = GetParent(lv.hwnd))
        SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // The parent's handler may have destroyed the list, and then there is no window left to lay
    // out.
    if (!IsWindow(lv.hwnd))
        return;
    const int height = std::max(1, static_cast<int>(mis.itemHeight));
    // This runs each time the window's position is reported, so an unchanged height stops here and
    // causes no new layout or repaint.
    if (height == lv.ownerRowHeight)
        return;
    lv.ownerRowHeight = height;
    Relayout(lv);
    // Lower rows let more lines fit on a page, which lowers the greatest top. With 100 rows and a
    // page growing from 10 to 20 lines, MaxTop falls from 90 to 80 and a top of 90 must follow.
    lv.top = std::min(lv.top, MaxTop(lv));
    UpdateScrollBars(lv);
    InvalidateAll(lv);
}

// Works out the row height, then brings the header's style and place into line with the list. It
// leaves lv.top, the scroll bars and the painting to the caller, which should update the bars
// afterwards because the page size depends on the row height.
void Relayout(ListView& lv)
{
    lv.rowHeight = OwnerDrawn(lv) && lv.ownerRowHeight > 0 ? lv.ownerRowHeight : NaturalRowHeight(lv);
    if (!lv.header)
        return;
    // The header belongs to report view: the other views (and a subclass that lays out its own items) show none.
    const bool hidden = (StyleOf(lv) & LVS_NOCOLUMNHEADER) != 0 || (StyleOf(lv) & LVS_TYPEMASK) != LVS_REPORT;
    const LONG headerStyle = GetWindowLong(lv.header, GWL_STYLE);
    // HDS_HIDDEN and WS_VISIBLE are switched as a pair, so the header's layout and its window
    // state agree. Its other style bits are kept.
    LONG wanted = hidden ? (headerStyle | HDS_HIDDEN) & ~WS_VISIBLE : (headerStyle & ~HDS_HIDDEN) | WS_VISIBLE;
    wanted = (StyleOf(lv) & LVS_NOSORTHEADER) ? wanted & ~HDS_BUTTONS : wanted | HDS_BUTTONS;
    // Relayout also runs for every resize and sideways scroll, so the style is written and the
    // window shown or hidden just when something differs.
    if (wanted != headerStyle) {
        SetWindowLong(lv.header, GWL_STYLE, wanted);
        ShowWindow(lv.header, hidden ? SW_HIDE : SW_SHOWNA);
    }
    RECT rc {};
    GetClientRect(lv.hwnd, &rc);
    // The header is shifted left by the scroll position and made wide enough for all columns. With
    // columns of 500 pixels, a client of 300 and scrollX 120 it runs from -120 to max(300, 380) =
    // 380, which is 500 wide.
    rc.left -= lv.scrollX;
    rc.right = std::max(rc.right, TotalWidth(lv) - lv.scrollX);
    WINDOWPOS pos {};
    HDLAYOUT layout { &rc, &pos };
    // HDM_LAYOUT moves nothing itself: the header works out its place within rc and writes it to
    // pos, and the list then applies it.
    SendMessage(lv.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    SetWindowPos(lv.header, nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A notification of the list's own header: passed on to the parent (which may refuse a change), then acted on.
static LRESULT OnHeaderNotify(ListView& lv, NMHDR* hdr)
{
    const HWND parent = GetParent(lv.hwnd);
    // The structure is forwarded unchanged, so the parent sees the header as the sender. Its
    // answer goes back to the header at the end, which is how a nonzero reply to a "changing"
    // notification refuses the change.
    const LRESULT answer = parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
    const auto* nm = reinterpret_cast<NMHEADER*>(hdr);
    switch (hdr->code) {
    // This is how a new width reaches lv.columns after a column has been inserted. SetColumn and
    // SetColumnWidth send the width to the header item and leave the copy to this notification, as
    // does a user dragging a divider.
    case HDN_ITEMCHANGED:
        if (nm->iItem >= 0 && nm->iItem < static_cast<int>(lv.columns.size())) {
            RECT rc {};
            // The width is taken from the item's rectangle, so it is right whichever of the item's
            // fields the notification was about.
            SendMessage(lv.header, HDM_GETITEMRECT, static_cast<WPARAM>(nm->iItem), reinterpret_cast<LPARAM>(&rc));
            lv.columns[static_cast<size_t>(nm->iItem)].width = rc.right - rc.left;
        }
        // A narrower column lowers MaxScrollX. If the columns shrink from 500 to 400 pixels in a
        // client of 300, a scrollX of 200 comes back to 100.
        lv.scrollX = std::min(lv.scrollX, MaxScrollX(lv));
        UpdateScrollBars(lv);
        InvalidateAll(lv);
        break;
    // A header click reaches the parent a second time as the list's own LVN_COLUMNCLICK, with item
    // -1 and the column's index as the sub-item.
    case HDN_ITEMCLICK:
        if (!(StyleOf(lv) & LVS_NOSORTHEADER))
            NotifyListView(lv, LVN_COLUMNCLICK, -1, nm->iItem);
        break;
    // Fits the column to its contents unless the parent answered nonzero. It is sent as a message,
    // so it passes through the window procedure like a program's own request.
    case HDN_DIVIDERDBLCLICK:
        if (!answer)
            SendMessage(lv.hwnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nm->iItem), LVSCW_AUTOSIZE);
        break;
    default: break;
    }
    return answer;
}

// ScrollCodeTarget turns the scroll code into a new top line, with steps of one line or one page.
// When it yields no position, nothing moves.
static void OnVScroll(ListView& lv, WORD code)
{
    const int page = std::max(1, LinesPerPage(lv));
    if (const auto top = controls::ScrollCodeTarget(lv.hwnd, SB_VERT, code, lv.top, 1, page, MaxTop(lv)))
        SetTop(lv, *top);
}

// Positions here are pixels, unlike the lines of the vertical bar: an arrow moves 8 pixels and a
// page is the client width.
static void OnHScroll(ListView& lv, WORD code)
{
    const int page = std::max(1, ClientWidth(lv));
    const int line = 8;
    if (const auto x = controls::ScrollCodeTarget(lv.hwnd, SB_HORZ, code, lv.scrollX, line, page, MaxScrollX(lv)))
        SetScrollX(lv, *x);
}

// Creates the header child and the first layout. A false answer becomes -1 from WM_CREATE, which
// makes the creation of the list fail.
static bool OnCreate(ListView& lv)
{
    const DWORD style = StyleOf(lv);
    DWORD headerStyle = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
    if (!(style & LVS_NOSORTHEADER))
        headerStyle |= HDS_BUTTONS;
    if ((style & LVS_NOCOLUMNHEADER) || (style & LVS_TYPEMASK) != LVS_REPORT)
        headerStyle |= HDS_HIDDEN;
    else
        headerStyle |= WS_VISIBLE;
    // The header starts with no size, since Relayout below gives it its place. Its id is 0 because
    // the menu argument is null.
    lv.header = CreateWindowEx(0, WC_HEADER, "", headerStyle, 0, 0, 0, 0, lv.hwnd, nullptr, nullptr, nullptr);
    if (!lv.header)
        return false;
    lv.bkColor = GetSysColor(COLOR_WINDOW);
    lv.textColor = GetSysColor(COLOR_WINDOWTEXT);
    lv.textBkColor = GetSysColor(COLOR_WINDOW);
    // The order matters: the scroll bars need the row height that Relayout sets. The parent is
    // asked for its own row height last, and if it differs MeasureOwnerRows repeats the layout and
    // the bars.
    Relayout(lv);
    UpdateScrollBars(lv);
    MeasureOwnerRows(lv);
    return true;
}


// ---------------------------------------------------------------------------------------------------------------
// The view's LVM_* messages: places, hit tests, colours, extended styles.

static LRESULT SetExtendedStyle(ListView& lv, WPARAM mask, LPARAM lParam)
{
    const DWORD old = lv.exStyle;
    // A mask of 0 means that all bits are replaced. From 0x21, setting 0x04 with mask 0x04 gives
    // 0x25, while with mask 0 it gives 0x04.
    const DWORD change = mask ? static_cast<DWORD>(mask) : 0xFFFFFFFFu;
    lv.exStyle = (old & ~change) | (static_cast<DWORD>(lParam) & change);
    // The exclusive or leaves the bits that changed, so EnableCheckBoxes runs when check boxes go
    // on or off and not when the same style is set again. It comes before Relayout because check
    // boxes count in the row height.
    if ((old ^ lv.exStyle) & LVS_EX_CHECKBOXES)
        EnableCheckBoxes(lv, CheckBoxes(lv));
    Relayout(lv);
    UpdateScrollBars(lv);
    InvalidateAll(lv);
    return static_cast<LRESULT>(old);
}

// Copies the rectangle out on success. On failure the caller's structure keeps what it held.
static LRESULT Rect(bool ok, const RECT& rc, LPARAM lParam)
{
    if (!ok)
        return FALSE;
    *reinterpret_cast<RECT*>(lParam) = rc;
    return TRUE;
}

// slot refers to one of the colour fields in lv, so one function serves the background, text and
// text background.
static LRESULT SetColor(ListView& lv, COLORREF& slot, LPARAM lParam)
{
    slot = static_cast<COLORREF>(lParam);
    InvalidateAll(lv);
    return TRUE;
}

// The first of the handlers tried by OnOtherMessage. True means the message was dealt with and
// result holds the answer, even if that answer is a failure; false passes it on to the next
// handler.
static bool OnViewMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The detour through intptr_t keeps the sign, so a wParam of -1 arrives as item -1. For
    // messages whose wParam is no index the value is simply not used.
    const int item = static_cast<int>(static_cast<intptr_t>(wParam));
    RECT rc {};
    switch (msg) {
    case LVM_ENSUREVISIBLE: result = EnsureVisible(lv, item, lParam != 0) ? TRUE : FALSE; return true;
    case LVM_GETTOPINDEX: result = IconView(lv) ? 0 : lv.top; return true; // no top item in icon view
    case LVM_GETCOUNTPERPAGE: result = CountPerPage(lv); return true;
    case LVM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        // On input the rectangle's left field says which part of the item is wanted. It is read as
        // an argument before Rect overwrites the same structure.
        result = out ? Rect(ItemRect(lv, item, out->left, rc), rc, lParam) : FALSE;
        return true;
    }
    case LVM_GETSUBITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        // Here the input sits in two fields: top holds the sub-item's index and left the wanted
        // part.
        result = out ? Rect(SubItemRect(lv, item, out->top, out->left, rc), rc, lParam) : FALSE;
        return true;
    }
    case LVM_GETITEMPOSITION: {
        auto* out = reinterpret_cast<POINT*>(lParam);
        result = FALSE;
        // In icon view this call serves to check the index, and the position is then the corner of
        // the item's cell instead of its bounds.
        if (out && ItemRect(lv, item, LVIR_BOUNDS, rc)) {
            if (IconView(lv))
                rc = IconCell(lv, item);
            *out = POINT { rc.left, rc.top };
            result = TRUE;
        }
        return true;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        result = info ? HitTest(lv, *info, msg == LVM_SUBITEMHITTEST) : -1;
        return true;
    }
    case LVM_GETHEADER: result = reinterpret_cast<LRESULT>(lv.header); return true;
    case LVM_GETHOTITEM: result = lv.hot; return true;
    case LVM_SETHOTITEM: {
        // The old hot item is the answer and both rows are repainted. An index outside the list,
        // such as -1, leaves no row hot.
        result = lv.hot;
        InvalidateRow(lv, lv.hot);
        lv.hot = ValidItem(lv, item) ? item : -1;
        InvalidateRow(lv, lv.hot);
        return true;
    }
    case LVM_GETSELECTIONMARK: result = lv.mark; return true;
    case LVM_SETSELECTIONMARK:
        result = lv.mark;
        lv.mark = ValidItem(lv, lParam) ? static_cast<int>(lParam) : -1;
        return true;
    case LVM_GETBKCOLOR: result = static_cast<LRESULT>(lv.bkColor); return true;
    case LVM_SETBKCOLOR: result = SetColor(lv, lv.bkColor, lParam); return true;
    case LVM_GETTEXTCOLOR: result = static_cast<LRESULT>(lv.textColor); return true;
    case LVM_SETTEXTCOLOR: result = SetColor(lv, lv.textColor, lParam); return true;
    case LVM_GETTEXTBKCOLOR: result = static_cast<LRESULT>(lv.textBkColor); return true;
    case LVM_SETTEXTBKCOLOR: result = SetColor(lv, lv.textBkColor, lParam); return true;
    case LVM_REDRAWITEMS: {
        const int last = static_cast<int>(lParam);
        // The loop is also bounded by Count, so a last index far beyond the end costs no more than
        // the rows that exist.
        result = ValidItem(lv, item) && last >= item ? TRUE : FALSE;
        for (int i = item; result && i <= last && i < Count(lv); ++i) // rows out of view are skipped there
            InvalidateRow(lv, i);
        return true;
    }
    case LVM_UPDATE:
        InvalidateRow(lv, item);
        result = ValidItem(lv, item) ? TRUE : FALSE;
        return true;
    case LVM_GETSTRINGWIDTH: {
        const auto* text = reinterpret_cast<LPCSTR>(lParam);
        result = text ? MeasureText(lv, text) : 0;
        return true;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: result = SetExtendedStyle(lv, wParam, lParam); return true;
    case LVM_GETEXTENDEDLISTVIEWSTYLE: result = static_cast<LRESULT>(lv.exStyle); return true;
    case LVM_SCROLL: // by whole rows or lines of icons
        // Both distances are relative and in pixels, but lv.top counts lines, so the vertical one
        // is divided. With rows of 17 pixels, 40 moves two rows down and -40 two rows up, while
        // anything less than a row moves nothing.
        SetScrollX(lv, lv.scrollX + static_cast<int>(static_cast<intptr_t>(wParam)));
        SetTop(lv, lv.top + static_cast<int>(lParam) / LineHeight(lv));
        result = TRUE;
        return true;
    case LVM_GETORIGIN: { // the view's point at the client's top left; none in report view
        auto* out = reinterpret_cast<POINT*>(lParam);
        result = FALSE;
        if (out && IconView(lv)) {
            *out = POINT { 0, lv.top * LineHeight(lv) };
            result = TRUE;
        }
        return true;
    }
    case LVM_GETVIEWRECT: { // icon view: the rectangle of all items, in client coordinates
        auto* out = reinterpret_cast<RECT*>(lParam);
        result = FALSE;
        if (out && IconView(lv)) {
            const SIZE spacing = IconSpacing(lv);
            // Fewer items than fit on a line narrow the rectangle: 3 icons where 5 would fit give
            // 3 cells. With top 2, 6 lines and cells 75 high it runs from -150 to 300.
            const int per = std::min(IconsPerLine(lv), std::max(1, Count(lv)));
            *out = RECT { 0, -lv.top * spacing.cy, per * spacing.cx, (LineCount(lv) - lv.top) * spacing.cy };
            result = TRUE;
        }
        return true;
    }
    case LVM_SETICONSPACING: { // cx and cy in the low and high word; -1 for either restores the system's
        const SIZE old = IconSpacing(lv);
        const int cx = static_cast<short>(LOWORD(lParam));
        const int cy = static_cast<short>(HIWORD(lParam));
        const SIZE system { GetSystemMetrics(SM_CXICONSPACING), GetSystemMetrics(SM_CYICONSPACING) };
        // The words were read as signed, so 0xFFFF is -1. Zero and other negative values take the
        // system's spacing too, each direction on its own.
        lv.iconSpacing = SIZE { cx > 0 ? cx : system.cx, cy > 0 ? cy : system.cy };
        // Closer icons can make fewer lines, so the top may have to come back before the bars are
        // set.
        lv.top = std::min(lv.top, MaxTop(lv));
        UpdateScrollBars(lv);
        InvalidateAll(lv);
        result = MAKELONG(old.cx, old.cy);
        return true;
    }
    // The display order is kept by the header, so both order messages go to it. lv.columns stays
    // in index order whatever the display order is.
    case LVM_GETCOLUMNORDERARRAY: result = SendMessage(lv.header, HDM_GETORDERARRAY, wParam, lParam); return true;
    case LVM_SETCOLUMNORDERARRAY:
        result = SendMessage(lv.header, HDM_SETORDERARRAY, wParam, lParam);
        InvalidateAll(lv);
        return true;
    default: return false;
    }
}

// Offers the message to the view, model, column and input handlers in turn. The first to accept it
// ends the search, and what none of them takes gets the default handling.
static LRESULT OnOtherMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnViewMessage(lv, msg, wParam, lParam, result))
        return result;
    if (OnModelMessage(lv, msg, wParam, lParam, result))
        return result;
    if (OnColumnMessage(lv, msg, wParam, lParam, result))
        return result;
    if (OnInputMessage(lv, msg, wParam, lParam, result))
        return result;
    return DefWindowProc(lv.hwnd, msg, wParam, lParam);
}

// Declared ahead of its body because the window procedure below takes it as a template argument.
static LRESULT Dispatch(ListView* lv, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

static constexpr WNDPROC ListViewProc = controls::GuardedStateWndProc<ListView, StateOf, Dispatch>;

static LRESULT Dispatch(ListView* lv, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: return OnCreate(*lv) ? 0 : -1;
    case WM_DESTROY:
        // The items go with their notifications while the parent can still hear them.
        SendMessage(hwnd, LVM_DELETEALLITEMS, 0, 0);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        DestroyImageLists(*lv);
        // The window's slot is cleared at once, but the object has to outlive calls still on the
        // stack, such as a handler whose notification led to the destruction.
        SetWindowLongPtr(hwnd, 0, 0);
        lv->dead = true; // deleted when the outermost call returns
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // The handle is stored, not a copy of the font, and WM_GETFONT returns the same one. The
    // header gets it too, and both row and header heights are then worked out again.
    case WM_SETFONT:
        lv->font = reinterpret_cast<HFONT>(wParam);
        if (lv->header)
            SendMessage(lv->header, WM_SETFONT, wParam, lParam);
        Relayout(*lv);
        UpdateScrollBars(*lv);
        if (lParam)
            InvalidateAll(*lv);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lv->font);
    // A larger window lowers the greatest positions, so both are clamped before the bars are set.
    // With 50 rows and a page growing from 12 to 20 lines, a top of 38 becomes 30.
    case WM_SIZE:
        Relayout(*lv);
        lv->top = std::min(lv->top, MaxTop(*lv));
        lv->scrollX = std::min(lv->scrollX, MaxScrollX(*lv));
        UpdateScrollBars(*lv);
        InvalidateAll(*lv);
        return 0;
    case WM_WINDOWPOSCHANGED:
        // An owner-drawn list measures its rows again whenever its place is reported, even unchanged.
        MeasureOwnerRows(*lv);
        if (!IsWindow(hwnd))
            return 0;
        // The default handling turns this message into WM_SIZE and WM_MOVE. Without it the WM_SIZE
        // case above would not run when the window is resized.
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_STYLECHANGED:
        Relayout(*lv);
        UpdateScrollBars(*lv);
        InvalidateAll(*lv);
        return 0;
    case WM_SETREDRAW: {
        // The default handling goes first because UpdateScrollBars looks at the window's own
        // redraw state and returns early while that is still off.
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        lv->redrawOff = !wParam;
        if (wParam) { // what was skipped while it was off
            UpdateScrollBars(*lv);
            InvalidateAll(*lv);
        }
        return r;
    }
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return controls::PaintMessage(hwnd, msg, wParam,
                                      [lv](HWND, HDC dc, const RECT& area) { Paint(*lv, dc, area); });
    // Reports the background as erased without drawing anything, which leaves it to Paint and
    // avoids a flash between the two.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateAll(*lv); return 0;
    case WM_VSCROLL: OnVScroll(*lv, LOWORD(wParam)); return 0;
    case WM_HSCROLL: OnHScroll(*lv, LOWORD(wParam)); return 0;
    // One notch is 120 and scrolls three lines, and a positive delta goes up: 120 gives top - 3,
    // -240 gives top + 6. Multiplying before dividing lets finer wheels count, so a delta of 40
    // still moves one line.
    case WM_MOUSEWHEEL: SetTop(*lv, lv->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA); return 0;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // The header is recognised by its handle and not by its id. The test for a null header
        // keeps a notification with no sender from matching before the header exists.
        if (hdr && hdr->hwndFrom == lv->header && lv->header)
            return OnHeaderNotify(*lv, hdr);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default: return OnOtherMessage(*lv, msg, wParam, lParam);
    }
}

} // namespace win::listview

namespace win {

// May be called repeatedly and from several threads, as the flag lets the registration run once.
void RegisterListViewClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The header class is needed by the time a list is created, since OnCreate makes a header
        // child and fails without it.
        RegisterHeaderClass();
        // CS_DBLCLKS is what makes the second press arrive as WM_LBUTTONDBLCLK. Without it
        // NM_DBLCLK would not be sent.
        controls::RegisterControlClass(WC_LISTVIEW, listview::ListViewProc, CS_DBLCLKS);
    });
}

} // namespace win
