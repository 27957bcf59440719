// Menu objects: items, their flags and submenus, in the handle table.
#include "win/menuimpl.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/sysparams.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win::menu {
namespace {

// Builds, changes, reads and destroys menus that live in the handle table as trees, where an item
// names its submenu by handle. Locate finds an item by position in one menu, or by command id
// through the submenus too, and returns a raw pointer into the items vector, which holds only
// until that vector changes. Insertion runs in a fixed order: InsertionPoint picks the menu and
// index, ItemFromFlags or ApplyInfo builds and checks the item, and Insert stores it, so a refused
// item leaves the menu as it was. Changes end in Touched, which repaints a menu that is open as a
// pop-up.
constexpr int kMaxDepth = 64; // submenus nest no deeper (a template or a program cannot make the walk run away)
// Shares no bit with kStateBits, and neither mask holds MF_POPUP (0x10). ItemFlags relies on this
// to join type, state and the popup mark in one value without a clash.
constexpr UINT kTypeBits = MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW | MFT_RADIOCHECK
    | MFT_SEPARATOR | MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// Searches depth first and looks inside a submenu before testing the item that opens it, so a
// command within a pop-up wins over a popup item with the same id. With duplicate ids the first
// one met in this order is returned.
Item* LocateByCommand(HMENU menu, UINT id, HMENU* owner, int* position, int depth)
{
    // A dead submenu handle is simply passed over, without touching the last error, since the
    // search may still succeed elsewhere.
    const MenuPtr m = Find(menu, false);
    // The top menu has depth 0, so levels 0 to 64 are searched and anything deeper is treated as
    // not found.
    if (!m || depth > kMaxDepth)
        return nullptr;
    for (size_t i = 0; i < m->items.size(); ++i) {
        Item& item = m->items[i];
        if (item.submenu) {
            if (Item* found = LocateByCommand(item.submenu, id, owner, position, depth + 1))
                return found;
        }
        if (item.id == id && !item.IsSeparator()) {
            // The owner and position are written only on a match; after a failed search the
            // caller's variables keep their former values.
            if (owner)
                *owner = menu;
            if (position)
                *position = static_cast<int>(i);
            return &item;
        }
    }
    return nullptr;
}

// Redraws a menu that a pop-up window shows now; a bar waits for DrawMenuBar, as documented.
void Touched(HMENU menu)
{
    const MenuPtr m = Find(menu, false);
    // The stored window may have gone since the menu was shown, hence the IsWindow test before it
    // is used.
    if (m && m->shownIn && IsWindow(m->shownIn))
        InvalidateRect(m->shownIn, nullptr, TRUE);
}

// Refuses a dead submenu, and one from which the parent can already be reached, because linking it
// would close a loop in the tree. A menu put into itself is refused by the same test.
bool ValidSubmenu(HMENU parent, HMENU sub)
{
    if (!Find(sub))
        return false;
    if (Reaches(parent, sub)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// An item from the flags of AppendMenu / InsertMenu / ModifyMenu.
bool ItemFromFlags(HMENU menu, UINT flags, UINT_PTR idOrMenu, LPCSTR content, Item& item)
{
    // Starting from an empty item means that whatever the flags do not give, such as check mark
    // bitmaps, is reset; ModifyMenu has to carry those over itself.
    item = Item {};
    item.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (flags & MF_POPUP) {
        item.submenu = reinterpret_cast<HMENU>(idOrMenu);
        if (!ValidSubmenu(menu, item.submenu))
            return false;
        item.id = static_cast<UINT>(idOrMenu); // as the system does: a popup item's id is its menu
    } else {
        item.id = static_cast<UINT>(idOrMenu);
    }
    // The separator mark wins over the rest: id and submenu are dropped, and the content is not
    // read.
    if (item.IsSeparator()) {
        item.id = 0;
        item.submenu = nullptr;
        return true;
    }
    // The flags decide what the content pointer really is: a bitmap handle, a value belonging to
    // the program, or text. The order matters, as MF_BITMAP wins when MF_OWNERDRAW is set too.
    if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(content));
    else if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(content);
    else if (content)
        item.text = content;
    return true;
}

// Where InsertMenu puts an item: the menu and index before which it goes.
bool InsertionPoint(HMENU menu, UINT position, bool byPosition, HMENU& target, size_t& index)
{
    // Checked first so that a bad handle reports its own error and not a missing item.
    const MenuPtr m = Find(menu);
    if (!m)
        return false;
    if (byPosition) {
        target = menu;
        // With 3 items, position 1 stays 1, while 10 becomes 3, the end.
        index = std::min<size_t>(position, m->items.size()); // -1 and beyond append
        return true;
    }
    int at = -1;
    // A command id may be found in a submenu; the target is then that submenu and not the menu
    // passed in.
    if (!Locate(menu, position, false, &target, &at)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    index = static_cast<size_t>(at);
    return true;
}

bool Insert(HMENU target, size_t index, Item item)
{
    const MenuPtr m = Find(target);
    if (!m)
        return false;
    // Caps a menu at 65535 items.
    if (m->items.size() >= 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m->items.size())), std::move(item));
    Touched(target);
    return true;
}

// Each handle leaves the table before its submenus are visited, so a menu reached a second time is
// no longer found and the walk stops there.
void DestroyTree(HMENU menu, int depth)
{
    const auto object = HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(menu), HandleKind::Menu);
    if (!object || depth > kMaxDepth)
        return;
    const auto m = std::static_pointer_cast<Menu>(object);
    for (const Item& item : m->items)
        if (item.submenu)
            DestroyTree(item.submenu, depth + 1);
}

// Serves DeleteMenu and RemoveMenu, which differ only in the fate of the submenu.
bool RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySubmenu)
{
    HMENU holder = nullptr;
    int at = -1;
    if (!Locate(menu, position, (flags & MF_BYPOSITION) != 0, &holder, &at)) {
        // Find has already set the error for a bad handle; only a valid menu gets the error about
        // the item. Other calls here repeat this pattern.
        if (Find(menu))
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    const MenuPtr m = Find(holder);
    // Copied before the erase, which destroys the item holding it.
    const HMENU sub = m->items[static_cast<size_t>(at)].submenu;
    m->items.erase(m->items.begin() + at);
    if (destroySubmenu && sub)
        DestroyTree(sub, 0);
    Touched(holder);
    return true;
}

} // namespace

MenuPtr Find(HMENU menu, bool fail)
{
    MenuPtr m = LookupHandle<Menu>(menu, HandleKind::Menu);
    if (!m && fail)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// Returns null when the table gives out no handle; the new Menu is then freed with its last shared
// pointer.
HMENU Issue(bool popup)
{
    EnsureHooks();
    RegisterPopupClass(); // a program may read the class (GetClassInfo) before the first pop-up shows
    auto m = std::make_shared<Menu>();
    m->popup = popup;
    const HMENU handle = IssueHandle<HMENU>(HandleKind::Menu, m);
    if (!handle)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

// By position only the given menu is looked at, and an index at or past the end gives null. The
// pointer must not be used after an insert or erase in the owning menu.
Item* Locate(HMENU menu, UINT item, bool byPosition, HMENU* owner, int* position)
{
    if (!byPosition)
        return LocateByCommand(menu, item, owner, position, 0);
    const MenuPtr m = Find(menu);
    if (!m || item >= m->items.size())
        return nullptr;
    if (owner)
        *owner = menu;
    if (position)
        *position = static_cast<int>(item);
    return &m->items[item];
}

// Tells whether sub is menu itself or lies somewhere below it. It uses its own stack in place of
// recursion, and the depth stored with each entry ends the walk on nesting that is too deep.
bool Reaches(HMENU sub, HMENU menu)
{
    std::vector<std::pair<HMENU, int>> stack { { menu, 0 } };
    while (!stack.empty()) {
        const auto [current, depth] = stack.back();
        stack.pop_back();
        if (current == sub)
            return true;
        const MenuPtr m = Find(current, false);
        if (!m || depth > kMaxDepth)
            continue;
        for (const Item& item : m->items)
            if (item.submenu)
                stack.emplace_back(item.submenu, depth + 1);
    }
    return false;
}

// Gives the lower-case letter after the first single ampersand, or 0 when there is none. "E&xit"
// gives 'x', and "A && &B" skips the pair and gives 'b'. An ampersand at the very end marks
// nothing.
char Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i; // "&&" is a plain ampersand
            continue;
        }
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char above 127 may become.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

UINT ItemFlags(const Item& item)
{
    UINT flags = (item.type & kTypeBits) | (item.state & kStateBits);
    // The popup mark is not stored in the item; it follows from the submenu handle.
    if (item.submenu)
        flags |= MF_POPUP;
    return flags;
}

} // namespace win::menu

using namespace win::menu;

HMENU CreateMenu() { return Issue(false); }
HMENU CreatePopupMenu() { return Issue(true); }

BOOL DestroyMenu(HMENU hMenu)
{
    if (!Find(hMenu))
        return FALSE;
    DestroyTree(hMenu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return Find(hMenu, false) != nullptr; }

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    // MF_BYPOSITION is forced so that -1 is taken as a position past the end and not looked up as
    // a command id.
    return InsertMenu(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    HMENU target = nullptr;
    size_t index = 0;
    Item item;
    if (!InsertionPoint(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, target, index))
        return FALSE;
    if (!ItemFromFlags(target, uFlags, uIDNewItem, lpNewItem, item))
        return FALSE;
    return Insert(target, index, std::move(item));
}

BOOL ModifyMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    HMENU holder = nullptr;
    Item* item = Locate(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, &holder);
    if (!item) {
        if (Find(hMenu))
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    Item replacement;
    // The replacement is built and checked before anything is destroyed, so on failure the old
    // item and its submenu survive.
    if (!ItemFromFlags(holder, uFlags, uIDNewItem, lpNewItem, replacement))
        return FALSE;
    // The submenu an item opened is destroyed when the item no longer opens it.
    if (item->submenu && item->submenu != replacement.submenu)
        DestroyMenu(item->submenu);
    // Without MF_OWNERDRAW the content was text or a bitmap, so the program's value on the old
    // item is kept.
    if (!(uFlags & MF_OWNERDRAW))
        replacement.data = item->data;
    replacement.checked = item->checked;
    replacement.unchecked = item->unchecked;
    *item = std::move(replacement);
    Touched(holder);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return RemoveItem(hMenu, uPosition, uFlags, true); }
// The submenu's handle stays valid but no longer hangs on this item, so the caller must hold it
// already and destroy it or attach it elsewhere.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return RemoveItem(hMenu, uPosition, uFlags, false); }

int GetMenuItemCount(HMENU hMenu)
{
    const MenuPtr m = Find(hMenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    // A negative position is turned away before the cast. The result -1 therefore stands for a bad
    // position as well as for a popup item.
    const Item* item = nPos < 0 ? nullptr : Locate(hMenu, static_cast<UINT>(nPos), true);
    if (!item || item->submenu)
        return static_cast<UINT>(-1);
    return item->IsSeparator() ? 0 : item->id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    const Item* item = nPos < 0 ? nullptr : Locate(hMenu, static_cast<UINT>(nPos), true);
    // The item may still carry the handle of a submenu that was destroyed on its own, so it is
    // looked up again and a dead one gives null.
    return item && Find(item->submenu, false) ? item->submenu : nullptr;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    const Item* item = Locate(hMenu, uIDItem, (flags & MF_BYPOSITION) != 0);
    // Emptied before the checks, so the buffer holds a valid string even when 0 is returned for a
    // missing item.
    if (lpString && cchMax > 0)
        lpString[0] = '\0';
    // An owner-drawn item given its type alone (MIIM_FTYPE) keeps its string, which is read as any other.
    if (!item || item->IsSeparator() || (item->type & MFT_BITMAP))
        return 0;
    // Without a usable buffer the full length is returned, which lets a caller size one; otherwise
    // the result is the length actually copied.
    if (!lpString || cchMax <= 0)
        return static_cast<int>(item->text.size());
    win::CopyTextTruncated(item->text, lpString, static_cast<UINT>(cchMax));
    return static_cast<int>(std::strlen(lpString));
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    const Item* item = Locate(hMenu, uId, (uFlags & MF_BYPOSITION) != 0);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT flags = ItemFlags(*item);
    if (!item->submenu)
        return flags;
    // A submenu that is gone counts as -1 and is raised to 0.
    const int count = std::max(GetMenuItemCount(item->submenu), 0);
    // The count is capped at 255 to fit its byte. A grayed item opening 3 items gives 0x0300 |
    // 0x11 = 0x0311; flags above the low byte, such as MF_DEFAULT, are lost for popup items.
    return (static_cast<UINT>(std::min(count, 0xFF)) << 8) | (flags & 0xFF);
}

BOOL GetMenuItemInfo(HMENU hMenu, UINT item, BOOL fByPosition, LPMENUITEMINFO lpmii)
{
    // Accepts the shorter structure that ends before hbmpItem; that field is touched only when
    // cbSize covers it.
    if (!lpmii || lpmii->cbSize < offsetof(MENUITEMINFO, hbmpItem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Item* it = Locate(hMenu, item, fByPosition != FALSE);
    if (!it) {
        if (Find(hMenu))
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        lpmii->fType = it->type & kTypeBits;
    if (mask & MIIM_TYPE) {
        if (it->type & MFT_BITMAP) {
            lpmii->dwTypeData = reinterpret_cast<LPSTR>(it->bitmap);
        } else if (!(it->type & (MFT_SEPARATOR | MFT_OWNERDRAW))) {
            win::CopyTextTruncated(it->text, lpmii->dwTypeData, lpmii->cch);
            // Reports the full length of the text, even where the copy was cut short.
            lpmii->cch = static_cast<UINT>(it->text.size());
        }
    }
    if (mask & MIIM_STRING) {
        win::CopyTextTruncated(it->text, lpmii->dwTypeData, lpmii->cch);
        lpmii->cch = static_cast<UINT>(it->text.size());
    }
    if (mask & MIIM_STATE)
        lpmii->fState = it->state & kStateBits;
    if (mask & MIIM_ID)
        lpmii->wID = it->id;
    if (mask & MIIM_SUBMENU)
        lpmii->hSubMenu = it->submenu;
    if (mask & MIIM_CHECKMARKS) {
        lpmii->hbmpChecked = it->checked;
        lpmii->hbmpUnchecked = it->unchecked;
    }
    if (mask & MIIM_DATA)
        lpmii->dwItemData = it->data;
    if (mask & MIIM_BITMAP && lpmii->cbSize >= sizeof(MENUITEMINFO))
        lpmii->hbmpItem = it->bitmap;
    return TRUE;
}

namespace {

// Changes only what fMask names. The submenu is checked first, so a refusal comes before the item
// is altered.
bool ApplyInfo(HMENU holder, Item& item, const MENUITEMINFO& info)
{
    const UINT mask = info.fMask;
    if ((mask & MIIM_SUBMENU) && info.hSubMenu && !ValidSubmenu(holder, info.hSubMenu))
        return false;
    if (mask & MIIM_TYPE) {
        item.type = info.fType & kTypeBits;
        item.text.clear();
        if (item.type & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(item.type & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info.dwTypeData)
            item.text = info.dwTypeData;
    }
    // MIIM_FTYPE brings no content, so a bitmap item keeps its bitmap mark and the text stays as
    // it was.
    if (mask & MIIM_FTYPE)
        item.type = (item.type & MFT_BITMAP) | (info.fType & kTypeBits);
    // Runs after MIIM_TYPE, so with both bits set this text is the one that stays; null empties
    // it.
    if (mask & MIIM_STRING)
        item.text = info.dwTypeData ? info.dwTypeData : "";
    if (mask & MIIM_STATE)
        item.state = info.fState & kStateBits;
    if (mask & MIIM_ID)
        item.id = info.wID;
    // Only the handle is replaced, and null detaches; unlike ModifyMenu, the former submenu is not
    // destroyed.
    if (mask & MIIM_SUBMENU)
        item.submenu = info.hSubMenu;
    if (mask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item.data = info.dwItemData;
    if ((mask & MIIM_BITMAP) && info.cbSize >= sizeof(MENUITEMINFO))
        item.bitmap = info.hbmpItem;
    return true;
}

bool CheckInfo(LPCMENUITEMINFO info)
{
    if (info && info->cbSize >= offsetof(MENUITEMINFO, hbmpItem))
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

BOOL SetMenuItemInfo(HMENU hMenu, UINT item, BOOL fByPositon, LPCMENUITEMINFO lpmii)
{
    if (!CheckInfo(lpmii))
        return FALSE;
    HMENU holder = nullptr;
    Item* it = Locate(hMenu, item, fByPositon != FALSE, &holder);
    if (!it) {
        if (Find(hMenu))
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // The edit is made on a copy and moved back once ApplyInfo accepts it.
    Item changed = *it;
    if (!ApplyInfo(holder, changed, *lpmii))
        return FALSE;
    *it = std::move(changed);
    Touched(holder);
    return TRUE;
}

BOOL InsertMenuItem(HMENU hMenu, UINT item, BOOL fByPosition, LPCMENUITEMINFO lpmii)
{
    if (!CheckInfo(lpmii))
        return FALSE;
    HMENU target = nullptr;
    size_t index = 0;
    if (!InsertionPoint(hMenu, item, fByPosition != FALSE, target, index))
        return FALSE;
    // Fields that fMask leaves out keep the defaults of a new item.
    Item fresh;
    if (!ApplyInfo(target, fresh, *lpmii))
        return FALSE;
    return Insert(target, index, std::move(fresh));
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    HMENU holder = nullptr;
    Item* item = Locate(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0, &holder);
    if (!item)
        return -1;
    // The result is the old pair of bits: enabling a grayed item returns MF_GRAYED (1). A repaint
    // follows only when the pair changes.
    const UINT previous = item->state & (MF_GRAYED | MF_DISABLED);
    item->state = (item->state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    if (previous != (item->state & (MF_GRAYED | MF_DISABLED)))
        Touched(holder);
    return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck)
{
    HMENU holder = nullptr;
    Item* item = Locate(hmenu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0, &holder);
    if (!item)
        return static_cast<DWORD>(-1);
    const DWORD previous = item->state & MF_CHECKED;
    item->state = (item->state & ~static_cast<UINT>(MF_CHECKED)) | (uCheck & MF_CHECKED);
    if (previous != (item->state & MF_CHECKED))
        Touched(holder);
    return previous;
}

// Checks one item of an inclusive range and unchecks the others. For ids 10 to 12 with 11 chosen,
// 11 gets the radio mark and the check while 10 and 12 lose theirs.
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags)
{
    const bool byPosition = (flags & MF_BYPOSITION) != 0;
    HMENU holder = hmenu;
    int checkAt = -1;
    if (!Locate(hmenu, check, byPosition, &holder, &checkAt))
        return FALSE;
    // The range applies to the menu that holds the chosen item, which may be a submenu when ids
    // are used.
    const MenuPtr m = Find(holder);
    bool found = false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        Item& item = m->items[i];
        const UINT key = byPosition ? static_cast<UINT>(i) : item.id;
        if (key < first || key > last || item.IsSeparator() || item.submenu)
            continue;
        // Compared by index and not by id, so of several items with the same id only the located
        // one is checked.
        if (static_cast<int>(i) == checkAt) {
            item.type |= MFT_RADIOCHECK;
            item.state |= MFS_CHECKED;
            found = true;
        } else {
            item.state &= ~static_cast<UINT>(MFS_CHECKED);
        }
    }
    Touched(holder);
    // False when the chosen item lies outside the range or is a separator or popup item; the
    // others in the range have been unchecked all the same.
    return found;
}

BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked)
{
    HMENU holder = nullptr;
    Item* item = Locate(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, &holder);
    if (!item)
        return FALSE;
    item->unchecked = hBitmapUnchecked;
    item->checked = hBitmapChecked;
    Touched(holder);
    return TRUE;
}

LONG GetMenuCheckMarkDimensions()
{
    // Width goes in the low word and height in the high word: 15 by 16 gives 0x0010000F.
    return static_cast<LONG>(MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)));
}

UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags)
{
    const MenuPtr m = Find(hMenu);
    if (!m)
        return static_cast<UINT>(-1);
    const auto it = std::find_if(m->items.begin(), m->items.end(),
        [](const Item& item) { return (item.state & MFS_DEFAULT) != 0; });
    // A disabled default counts as none unless GMDI_USEDISABLED is given.
    if (it == m->items.end() || (!it->IsEnabled() && !(gmdiFlags & GMDI_USEDISABLED)))
        return static_cast<UINT>(-1);
    if ((gmdiFlags & GMDI_GOINTOPOPUPS) && it->submenu && it->submenu != hMenu) {
        // The flag is cleared for the inner call, so the search goes down one level only. With
        // fByPos the inner result is a position in the submenu; if it has no default, the popup
        // item itself is the answer.
        const UINT inner = GetMenuDefaultItem(it->submenu, fByPos, gmdiFlags & ~static_cast<UINT>(GMDI_GOINTOPOPUPS));
        if (inner != static_cast<UINT>(-1))
            return inner;
    }
    return fByPos ? static_cast<UINT>(it - m->items.begin()) : it->id;
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos)
{
    const MenuPtr m = Find(hMenu);
    if (!m)
        return FALSE;
    Item* chosen = nullptr;
    // An item of -1 skips the lookup, so the call only clears the current default.
    if (uItem != static_cast<UINT>(-1)) {
        HMENU holder = nullptr;
        chosen = Locate(hMenu, uItem, fByPos != 0, &holder);
        // A command found in a submenu is refused, as the default must belong to this very menu.
        // Failing here, before the loop below, keeps the old default.
        if (!chosen || holder != hMenu) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
    }
    for (Item& item : m->items)
        item.state &= ~static_cast<UINT>(MFS_DEFAULT);
    if (chosen)
        chosen->state |= MFS_DEFAULT;
    Touched(hMenu);
    return TRUE;
}
