// The gallery's docking page (Shift+F11): an MDI size-docking frame with sizing dock bars on its four sides, so resizable
// bars dock on every side, share rows, are resized by their splitters, maximised in their row, dragged by their
// captions between sides and stacked into tabs (dropped on a dock bar's bottom band), floated with Ctrl held into
// resizable floating frames (border, caption drag, "&Hide" system menu) or, from their context menu, into float
// windows inside the MDI client; a size tool bar at the bottom wraps its buttons as it is resized. The Skin menu
// switches the skin live. Between the bars the MDI client holds documents (the Window menu opens, arranges and lists
// them; Ctrl+F6 and Ctrl+F4 go to the next and close), each of which docks into a bar through "Dock window" and
// back. The page runs its own loop until the frame is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/CmdUI.h"
#include "afx/FrameWnd.h"
#include "afx/Dc.h"
#include "afx/MDIFrameWnd.h"
#include "afx/View.h"
#include "resources/resource.h"
#include "uikit/docking/UIMDIChildWndSizeDock.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/docking/UISizeToolBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/menu.h"
#include "win/win32.h"

#include <string>

namespace {

constexpr UINT ID_DOCKING_CLASSIC = 33861;
constexpr UINT ID_DOCKING_CLOSE = 33864;
constexpr UINT ID_DOCKING_NEW_DOCUMENT = 33865;

// The view of a document window: its title and what to try.
class CDocumentView : public CView {
public:
    void OnDraw(CDC* pDC) override
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
        CString text;
        GetWindowText(text);
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(8, 8, text);
        pDC->TextOut(8, 28, "A document window: drag, size, maximise it;");
        pDC->TextOut(8, 48, "\"Dock window\" in its system or context menu docks it.");
    }
};

// A document window of the page: a docked-capable child whose pane is a view.
class CDocumentChild : public CUIMDIChildWndSizeDock {
public:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CUIMDIChildWndSizeDock::OnCreate(lpcs) == -1)
            return -1;
        auto* pView = new CDocumentView;
        CString text;
        GetWindowText(text);
        if (!pView->Create(nullptr, text, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST)) {
            return -1; // the view deleted itself
        }
        SetActiveView(pView, FALSE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDocumentChild, CUIMDIChildWndSizeDock)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CDockingFrame : public CUIMDIFrameWndSizeDock {
public:
    int m_nBars = 0;
    int m_nDocuments = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CUIMDIFrameWndSizeDock::OnCreate(lpcs) == -1)
            return -1;
        EnableSizeDocking(CBRS_ALIGN_ANY);
        return 0;
    }
    afx_msg void OnNewDocument()
    {
        auto* pChild = new CDocumentChild;
        const std::string title = "Document " + std::to_string(++m_nDocuments);
        pChild->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rectDefault, this);
    }
    // A resizable bar with an edit box as its client, docked at a side (a new row or the row of a rectangle).
    CUISizeControlBar* AddBar(const char* title, UINT side, CSize size, const RECT* at = nullptr)
    {
        auto* pBar = new CUISizeControlBar(SBS_CONTEXTMENU | SBS_MDIFLOAT);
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
BEGIN_MESSAGE_MAP(CDockingFrame, CUIMDIFrameWndSizeDock)
    ON_WM_CREATE()
    ON_COMMAND(ID_DOCKING_NEW_DOCUMENT, &CDockingFrame::OnNewDocument)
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
    const HMENU bar = gallery::BuildSkinMenu(ID_DOCKING_CLASSIC, 0, 0, ID_DOCKING_CLOSE);
    const HMENU window = ::CreatePopupMenu();
    ::AppendMenu(window, MF_STRING, ID_DOCKING_NEW_DOCUMENT, "New &Document");
    ::AppendMenu(window, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(window, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    ::AppendMenu(window, MF_STRING, ID_WINDOW_TILE_HORZ, "Tile &Horizontally");
    ::AppendMenu(window, MF_STRING, ID_WINDOW_TILE_VERT, "Tile &Vertically");
    ::AppendMenu(window, MF_STRING, ID_WINDOW_ARRANGE, "&Arrange Icons");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
    pFrame->m_hMenuDefault = bar;
    pFrame->MDISetMenu(bar, window);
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
    for (int i = 0; i < 3; ++i)
        pFrame->OnNewDocument();
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);

    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

const bool registered = gallery::RegisterPage(
    { VK_F11, "docking: resizable bars on every side, rows, splitters, maximise, tabs, a size tool bar, MDI documents",
        &Open, true });

} // namespace
