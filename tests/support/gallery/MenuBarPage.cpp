// The gallery's menu-bar page (Shift+F4): an MDI frame of a skinned application whose menu bar is the library's menu
// bar, a cool tool bar that drops the menus as bitmap menus with the tool bar's pictures. Click a button, or press
// Alt (or F10) and walk the bar with the arrow keys, Enter or Down opening the hot menu; Alt+letter opens a menu at
// once, and Left and Right in an open menu move to the neighbouring one. Maximise a document: its icon appears at
// the bar's start (a click opens its system menu, a double click closes it) and its minimise, restore and close
// buttons at the bar's end. The Skin menu switches the skin live, and "Customize Menu Bar" switches the menu bar and
// the tool bar into customisation: a title held for a moment drags off the bar (released over nothing it goes, onto
// the tool bar it becomes a button there), and a tool-bar button dropped on the menu bar becomes a title. A click on
// a title then opens its menu as a customisable window: its items drag out onto either bar, and buttons and titles
// drop into it (the Skin menu stays a working menu, and always comes back, to end customisation from). The menu and the tool bar are kept in the gallery's profile when customisation ends and when the
// page closes, and come back when it opens.
#include "support/gallery/GalleryPages.h"

#include "afx/AfxResources.h"
#include "afx/CmdUI.h"
#include "afx/ImageList.h"
#include "afx/MDIFrameWnd.h"
#include "resources/resource.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/menus/MenuPopupWnd.h"
#include "uikit/menus/UIMenuBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/commctrl.h"
#include "win/image.h"
#include "win/menu.h"
#include "win/win32.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_MENUBAR_CLASSIC = 61992; // and the two Office skins after it
constexpr UINT ID_MENUBAR_CLOSE = 61995;
constexpr UINT ID_MENUBAR_CUSTOMIZE = 61963;
constexpr const char* kSection = "Gallery Menu Bar Page";

class CPageEdit : public CWnd {
public:
    void PostNcDestroy() override { delete this; }
};

class CPageDocument : public CMDIChildWnd {
public:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIChildWnd::OnCreate(lpcs) == -1)
            return -1;
        auto* pEdit = new CPageEdit;
        pEdit->CreateEx(0, "EDIT", "Maximise this document: its icon and buttons move onto the menu bar.",
            WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPageDocument, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// The submenu of a menu bar's menu that holds a command, null when none does.
HMENU SubmenuWith(HMENU hMenu, UINT nID)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            if (::GetMenuState(hSub, nID, MF_BYCOMMAND) != static_cast<UINT>(-1))
                return hSub;
    return nullptr;
}

// The MDI client's list of children is its own: entries of it kept with a saved menu are taken out again. The
// submenu that held them (null: none did).
HMENU DropChildList(HMENU hMenu)
{
    HMENU hListed = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub == nullptr)
            continue;
        bool listed = false;
        for (int j = ::GetMenuItemCount(hSub) - 1; j >= 0; --j) {
            const UINT id = ::GetMenuItemID(hSub, j);
            if (id >= AFX_IDM_FIRST_MDICHILD && id != static_cast<UINT>(-1)) {
                ::DeleteMenu(hSub, static_cast<UINT>(j), MF_BYPOSITION);
                listed = true;
            }
        }
        const int last = ::GetMenuItemCount(hSub) - 1;
        if (listed && last >= 0 && (::GetMenuState(hSub, static_cast<UINT>(last), MF_BYPOSITION) & MF_SEPARATOR))
            ::DeleteMenu(hSub, static_cast<UINT>(last), MF_BYPOSITION);
        if (listed)
            hListed = hSub;
    }
    return hListed;
}

HMENU Popup(const std::vector<std::pair<UINT, const char*>>& items)
{
    HMENU menu = ::CreatePopupMenu();
    for (const auto& [id, text] : items)
        ::AppendMenu(menu, id == 0 ? MF_SEPARATOR : MF_STRING, id, text);
    return menu;
}

class CMenuBarFrame : public CMDIFrameWnd {
public:
    CUIMenuBar m_wndMenuBar;
    CUICoolToolBar m_wndToolBar;
    CImageList m_images;
    CFrameMenuManager m_menuManager;
    HMENU m_hMenu = nullptr;
    HMENU m_hWindowMenu = nullptr;
    int m_nDocuments = 0;

    ~CMenuBarFrame() override
    {
        if (m_hMenu != nullptr)
            ::DestroyMenu(m_hMenu);
    }

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        m_hMenu = ::CreateMenu();
        AddSkinMenu(0);
        ::AppendMenu(m_hMenu, MF_POPUP,
            reinterpret_cast<UINT_PTR>(Popup({ { ID_FILE_NEW, "&New document\tCtrl+N" },
                { ID_FILE_OPEN, "&Open... (no handler: grey)" }, { 0, nullptr }, { ID_FILE_PRINT, "&Print..." } })),
            "&File");
        ::AppendMenu(m_hMenu, MF_POPUP,
            reinterpret_cast<UINT_PTR>(
                Popup({ { ID_EDIT_CUT, "Cu&t" }, { ID_EDIT_COPY, "&Copy" }, { ID_EDIT_PASTE, "&Paste" } })),
            "&Edit");
        m_hWindowMenu = Popup({ { ID_WINDOW_CASCADE, "&Cascade" }, { ID_WINDOW_TILE_HORZ, "Tile &Horizontally" },
            { ID_WINDOW_ARRANGE, "&Arrange Icons" } });
        ::AppendMenu(m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_hWindowMenu), "&Window");
        if (!m_wndMenuBar.CreateMenuBar(this) || !m_wndMenuBar.SetMenu(m_hMenu))
            return -1;
        if (!gallery::CreatePictureToolBar(this, m_wndToolBar, m_images))
            return -1;
        m_menuManager.AttachFrame(this);
        m_menuManager.LoadToolBarImages();
        // Every customisation notification comes here: the menu bar's, the tool bar's and the menus'.
        m_menuManager.SetCustomizeNotifyWindow(m_hWnd);
        m_wndMenuBar.SetNotifyWindow(m_hWnd);
        m_wndToolBar.SetNotifyWindow(m_hWnd);
        // Every command of the tool bar may be put on either bar.
        gallery::GiveCustomizableCommands({ &m_wndMenuBar, &m_wndToolBar }, &m_wndToolBar);
        // The menu and the tool bar come back as the user left them.
        if (m_wndMenuBar.LoadMenuState()) {
            // The Window menu is the one that listed the documents, else the one with a window command.
            m_hWindowMenu = DropChildList(m_hMenu);
            for (const UINT nID : { ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE })
                if (m_hWindowMenu == nullptr)
                    m_hWindowMenu = SubmenuWith(m_hMenu, nID);
            // The page's own Skin menu always comes back: without it customisation could not be ended.
            if (SubmenuWith(m_hMenu, ID_MENUBAR_CUSTOMIZE) == nullptr) {
                AddSkinMenu(0);
                m_wndMenuBar.SetMenu(m_hMenu);
            }
        }
        gallery::KeepToolBarStates({ { &m_wndToolBar, "Tool Bar" } }, kSection, false);
        return 0;
    }
    afx_msg void OnDestroy()
    {
        ClosePopup();
        SaveState();
        CMDIFrameWnd::OnDestroy();
    }
    void SaveState()
    {
        m_wndMenuBar.SaveMenuState();
        gallery::KeepToolBarStates({ { &m_wndToolBar, "Tool Bar" } }, kSection, true);
    }
    // The Skin menu with the page's commands, inserted into the bar's menu at nPos.
    void AddSkinMenu(int nPos)
    {
        const HMENU hBar = gallery::BuildSkinMenu(ID_MENUBAR_CLASSIC, 0, 0, ID_MENUBAR_CLOSE);
        const HMENU hSkin = ::GetSubMenu(hBar, 0);
        ::InsertMenu(hSkin, static_cast<UINT>(::GetMenuItemCount(hSkin) - 1), MF_BYPOSITION | MF_STRING,
            ID_MENUBAR_CUSTOMIZE, "C&ustomize Menu Bar");
        ::RemoveMenu(hBar, 0, MF_BYPOSITION);
        ::DestroyMenu(hBar);
        ::InsertMenu(m_hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hSkin),
            "&Skin");
    }
    // A title clicked in customisation mode: its menu opens as a customisable window where the popup would have
    // opened; a second click on the same title closes it. The Skin menu stays a working menu, so that customisation
    // can be ended from it.
    void ShowCustomizePopup(const MENUBARPOPUP& popup)
    {
        if (::GetMenuState(popup.hMenu, ID_MENUBAR_CUSTOMIZE, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            ClosePopup();
            m_menuManager.SetCustomizeMode(FALSE);
            CMenu::FromHandle(popup.hMenu)->TrackPopupMenu(popup.nFlags, popup.x, popup.y, this);
            m_menuManager.SetCustomizeMode(m_bCustomizing);
            return;
        }
        const bool same = m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd)
            && m_pPopupWnd->GetBitmapMenu() != nullptr && m_pPopupWnd->GetBitmapMenu()->m_hMenu == popup.hMenu;
        ClosePopup();
        if (same || popup.hMenu == nullptr)
            return;
        m_menuManager.OnInitMenuPopup(CMenu::FromHandle(popup.hMenu), 0, FALSE);
        auto* pMenu = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(popup.hMenu));
        auto pWnd = std::make_unique<CUIBitmapMenuPopupWnd>();
        if (pMenu == nullptr || !pWnd->Create(pMenu, CPoint(popup.x, popup.y), this))
            return;
        CRect window;
        pWnd->GetWindowRect(&window);
        CPoint at(popup.x, popup.y);
        if (popup.nFlags & TPM_RIGHTALIGN)
            at.x -= window.Width();
        if (popup.nFlags & TPM_BOTTOMALIGN)
            at.y -= window.Height();
        if (at != window.TopLeft())
            pWnd->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pPopupWnd = std::move(pWnd);
    }
    void ClosePopup()
    {
        if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd))
            m_pPopupWnd->DestroyWindow();
        m_pPopupWnd.reset();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Alt, F10 and Alt+letter reach the menu bar as the frame's keyboard menu command.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && m_wndMenuBar.OnKeyMenu(lParam))
            return 0;
        if (message == WM_NOTIFY && lParam != 0) {
            const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
            if (pHdr->code == CTBN_CUSTOMIZE && pHdr->hwndFrom == m_wndMenuBar.m_hWnd
                && reinterpret_cast<const NMCTBCUSTOMIZE*>(lParam)->nOperation == ID_MENUBAR_CUSTOMIZE_POPUP) {
                if (const auto* pPopup = static_cast<const MENUBARPOPUP*>(
                        reinterpret_cast<const NMCTBCUSTOMIZE*>(lParam)->pData))
                    ShowCustomizePopup(*pPopup);
                return 1;
            }
            // An item dragged into or out of a menu, or deleted there, changes the bar's menu.
            if (pHdr->code == kMenuCustomizeNotify) {
                const int operation = reinterpret_cast<const MenuCustomizeNotify*>(lParam)->nOperation;
                if (operation != kMenuCustomizeItemChanged && operation != kMenuCustomizeInsertPosChanged
                    && operation != kMenuCustomizeAppearance)
                    m_wndMenuBar.SetMenuChanged(m_hMenu);
                return 0;
            }
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
    afx_msg void OnNewDocument()
    {
        auto* pChild = new CPageDocument;
        const std::string title = "Document " + std::to_string(++m_nDocuments);
        pChild->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rectDefault, this);
    }
    afx_msg void OnAny() { }
    afx_msg void OnSkin(UINT nID)
    {
        gallery::ChooseSkin(nID - ID_MENUBAR_CLASSIC);
        RecalcLayout();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_MENUBAR_CLASSIC));
    }
    afx_msg void OnPageClose() { DestroyWindow(); }
    afx_msg void OnCustomize()
    {
        m_bCustomizing = !m_bCustomizing;
        if (!m_bCustomizing) {
            ClosePopup();
            SaveState(); // while the bars are still customisable
        }
        m_menuManager.SetCustomizeMode(m_bCustomizing);
        gallery::SwitchCustomization(
            { &m_wndMenuBar, &m_wndToolBar }, m_bCustomizing, m_bTargetsRegistered, &m_wndToolBar);
    }
    afx_msg void OnUpdateCustomize(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCustomizing ? 1 : 0); }
    BOOL m_bCustomizing = FALSE;
    BOOL m_bTargetsRegistered = FALSE;
    std::unique_ptr<CUIBitmapMenuPopupWnd> m_pPopupWnd; // a menu opened while customising
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuBarFrame, CMDIFrameWnd)
    ON_WM_DESTROY()
    ON_COMMAND(ID_MENUBAR_CUSTOMIZE, &CMenuBarFrame::OnCustomize)
    ON_UPDATE_COMMAND_UI(ID_MENUBAR_CUSTOMIZE, &CMenuBarFrame::OnUpdateCustomize)
    ON_WM_CREATE()
    ON_COMMAND(ID_FILE_NEW, &CMenuBarFrame::OnNewDocument)
    ON_COMMAND(ID_FILE_PRINT, &CMenuBarFrame::OnAny)
    ON_COMMAND(ID_EDIT_CUT, &CMenuBarFrame::OnAny)
    ON_COMMAND(ID_EDIT_COPY, &CMenuBarFrame::OnAny)
    ON_COMMAND(ID_EDIT_PASTE, &CMenuBarFrame::OnAny)
    ON_COMMAND_RANGE(ID_MENUBAR_CLASSIC, ID_MENUBAR_CLASSIC + 2, &CMenuBarFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MENUBAR_CLASSIC, ID_MENUBAR_CLASSIC + 2, &CMenuBarFrame::OnUpdateSkin)
    ON_COMMAND(ID_MENUBAR_CLOSE, &CMenuBarFrame::OnPageClose)
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = gallery::SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // a skinned page is open already
    auto* pFrame = new CMenuBarFrame;
    if (!pFrame->Create(nullptr, "Menu bar page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(40, 40, 900, 600)))
        return; // the frame deleted itself
    pFrame->MDISetMenu(nullptr, pFrame->m_hWindowMenu);
    app.m_pMainWnd = pFrame; // the bitmap menus measure with the main window and find its manager
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    for (int i = 0; i < 2; ++i)
        pFrame->OnNewDocument();
    pFrame->RecalcLayout();
    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

const bool registered = gallery::RegisterPage(
    { VK_F4, "menu bar: a tool bar as the menu bar, keyboard, MDI icon and caption buttons", &Open, true });

} // namespace
