#include "afx/afx.h"

#include "uikit/shortcutbar/UISHBListCtrl.h"

#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/ShortcutBarSkin.h"

IMPLEMENT_DYNCREATE(CUISHBListCtrl, CListCtrl)

COLORREF CUISHBListCtrl::GetBkColor() const
{
    if (m_pBar == nullptr)
        return CListCtrl::GetBkColor();
    CShortcutBarSkin* pSkin = m_pBar->GetShortcutBarSkin();
    return pSkin != nullptr ? pSkin->GetGroupBackgroundColor(m_pBar) : CListCtrl::GetBkColor();
}
