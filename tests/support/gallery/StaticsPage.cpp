// The gallery's statics and bars page (Shift+F10): text-effect statics (turned, extruded, outlined, engraved in a
// dotted border, and one scrolling until the page closes), the library static's three gradients, a hyperlink, two
// resizable bars docked at the left and at the top (its caption vertical) with a splitter between the left bars,
// and a third bar floating in a mini frame drawn by the skin's mini-frame painter. The Skin menu switches the skin
// live. The page runs its own loop until the frame is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/CmdUI.h"
#include "afx/FrameWnd.h"
#include "afx/WinThread.h"
#include "support/uikit/SkinnedMiniFrame.h"
#include "uikit/skinnedcontrols/TextEffectStatic.h"
#include "uikit/skinnedcontrols/UIStaticHyperLink.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/menu.h"
#include "win/win32.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr UINT ID_STATICS_CLASSIC = 33841;
constexpr UINT ID_STATICS_XP = 33842;
constexpr UINT ID_STATICS_2003 = 33843;
constexpr UINT ID_STATICS_CLOSE = 33844;
// The library static's gradient modes have no setter: a page-local subclass sets them.
class CGradientStatic : public CUIStatic {
public:
    void SetGradient(int nMode, COLORREF crColour)
    {
        m_nBackgroundMode = nMode;
        m_crBackground = crColour;
        m_crText = RGB(255, 255, 255);
    }
};

// The pane of statics in the frame's client area.
class CStaticsPane : public CWnd {
public:
    std::vector<std::unique_ptr<CTextEffectStatic>> m_effects;
    CGradientStatic m_gradients[3];
    CUIStaticHyperLink m_link;

    BOOL Make(CWnd* pParent)
    {
        const CString face = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        if (!CreateEx(0, face, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), pParent,
                AFX_IDW_PANE_FIRST))
            return FALSE;
        struct Effect {
            const char* text;
            int depth;
            int escapement;
            CRect rect;
        };
        const Effect effects[] = {
            { "Turned by 30 degrees", 0, 300, CRect(10, 10, 250, 110) },
            { "Extruded", 4, 0, CRect(260, 10, 480, 60) },
            { "Outlined", 0, 0, CRect(260, 70, 480, 120) },
            { "Scrolling along", 0, 0, CRect(10, 130, 480, 170) },
        };
        for (const Effect& e : effects) {
            auto pStatic = std::make_unique<CTextEffectStatic>(e.depth, GM_COMPATIBLE, 1, 4);
            pStatic->Create("", WS_CHILD | WS_VISIBLE | (e.depth == 0 && e.escapement == 0 ? WS_BORDER : 0), e.rect,
                this, 0);
            LOGFONT lf {};
            pStatic->GetLogFont(&lf);
            lf.lfHeight = -22;
            lf.lfWeight = FW_BOLD;
            lf.lfEscapement = e.escapement;
            lf.lfOrientation = e.escapement;
            std::strcpy(lf.lfFaceName, "Arial");
            pStatic->SetLogFont(lf, FALSE);
            pStatic->SetTextColor(RGB(0, 64, 160), FALSE);
            pStatic->SetBkColor(::GetSysColor(COLOR_BTNFACE), FALSE);
            pStatic->SetText(e.text, TRUE);
            m_effects.push_back(std::move(pStatic));
        }
        m_effects[2]->Set3dOutline(TRUE, FALSE, RGB(255, 255, 255), RGB(64, 64, 64), FALSE);
        m_effects[2]->SetDottedBorder(TRUE);
        // Nearly the face colour: the outline finds the strokes where the text differs from the background.
        m_effects[2]->SetTextColor(RGB(200, 196, 188), TRUE);
        m_effects[3]->SetScroll(2, 0, 40);
        m_effects[3]->RestartScrollThread(TRUE);

        const COLORREF colours[] = { RGB(40, 120, 200), RGB(200, 80, 40), RGB(40, 160, 80) };
        for (int i = 0; i < 3; ++i) {
            m_gradients[i].Create(("Gradient mode " + std::to_string(i + 1)).c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER,
                CRect(10, 180 + 30 * i, 480, 204 + 30 * i), this, 0);
            m_gradients[i].SetGradient(i + 1, colours[i]);
        }
        m_link.Create("Open the project's site", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 280, 250, 300), this, 1171);
        m_link.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        m_link.CopyWindowFont();
        m_link.SetLinkAction(CLinkAction::actionOpen, "http://127.0.0.1/", nullptr, nullptr, SW_SHOWNORMAL, 0, nullptr);
        return TRUE;
    }
    void PostNcDestroy() override { delete this; }
};

class CStaticsFrame : public CFrameWnd {
public:
    CUISizeDockBar* m_pLeft = nullptr;
    CUISizeDockBar* m_pTop = nullptr;
    int m_nBars = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        auto* pPane = new CStaticsPane;
        if (!pPane->Make(this))
            delete pPane;
        const DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE;
        m_pLeft = new CUISizeDockBar;
        m_pLeft->Create(this, style | CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT);
        m_pTop = new CUISizeDockBar;
        m_pTop->Create(this, style | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP);
        EnableDocking(CBRS_ALIGN_ANY);
        m_pFloatingFrameClass = RUNTIME_CLASS(CSkinnedMiniFrame);
        return 0;
    }
    // A resizable bar with a list of lines as its client, docked at a side or floating.
    CUISizeControlBar* AddBar(const char* title, UINT side, CSize size, const RECT* at = nullptr)
    {
        auto* pBar = new CUISizeControlBar(0);
        pBar->m_bAutoDelete = TRUE;
        const DWORD align = side == AFX_IDW_DOCKBAR_TOP ? CBRS_TOP : CBRS_LEFT;
        if (!pBar->Create(this, title, 0xE900 + static_cast<UINT>(++m_nBars), WS_CHILD | WS_VISIBLE | align,
                side == AFX_IDW_DOCKBAR_TOP ? CRect(0, 0, size.cx, size.cy) : CRect(0, 0, size.cy, size.cx))) {
            delete pBar;
            return nullptr;
        }
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(pBar, side, at);
        return pBar;
    }
    afx_msg void OnSkin(UINT nID)
    {
        gallery::ChooseSkin(nID - ID_STATICS_CLASSIC);
        RecalcLayout();
        for (CWnd* pWnd : { static_cast<CWnd*>(this), static_cast<CWnd*>(m_pFloating) })
            if (pWnd != nullptr && ::IsWindow(pWnd->m_hWnd))
                pWnd->SetWindowPos(nullptr, 0, 0, 0, 0,
                    SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_STATICS_CLASSIC));
    }
    afx_msg void OnPageClose() { DestroyWindow(); }
    CWnd* m_pFloating = nullptr;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CStaticsFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_STATICS_CLASSIC, ID_STATICS_2003, &CStaticsFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_STATICS_CLASSIC, ID_STATICS_2003, &CStaticsFrame::OnUpdateSkin)
    ON_COMMAND(ID_STATICS_CLOSE, &CStaticsFrame::OnPageClose)
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = gallery::SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // a skinned page is open already
    auto* pFrame = new CStaticsFrame;
    if (!pFrame->Create(nullptr, "Statics and bars page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(30, 40, 1010, 660)))
        return; // the frame deleted itself
    ::SetMenu(pFrame->m_hWnd, gallery::BuildSkinMenu(ID_STATICS_CLASSIC, 0, 0, ID_STATICS_CLOSE));
    app.m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    CUISizeControlBar* pDevices = pFrame->AddBar("Devices", AFX_IDW_DOCKBAR_LEFT, CSize(150, 200));
    pFrame->RecalcLayout();
    if (pDevices != nullptr) {
        CRect below;
        pDevices->GetWindowRect(&below);
        below.OffsetRect(0, below.Height() + 4);
        pFrame->AddBar("Properties", AFX_IDW_DOCKBAR_LEFT, CSize(150, 200), &below);
    }
    pFrame->AddBar("Monitor", AFX_IDW_DOCKBAR_TOP, CSize(300, 90));
    if (CUISizeControlBar* pFloating = pFrame->AddBar("Floating bar", AFX_IDW_DOCKBAR_LEFT, CSize(160, 120))) {
        pFrame->FloatControlBar(pFloating, CPoint(700, 420));
        pFrame->m_pFloating = CWnd::FromHandle(::GetParent(::GetParent(pFloating->m_hWnd)));
    }
    pFrame->RecalcLayout(); // the dock bars' layout records the splitters
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);

    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

const bool registered = gallery::RegisterPage(
    { VK_F10, "statics and bars: text effects, gradients, a link, resizable bars and a floating mini frame", &Open,
        true });

} // namespace
