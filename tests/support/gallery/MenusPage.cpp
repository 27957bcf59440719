// The gallery's menus page (Shift+F12): a frame of a skinned application whose menus are the library's bitmap menus. The
// frame's menu manager takes the pictures of its tool bar, so File and Edit show them beside their commands; View has
// check marks and a submenu; More has rarely used commands behind its expand item (the double arrow) and a rarely
// used submenu; a right click in the frame opens a context menu. The Skin menu switches between "Classic",
// "Office XP" and "Office 2003" live. Chosen commands are written into the frame's status bar.
#include "support/gallery/GalleryPages.h"

#include "afx/AfxResources.h"
#include "afx/CmdUI.h"
#include "afx/FrameWnd.h"
#include "afx/ImageList.h"
#include "resources/resource.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/skins/UIStatusBar.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/commctrl.h"
#include "win/image.h"
#include "win/menu.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// Builds a docked tool bar with its picture list, then a frame window that lends those pictures to
// its menus. Open creates the frame; OnCreate makes the bars, builds the menus and then brings in
// the menu manager, in that order. A chosen command reaches OnCommand, which writes its label to
// the status bar before the message map runs the handler. Handlers change the frame's state
// members, and the update handlers turn these into check marks and radio dots.
bool gallery::CreatePictureToolBar(CFrameWnd* frame, CUICoolToolBar& bar, CImageList& images)
{
    // Order matters: the icon at position k becomes image k of the list, and the bar's buttons
    // find their pictures by that number. A new button needs its icon at the matching place here.
    static const UINT icons[] = { IDI_NEW, IDI_OPEN, IDI_SAVE, IDI_SAVE_AS, IDI_CUT, IDI_COPY, IDI_PASTE,
        IDI_PRINT_SETUP, IDI_PRINT_PREVIEW, IDI_PRINT, IDI_DEVICE_LIST, IDI_OUTPUT, IDI_ABOUT };
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
    if (!bar.CreateEx(frame, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) || !bar.LoadToolBar(IDR_MAINFRAME))
        return false;
    images.Create(16, 16, ILC_COLOR8 | ILC_MASK, static_cast<int>(std::size(icons)), 0);
    for (const UINT id : icons) {
        const auto icon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        images.Add(icon);
        ::DestroyIcon(icon);
    }
    // The tool bar control stores the handle but does not own the list, so the caller has to keep
    // images alive as long as the bar uses it. CMenusFrame does so with a member.
    bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.m_hImageList));
    bar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar);
    return true;
}

namespace {

using gallery::SkinnedApp;

// The three skin ids must stay consecutive and in skin order, as OnSkin and OnUpdateSkin subtract
// the first to get an index: 0x7A02 - 0x7A00 = 2. ID_PAGE_CLOSE lies just past the mapped range.
constexpr UINT ID_SKIN_CLASSIC = 0x7A00, ID_SKIN_XP = 0x7A01, ID_SKIN_2003 = 0x7A02, ID_PAGE_CLOSE = 0x7A03;
constexpr UINT ID_MORE_FIRST = 0x7A10; // the More menu's commands
constexpr UINT ID_MENUS_NO_HANDLER = 0x7A30;
constexpr UINT ID_VIEW_GRID = 0x7A20, ID_VIEW_ZOOM_SMALL = 0x7A21, ID_VIEW_ZOOM_LARGE = 0x7A22;

// Id 0 stands for a separator, whose text may be null. The caller owns the returned menu until it
// is appended to another menu, which then destroys it along with itself.
HMENU Popup(const std::vector<std::pair<UINT, const char*>>& items)
{
    HMENU menu = ::CreatePopupMenu();
    for (const auto& [id, text] : items)
        ::AppendMenu(menu, id == 0 ? MF_SEPARATOR : MF_STRING, id, text);
    return menu;
}

class CMenusFrame : public CFrameWnd {
public:
    CUICoolToolBar m_wndToolBar;
    CImageList m_images;
    CUIStatusBar m_wndStatusBar;
    CFrameMenuManager m_menuManager;
    // Attached to no window or menu, so the destructor has to destroy it.
    HMENU m_hContext = nullptr;
    // Belongs to the More menu once appended and goes with it, so the destructor leaves it alone.
    HMENU m_hRareSubmenu = nullptr;
    BOOL m_bDeviceList = TRUE;
    BOOL m_bOutput = FALSE;
    BOOL m_bGrid = TRUE;
    UINT m_nZoom = ID_VIEW_ZOOM_SMALL;

    ~CMenusFrame() override
    {
        if (m_hContext != nullptr)
            ::DestroyMenu(m_hContext);
    }

    void BuildMenus()
    {
        HMENU bar = gallery::BuildSkinMenu(ID_SKIN_CLASSIC, 0, 0, ID_PAGE_CLOSE);
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({ { ID_FILE_NEW, "&New\tCtrl+N" },
                         { ID_FILE_OPEN, "&Open...\tCtrl+O" }, { ID_FILE_SAVE, "&Save\tCtrl+S" },
                         { ID_FILE_SAVE_AS, "Save &As..." }, { 0, nullptr }, { ID_FILE_PRINT, "&Print...\tCtrl+P" },
                         { ID_FILE_PRINT_PREVIEW, "Print Pre&view" }, { ID_FILE_PRINT_SETUP, "P&rint Setup..." },
                         { 0, nullptr }, { ID_MENUS_NO_HANDLER, "No &handler (grey)" } })),
            "&File");
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({ { ID_EDIT_CUT, "Cu&t\tCtrl+X" },
                         { ID_EDIT_COPY, "&Copy\tCtrl+C" }, { ID_EDIT_PASTE, "&Paste\tCtrl+V" } })),
            "&Edit");
        HMENU zoom = Popup({ { ID_VIEW_ZOOM_SMALL, "&Small" }, { ID_VIEW_ZOOM_LARGE, "&Large" } });
        HMENU view = Popup({ { ID_VIEW_DEVICE_LIST, "&Device list" }, { ID_VIEW_OUTPUT, "&Output message" },
            { ID_VIEW_GRID, "&Grid lines (no picture: a check mark)" }, { 0, nullptr } });
        ::AppendMenu(view, MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), "&Zoom");
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
        // More: the odd ones are rarely used, and so is the submenu.
        HMENU more = ::CreatePopupMenu();
        // Odd i gives the rarely used ones: i = 1 is "Command 2" with id 0x7A11, so commands 2, 4,
        // 6 and 8 are hidden. The loop takes ids 0x7A10 to 0x7A17.
        for (UINT i = 0; i < 8; ++i) {
            const std::string text = "Command &" + std::to_string(i + 1) + (i % 2 == 1 ? " (rarely used)" : "");
            ::AppendMenu(more, MF_STRING, ID_MORE_FIRST + i, text.c_str());
            if (i % 2 == 1)
                m_menuManager.HideCommand(ID_MORE_FIRST + i);
        }
        ::AppendMenu(more, MF_SEPARATOR, 0, nullptr);
        m_hRareSubmenu = Popup({ { ID_MORE_FIRST + 8, "Command &9" }, { ID_MORE_FIRST + 9, "Command 1&0" } });
        ::AppendMenu(more, MF_POPUP, reinterpret_cast<UINT_PTR>(m_hRareSubmenu), "&Rarely used submenu");
        m_menuManager.HideSubmenu(m_hRareSubmenu);
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
        ::SetMenu(m_hWnd, bar);
        m_hMenuDefault = bar;
        m_hContext = Popup({ { ID_EDIT_CUT, "Cu&t" }, { ID_EDIT_COPY, "&Copy" }, { ID_EDIT_PASTE, "&Paste" },
            { 0, nullptr }, { ID_VIEW_DEVICE_LIST, "&Device list" } });
    }

    void Say(const std::string& text) { m_wndStatusBar.SetPaneText(0, text.c_str()); }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        if (!gallery::CreatePictureToolBar(this, m_wndToolBar, m_images))
            return -1;
        static const UINT indicators[] = { ID_SEPARATOR };
        if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)
            || !m_wndStatusBar.SetIndicators(indicators, 1))
            return -1;
        // The menus and the bar's image list must be in place first: the manager is attached to a
        // frame that has its menu, and LoadToolBarImages takes the pictures that
        // CreatePictureToolBar set.
        BuildMenus();
        m_menuManager.AttachFrame(this);
        m_menuManager.LoadToolBarImages();
        Say("Menus: File and Edit show the bar's pictures; More hides rarely used commands behind its last item.");
        return 0;
    }
    // The message gives screen coordinates, which TrackPopupMenu expects. Without TPM_RETURNCMD
    // the choice is sent to the frame as WM_COMMAND, so it takes the same path through OnCommand
    // as a command from the menu bar.
    afx_msg void OnContextMenu(CWnd*, CPoint point)
    {
        ::TrackPopupMenu(m_hContext, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT nID = LOWORD(wParam);
        // A zero high word means a menu item or a button click; accelerators carry 1. The menu
        // manager's expand item is no command to report, so it is left out.
        if (HIWORD(wParam) == 0 && nID != kMenuExpandCommand && nID != 0) {
            char text[128] = "";
            // Searching by command also looks into submenus. The context menu is tried when the
            // bar lacks the id; if both fail, the text stays empty and the status bar shows just
            // "Chosen: ".
            if (::GetMenuString(::GetMenu(m_hWnd), nID, text, sizeof text, MF_BYCOMMAND) <= 0)
                ::GetMenuString(m_hContext, nID, text, sizeof text, MF_BYCOMMAND);
            std::string label(text);
            // Drops the mnemonic mark, then the shortcut: "&Open...\tCtrl+O" becomes "Open...".
            // Without a tab, find returns npos and substr keeps the whole label.
            label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
            Say("Chosen: " + label.substr(0, label.find('\t')));
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    // Does nothing, but its message map entries keep the commands enabled: the framework greys an
    // item that has no handler, as happens to ID_MENUS_NO_HANDLER.
    afx_msg void OnAny() { }
    afx_msg void OnMore(UINT) { }
    afx_msg void OnSkin(UINT nID) { gallery::ChooseSkin(nID - ID_SKIN_CLASSIC); }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_SKIN_CLASSIC));
    }
    afx_msg void OnDeviceList() { m_bDeviceList = !m_bDeviceList; }
    afx_msg void OnUpdateDeviceList(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bDeviceList); }
    afx_msg void OnOutput() { m_bOutput = !m_bOutput; }
    afx_msg void OnUpdateOutput(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bOutput); }
    afx_msg void OnGrid() { m_bGrid = !m_bGrid; }
    afx_msg void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bGrid); }
    afx_msg void OnZoom(UINT nID) { m_nZoom = nID; }
    afx_msg void OnUpdateZoom(CCmdUI* pCmdUI) { pCmdUI->SetRadio(pCmdUI->m_nID == m_nZoom); }
    afx_msg void OnPageClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenusFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_FILE_NEW, &CMenusFrame::OnAny)
    ON_COMMAND(ID_FILE_OPEN, &CMenusFrame::OnAny)
    ON_COMMAND(ID_FILE_SAVE, &CMenusFrame::OnAny)
    ON_COMMAND(ID_FILE_SAVE_AS, &CMenusFrame::OnAny)
    ON_COMMAND(ID_FILE_PRINT, &CMenusFrame::OnAny)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CMenusFrame::OnAny)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CMenusFrame::OnAny)
    ON_COMMAND(ID_EDIT_CUT, &CMenusFrame::OnAny)
    ON_COMMAND(ID_EDIT_COPY, &CMenusFrame::OnAny)
    ON_COMMAND(ID_EDIT_PASTE, &CMenusFrame::OnAny)
    ON_COMMAND_RANGE(ID_MORE_FIRST, ID_MORE_FIRST + 9, &CMenusFrame::OnMore)
    ON_COMMAND_RANGE(ID_SKIN_CLASSIC, ID_SKIN_2003, &CMenusFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SKIN_CLASSIC, ID_SKIN_2003, &CMenusFrame::OnUpdateSkin)
    ON_COMMAND(ID_VIEW_DEVICE_LIST, &CMenusFrame::OnDeviceList)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DEVICE_LIST, &CMenusFrame::OnUpdateDeviceList)
    ON_COMMAND(ID_VIEW_OUTPUT, &CMenusFrame::OnOutput)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OUTPUT, &CMenusFrame::OnUpdateOutput)
    ON_COMMAND(ID_VIEW_GRID, &CMenusFrame::OnGrid)
    ON_UPDATE_COMMAND_UI(ID_VIEW_GRID, &CMenusFrame::OnUpdateGrid)
    ON_COMMAND_RANGE(ID_VIEW_ZOOM_SMALL, ID_VIEW_ZOOM_LARGE, &CMenusFrame::OnZoom)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_ZOOM_SMALL, ID_VIEW_ZOOM_LARGE, &CMenusFrame::OnUpdateZoom)
    ON_COMMAND(ID_PAGE_CLOSE, &CMenusFrame::OnPageClose)
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // a skinned page is open already
    // Made with new because a CFrameWnd deletes itself once its window is destroyed. For the same
    // reason there is no delete here, even when OnCreate returns -1 and Create fails.
    auto* pFrame = new CMenusFrame;
    if (!pFrame->Create(nullptr, "Menus page", WS_OVERLAPPEDWINDOW, CRect(40, 40, 900, 560)))
        return;
    app.m_pMainWnd = pFrame; // the bitmap menus measure with the main window and find its manager
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();

    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

// Static initialisation registers the page; the value itself is not read here. The final true goes
// with the Shift form of the key, as F12 alone opens the RTU page.
const bool registered = gallery::RegisterPage(
    { VK_F12, "menus: bitmap menus with tool-bar pictures, check marks, the expand item, a context menu", &Open, true });

} // namespace
