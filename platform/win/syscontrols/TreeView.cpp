// The tree view control ("SysTreeView32"): the window procedure, its messages and the notifications it sends.
// Items live in TreeViewItems.cpp, geometry in TreeViewLayout.cpp, painting in TreeViewPaint.cpp, mouse and keys
// in TreeViewInput.cpp.
#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/treeviewimpl.h"
#include "win/errors.h"
#include "win/scrollbar.h"

namespace win::treeview {

Tree* TreeOf(HWND hwnd) { return controls::StateOf<Tree>(hwnd); }

// Tells whether the window or its state went away during a notification. It compares t without
// reading through it, so it can be asked about a tree that has been freed; for that reason callers
// copy t.hwnd before they notify and pass the copy.
bool Gone(HWND hwnd, const Tree* t) { return !IsWindow(hwnd) || TreeOf(hwnd) != t; }

// The parent's handler runs before this returns and may delete items or destroy the window. Code
// that goes on using the tree afterwards asks Gone first and then finds its items again by handle
// through Lookup.
LRESULT Notify(Tree& t, UINT code, NMHDR& hdr)
{
    return controls::SendNotify(t.hwnd, code, hdr);
}

LRESULT NotifySimple(Tree& t, UINT code)
{
    NMHDR hdr {};
    return Notify(t, code, hdr);
}

namespace {

// Without an item the structure stays zeroed, and its mask of 0 says that no field is valid.
void FillItem(TVITEM& out, const Item* item)
{
    if (!item)
        return;
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    out.hItem = item->handle;
    out.state = item->state;
    out.stateMask = 0xFFFF;
    out.lParam = item->param;
    out.iImage = item->image;
    out.iSelectedImage = item->selectedImage;
    // The callback marker goes out as it is. Otherwise the answer is 1 when the item has a real
    // child or was declared to have children, even if none has been inserted yet.
    out.cChildren = item->children == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : (item->firstChild || item->children == 1);
}

} // namespace

// Either item may be null, as for a selection that starts or ends with nothing selected. The
// fields are copied before sending, so the parent works on copies and not on the records.
LRESULT NotifyTreeView(Tree& t, UINT code, UINT action, Item* oldItem, Item* newItem, POINT pt)
{
    NMTREEVIEW nm {};
    nm.action = action;
    FillItem(nm.itemOld, oldItem);
    FillItem(nm.itemNew, newItem);
    nm.ptDrag = pt;
    return Notify(t, code, nm.hdr);
}

namespace {

constexpr int kLineScrollX = 8; // pixels a scroll-bar arrow moves the rows sideways

LRESULT OnCreate(HWND hwnd)
{
    Tree* t = controls::CreateState<Tree>(hwnd);
    t->hwnd = hwnd;
    // The root is a record of its own, not an entry in t.items, and so is not counted by
    // ItemCount. Depth -1 puts it one level above the top items, which have depth 0.
    t->root.depth = -1;
    t->root.state = TVIS_EXPANDED;
    return 0;
}

HIMAGELIST SetImageList(Tree& t, WPARAM which, HIMAGELIST list)
{
    HIMAGELIST& slot = which == TVSIL_STATE ? t.stateImages : t.normalImages;
    // An unknown kind returns before the slot is written, so the list that slot refers to in that
    // case stays as it was.
    if (which != TVSIL_STATE && which != TVSIL_NORMAL)
        return nullptr;
    // The replaced list goes back to the caller; neither list is destroyed here.
    HIMAGELIST old = slot;
    slot = list;
    Changed(t);
    return old;
}

LRESULT SetItemHeight(Tree& t, WPARAM wParam)
{
    const int previous = ItemHeight(t);
    int height = static_cast<int>(static_cast<intptr_t>(wParam));
    if (height == -1) {
        // Zero stands for no custom height, which is why the other branch never stores anything
        // below 1.
        t.customHeight = 0;
    } else {
        height = std::clamp(height, 1, 32767);
        // Without TVS_NONEVENHEIGHT the height is rounded down to an even number, so 21 becomes
        // 20. A height of 1 is exempt, since rounding would turn it into the 0 that means no
        // custom height.
        if (!(controls::StyleOf(t.hwnd) & TVS_NONEVENHEIGHT) && height > 1)
            height &= ~1;
        t.customHeight = height;
    }
    Changed(t);
    return previous;
}

void OnVScroll(Tree& t, WPARAM wParam)
{
    // At least one row, so that paging still moves when the window is too low to show a whole one.
    // Positions here are row indexes, while OnHScroll counts pixels.
    const int page = std::max(1, VisibleRowCount(t));
    const int end = static_cast<int>(Rows(t).size());
    if (const auto row = controls::ScrollCodeTarget(t.hwnd, SB_VERT, LOWORD(wParam), t.topRow, 1, page, end))
        ScrollToRow(t, *row);
}

void OnHScroll(Tree& t, WPARAM wParam)
{
    const int page = std::max(1, ClientWidth(t));
    if (const auto x = controls::ScrollCodeTarget(t.hwnd, SB_HORZ, LOWORD(wParam), t.scrollX, kLineScrollX, page,
                                                  t.contentWidth))
        ScrollToX(t, *x);
}

LRESULT OnSelectItem(Tree& t, WPARAM code, HTREEITEM handle)
{
    // The request is in the low byte; flags in the higher bits are dropped.
    switch (code & 0xFF) {
    case TVGN_CARET: return SelectCaret(t, handle, TVC_UNKNOWN);
    case TVGN_DROPHILITE: return SelectDrop(t, handle);
    case TVGN_FIRSTVISIBLE: {
        Item* item = Lookup(t, handle);
        if (!item)
            return FALSE;
        // An item under a collapsed ancestor has no row to scroll to, so its ancestors are opened
        // first. Then the scroll puts its row at the top rather than merely somewhere in view.
        EnsureVisible(t, *item);
        const int row = RowOf(t, *item);
        if (row >= 0)
            ScrollToRow(t, row);
        return TRUE;
    }
    default: return FALSE;
    }
}

LRESULT OnEnsureVisible(Tree& t, HTREEITEM handle)
{
    Item* item = Lookup(t, handle);
    if (!item)
        return FALSE;
    bool expanded = false;
    const bool scrolled = EnsureVisible(t, *item, &expanded);
    // TRUE means that the rows were scrolled without opening any ancestor; when something was
    // expanded the answer is FALSE even if the view also moved.
    return scrolled && !expanded ? TRUE : FALSE;
}

LRESULT OnGetItemRect(Tree& t, WPARAM textOnly, LPARAM lParam)
{
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect)
        return FALSE;
    // The caller passes the item's handle in the first bytes of the rectangle that receives the
    // answer, so it must be read before ItemRect writes there.
    const HTREEITEM handle = *reinterpret_cast<HTREEITEM*>(rect);
    return ItemRect(t, handle, textOnly != 0, *rect);
}

LRESULT OnHitTest(Tree& t, LPARAM lParam)
{
    auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
    if (!info)
        return 0;
    info->hItem = HitTest(t, info->pt, &info->flags);
    return reinterpret_cast<LRESULT>(info->hItem);
}

LRESULT OnSortCB(Tree& t, WPARAM recurse, LPARAM lParam)
{
    const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
    // A missing comparison function has to be refused here, because SortChildren takes a null one
    // as a request to sort by text.
    if (!sort || !sort->lpfnCompare)
        return FALSE;
    return SortChildren(t, sort->hParent, recurse != 0, sort->lpfnCompare, sort->lParam);
}

LRESULT TreeMessage(Tree& t, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Read as a handle for the messages that carry one in lParam. For the others lParam is a
    // pointer, a colour or a mask, and this value is not used.
    const auto item = reinterpret_cast<HTREEITEM>(lParam);
    switch (msg) {
    case TVM_INSERTITEM:
        return lParam ? reinterpret_cast<LRESULT>(InsertItem(t, *reinterpret_cast<const TVINSERTSTRUCT*>(lParam))) : 0;
    case TVM_DELETEITEM: return DeleteItem(t, item);
    case TVM_EXPAND: return Expand(t, item, static_cast<UINT>(wParam), false);
    case TVM_GETITEMRECT: return OnGetItemRect(t, wParam, lParam);
    case TVM_GETCOUNT: return ItemCount(t);
    case TVM_GETINDENT: return t.indent;
    case TVM_SETINDENT:
        // Kept between 8 and 1000 pixels, so a request for 3 gives 8.
        t.indent = std::clamp(static_cast<int>(wParam), 8, 1000);
        Changed(t);
        return TRUE;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE    ? t.stateImages
                                         : wParam == TVSIL_NORMAL ? t.normalImages
                                                                  : nullptr);
    case TVM_SETIMAGELIST: return reinterpret_cast<LRESULT>(SetImageList(t, wParam, reinterpret_cast<HIMAGELIST>(lParam)));
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(NextItem(t, item, static_cast<UINT>(wParam)));
    case TVM_SELECTITEM: return OnSelectItem(t, wParam, item);
    case TVM_GETITEM:
        return lParam ? GetItem(t, *reinterpret_cast<TVITEM*>(lParam), true) : FALSE;
    case TVM_SETITEM:
        return lParam ? SetItem(t, *reinterpret_cast<const TVITEM*>(lParam), true) : FALSE;
    case TVM_GETVISIBLECOUNT: return VisibleRowCount(t);
    case TVM_HITTEST: return OnHitTest(t, lParam);
    case TVM_CREATEDRAGIMAGE: return reinterpret_cast<LRESULT>(CreateDragImage(t, item));
    case TVM_SORTCHILDREN: return SortChildren(t, item, wParam != 0, nullptr, 0);
    case TVM_ENSUREVISIBLE: return OnEnsureVisible(t, item);
    case TVM_SORTCHILDRENCB: return OnSortCB(t, wParam, lParam);
    case TVM_SETITEMHEIGHT: return SetItemHeight(t, wParam);
    case TVM_GETITEMHEIGHT: return ItemHeight(t);
    case TVM_SETBKCOLOR: {
        const COLORREF old = t.bkColor;
        t.bkColor = static_cast<COLORREF>(lParam);
        Repaint(t);
        return static_cast<LRESULT>(old);
    }
    case TVM_SETTEXTCOLOR: {
        const COLORREF old = t.textColor;
        t.textColor = static_cast<COLORREF>(lParam);
        Repaint(t);
        return static_cast<LRESULT>(old);
    }
    // Going through int32_t extends the sign, so a stored 0xFFFFFFFF comes back as -1 and not as
    // 4294967295 where LRESULT has 64 bits.
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(static_cast<int32_t>(t.bkColor));
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(static_cast<int32_t>(t.textColor));
    case TVM_GETITEMSTATE: {
        Item* it = Lookup(t, reinterpret_cast<HTREEITEM>(wParam));
        return it ? static_cast<LRESULT>(it->state & static_cast<UINT>(lParam)) : 0;
    }
    // Zero tells the caller that there is no edit control, no tooltip window and no label editing.
    case TVM_GETEDITCONTROL:
    case TVM_GETTOOLTIPS:
    case TVM_EDITLABEL: return 0;
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TreeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is made before any other handling of this message. Messages that arrive before it,
    // or after WM_NCDESTROY has freed the state, find no tree and go to DefWindowProc.
    if (msg == WM_NCCREATE) {
        OnCreate(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    Tree* t = TreeOf(hwnd);
    if (!t)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_DESTROY:
        // The items go while the window and its state still exist, so that the parent can receive
        // TVN_DELETEITEM for each; the state itself is freed later, at WM_NCDESTROY.
        DeleteAll(*t);
        return 0;
    case WM_NCDESTROY:
        controls::DeleteState<Tree>(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return controls::PaintMessage(hwnd, msg, wParam, [t](HWND, HDC dc, const RECT& area) { Paint(*t, dc, area); });
    case WM_ERASEBKGND: return 1; // painting fills the background itself
    case WM_SIZE:
        UpdateScrollBars(*t);
        Repaint(*t);
        return 0;
    case WM_SETFONT:
        t->font = reinterpret_cast<HFONT>(wParam);
        // The height measured for the old font no longer holds, so it is reset before Changed
        // runs.
        t->textHeight = 0;
        Changed(*t);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->font);
    case WM_SETREDRAW:
        t->redraw = wParam != 0;
        // Turning redraw back on runs Changed once to catch up with what happened while it was
        // off.
        if (t->redraw)
            Changed(*t);
        return 0;
    case WM_STYLECHANGED: Changed(*t); return 0;
    case WM_SETFOCUS:
        t->focused = true;
        Repaint(*t);
        NotifySimple(*t, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        t->focused = false;
        Repaint(*t);
        NotifySimple(*t, NM_KILLFOCUS);
        return 0;
    // Asks a dialog to leave the arrow keys and characters to the tree, rather than use them to
    // move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_VSCROLL: OnVScroll(*t, wParam); return 0;
    case WM_HSCROLL: OnHScroll(*t, wParam); return 0;
    case WM_MOUSEWHEEL: {
        // The high word is signed. Two notches forward arrive as 240 and move the top row up by 6;
        // one notch back, -120, moves it down by 3.
        const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
        ScrollToRow(*t, t->topRow - notches * 3);
        return 0;
    }
    case WM_MOUSEHWHEEL: {
        const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
        // Each notch moves three arrow steps, which is 24 pixels.
        ScrollToX(*t, t->scrollX + notches * 3 * kLineScrollX);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED: return OnMouse(*t, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(*t, wParam);
    case WM_CHAR: return OnChar(*t, wParam);
    default: break;
    }
    if (msg >= TV_FIRST && msg < TV_FIRST + 0x100)
        return TreeMessage(*t, hwnd, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace
} // namespace win::treeview

namespace win {
void RegisterTreeViewClass()
{
    // A static local is initialised once, so repeated calls register the class a single time.
    // CS_DBLCLKS is needed for the double-click messages that TreeProc passes to OnMouse.
    static const bool done = (controls::RegisterControlClass(WC_TREEVIEW, treeview::TreeProc, CS_DBLCLKS), true);
    (void)done;
}
} // namespace win
