/*
 * Turns plain pop-ups into owner-drawn bitmap menus and back. FindOrWrap attaches a permanent
 * wrapper to a menu handle, and PrepareMenuItems gives each remaining item a record with its
 * picture and text and, on the first wrap, takes out the rarely used ones. RestoreMenu undoes this
 * from those records and from m_hiddenItems, then deletes the wrapper. The menus themselves are
 * not owned by the wrappers, so a wrapper is detached before it is deleted. OnMenuChar and
 * OnMeasureItem rely on the permanent wrappers to get from a handle or an item id to the menu.
 */
#include "uikit/menus/FrameMenuManager.h"

#include "afx/AfxResources.h"
#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/MemFile.h"
#include "afx/ToolBar.h"
#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "win/hooks.h"
#include "win/sysparams.h"
#include "win/toolbar.h"

#include <algorithm>
#include <cwctype>

namespace {

// All of an item a copy or a hidden item's return needs.
constexpr UINT kWholeItem = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;

// Item i of hMenu, all of it, its text in text; false when it cannot be read.
template <size_t N>
bool ReadWholeItem(HMENU hMenu, int i, MENUITEMINFO& info, char (&text)[N])
{
    info.cbSize = sizeof info;
    info.fMask = kWholeItem;
    info.dwTypeData = text;
    // One character less than the buffer holds; longer text is cut.
    info.cch = N - 1;
    return ::GetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &info) != FALSE;
}

// Every item of hMenu that can be read whole, by position: visit(i, info, text), text N characters with its end.
template <size_t N, class Visit>
void ForEachWholeItem(HMENU hMenu, Visit visit)
{
    // The count is taken once and items are visited by position, so visit must not insert or
    // delete items of hMenu. Callers that remove items collect the positions and delete
    // afterwards.
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        char text[N] = "";
        MENUITEMINFO info {};
        if (ReadWholeItem(hMenu, i, info, text))
            visit(i, info, text);
    }
}

// The menu holding an item whose id (or submenu handle) is nID, searched from hMenu down; it counts only with a
// permanent menu object.
CMenu* FindPopupMenuFromID(HMENU hMenu, UINT_PTR nID, int depth = 0)
{
    // The depth limit ends the search even if menus are nested in a cycle.
    if (hMenu == nullptr || depth > 32)
        return nullptr;
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        const HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != nullptr) {
            // A matching submenu ends the search even when its parent has no permanent object; a
            // matching command in such a menu does not, and the search goes on for another menu
            // with the same id.
            if (reinterpret_cast<UINT_PTR>(hSub) == nID)
                return CMenu::FromHandlePermanent(hMenu);
            if (CMenu* pFound = FindPopupMenuFromID(hSub, nID, depth + 1))
                return pFound;
        } else if (::GetMenuItemID(hMenu, i) == nID) {
            if (CMenu* pMenu = CMenu::FromHandlePermanent(hMenu))
                return pMenu;
        }
    }
    return nullptr;
}

} // namespace

// ---- wrapping ----

CUIBitmapMenu* CFrameMenuManager::FindWrapper(HMENU hMenu) const
{
    for (CUIBitmapMenu* pMenu : m_wrappedMenus)
        if (pMenu->m_hMenu == hMenu)
            return pMenu;
    return nullptr;
}

void CFrameMenuManager::DropDeadWrappers()
{
    // A wrapped popup destroyed by other code: its handle is never reused, so the wrapper only has to go.
    for (size_t i = 0; i < m_wrappedMenus.size();) {
        CUIBitmapMenu* pMenu = m_wrappedMenus[i];
        if (::IsMenu(pMenu->m_hMenu)) {
            ++i;
            continue;
        }
        // The index stays where it is after the erase, as the next wrapper has moved into this
        // place.
        m_wrappedMenus.erase(m_wrappedMenus.begin() + static_cast<std::ptrdiff_t>(i));
        // Submenus of hidden items are copies that hang in no menu, so nothing else destroys them.
        for (HiddenMenuItem& hidden : m_hiddenItems[pMenu])
            if (hidden.info.hSubMenu != nullptr)
                ::DestroyMenu(hidden.info.hSubMenu);
        m_hiddenItems.erase(pMenu);
        // The handle is dead already; detaching keeps the wrapper's destructor from destroying it
        // again.
        pMenu->Detach();
        delete pMenu;
    }
}

CUIBitmapMenu* CFrameMenuManager::FindOrWrap(HMENU hMenu, BOOL* pbNewlyWrapped)
{
    // Dead wrappers go first, so the lookup below cannot return one whose menu no longer exists.
    DropDeadWrappers();
    *pbNewlyWrapped = FALSE;
    auto* pWrapper = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu));
    if (pWrapper != nullptr)
        return pWrapper;
    // A permanent object that is not a CUIBitmapMenu means that other code owns the menu, which is
    // then left alone.
    if (hMenu == nullptr || !::IsMenu(hMenu) || CMenu::FromHandlePermanent(hMenu) != nullptr)
        return nullptr;
    // The temporary object keeps the handle until it is freed at idle time (it never destroys the menu); the
    // permanent wrapper is found first from now on.
    pWrapper = new CUIBitmapMenu;
    pWrapper->Attach(hMenu);
    m_wrappedMenus.push_back(pWrapper);
    *pbNewlyWrapped = TRUE;
    return pWrapper;
}

// Does the wrapping part of OnInitMenuPopup without the command update and the customise state, so
// a menu can be prepared before it opens.
CUIBitmapMenu* CFrameMenuManager::WrapMenu(HMENU hMenu)
{
    BOOL bNewlyWrapped = FALSE;
    CUIBitmapMenu* pWrapper = FindOrWrap(hMenu, &bNewlyWrapped);
    if (pWrapper != nullptr)
        PrepareMenuItems(pWrapper, bNewlyWrapped);
    return pWrapper;
}

LRESULT CFrameMenuManager::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    if (pMenu == nullptr || bSysMenu)
        return 0;
    BOOL bNewlyWrapped = FALSE;
    CUIBitmapMenu* pWrapper = FindOrWrap(pMenu->m_hMenu, &bNewlyWrapped);
    if (pWrapper == nullptr)
        return 0; // owned by another menu object: not ours to take over
    // The update runs before PrepareMenuItems because a handler may set a new text, which turns
    // the item back into a plain string; PrepareMenuItems then copies that text into the record
    // and makes the item owner-drawn again.
    if (m_pFrame != nullptr)
        pWrapper->UpdateMenuCmdUI(m_pFrame, nIndex, FALSE);
    PrepareMenuItems(pWrapper, bNewlyWrapped);
    if (m_bCustomizeMode) {
        pWrapper->m_bCustomizable = TRUE;
        pWrapper->m_hWndNotify = m_hWndCustomizeNotify;
        pWrapper->m_bCustomizeMode = TRUE;
    } else {
        pWrapper->SetCustomizeItem(-1);
        pWrapper->m_bCustomizeMode = FALSE;
    }
    return 0;
}

// Copies submenus recursively, so the result shares no handle with the source. The caller owns the
// copy until it is inserted into a menu.
HMENU CFrameMenuManager::CopyPopupMenu(HMENU hMenu)
{
    const HMENU hCopy = ::CreatePopupMenu();
    ForEachWholeItem<CUIBitmapMenu::kMaxItemText + 1>(hMenu, [&](int i, MENUITEMINFO& info, auto& text) {
        if (info.hSubMenu != nullptr)
            info.hSubMenu = CopyPopupMenu(info.hSubMenu);
        if (info.fType & MFT_OWNERDRAW) {
            // The copy is a plain string item with the record's text.
            if (const auto* pData = reinterpret_cast<const MenuItemData*>(info.dwItemData))
                std::snprintf(text, sizeof text, "%s", static_cast<LPCTSTR>(pData->strText));
            // The record belongs to the source menu's wrapper, so the copy must not keep a pointer
            // to it.
            info.fType &= ~static_cast<UINT>(MFT_OWNERDRAW);
            info.dwItemData = 0;
        }
        info.dwTypeData = text;
        ::InsertMenuItem(hCopy, static_cast<UINT>(i), TRUE, &info);
    });
    return hCopy;
}

void CFrameMenuManager::PrepareMenuItems(CUIBitmapMenu* pMenu, BOOL bNewlyWrapped)
{
    const HMENU hMenu = pMenu->m_hMenu;
    // Items are taken out only on the first wrap. A pop-up opened again with its wrapper still in
    // place keeps its reduced set until RestoreMenu.
    const BOOL bHide = bNewlyWrapped && !m_bShowAll && !m_bCustomizeMode && m_bRecentlyUsed;
    std::vector<HiddenMenuItem> hidden;
    std::vector<int> gone;
    // TRUE while a separator at this point would be surplus: at the top of the menu, or after a
    // separator followed only by hidden items.
    BOOL bHiddenBefore = TRUE;
    int shown = 0;
    if (bNewlyWrapped)
        pMenu->m_mnemonics.clear();
    ForEachWholeItem<CUIBitmapMenu::kMaxItemText + 1>(hMenu, [&](int i, MENUITEMINFO& info, auto& text) {
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        auto* pData = reinterpret_cast<MenuItemData*>(info.dwItemData);
        CString strText = (info.fType & MFT_OWNERDRAW) && pData != nullptr ? pData->strText : CString(text);
        bool stays = true;
        if (bHide) {
            const bool rare = info.hSubMenu != nullptr ? !IsSubmenuShown(info.hSubMenu)
                                                       : (!separator && !IsCommandShown(info.wID));
            if (rare)
                stays = false;
            else if (separator && bHiddenBefore)
                stays = false;
        }
        if (!stays) {
            HiddenMenuItem item;
            item.nPos = i;
            item.info = info;
            // The text buffer lives only for this visit, so the pointer is dropped and strText
            // carries the text.
            item.info.dwTypeData = nullptr;
            item.strText = strText;
            if (info.hSubMenu != nullptr) {
                // Deleting the item destroys the submenu itself; the copy takes its place and its rarely-used mark.
                item.info.hSubMenu = CopyPopupMenu(info.hSubMenu);
                // The rarely-used mark is kept by handle, so it has to move to the copy or the
                // submenu would count as shown once it is restored.
                if (!IsSubmenuShown(info.hSubMenu)) {
                    m_hiddenSubmenus.erase(info.hSubMenu);
                    m_hiddenSubmenus.insert(item.info.hSubMenu);
                }
            }
            hidden.push_back(item);
            gone.push_back(i);
            // GetMenuItemID gives 0 for a separator. In Open, separator, Rare, separator, Exit,
            // the hidden item at 2 follows a separator, so the one at 3 goes too and the menu
            // reads Open, separator, Exit.
            if (!separator && !bHiddenBefore && i > 0 && ::GetMenuItemID(hMenu, i - 1) == 0)
                bHiddenBefore = TRUE;
            return;
        }
        // Submenus have no command id of their own and share the key -1.
        const int key = info.hSubMenu != nullptr ? -1 : static_cast<int>(info.wID);
        MenuCommandImage* pImage = CommandImageFor(key);
        // A new wrapper makes its own records, even for items that already carry data; later
        // passes reuse the record and only refresh its text.
        if (pData == nullptr || bNewlyWrapped) {
            auto record = std::make_unique<MenuItemData>();
            record->pImage = pImage;
            record->strText = strText;
            pData = record.get();
            // The wrapper takes over the record; pData stays usable for the item data set below.
            pMenu->AddItemData(record.release());
        } else if (info.fType == MFT_STRING) {
            pData->strText = text;
        }
        MENUITEMINFO set {};
        set.cbSize = sizeof set;
        set.fMask = MIIM_DATA;
        set.dwItemData = reinterpret_cast<ULONG_PTR>(pData);
        if (!(info.fType & MFT_OWNERDRAW)) {
            // The type alone: the item keeps its string, so GetMenuString and scripts still read its text.
            set.fMask |= MIIM_FTYPE;
            set.fType = info.fType | MFT_OWNERDRAW;
        }
        ::SetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &set);
        // The character after the first ampersand is stored in lower case; when two items share
        // one, the later item wins.
        const int amp = strText.Find('&');
        if (amp >= 0 && amp + 1 < strText.GetLength())
            pMenu->m_mnemonics[static_cast<char>(std::towlower(static_cast<BYTE>(strText[amp + 1])))] = shown;
        // Counts only the items that stay, so a mnemonic maps to the position after the deletions:
        // with 2 and 3 gone, the item at 4 is stored as 2.
        ++shown;
        bHiddenBefore = FALSE;
    });
    if (bNewlyWrapped) {
        if (!gone.empty()) {
            // Appended before the deletions, which does not disturb the collected positions, and
            // it is still the last item afterwards, where RestoreMenu and the keyboard hook look
            // for it.
            auto record = std::make_unique<MenuItemData>();
            record->pImage = CommandImageFor(kMenuExpandCommand);
            ::AppendMenu(hMenu, MF_OWNERDRAW, kMenuExpandCommand, reinterpret_cast<LPCTSTR>(record.get()));
            pMenu->AddItemData(record.release());
        }
        m_hiddenItems[pMenu] = hidden;
        // Deleted from the back, so the positions still to come stay valid: 3 goes before 2.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            ::DeleteMenu(hMenu, static_cast<UINT>(*it), MF_BYPOSITION);
    }
    // Measured last, when the set of items and their texts are final.
    pMenu->CalcExtents();
}

// Deletes pMenu, so the caller must not use it afterwards. Hidden items return whether or not
// bRestoreItems is set; the flag only decides whether the remaining items become plain strings
// again.
void CFrameMenuManager::RestoreMenu(CUIBitmapMenu* pMenu, BOOL bRestoreItems)
{
    const auto it = std::find(m_wrappedMenus.begin(), m_wrappedMenus.end(), pMenu);
    if (it != m_wrappedMenus.end())
        m_wrappedMenus.erase(it);
    const HMENU hMenu = pMenu->m_hMenu;
    const bool alive = ::IsMenu(hMenu) != FALSE;
    if (alive) {
        const int last = ::GetMenuItemCount(hMenu) - 1;
        // The expand item goes first, so that the stored positions match the menu again.
        if (last >= 0 && ::GetMenuItemID(hMenu, last) == kMenuExpandCommand)
            ::DeleteMenu(hMenu, static_cast<UINT>(last), MF_BYPOSITION);
        if (bRestoreItems) {
            const int count = ::GetMenuItemCount(hMenu);
            for (int i = 0; i < count; ++i) {
                MENUITEMINFO info {};
                info.cbSize = sizeof info;
                // No text buffer is passed, as only the type and the item data are wanted; the
                // text comes from the record.
                info.fMask = MIIM_TYPE | MIIM_DATA;
                if (!::GetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &info) || !(info.fType & MFT_OWNERDRAW)
                    || info.dwItemData == 0)
                    continue;
                CString text = reinterpret_cast<const MenuItemData*>(info.dwItemData)->strText;
                MENUITEMINFO set {};
                set.cbSize = sizeof set;
                set.fMask = MIIM_TYPE | MIIM_DATA;
                set.fType = info.fType & ~static_cast<UINT>(MFT_OWNERDRAW);
                set.dwTypeData = text.GetBuffer();
                // Cleared so that no item points to a record of the wrapper deleted below.
                set.dwItemData = 0;
                ::SetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &set);
                text.ReleaseBuffer();
            }
        }
    }
    if (auto hidden = m_hiddenItems.find(pMenu); hidden != m_hiddenItems.end()) {
        for (HiddenMenuItem& item : hidden->second) {
            if (!alive) {
                // With the menu gone there is nowhere to insert the copy, so it is destroyed here;
                // otherwise the insertion hands it to the menu.
                if (item.info.hSubMenu != nullptr)
                    ::DestroyMenu(item.info.hSubMenu);
                continue;
            }
            // Items were stored in ascending order, so each goes back to its original position:
            // into Open, separator, Exit the item for 2 is inserted first, then the one for 3.
            MENUITEMINFO info = item.info;
            info.fType &= ~static_cast<UINT>(MFT_OWNERDRAW);
            info.dwItemData = 0;
            info.fMask = kWholeItem;
            info.dwTypeData = item.strText.GetBuffer();
            ::InsertMenuItem(hMenu, static_cast<UINT>(item.nPos), TRUE, &info);
            item.strText.ReleaseBuffer();
        }
        m_hiddenItems.erase(hidden);
    }
    // Detached so that deleting the wrapper leaves the menu itself alive.
    pMenu->Detach();
    delete pMenu;
}

// Windows does not match mnemonics for owner-drawn items, so the character is looked up in the map
// PrepareMenuItems filled. MNC_EXECUTE in the high word makes the menu carry out the item at the
// position in the low word; 0 means no match.
LRESULT CFrameMenuManager::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    auto* pBitmapMenu = pMenu != nullptr ? dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(pMenu->m_hMenu))
                                         : nullptr;
    if (pBitmapMenu == nullptr)
        return 0;
    const auto it = pBitmapMenu->m_mnemonics.find(static_cast<char>(nChar));
    return it == pBitmapMenu->m_mnemonics.end() ? 0 : MAKELRESULT(it->second, MNC_EXECUTE);
}

// The message names the item but not its menu, so the menu is searched for in steps: the tree
// under the outermost open pop-up, each open pop-up, the frame's menu bar, and at last the
// innermost open pop-up whatever it holds. FALSE when none of these gives a permanent menu object.
BOOL CFrameMenuManager::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct == nullptr)
        return FALSE;
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        CMenu* pMenu = nullptr;
        if (!m_openPopups.empty())
            pMenu = FindPopupMenuFromID(m_openPopups.front().hMenu, lpMeasureItemStruct->itemID);
        if (pMenu == nullptr && !m_openPopups.empty()) {
            // A pop-up counts here only when it holds the item itself, not through a submenu; the
            // innermost match wins because the loop runs to the end.
            for (const OpenPopupEntry& entry : m_openPopups)
                if (CMenu* pOpen = CMenu::FromHandlePermanent(entry.hMenu);
                    pOpen != nullptr && FindPopupMenuFromID(entry.hMenu, lpMeasureItemStruct->itemID) == pOpen)
                    pMenu = pOpen;
        }
        if (pMenu == nullptr && m_hWndFrame != nullptr)
            pMenu = FindPopupMenuFromID(::GetMenu(m_hWndFrame), lpMeasureItemStruct->itemID);
        // The depth can exceed the stack's size or be 0, so both bounds are checked before it is
        // used as an index.
        if (pMenu == nullptr && !m_openPopups.empty() && m_nDepth > 0
            && m_nDepth <= static_cast<int>(m_openPopups.size()))
            pMenu = CMenu::FromHandlePermanent(m_openPopups[static_cast<size_t>(m_nDepth - 1)].hMenu);
        if (pMenu == nullptr)
            return FALSE;
        pMenu->MeasureItem(lpMeasureItemStruct);
        return TRUE;
    }
    // Measurements for controls other than menus are passed on to the child window with that id.
    if (m_pFrame != nullptr)
        if (CWnd* pChild = m_pFrame->GetDescendantWindow(nIDCtl, TRUE))
            pChild->SendMessage(WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl),
                reinterpret_cast<LPARAM>(lpMeasureItemStruct));
    return TRUE;
}
