// CUIShortcutBar: a child window stacking a column of group headers, one group expanded at a time with its item
// list below its header. It paints through the current skin's shortcut-bar painter.
#pragma once

#include "afx/Wnd.h"

class CShortcutBarSkin;
class CShortcutBarSkinClassic;

class CUIShortcutBar : public CWnd {
    DECLARE_DYNCREATE(CUIShortcutBar)
public:
    CUIShortcutBar() = default;
    ~CUIShortcutBar() override;

    // The current skin's shortcut-bar painter, else the bar's own Classic painter (null when it cannot be made).
    CShortcutBarSkin* GetShortcutBarSkin();

private:
    CShortcutBarSkinClassic* m_pClassicSkin = nullptr;
};
