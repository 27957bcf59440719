// The library's resizable docking bar: a control bar whose size the user sets, docked in a CUISizeDockBar with a
// caption strip (title, close and maximise buttons) that the current skin's caption painter draws, or floating in a
// mini frame that draws the caption instead. This holds what painting needs; dragging, the context menu, tabs and
// activation come with the rest of the docking library.
#pragma once

#include "afx/ControlBar.h"

class CCaptionSkin;
class CCaptionSkinClassic;
struct CCreateContext;

// Size-bar style bits (the constructor's argument).
#define SBS_DELETEONCLOSE 0x0001L
#define SBS_REGISTERED 0x0002L
#define SBS_CONTEXTMENU 0x0004L
#define SBS_MDIFLOAT 0x0010L
#define SBS_NOCAPTION 0x0020L
#define SBS_NOCLOSE 0x0040L
#define SBS_NOMAXIMIZE 0x0080L
#define SBS_NOTITLE 0x0100L
#define SBS_SOLIDCAPTION 0x0200L

class CUISizeControlBar : public CControlBar {
    DECLARE_DYNAMIC(CUISizeControlBar)
public:
    explicit CUISizeControlBar(DWORD dwSizeBarStyle);
    ~CUISizeControlBar() override;

    // rect equal to CFrameWnd::rectDefault: the bottom-right quarter-height half of the parent's client area.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
        UINT nID, CCreateContext* pContext = nullptr);
    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID, DWORD dwStyle, const RECT& rect);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }

    // TRUE when docked in a sizing dock bar beside at least one other bar of its row.
    virtual BOOL CanMaximize();
    virtual void DrawNonClient();
    // Called when the size or the floating state changed (changes: 1 size, 2 floating state).
    virtual void OnSizeOrDockChanged(int, int, BOOL, int) { }
    using CControlBar::DrawGripper;
    virtual void DrawGripper(CDC* pDC);
    virtual void DrawCloseButton(CDC* pDC);
    virtual void DrawMaximizeButton(CDC* pDC);

    CCaptionSkin* GetCaptionSkin();
    void LayoutCaption();
    void RedrawButtons();

    // What the caption painters read and LayoutCaption writes.
    DWORD GetSizeBarStyle() const { return m_dwSizeBarStyle; }
    BOOL IsFloatingBar() const { return m_pDockBar == nullptr || (m_dwStyle & CBRS_FLOATING) != 0; }
    // Docked at the top or bottom: the caption is a vertical strip on the left.
    BOOL IsHorzDocked() const { return !IsFloatingBar() && (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    BOOL HasCaption() const { return !IsFloatingBar() && !(m_dwSizeBarStyle & SBS_NOCAPTION); }
    CRect m_rectCaption;
    CRect m_rectClose;
    CRect m_rectMaximize;
    int m_nPressedButton = -1; // -2 maximise, -3 close
    BOOL m_bMaximized = FALSE;
    BOOL m_bActive = FALSE;
    BOOL m_bClientFrame = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CSize m_szFloat;
    CSize m_szHorz;
    CSize m_szVert;
    CSize m_szRestore;
    DWORD m_dwSavedDockStyle = 0;
    DWORD m_dwSizeBarStyle;
    int m_nLastWidth = 65535;
    int m_nLastHeight = 65535;
    int m_nLastFloating = 3; // matches neither state
    BOOL m_bDragging = FALSE;
    BOOL m_bDragArmed = FALSE;
    int m_nSavedTab = -1;
    CSize m_sizeDragOffset;
    CPoint m_ptDragStart;
    CCaptionSkinClassic* m_pPrivateSkin = nullptr;

private:
    // Which caption the non-client area was last computed for: 0 none, 1 on top, 2 on the left.
    int CaptionSide() const;
    // Docking changes the caption without resizing the bar (a bar docked at the top keeps its created size), and
    // Windows recomputes a frame only on a resize: the bar asks for it when the side differs.
    void SyncFrameToCaption();
    int m_nFrameCaptionSide = -1;
};
