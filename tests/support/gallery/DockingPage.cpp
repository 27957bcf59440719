// The gallery's docking page (Shift+F11): a size-docking frame with sizing dock bars on its four sides, so resizable
// bars dock on every side, share rows, are resized by their splitters, maximised in their row, dragged by their
// captions between sides and stacked into tabs (dropped on a dock bar's bottom band), and floated with Ctrl held
// into resizable floating frames (border, caption drag, "&Hide" system menu); a size tool bar at the bottom wraps its buttons as it is resized. The Skin menu switches
// the skin live. The page runs its own loop until the frame is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/CmdUI.h"
#include "afx/FrameWnd.h"
#include "resources/resource.h"
#include "uikit/docking/UIFrameWndSizeDock.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/docking/UISizeToolBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/menu.h"
#include "win/win32.h"

namespace {

constexpr UINT ID_DOCKING_CLASSIC = 33861;
constexpr UINT ID_DOCKING_CLOSE = 33864;
class CDockingFrame : public CUIFrameWndSizeDock {
public:
    int m_nBars = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CUIFrameWndSizeDock::OnCreate(lpcs) == -1)
            return -1;
        const CString face = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        auto* pView = new CWnd;
        pView->CreateEx(WS_EX_CLIENTEDGE, face, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this,
            AFX_IDW_PANE_FIRST);
        EnableSizeDocking(CBRS_ALIGN_ANY);
        return 0;
    }
    // A resizable bar with an edit box as its client, docked at a side (a new row or the row of a rectangle).
    CUISizeControlBar* AddBar(const char* title, UINT side, CSize size, const RECT* at = nullptr)
    {
        auto* pBar = new CUISizeControlBar(SBS_CONTEXTMENU);
        pBar->m_bAutoDelete = TRUE;
        const bool across = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
        if (!pBar->Create(this, title, 0xE900 + static_cast<UINT>(++m_nBars), WS_CHILD | WS_VISIBLE | CBRS_TOP,
                across ? CRect(0, 0, size.cx, size.cy) : CRect(0, 0, size.cy, size.cx))) {
            delete pBar;
            return nullptr;
        }
        auto* pEdit = new CWnd;
        pEdit->CreateEx(WS_EX_CLIENTEDGE, "EDIT", title, WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(4, 4, 120, 60),
            pBar, 1);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(pBar, side, at);
        RecalcLayout();
        return pBar;
    }
    // Beside (after) a docked bar in its row.
    CUISizeControlBar* AddBeside(CUISizeControlBar* pBar, const char* title, UINT side, CSize size)
    {
        if (pBar == nullptr)
            return AddBar(title, side, size);
        CRect r;
        pBar->GetWindowRect(&r);
        const bool across = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
        const CRect at = across ? CRect(r.right + 4, r.top, r.right + 4 + size.cx, r.top + size.cy)
                                : CRect(r.left, r.bottom + 4, r.left + size.cy, r.bottom + 4 + size.cx);
        return AddBar(title, side, size, &at);
    }
    afx_msg void OnSkin(UINT nID)
    {
        gallery::ChooseSkin(nID - ID_DOCKING_CLASSIC);
        RecalcLayout();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_DOCKING_CLASSIC));
    }
    afx_msg void OnPageClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDockingFrame, CUIFrameWndSizeDock)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_DOCKING_CLASSIC, ID_DOCKING_CLASSIC + 2, &CDockingFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DOCKING_CLASSIC, ID_DOCKING_CLASSIC + 2, &CDockingFrame::OnUpdateSkin)
    ON_COMMAND(ID_DOCKING_CLOSE, &CDockingFrame::OnPageClose)
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = gallery::SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // a skinned page is open already
    auto* pFrame = new CDockingFrame;
    if (!pFrame->Create(nullptr, "Docking page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(30, 40, 1010, 700)))
        return; // the frame deleted itself
    ::SetMenu(pFrame->m_hWnd, gallery::BuildSkinMenu(ID_DOCKING_CLASSIC, 0, 0, ID_DOCKING_CLOSE));
    app.m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    CUISizeControlBar* pDevices = pFrame->AddBar("Devices", AFX_IDW_DOCKBAR_LEFT, CSize(220, 180));
    pFrame->AddBeside(pDevices, "Properties", AFX_IDW_DOCKBAR_LEFT, CSize(220, 180));
    CUISizeControlBar* pMonitor = pFrame->AddBar("Monitor", AFX_IDW_DOCKBAR_TOP, CSize(300, 110));
    pFrame->AddBeside(pMonitor, "Output", AFX_IDW_DOCKBAR_TOP, CSize(300, 110));
    pFrame->AddBar("Watch", AFX_IDW_DOCKBAR_RIGHT, CSize(300, 170));
    auto* pTools = new CUISizeToolBar(0);
    pTools->m_bAutoDelete = TRUE;
    if (pTools->Create(pFrame, "Tools", 0xE980, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 300, 60))) {
        pTools->LoadToolBar(IDR_MAINFRAME);
        pTools->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->DockControlBar(pTools, AFX_IDW_DOCKBAR_BOTTOM);
    } else {
        delete pTools;
    }
    pFrame->RecalcLayout();
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);

    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

const bool registered = gallery::RegisterPage(
    { VK_F11, "docking: resizable bars on every side, rows, splitters, maximise, tabs, a size tool bar", &Open, true });

} // namespace
