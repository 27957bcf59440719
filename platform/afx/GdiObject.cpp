/*
 * Wraps GDI handles in C++ objects that own them. The Create and Load methods call the GDI
 * function of the same purpose and pass the new handle to AttachCreated, which hands it to the
 * object or deletes it. In the other direction, FromHandle asks the handle map for the wrapper of
 * a raw handle, and NewTemporary builds one when the map needs it. The remaining methods forward
 * m_hObject to GDI and return its result unchanged. An object takes one handle at a time, so
 * DeleteObject or Detach must come before a second Create.
 */
#include "afx/GdiObject.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/WrapperMap.h"
#include "win/image.h"
#include "win/sysparams.h"

#include <cstdlib>
#include <cstring>

// CGdiObject alone can be created through its runtime class; the derived kinds carry type
// information only.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// A temporary of the object's own kind, so a CPen* from SelectObject really points at a CPen.
CObject* NewTemporary(void* handle)
{
    CGdiObject* object = nullptr;
    switch (::GetObjectType(handle)) {
    // Both pen types are used through an HPEN, so one wrapper class serves them.
    case OBJ_PEN:
    case OBJ_EXTPEN:
        object = new CPen;
        break;
    case OBJ_BRUSH:
        object = new CBrush;
        break;
    case OBJ_FONT:
        object = new CFont;
        break;
    case OBJ_BITMAP:
        object = new CBitmap;
        break;
    case OBJ_REGION:
        object = new CRgn;
        break;
    default:
        // Any other type, or a handle GDI does not recognise, still gets a wrapper, but a plain
        // one: FromHandleAs then returns NULL for it.
        object = new CGdiObject;
        break;
    }
    // The destructor deletes whatever this field holds, so a temporary must have it cleared before
    // it is freed, or the GDI object would go with it.
    object->m_hObject = handle;
    return object;
}

using GdiMap = CWrapperMap<&CGdiObject::m_hObject, &NewTemporary>;

// Attaches a handle just created; one the object cannot take (it holds another already) is deleted, not leaked.
BOOL AttachCreated(CGdiObject& object, HGDIOBJ handle)
{
    // A null handle means that GDI could not create the object; the wrapper is left as it was.
    if (!handle)
        return FALSE;
    if (object.Attach(handle))
        return TRUE;
    ::DeleteObject(handle);
    return FALSE;
}

// The cast checks the wrapper's real class: CBrush::FromHandle on a pen's handle finds a CPen and
// returns NULL rather than a mistyped pointer.
template <class T>
T* FromHandleAs(HGDIOBJ handle)
{
    return dynamic_cast<T*>(CGdiObject::FromHandle(handle));
}

} // namespace

// ---- CGdiObject ----

CGdiObject::~CGdiObject()
{
    // Covers the derived kinds too, which add no cleanup of their own. Call Detach first if the
    // handle must outlive the wrapper.
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return GdiMap::FromHandle(hObject); }

// Ends the life of the temporaries, so a pointer FromHandle gave for an unowned handle must not be
// kept past this call.
void CGdiObject::DeleteTempMap() { GdiMap::DeleteTemp(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) { return GdiMap::Attach(*this, hObject); }

// The caller becomes the owner of the returned handle and has to delete it.
HGDIOBJ CGdiObject::Detach() { return GdiMap::Detach(*this); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach runs before the GDI call, so the wrapper and the map have let go of the handle by the
    // time its value can be reused.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return static_cast<UINT>(::GetObjectType(m_hObject));
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Plain Attach, not AttachCreated: a stock object belongs to the system and must not be
    // deleted when the attach fails.
    return Attach(::GetStockObject(nIndex));
}

BOOL CGdiObject::UnrealizeObject()
{
    return ::UnrealizeObject(m_hObject);
}

// ---- CPen ----

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor returns no result, so a failed creation shows only as a null m_hObject. The
    // CBrush constructors behave the same way.
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return FromHandleAs<CPen>(hPen);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return AttachCreated(*this, ::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen)
{
    return AttachCreated(*this, ::CreatePenIndirect(lpLogPen));
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen);
}

// ---- CBrush ----

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}

CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return FromHandleAs<CBrush>(hBrush);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return AttachCreated(*this, ::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return AttachCreated(*this, ::CreateHatchBrush(nIndex, crColor));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    return AttachCreated(*this, ::CreateBrushIndirect(lpLogBrush));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    // A null pBitmap becomes a null handle, for which GDI makes no brush, and the result is FALSE.
    return AttachCreated(*this, ::CreatePatternBrush(static_cast<HBITMAP>(AfxGetSafeHandle(pBitmap))));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // The system owns this shared brush, so as with stock objects a failed attach leaves it alone.
    return Attach(::GetSysColorBrush(nIndex));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

// ---- CFont ----

CFont* CFont::FromHandle(HFONT hFont)
{
    return FromHandleAs<CFont>(hFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return AttachCreated(*this, ::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
    BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return AttachCreated(*this, ::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
        cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT logFont;
    // Zeroing the structure also ends the face name: strncpy below writes at most LF_FACESIZE - 1
    // characters and adds no terminator to a longer name.
    std::memset(&logFont, 0, sizeof logFont);
    logFont.lfCharSet = DEFAULT_CHARSET;
    // Still tenths of a point here, 120 for 12 points; CreatePointFontIndirect converts it.
    logFont.lfHeight = nPointSize;
    if (lpszFaceName)
        std::strncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    // Works on a copy, so the caller's structure keeps its height in tenths of a point.
    LOGFONT logFont = *lpLogFont;
    // Tenths of a point to device pixels: 72 points an inch.
    const int dpi = pDC && pDC->m_hAttribDC ? ::GetDeviceCaps(pDC->m_hAttribDC, LOGPIXELSY) : 96;
    // 720 is 72 points times ten, and 360 rounds to the nearest pixel. With 120 at 96 dpi, (11520
    // + 360) / 720 gives 16. The product is 64-bit so that a large height cannot overflow.
    const int64_t device = (int64_t(dpi) * logFont.lfHeight + (logFont.lfHeight >= 0 ? 360 : -360)) / 720;
    POINT pt { 0, static_cast<LONG>(device) };
    POINT origin { 0, 0 };
    if (pDC && pDC->m_hAttribDC) {
        ::DPtoLP(pDC->m_hAttribDC, &pt, 1);
        ::DPtoLP(pDC->m_hAttribDC, &origin, 1);
    }
    // Subtracting the converted origin leaves a pure distance; otherwise a shifted window or
    // viewport origin would be added to the font height.
    const int64_t height = int64_t(pt.y) - origin.y;
    // A negative lfHeight asks for character height, without internal leading. The absolute value
    // comes first because the sign of the distance depends on the mapping mode: 16 and -16 both
    // become -16.
    logFont.lfHeight = static_cast<LONG>(-(height < 0 ? -height : height));
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont);
}

// ---- CBitmap ----

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return FromHandleAs<CBitmap>(hBitmap);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return AttachCreated(*this, ::LoadBitmap(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // A numeric identifier travels as a resource name, so both overloads search for the module in
    // the same way.
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return AttachCreated(*this, ::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
    return AttachCreated(*this, ::CreateBitmapIndirect(lpBitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // The format follows the DC's current bitmap: a new memory DC still holds a monochrome one,
    // and so gives a monochrome bitmap.
    return AttachCreated(*this, ::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits));
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits));
}

// ---- CRgn ----

CRgn* CRgn::FromHandle(HRGN hRgn)
{
    return FromHandleAs<CRgn>(hRgn);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return AttachCreated(*this, ::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return AttachCreated(*this, ::CreateRectRgnIndirect(lpRect));
}

// Reshapes the region already held, so a Create call must have succeeded before.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    // A null rectangle leaves the region unchanged.
    if (lpRect)
        SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// The result is written into this object's existing region. The return value is the kind of region
// produced, or ERROR.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(AfxGetSafeHandle(pRgn1)),
        static_cast<HRGN>(AfxGetSafeHandle(pRgn2)), nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    // RGN_COPY reads the first source only, hence the null second one.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(AfxGetSafeHandle(pRgnSrc)), nullptr,
        RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(AfxGetSafeHandle(pRgn)));
}

int CRgn::OffsetRgn(int x, int y)
{
    return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y);
}

int CRgn::OffsetRgn(POINT point)
{
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y);
}

BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    // True as soon as some part of the rectangle lies in the region; it need not be wholly inside.
    return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect);
}
