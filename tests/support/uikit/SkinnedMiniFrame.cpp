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
    switch (message) {
    case WM_NCPAINT:
        Painter()->OnNcPaint(this);
        return 0;
    case WM_NCACTIVATE:
        return Painter()->OnNcActivate(static_cast<BOOL>(wParam), this);
    case WM_SYSCOMMAND:
        Painter()->DrawCaption(this);
        break;
    case WM_NCMOUSEMOVE:
        Painter()->DrawCaptionButtons(this);
        break;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCLOSE) {
            const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE);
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
