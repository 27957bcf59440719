// The caption painter: what a docked resizable bar and its dock bar show outside their client areas (the caption
// strip with title and grip, the close and maximise buttons, the backgrounds, the dock bar's splitters), and the
// layout of those rectangles. A floating bar gets none of it: its floating frame draws the caption.
#pragma once

#include "afx/GdiObject.h"
#include "win/wintypes.h"

class CDC;
class CRect;
class CSkinColorScheme;
class CSkin2003;
class CUISizeControlBar;
class CUISizeDockBar;
struct CDockSplitter;
struct NCCALCSIZE_PARAMS;

class CCaptionSkin {
public:
    virtual ~CCaptionSkin() = default;
    virtual void DrawGripper(CDC* pDC, CUISizeControlBar* pBar) = 0;
    virtual void DrawCloseButton(CDC* pDC, CUISizeControlBar* pBar) = 0;
    virtual void DrawMaximizeButton(CDC* pDC, CUISizeControlBar* pBar) = 0;
    virtual int* GetButtonSpacing() = 0;
    virtual void DrawBarBackground(CDC* pDC, const RECT* pWindow, CUISizeControlBar* pBar) = 0;
    virtual void DrawSplitter(CDC* pDC, CDockSplitter* pSplitter, CUISizeDockBar* pDockBar) = 0;
    virtual void OnDockBarNcPaint(CUISizeDockBar* pDockBar) = 0;
    virtual void EraseDockBarBackground(CDC* pDC, CUISizeDockBar* pDockBar) = 0;
    virtual void CalcClientRect(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams, CUISizeControlBar* pBar) = 0;
    virtual void LayoutCaption(CUISizeControlBar* pBar) = 0;
    virtual COLORREF GetClientFrameColor() = 0;
};

class CCaptionSkinClassic : public CCaptionSkin {
public:
    CCaptionSkinClassic();
    void DrawGripper(CDC* pDC, CUISizeControlBar* pBar) override;
    void DrawCloseButton(CDC* pDC, CUISizeControlBar* pBar) override;
    void DrawMaximizeButton(CDC* pDC, CUISizeControlBar* pBar) override;
    int* GetButtonSpacing() override { return &m_nSpacing; }
    void DrawBarBackground(CDC* pDC, const RECT* pWindow, CUISizeControlBar* pBar) override;
    void DrawSplitter(CDC* pDC, CDockSplitter* pSplitter, CUISizeDockBar* pDockBar) override;
    void OnDockBarNcPaint(CUISizeDockBar*) override { } // the dock bar's default non-client painting stands
    void EraseDockBarBackground(CDC* pDC, CUISizeDockBar* pDockBar) override;
    void CalcClientRect(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams, CUISizeControlBar* pBar) override;
    void LayoutCaption(CUISizeControlBar* pBar) override;
    COLORREF GetClientFrameColor() override;

    CFont* GetCaptionFont() { return &m_fontCaption; }

protected:
    CFont m_fontCaption; // "Arial" 10 points
    CFont m_fontSmall;   // "Arial" 8 points, for a solid caption
    int m_nSpacing = 2;
};

class CCaptionSkinXP : public CCaptionSkinClassic {
public:
    explicit CCaptionSkinXP(CSkinColorScheme* pScheme);
    void DrawGripper(CDC* pDC, CUISizeControlBar* pBar) override;
    void DrawCloseButton(CDC* pDC, CUISizeControlBar* pBar) override;
    void DrawMaximizeButton(CDC* pDC, CUISizeControlBar* pBar) override;
    int* GetButtonSpacing() override { return &m_nSpacingXP; }
    void DrawBarBackground(CDC* pDC, const RECT* pWindow, CUISizeControlBar* pBar) override;
    void DrawSplitter(CDC* pDC, CDockSplitter* pSplitter, CUISizeDockBar* pDockBar) override;
    void OnDockBarNcPaint(CUISizeDockBar* pDockBar) override;
    COLORREF GetClientFrameColor() override;

    CFont* GetBoldFont() { return &m_fontBold; }

protected:
    // A caption button through the scheme; bSolid only for the XP solid caption.
    void DrawButton(CDC* pDC, CUISizeControlBar* pBar, const CRect& button, UINT nState, BOOL bTinted, BOOL bSolid);
    void DrawSplitterLine(CDC* pDC, CDockSplitter* pSplitter, COLORREF crFill, COLORREF crLine);
    // The dock bar's frame around its client area (clipped away already); window is its rectangle on the screen.
    virtual void FillDockBarFrame(CDC& dc, CUISizeDockBar* pDockBar, CRect window);

    CSkinColorScheme* m_pScheme;
    CFont m_fontBold; // "Tahoma BOLD" 8.5 points
    int m_nSpacingXP = 3;
};

class CCaptionSkin2003 : public CCaptionSkinXP {
public:
    explicit CCaptionSkin2003(CSkin2003* pSkin);
    void DrawGripper(CDC* pDC, CUISizeControlBar* pBar) override;
    void DrawCloseButton(CDC* pDC, CUISizeControlBar* pBar) override;
    void DrawMaximizeButton(CDC* pDC, CUISizeControlBar* pBar) override;
    void DrawBarBackground(CDC* pDC, const RECT* pWindow, CUISizeControlBar* pBar) override;
    void DrawSplitter(CDC* pDC, CDockSplitter* pSplitter, CUISizeDockBar* pDockBar) override;
    void EraseDockBarBackground(CDC* pDC, CUISizeDockBar* pDockBar) override;
    void CalcClientRect(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams, CUISizeControlBar* pBar) override;
    void LayoutCaption(CUISizeControlBar* pBar) override;

protected:
    void FillDockBarFrame(CDC& dc, CUISizeDockBar* pDockBar, CRect window) override;

private:
    // The dark-to-light band of the frame's backgrounds, from band.left over the band's width.
    void FillBand(CDC* pDC, const CRect& band);

    CSkin2003* m_pSkin;
};
