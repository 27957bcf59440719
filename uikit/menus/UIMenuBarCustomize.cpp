/*
 * Carries customisation of the bar over to the menu and keeps the changed menu in the
 * application's profile. The button messages let the tool bar act first and then repeat the change
 * on the menu, renumber the command ids and enter the menu in m_changedMenus. SaveMenuState writes
 * only menus entered there, as a recursive list of items. LoadMenuState reads such a list
 * completely and checks it before it replaces an item, so damaged data leaves the menu as it was.
 */
#include "uikit/menus/UIMenuBar.h"

#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/Dc.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/MDIFrameWnd.h"
#include "afx/MemFile.h"
#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/globalmem.h"
#include "win/hooks.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"
#include "win/toolbar.h"

#include <algorithm>
#include <set>
#include <vector>

// ---- customisation: the menu's own changes and its saved state ----

namespace {

constexpr UINT kSaveMenuState = 0x8073; // to the frame: wParam the menu, lParam the section
constexpr UINT kLoadMenuState = 0x8074;
// Limits the text on both sides: longer text is cut when saved and refused when read.
constexpr int kMaxSavedText = 1024;
// StoreMenu writes a menu at this depth as empty, and ReadMenu refuses anything deeper, which also
// bounds the recursion.
constexpr int kMaxSavedDepth = 16;
// The item types a saved state may bring back; owner-drawn and bitmap items would want data the state has not.
constexpr UINT kSavedTypes = MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RADIOCHECK | MFT_RIGHTJUSTIFY
    | MFT_RIGHTORDER;

// The bitmap menu wrapping hMenu, and those of its submenus, go back to the manager before the handles go.
void ReleaseWrappers(HMENU hMenu)
{
    // Items without a submenu pass null here, so this test also ends the recursion.
    if (hMenu == nullptr || !::IsMenu(hMenu))
        return;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        ReleaseWrappers(::GetSubMenu(hMenu, i));
    CWnd* pMain = AfxGetMainWnd();
    CFrameMenuManager* pManager = pMain != nullptr ? CFrameMenuManager::FromHandle(pMain->m_hWnd) : nullptr;
    // The permanent map holds only menus that have a lasting object, so a menu never wrapped is
    // passed over.
    if (auto* pWrapped = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu)); pWrapped && pManager)
        pManager->RestoreMenu(pWrapped, TRUE);
}

// Item nPos of hMenu read by position with fMask and its text (kMaxSavedText characters at most); FALSE when there is
// no such item.
BOOL ReadItem(HMENU hMenu, int nPos, UINT fMask, MENUITEMINFO& info, char (&text)[kMaxSavedText + 1])
{
    text[0] = '\0';
    info = MENUITEMINFO {};
    info.cbSize = sizeof info;
    info.fMask = fMask | MIIM_STRING;
    info.dwTypeData = text;
    // One less than the buffer, which leaves room for the terminating zero.
    info.cch = kMaxSavedText;
    const BOOL ok = ::GetMenuItemInfo(hMenu, static_cast<UINT>(nPos), TRUE, &info);
    // The call may change the pointer; it is set again so that info can go straight to
    // InsertMenuItem, as OnMoveButtonMessage does. The text belongs to the caller and has to live
    // as long as info is used.
    info.dwTypeData = text;
    return ok;
}

// Writes the number of items, then type, popup flag, id and text for each, with a popup's own list
// right after its text. ReadMenu has to read in exactly this order.
void StoreMenu(CArchive& ar, HMENU hMenu, int depth)
{
    const int count = depth < kMaxSavedDepth ? std::max(::GetMenuItemCount(hMenu), 0) : 0;
    std::vector<int> kept;
    // Collected first, because the number written ahead of the items must leave out the skipped
    // one.
    for (int i = 0; i < count; ++i)
        if (::GetMenuItemID(hMenu, i) != kMenuExpandCommand) // the recently-used expand item is the manager's
            kept.push_back(i);
    ar << static_cast<DWORD>(kept.size());
    auto* pWrapped = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu));
    for (const int i : kept) {
        char text[kMaxSavedText + 1];
        MENUITEMINFO info;
        ReadItem(hMenu, i, MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA, info, text);
        CString label(text);
        // An owner-drawn item has its text in the data of its bitmap menu, so the label comes from
        // there and not from the system.
        if ((info.fType & MFT_OWNERDRAW) && pWrapped != nullptr && info.dwItemData != 0)
            label = reinterpret_cast<const MenuItemData*>(info.dwItemData)->strText.Left(kMaxSavedText);
        ar << static_cast<DWORD>(info.fType & kSavedTypes);
        ar << static_cast<DWORD>(info.hSubMenu != nullptr ? 1 : 0);
        // A popup has no command of its own; the -1 only fills the place, and FillMenu does not
        // use it.
        ar << static_cast<int>(info.hSubMenu != nullptr ? -1 : static_cast<int>(info.wID));
        ar << label;
        if (info.hSubMenu != nullptr)
            StoreMenu(ar, info.hSubMenu, depth + 1);
    }
}

// A saved item read back, checked before any menu is touched.
struct SavedItem {
    UINT type = 0;
    UINT id = 0;
    CString text;
    bool popup = false;
    std::vector<SavedItem> items;
};

// Throws an archive exception on the first value that cannot be right, which LoadMenuState takes
// as a refusal.
void ReadMenu(CArchive& ar, std::vector<SavedItem>& items, int depth)
{
    DWORD count = 0;
    ar >> count;
    // An item takes at least its three values and a string length.
    if (depth > kMaxSavedDepth || count > ar.GetBytesLeft() / 13)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The count has been held against the bytes left, at 13 for an item (4 + 4 + 4 + 1), so a
    // damaged count cannot ask for a huge allocation: 26 bytes allow 2 items at most.
    items.resize(count);
    for (SavedItem& item : items) {
        DWORD type = 0, popup = 0;
        int id = 0;
        ar >> type >> popup >> id;
        ar >> item.text;
        if (popup > 1 || (type & ~kSavedTypes) != 0 || item.text.GetLength() > kMaxSavedText)
            AfxThrowArchiveException(CArchiveException::badIndex);
        item.type = type;
        item.popup = popup != 0;
        item.id = static_cast<UINT>(id);
        if (item.popup)
            ReadMenu(ar, item.items, depth + 1);
    }
}

// Appends the items to hMenu, so the caller empties the menu first. The new popups belong to the
// menu they are inserted in.
void FillMenu(HMENU hMenu, const std::vector<SavedItem>& items)
{
    for (const SavedItem& item : items) {
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        info.fType = item.type;
        info.wID = item.popup ? 0 : item.id;
        // A separator has no text, so the string flag is left out for it.
        if (!(item.type & MFT_SEPARATOR)) {
            info.fMask |= MIIM_STRING;
            info.dwTypeData = const_cast<LPSTR>(static_cast<LPCTSTR>(item.text));
        }
        if (item.popup) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = ::CreatePopupMenu();
            FillMenu(info.hSubMenu, item.items);
        }
        ::InsertMenuItem(hMenu, static_cast<UINT>(::GetMenuItemCount(hMenu)), TRUE, &info);
    }
}

} // namespace

// Deletes the button's item from the menu as well, with its submenu. A button that stands for no
// item, or one deleted during a rebuild, leaves the menu untouched.
LRESULT CUIMenuBar::OnDeleteButtonMessage(WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(wParam);
    TBBUTTON button {};
    // The command id is read before the base class deletes the button, since it cannot be asked
    // for afterwards.
    const bool known = !m_bRebuilding && m_hMenu != nullptr && GetToolBarCtrl().GetButton(index, &button) != FALSE;
    const int pos = known ? button.idCommand - 1 : -1;
    const LRESULT result = CUICoolToolBar::OnDeleteButton(wParam, lParam);
    if (!result || pos < 0 || pos >= ItemCount())
        return result;
    // The item goes with its button; the buttons after it stand for one position less.
    if (m_nDropped >= 0)
        EndTracking();
    // Must come before DeleteMenu, which destroys the submenu's handle while a wrapper could still
    // refer to it.
    ReleaseWrappers(::GetSubMenu(m_hMenu, pos));
    ::DeleteMenu(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
    m_changedMenus.insert(m_hMenu);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
        TBBUTTON other {};
        // Deleting position 1 of four leaves the ids 1, 3 and 4; the last two become 2 and 3 and
        // match the menu again.
        if (ctrl.GetButton(i, &other) && other.idCommand > pos + 1)
            ctrl.SetCmdID(i, static_cast<UINT>(other.idCommand - 1));
    }
    RepaintVacated();
    return result;
}

void CUIMenuBar::RepaintVacated()
{
    // The bar keeps its width when titles go or get shorter: the place they left is painted afresh.
    if (m_hWnd != nullptr && (GetStyle() & WS_VISIBLE))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// Tells whether a button index can be used as a menu position. OnMoveButtonMessage carries a move
// over to the menu only when it can.
bool CUIMenuBar::ButtonsFollowMenu() const
{
    CToolBarCtrl& ctrl = const_cast<CUIMenuBar*>(this)->GetToolBarCtrl();
    const int count = ctrl.GetButtonCount();
    if (m_hMenu == nullptr || count != ItemCount())
        return false;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button {};
        if (!ctrl.GetButton(i, &button) || button.idCommand != i + 1)
            return false;
    }
    return true;
}

LRESULT CUIMenuBar::OnMoveButtonMessage(WPARAM wParam, LPARAM lParam)
{
    const int from = static_cast<int>(wParam);
    const int to = static_cast<int>(lParam);
    // Asked before the base class moves the button, because afterwards the ids are out of order
    // and the answer would be no.
    const bool follow = !m_bRebuilding && from != to && ButtonsFollowMenu();
    const LRESULT result = CUICoolToolBar::OnMoveButton(wParam, lParam);
    if (!result || !follow)
        return result;
    // The item moves with its button (its submenu with it); every button then stands for its new position.
    if (m_nDropped >= 0)
        EndTracking();
    // RemoveMenu takes the item out without destroying its submenu, so the same handle can be
    // inserted again. The target counts after the removal: moving 0 to 2 in A, B, C gives B, C, A.
    char text[kMaxSavedText + 1];
    MENUITEMINFO info;
    if (ReadItem(m_hMenu, from, MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA, info, text)
        && ::RemoveMenu(m_hMenu, static_cast<UINT>(from), MF_BYPOSITION))
        ::InsertMenuItem(m_hMenu, static_cast<UINT>(to), TRUE, &info);
    m_changedMenus.insert(m_hMenu);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    for (int i = 0; i < ctrl.GetButtonCount(); ++i)
        ctrl.SetCmdID(i, static_cast<UINT>(i + 1));
    return result;
}

// The name depends on an open document: with none, or without a template, the fixed default
// section is used, and such menus share it.
CString CUIMenuBar::GetMenuSection(HMENU hMenu) const
{
    CString name;
    const auto it = m_templates.find(hMenu);
    if (it != m_templates.end() && it->second != nullptr) {
        POSITION pos = it->second->GetFirstDocPosition();
        if (CDocument* pDoc = pos != nullptr ? it->second->GetNextDoc(pos) : nullptr)
            name = pDoc->GetRuntimeClass()->m_lpszClassName;
    }
    return name.IsEmpty() ? CString("Menu_Default~!@#$#$%^") : "Menu_" + name;
}

// Does nothing for a menu that is unchanged, so it can be called before each popup at little cost.
BOOL CUIMenuBar::SaveMenuState()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_hMenu == nullptr || !IsMenuChanged(m_hMenu) || !IsCustomizable(TRUE))
        return FALSE;
    const CString section = GetMenuSection(m_hMenu);
    CMemFile file(1024);
    {
        // The inner block ends the archive before the file's memory is taken, so that its buffer
        // is written out by then.
        CArchive ar(&file, CArchive::store, 4096);
        StoreMenu(ar, m_hMenu, 0);
        ar.Close();
    }
    const UINT size = static_cast<UINT>(file.GetLength());
    // Detach hands the memory over to this method, which frees it after writing.
    BYTE* pData = file.Detach();
    const BOOL written = pApp->WriteProfileBinary(section, "MenuItems", pData, size)
        && pApp->WriteProfileInt(section, "MenuDataSize", static_cast<int>(size));
    free(pData);
    if (m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr)
        m_pFrame->SendMessage(kSaveMenuState, reinterpret_cast<WPARAM>(m_hMenu),
            reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(section)));
    m_changedMenus.erase(m_hMenu);
    return written;
}

BOOL CUIMenuBar::LoadMenuState()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_hMenu == nullptr || m_hWnd == nullptr)
        return FALSE;
    const CString section = GetMenuSection(m_hMenu);
    // The default of -1 tells a missing entry from a saved size.
    const int declared = static_cast<int>(pApp->GetProfileInt(section, "MenuDataSize", -1));
    BYTE* pData = nullptr;
    UINT bytes = 0;
    if (declared < 0 || !pApp->GetProfileBinary(section, "MenuItems", &pData, &bytes) || pData == nullptr)
        return FALSE;
    std::vector<SavedItem> items;
    // The size is stored apart from the data, so an entry that was cut short is noticed before it
    // is read.
    bool sound = static_cast<UINT>(declared) == bytes;
    if (sound) {
        try {
            CMemFile file(pData, bytes);
            CArchive ar(&file, CArchive::load, 4096);
            ReadMenu(ar, items, 0);
            // Bytes left over mean the data does not have the expected form, even though each item
            // could be read.
            sound = ar.GetBytesLeft() == 0;
            ar.Close();
        } catch (CException* e) {
            e->Delete();
            sound = false;
        }
    }
    delete[] pData;
    if (!sound)
        return FALSE;
    // The menu keeps its handle (the frame and the templates know it); its items are the saved ones.
    EndTracking();
    // Goes from the last item to the first, so the positions still to be deleted do not shift.
    for (int i = ::GetMenuItemCount(m_hMenu) - 1; i >= 0; --i) {
        ReleaseWrappers(::GetSubMenu(m_hMenu, i));
        ::DeleteMenu(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    FillMenu(m_hMenu, items);
    m_changedMenus.erase(m_hMenu);
    // Follows FillMenu, since the buttons take their number and texts from the new items.
    RebuildButtons();
    // Sent last, when the frame can already find the restored items in the menu.
    if (m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr)
        m_pFrame->SendMessage(kLoadMenuState, reinterpret_cast<WPARAM>(m_hMenu),
            reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(section)));
    return TRUE;
}
