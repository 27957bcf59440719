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

    // What the wizard leaves at its defaults. The ellipsis mode is 4 (at the start), 5 (in the middle), 6 (at the
    // end) or 7 (none); any other is refused. The outline edges strokes with the highlight above and left and the
    // shadow below and right when raised, the other way round when engraved.
    BOOL SetEllipsisMode(int nMode, BOOL bRedraw = TRUE);
    BOOL Set3dOutline(BOOL bOutline, BOOL bRaised, COLORREF crHighlight, COLORREF crShadow, BOOL bRedraw = TRUE);
    void SetDottedBorder(BOOL bDotted);
    // Scrolling: speed in pixels per step, direction in degrees counter-clockwise from the right (taken modulo
    // 360), interval in milliseconds (at least kMinScrollInterval: a smaller one would keep the thread busy), and
    // the slack beyond the client area the text travels before it re-enters. Takes effect at the next start.
    void SetScroll(int nSpeed, int nDirection, DWORD dwInterval, int nSlackX = 0, int nSlackY = 0);
    // Stops a running scroll thread (pumping this thread's messages while it ends) and starts a new one when bStart.
    void RestartScrollThread(BOOL bStart);
    BOOL IsScrolling() const { return m_pScrollThread != nullptr; }
    static UINT ScrollThreadProc(LPVOID pParam);
    static constexpr DWORD kMinScrollInterval = 10;
    // Scroll threads running in the process, for the tests that check none is left behind.
    static int RunningScrollThreads();

    // Rendered image size and the text centre in client coordinates, for the control's owners and tests.
    CSize GetImageSize() const { return m_szImage; }
    CString GetDisplayedText() const { return m_strDisplayed; }
    void GetTextCentre(double& x, double& y) const;
    void GetWrapDistance(double& x, double& y) const;
    DWORD GetScrollThreadId() const { return m_pScrollThread ? m_pScrollThread->m_nThreadID : 0; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrepareBitmap(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    double Angle() const;
    // An alignment of the three from first on, kept in member; FALSE for another value.
    BOOL SetAlignment(int& member, int nAlign, int first, BOOL bRedraw);
    void ComputeTextPosition();
    void ComputeScrollSteps();
    void ShortenText(CDC& dc, const CRect& client);
    void DrawTextInto(CDC& dc, CRect rect);
    void DrawOutline(CDC& dc, const CRect& rect);
    // One step of the scroll thread under the render lock; TRUE when the text moved.
    BOOL ScrollStep();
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
    // In client coordinates: where the image's centre is, how far it moves a scroll step, and the jump that brings
    // it back in at the far side once it left the bounds.
    struct Vector {
        double x = 0;
        double y = 0;
    };
    Vector m_centre;
    Vector m_step;
    Vector m_wrap;
    CEvent* m_pStopEvent;
    CCriticalSection* m_pRenderLock;
    CFont* m_pFont;
    CWinThread* m_pScrollThread = nullptr;
    CString m_strText;
    CString m_strDisplayed;
    CSize m_szImage;
    CSize m_szSlack;
    // The scroll thread's bounds (client area grown by the slack), taken on this thread when it starts.
    CRect m_rcScrollBounds;
    // When the thread was asked to start: its steps fall due at whole intervals from here.
    ULONGLONG m_ullScrollStart = 0;
};
