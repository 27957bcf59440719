// One visual style: its name and its painters. Every skinned control finds its painter through SkinLookup.h.
#pragma once

#include "afx/Map.h"
#include "afx/String.h"

// Painter kinds; each is built with the control family that draws through it.
class CToolBarSkin;
class CMenuSkin;
class CCaptionSkin;
class CTabSkin;
class CShortcutBarSkin;
class CMiniFrameSkin;
class CStatusBarSkin;
class CViewSkin;

// One visual style: its name and its painters, owned by the skin.
class CSkin {
public:
    CSkin();
    virtual ~CSkin();
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    CString GetName() const { return m_strName; }
    CToolBarSkin* GetToolbarSkin() const { return m_pToolbarSkin; }
    CMenuSkin* GetMenuSkin() const { return m_pMenuSkin; }
    CCaptionSkin* GetCaptionSkin() const { return m_pCaptionSkin; }
    CTabSkin* GetTabSkin() const { return m_pTabSkin; }
    CShortcutBarSkin* GetShortcutBarSkin() const { return m_pShortcutBarSkin; }
    CMiniFrameSkin* GetMiniFrameSkin() const { return m_pMiniFrameSkin; }
    CStatusBarSkin* GetStatusBarSkin() const { return m_pStatusBarSkin; }
    CViewSkin* GetViewSkin() const { return m_pViewSkin; }

protected:
    CString m_strName;
    // The nine painter slots, in this order. A slot whose painter class is not built yet stays empty; a control
    // then paints with its own Classic painter.
    CToolBarSkin* m_pToolbarSkin = nullptr;
    CMenuSkin* m_pMenuSkin = nullptr;
    CToolBarSkin* m_pSecondToolbarSkin = nullptr; // filled by every skin, read by no control
    CCaptionSkin* m_pCaptionSkin = nullptr;
    CTabSkin* m_pTabSkin = nullptr;
    CShortcutBarSkin* m_pShortcutBarSkin = nullptr;
    CMiniFrameSkin* m_pMiniFrameSkin = nullptr;
    CStatusBarSkin* m_pStatusBarSkin = nullptr;
    CViewSkin* m_pViewSkin = nullptr;
    CMapStringToString m_properties;
};
