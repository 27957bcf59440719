// The mini-frame painter: how a skin paints a floating bar's small frame. "Classic" leaves the non-client area to
// the platform; the Office painter draws a flat two-tone border, a flat caption and its own close button.
#pragma once

#include "afx/GdiObject.h"
#include "win/wintypes.h"

class CDC;
class CRect;
class CMiniFrameWnd;
class CSkinColorScheme;

class CMiniFrameSkin {
public:
    virtual ~CMiniFrameSkin() = default;
    // WM_NCPAINT of the frame.
    virtual void OnNcPaint(CMiniFrameWnd* pFrame) = 0;
    // The result of WM_NCACTIVATE.
    virtual BOOL OnNcActivate(BOOL bActive, CMiniFrameWnd* pFrame) = 0;
    virtual void DrawCaption(CMiniFrameWnd* pFrame) = 0;
    // Repaints the painter's own caption buttons; TRUE when the painter draws its own close button.
    virtual BOOL DrawCaptionButtons(CMiniFrameWnd* pFrame) = 0;

    // The painter's share of a floating frame's messages: WM_NCPAINT and WM_NCACTIVATE are answered here (TRUE,
    // *pResult set); the caption buttons before WM_NCMOUSEMOVE and the caption before WM_SYSCOMMAND are drawn, and
    // those go on to the frame's own processing (FALSE).
    BOOL OnFrameMessage(CMiniFrameWnd* pFrame, UINT message, WPARAM wParam, LRESULT* pResult);
};

class CMiniFrameSkinClassic : public CMiniFrameSkin {
public:
    void OnNcPaint(CMiniFrameWnd* pFrame) override;
    BOOL OnNcActivate(BOOL bActive, CMiniFrameWnd* pFrame) override;
    void DrawCaption(CMiniFrameWnd*) override { }
    BOOL DrawCaptionButtons(CMiniFrameWnd*) override { return FALSE; }
};

// Both Office skins: the colours come through the scheme, so "Office 2003" draws its own with the same painter.
class CMiniFrameSkinXP : public CMiniFrameSkin {
public:
    explicit CMiniFrameSkinXP(CSkinColorScheme* pScheme);
    void OnNcPaint(CMiniFrameWnd* pFrame) override;
    BOOL OnNcActivate(BOOL, CMiniFrameWnd*) override { return TRUE; } // the look does not follow activation
    void DrawCaption(CMiniFrameWnd* pFrame) override;
    BOOL DrawCaptionButtons(CMiniFrameWnd* pFrame) override;

    // The caption bar in the frame's window coordinates.
    static CRect CaptionRect(CMiniFrameWnd* pFrame);
    CFont* GetCaptionFont() { return &m_fontCaption; }

private:
    CSkinColorScheme* m_pScheme;
    CFont m_fontCaption;
};
