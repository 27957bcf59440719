/*
 * Forwards menu operations to Win32 calls on m_hMenu, and ties handle to object through MenuMap.
 * The create and load methods go through AttachCreated, so a new menu ends up either held by the
 * object or destroyed. DestroyMenu and the destructor end that hold by destroying the menu; Detach
 * ends it and leaves the menu alive. The item methods do not check for a missing handle and pass
 * on what the system reports.
 */
#include "afx/Menu.h"

#include "afx/AfxResources.h"
#include "afx/GdiObject.h"
#include "afx/String.h"
#include "afx/Wnd.h"
#include "afx/WrapperMap.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

using MenuMap = CWrapperMap<&CMenu::m_hMenu>;

HBITMAP BitmapOf(const CBitmap* bitmap) { return bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : nullptr; }

} // namespace

// Destroys an attached menu as well as a created one: call Detach first if the handle must live
// on.
CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) { return MenuMap::FromHandle(hMenu); }

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) { return MenuMap::FromHandlePermanent(hMenu); }

void CMenu::DeleteTempMap() { MenuMap::DeleteTemp(); }

BOOL CMenu::Attach(HMENU hMenu) { return MenuMap::Attach(*this, hMenu); }

HMENU CMenu::Detach() { return MenuMap::Detach(*this); }

namespace {

// Attaches a menu just made; one the object cannot take (it holds another) is destroyed, not leaked.
BOOL AttachCreated(CMenu& menu, HMENU hMenu)
{
    if (!hMenu)
        return FALSE;
    if (menu.Attach(hMenu))
        return TRUE;
    ::DestroyMenu(hMenu);
    return FALSE;
}

} // namespace

BOOL CMenu::CreateMenu() { return AttachCreated(*this, ::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return AttachCreated(*this, ::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    // The module that holds the resource is looked up first, because the load must name that same
    // module.
    HINSTANCE instance = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    return AttachCreated(*this, ::LoadMenu(instance, lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate)
{
    return AttachCreated(*this, ::LoadMenuIndirect(static_cast<const MENUTEMPLATE*>(lpMenuTemplate)));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach is evaluated first, so the object has let go of the handle before the system destroys
    // it.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    // The bitmap's handle travels in the string parameter, which MF_BITMAP makes the system read
    // as a handle. The menu does not take ownership, so the bitmap must outlive its use there.
    return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, reinterpret_cast<LPCTSTR>(BitmapOf(pBmp)));
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

// Deleting an item that opens a submenu destroys the submenu too.
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
// Removing leaves the submenu alive, so its handle must be reused or destroyed by the caller.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

// A failure, -1 from the system, comes out as the largest UINT, not as 0.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // With no buffer the call only returns the text length, without the terminator.
    const int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (length <= 0) {
        rString.Empty();
        return 0;
    }
    // Text of 4 characters gives length 4: GetBuffer has room for 4 and the terminator, so 5 is
    // passed, and 4 comes back for ReleaseBuffer.
    const int copied = ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(length), length + 1, nFlags);
    rString.ReleaseBuffer(copied);
    return copied;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // The result is the item's previous state, or -1 as a UINT when there is no such item.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, BitmapOf(pBmpUnchecked), BitmapOf(pBmpChecked));
}

// The system call takes fByPos before the flags, the reverse of this method's order.
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd ? pWnd->GetSafeHwnd() : nullptr, lptpm);
}

// The base class draws and measures nothing: a program that owner-draws its items overrides both.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) { }
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) { }
