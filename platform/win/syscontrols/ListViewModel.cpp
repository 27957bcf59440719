// The list view's items: insertion, deletion, texts, images, states with their LVN_ITEMCHANGING / LVN_ITEMCHANGED
// notifications, sorting, image lists and the check boxes' state images.
#include "win/syscontrols/listviewimpl.h"

#include "win/classicpainter.h"
#include "win/syscontrols/listcontrols.h"
#include "win/crt.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace win::listview {

namespace {

constexpr size_t kReserveCap = 1u << 20; // LVM_SETITEMCOUNT reserves no more than this, whatever it is asked
constexpr int kTextCapacity = 260;       // the buffer LVN_GETDISPINFO gets for a callback text

// There is no bounds check, so ValidItem must come first, and again after every notification,
// because the parent may delete rows while handling it. The reference doesn't survive an insertion
// or deletion.
Row& RowAt(ListView& lv, int item) { return lv.rows[static_cast<size_t>(item)]; }
const Row& RowAt(const ListView& lv, int item) { return lv.rows[static_cast<size_t>(item)]; }

// Rows hold cells only as far as something was stored, and this grows them on demand. Growing can
// move the cells, so earlier references into the row are then dead. A negative subItem would turn
// into a huge size, which is why SetItem runs ValidSubItem first.
Cell& CellOf(Row& row, int subItem)
{
    if (row.cells.size() <= static_cast<size_t>(subItem))
        row.cells.resize(static_cast<size_t>(subItem) + 1);
    return row.cells[static_cast<size_t>(subItem)];
}

// Accepts a position among the columns as well as a subItem value that some column carries. With
// two columns whose subItem values are 0 and 5, both 1 and 5 pass and 3 is refused. Sub-item 0 is
// valid even without columns.
bool ValidSubItem(const ListView& lv, int subItem)
{
    if (subItem < 0)
        return false;
    return subItem == 0 || subItem < static_cast<int>(lv.columns.size()) || ColumnOfSubItem(lv, subItem) >= 0;
}

void SetCellText(Cell& cell, LPCSTR text)
{
    // LPSTR_TEXTCALLBACK is a marker and not a readable address, so it must be recognised before
    // the text is copied. A callback cell and a null text both store an empty string; only the
    // flag tells them apart.
    cell.textCallback = text == LPSTR_TEXTCALLBACK;
    cell.text = (text && !cell.textCallback) ? text : "";
}

// A question to the parent about fields in mask of a callback item or subitem.
LVITEM Question(UINT mask, int item, int subItem, LPARAM lParam)
{
    // The item's lParam goes along so that the parent can find its own data without asking the
    // list back.
    LVITEM ask {};
    ask.mask = mask;
    ask.iItem = item;
    ask.iSubItem = subItem;
    ask.lParam = lParam;
    return ask;
}

// Asks the parent for what a callback item leaves to it.
void AskDisplayInfo(const ListView& lv, LVITEM& item)
{
    // The question is copied into the notification and the answer copied out again. A parent that
    // doesn't answer leaves the fields as they were, so callers fill them beforehand with a value
    // they can recognise.
    NMLVDISPINFO nm {};
    nm.item = item;
    Notify(lv, LVN_GETDISPINFO, &nm.hdr);
    item = nm.item;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Shown texts and images.

std::string CellText(const ListView& lv, int item, int subItem)
{
    if (!ValidItem(lv, item))
        return {};
    const Row& row = RowAt(lv, item);
    // A cell that was never stored is shown as empty, without asking the parent.
    if (row.cells.size() <= static_cast<size_t>(subItem))
        return {};
    const Cell& cell = row.cells[static_cast<size_t>(subItem)];
    if (!cell.textCallback)
        return cell.text;
    // Zeroed, so that an unanswered question yields an empty text.
    char buffer[kTextCapacity] = {};
    LVITEM ask = Question(LVIF_TEXT, item, subItem, row.lParam);
    ask.pszText = buffer;
    ask.cchTextMax = kTextCapacity;
    AskDisplayInfo(lv, ask);
    // The parent may clear the pointer or hand back the callback marker; neither can be read as a
    // string.
    if (!ask.pszText || ask.pszText == LPSTR_TEXTCALLBACK)
        return {};
    // The parent may fill the buffer to its end without a terminator, so the length is bounded by
    // the buffer size. If it pointed pszText at a string of its own instead, that one is copied
    // below.
    if (ask.pszText == buffer)
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    return ask.pszText;
}

// Column 0 takes the row's image and the others take their cell's, with I_IMAGENONE for a cell
// that isn't stored. Only I_IMAGECALLBACK leads to a question to the parent.
int CellImage(const ListView& lv, int item, int subItem)
{
    if (!ValidItem(lv, item))
        return I_IMAGENONE;
    const Row& row = RowAt(lv, item);
    int image = row.image;
    if (subItem > 0)
        image = row.cells.size() > static_cast<size_t>(subItem) ? row.cells[static_cast<size_t>(subItem)].image
                                                                : I_IMAGENONE;
    if (image != I_IMAGECALLBACK)
        return image;
    LVITEM ask = Question(LVIF_IMAGE, item, subItem, row.lParam);
    ask.iImage = I_IMAGECALLBACK;
    AskDisplayInfo(lv, ask);
    return ask.iImage == I_IMAGECALLBACK ? I_IMAGENONE : ask.iImage; // unanswered: nothing drawn
}

// ---------------------------------------------------------------------------------------------------------------
// States.

int FocusedItem(const ListView& lv)
{
    for (int i = 0; i < Count(lv); ++i)
        if (RowAt(lv, i).state & LVIS_FOCUSED)
            return i;
    return -1;
}

// Changes just the bits in mask: with focused and selected set, state 0 and mask LVIS_SELECTED
// leave the item focused. The parent is asked first and can refuse, which gives false; a call that
// changes nothing succeeds without a notification. Since the parent runs inside this method, the
// item is checked again after it was called.
bool SetState(ListView& lv, int item, UINT state, UINT mask)
{
    if (!ValidItem(lv, item))
        return false;
    const UINT old = RowAt(lv, item).state;
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old)
        return true;
    if (NotifyListView(lv, LVN_ITEMCHANGING, item, 0, next, old, LVIF_STATE))
        return false;
    if (!IsWindow(lv.hwnd) || !ValidItem(lv, item))
        return false;
    // One selected item in a single-selection list, one focused item in any: the others let go first.
    const bool selecting = (next & LVIS_SELECTED) && !(old & LVIS_SELECTED);
    const bool focusing = (next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED);
    // The inner calls pass state 0, so they never select or focus anything themselves and the
    // recursion ends after one level. Each of them sends its own pair of notifications.
    if (selecting && (StyleOf(lv) & LVS_SINGLESEL))
        for (int i = 0; i < Count(lv); ++i)
            if (i != item && (RowAt(lv, i).state & LVIS_SELECTED))
                SetState(lv, i, 0, LVIS_SELECTED);
    if (focusing) {
        const int was = FocusedItem(lv);
        if (was >= 0 && was != item)
            SetState(lv, was, 0, LVIS_FOCUSED);
    }
    // The notifications for the other items may have shortened the list.
    if (!ValidItem(lv, item))
        return false;
    // Read again instead of reusing old, because the parent may have changed this item's other
    // bits meanwhile. Those are kept, and LVN_ITEMCHANGED reports the state that was really
    // replaced.
    const UINT before = RowAt(lv, item).state;
    RowAt(lv, item).state = (before & ~mask) | (state & mask);
    InvalidateRow(lv, item);
    NotifyListView(lv, LVN_ITEMCHANGED, item, 0, RowAt(lv, item).state, before, LVIF_STATE);
    return true;
}

// The others are cleared before the new item is selected, and an item already selected isn't
// cleared first, so it gets no needless notifications. An invalid index such as -1 just clears the
// selection and leaves the mark alone.
void SelectOnly(ListView& lv, int item)
{
    for (int i = 0; i < Count(lv); ++i)
        if (i != item && (RowAt(lv, i).state & LVIS_SELECTED))
            SetState(lv, i, 0, LVIS_SELECTED);
    if (!ValidItem(lv, item))
        return;
    SetState(lv, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    lv.mark = item;
}

// The ends may come in either order and may lie outside the list, as only existing rows are
// visited. With keepOthers the rows outside keep their selection. Focus and mark stay as they are.
void SelectRange(ListView& lv, int first, int last, bool keepOthers)
{
    if (first > last)
        std::swap(first, last);
    for (int i = 0; i < Count(lv); ++i) {
        const bool inside = i >= first && i <= last;
        if (inside || !keepOthers)
            SetState(lv, i, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Image lists, and the check boxes' two state images (unchecked 1, checked 2).

static HIMAGELIST MakeCheckImages()
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
    if (!list)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Two 16 by 16 pictures side by side: ImageList_Add splits the 32 wide bitmap by the list's
    // image width, so the left half becomes state image 1 and the right half 2.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all { 0, 0, 32, 16 };
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    classic::DrawCheckBox(dc, RECT { 2, 1, 15, 14 }, false, false, false);
    classic::DrawCheckBox(dc, RECT { 18, 1, 31, 14 }, true, false, false);
    // The bitmap must leave the device context before ImageList_Add reads it. The image list takes
    // a copy, so the bitmap is deleted whether or not adding worked.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const bool added = ImageList_Add(list, bitmap, nullptr) >= 0;
    DeleteObject(bitmap);
    if (!added) {
        ImageList_Destroy(list);
        return nullptr;
    }
    return list;
}

// Switching on gives each row without a state image the unchecked one, and keeps indexes already
// set. Switching off clears the indexes of all rows, but destroys the image list only if it was
// made here. The states are changed directly, without notifications.
void EnableCheckBoxes(ListView& lv, bool on)
{
    if (!on) {
        if (lv.ownStateImages) {
            ImageList_Destroy(lv.stateImages);
            lv.stateImages = nullptr;
            lv.ownStateImages = false;
        }
        for (Row& row : lv.rows)
            row.state &= ~LVIS_STATEIMAGEMASK;
        return;
    }
    if (!lv.stateImages) {
        lv.stateImages = MakeCheckImages();
        // If no list could be made, ownership stays false and StateIconWidth still reserves room
        // for the box.
        lv.ownStateImages = lv.stateImages != nullptr;
    }
    for (Row& row : lv.rows)
        if (StateImageOf(row.state) == 0)
            row.state |= INDEXTOSTATEIMAGEMASK(1);
}

// LVS_SHAREIMAGELISTS leaves the caller's lists to the caller. A state list made here is destroyed
// even then, since nobody else has it. Clearing the handles and the flag keeps a second call from
// destroying anything twice.
void DestroyImageLists(ListView& lv)
{
    const bool shared = (StyleOf(lv) & LVS_SHAREIMAGELISTS) != 0;
    if (!shared) {
        if (lv.normalImages)
            ImageList_Destroy(lv.normalImages);
        if (lv.smallImages)
            ImageList_Destroy(lv.smallImages);
    }
    if (lv.stateImages && (!shared || lv.ownStateImages))
        ImageList_Destroy(lv.stateImages);
    lv.normalImages = lv.smallImages = lv.stateImages = nullptr;
    lv.ownStateImages = false;
}

static LRESULT SetImageList(ListView& lv, WPARAM which, HIMAGELIST list)
{
    HIMAGELIST* slot = nullptr;
    switch (which) {
    case LVSIL_NORMAL: slot = &lv.normalImages; break;
    case LVSIL_SMALL: slot = &lv.smallImages; break;
    case LVSIL_STATE: slot = &lv.stateImages; break;
    default: return 0;
    }
    // The old list is handed back and not destroyed. That holds for the check box list made here
    // too, so its ownership flag has to go, or DestroyImageLists would wrongly treat the new list
    // as its own.
    const HIMAGELIST old = *slot;
    *slot = list;
    if (which == LVSIL_STATE)
        lv.ownStateImages = false; // the caller has the list it gets back
    Relayout(lv);
    UpdateScrollBars(lv);
    InvalidateAll(lv);
    return reinterpret_cast<LRESULT>(old);
}

static LRESULT GetImageList(const ListView& lv, WPARAM which)
{
    switch (which) {
    case LVSIL_NORMAL: return reinterpret_cast<LRESULT>(lv.normalImages);
    case LVSIL_SMALL: return reinterpret_cast<LRESULT>(lv.smallImages);
    case LVSIL_STATE: return reinterpret_cast<LRESULT>(lv.stateImages);
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Items.

static int SortedPosition(const ListView& lv, const std::string& text, bool descending)
{
    // A binary search for the place after all equal texts, so equal items stay in the order of
    // insertion. Inserting "b" into a, b, b, c tests row 2 (equal, low becomes 3), then row 3
    // (greater, high becomes 3) and returns 3. It relies on the rows already being in the asked
    // order.
    int low = 0;
    int high = Count(lv);
    while (low < high) {
        const int mid = (low + high) / 2;
        const int c = controls::CompareItemText(RowAt(lv, mid).cells.empty() ? "" : RowAt(lv, mid).cells[0].text, text);
        if (descending ? c >= 0 : c <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// A row inserted focused (or selected, in a single-selection list) takes that from the others.
static void KeepOneFocusAndSelection(ListView& lv, int index)
{
    // Works on a copy of the state, since the SetState calls below notify the parent, which may
    // change the list. They go through SetState so that the parent hears of each row losing its
    // focus or selection.
    const UINT state = RowAt(lv, index).state;
    // A row inserted without focus or selection takes nothing from the others: appending stays cheap.
    if (!(state & (LVIS_FOCUSED | LVIS_SELECTED)))
        return;
    const bool single = (StyleOf(lv) & LVS_SINGLESEL) != 0;
    if (!(state & LVIS_FOCUSED) && !(single && (state & LVIS_SELECTED)))
        return;
    for (int i = 0; i < Count(lv); ++i) {
        if (i == index)
            continue;
        UINT drop = 0;
        if ((state & LVIS_FOCUSED) && (RowAt(lv, i).state & LVIS_FOCUSED))
            drop |= LVIS_FOCUSED;
        if (single && (state & LVIS_SELECTED) && (RowAt(lv, i).state & LVIS_SELECTED))
            drop |= LVIS_SELECTED;
        if (drop)
            SetState(lv, i, 0, drop);
    }
}

static LRESULT InsertItem(ListView& lv, const LVITEM* in)
{
    // Only whole items can be inserted. A sub-item or a negative index is refused with -1, while
    // an index past the end appends.
    if (!in || in->iSubItem != 0 || in->iItem < 0)
        return -1;
    Row row;
    row.image = (in->mask & LVIF_IMAGE) ? in->iImage : 0;
    row.lParam = (in->mask & LVIF_PARAM) ? in->lParam : 0;
    row.indent = (in->mask & LVIF_INDENT) ? in->iIndent : 0;
    // Room for a cell per column: the sub-item texts a list sets after each insertion then fit without moving the
    // cells again for every one.
    row.cells.reserve(std::max<size_t>(1, lv.columns.size()));
    // An inserted row has at least cell 0, which the sorted insertion below reads.
    row.cells.resize(1);
    if (in->mask & LVIF_TEXT)
        SetCellText(row.cells[0], in->pszText);
    if (in->mask & LVIF_STATE)
        row.state = in->state & in->stateMask;
    // A state image given by the caller is kept; otherwise the box starts unchecked.
    if (CheckBoxes(lv) && StateImageOf(row.state) == 0)
        row.state |= INDEXTOSTATEIMAGEMASK(1);
    const DWORD style = StyleOf(lv);
    int index = std::min(in->iItem, Count(lv));
    // In a sorted list the requested index is ignored. A callback text isn't known here, so such
    // an item goes where the caller asked.
    if ((style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !row.cells[0].textCallback)
        index = SortedPosition(lv, row.cells[0].text, (style & LVS_SORTDESCENDING) != 0);
    lv.rows.insert(lv.rows.begin() + index, std::move(row));
    // Mark and hot item follow their rows: a mark at 3 becomes 4 when a row is inserted at 1. The
    // value -1 is below any index and stays.
    if (lv.mark >= index)
        ++lv.mark;
    if (lv.hot >= index)
        ++lv.hot;
    UpdateScrollBars(lv);
    // Only rows from the new one downwards move. The loop goes one past the whole rows of a page
    // to reach a partly visible last one: with top 10 and 8 rows per page it ends at row 18.
    for (int i = std::max(index, lv.top); !lv.redrawOff && i <= lv.top + CountPerPage(lv) && i < Count(lv); ++i)
        InvalidateRow(lv, i);
    // Copied beforehand, so the check after the notification doesn't have to read the handle from
    // lv.
    const HWND self = lv.hwnd;
    NotifyListView(lv, LVN_INSERTITEM, index);
    if (IsWindow(self) && ValidItem(lv, index))
        KeepOneFocusAndSelection(lv, index);
    return index;
}

// Called after the row is gone. With a mark at 5, deleting row 2 makes it 4, and deleting row 5
// itself makes it -1. A press in progress is dropped whichever row was deleted.
static void Forget(ListView& lv, int index)
{
    if (lv.mark == index)
        lv.mark = -1;
    else if (lv.mark > index)
        --lv.mark;
    if (lv.hot == index)
        lv.hot = -1;
    else if (lv.hot > index)
        --lv.hot;
    lv.pressItem = -1;
}

static LRESULT DeleteItem(ListView& lv, WPARAM wParam)
{
    const auto index = static_cast<intptr_t>(wParam);
    if (!ValidItem(lv, index))
        return FALSE;
    // Sent while the row still exists, so the parent can read its lParam and release what belongs
    // to it. It may also change the list, hence the second check before erasing.
    NotifyListView(lv, LVN_DELETEITEM, static_cast<int>(index));
    if (!IsWindow(lv.hwnd) || !ValidItem(lv, index))
        return FALSE;
    lv.rows.erase(lv.rows.begin() + index);
    Forget(lv, static_cast<int>(index));
    SetTop(lv, lv.top); // clamps
    UpdateScrollBars(lv);
    InvalidateAll(lv);
    return TRUE;
}

static LRESULT DeleteAllItems(ListView& lv)
{
    if (lv.rows.empty())
        return TRUE;
    // TRUE from the parent: it needs no LVN_DELETEITEM per item.
    const bool suppress = NotifyListView(lv, LVN_DELETEALLITEMS, -1) != 0;
    if (!IsWindow(lv.hwnd))
        return FALSE;
    // Rows stay in place until all notifications are out, so each index still names the row it is
    // sent for. Count is read anew on each pass in case the parent changes the list.
    if (!suppress)
        for (int i = 0; i < Count(lv); ++i)
            NotifyListView(lv, LVN_DELETEITEM, i);
    if (!IsWindow(lv.hwnd))
        return FALSE;
    lv.rows.clear();
    lv.top = 0;
    lv.mark = -1;
    lv.hot = -1;
    lv.pressItem = -1;
    UpdateScrollBars(lv);
    InvalidateAll(lv);
    return TRUE;
}

// Fills only the fields named in mask. The text goes through CellText, so a callback text is
// fetched from the parent. For a sub-item lParam, state and indent still come from the row, since
// cells hold none.
static LRESULT GetItem(const ListView& lv, LVITEM* out)
{
    if (!out || !ValidItem(lv, out->iItem) || !ValidSubItem(lv, out->iSubItem))
        return FALSE;
    const Row& row = RowAt(lv, out->iItem);
    if ((out->mask & LVIF_TEXT) && out->pszText && out->cchTextMax > 0)
        win::CopyTextTruncated(CellText(lv, out->iItem, out->iSubItem), out->pszText, out->cchTextMax);
    if (out->mask & LVIF_IMAGE) {
        if (out->iSubItem == 0)
            out->iImage = row.image;
        else
            out->iImage = row.cells.size() > static_cast<size_t>(out->iSubItem)
                ? row.cells[static_cast<size_t>(out->iSubItem)].image
                : I_IMAGENONE;
    }
    if (out->mask & LVIF_PARAM)
        out->lParam = row.lParam;
    if (out->mask & LVIF_STATE)
        out->state = row.state & out->stateMask;
    if (out->mask & LVIF_INDENT)
        out->iIndent = row.indent;
    return TRUE;
}

static LRESULT SetItem(ListView& lv, const LVITEM* in)
{
    if (!in || !ValidItem(lv, in->iItem) || !ValidSubItem(lv, in->iSubItem))
        return FALSE;
    const int item = in->iItem;
    // Sub-items are stored without LVN_ITEMCHANGING or LVN_ITEMCHANGED, so the parent can't refuse
    // them.
    if (in->iSubItem > 0) { // a cell holds only a text and an image
        Cell& cell = CellOf(RowAt(lv, item), in->iSubItem);
        if (in->mask & LVIF_TEXT)
            SetCellText(cell, in->pszText);
        if (in->mask & LVIF_IMAGE)
            cell.image = in->iImage;
        InvalidateRow(lv, item);
        return TRUE;
    }
    // The state is left out here because SetState sends its own notifications for it. A call with
    // both text and state can therefore send two pairs.
    const UINT changed = in->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (changed) {
        const UINT state = RowAt(lv, item).state;
        // The state is passed as both new and old, which tells the parent that only the fields in
        // changed differ. A refusal ends the call, so the state isn't touched either.
        if (NotifyListView(lv, LVN_ITEMCHANGING, item, 0, state, state, changed))
            return FALSE;
        if (!IsWindow(lv.hwnd) || !ValidItem(lv, item))
            return FALSE;
        Row& row = RowAt(lv, item);
        if (in->mask & LVIF_TEXT)
            SetCellText(CellOf(row, 0), in->pszText);
        if (in->mask & LVIF_IMAGE)
            row.image = in->iImage;
        if (in->mask & LVIF_PARAM)
            row.lParam = in->lParam;
        if (in->mask & LVIF_INDENT)
            row.indent = in->iIndent;
        InvalidateRow(lv, item);
        NotifyListView(lv, LVN_ITEMCHANGED, item, 0, state, state, changed);
    }
    // If only the state is refused the result is FALSE, though the other fields are already
    // stored.
    if ((in->mask & LVIF_STATE) && !SetState(lv, item, in->state, in->stateMask))
        return FALSE;
    return TRUE;
}

static LRESULT SetItemState(ListView& lv, WPARAM wParam, const LVITEM* in)
{
    if (!in)
        return FALSE;
    const auto index = static_cast<intptr_t>(wParam);
    // SetState stands before && so that it runs for every item even after one has refused. The
    // result is TRUE only if all accepted, and also for an empty list.
    if (index == -1) { // every item
        bool all = true;
        for (int i = 0; i < Count(lv); ++i)
            all = SetState(lv, i, in->state, in->stateMask) && all;
        return all ? TRUE : FALSE;
    }
    if (!ValidItem(lv, index))
        return FALSE;
    return SetState(lv, static_cast<int>(index), in->state, in->stateMask) ? TRUE : FALSE;
}

static LRESULT GetNextItem(const ListView& lv, WPARAM wParam, LPARAM lParam)
{
    const int start = static_cast<int>(static_cast<intptr_t>(wParam));
    const UINT flags = static_cast<UINT>(lParam);
    UINT want = 0;
    if (flags & LVNI_FOCUSED)
        want |= LVIS_FOCUSED;
    if (flags & LVNI_SELECTED)
        want |= LVIS_SELECTED;
    if (flags & LVNI_CUT)
        want |= LVIS_CUT;
    if (flags & LVNI_DROPHILITED)
        want |= LVIS_DROPHILITED;
    // An item must have all wanted bits. With no state flag want is 0 and every item matches, so
    // the search simply steps to the next row.
    const auto matches = [&](int i) { return (RowAt(lv, i).state & want) == want; };
    if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) { // report rows: above is before
        // The start row itself isn't examined. A start past the end is pulled in: with 5 rows and
        // start 9 the search begins at row 4.
        for (int i = std::min(start, Count(lv)) - 1; i >= 0; --i)
            if (matches(i))
                return i;
        return -1;
    }
    // -1 is the usual way to begin, as the forward search then starts at row 0.
    if (start < -1)
        return -1;
    for (int i = start + 1; i < Count(lv); ++i)
        if (matches(i))
            return i;
    return -1;
}

static LRESULT SortItems(ListView& lv, LPARAM sortParam, PFNLVCOMPARE compare)
{
    if (!compare)
        return FALSE;
    // The callback may read the list, so the rows stay put until the order is known.
    std::vector<LPARAM> params;
    // The callback compares lParam values, not indexes. They are copied so that sorting doesn't
    // depend on the rows while the callback runs.
    params.reserve(lv.rows.size());
    for (const Row& r : lv.rows)
        params.push_back(r.lParam);
    std::vector<size_t> order(lv.rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so rows that compare equal keep their order. Each entry of order is an old index:
    // lParams 30, 10, 20 sorted ascending give 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return compare(params[a], params[b], sortParam) < 0; });
    // The callback may have closed the window or added or removed rows; the order would then no
    // longer fit them.
    if (!IsWindow(lv.hwnd) || order.size() != lv.rows.size())
        return FALSE;
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (const size_t i : order)
        sorted.push_back(std::move(lv.rows[i]));
    lv.rows = std::move(sorted);
    // The old mark was an index into the former order, so it is set to wherever the focused row
    // now is, or to -1 without focus.
    lv.mark = FocusedItem(lv);
    InvalidateAll(lv);
    return TRUE;
}

static LRESULT FindItem(const ListView& lv, WPARAM wParam, const LVFINDINFO* find)
{
    if (!find)
        return -1;
    const int count = Count(lv);
    // The search begins after the given item, so -1 begins at row 0. With 5 rows and wParam 2,
    // wrapping visits 3, 4, 0, 1, 2, testing the given row last; without it only 3 and 4 are
    // visited.
    const int start = static_cast<int>(static_cast<intptr_t>(wParam)) + 1;
    const int span = (find->flags & LVFI_WRAP) ? count : count - std::max(start, 0);
    for (int n = 0; n < span; ++n) {
        const int i = (std::max(start, 0) + n) % std::max(count, 1);
        // LVFI_PARAM compares the lParam alone and leaves texts aside, so no parent is asked for
        // callback texts.
        if (find->flags & LVFI_PARAM) {
            if (RowAt(lv, i).lParam == find->lParam)
                return i;
            continue;
        }
        if (!find->psz)
            return -1;
        const std::string text = CellText(lv, i, 0);
        const bool partial = (find->flags & LVFI_PARTIAL) != 0;
        // LVFI_PARTIAL accepts a text that begins with the string; otherwise the whole text must
        // compare equal.
        if (partial ? controls::StartsWithNoCase(text, find->psz) : controls::CompareItemText(text, find->psz) == 0)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// The messages of this file.

bool OnModelMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // True means the message was handled and result is set, even when the operation failed. False
    // leaves result alone for the caller to try elsewhere.
    switch (msg) {
    case LVM_GETITEMCOUNT: result = Count(lv); return true;
    case LVM_SETITEMCOUNT:
        // Only memory is reserved; the number of items doesn't change. The cap keeps a huge or
        // negative count from asking for that much memory.
        lv.rows.reserve(std::min(static_cast<size_t>(wParam), kReserveCap));
        result = TRUE;
        return true;
    case LVM_INSERTITEM: result = InsertItem(lv, reinterpret_cast<const LVITEM*>(lParam)); return true;
    case LVM_DELETEITEM: result = DeleteItem(lv, wParam); return true;
    case LVM_DELETEALLITEMS: result = DeleteAllItems(lv); return true;
    case LVM_GETITEM: result = GetItem(lv, reinterpret_cast<LVITEM*>(lParam)); return true;
    case LVM_SETITEM: result = SetItem(lv, reinterpret_cast<const LVITEM*>(lParam)); return true;
    case LVM_SETITEMTEXT: {
        const auto* in = reinterpret_cast<const LVITEM*>(lParam);
        if (!in) {
            result = FALSE;
            return true;
        }
        // The item comes from wParam, not from the caller's structure, and only the text is passed
        // on, so other fields set there have no effect.
        LVITEM item {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(static_cast<intptr_t>(wParam));
        item.iSubItem = in->iSubItem;
        item.pszText = in->pszText;
        // The full wParam is checked, because the index in item was already narrowed to int.
        result = ValidItem(lv, static_cast<intptr_t>(wParam)) ? SetItem(lv, &item) : FALSE;
        return true;
    }
    case LVM_GETITEMTEXT: {
        auto* out = reinterpret_cast<LVITEM*>(lParam);
        result = 0;
        if (!out || !out->pszText || out->cchTextMax <= 0 || !ValidItem(lv, static_cast<intptr_t>(wParam))
            || !ValidSubItem(lv, out->iSubItem))
            return true;
        win::CopyTextTruncated(CellText(lv, static_cast<int>(wParam), out->iSubItem), out->pszText, out->cchTextMax);
        // The length of what was copied, so a text cut to fit the buffer reports its shortened
        // length.
        result = static_cast<LRESULT>(std::strlen(out->pszText));
        return true;
    }
    case LVM_SETITEMSTATE: result = SetItemState(lv, wParam, reinterpret_cast<const LVITEM*>(lParam)); return true;
    case LVM_GETITEMSTATE:
        result = ValidItem(lv, static_cast<intptr_t>(wParam))
            ? static_cast<LRESULT>(RowAt(lv, static_cast<int>(wParam)).state & static_cast<UINT>(lParam))
            : 0;
        return true;
    case LVM_GETNEXTITEM: result = GetNextItem(lv, wParam, lParam); return true;
    case LVM_GETSELECTEDCOUNT:
        // Counted afresh on each call, so there is no separate counter that SetState or the
        // deletions would have to maintain.
        result = std::count_if(lv.rows.begin(), lv.rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
        return true;
    case LVM_SORTITEMS: result = SortItems(lv, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam)); return true;
    case LVM_FINDITEM: result = FindItem(lv, wParam, reinterpret_cast<const LVFINDINFO*>(lParam)); return true;
    case LVM_SETIMAGELIST: result = SetImageList(lv, wParam, reinterpret_cast<HIMAGELIST>(lParam)); return true;
    case LVM_GETIMAGELIST: result = GetImageList(lv, wParam); return true;
    case LVM_GETCALLBACKMASK: result = static_cast<LRESULT>(lv.callbackMask); return true;
    case LVM_SETCALLBACKMASK: lv.callbackMask = static_cast<UINT>(wParam); result = TRUE; return true;
    default: return false;
    }
}

} // namespace win::listview
