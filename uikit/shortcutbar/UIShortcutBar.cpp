#include "afx/afx.h"

#include "uikit/shortcutbar/UIShortcutBar.h"

#include "uikit/skins/ShortcutBarSkin.h"
#include "uikit/skins/SkinLookup.h"

IMPLEMENT_DYNCREATE(CUIShortcutBar, CWnd)

CUIShortcutBar::~CUIShortcutBar() { delete m_pClassicSkin; }

CShortcutBarSkin* CUIShortcutBar::GetShortcutBarSkin()
{
    return LookupSkinPainter(&CSkin::GetShortcutBarSkin, m_pClassicSkin);
}
