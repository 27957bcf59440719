// The library's static text: its own text colour and font, a background of its own (solid, or none with the
// colour 0xFFFFFFFF), and optionally shrunk to the size of its text.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Geometry.h"
#include "afx/Static.h"
#include "afx/ToolTipCtrl.h"

class CUIStatic : public CStatic {
    DECLARE_DYNAMIC(CUIStatic)
public:
    CUIStatic();
    ~CUIStatic() override;

    virtual BOOL CopyWindowFont();
    virtual BOOL InitializeStatic();
    virtual BOOL UpdateToolTipText();
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    // SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE or SS_LEFTNOWORDWRAP with nothing else in the low byte.
    BOOL IsTextStatic() const;
    void FitToText();
    void DrawBackground(CDC* pDC);
    // Full-height strips fading quadratically from crColor at the bright edge to black: mode 1 bright at the right
    // edge, 2 at both edges, 3 at the left edge.
    static void DrawGradient(CDC* pDC, int nMode, int left, int top, int right, int bottom, COLORREF crColor);
    static void FillStrip(CDC* pDC, int x, int y, int cx, int cy, COLORREF crColor);

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // The own font made from the window's, underlined when asked; TRUE for a static that shows no text.
    BOOL CopyWindowFont(BOOL bUnderline);
    // The window rectangle in the parent's client coordinates.
    CRect WindowRectInParent() const;
    // Gives tool 1 the tooltip text; FALSE when the tooltip has no window.
    BOOL ApplyToolTipText();
    // Tool 1 covers the client area of the given size.
    void SetToolSize(int cx, int cy);

    COLORREF m_crBackground;
    int m_nBackgroundMode = 0; // 0 solid, 1 to 3 the gradients of DrawGradient, others nothing
    COLORREF m_crText;
    CFont m_font;
    BOOL m_bToolTipEnabled = FALSE;
    CString m_strToolTipText;
    CToolTipCtrl m_toolTip; // tool 1 covers the client area
    BOOL m_bFitToText = FALSE;
    CRect m_rcOriginal;
    BOOL m_bToolTipTextSet = FALSE;
    BOOL m_bInitialized = FALSE;
    BOOL m_bFontCopied = FALSE;
};
