// The gallery's menu-bar page (Shift+F4): an MDI frame of a skinned application whose menu bar is the library's menu
// bar, a cool tool bar that drops the menus as bitmap menus with the tool bar's pictures. Click a button, or press
// Alt (or F10) and walk the bar with the arrow keys, Enter or Down opening the hot menu; Alt+letter opens a menu at
// once, and Left and Right in an open menu move to the neighbouring one. Maximise a document: its icon appears at
// the bar's start (a click opens its system menu, a double click closes it) and its minimise, restore and close
// buttons at the bar's end. The Skin menu switches the skin live, and "Customize Menu Bar" switches the menu bar and
// the tool bar into customisation: a title held for a moment drags off the bar (released over nothing it goes, onto
// the tool bar it becomes a button there), and a tool-bar button dropped on the menu bar becomes a title.
#include "support/gallery/GalleryPages.h"

#include "afx/AfxResources.h"
#include "afx/CmdUI.h"
#include "afx/ImageList.h"
#include "afx/MDIFrameWnd.h"
#include "resources/resource.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/menus/UIMenuBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/commctrl.h"
#include "win/image.h"
#include "win/menu.h"
#include "win/win32.h"

#include <string>
#include <vector>

namespace {

constexpr UINT ID_MENUBAR_CLASSIC = 61992; // and the two Office skins after it
constexpr UINT ID_MENUBAR_CLOSE = 61995;
constexpr UINT ID_MENUBAR_CUSTOMIZE = 61963;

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
        m_hMenu = gallery::BuildSkinMenu(ID_MENUBAR_CLASSIC, 0, 0, ID_MENUBAR_CLOSE);
        if (HMENU hSkin = ::GetSubMenu(m_hMenu, 0))
            ::InsertMenu(hSkin, static_cast<UINT>(::GetMenuItemCount(hSkin) - 1), MF_BYPOSITION | MF_STRING,
                ID_MENUBAR_CUSTOMIZE, "C&ustomize Menu Bar");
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
        return 0;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Alt, F10 and Alt+letter reach the menu bar as the frame's keyboard menu command.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && m_wndMenuBar.OnKeyMenu(lParam))
            return 0;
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
        // Every command of the tool bar may be put on either bar.
        gallery::SwitchCustomization(
            { &m_wndMenuBar, &m_wndToolBar }, m_bCustomizing, m_bTargetsRegistered, &m_wndToolBar);
    }
    afx_msg void OnUpdateCustomize(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCustomizing ? 1 : 0); }
    BOOL m_bCustomizing = FALSE;
    BOOL m_bTargetsRegistered = FALSE;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuBarFrame, CMDIFrameWnd)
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
