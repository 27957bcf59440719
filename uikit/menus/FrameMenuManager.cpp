/*
 * Puts a shared window procedure in front of a frame's own, to run its bitmap menus and remember
 * which items are rarely used. The procedure finds the manager through a map keyed by window
 * handle; WindowProc then lets the former procedure act first, except for measuring, and follows
 * up on menu messages if window and manager still exist. Pictures for commands come from copies of
 * the tool bars' image lists, so a frame must be attached before they are loaded. Rarely used
 * commands and submenus are two sets that can be archived, submenus as paths of positions because
 * menu handles mean nothing in a later run.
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

// Frame window -> its manager, which leads the frames' shared window procedure to the right manager.
std::map<HWND, CFrameMenuManager*>& Managers()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::map<HWND, CFrameMenuManager*> managers;
    return managers;
}

// The image of a frame control glyph, drawn on white so white can be the mask.
HBITMAP FrameControlBitmap(CDC& screen, int cx, int cy, UINT nState)
{
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    // Made compatible with the screen: a new memory device context holds a monochrome bitmap and
    // would yield another one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen.m_hDC, cx, cy);
    // The former bitmap is selected back before returning, since the caller owns the result, adds
    // it to an image list and deletes it.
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
    // Bounds the recursion should menus be nested in a loop.
    if (depth > 32)
        return false;
    const int count = ::GetMenuItemCount(hRoot);
    for (int i = 0; i < count; ++i) {
        const HMENU hSub = ::GetSubMenu(hRoot, i);
        if (hSub == nullptr)
            continue;
        // The position is taken back below if this branch does not lead to the target. A target
        // under the first item of the third submenu leaves 2, 0 in path. hRoot itself is not
        // matched.
        path.push_back(i);
        if (hSub == hTarget || FindSubmenuPath(hSub, hTarget, path, depth + 1))
            return true;
        path.pop_back();
    }
    return false;
}

CString RecentlyUsedSection(LPCTSTR lpszSection)
{
    return lpszSection != nullptr && *lpszSection != '\0' ? CString(lpszSection) : CString("RecentlyUsedSubmenuItems");
}

} // namespace

// Zero sizes ask for the system's check mark size, zero ids for the system's own glyphs.
CFrameMenuManager::CFrameMenuManager() { CreateCheckMarkImages(0, 0, 0, 0); }

CFrameMenuManager::~CFrameMenuManager()
{
    // Empties the wrapped menus without restoring their items, so the Reset(TRUE) inside
    // DetachFrame finds none left.
    Reset(FALSE);
    DetachFrame();
    RemoveHooks();
    for (auto it = m_createdMenus.rbegin(); it != m_createdMenus.rend(); ++it)
        ::DestroyMenu(*it);
}

// Uses find rather than the index operator, so asking about an unknown window adds no empty entry
// to the map.
CFrameMenuManager* CFrameMenuManager::FromHandle(HWND hWnd)
{
    const auto it = Managers().find(hWnd);
    return it == Managers().end() ? nullptr : it->second;
}

CFrameMenuManager* CFrameMenuManager::FromMainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr ? FromHandle(pMain->m_hWnd) : nullptr;
}

// A manager serves one frame at a time; it has to be detached before it can take another.
BOOL CFrameMenuManager::AttachFrame(CFrameWnd* pFrame)
{
    if (m_pFrame != nullptr || pFrame == nullptr || !::IsWindow(pFrame->m_hWnd))
        return FALSE;
    m_pFrame = pFrame;
    m_hWndFrame = pFrame->m_hWnd;
    // Registered before the procedure is swapped, because FrameMenuManagerWndProc looks the
    // manager up from its first message on.
    Managers()[m_hWndFrame] = this;
    m_pfnOldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(m_hWndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameMenuManagerWndProc)));
    return TRUE;
}

// Returns the frame that was attached, or null if there was none. Images and wrapped menus are
// reset in either case.
CFrameWnd* CFrameMenuManager::DetachFrame()
{
    CFrameWnd* former = m_pFrame;
    if (m_hWndFrame != nullptr) {
        // After the frame window is gone there is nothing to give its procedure back to.
        if (::IsWindow(m_hWndFrame))
            ::SetWindowLongPtr(m_hWndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldWndProc));
        const auto it = Managers().find(m_hWndFrame);
        // The entry is removed only if it is this manager's own.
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
    // A DC from GetDC has to be released, not deleted, so it is detached again at the end before
    // the CDC destructor can delete it.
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
    // The order fixes the indexes: image 0 is the check mark, image 1 the bullet.
    for (const auto& [nID, nState] : { std::pair { nCheckID, static_cast<UINT>(DFCS_MENUCHECK) },
             std::pair { nBulletID, static_cast<UINT>(DFCS_MENUBULLET) } }) {
        HBITMAP bitmap = nID != 0 ? ::LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(nID)) : nullptr;
        // Covers both an id of 0 and a resource that fails to load.
        if (bitmap == nullptr)
            bitmap = FrameControlBitmap(screen, cx, cy, nState);
        // White becomes transparent. The image list keeps its own copy, so the bitmap can be
        // deleted right after.
        ImageList_AddMasked(m_checkMarks->m_hImageList, bitmap, RGB(255, 255, 255));
        ::DeleteObject(bitmap);
    }
    ::ReleaseDC(nullptr, screen.Detach());
    return TRUE;
}

CString CFrameMenuManager::MakeCommandImageKey(int nKey, BOOL bFlag)
{
    CString key;
    // The control characters round the number keep these keys apart from the tool bar lists, which
    // are named "1", "2" and so on.
    key.Format("%c%d%c", 0x7F, nKey, bFlag ? 0x7F : 0x80);
    return key;
}

void CFrameMenuManager::Reset(BOOL bRestoreItems)
{
    // The command images hold plain pointers into the image lists, so they go first.
    m_commandImages.clear();
    m_imageLists.clear();
    // Takes the front until the list is empty instead of iterating, which relies on RestoreMenu
    // removing the menu from m_wrappedMenus.
    while (!m_wrappedMenus.empty())
        RestoreMenu(m_wrappedMenus.front(), bRestoreItems);
}

// Rebuilds the command pictures from the frame's tool bars. Bars without a window or a normal
// image list are passed over; without a frame it returns FALSE and changes nothing.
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
            // ImageList_GetIcon creates a new icon, which is destroyed once -1 has appended it to
            // the list.
            const HICON icon = ImageList_GetIcon(hot, i, ILD_NORMAL);
            ImageList_ReplaceIcon(list->m_hImageList, -1, icon);
            ::DestroyIcon(icon);
        }
        // Taken before the move: ownership passes to m_imageLists, but the object stays where it
        // is, so the command entries can point to it.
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
            // The image field of a separator holds its width, not an index.
            if (LOWORD(nStyle) & TBBS_SEPARATOR)
                continue;
            // With 10 normal images, a button using image 3 gets hot image 13, or -1 if the bar
            // has no hot images. A command on several bars keeps the entry of the last one.
            m_commandImages[static_cast<int>(nID)] =
                MenuCommandImage { pList, iImage, 0, hotCount > 0 ? iImage + normalCount : -1 };
        }
    }
    return TRUE;
}

// Unlike CommandImageFor, a miss gives null and adds nothing.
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
    // Stored under the key, so the next request for it, also through LookupCommandImage, finds the
    // same entry. -1 means no hot image.
    return &(m_commandImages[nKey] = MenuCommandImage { pList, 0, 1, -1 });
}

// ---- subclassing ----

LRESULT CALLBACK CFrameMenuManager::FrameMenuManagerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CFrameMenuManager* manager = FromHandle(hWnd);
    // Reached when the map has no manager for the window; default handling still gives the message
    // an answer.
    if (manager == nullptr)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    return manager->WindowProc(hWnd, message, wParam, lParam);
}

LRESULT CFrameMenuManager::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered here alone; the former procedure does not see it.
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
        // A menu choice has 0 in the high word, an accelerator 1.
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
        // Lower-cased so that a mnemonic matches with or without Shift. The answer replaces that
        // of the former procedure.
        result = OnMenuChar(static_cast<UINT>(std::towlower(LOWORD(wParam))), HIWORD(wParam),
            CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
        break;
    case WM_ENTERMENULOOP:
        // wParam is non-zero for a shortcut menu tracked by TrackPopupMenu; the loop state follows
        // the menu bar alone.
        if (!wParam)
            m_bInMenuLoop = TRUE;
        break;
    case WM_EXITMENULOOP:
        if (!wParam) {
            // Showing the full menus lasts for one menu loop: the flag is dropped and, with
            // recently used items on, the wrapped menus are restored.
            if (m_bShowAll) {
                m_bShowAll = FALSE;
                if (m_bRecentlyUsed)
                    while (!m_wrappedMenus.empty())
                        RestoreMenu(m_wrappedMenus.front(), TRUE);
            }
            m_bInMenuLoop = FALSE;
            m_nDepth = 0;
        }
        // Outside the test above, so hooks are removed after shortcut menus too.
        RemoveHooks();
        break;
    case kMenuSaveRecentlyUsed:
    case kMenuLoadRecentlyUsed:
        // wParam is the root menu, lParam an optional section name: "Main" becomes
        // "Main_RecentlyUsedSubmenuItems". As the suffix is added even to an empty name, the
        // default of RecentlyUsedSection is not used on this path.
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

// ---- recently used ----

void CFrameMenuManager::EnableRecentlyUsed(BOOL bEnable)
{
    // Reduced to TRUE or FALSE so that another non-zero value does not look like a change.
    const BOOL value = bEnable ? TRUE : FALSE;
    if (value == m_bRecentlyUsed)
        return;
    m_bRecentlyUsed = value;
    // The rarely used items of the menus on screen change their look.
    for (CUIBitmapMenu* pMenu : m_wrappedMenus)
        pMenu->RelayoutPopupWnd();
}

// TRUE means the set changed: hiding something twice gives FALSE. Id 0, which separators carry, is
// refused.
BOOL CFrameMenuManager::HideCommand(UINT nID) { return nID != 0 && m_hiddenCommands.insert(nID).second; }
BOOL CFrameMenuManager::HideSubmenu(HMENU hMenu) { return m_hiddenSubmenus.insert(hMenu).second; }
BOOL CFrameMenuManager::ShowCommand(UINT nID) { return m_hiddenCommands.erase(nID) > 0; }
BOOL CFrameMenuManager::ShowSubmenu(HMENU hMenu) { return m_hiddenSubmenus.erase(hMenu) > 0; }

// An item that opens a submenu is recorded by the submenu's handle, since it has no command id of
// its own to go by.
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
    // No position or no menu counts as shown.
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
        // Goes through HideCommand, so zeros and duplicates in the archive are dropped.
        HideCommand(nID);
    }
    return TRUE;
}

// Writes the count, then for each submenu its positions from the root and an end mark. The path 2,
// 0 is stored as 2, 0, 0xFFFFFFFF.
BOOL CFrameMenuManager::SaveHiddenSubmenus(HMENU hRoot, CArchive& ar)
{
    ar << static_cast<DWORD>(m_hiddenSubmenus.size());
    for (HMENU hMenu : m_hiddenSubmenus) {
        std::vector<int> path;
        if (::IsMenu(hMenu) && FindSubmenuPath(hRoot, hMenu, path))
            for (int step : path)
                ar << static_cast<DWORD>(step);
        // Written even for a submenu that is gone or out of reach, so that the number of records
        // still matches the count.
        ar << static_cast<DWORD>(0xFFFFFFFFu);
    }
    return TRUE;
}

// Replaces the present set. Paths are followed through the menus as they are now, so a path that
// no longer leads to a submenu is skipped.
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
            // After a failed step the rest of the path is still read, or the next record would
            // start in the wrong place.
            const HMENU hSub = found && hMenu != nullptr ? ::GetSubMenu(hMenu, static_cast<int>(step)) : nullptr;
            if (hSub == nullptr)
                found = false;
            hMenu = hSub;
        }
        // An empty record leaves hMenu at the root, which must not be hidden, hence the test on
        // steps.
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
        // Closing flushes the archive's buffer into the file; before that, GetLength would miss
        // data.
        ar.Close();
    }
    const UINT size = static_cast<UINT>(file.GetLength());
    // Detach hands the buffer to this function. CMemFile allocates it with the C run-time
    // functions, hence free rather than delete.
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
    // Serves as a test that something was saved; the length used below is the one GetProfileBinary
    // returns.
    const int declared = static_cast<int>(pApp->GetProfileInt(section, "RUItemsDataSize", -1));
    if (declared == -1)
        return TRUE;
    BYTE* pData = nullptr;
    UINT bytes = 0;
    // Having nothing stored is not an error: TRUE is returned and the set is untouched.
    if (!pApp->GetProfileBinary(section, "RUContents", &pData, &bytes) || pData == nullptr)
        return TRUE;
    // Damaged state is ignored: the rarely used submenus stay as they were.
    const std::set<HMENU> before = m_hiddenSubmenus;
    try {
        CMemFile file(pData, bytes);
        CArchive ar(&file, CArchive::load, 4096);
        DWORD count = 0;
        ar >> count;
        // A record takes at least the four bytes of its end mark, so 12 bytes cannot hold more
        // than 3 and a larger count is refused before loading starts.
        if (count > bytes / 4)
            AfxThrowArchiveException(CArchiveException::badIndex);
        ar.Close();
        // The first archive has read ahead into its buffer, so the file is rewound and the count
        // read again through a new archive.
        file.SeekToBegin();
        CArchive again(&file, CArchive::load, 4096);
        LoadHiddenSubmenus(hRoot, again);
        again.Close();
    } catch (CException* e) {
        e->Delete();
        // LoadHiddenSubmenus clears the set before reading, so a failure part-way needs the saved
        // copy back.
        m_hiddenSubmenus = before;
    }
    // GetProfileBinary allocates with new[]; the CMemFile above only borrowed the buffer.
    delete[] pData;
    return TRUE;
}
