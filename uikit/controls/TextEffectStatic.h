// CTextEffectStatic: a static that renders its own text into an image (any font, rotated by the font's escapement,
// optionally extruded or outlined, shortened with an ellipsis) and paints that image aligned in its client area.
// Setters with redraw FALSE only store their value; the first call with redraw TRUE renders and shows the text.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Static.h"
#include "afx/Sync.h"
#include "afx/WinThread.h"

// "_UIPREPARE_BITMAP_": renders the image; wParam is the redraw flag (0 renders nothing and answers 1).
extern const UINT g_uiPrepareBitmapMessage;

class CTextEffectStatic : public CStatic {
    DECLARE_DYNAMIC(CTextEffectStatic)
public:
    CTextEffectStatic(int nDepth, int nGraphicsMode, int nHorzAlign, int nVertAlign);
    ~CTextEffectStatic() override;
    CTextEffectStatic(const CTextEffectStatic&) = delete;
    CTextEffectStatic& operator=(const CTextEffectStatic&) = delete;

    BOOL SetHorzAlignment(int nAlign, BOOL bRedraw = TRUE);
    BOOL SetVertAlignment(int nAlign, BOOL bRedraw = TRUE);
    BOOL SetBkColor(COLORREF color, BOOL bRedraw = TRUE);
    BOOL SetTextColor(COLORREF color, BOOL bRedraw = TRUE);
    BOOL SetText(LPCTSTR lpszText, BOOL bRedraw = TRUE);
    BOOL SetCharSet(BYTE nCharSet, BOOL bRedraw = TRUE);
    BOOL SetFaceName(LPCTSTR lpszFaceName, BOOL bRedraw = TRUE);
    BOOL GetLogFont(LOGFONT* pLogFont) const;
    BOOL SetLogFont(const LOGFONT& logFont, BOOL bRedraw = TRUE);
    BOOL RecreateFont();
    virtual BOOL RebuildImage(BOOL bRedraw);

    // Rendered image size and the text centre in client coordinates, for the control's owners and tests.
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }
    CString GetDisplayedText() const { return m_strDisplayed; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrepareBitmap(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    double Angle() const;
    void ComputeTextPosition();
    void ComputeScrollSteps();
    void ShortenText(CDC& dc, const CRect& client);
    void DrawTextInto(CDC& dc, CRect rect);
    // Steps 2 to 9 of rendering into a fresh image; FALSE when no DC or bitmap could be made.
    BOOL RenderImage();

    CBitmap* m_pImage = nullptr;
    int m_nHorzAlign;
    int m_nVertAlign;
    BOOL m_bDottedBorder = FALSE;
    BOOL m_bPaintTimed = FALSE;
    BOOL m_b3dOutline = FALSE;
    BOOL m_bRaised = FALSE;
    COLORREF m_crHighlight;
    COLORREF m_crShadow;
    DWORD m_dwLastPaintMs = 0;
    DWORD m_dwPreviousPaintMs = 0;
    DWORD m_dwPaintStart = 0;
    DWORD m_dwPaintEnd = 0;
    COLORREF m_crBackground;
    int m_nDepth;
    DWORD m_dwScrollInterval = 0;
    COLORREF m_crText;
    LOGFONT m_logFont {};
    int m_nEllipsisMode = 7;
    int m_nGraphicsMode;
    int m_nScrollSpeed = 0;
    int m_nScrollDirection = 0;
    double m_dWrapX = 0;
    double m_dCentreX = 0;
    double m_dStepX = 0;
    double m_dWrapY = 0;
    double m_dCentreY = 0;
    double m_dStepY = 0;
    CEvent* m_pStopEvent;
    CCriticalSection* m_pRenderLock;
    CFont* m_pFont;
    CWinThread* m_pScrollThread = nullptr;
    CString m_strText;
    CString m_strDisplayed;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nSlackX = 0;
    int m_nSlackY = 0;
    int m_nMarginLeft = 2;
    int m_nMarginTop = 0;
    int m_nMarginRight = 2;
    int m_nMarginBottom = 0;
};
