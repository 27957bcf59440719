// The tool-bar painters: how a skin draws a cool tool bar. "Classic" lets the tool-bar control draw the buttons
// and adds the bar's state colours; the Office painters draw the whole client area themselves into a memory bitmap.
#pragma once

#include "win/commctrl.h"
#include "win/toolbar.h"
#include "afx/Geometry.h"

class CDC;
class CRect;
class CWnd;
class CUICoolToolBar;
class CUIMenuBar;
class CSkinColorScheme;
class CSkin2003;

// WM_NOTIFY code sent to the bar's frame before a painter draws; a receiver that clears bContinue draws itself and
// its lResult becomes the custom-draw result.
constexpr UINT CTBN_CUSTOMDRAW = 0x807B; // the library's own number, apart from the program's command ids

// The block of CTBN_CUSTOMDRAW. It never leaves the process, so the record pointer is pointer-sized.
struct NMCTBCUSTOMDRAW {
    NMHDR hdr;
    NMTBCUSTOMDRAW* pCustomDraw;
    LONG lResult;
    BOOL bContinue;
};

class CToolBarSkin {
public:
    virtual ~CToolBarSkin() = default;

    // rect: the bar's window rectangle at (0, 0); nothing for a floating bar.
    virtual void DrawGripper(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) = 0;
    // pDC: a window DC with the client area excluded.
    virtual void DrawNonClientArea(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) = 0;
    virtual void DrawSeparator(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) = 0;
    virtual void DrawCustomizeFrame(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) = 0;
    virtual void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, CUICoolToolBar* pBar) = 0;
    // Controls hosted in a bar; nothing in the program hosts one.
    virtual void OnComboBoxPaint(CWnd* pCombo) = 0;
    virtual void EmptyHook(CWnd*) { }
    virtual void DrawComboBox(CWnd* pCombo) = 0;
    virtual void DrawEditFrame(CWnd* pEdit) = 0;
    // The maximised MDI child's close, restore and minimise buttons on a menu bar (window DC).
    virtual void DrawMenuBarButtons(CDC* pDC, CUIMenuBar* pMenuBar) = 0;
    // 1: the bar lets the platform erase its background; 0: the painter fills it.
    virtual int IsDefaultBackground() = 0;

protected:
    // Sends CTBN_CUSTOMDRAW; FALSE (with *pResult set) when the receiver took the drawing over.
    static BOOL NotifyCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, CUICoolToolBar* pBar);
    static BOOL IsHorizontal(CUICoolToolBar* pBar);
};

class CToolBarSkinClassic : public CToolBarSkin {
public:
    void DrawGripper(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawNonClientArea(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawSeparator(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawCustomizeFrame(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, CUICoolToolBar* pBar) override;
    void OnComboBoxPaint(CWnd* pCombo) override;
    void DrawComboBox(CWnd*) override { }
    void DrawEditFrame(CWnd*) override { }
    void DrawMenuBarButtons(CDC* pDC, CUIMenuBar* pMenuBar) override;
    int IsDefaultBackground() override { return 1; }
};

class CToolBarSkinXP : public CToolBarSkin {
public:
    explicit CToolBarSkinXP(CSkinColorScheme* pScheme) : m_pScheme(pScheme) { }

    void DrawGripper(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawNonClientArea(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawSeparator(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawCustomizeFrame(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, CUICoolToolBar* pBar) override;
    void OnComboBoxPaint(CWnd* pCombo) override;
    void DrawComboBox(CWnd* pCombo) override;
    void DrawEditFrame(CWnd* pEdit) override;
    void DrawMenuBarButtons(CDC* pDC, CUIMenuBar* pMenuBar) override;
    int IsDefaultBackground() override { return 0; }
    virtual void FillBackground(CDC* pDC, CUICoolToolBar* pBar);
    // bDrawFrame FALSE: image and text only, over what is there.
    virtual void DrawButton(CDC* pDC, const TBBUTTON& button, const RECT& rect, CUICoolToolBar* pBar, BOOL bDrawFrame);
    virtual void FillButtonBackground(CDC* pDC, const RECT& rect);

    CRect GetImageRect(int nCommand, CUICoolToolBar* pBar);
    CRect GetDropDownArrowRect(CDC* pDC, const RECT& button);
    void DrawInsertMark(CDC* pDC, CUICoolToolBar* pBar);
    void DrawGripLines(CDC* pDC, const RECT& rect, BOOL bHorizontal);

protected:
    enum class Frame { None, Pressed, Checked, Hot };
    // The frame of a pressed, checked or hot button: its fill inside a 1-pixel border.
    virtual void DrawButtonFrame(CDC* pDC, const TBBUTTON& button, DWORD dwExStyle, const RECT& rect, Frame frame,
        CUICoolToolBar* pBar);
    void DrawButtonImage(CDC* pDC, const TBBUTTON& button, DWORD dwExStyle, const RECT& rect, BOOL bShadow,
        BOOL bHotImage, BOOL bDisabledImage, CUICoolToolBar* pBar);
    void DrawButtonText(CDC* pDC, const TBBUTTON& button, DWORD dwExStyle, const RECT& rect, COLORREF crText,
        CUICoolToolBar* pBar);
    virtual COLORREF DisabledTextColor();
    // Behind a control hosted in a bar: the bar's background over rect, where nParentTop and nParentHeight place
    // the bar's window in the same coordinates.
    virtual void FillHostedBackground(CDC* pDC, const CRect& rect, int nParentTop, int nParentHeight);
    // The bar's background behind a hosted control over rect, origin being rect's top-left on the screen.
    void FillBehindControl(CDC& dc, CWnd* pControl, const CRect& rect, CPoint origin);
    // The hot control's one-pixel border.
    void FrameHot(CDC& dc, const CRect& rect);
    // A combo box's button part while its list is dropped (bPressed) or while it is hot.
    virtual void FillComboButton(CDC* pDC, const CRect& rect, BOOL bPressed);
    // The gripper's strip inside the window rectangle, before the 2003 painter's shift.
    CRect GripperStrip(const RECT& rect, CUICoolToolBar* pBar, int nWidth, int nShift);

    CSkinColorScheme* m_pScheme;
};

class CToolBarSkin2003 : public CToolBarSkinXP {
public:
    explicit CToolBarSkin2003(CSkin2003* pSkin);

    void DrawGripper(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawNonClientArea(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void DrawSeparator(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar) override;
    void FillBackground(CDC* pDC, CUICoolToolBar* pBar) override;
    void FillButtonBackground(CDC*, const RECT&) override { }

protected:
    void FillHostedBackground(CDC* pDC, const CRect& rect, int nParentTop, int nParentHeight) override;
    void FillComboButton(CDC* pDC, const CRect& rect, BOOL bPressed) override;
    void DrawButtonFrame(CDC* pDC, const TBBUTTON& button, DWORD dwExStyle, const RECT& rect, Frame frame,
        CUICoolToolBar* pBar) override;
    COLORREF DisabledTextColor() override;
    BOOL FillCaptionBand(CDC* pDC, CUICoolToolBar* pBar, int nHeight, CPoint offset);

private:
    CSkin2003* m_pSkin;
};
