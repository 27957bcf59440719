// The skinned application base and its skin registry. Every skinned control asks the application's current skin
// for its painter at each paint; the three skins of the library are registered when the application object is
// constructed and "Office XP" is made current.
#pragma once

#include "afx/Map.h"
#include "afx/String.h"
#include "afx/WinApp.h"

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
    // The nine painter slots, in this order. They stay empty until the painter classes exist; a skinned control
    // then draws as its framework base does.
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

class CSkinClassic : public CSkin {
public:
    CSkinClassic();
};

class CSkinXP : public virtual CSkin {
public:
    CSkinXP();
};

class CSkin2003 : public CSkinXP {
public:
    CSkin2003();
};

class CUISkinnedApp : public CWinApp {
    DECLARE_DYNCREATE(CUISkinnedApp)
public:
    CUISkinnedApp();
    ~CUISkinnedApp() override;

    // The map owns the skin from now on; a skin of the same name is replaced in the map.
    void AddSkin(CSkin* pSkin);
    CSkin* GetCurrentSkin() const { return m_pCurrentSkin; }
    // FALSE, and no current skin, when no skin has that name; otherwise the skin is current and the main window's
    // tree is redrawn with it.
    BOOL SetCurrentSkin(const CString& strName);
    const CMapStringToPtr& GetSkins() const { return m_skins; }

    void ApplySkinToWindow(CWnd* pWnd);
    void ApplySkinToFloatingFrames(CWnd* pMainWnd);

private:
    CMapStringToPtr m_skins;
    CSkin* m_pCurrentSkin = nullptr;
};
