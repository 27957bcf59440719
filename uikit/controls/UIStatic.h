// The library's static text: its own text colour and font, a background of its own (solid, or none with the
// colour 0xFFFFFFFF), and optionally shrunk to the size of its text.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Geometry.h"
#include "afx/Static.h"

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

protected:
    void PreSubclassWindow() override;

    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    // The own font made from the window's, underlined when asked; TRUE for a static that shows no text.
    BOOL CopyWindowFont(BOOL bUnderline);
    // The window rectangle in the parent's client coordinates.
    CRect WindowRectInParent() const;

    COLORREF m_crBackground;
    int m_nBackgroundMode = 0; // 0 solid; the gradient modes are drawn as solid until they are built
    COLORREF m_crText;
    CFont m_font;
    BOOL m_bToolTipEnabled = FALSE;
    CString m_strToolTipText;
    BOOL m_bFitToText = FALSE;
    CRect m_rcOriginal;
    BOOL m_bToolTipTextSet = FALSE;
    BOOL m_bInitialized = FALSE;
    BOOL m_bFontCopied = FALSE;
};
