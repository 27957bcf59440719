/*
 * Gives each window message to the skin's painter first and falls back to the docking frame when
 * the painter does not take it.
 */
#include "afx/afx.h"

#include "support/uikit/SkinnedMiniFrame.h"

#include "uikit/skins/MiniFrameSkin.h"
#include "uikit/skins/SkinLookup.h"
#include "win/menu.h"

IMPLEMENT_DYNCREATE(CSkinnedMiniFrame, CMiniDockFrameWnd)

CSkinnedMiniFrame::~CSkinnedMiniFrame() { delete m_pPrivate; }

CMiniFrameSkin* CSkinnedMiniFrame::Painter() { return LookupSkinPainter(&CSkin::GetMiniFrameSkin, m_pPrivate); }

LRESULT CSkinnedMiniFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (Painter()->OnFrameMessage(this, message, wParam, &result))
        return result;
    switch (message) {
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCLOSE) {
            const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE);
            // A press on the close box stops here when the painter draws the caption buttons and
            // the system menu has items; otherwise it goes on as a caption press.
            if (Painter()->DrawCaptionButtons(this) && sysMenu != nullptr && ::GetMenuItemCount(sysMenu) > 0)
                return 0;
            wParam = HTCAPTION;
        }
        break;
    default:
        break;
    }
    return CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
}
