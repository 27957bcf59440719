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

// Frame window -> its manager, which leads the frames' shared window procedure to the right manager.
std::map<HWND, CFrameMenuManager*>& Managers()
{
    static std::map<HWND, CFrameMenuManager*> managers;
    return managers;
}

HHOOK g_hMouseHook = nullptr;
HHOOK g_hKeyboardHook = nullptr;

constexpr int kMaxItemText = 300;

// The manager of the application's main window: the hooks and the menus find it there.
CFrameMenuManager* MainManager()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr ? CFrameMenuManager::FromHandle(pMain->m_hWnd) : nullptr;
}

// The image of a frame control glyph, drawn on white so white can be the mask.
HBITMAP FrameControlBitmap(CDC& screen, int cx, int cy, UINT nState)
{
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen.m_hDC, cx, cy);
    HGDIOBJ old = ::SelectObject(memory.m_hDC, bitmap);
    CRect rect(0, 0, cx, cy);
    memory.FillSolidRect(&rect, RGB(255, 255, 255));
    memory.DrawFrameControl(&rect, DFC_MENU, nState);
    ::SelectObject(memory.m_hDC, old);
    return bitmap;
}

// Positions from hRoot down to hTarget, outermost first; empty when it cannot be reached.
bool FindSubmenuPath(HMENU hRoot, HMENU hTarget, std::vector<int>& path, int depth = 0)
{
    if (depth > 32)
        return false;
    const int count = ::GetMenuItemCount(hRoot);
    for (int i = 0; i < count; ++i) {
        const HMENU hSub = ::GetSubMenu(hRoot, i);
        if (hSub == nullptr)
            continue;
        path.push_back(i);
        if (hSub == hTarget || FindSubmenuPath(hSub, hTarget, path, depth + 1))
            return true;
        path.pop_back();
    }
    return false;
}

// The menu holding an item whose id (or submenu handle) is nID, searched from hMenu down; it counts only with a
// permanent menu object.
CMenu* FindPopupMenuFromID(HMENU hMenu, UINT_PTR nID, int depth = 0)
{
    if (hMenu == nullptr || depth > 32)
        return nullptr;
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        const HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != nullptr) {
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

CString RecentlyUsedSection(LPCTSTR lpszSection)
{
    return lpszSection != nullptr && *lpszSection != '\0' ? CString(lpszSection) : CString("RecentlyUsedSubmenuItems");
}

} // namespace

CFrameMenuManager::CFrameMenuManager() { CreateCheckMarkImages(0, 0, 0, 0); }

CFrameMenuManager::~CFrameMenuManager()
{
    Reset(FALSE);
    DetachFrame();
    RemoveHooks();
    for (auto it = m_createdMenus.rbegin(); it != m_createdMenus.rend(); ++it)
        ::DestroyMenu(*it);
}

CFrameMenuManager* CFrameMenuManager::FromHandle(HWND hWnd)
{
    const auto it = Managers().find(hWnd);
    return it == Managers().end() ? nullptr : it->second;
}

BOOL CFrameMenuManager::AttachFrame(CFrameWnd* pFrame)
{
    if (m_pFrame != nullptr || pFrame == nullptr || !::IsWindow(pFrame->m_hWnd))
        return FALSE;
    m_pFrame = pFrame;
    m_hWndFrame = pFrame->m_hWnd;
    Managers()[m_hWndFrame] = this;
    m_pfnOldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(m_hWndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameMenuManagerWndProc)));
    return TRUE;
}

CFrameWnd* CFrameMenuManager::DetachFrame()
{
    CFrameWnd* former = m_pFrame;
    if (m_hWndFrame != nullptr) {
        // After the frame window is gone there is nothing to give its procedure back to.
        if (::IsWindow(m_hWndFrame))
            ::SetWindowLongPtr(m_hWndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldWndProc));
        const auto it = Managers().find(m_hWndFrame);
        if (it != Managers().end() && it->second == this)
            Managers().erase(it);
    }
    m_pFrame = nullptr;
    m_hWndFrame = nullptr;
    m_pfnOldWndProc = nullptr;
    Reset(TRUE);
    return former;
}

BOOL CFrameMenuManager::CreateCheckMarkImages(int cx, int cy, UINT nCheckID, UINT nBulletID)
{
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    if (cx == 0 && cy == 0) {
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CSize size(::GetSystemMetrics(SM_CXMENUCHECK), ::GetSystemMetrics(SM_CYMENUCHECK));
        memory.DPtoLP(&size);
        cx = size.cx;
        cy = size.cy;
    }
    m_checkMarks = std::make_unique<CImageList>();
    m_checkMarks->Create(cx, cy, ILC_MASK, 2, 0);
    for (const auto& [nID, nState] : { std::pair { nCheckID, static_cast<UINT>(DFCS_MENUCHECK) },
             std::pair { nBulletID, static_cast<UINT>(DFCS_MENUBULLET) } }) {
        HBITMAP bitmap = nID != 0 ? ::LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(nID)) : nullptr;
        if (bitmap == nullptr)
            bitmap = FrameControlBitmap(screen, cx, cy, nState);
        ImageList_AddMasked(m_checkMarks->m_hImageList, bitmap, RGB(255, 255, 255));
        ::DeleteObject(bitmap);
    }
    ::ReleaseDC(nullptr, screen.Detach());
    return TRUE;
}

CString CFrameMenuManager::MakeCommandImageKey(int nKey, BOOL bFlag)
{
    CString key;
    key.Format("%c%d%c", 0x7F, nKey, bFlag ? 0x7F : 0x80);
    return key;
}

void CFrameMenuManager::Reset(BOOL bRestoreItems)
{
    m_commandImages.clear();
    m_imageLists.clear();
    while (!m_wrappedMenus.empty())
        RestoreMenu(m_wrappedMenus.front(), bRestoreItems);
}

BOOL CFrameMenuManager::LoadToolBarImages()
{
    if (m_pFrame == nullptr)
        return FALSE;
    Reset(TRUE);
    int key = 0;
    for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* bar = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
        if (bar == nullptr || !bar->IsKindOf(RUNTIME_CLASS(CToolBar)) || bar->m_hWnd == nullptr)
            continue;
        const auto normal = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETIMAGELIST));
        if (normal == nullptr)
            continue;
        const int normalCount = ImageList_GetImageCount(normal);
        const auto hot = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETHOTIMAGELIST));
        const int hotCount = hot != nullptr ? ImageList_GetImageCount(hot) : 0;

        // One copy per bar, the hot images after the normal ones: hot image i sits at normalCount + i.
        auto list = std::make_unique<CImageList>();
        if (!list->Attach(ImageList_Duplicate(normal)))
            continue;
        for (int i = 0; i < hotCount; ++i) {
            const HICON icon = ImageList_GetIcon(hot, i, ILD_NORMAL);
            ImageList_ReplaceIcon(list->m_hImageList, -1, icon);
            ::DestroyIcon(icon);
        }
        CImageList* pList = list.get();
        CString name;
        name.Format("%i", ++key);
        m_imageLists[name] = std::move(list);

        auto* toolBar = static_cast<CToolBar*>(bar);
        const int buttons = static_cast<int>(bar->SendMessage(TB_BUTTONCOUNT));
        for (int i = 0; i < buttons; ++i) {
            UINT nID = 0;
            UINT nStyle = 0;
            int iImage = 0;
            toolBar->GetButtonInfo(i, nID, nStyle, iImage);
            if (LOWORD(nStyle) & TBBS_SEPARATOR)
                continue;
            m_commandImages[static_cast<int>(nID)] =
                MenuCommandImage { pList, iImage, 0, hotCount > 0 ? iImage + normalCount : -1 };
        }
    }
    return TRUE;
}

const MenuCommandImage* CFrameMenuManager::LookupCommandImage(int nCommand) const
{
    const auto it = m_commandImages.find(nCommand);
    return it == m_commandImages.end() ? nullptr : &it->second;
}

CImageList* CFrameMenuManager::LookupImageList(LPCTSTR lpszKey) const
{
    const auto it = m_imageLists.find(CString(lpszKey));
    return it == m_imageLists.end() ? nullptr : it->second.get();
}

MenuCommandImage* CFrameMenuManager::CommandImageFor(int nKey)
{
    if (auto it = m_commandImages.find(nKey); it != m_commandImages.end())
        return &it->second;
    // A command of its own list (never filled from outside), else the check mark.
    CImageList* pList = LookupImageList(MakeCommandImageKey(nKey, FALSE));
    if (pList == nullptr)
        pList = m_checkMarks.get();
    return &(m_commandImages[nKey] = MenuCommandImage { pList, 0, 1, -1 });
}

// ---- subclassing ----

LRESULT CALLBACK CFrameMenuManager::FrameMenuManagerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CFrameMenuManager* manager = FromHandle(hWnd);
    if (manager == nullptr)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    return manager->WindowProc(hWnd, message, wParam, lParam);
}

LRESULT CFrameMenuManager::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM)
        return OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    const WNDPROC pfnOld = m_pfnOldWndProc;
    LRESULT result = ::CallWindowProc(pfnOld, hWnd, message, wParam, lParam);
    // The frame's destruction may delete the frame and this manager with it: nothing of the manager is touched
    // once the window is gone.
    if (!::IsWindow(hWnd) || FromHandle(hWnd) != this)
        return result;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == 0) {
            if (LOWORD(wParam) == kMenuExpandCommand)
                OnExpand();
            else if (LOWORD(wParam) != 0)
                OnCommandChosen(LOWORD(wParam));
        }
        break;
    case WM_INITMENUPOPUP:
        OnPopupInit(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_MENUSELECT:
        OnPopupSelect(reinterpret_cast<HMENU>(lParam));
        break;
    case WM_MENUCHAR:
        result = OnMenuChar(static_cast<UINT>(std::towlower(LOWORD(wParam))), HIWORD(wParam),
            CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
        break;
    case WM_ENTERMENULOOP:
        if (!wParam)
            m_bInMenuLoop = TRUE;
        break;
    case WM_EXITMENULOOP:
        if (!wParam) {
            if (m_bShowAll) {
                m_bShowAll = FALSE;
                if (m_bRecentlyUsed)
                    while (!m_wrappedMenus.empty())
                        RestoreMenu(m_wrappedMenus.front(), TRUE);
            }
            m_bInMenuLoop = FALSE;
            m_nDepth = 0;
        }
        RemoveHooks();
        break;
    case kMenuSaveRecentlyUsed:
    case kMenuLoadRecentlyUsed:
        if (wParam != 0) {
            CString section = lParam != 0 ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
            section += "_RecentlyUsedSubmenuItems";
            if (message == kMenuSaveRecentlyUsed)
                SaveRecentlyUsedState(reinterpret_cast<HMENU>(wParam), section);
            else
                LoadRecentlyUsedState(reinterpret_cast<HMENU>(wParam), section);
        }
        break;
    default:
        break;
    }
    return result;
}

// ---- the pop-ups of a menu loop ----

HWND CFrameMenuManager::PopupWindowOf(HMENU hMenu) const
{
    const auto it = m_popupWindows.find(hMenu);
    return it == m_popupWindows.end() ? nullptr : it->second;
}

void CFrameMenuManager::PruneOpenPopups()
{
    int passed = 0;
    for (const OpenPopupEntry& entry : m_openPopups) {
        const HWND hWnd = PopupWindowOf(entry.hMenu);
        if (hWnd == nullptr || !::IsWindow(hWnd) || !::IsWindowVisible(hWnd))
            break;
        ++passed;
    }
    m_nDepth = std::min(m_nDepth, passed);
}

void CFrameMenuManager::OnPopupInit(HMENU hMenu, UINT nIndex, BOOL bSysMenu)
{
    PruneOpenPopups();
    HWND hInherited = nullptr;
    while (static_cast<int>(m_openPopups.size()) > m_nDepth) {
        const OpenPopupEntry entry = m_openPopups.back();
        m_openPopups.pop_back();
        if (static_cast<int>(m_openPopups.size()) == m_nDepth)
            hInherited = PopupWindowOf(entry.hMenu); // the new popup takes the same place of the chain
        m_popupWindows.erase(entry.hMenu);
    }
    if (hInherited != nullptr)
        m_popupWindows[hMenu] = hInherited;
    ++m_nDepth;
    if (bSysMenu)
        return;
    OnInitMenuPopup(CMenu::FromHandle(hMenu), nIndex, FALSE);
    m_openPopups.push_back(OpenPopupEntry { hMenu, 0, 0 });
}

void CFrameMenuManager::OnPopupSelect(HMENU hMenu)
{
    if (hMenu == nullptr || m_openPopups.empty() || m_openPopups.back().hMenu != hMenu)
        return;
    // The top-level popup-menu window that shows this menu; a topmost tooltip is never taken for it.
    HWND hPopup = nullptr;
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char cls[16] = "";
        ::GetClassName(h, cls, sizeof cls);
        if (std::string_view(cls) == "#32768" && ::IsWindowVisible(h)
            && reinterpret_cast<HMENU>(::SendMessage(h, MN_GETHMENU, 0, 0)) == hMenu) {
            hPopup = h;
            break;
        }
    }
    if (hPopup == nullptr)
        return;
    CRect rect;
    ::GetWindowRect(hPopup, &rect);
    m_openPopups.back().x = rect.left;
    m_openPopups.back().y = rect.top;
    m_popupWindows[hMenu] = hPopup;
    if (m_bRecentlyUsed && g_hMouseHook == nullptr) {
        g_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, MenuMouseHookProc, nullptr, ::GetCurrentThreadId());
        g_hKeyboardHook = ::SetWindowsHookEx(WH_KEYBOARD, MenuKeyboardHookProc, nullptr, ::GetCurrentThreadId());
    }
}

void CFrameMenuManager::RemoveHooks()
{
    if (g_hMouseHook != nullptr)
        ::UnhookWindowsHookEx(g_hMouseHook);
    if (g_hKeyboardHook != nullptr)
        ::UnhookWindowsHookEx(g_hKeyboardHook);
    g_hMouseHook = nullptr;
    g_hKeyboardHook = nullptr;
}

BOOL CFrameMenuManager::AreHooksInstalled() const { return g_hMouseHook != nullptr; }

int CFrameMenuManager::StackIndexOfWindow(HWND hWnd) const
{
    for (const auto& [hMenu, hPopup] : m_popupWindows) {
        if (hPopup != hWnd)
            continue;
        for (size_t i = 0; i < m_openPopups.size(); ++i)
            if (m_openPopups[i].hMenu == hMenu)
                return static_cast<int>(i);
        return static_cast<int>(m_openPopups.size());
    }
    return -1;
}

LRESULT CALLBACK CFrameMenuManager::MenuMouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CFrameMenuManager* pManager = MainManager();
    if (nCode < 0 || pManager == nullptr || wParam < WM_LBUTTONDOWN || wParam > WM_RBUTTONDBLCLK)
        return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
    const DWORD pos = ::GetMessagePos();
    const POINT point { static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)) };
    const HWND hUnder = ::WindowFromPoint(point);
    const int i = pManager->StackIndexOfWindow(hUnder);
    if (i >= 0 && i + 1 < pManager->m_nDepth && i + 1 < static_cast<int>(pManager->m_openPopups.size())) {
        bool known = false;
        for (size_t k = static_cast<size_t>(i) + 1; k < pManager->m_openPopups.size(); ++k) {
            const HWND hDeeper = pManager->PopupWindowOf(pManager->m_openPopups[k].hMenu);
            if (hDeeper != nullptr && ::IsWindow(hDeeper)) {
                known = true;
                ::SendMessage(hDeeper, WM_KEYDOWN, VK_ESCAPE, 0x10001);
            }
        }
        if (known)
            pManager->m_nDepth = i + 1;
    }
    if (i >= 0 && i < static_cast<int>(pManager->m_openPopups.size())) {
        const HMENU hMenu = pManager->m_openPopups[static_cast<size_t>(i)].hMenu;
        const int item = ::MenuItemFromPoint(nullptr, hMenu, point);
        if (item >= 0 && ::GetMenuItemID(hMenu, item) == kMenuExpandCommand) {
            if (wParam != WM_LBUTTONDOWN && wParam != WM_RBUTTONDOWN)
                ::PostMessage(pManager->m_hWndFrame, WM_COMMAND, kMenuExpandCommand, 0);
            return 1;
        }
    }
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

LRESULT CALLBACK CFrameMenuManager::MenuKeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CFrameMenuManager* pManager = MainManager();
    if (nCode >= 0 && wParam == VK_RETURN && pManager != nullptr) {
        for (const auto& [hMenu, hPopup] : pManager->m_popupWindows) {
            if (!::IsWindow(hPopup) || !::IsWindowVisible(hPopup) || !::IsMenu(hMenu))
                continue;
            // Only the innermost open popup takes the key.
            if (pManager->m_openPopups.empty() || pManager->m_openPopups.back().hMenu != hMenu)
                continue;
            const int last = ::GetMenuItemCount(hMenu) - 1;
            if (last < 0 || ::GetMenuItemID(hMenu, last) != kMenuExpandCommand)
                continue;
            if (::GetMenuState(hMenu, static_cast<UINT>(last), MF_BYPOSITION) & MFS_HILITE) {
                if ((static_cast<DWORD>(lParam) & 0xE0000000u) == 0)
                    ::PostMessage(pManager->m_hWndFrame, WM_COMMAND, kMenuExpandCommand, 0);
                return 1;
            }
        }
    }
    return ::CallNextHookEx(g_hKeyboardHook, nCode, wParam, lParam);
}

void CFrameMenuManager::OnExpand()
{
    m_bShowAll = TRUE;
    PruneOpenPopups();
    if (m_nDepth <= 0 || m_nDepth > static_cast<int>(m_openPopups.size()))
        return;
    const HMENU hTop = m_openPopups[static_cast<size_t>(m_nDepth - 1)].hMenu;
    const HWND hTopWnd = PopupWindowOf(hTop);
    const bool noBar = ::GetMenu(m_hWndFrame) == nullptr;
    const bool special = noBar && m_nDepth == 1;
    if (special)
        ::LockWindowUpdate(m_hWndFrame);
    HWND hReopen = m_hWndFrame;
    if (!special && m_nDepth >= 2)
        hReopen = PopupWindowOf(m_openPopups[static_cast<size_t>(m_nDepth - 2)].hMenu);
    if (hTopWnd != nullptr) {
        if (special || noBar)
            ::SendMessage(hTopWnd, WM_KEYDOWN, VK_ESCAPE, 0x10001);
        else
            ::PostMessage(hTopWnd, WM_KEYDOWN, VK_ESCAPE, 0x10001);
    }
    if (special)
        ::LockWindowUpdate(nullptr);
    std::vector<CUIBitmapMenu*> wrapped = m_wrappedMenus;
    for (CUIBitmapMenu* pMenu : wrapped) {
        const HWND hShown = PopupWindowOf(pMenu->m_hMenu);
        if (hShown != nullptr && ::IsWindow(hShown) && pMenu->m_hMenu != hTop)
            continue;
        RestoreMenu(pMenu, TRUE);
    }
    if (!special && hReopen != nullptr) {
        if (noBar)
            ::SendMessage(hReopen, WM_KEYDOWN, VK_RETURN, 0x1C0001);
        else
            ::PostMessage(hReopen, WM_KEYDOWN, VK_RETURN, 0x1C0001);
    }
}

void CFrameMenuManager::OnCommandChosen(UINT nID)
{
    if (!m_bRecentlyUsed || m_openPopups.empty())
        return;
    bool changed = ShowCommand(nID) != FALSE;
    for (size_t i = 1; i < m_openPopups.size(); ++i)
        if (ShowSubmenu(m_openPopups[i].hMenu))
            changed = true;
    if (changed)
        ::SendMessage(m_hWndFrame, kMenuRecentlyUsedChanged, 0, 0);
}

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
        m_wrappedMenus.erase(m_wrappedMenus.begin() + static_cast<std::ptrdiff_t>(i));
        for (HiddenMenuItem& hidden : m_hiddenItems[pMenu])
            if (hidden.info.hSubMenu != nullptr)
                ::DestroyMenu(hidden.info.hSubMenu);
        m_hiddenItems.erase(pMenu);
        pMenu->Detach();
        delete pMenu;
    }
}

CUIBitmapMenu* CFrameMenuManager::FindOrWrap(HMENU hMenu, BOOL* pbNewlyWrapped)
{
    DropDeadWrappers();
    *pbNewlyWrapped = FALSE;
    auto* pWrapper = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu));
    if (pWrapper != nullptr)
        return pWrapper;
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

HMENU CFrameMenuManager::CopyPopupMenu(HMENU hMenu)
{
    const HMENU hCopy = ::CreatePopupMenu();
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        char text[kMaxItemText + 1] = "";
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
        info.dwTypeData = text;
        info.cch = kMaxItemText;
        if (!::GetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.hSubMenu != nullptr)
            info.hSubMenu = CopyPopupMenu(info.hSubMenu);
        if (info.fType & MFT_OWNERDRAW) {
            // The copy is a plain string item with the record's text.
            if (const auto* pData = reinterpret_cast<const MenuItemData*>(info.dwItemData))
                std::snprintf(text, sizeof text, "%s", static_cast<LPCTSTR>(pData->strText));
            info.fType &= ~static_cast<UINT>(MFT_OWNERDRAW);
            info.dwItemData = 0;
        }
        info.dwTypeData = text;
        ::InsertMenuItem(hCopy, static_cast<UINT>(i), TRUE, &info);
    }
    return hCopy;
}

void CFrameMenuManager::PrepareMenuItems(CUIBitmapMenu* pMenu, BOOL bNewlyWrapped)
{
    const HMENU hMenu = pMenu->m_hMenu;
    const BOOL bHide = bNewlyWrapped && !m_bShowAll && !m_bCustomizeMode && m_bRecentlyUsed;
    std::vector<HiddenMenuItem> hidden;
    std::vector<int> gone;
    BOOL bHiddenBefore = TRUE;
    int shown = 0;
    if (bNewlyWrapped)
        pMenu->m_mnemonics.clear();
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        char text[kMaxItemText + 1] = "";
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
        info.dwTypeData = text;
        info.cch = kMaxItemText;
        if (!::GetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &info))
            continue;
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
            item.info.dwTypeData = nullptr;
            item.strText = strText;
            if (info.hSubMenu != nullptr) {
                // Deleting the item destroys the submenu itself; the copy takes its place and its rarely-used mark.
                item.info.hSubMenu = CopyPopupMenu(info.hSubMenu);
                if (!IsSubmenuShown(info.hSubMenu)) {
                    m_hiddenSubmenus.erase(info.hSubMenu);
                    m_hiddenSubmenus.insert(item.info.hSubMenu);
                }
            }
            hidden.push_back(item);
            gone.push_back(i);
            if (!separator && !bHiddenBefore && i > 0 && ::GetMenuItemID(hMenu, i - 1) == 0)
                bHiddenBefore = TRUE;
            continue;
        }
        const int key = info.hSubMenu != nullptr ? -1 : static_cast<int>(info.wID);
        MenuCommandImage* pImage = CommandImageFor(key);
        if (pData == nullptr || bNewlyWrapped) {
            auto record = std::make_unique<MenuItemData>();
            record->pImage = pImage;
            record->strText = strText;
            pData = record.get();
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
        const int amp = strText.Find('&');
        if (amp >= 0 && amp + 1 < strText.GetLength())
            pMenu->m_mnemonics[static_cast<char>(std::towlower(static_cast<BYTE>(strText[amp + 1])))] = shown;
        ++shown;
        bHiddenBefore = FALSE;
    }
    if (bNewlyWrapped) {
        if (!gone.empty()) {
            auto record = std::make_unique<MenuItemData>();
            record->pImage = CommandImageFor(kMenuExpandCommand);
            ::AppendMenu(hMenu, MF_OWNERDRAW, kMenuExpandCommand, reinterpret_cast<LPCTSTR>(record.get()));
            pMenu->AddItemData(record.release());
        }
        m_hiddenItems[pMenu] = hidden;
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            ::DeleteMenu(hMenu, static_cast<UINT>(*it), MF_BYPOSITION);
    }
    pMenu->CalcExtents();
}

void CFrameMenuManager::RestoreMenu(CUIBitmapMenu* pMenu, BOOL bRestoreItems)
{
    const auto it = std::find(m_wrappedMenus.begin(), m_wrappedMenus.end(), pMenu);
    if (it != m_wrappedMenus.end())
        m_wrappedMenus.erase(it);
    const HMENU hMenu = pMenu->m_hMenu;
    const bool alive = ::IsMenu(hMenu) != FALSE;
    if (alive) {
        const int last = ::GetMenuItemCount(hMenu) - 1;
        if (last >= 0 && ::GetMenuItemID(hMenu, last) == kMenuExpandCommand)
            ::DeleteMenu(hMenu, static_cast<UINT>(last), MF_BYPOSITION);
        if (bRestoreItems) {
            const int count = ::GetMenuItemCount(hMenu);
            for (int i = 0; i < count; ++i) {
                MENUITEMINFO info {};
                info.cbSize = sizeof info;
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
                set.dwItemData = 0;
                ::SetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &set);
                text.ReleaseBuffer();
            }
        }
    }
    if (auto hidden = m_hiddenItems.find(pMenu); hidden != m_hiddenItems.end()) {
        for (HiddenMenuItem& item : hidden->second) {
            if (!alive) {
                if (item.info.hSubMenu != nullptr)
                    ::DestroyMenu(item.info.hSubMenu);
                continue;
            }
            MENUITEMINFO info = item.info;
            info.fType &= ~static_cast<UINT>(MFT_OWNERDRAW);
            info.dwItemData = 0;
            info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
            info.dwTypeData = item.strText.GetBuffer();
            ::InsertMenuItem(hMenu, static_cast<UINT>(item.nPos), TRUE, &info);
            item.strText.ReleaseBuffer();
        }
        m_hiddenItems.erase(hidden);
    }
    pMenu->Detach();
    delete pMenu;
}

LRESULT CFrameMenuManager::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    auto* pBitmapMenu = pMenu != nullptr ? dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(pMenu->m_hMenu))
                                         : nullptr;
    if (pBitmapMenu == nullptr)
        return 0;
    const auto it = pBitmapMenu->m_mnemonics.find(static_cast<char>(nChar));
    return it == pBitmapMenu->m_mnemonics.end() ? 0 : MAKELRESULT(it->second, MNC_EXECUTE);
}

BOOL CFrameMenuManager::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct == nullptr)
        return FALSE;
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        CMenu* pMenu = nullptr;
        if (!m_openPopups.empty())
            pMenu = FindPopupMenuFromID(m_openPopups.front().hMenu, lpMeasureItemStruct->itemID);
        if (pMenu == nullptr && !m_openPopups.empty()) {
            for (const OpenPopupEntry& entry : m_openPopups)
                if (CMenu* pOpen = CMenu::FromHandlePermanent(entry.hMenu);
                    pOpen != nullptr && FindPopupMenuFromID(entry.hMenu, lpMeasureItemStruct->itemID) == pOpen)
                    pMenu = pOpen;
        }
        if (pMenu == nullptr && m_hWndFrame != nullptr)
            pMenu = FindPopupMenuFromID(::GetMenu(m_hWndFrame), lpMeasureItemStruct->itemID);
        if (pMenu == nullptr && !m_openPopups.empty() && m_nDepth > 0
            && m_nDepth <= static_cast<int>(m_openPopups.size()))
            pMenu = CMenu::FromHandlePermanent(m_openPopups[static_cast<size_t>(m_nDepth - 1)].hMenu);
        if (pMenu == nullptr)
            return FALSE;
        pMenu->MeasureItem(lpMeasureItemStruct);
        return TRUE;
    }
    if (m_pFrame != nullptr)
        if (CWnd* pChild = m_pFrame->GetDescendantWindow(nIDCtl, TRUE))
            pChild->SendMessage(WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl),
                reinterpret_cast<LPARAM>(lpMeasureItemStruct));
    return TRUE;
}

// ---- recently used ----

void CFrameMenuManager::EnableRecentlyUsed(BOOL bEnable)
{
    const BOOL value = bEnable ? TRUE : FALSE;
    if (value == m_bRecentlyUsed)
        return;
    m_bRecentlyUsed = value;
    // The rarely used items of the menus on screen change their look.
    for (CUIBitmapMenu* pMenu : m_wrappedMenus)
        pMenu->RelayoutPopupWnd();
}

BOOL CFrameMenuManager::HideCommand(UINT nID) { return nID != 0 && m_hiddenCommands.insert(nID).second; }
BOOL CFrameMenuManager::HideSubmenu(HMENU hMenu) { return m_hiddenSubmenus.insert(hMenu).second; }
BOOL CFrameMenuManager::ShowCommand(UINT nID) { return m_hiddenCommands.erase(nID) > 0; }
BOOL CFrameMenuManager::ShowSubmenu(HMENU hMenu) { return m_hiddenSubmenus.erase(hMenu) > 0; }

void CFrameMenuManager::HideItem(CMenu* pMenu, int nPos)
{
    if (const HMENU hSub = ::GetSubMenu(pMenu->m_hMenu, nPos))
        HideSubmenu(hSub);
    else
        HideCommand(::GetMenuItemID(pMenu->m_hMenu, nPos));
}

void CFrameMenuManager::ShowItem(CMenu* pMenu, int nPos)
{
    if (const HMENU hSub = ::GetSubMenu(pMenu->m_hMenu, nPos))
        ShowSubmenu(hSub);
    else
        ShowCommand(::GetMenuItemID(pMenu->m_hMenu, nPos));
}

BOOL CFrameMenuManager::IsItemShown(CMenu* pMenu, int nPos) const
{
    if (nPos == -1 || pMenu == nullptr)
        return TRUE;
    if (const HMENU hSub = ::GetSubMenu(pMenu->m_hMenu, nPos))
        return IsSubmenuShown(hSub);
    return IsCommandShown(::GetMenuItemID(pMenu->m_hMenu, nPos));
}

BOOL CFrameMenuManager::SaveHiddenCommands(CArchive& ar)
{
    ar << static_cast<DWORD>(m_hiddenCommands.size());
    for (UINT nID : m_hiddenCommands)
        ar << static_cast<DWORD>(nID);
    return TRUE;
}

BOOL CFrameMenuManager::LoadHiddenCommands(CArchive& ar)
{
    m_hiddenCommands.clear();
    DWORD count = 0;
    ar >> count;
    // Each id takes four bytes: a count beyond what the archive can hold ends at its end (an archive exception).
    for (DWORD i = 0; i < count; ++i) {
        DWORD nID = 0;
        ar >> nID;
        HideCommand(nID);
    }
    return TRUE;
}

BOOL CFrameMenuManager::SaveHiddenSubmenus(HMENU hRoot, CArchive& ar)
{
    ar << static_cast<DWORD>(m_hiddenSubmenus.size());
    for (HMENU hMenu : m_hiddenSubmenus) {
        std::vector<int> path;
        if (::IsMenu(hMenu) && FindSubmenuPath(hRoot, hMenu, path))
            for (int step : path)
                ar << static_cast<DWORD>(step);
        ar << static_cast<DWORD>(0xFFFFFFFFu);
    }
    return TRUE;
}

BOOL CFrameMenuManager::LoadHiddenSubmenus(HMENU hRoot, CArchive& ar)
{
    m_hiddenSubmenus.clear();
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        HMENU hMenu = hRoot;
        bool found = true;
        int steps = 0;
        for (;;) {
            DWORD step = 0;
            ar >> step;
            if (step == 0xFFFFFFFFu)
                break;
            ++steps;
            const HMENU hSub = found && hMenu != nullptr ? ::GetSubMenu(hMenu, static_cast<int>(step)) : nullptr;
            if (hSub == nullptr)
                found = false;
            hMenu = hSub;
        }
        if (found && steps > 0 && hMenu != nullptr)
            HideSubmenu(hMenu);
    }
    return TRUE;
}

BOOL CFrameMenuManager::SaveRecentlyUsedState(HMENU hRoot, LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    const CString section = RecentlyUsedSection(lpszSection);
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        SaveHiddenSubmenus(hRoot, ar);
        ar.Close();
    }
    const UINT size = static_cast<UINT>(file.GetLength());
    BYTE* pData = file.Detach();
    pApp->WriteProfileBinary(section, "RUContents", pData, size);
    pApp->WriteProfileInt(section, "RUItemsDataSize", static_cast<int>(size));
    free(pData);
    return TRUE;
}

BOOL CFrameMenuManager::LoadRecentlyUsedState(HMENU hRoot, LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    const CString section = RecentlyUsedSection(lpszSection);
    const int declared = static_cast<int>(pApp->GetProfileInt(section, "RUItemsDataSize", -1));
    if (declared == -1)
        return TRUE;
    BYTE* pData = nullptr;
    UINT bytes = 0;
    if (!pApp->GetProfileBinary(section, "RUContents", &pData, &bytes) || pData == nullptr)
        return TRUE;
    // Damaged state is ignored: the rarely used submenus stay as they were.
    const std::set<HMENU> before = m_hiddenSubmenus;
    try {
        CMemFile file(pData, bytes);
        CArchive ar(&file, CArchive::load, 4096);
        DWORD count = 0;
        ar >> count;
        if (count > bytes / 4)
            AfxThrowArchiveException(CArchiveException::badIndex);
        ar.Close();
        file.SeekToBegin();
        CArchive again(&file, CArchive::load, 4096);
        LoadHiddenSubmenus(hRoot, again);
        again.Close();
    } catch (CException* e) {
        e->Delete();
        m_hiddenSubmenus = before;
    }
    delete[] pData;
    return TRUE;
}
