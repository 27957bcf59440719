// The skinned application base and its skin registry. Every skinned control asks the application's current skin
// for its painter at each paint; the three skins of the library are registered when the application object is
// constructed and "Office XP" is made current.
#pragma once

#include "afx/Map.h"
#include "afx/String.h"
#include "afx/WinApp.h"

#include "uikit/skins/Skins.h"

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
