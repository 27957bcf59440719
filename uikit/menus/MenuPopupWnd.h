// The windows a bitmap menu uses besides the system's popup-menu windows: the small hook window laid over the
// tool-bar button a popup drops from (the menu painter draws the joint on it), and a window that shows a bitmap
// menu itself with the mouse side of menu customisation.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Wnd.h"

#include <vector>

class CToolBar;
class CUIBitmapMenu;

// Side flags of a popup against its button.
constexpr int kPopupBelow = 1;
constexpr int kPopupRight = 2;
constexpr int kPopupLeft = 4;
constexpr int kPopupAbove = 8;

class CMenuPopupHookWnd : public CWnd {
public:
    CMenuPopupHookWnd(CToolBar* pBar, int nButton, int nSide) : m_pBar(pBar), m_nButton(nButton), m_nSide(nSide) { }

    CToolBar* GetToolBar() const { return m_pBar; }
    int GetButtonIndex() const { return m_nButton; }
    int GetSide() const { return m_nSide; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CToolBar* m_pBar;
    int m_nButton;
    int m_nSide;
};
