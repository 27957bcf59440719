/*
 * Lets a page laid out for the printer appear in a rectangle on the window. Mapping changes go to
 * the printer's DC first, then MirrorMapping works out the output DC's mapping from it afresh, so
 * rounding does not add up over repeated changes. Both DCs are borrowed: the constructor saves
 * their states and the destructor puts them back.
 */
#include "afx/PreviewDC.h"

IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

CPreviewDC::CPreviewDC(HDC output, HDC attrib, const CRect& rectPage)
    : m_rectPage(rectPage)
{
    // Neither DC is ours: the window's belongs to its paint, the printer's to the preview.
    m_hDC = output;
    m_hAttribDC = attrib;
    m_bPrinting = TRUE;
    // At least 1 each way, because MirrorMapping divides by both.
    m_sizeSheet = CSize(std::max(1, ::GetDeviceCaps(attrib, PHYSICALWIDTH)), std::max(1, ::GetDeviceCaps(attrib, PHYSICALHEIGHT)));
    m_ptOffset = CPoint(::GetDeviceCaps(attrib, PHYSICALOFFSETX), ::GetDeviceCaps(attrib, PHYSICALOFFSETY));
    m_nOutputSave = ::SaveDC(output);
    m_nAttribSave = ::SaveDC(attrib);
    ::IntersectClipRect(output, rectPage.left, rectPage.top, rectPage.right, rectPage.bottom);
    // Comes after the clip: IntersectClipRect takes logical units, and the page rectangle must be
    // read under the mapping the window's DC came with.
    MirrorMapping();
}

CPreviewDC::~CPreviewDC()
{
    if (m_nOutputSave)
        ::RestoreDC(m_hDC, m_nOutputSave);
    if (m_nAttribSave)
        ::RestoreDC(m_hAttribDC, m_nAttribSave);
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}

// For a sheet of 5100 pixels shown 510 wide at left 8, with a printable offset of 100, MM_TEXT
// gives the origin 8 + 100 * 510 / 5100 = 18, and x = 1000 lands at 118.
void CPreviewDC::MirrorMapping()
{
    const int mode = ::GetMapMode(m_hAttribDC);
    SIZE windowExt { 1, 1 }, viewportExt { 1, 1 };
    POINT viewportOrg { 0, 0 };
    // MM_TEXT is one to one, so the extents of 1 stand. A negative vertical extent, as in
    // MM_LOMETRIC, is kept further down; only zero is replaced.
    if (mode != MM_TEXT) {
        ::GetWindowExtEx(m_hAttribDC, &windowExt);
        ::GetViewportExtEx(m_hAttribDC, &viewportExt);
    }
    ::GetViewportOrgEx(m_hAttribDC, &viewportOrg);
    const long long numX = m_rectPage.Width(), numY = m_rectPage.Height();
    const long long denX = m_sizeSheet.cx, denY = m_sizeSheet.cy;
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(m_hDC, static_cast<int>(windowExt.cx * denX), static_cast<int>(windowExt.cy * denY), nullptr);
    ::SetViewportExtEx(m_hDC, static_cast<int>(std::max(1LL, viewportExt.cx * numX)),
        static_cast<int>(viewportExt.cy * numY == 0 ? 1 : viewportExt.cy * numY), nullptr);
    const int x = m_rectPage.left + static_cast<int>((viewportOrg.x + m_ptOffset.x) * numX / denX);
    const int y = m_rectPage.top + static_cast<int>((viewportOrg.y + m_ptOffset.y) * numY / denY);
    ::SetViewportOrgEx(m_hDC, x, y, nullptr);
}

CFont* CPreviewDC::SelectObject(CFont* pFont)
{
    // The printer's DC needs the font too, or text metrics read from it would describe another
    // one.
    if (pFont)
        ::SelectObject(m_hAttribDC, pFont->GetSafeHandle());
    return CDC::SelectObject(pFont);
}

int CPreviewDC::SaveDC()
{
    ::SaveDC(m_hAttribDC);
    return ::SaveDC(m_hDC);
}

BOOL CPreviewDC::RestoreDC(int nSavedDC)
{
    // Relative restores only make sense for the pair; absolute levels belong to the output DC.
    ::RestoreDC(m_hAttribDC, nSavedDC < 0 ? nSavedDC : -1);
    const BOOL restored = ::RestoreDC(m_hDC, nSavedDC);
    MirrorMapping();
    return restored;
}

// The mode returned is the printer DC's, since the output DC is in MM_ANISOTROPIC whatever the
// caller chose.
int CPreviewDC::SetMapMode(int nMapMode)
{
    const int previous = ::SetMapMode(m_hAttribDC, nMapMode);
    MirrorMapping();
    return previous;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y)
{
    CPoint previous;
    ::SetViewportOrgEx(m_hAttribDC, x, y, &previous);
    MirrorMapping();
    return previous;
}

CPoint CPreviewDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    CPoint previous;
    ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &previous);
    MirrorMapping();
    return previous;
}

CSize CPreviewDC::SetViewportExt(int cx, int cy)
{
    CSize previous;
    ::SetViewportExtEx(m_hAttribDC, cx, cy, &previous);
    MirrorMapping();
    return previous;
}

CSize CPreviewDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize previous;
    ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &previous);
    MirrorMapping();
    return previous;
}

CSize CPreviewDC::SetWindowExt(int cx, int cy)
{
    CSize previous;
    ::SetWindowExtEx(m_hAttribDC, cx, cy, &previous);
    MirrorMapping();
    return previous;
}

CSize CPreviewDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize previous;
    ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &previous);
    MirrorMapping();
    return previous;
}
