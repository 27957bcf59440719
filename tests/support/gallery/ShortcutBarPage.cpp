// The gallery's shortcut-bar page (Shift+F2): two bars under the current skin, the first of four groups, the second
// of two. A click on a header expands its group with the slide, a header the cursor rests on expands too, and a
// header dragged onto another trades places with it; the right button gives the bar's menu (add, remove and rename
// groups in place, large or small icons, rename or remove the item under the cursor). The lists show large or small
// icons with hot frames, scroll with their buttons (held, or hovered), show info tips, and their items are dragged
// within a group, into another group (resting on its header opens it) or into the other bar, Ctrl copying. The last
// activated item shows beside the bars. Its Skin menu switches between "Classic", "Office XP" and "Office 2003"
// live. The page runs its own loop until the frame is closed.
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
    CUIShortcutBar m_wndSecond;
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
        const DWORD dwStyle = SCBS_ANIMATEEXPAND | SCBS_HOTHEADERS | SCBS_INFOTIPS | SCBS_SHOWACTIVE
            | SCBS_UNDERLINEHOT | SCBS_HOVERSCROLL | SCBS_BOLDEXPANDED | SCBS_HOVEREXPAND | SCBS_GROUPDRAGIMAGE
            | SCBS_ITEMDRAGIMAGE | SCBS_EDITGROUPS | SCBS_EDITITEMS;
        m_wndBar.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 190, 400), this, 201);
        m_wndSecond.Create(WS_VISIBLE | WS_BORDER, CRect(200, 44, 380, 400), this, 203);
        int image = 0;
        struct Group {
            const char* text;
            int view;
            int items;
            COLORREF colour; // CLR_DEFAULT: the painter's
        };
        const std::vector<Group> first = { Group { "Network", SCBV_LARGEICONS, 9, CLR_DEFAULT },
            Group { "Transfer", SCBV_SMALLICONS, 14, CLR_DEFAULT },
            Group { "Devices", SCBV_LARGEICONS, 3, RGB(70, 110, 150) },
            Group { "Reports", SCBV_LARGEICONS, 2, CLR_DEFAULT } };
        const std::vector<Group> second = { Group { "Favourites", SCBV_LARGEICONS, 2, CLR_DEFAULT },
            Group { "Dark", SCBV_SMALLICONS, 3, RGB(30, 30, 40) } };
        for (CUIShortcutBar* pBar : { &m_wndBar, &m_wndSecond }) {
            pBar->SetBarStyle(dwStyle);
            pBar->SetImageList(&m_headerImages);
            for (const Group& g : pBar == &m_wndBar ? first : second) {
                ShortcutGroupInfo info {};
                info.uMask = SCBGI_TEXT | SCBGI_VIEW | SCBGI_IMAGE;
                info.pszText = const_cast<char*>(g.text);
                info.cchText = static_cast<int>(strlen(g.text));
                info.iView = g.view;
                info.iImage = image % static_cast<int>(kIcons.size());
                const UINT group = pBar->InsertGroup(&info);
                if (g.colour != CLR_DEFAULT) {
                    pBar->SetGroupBkColor(group, g.colour);
                    pBar->SetGroupTextColor(group, RGB(255, 255, 255));
                }
                CUISHBListCtrl* pList = pBar->GetGroupListCtrl(group);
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
            pBar->ExpandGroup(pBar->FindGroupByOrder(0));
        }
        m_wndLast.Create("Click an item.", WS_CHILD | WS_VISIBLE, CRect(210, 14, 540, 34), this, 202);
        return 0;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* pBlock = reinterpret_cast<ShortcutBarNotifyBlock*>(lParam);
        CUIShortcutBar* pBar = pBlock->hdr.hwndFrom == m_wndBar.m_hWnd ? &m_wndBar
            : pBlock->hdr.hwndFrom == m_wndSecond.m_hWnd                ? &m_wndSecond
                                                                        : nullptr;
        if (pBar == nullptr)
            return CFrameWnd::OnNotify(wParam, lParam, pResult);
        *pResult = 0;
        if (pBlock->hdr.code == SCBN_GETITEMINFOTIP) {
            auto* pTip = reinterpret_cast<InfoTipBlock*>(pBlock->lParam);
            snprintf(pTip->szText, sizeof pTip->szText, "%s: item %d",
                static_cast<LPCSTR>(pBar->GetGroupText(pBlock->hGroup)), pBlock->iItem + 1);
        } else if (pBlock->hdr.code == SCBN_GETHEADERINFOTIP) {
            auto* pTip = reinterpret_cast<InfoTipBlock*>(pBlock->lParam);
            snprintf(pTip->szText, sizeof pTip->szText, "Group \"%s\"",
                static_cast<LPCSTR>(pBar->GetGroupText(pBlock->hGroup)));
        } else if (pBlock->hdr.code == SCBN_ACTIVATEITEM) {
            const std::string text = "Activated: " + std::string(pBar->GetGroupText(pBlock->hGroup))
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
    { VK_F2, "shortcut bar: groups that expand, reorder and rename, icon lists that scroll, show tips and drag items",
        &Open, true });

} // namespace
