/*
 * Builds a strip of push buttons at the top of a frame and ties them to the frame's command
 * routing. One table drives both the creation of the buttons and their idle-time enabling. Clicks
 * are forwarded to the frame as ordinary commands, and the frame's layout pass gives the bar its
 * place.
 */
#include "afx/PreviewBar.h"

#include "afx/CmdUI.h"
#include "afx/FrameWnd.h"
#include "afx/View.h"
#include "win/controls.h"
#include "win/image.h"
#include "win/sysparams.h"

IMPLEMENT_DYNAMIC(CPreviewBar, CWnd)

BEGIN_MESSAGE_MAP(CPreviewBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, &CPreviewBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CPreviewBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

struct PreviewButton {
    UINT id;
    const char* text;
    int width;
};

// Order here is order on screen, left to right; the widths are in pixels.
constexpr PreviewButton kButtons[] = {
    { ID_PREVIEW_PRINT, "&Print...", 64 },
    { ID_PREVIEW_NEXT, "&Next Page", 72 },
    { ID_PREVIEW_PREV, "Pre&v Page", 72 },
    { ID_PREVIEW_NUMPAGE, "&Two Page", 72 },
    { ID_PREVIEW_ZOOMIN, "Zoom &In", 64 },
    { ID_PREVIEW_ZOOMOUT, "Zoom &Out", 64 },
    { ID_PREVIEW_CLOSE, "&Close", 56 },
};

} // namespace

BOOL CPreviewBar::Create(CFrameWnd* pFrame)
{
    m_pFrame = pFrame;
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    // The width of 0 is a placeholder, since OnSizeParent sets the real rectangle during the
    // frame's layout.
    if (!CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, kHeight), pFrame,
            AFX_IDW_PREVIEW_BAR))
        return FALSE;
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    int x = 4;
    for (const PreviewButton& b : kButtons) {
        HWND button = ::CreateWindowEx(0, "Button", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 3, b.width,
            kHeight - 6, m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(b.id)), nullptr, nullptr);
        if (button)
            ::SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // Leaves 4 pixels between buttons: the first stands at 4 and is 64 wide, so the second
        // starts at 72.
        x += b.width + 4;
    }
    return TRUE;
}

// The bar must be allocated with new, and no pointer to it may be used once its window is
// destroyed.
void CPreviewBar::PostNcDestroy() { delete this; }

BOOL CPreviewBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The buttons' commands belong to the preview view, first on the frame's route. A clicked button took the
    // focus; the keys go back to the view, which scrolls and turns the pages with them.
    if (m_pFrame && HIWORD(wParam) == BN_CLICKED) {
        // Posted rather than sent, so a command that destroys the bar runs after this handler has
        // returned. The zero high word and lParam make it look like a menu command.
        m_pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
        if (CView* pView = m_pFrame->GetActiveView())
            pView->SetFocus();
    }
    (void)lParam;
    return TRUE;
}

LRESULT CPreviewBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar takes no space from the layout.
    if (!layout || !(GetStyle() & WS_VISIBLE))
        return 0;
    RECT rect = layout->rect;
    rect.bottom = rect.top + kHeight;
    // Takes the strip off the top of the remaining area, so windows laid out later start below the
    // bar.
    layout->rect.top += kHeight;
    layout->sizeTotal.cy += kHeight;
    AfxRepositionWindow(layout, m_hWnd, &rect);
    return 0;
}

LRESULT CPreviewBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!m_pFrame)
        return 0;
    for (const PreviewButton& b : kButtons) {
        CCmdUI state;
        state.m_nID = b.id;
        // Gives the command handler the actual button to enable, disable or relabel.
        state.m_pOther = CWnd::FromHandle(::GetDlgItem(m_hWnd, static_cast<int>(b.id)));
        state.DoUpdate(m_pFrame, static_cast<BOOL>(wParam));
    }
    return 0;
}
