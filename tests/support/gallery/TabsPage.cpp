// The gallery's tabs page (Shift+F8): skinned tab controls under the current skin -- one with more tabs than fit,
// so that its scroll arrows show and light up under the mouse, one with its tabs below -- a 3-D tab view container
// whose pages switch by mouse and keyboard, and a skinned spin control on its own. Its Skin menu switches between
// "Classic", "Office XP" and "Office 2003" live. The page runs its own loop until the frame is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/CmdUI.h"
#include "afx/Edit.h"
#include "afx/FrameWnd.h"
#include "afx/Static.h"
#include "afx/WinThread.h"
#include "uikit/skinnedcontrols/UISkinnedTabCtrl.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/menu.h"
#include "win/win32.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_TABS_CLASSIC = 33831;
constexpr UINT ID_TABS_XP = 33832;
constexpr UINT ID_TABS_2003 = 33833;
constexpr UINT ID_TABS_CLOSE = 33834;
// A container page: a caption and an edit field, so that Tab can be seen entering the page.
class CPage : public CWnd {
public:
    CStatic m_caption;
    CEdit m_edit;
    BOOL Make(CWnd* pParent, const std::string& title)
    {
        const CString face = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        if (!CreateEx(WS_EX_CONTROLPARENT, face, title.c_str(), WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 10, 10),
                pParent, 0))
            return FALSE;
        m_caption.Create(("This is " + title + ".").c_str(), WS_CHILD | WS_VISIBLE, CRect(12, 12, 300, 32), this, 2);
        m_edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(12, 40, 260, 62),
            this, 1);
        return TRUE;
    }
    void PostNcDestroy() override { delete this; }
    afx_msg void OnSetFocus(CWnd*) { m_edit.SetFocus(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPage, CWnd)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

class CTabsFrame : public CFrameWnd {
public:
    CUISkinnedTabCtrl m_wndMany;
    CUISkinnedTabCtrl m_wndBelow;
    CUI3DTabViewContainer* m_pContainer = nullptr;
    CUISkinnedSpinCtrl m_wndSpin;
    CEdit m_wndBuddy;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        m_wndMany.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 450, 150), this, 101);
        for (int i = 0; i < 14; ++i)
            m_wndMany.InsertItem(i, ("Tab number " + std::to_string(i + 1)).c_str());
        m_wndBelow.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_BOTTOM, CRect(470, 10, 800, 150), this, 102);
        for (int i = 0; i < 4; ++i)
            m_wndBelow.InsertItem(i, ("Below " + std::to_string(i + 1)).c_str());

        m_pContainer = new CUI3DTabViewContainer;
        m_pContainer->CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN,
            CRect(10, 170, 450, 400), this, 103);
        m_pContainer->SetMargin(5);
        for (const char* title : { "Inputs", "Outputs", "Diagnostics" }) {
            auto* pPage = new CPage;
            if (pPage->Make(m_pContainer, std::string("the ") + title + " page"))
                m_pContainer->AddPage(pPage, title);
            else
                delete pPage;
        }

        m_wndBuddy.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "5", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(470, 170, 530, 192),
            this, 104);
        m_wndSpin.Create(WS_CHILD | WS_VISIBLE | UDS_HORZ | UDS_SETBUDDYINT, CRect(532, 170, 572, 192), this, 105);
        m_wndSpin.SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_wndBuddy.m_hWnd));
        m_wndSpin.SendMessage(UDM_SETRANGE32, 0, 10);
        m_wndSpin.SendMessage(UDM_SETPOS32, 0, 5);
        return 0;
    }
    afx_msg void OnDestroy()
    {
        if (m_pContainer != nullptr) {
            m_pContainer->DestroyWindow();
            delete m_pContainer;
            m_pContainer = nullptr;
        }
        CFrameWnd::OnDestroy();
    }
    afx_msg void OnSkin(UINT nID)
    {
        gallery::ChooseSkin(nID - ID_TABS_CLASSIC);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_TABS_CLASSIC));
    }
    afx_msg void OnPageClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTabsFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(ID_TABS_CLASSIC, ID_TABS_2003, &CTabsFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TABS_CLASSIC, ID_TABS_2003, &CTabsFrame::OnUpdateSkin)
    ON_COMMAND(ID_TABS_CLOSE, &CTabsFrame::OnPageClose)
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = gallery::SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // this page or the skins page is open already
    auto* pFrame = new CTabsFrame;
    if (!pFrame->Create(nullptr, "Tabs page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(40, 60, 880, 520)))
        return; // the frame deleted itself
    ::SetMenu(pFrame->m_hWnd, gallery::BuildSkinMenu(ID_TABS_CLASSIC, 0, 0, ID_TABS_CLOSE));
    app.m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();

    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

const bool registered = gallery::RegisterPage(
    { VK_F8, "tabs: skinned tab controls, their arrows, a 3-D tab view container and a skinned spin", &Open, true });

} // namespace
