// The gallery's shortcut-bar page (Shift+F2): a bar of four groups under the current skin. A click on a header
// expands its group with the slide; the lists show large or small icons with hot frames, scroll with their buttons
// (held, or hovered) and show info tips; the last activated item shows beside the bar. Its Skin menu switches
// between "Classic", "Office XP" and "Office 2003" live. The page runs its own loop until the frame is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/AfxResources.h"
#include "afx/CmdUI.h"
#include "afx/FrameWnd.h"
#include "afx/ImageList.h"
#include "afx/Static.h"
#include "afx/WinThread.h"
#include "resources/resource.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/image.h"
#include "win/menu.h"
#include "win/win32.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_SCB_PAGE_CLASSIC = 33841;
constexpr UINT ID_SCB_PAGE_XP = 33842;
constexpr UINT ID_SCB_PAGE_2003 = 33843;
constexpr UINT ID_SCB_PAGE_CLOSE = 33844;
const std::vector<UINT> kIcons = { IDI_ADD, IDI_REMOVE, IDI_ONLINE, IDI_SCAN, IDI_DOWNLOAD, IDI_UPLOAD,
    IDI_EDS_OPERATION, IDI_SCANNER_SETTING, IDI_COMMUNICATION, IDI_REPORT, IDI_EXPLICIT_MESSAGE, IDI_REFRESH };

void AddIcons(CImageList& list, int size)
{
    list.Create(size, size, ILC_COLOR24 | ILC_MASK, static_cast<int>(kIcons.size()), 0);
    for (const UINT id : kIcons) {
        const auto icon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, size, size, 0));
        list.Add(icon);
        ::DestroyIcon(icon);
    }
}

class CShortcutFrame : public CFrameWnd {
public:
    CUIShortcutBar m_wndBar;
    CStatic m_wndLast;
    CImageList m_headerImages;
    CImageList m_largeImages;
    CImageList m_smallImages;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        AddIcons(m_headerImages, 16);
        AddIcons(m_largeImages, 32);
        AddIcons(m_smallImages, 16);
        m_wndBar.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 190, 400), this, 201);
        m_wndBar.SetBarStyle(SCBS_ANIMATEEXPAND | SCBS_HOTHEADERS | SCBS_INFOTIPS | SCBS_SHOWACTIVE
            | SCBS_UNDERLINEHOT | SCBS_HOVERSCROLL | SCBS_BOLDEXPANDED | SCBS_HOVEREXPAND | SCBS_GROUPDRAGIMAGE);
        m_wndBar.SetImageList(&m_headerImages);
        struct Group {
            const char* text;
            int view;
            int items;
            COLORREF colour; // CLR_DEFAULT: the painter's
        };
        int image = 0;
        for (const Group& g : { Group { "Network", SCBV_LARGEICONS, 9, CLR_DEFAULT },
                 Group { "Transfer", SCBV_SMALLICONS, 14, CLR_DEFAULT },
                 Group { "Devices", SCBV_LARGEICONS, 3, RGB(70, 110, 150) },
                 Group { "Reports", SCBV_LARGEICONS, 2, CLR_DEFAULT } }) {
            ShortcutGroupInfo info {};
            info.uMask = SCBGI_TEXT | SCBGI_VIEW | SCBGI_IMAGE;
            info.pszText = const_cast<char*>(g.text);
            info.cchText = static_cast<int>(strlen(g.text));
            info.iView = g.view;
            info.iImage = image % static_cast<int>(kIcons.size());
            const UINT group = m_wndBar.InsertGroup(&info);
            if (g.colour != CLR_DEFAULT) {
                m_wndBar.SetGroupBkColor(group, g.colour);
                m_wndBar.SetGroupTextColor(group, RGB(255, 255, 255));
            }
            CUISHBListCtrl* pList = m_wndBar.GetGroupListCtrl(group);
            if (pList == nullptr)
                continue;
            pList->SetImageList(&m_largeImages, LVSIL_NORMAL);
            pList->SetImageList(&m_smallImages, LVSIL_SMALL);
            for (int i = 0; i < g.items; ++i) {
                const std::string text = std::string(g.text) + " item " + std::to_string(i + 1)
                    + (i == 1 ? " with a longer label" : "");
                pList->InsertItem(i, text.c_str(), image++ % static_cast<int>(kIcons.size()));
            }
        }
        m_wndBar.ExpandGroup(m_wndBar.FindGroupByOrder(0));
        m_wndLast.Create("Click an item.", WS_CHILD | WS_VISIBLE, CRect(210, 14, 520, 34), this, 202);
        return 0;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* pBlock = reinterpret_cast<ShortcutBarNotifyBlock*>(lParam);
        if (pBlock->hdr.hwndFrom != m_wndBar.m_hWnd)
            return CFrameWnd::OnNotify(wParam, lParam, pResult);
        *pResult = 0;
        if (pBlock->hdr.code == SCBN_GETITEMINFOTIP) {
            auto* pTip = reinterpret_cast<InfoTipBlock*>(pBlock->lParam);
            snprintf(pTip->szText, sizeof pTip->szText, "%s: item %d",
                static_cast<LPCSTR>(m_wndBar.GetGroupText(pBlock->hGroup)), pBlock->iItem + 1);
        } else if (pBlock->hdr.code == SCBN_ACTIVATEITEM) {
            const std::string text = "Activated: " + std::string(m_wndBar.GetGroupText(pBlock->hGroup))
                + " item " + std::to_string(pBlock->iItem + 1);
            m_wndLast.SetWindowText(text.c_str());
        }
        return TRUE;
    }
    afx_msg void OnSkin(UINT nID)
    {
        gallery::ChooseSkin(nID - ID_SCB_PAGE_CLASSIC);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_SCB_PAGE_CLASSIC));
    }
    afx_msg void OnPageClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CShortcutFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_SCB_PAGE_CLASSIC, ID_SCB_PAGE_2003, &CShortcutFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SCB_PAGE_CLASSIC, ID_SCB_PAGE_2003, &CShortcutFrame::OnUpdateSkin)
    ON_COMMAND(ID_SCB_PAGE_CLOSE, &CShortcutFrame::OnPageClose)
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = gallery::SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // a skinned page is open already
    auto* pFrame = new CShortcutFrame;
    if (!pFrame->Create(nullptr, "Shortcut bar page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(60, 60, 620, 520)))
        return; // the frame deleted itself
    ::SetMenu(pFrame->m_hWnd, gallery::BuildSkinMenu(ID_SCB_PAGE_CLASSIC, 0, 0, ID_SCB_PAGE_CLOSE));
    app.m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();

    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

const bool registered = gallery::RegisterPage(
    { VK_F2, "shortcut bar: groups that expand with the slide, icon lists that scroll and show tips", &Open, true });

} // namespace
