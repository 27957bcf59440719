// The tree view's items: insertion (TVI_FIRST, TVI_LAST, TVI_SORT, after a sibling), deletion with TVN_DELETEITEM,
// getting and setting fields, navigation (TVGN_*), sorting, expansion and selection with their notifications.
#include "win/syscontrols/treeviewimpl.h"
#include "win/crt.h"
#include "win/errors.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace win::treeview {
namespace {

// Item handles are never reused within a run, so a deleted item's handle is never mistaken for a new one.
HTREEITEM NewHandle()
{
    static std::atomic<uintptr_t> next { 0x10000 };
    // fetch_add returns the value before the addition, so the handles run 0x10000, 0x10004 and so
    // on, well away from null and from the TVI_ constants at the top of the address range.
    return reinterpret_cast<HTREEITEM>(next.fetch_add(4));
}

// Joins the neighbours to each other, or moves the parent's first or last pointer when the item is
// at an end. The item must have a parent, so the root cannot be passed. Its own children stay
// attached, and item.parent is left set.
void Unlink(Item& item)
{
    Item& p = *item.parent;
    (item.prev ? item.prev->next : p.firstChild) = item.next;
    (item.next ? item.next->prev : p.lastChild) = item.prev;
    item.prev = item.next = nullptr;
}

// Links item into parent after `after` (nullptr: first).
void LinkAfter(Item& parent, Item& item, Item* after)
{
    item.parent = &parent;
    item.prev = after;
    // Read before the old links are overwritten below. The item must not be in a list at this
    // point, and a given after must already be a child of parent.
    item.next = after ? after->next : parent.firstChild;
    (item.next ? item.next->prev : parent.lastChild) = &item;
    (after ? after->next : parent.firstChild) = &item;
}

// The last child whose text is not greater than text: a sorted insertion keeps equal names in insertion order.
Item* SortedPlace(Item& parent, const std::string& text)
{
    Item* after = nullptr;
    for (Item* c = parent.firstChild; c; c = c->next) {
        // With children A, B and D, a new B goes after the old one and C goes before D. The result
        // is right only if the children are already in order. Callback items have an empty stored
        // text and are compared by that.
        if (lstrcmpi(c->text.c_str(), text.c_str()) > 0)
            break;
        after = c;
    }
    return after;
}

// An item contains itself, and a null item is contained in nothing.
bool Contains(const Item& ancestor, const Item* item)
{
    for (; item; item = item->parent)
        if (item == &ancestor)
            return true;
    return false;
}

void ApplyText(Item& item, LPSTR text)
{
    // LPSTR_TEXTCALLBACK is a marker and not a string, so it has to be recognised before anything
    // reads through the pointer. A null pointer gives an empty text.
    item.textCallback = text == LPSTR_TEXTCALLBACK;
    item.text.clear();
    if (item.textCallback || text == nullptr)
        return;
    item.text.assign(text, strnlen(text, kMaxText));
}

void ApplyFields(Item& item, const TVITEM& in, bool extended)
{
    if (in.mask & TVIF_TEXT)
        ApplyText(item, in.pszText);
    if (in.mask & TVIF_IMAGE)
        item.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE)
        item.selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_PARAM)
        item.param = in.lParam;
    // Any nonzero count is stored as 1, since only the presence of children matters; the callback
    // marker is kept as it is.
    if (in.mask & TVIF_CHILDREN)
        item.children = in.cChildren == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : (in.cChildren != 0 ? 1 : 0);
    // Only the bits in stateMask change: a state of 0x20 with mask 0xF000 and new value 0x2000
    // becomes 0x2020.
    if (in.mask & TVIF_STATE)
        item.state = (item.state & ~in.stateMask) | (in.state & in.stateMask);
    // The cast is valid only when the caller really passed a TVITEMEX, which the extended argument
    // and the mask bit together vouch for. A height below one row is raised to 1.
    if (extended && (in.mask & TVIF_INTEGRAL))
        item.integral = std::max(1, reinterpret_cast<const TVITEMEX&>(in).iIntegral);
}

// Copies text into the caller's buffer, truncated to it and always terminated.
void CopyText(TVITEM& out, const std::string& text)
{
    // The marker is not a buffer, so nothing is written to it.
    if (out.pszText != LPSTR_TEXTCALLBACK)
        win::CopyTextTruncated(text, out.pszText, out.cchTextMax);
}

// Asks the parent for the fields in mask of a callback item (TVN_GETDISPINFO).
NMTVDISPINFO AskParent(Tree& t, Item& item, UINT mask, char* buffer, int size)
{
    // The request starts with the item's present values, so a field the parent does not fill in
    // comes back as it was stored. The reply refers to the caller's buffer, which must outlive it.
    // The item itself may be deleted by the time this returns.
    NMTVDISPINFO info {};
    info.item.mask = mask;
    info.item.hItem = item.handle;
    info.item.state = item.state;
    info.item.stateMask = 0xFFFF;
    info.item.lParam = item.param;
    info.item.iImage = item.image;
    info.item.iSelectedImage = item.selectedImage;
    info.item.cChildren = item.children;
    info.item.pszText = buffer;
    info.item.cchTextMax = size;
    if (buffer && size > 0)
        buffer[0] = '\0';
    Notify(t, TVN_GETDISPINFO, info.hdr);
    return info;
}

// The answer's text: the parent may fill the buffer or point at a string of its own.
std::string AnswerText(const NMTVDISPINFO& info, const char* buffer)
{
    const char* text = info.item.pszText;
    if (text == nullptr || text == LPSTR_TEXTCALLBACK)
        return {};
    // The tree's own buffer is read no further than its size and a string of the parent's no
    // further than kMaxText, so a missing terminator cannot make the read run on.
    const size_t limit = text == buffer ? static_cast<size_t>(info.item.cchTextMax) : kMaxText;
    return std::string(text, strnlen(text, limit));
}

// What TVN_DELETEITEM has to report about an item, copied because the item can no longer be looked
// up by then.
struct Doomed {
    HTREEITEM handle;
    LPARAM param;
};

// Takes a subtree out of t.items, children before their parent: A with children B and C gives B,
// C, A. The records move into the caller's vector instead of being destroyed, so the sibling links
// this loop follows stay readable. The caret and drop pointers are cleared on the way, so neither
// is left pointing at a removed item.
void Collect(Tree& t, Item& item, std::vector<Doomed>& doomed, std::vector<std::unique_ptr<Item>>& records)
{
    for (Item* c = item.firstChild; c; c = c->next)
        Collect(t, *c, doomed, records);
    doomed.push_back(Doomed { item.handle, item.param });
    if (t.caret == &item)
        t.caret = nullptr;
    if (t.drop == &item)
        t.drop = nullptr;
    const auto found = t.items.find(item.handle);
    records.push_back(std::move(found->second));
    t.items.erase(found);
}

// The subtree leaves the tree first, so the parent's TVN_DELETEITEM handlers (children first) see it gone and
// nothing they do can reach a record being deleted.
void DeleteSubtree(Tree& t, Item& item)
{
    Unlink(item);
    std::vector<Doomed> doomed;
    std::vector<std::unique_ptr<Item>> records;
    Collect(t, item, doomed, records);
    const HWND hwnd = t.hwnd;
    for (const Doomed& d : doomed) {
        // Once the window is gone there is nobody to notify, and the remaining notices are
        // dropped. The records are freed when this function returns.
        if (Gone(hwnd, &t))
            return;
        NMTREEVIEW nm {};
        nm.action = TVC_UNKNOWN;
        nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemOld.hItem = d.handle;
        nm.itemOld.lParam = d.param;
        Notify(t, TVN_DELETEITEM, nm.hdr);
    }
}

} // namespace

// TVI_ROOT is not in the map and gives null, like the handle of a deleted item. Where the root is
// a valid answer, ParentOf is used instead.
Item* Lookup(Tree& t, HTREEITEM handle)
{
    if (handle == nullptr)
        return nullptr;
    const auto found = t.items.find(handle);
    return found == t.items.end() ? nullptr : found->second.get();
}

Item* ParentOf(Tree& t, HTREEITEM handle)
{
    if (handle == nullptr || handle == TVI_ROOT)
        return &t.root;
    return Lookup(t, handle);
}

// The answer comes from the real children, from the count the application declared, or from the
// parent for a callback item. In the last case the item may be deleted during the question, which
// gives false; a caller holding a pointer to it has to look it up again.
bool HasChildren(Tree& t, Item& item)
{
    if (item.children == Item::kChildrenAuto)
        return item.firstChild != nullptr;
    if (item.children != I_CHILDRENCALLBACK)
        return item.children != 0 || item.firstChild != nullptr;
    const HWND hwnd = t.hwnd;
    const HTREEITEM handle = item.handle;
    const NMTVDISPINFO info = AskParent(t, item, TVIF_CHILDREN, nullptr, 0);
    if (Gone(hwnd, &t) || !Lookup(t, handle))
        return false;
    return info.item.cChildren != 0 || item.firstChild != nullptr;
}

bool IsShown(const Item& item)
{
    // The walk ends at the root, the one record without a parent, whose state is not tested. The
    // item's own expanded bit plays no part.
    for (const Item* p = item.parent; p && p->parent; p = p->parent)
        if (!(p->state & TVIS_EXPANDED))
            return false;
    return true;
}

int ItemCount(const Tree& t) { return static_cast<int>(t.items.size()); }

std::string DisplayText(Tree& t, Item& item)
{
    if (!item.textCallback)
        return item.text;
    char buffer[264] = {};
    const HTREEITEM handle = item.handle;
    const NMTVDISPINFO info = AskParent(t, item, TVIF_TEXT, buffer, sizeof buffer);
    std::string text = AnswerText(info, buffer);
    if ((info.item.mask & TVIF_DI_SETITEM) && Lookup(t, handle)) {
        // With TVIF_DI_SETITEM the answer becomes the stored text and the parent is not asked
        // again; without it every call asks anew.
        item.text = text;
        item.textCallback = false;
    }
    return text;
}

int DisplayImage(Tree& t, Item& item, bool selected)
{
    int image = selected ? item.selectedImage : item.image;
    if (image != I_IMAGECALLBACK)
        return image;
    const HTREEITEM handle = item.handle;
    const UINT mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
    const NMTVDISPINFO info = AskParent(t, item, mask, nullptr, 0);
    image = selected ? info.item.iSelectedImage : info.item.iImage;
    if ((info.item.mask & TVIF_DI_SETITEM) && Lookup(t, handle))
        (selected ? item.selectedImage : item.image) = image;
    // Unanswered, the image stays "ask me": nothing is drawn.
    return image;
}

HTREEITEM InsertItem(Tree& t, const TVINSERTSTRUCT& is)
{
    Item* parent = ParentOf(t, is.hParent);
    // The root's depth of -1 always passes the depth test. The error code then tells a bad parent
    // from a tree that is full or too deep.
    if (!parent || t.items.size() >= kMaxItems || parent->depth >= kMaxDepth) {
        SetLastError(parent ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto owned = std::make_unique<Item>();
    Item& item = *owned;
    item.handle = NewHandle();
    ApplyFields(item, is.item, (is.item.mask & TVIF_INTEGRAL) != 0);
    // These two bits belong to SelectCaret and SelectDrop, which keep them in step with t.caret
    // and t.drop. Set on a new item, they would mark it without either pointer knowing.
    item.state &= ~(TVIS_SELECTED | TVIS_DROPHILITED);
    Item* after = parent->lastChild;
    const HTREEITEM where = is.hInsertAfter;
    // A null position is treated like TVI_LAST. A sibling has to be a child of the same parent;
    // otherwise the insertion fails, and the record, not yet linked, is freed with owned.
    if (where == TVI_FIRST) {
        after = nullptr;
    } else if (where == TVI_SORT) {
        after = SortedPlace(*parent, item.text);
    } else if (where != TVI_LAST && where != nullptr) {
        after = Lookup(t, where);
        if (!after || after->parent != parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    LinkAfter(*parent, item, after);
    item.depth = parent == &t.root ? 0 : parent->depth + 1;
    const HTREEITEM handle = item.handle;
    // Moving the pointer does not move the record, so the links made by LinkAfter stay valid.
    t.items.emplace(handle, std::move(owned));
    Changed(t);
    return handle;
}

BOOL DeleteItem(Tree& t, HTREEITEM handle)
{
    if (handle == nullptr || handle == TVI_ROOT) {
        DeleteAll(t);
        return TRUE;
    }
    Item* item = Lookup(t, handle);
    if (!item)
        return FALSE;
    // Has to be worked out before the deletion, because Collect clears t.caret when it meets the
    // item.
    const bool hadCaret = t.caret && Contains(*item, t.caret);
    // Selection moves to a neighbour as the user would expect.
    Item* successor = item->next ? item->next : (item->prev ? item->prev : item->parent);
    // Kept as a handle, since the parent may delete the neighbour while it handles TVN_DELETEITEM.
    // If only the root is left, nothing is selected.
    const HTREEITEM next = successor && successor != &t.root ? successor->handle : nullptr;
    const HWND hwnd = t.hwnd;
    DeleteSubtree(t, *item);
    if (Gone(hwnd, &t))
        return TRUE;
    Changed(t);
    if (hadCaret && next && Lookup(t, next))
        SelectCaret(t, next, TVC_UNKNOWN);
    return TRUE;
}

void DeleteAll(Tree& t)
{
    const HWND hwnd = t.hwnd;
    // The first child is read again on each pass, because the parent may insert or delete items
    // while it handles the notices.
    while (Item* c = t.root.firstChild) {
        DeleteSubtree(t, *c);
        if (Gone(hwnd, &t))
            return;
    }
    t.caret = nullptr;
    t.drop = nullptr;
    t.topRow = 0;
    Changed(t);
}

BOOL GetItem(Tree& t, TVITEM& out, bool extended)
{
    Item* item = Lookup(t, out.hItem);
    if (!item) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (out.mask & TVIF_TEXT) {
        if (item->textCallback) {
            // Asking for the text may lead the parent to delete the item. As handles are not
            // reused, finding this one again proves that item still points at the same record.
            const HTREEITEM handle = item->handle;
            const std::string text = DisplayText(t, *item);
            if (!Lookup(t, handle))
                return FALSE;
            CopyText(out, text);
        } else {
            CopyText(out, item->text);
        }
    }
    if (out.mask & TVIF_IMAGE)
        out.iImage = item->image;
    if (out.mask & TVIF_SELECTEDIMAGE)
        out.iSelectedImage = item->selectedImage;
    if (out.mask & TVIF_PARAM)
        out.lParam = item->param;
    // A stateMask of 0 is taken as a request for the low 16 state bits.
    if (out.mask & TVIF_STATE)
        out.state = item->state & (out.stateMask ? out.stateMask : 0xFFFFu);
    if (out.mask & TVIF_CHILDREN)
        out.cChildren = item->children == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK
                                                             : (item->children == 1 || item->firstChild ? 1 : 0);
    if (extended && (out.mask & TVIF_INTEGRAL))
        reinterpret_cast<TVITEMEX&>(out).iIntegral = item->integral;
    return TRUE;
}

BOOL SetItem(Tree& t, const TVITEM& in, bool extended)
{
    Item* item = Lookup(t, in.hItem);
    if (!item) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ApplyFields(*item, in, extended);
    Changed(t);
    return TRUE;
}

HTREEITEM NextItem(Tree& t, HTREEITEM from, UINT code)
{
    // Hides the root, so the parent of a top item comes back as null.
    const auto handleOf = [&t](Item* item) { return item && item != &t.root ? item->handle : nullptr; };
    // These requests need no starting item, or accept the root as one, so they are answered before
    // from is looked up; those in the second switch need a real item.
    switch (code & 0xFF) {
    case TVGN_ROOT: return handleOf(t.root.firstChild);
    case TVGN_CARET: return handleOf(t.caret);
    case TVGN_DROPHILITE: return handleOf(t.drop);
    case TVGN_FIRSTVISIBLE: {
        const auto& rows = Rows(t);
        return t.topRow < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(t.topRow)]->handle : nullptr;
    }
    case TVGN_LASTVISIBLE: {
        const auto& rows = Rows(t);
        return rows.empty() ? nullptr : rows.back()->handle;
    }
    case TVGN_CHILD: {
        Item* parent = ParentOf(t, from);
        return parent ? handleOf(parent->firstChild) : nullptr;
    }
    default: break;
    }
    Item* item = Lookup(t, from);
    if (!item)
        return nullptr;
    switch (code & 0xFF) {
    case TVGN_NEXT: return handleOf(item->next);
    case TVGN_PREVIOUS: return handleOf(item->prev);
    case TVGN_PARENT: return handleOf(item->parent);
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const int row = RowOf(t, *item);
        const int to = row + ((code & 0xFF) == TVGN_NEXTVISIBLE ? 1 : -1);
        const auto& rows = Rows(t);
        // A hidden item has no row. Without the first test its -1 plus 1 would wrongly give row 0
        // as the next visible item.
        if (row < 0 || to < 0 || to >= static_cast<int>(rows.size()))
            return nullptr;
        return rows[static_cast<size_t>(to)]->handle;
    }
    default: return nullptr;
    }
}

BOOL SortChildren(Tree& t, HTREEITEM parentHandle, bool recurse, PFNTVCOMPARE compare, LPARAM sortParam)
{
    Item* parent = ParentOf(t, parentHandle);
    if (!parent)
        return FALSE;
    std::vector<Item*> children;
    for (Item* c = parent->firstChild; c; c = c->next)
        children.push_back(c);
    // The callback receives the items' lParam values, and a negative result puts the first one
    // earlier. Both sorts are stable, so equal items keep their order.
    if (compare) {
        std::stable_sort(children.begin(), children.end(), [compare, sortParam](const Item* a, const Item* b) {
            return compare(a->param, b->param, sortParam) < 0;
        });
    } else {
        std::stable_sort(children.begin(), children.end(), [](const Item* a, const Item* b) {
            return lstrcmpi(a->text.c_str(), b->text.c_str()) < 0;
        });
    }
    // Emptied first, since LinkAfter builds the chain up again from the parent's ends. It sets
    // both links of each child, so the old ones need no clearing.
    parent->firstChild = parent->lastChild = nullptr;
    for (Item* c : children)
        LinkAfter(*parent, *c, parent->lastChild);
    if (recurse)
        for (Item* c : children)
            SortChildren(t, c->handle, true, compare, sortParam);
    Changed(t);
    return TRUE;
}

BOOL Expand(Tree& t, HTREEITEM handle, UINT code, bool byUser)
{
    Item* item = Lookup(t, handle);
    if (!item || !HasChildren(t, *item))
        return FALSE;
    item = Lookup(t, handle); // the parent may have answered a children callback by deleting it
    if (!item)
        return FALSE;
    // Keeps the low two bits, where collapse is 1, expand is 2 and toggle is 3; flags such as
    // TVE_COLLAPSERESET are read from code later.
    UINT action = code & TVE_TOGGLE;
    if (action == TVE_TOGGLE)
        action = (item->state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND;
    const bool expanded = (item->state & TVIS_EXPANDED) != 0;
    // Nothing changes and nothing is sent when the item is already in the wanted state, but the
    // answers differ: TRUE for expand, FALSE for collapse.
    if (action == TVE_EXPAND && expanded)
        return TRUE;
    if (action == TVE_COLLAPSE && !expanded)
        return FALSE;
    if (action != TVE_EXPAND && action != TVE_COLLAPSE)
        return FALSE;
    // A user's action is always announced; one made by a program only while TVIS_EXPANDEDONCE is
    // not set. TVE_COLLAPSERESET clears that bit, so the next expansion is announced again and the
    // parent can refill the children.
    const bool notify = byUser || !(item->state & TVIS_EXPANDEDONCE);
    const HWND hwnd = t.hwnd;
    if (notify) {
        // A nonzero answer refuses the change, and the item is still untouched at this point.
        if (NotifyTreeView(t, TVN_ITEMEXPANDING, action, nullptr, item) != 0)
            return FALSE;
        if (Gone(hwnd, &t) || !(item = Lookup(t, handle)))
            return FALSE;
    }
    if (action == TVE_EXPAND) {
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        item->state &= ~TVIS_EXPANDED;
        if (code & TVE_COLLAPSERESET) {
            item->state &= ~TVIS_EXPANDEDONCE;
            // Each deletion notifies the parent, so the item is looked up again before its next
            // first child is read.
            while (Item* c = item->firstChild) {
                DeleteSubtree(t, *c);
                if (Gone(hwnd, &t) || !(item = Lookup(t, handle)))
                    return FALSE;
            }
        }
    }
    Changed(t);
    if (notify) {
        NotifyTreeView(t, TVN_ITEMEXPANDED, action, nullptr, item);
        if (Gone(hwnd, &t) || !(item = Lookup(t, handle)))
            return TRUE;
    }
    // A collapse that hides the selection selects the collapsed item.
    if (action == TVE_COLLAPSE && t.caret && t.caret != item && Contains(*item, t.caret))
        SelectCaret(t, handle, TVC_UNKNOWN);
    return TRUE;
}

BOOL SelectCaret(Tree& t, HTREEITEM handle, UINT action)
{
    // A null handle is valid and clears the selection, while a handle that is not found fails.
    Item* item = handle ? Lookup(t, handle) : nullptr;
    if (handle && !item)
        return FALSE;
    // Selecting the same item again sends no notices but still scrolls it into view.
    if (item == t.caret) {
        if (item)
            EnsureVisible(t, *item);
        return TRUE;
    }
    const HWND hwnd = t.hwnd;
    // The old item is remembered by handle, because the parent may delete it during
    // TVN_SELCHANGING or while ancestors are opened.
    const HTREEITEM oldHandle = t.caret ? t.caret->handle : nullptr;
    if (NotifyTreeView(t, TVN_SELCHANGING, action, t.caret, item) != 0)
        return FALSE;
    if (Gone(hwnd, &t) || (handle && !(item = Lookup(t, handle))))
        return FALSE;
    Item* old = Lookup(t, oldHandle);
    if (old)
        old->state &= ~TVIS_SELECTED;
    t.caret = item;
    if (item)
        item->state |= TVIS_SELECTED;
    Repaint(t);
    // Opening collapsed ancestors notifies the parent, which may delete either item meanwhile.
    if (item)
        EnsureVisible(t, *item);
    if (Gone(hwnd, &t))
        return TRUE;
    // Both items are looked up afresh, so one that was deleted meanwhile is reported as empty.
    NotifyTreeView(t, TVN_SELCHANGED, action, Lookup(t, oldHandle), Lookup(t, handle));
    return TRUE;
}

BOOL SelectDrop(Tree& t, HTREEITEM handle)
{
    Item* item = handle ? Lookup(t, handle) : nullptr;
    if (handle && !item)
        return FALSE;
    // The bit is taken from the old item before the new one gets it, so choosing the same item
    // again leaves it set. An unknown handle returns earlier and keeps the old highlight. No
    // notice is sent.
    if (t.drop)
        t.drop->state &= ~TVIS_DROPHILITED;
    t.drop = item;
    if (item)
        item->state |= TVIS_DROPHILITED;
    Repaint(t);
    return TRUE;
}

} // namespace win::treeview
