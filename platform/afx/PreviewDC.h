// CPreviewDC: the DC a print preview draws a page on. Attribute queries (device caps, text metrics, the mapping)
// read the printer's DC; output goes to the screen, with the printer's mapping scaled so the whole sheet fills
// the page rectangle.
#pragma once

#include "afx/Dc.h"

class CPreviewDC : public CDC {
    DECLARE_DYNAMIC(CPreviewDC)
public:
    // output: the window's DC; attrib: the printer's; rectPage: the sheet on the window (output device units).
    CPreviewDC(HDC output, HDC attrib, const CRect& rectPage);
    ~CPreviewDC() override;

    CFont* SelectObject(CFont* pFont) override;
    int SaveDC() override;
    BOOL RestoreDC(int nSavedDC) override;
    int SetMapMode(int nMapMode) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CSize SetViewportExt(int cx, int cy) override;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;

private:
    // The output DC's mapping from the printer DC's, scaled onto the page.
    void MirrorMapping();

    CRect m_rectPage;
    CSize m_sizeSheet;   // the printer's sheet, device pixels
    CPoint m_ptOffset;   // the printable area's top left on the sheet
    int m_nOutputSave = 0;
    int m_nAttribSave = 0;
};
