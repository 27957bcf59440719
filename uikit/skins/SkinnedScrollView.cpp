/*
 * Lets the framework process each message first and then has the skin's view painter adjust the
 * client rectangle or draw the border on top of that result.
 */
#include "afx/afx.h"

#include "uikit/skins/SkinnedScrollView.h"

#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/ViewSkin.h"

CSkinnedScrollView::CSkinnedScrollView() = default;

CSkinnedScrollView::~CSkinnedScrollView()
{
    // Deletes just the view's private painter; one supplied by a skin belongs to that skin.
    delete m_pClassicSkin;
}

CViewSkin* CSkinnedScrollView::GetViewSkin()
{
    return LookupSkinPainter(&CSkin::GetViewSkin, m_pClassicSkin);
}

LRESULT CSkinnedScrollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CScrollView::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_NCCALCSIZE:
        // With wParam FALSE, lParam points to a single RECT and not to NCCALCSIZE_PARAMS, so the
        // cast below would not hold.
        if (!wParam)
            return 0;
        GetViewSkin()->AdjustClientRect(&reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0], this);
        return result;
    case WM_NCPAINT:
        GetViewSkin()->DrawBorder(this);
        return result;
    default:
        return result;
    }
}
