/*
 * Wraps GDI device contexts: the methods forward to the global functions of the same name, and the
 * classes tie a DC's release to the wrapper's lifetime. A CDC holds two handles: drawing and state
 * changes go to m_hDC, while queries such as colours, mapping and text extents go to m_hAttribDC.
 * Attach points both at one DC and Detach clears both. How a DC is given back depends on the
 * class: ~CDC deletes it, CPaintDC ends the paint and CLentWindowDC releases it, the last two
 * detaching so that ~CDC finds nothing to delete.
 */
#include "afx/Dc.h"

#include "afx/Wnd.h"
#include "afx/WrapperMap.h"
#include "win/image.h"

#include <cstdlib>
#include <vector>

// CDC can be created through its runtime class because it has a default constructor; the window
// DCs carry type information only.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// Sets the handles directly instead of calling Attach, which would register the wrapper as the
// DC's attached one.
CObject* NewTemporary(void* handle)
{
    CDC* dc = new CDC;
    dc->m_hDC = dc->m_hAttribDC = static_cast<HDC>(handle);
    return dc;
}

// With the handles cleared, ~CDC deletes nothing, so a temporary wrapper can go while the DC it
// borrowed lives on.
void ForgetHandle(CObject* temporary)
{
    CDC* dc = static_cast<CDC*>(temporary);
    dc->m_hDC = dc->m_hAttribDC = nullptr;
}

// A window's DC lives for one paint or one GetDC; its value never comes back.
bool IsLiveDC(void* handle) { return ::GetObjectType(static_cast<HGDIOBJ>(handle)) != 0; }

using DcMap = CWrapperMap<&CDC::m_hDC, &NewTemporary, &ForgetHandle, &IsLiveDC>;

// Gives the raw handle behind a pen, brush, font, bitmap or region wrapper; callers cast it where
// the API wants a specific type.
HGDIOBJ Handle(const CGdiObject* object) { return AfxGetSafeHandle(object); }

// Sizes scale by the extents' magnitudes; a zero extent leaves the size alone rather than dividing by it.
LONG ScaleSize(LONG value, LONG to, LONG from)
{
    // Widened to 64 bits first, so the magnitude of the smallest LONG and the product below do not
    // overflow.
    const int64_t num = std::llabs(to);
    const int64_t den = std::llabs(from);
    if (den == 0)
        return value;
    const int64_t product = int64_t(value) * num;
    // Rounds to nearest, halves away from zero, the same way for both signs: 10 scaled by 3/4 is
    // (30 + 2) / 4 = 8, and -10 gives -8. Plain division would truncate to 7 and -7.
    const int64_t rounded = (product >= 0 ? product + den / 2 : product - den / 2) / den;
    return static_cast<LONG>(rounded);
}

} // namespace

// ---- handles ----

CDC::~CDC()
{
    // Only an owned DC may still be attached here. A derived class whose DC must be returned in
    // another way has to detach it in its own destructor, which runs before this one.
    if (m_hDC)
        ::DeleteDC(Detach());
}

// May return a temporary wrapper, so the pointer should not be kept beyond DeleteTempMap.
CDC* CDC::FromHandle(HDC hDC) { return DcMap::FromHandle(hDC); }

void CDC::DeleteTempMap() { DcMap::DeleteTemp(); }

// Both the output and the attribute DC.
BOOL CDC::Attach(HDC hDC)
{
    // On refusal neither handle is set and the caller still has to dispose of hDC, as
    // CreateCompatibleDC does.
    if (!DcMap::Attach(*this, hDC))
        return FALSE;
    SetAttribDC(hDC);
    SetOutputDC(hDC);
    return TRUE;
}

// Hands the DC to the caller without freeing it. The handle is read first, because the map entry
// is removed by handle and ReleaseOutputDC clears the member.
HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    DcMap::Unmap(hDC, *this);
    ReleaseAttribDC();
    ReleaseOutputDC();
    return hDC;
}

// These four change a single handle and leave the map alone, so output and attributes can be
// directed to different DCs; they free nothing.
void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
void CDC::ReleaseAttribDC() { m_hAttribDC = nullptr; }
void CDC::ReleaseOutputDC() { m_hDC = nullptr; }

// A memory DC belongs to no window, so WindowFromDC gives NULL for it.
CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // Without a source DC the new memory DC matches the screen. It starts with a one-by-one
    // monochrome bitmap, so a bitmap has to be selected before drawing into it.
    HDC hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    if (!hDC)
        return FALSE;
    if (Attach(hDC))
        return TRUE;
    ::DeleteDC(hDC);
    return FALSE;
}

// Detaching first leaves the wrapper empty, so the destructor does not delete the DC a second time
// and the object can be attached again.
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes the number SaveDC returned, or a negative one counted back from the latest state: -1
// undoes the last SaveDC.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// ---- objects ----

CPen* CDC::SelectObject(CPen* pPen)
{
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, Handle(pPen))));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, Handle(pBrush))));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, Handle(pFont))));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, Handle(pBitmap))));
}

// For a region GDI returns its complexity code instead of the old object, so the result is
// converted to a number and not looked up as a handle.
int CDC::SelectObject(CRgn* pRgn)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(::SelectObject(m_hDC, Handle(pRgn))));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    HGDIOBJ old = ::SelectObject(m_hDC, Handle(pObject));
    // HGDI_ERROR is a special value and not a handle, so it must not reach FromHandle.
    return old == HGDI_ERROR ? nullptr : CGdiObject::FromHandle(old);
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ object = ::GetStockObject(nIndex);
    // An unknown index yields no stock object, and the DC's selection then stays as it was.
    return object ? CGdiObject::FromHandle(::SelectObject(m_hDC, object)) : nullptr;
}

// The current objects are read from m_hDC, the DC that SelectObject changes.
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// ---- state ----

COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
// The getters in this group read the attribute DC while the setters write the output DC, so a
// value just set is seen only while both are the same DC.
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::SetGraphicsMode(int nMode) { return ::SetGraphicsMode(m_hDC, nMode); }
int CDC::GetGraphicsMode() const { return ::GetGraphicsMode(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }

// Returns the previous origin, so the caller can put it back; the origin and extent setters below
// follow the same pattern.
CPoint CDC::SetBrushOrg(int x, int y)
{
    CPoint old;
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }

CPoint CDC::GetBrushOrg() const
{
    CPoint origin;
    ::GetBrushOrgEx(m_hAttribDC, &origin);
    return origin;
}

// ---- mapping ----

int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old;
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    CPoint origin;
    ::GetViewportOrgEx(m_hAttribDC, &origin);
    return origin;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    CPoint old;
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize old;
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return old;
}

CSize CDC::GetViewportExt() const
{
    CSize extent;
    ::GetViewportExtEx(m_hAttribDC, &extent);
    return extent;
}

// Multiplies the present extents by xNum / xDenom and yNum / yDenom. The result is the extent
// before scaling.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize old;
    ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &old);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint old;
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    CPoint origin;
    ::GetWindowOrgEx(m_hAttribDC, &origin);
    return origin;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    CPoint old;
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &old);
    return old;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize old;
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return old;
}

CSize CDC::GetWindowExt() const
{
    CSize extent;
    ::GetWindowExtEx(m_hAttribDC, &extent);
    return extent;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize old;
    ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &old);
    return old;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
// A RECT is laid out as two consecutive POINTs, top left and bottom right, so it converts as an
// array of two.
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

// A size has no position, so only the ratio of the extents counts and the origins are ignored.
// With a window extent of 100 and a viewport extent of 200, a width of 30 becomes 60. Magnitudes
// are used, so an axis that points upwards does not turn a height negative.
void CDC::LPtoDP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    const CSize window = GetWindowExt();
    const CSize viewport = GetViewportExt();
    lpSize->cx = ScaleSize(lpSize->cx, viewport.cx, window.cx);
    lpSize->cy = ScaleSize(lpSize->cy, viewport.cy, window.cy);
}

// The inverse ratio of LPtoDP; rounding can make a round trip differ slightly from the start
// value.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    const CSize window = GetWindowExt();
    const CSize viewport = GetViewportExt();
    lpSize->cx = ScaleSize(lpSize->cx, window.cx, viewport.cx);
    lpSize->cy = ScaleSize(lpSize->cy, window.cy, viewport.cy);
}

// ---- clipping ----

int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(Handle(pRgn))); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
// A null rectangle is answered with ERROR, the failure value of the clipping calls, without
// touching the clip region.
int CDC::IntersectClipRect(LPCRECT r) { return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : ERROR; }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT r) { return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : ERROR; }
// Clip queries ask the output DC, since that is where the methods above set the clipping.
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

// ---- lines and shapes ----

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old;
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }

// Reads the attribute DC, while MoveTo and LineTo move the position of the output DC.
CPoint CDC::GetCurrentPosition() const
{
    CPoint position;
    ::GetCurrentPositionEx(m_hAttribDC, &position);
    return position;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
// The rectangle overloads return FALSE for a null pointer instead of reading its corners.
BOOL CDC::Rectangle(LPCRECT r) { return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE; }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
BOOL CDC::RoundRect(LPCRECT r, POINT p) { return r ? RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y) : FALSE; }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return r ? Ellipse(r->left, r->top, r->right, r->bottom) : FALSE; }

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT r, POINT ptStart, POINT ptEnd)
{
    return r ? Arc(r->left, r->top, r->right, r->bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y) : FALSE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(Handle(pBrush))); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(Handle(pBrush))); }
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
// lpRect is not const because the BF_ADJUST flag makes DrawEdge shrink it to the area inside the
// edge.
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
BOOL CDC::DrawFrameControl(LPRECT r, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, r, nType, nState); }

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, static_cast<HRGN>(Handle(pRgn)), static_cast<HBRUSH>(Handle(pBrush)));
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return ::FrameRgn(m_hDC, static_cast<HRGN>(Handle(pRgn)), static_cast<HBRUSH>(Handle(pBrush)), nWidth, nHeight);
}

BOOL CDC::InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, static_cast<HRGN>(Handle(pRgn))); }
BOOL CDC::PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, static_cast<HRGN>(Handle(pRgn))); }

// Fills with the opaque background of an empty text output, so no brush has to be created. The
// DC's background colour remains clr afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!lpRect)
        return;
    // Draw3dRect passes negative widths; the opaque box is the rectangle between the corners either way.
    CRect rect(lpRect);
    // A width of -1 at x = 10 arrives as left 10, right 9 and becomes 9 to 10, the column just
    // inside the edge.
    rect.NormalizeRect();
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const CRect rect(x, y, afx_detail::Add(x, cx), afx_detail::Add(y, cy));
    FillSolidRect(&rect, clr);
}

// Turns the corners into a size and passes on to the overload below; a null rectangle draws
// nothing.
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (lpRect)
        Draw3dRect(lpRect->left, lpRect->top, afx_detail::Sub(lpRect->right, lpRect->left),
            afx_detail::Sub(lpRect->bottom, lpRect->top), clrTopLeft, clrBottomRight);
}

// Draws a frame one unit thick inside the box. For x = y = 0, cx = 10, cy = 5 the top strip covers
// columns 0 to 8 and the left strip rows 0 to 3. The right strip then fills column 9 for the full
// height and the bottom strip row 4 for the full width, so the top right and bottom left corners
// take clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

// ---- bits ----

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source is passed as NULL, which suits raster operations that use no source, such as
    // BLACKNESS.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
    int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
        nSrcHeight, dwRop);
}

// ---- text ----

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOut(m_hDC, x, y, lpszString, nCount); }
// Passes the string's own length, so the text is not measured again by looking for a terminator.
BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
    LPINT lpDxWidths)
{
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
}

// With DT_CALCRECT nothing is drawn and lpRect is changed to the size the text needs, hence the
// pointer to a writable rectangle.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

// Measures with the font of the attribute DC. Where the two handles differ, GetOutputTextExtent
// gives the size for the DC that is drawn on.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    CSize size;
    ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    CSize size;
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str, str.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }
int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hDC, nCount, lpszFacename); }

int CDC::GetTextFace(CString& rString) const
{
    // Zero-filled, so rString becomes empty if the call writes nothing.
    TCHAR face[LF_FACESIZE + 1] = {};
    const int result = ::GetTextFace(m_hDC, LF_FACESIZE + 1, face);
    rString = face;
    return result;
}

int CDC::SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }
int CDC::GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }

// Tab stops are counted from nTabOrigin and not from x, which lets one line be drawn in several
// pieces with its columns still aligned.
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
    int nTabOrigin)
{
    const LONG extent = ::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions,
        nTabOrigin);
    // The API packs the extent into one value, width in the low word and height in the high word:
    // 0x00100064 means 100 wide and 16 high.
    return CSize(static_cast<DWORD>(extent));
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const
{
    return CSize(::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions));
}

// ---- window DCs ----

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(AfxGetSafeHwnd(pWnd))
{
    // A stale window gives no DC; every call on a NULL DC then fails quietly instead of drawing anywhere.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

// EndPaint must match the BeginPaint of the constructor and needs the same window and m_ps. It
// also gives the DC back, so the handle is only detached here; otherwise ~CDC would delete a DC
// that is no longer held.
CPaintDC::~CPaintDC()
{
    if (m_hDC) {
        ::EndPaint(m_hWnd, &m_ps);
        Detach();
    }
}

CLentWindowDC::CLentWindowDC(CWnd* pWnd, BOOL bWholeWindow)
    : m_hWnd(AfxGetSafeHwnd(pWnd))
{
    // The window DC covers the frame and caption as well, with its origin at the window's corner;
    // the other covers the client area.
    Attach(bWholeWindow ? ::GetWindowDC(m_hWnd) : ::GetDC(m_hWnd));
}

// A DC obtained for a window has to be released with that window and not deleted. Detach supplies
// the handle and empties the wrapper in one step, ahead of ~CDC.
CLentWindowDC::~CLentWindowDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

// ---- drag rectangles (docking) ----

namespace {
// Inverts a hollow frame with four strips that do not overlap. For a box of 100 by 50 and a size
// of 2 by 2, the top and bottom strips are 100 by 2, and the sides are 2 by 46 starting at row 2.
// If the strips shared the corners, the second XOR there would cancel the first and leave gaps.
void XorFrame(HDC dc, const RECT& r, SIZE size, HBRUSH brush)
{
    if (size.cx <= 0 && size.cy <= 0)
        return;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // The old brush is selected back at the end, so the DC does not keep hold of the caller's
    // brush.
    const HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, r.left, r.top, w, size.cy, PATINVERT);
    ::PatBlt(dc, r.left, r.bottom - size.cy, w, size.cy, PATINVERT);
    ::PatBlt(dc, r.left, r.top + size.cy, size.cx, h - 2 * size.cy, PATINVERT);
    ::PatBlt(dc, r.right - size.cx, r.top + size.cy, size.cx, h - 2 * size.cy, PATINVERT);
    ::SelectObject(dc, old);
}
} // namespace

CBrush* CDC::GetHalftoneBrush()
{
    // Built on the first call and shared from then on. It is kept for the life of the program, so
    // callers must not delete the brush behind the returned wrapper.
    static HBRUSH brush = [] {
        static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
        // Scan lines of CreateBitmap are word-aligned, so each WORD supplies one row of the 8 by 8
        // monochrome bitmap.
        const HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
        // The brush does not need the bitmap once it has been created, so the bitmap can be
        // deleted straight away.
        const HBRUSH b = ::CreatePatternBrush(bitmap);
        ::DeleteObject(bitmap);
        return b;
    }();
    return CBrush::FromHandle(brush);
}

// Moves a drag frame: pass the rectangle, size and brush of the previous call as the last ones,
// since erasing works only if exactly the same pixels are inverted again. A null lpRectLast starts
// a drag, and a null lpRect only erases.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
    CBrush* pBrushLast)
{
    const HBRUSH brush = pBrush != nullptr ? static_cast<HBRUSH>(*pBrush) : static_cast<HBRUSH>(*GetHalftoneBrush());
    // Without a brush of its own the old frame uses the new frame's brush, which is right only if
    // that brush has not changed since the last call.
    const HBRUSH brushLast = pBrushLast != nullptr ? static_cast<HBRUSH>(*pBrushLast) : brush;
    // XOR twice leaves the pixels as they were: the old frame is drawn again to erase it.
    if (lpRectLast != nullptr)
        XorFrame(m_hDC, *lpRectLast, sizeLast, brushLast);
    if (lpRect != nullptr)
        XorFrame(m_hDC, *lpRect, size, brush);
}
// ---- end of drag rectangles ----
