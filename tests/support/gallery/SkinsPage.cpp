// The gallery's skins page (Shift+F6): a frame of a skinned application with the colour status bar (the program's seven
// panes, one in a colour of its own, one holding a progress control) and a skinned scroll view that shows the
// current skin's colours and frame buttons. Its Skin menu switches the frame live between "Classic", "Office XP"
// and "Office 2003", turns the stand-in visual style on and off, and changes the highlight colour, so every window
// can be seen following at once. The page runs its own loop until the frame is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/CmdUI.h"
#include "afx/CreateContext.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/ProgressCtrl.h"
#include "afx/WinThread.h"
#include "resources/resource.h"
#include "uikit/skins/SkinnedScrollView.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/skins/UIStatusBar.h"
#include "win/menu.h"
#include "win/sysparams.h"

#include <iterator>
#include "win/uxtheme.h"
#include "win/win32.h"


namespace gallery {

CUISkinnedApp& SkinnedApp()
{
    // The theme module must exist when "Office 2003" loads it, so the stand-in is switched on once before the
    // skins are built and off again; the skins page's menu turns it on and off from then on.
    static CUISkinnedApp* const app = [] {
        win::SetFakeTheme(true, win::FakeTheme { RGB(49, 106, 197), RGB(0, 84, 227) });
        win::SetFakeTheme(false);
        auto* made = new CUISkinnedApp;
        // What the pages keep (customised bars and menus) goes to the gallery's own profile.
        made->SetRegistryKey("Veltrane Gallery");
        return made;
    }();
    return *app;
}

bool RunFrameLoop(HWND frame, int* exitCode)
{
    // Its WM_NCDESTROY posts the quit message, which ends this loop only.
    MSG msg {};
    for (;;) {
        AfxRunIdlePass();
        if (::GetMessage(&msg, nullptr, 0, 0) <= 0)
            break;
        AfxPumpRetrievedMessage(msg);
        if (!::IsWindow(frame)) {
            // The frame is gone: a quit message its destruction posted was this loop's, not the gallery's.
            ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
            return false;
        }
    }
    *exitCode = static_cast<int>(msg.wParam);
    return ::IsWindow(frame) != FALSE;
}

namespace {
// The Skin menu's skins, in its order.
constexpr const char* kSkinNames[] = { "Classic", "Office XP", "Office 2003" };
} // namespace

void ChooseSkin(UINT index)
{
    if (index < std::size(kSkinNames))
        SkinnedApp().SetCurrentSkin(kSkinNames[index]);
}

bool IsCurrentSkin(UINT index)
{
    const CSkin* pSkin = SkinnedApp().GetCurrentSkin();
    return pSkin != nullptr && index < std::size(kSkinNames) && pSkin->GetName() == kSkinNames[index];
}

void RunSkinnedFramePage(HWND frame)
{
    int exitCode = 0;
    const bool galleryEnding = RunFrameLoop(frame, &exitCode);
    SkinnedApp().m_pMainWnd = nullptr; // the object went with its window, or is about to
    SkinnedApp().SetCurrentSkin("Office XP");
    if (galleryEnding) {
        ::DestroyWindow(frame);
        ::PostQuitMessage(exitCode);
    }
}

HMENU BuildSkinMenu(UINT firstSkinId, UINT themeId, UINT highlightId, UINT closeId)
{
    HMENU skin = ::CreatePopupMenu();
    ::AppendMenu(skin, MF_STRING, firstSkinId, "&Classic");
    ::AppendMenu(skin, MF_STRING, firstSkinId + 1, "Office &XP");
    ::AppendMenu(skin, MF_STRING, firstSkinId + 2, "Office &2003");
    ::AppendMenu(skin, MF_SEPARATOR, 0, nullptr);
    if (themeId != 0) {
        ::AppendMenu(skin, MF_STRING, themeId, "&Visual style (stand-in theme)");
        ::AppendMenu(skin, MF_STRING, highlightId, "Green &highlight colour");
        ::AppendMenu(skin, MF_SEPARATOR, 0, nullptr);
    }
    ::AppendMenu(skin, MF_STRING, closeId, "Close the pag&e");
    HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(skin), "&Skin");
    return bar;
}

} // namespace gallery

namespace {

using gallery::SkinnedApp;

constexpr UINT ID_SKIN_CLASSIC = 33811;
constexpr UINT ID_SKIN_XP = 33812;
constexpr UINT ID_SKIN_2003 = 33813;
constexpr UINT ID_SKIN_THEME = 33814;
constexpr UINT ID_SKIN_HIGHLIGHT = 33815;
constexpr UINT ID_SKIN_CLOSE = 33816;
constexpr win::FakeTheme kThemeColours { RGB(49, 106, 197), RGB(0, 84, 227) };
constexpr COLORREF kOtherHighlight = RGB(0, 128, 64);

bool g_themeOn = false;
COLORREF g_savedHighlight = CLR_INVALID; // the highlight colour before the page changed it

CString CurrentSkinName()
{
    const CSkin* pSkin = SkinnedApp().GetCurrentSkin();
    return pSkin != nullptr ? pSkin->GetName() : CString();
}

// The skin's colours as named swatches, and its frame buttons (hot under the cursor, pressed while the button is
// held), so a change of skin, theme or system colour shows in them too.
class CSkinsView : public CSkinnedScrollView {
    DECLARE_DYNCREATE(CSkinsView)
public:
    static constexpr int kRow = 20;

    void OnInitialUpdate() override
    {
        SetScrollSizes(MM_TEXT, CSize(560, 24 + 18 * kRow + 8));
        CSkinnedScrollView::OnInitialUpdate();
    }

    // Frame buttons beside the title: their rectangles in window coordinates, as the painters take them.
    CRect ButtonRect(int i)
    {
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        CRect window;
        GetWindowRect(&window);
        const int left = 330 + i * 30;
        CRect button(left, 2, left + 22, 22);
        button.OffsetRect(client.left - window.left, client.top - window.top);
        return button;
    }

    void OnDraw(CDC* pDC) override
    {
        pDC->SetBkMode(TRANSPARENT);
        CSkin* pSkin = SkinnedApp().GetCurrentSkin();
        auto* pScheme = dynamic_cast<CSkinColorScheme*>(pSkin);
        CString title = "Skin: " + CurrentSkinName() + (g_themeOn ? "   (visual style on)" : "");
        pDC->TextOut(8, 4, title);
        if (pScheme == nullptr) {
            pDC->TextOut(8, 4 + kRow, CString("Plain system colours: the platform's own look."));
            return;
        }
        CSkinColorScheme& s = *pScheme;
        const struct {
            const char* name;
            COLORREF colour;
        } colours[] = {
            { "Hot item", s.GetHotItemColor() }, { "Checked item", s.GetCheckedItemColor() },
            { "Pressed item", s.GetPressedItemColor() }, { "Hot item border", s.GetHotItemBorderColor() },
            { "Menu background", s.GetMenuBackgroundColor() }, { "Menu border", s.GetMenuBorderColor() },
            { "Tool-bar background", s.GetToolbarBackgroundColor() }, { "Face", s.GetFaceColor() },
            { "Inactive tab text", s.GetInactiveTabTextColor() }, { "Separator", s.GetSeparatorColor() },
            { "Border", s.GetBorderColor() }, { "Gripper", s.GetGripperColor() },
            { "Mini-frame caption", s.GetMiniFrameCaptionColor() },
            { "Mini-frame caption text", s.GetMiniFrameCaptionTextColor() },
            { "Mini-frame border", s.GetMiniFrameBorderColor() },
            { "Mini-frame inner border", s.GetMiniFrameInnerBorderColor() },
            { "Disabled text", s.GetDisabledTextColor() }, { "Menu disabled text", s.GetMenuDisabledTextColor() },
        };
        int y = 24;
        for (const auto& c : colours) {
            CBrush brush(c.colour);
            CBrush* pOld = pDC->SelectObject(&brush);
            pDC->Rectangle(8, y + 2, 48, y + kRow - 2);
            pDC->SelectObject(pOld);
            CString text;
            text.Format("%s  RGB(%d, %d, %d)", c.name, GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour));
            pDC->TextOut(56, y + 3, text);
            y += kRow;
        }
        // Close, maximise, restore; then close with the second flag and tinted. A window DC draws in the
        // coordinates the painters take.
        CWindowDC windowDC(this);
        const UINT states[] = { DFCS_CAPTIONCLOSE, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE };
        for (int i = 0; i < 5; ++i)
            s.DrawFrameButton(&windowDC, ButtonRect(i), states[i % 3], i == 4, i == 3, s.GetFaceColor(), this);
    }

    afx_msg void OnMouseMove(UINT, CPoint) { InvalidateButtons(); }
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        SetCapture();
        InvalidateButtons();
    }
    afx_msg void OnLButtonUp(UINT, CPoint)
    {
        if (GetCapture() == this)
            ::ReleaseCapture();
        InvalidateButtons();
    }

    void InvalidateButtons()
    {
        CRect buttons(320, 0, 330 + 5 * 30, 24);
        InvalidateRect(&buttons, FALSE);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSkinsView, CScrollView)
BEGIN_MESSAGE_MAP(CSkinsView, CScrollView)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

// Every window hears of the change and repaints, as when the user picks other colours.
void ToggleHighlight()
{
    const INT element = COLOR_HIGHLIGHT;
    if (g_savedHighlight == CLR_INVALID) {
        g_savedHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
        ::SetSysColors(1, &element, &kOtherHighlight);
    } else {
        ::SetSysColors(1, &element, &g_savedHighlight);
        g_savedHighlight = CLR_INVALID;
    }
}

class CSkinsFrame : public CFrameWnd {
public:
    CUIStatusBar m_wndStatusBar;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The program's seven panes.
        static const UINT indicators[] = { ID_SEPARATOR, ID_INDICATOR_CHANNEL, ID_INDICATOR_TARGET,
            ID_INDICATOR_STATE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL };
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 7))
            return -1;
        m_wndStatusBar.SetPaneText(0, "Caps Lock, Num Lock and Scroll Lock light their panes",
            ::GetSysColor(COLOR_BTNTEXT), TRUE);
        m_wndStatusBar.SetPaneText(1, "System Channel", RGB(192, 0, 0), TRUE);
        m_wndStatusBar.SetPaneProgress(2, TRUE);
        return 0;
    }
    afx_msg void OnSkin(UINT nID)
    {
        gallery::ChooseSkin(nID - ID_SKIN_CLASSIC);
    }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_SKIN_CLASSIC));
    }
    afx_msg void OnTheme()
    {
        g_themeOn = !g_themeOn;
        win::SetFakeTheme(g_themeOn, kThemeColours);
        SkinnedApp().SetCurrentSkin(CurrentSkinName()); // every window again, with the colours now in force
    }
    afx_msg void OnUpdateTheme(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_themeOn); }
    afx_msg void OnHighlight() { ToggleHighlight(); }
    afx_msg void OnUpdateHighlight(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_savedHighlight != CLR_INVALID); }
    afx_msg void OnPageClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSkinsFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_SKIN_CLASSIC, ID_SKIN_2003, &CSkinsFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SKIN_CLASSIC, ID_SKIN_2003, &CSkinsFrame::OnUpdateSkin)
    ON_COMMAND(ID_SKIN_THEME, &CSkinsFrame::OnTheme)
    ON_UPDATE_COMMAND_UI(ID_SKIN_THEME, &CSkinsFrame::OnUpdateTheme)
    ON_COMMAND(ID_SKIN_HIGHLIGHT, &CSkinsFrame::OnHighlight)
    ON_UPDATE_COMMAND_UI(ID_SKIN_HIGHLIGHT, &CSkinsFrame::OnUpdateHighlight)
    ON_COMMAND(ID_SKIN_CLOSE, &CSkinsFrame::OnPageClose)
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // open already
    auto* pFrame = new CSkinsFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSkinsView);
    if (!pFrame->Create(nullptr, "Skins page", WS_OVERLAPPEDWINDOW, CRect(20, 40, 1250, 620), nullptr, nullptr, 0,
            &context))
        return; // the frame deleted itself
    ::SetMenu(pFrame->m_hWnd, gallery::BuildSkinMenu(ID_SKIN_CLASSIC, ID_SKIN_THEME, ID_SKIN_HIGHLIGHT, ID_SKIN_CLOSE));
    app.m_pMainWnd = pFrame; // the re-skin pass starts from the main window
    pFrame->InitialUpdateFrame(nullptr, TRUE);
    if (CProgressCtrl* pProgress = pFrame->m_wndStatusBar.GetPaneProgressCtrl(2))
        pProgress->SetPos(60);

    const HWND frame = pFrame->m_hWnd;
    int exitCode = 0;
    const bool galleryEnding = gallery::RunFrameLoop(frame, &exitCode);
    if (!galleryEnding)
        app.m_pMainWnd = nullptr; // the object went with its window
    // The colours, the theme and the skin go back as they were.
    if (g_savedHighlight != CLR_INVALID)
        ToggleHighlight();
    g_themeOn = false;
    win::SetFakeTheme(false);
    app.SetCurrentSkin("Office XP");
    // The gallery itself is ending: the frame goes quietly and the gallery's loop gets its quit message.
    if (galleryEnding) {
        app.m_pMainWnd = nullptr;
        ::DestroyWindow(frame);
        ::PostQuitMessage(exitCode);
    }
}

const bool registered = gallery::RegisterPage(
    { VK_F6, "skins: Classic, Office XP and Office 2003 on a status bar and a view, live", &Open, true });

} // namespace
