/*
 * Ties a CImageList object to an image list handle and passes drawing, editing and dragging on to
 * the ImageList_ functions. The Create overloads each make a new list and hand it to Attach, which
 * records the object in the wrapper map; from then on the object destroys the list unless Detach
 * takes it back. FromHandle goes through the same map to find or make the object for a handle.
 * CBitmap, CDC and CWnd arguments are reduced to their raw handles before each call.
 */
#include "afx/ImageList.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/Wnd.h"
#include "afx/WrapperMap.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

using ImageListMap = CWrapperMap<&CImageList::m_hImageList>;

// A null object becomes a null handle, so Add can be called without a mask.
HBITMAP BitmapOf(CBitmap* bitmap) { return bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr; }

} // namespace

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST hImageList) { return ImageListMap::FromHandle(hImageList); }

CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    return ImageListMap::FromHandlePermanent(hImageList);
}

void CImageList::DeleteTempMap() { ImageListMap::DeleteTemp(); }

BOOL CImageList::Attach(HIMAGELIST hImageList) { return ImageListMap::Attach(*this, hImageList); }

HIMAGELIST CImageList::Detach() { return ImageListMap::Detach(*this); }

BOOL CImageList::DeleteImageList()
{
    // An object whose list was detached or already destroyed stops here, which makes the
    // destructor harmless for it.
    if (!m_hImageList)
        return FALSE;
    // Detach comes first, so the object has let go of the handle by the time the list is
    // destroyed.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // A second Create is refused, since replacing the handle would leave the first list without an
    // owner. The other overloads keep the same rule.
    if (m_hImageList)
        return FALSE;
    HIMAGELIST list = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    if (list && Attach(list))
        return TRUE;
    // Reached when creation or Attach failed; in the latter case no object owns the new list, so
    // it must go here.
    ImageList_Destroy(list);
    return FALSE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    if (m_hImageList)
        return FALSE;
    // The bitmap must be loaded from the module that contains it, which need not be the program
    // itself.
    HINSTANCE instance = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
    HIMAGELIST list = ImageList_LoadImage(instance, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (list && Attach(list))
        return TRUE;
    ImageList_Destroy(list);
    return FALSE;
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy)
{
    if (m_hImageList)
        return FALSE;
    HIMAGELIST list = ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy);
    if (list && Attach(list))
        return TRUE;
    ImageList_Destroy(list);
    return FALSE;
}

BOOL CImageList::Create(CImageList* pImageList)
{
    if (m_hImageList || !pImageList)
        return FALSE;
    // Duplicated, not shared: two objects holding one handle would both destroy it.
    HIMAGELIST list = ImageList_Duplicate(pImageList->m_hImageList);
    if (list && Attach(list))
        return TRUE;
    ImageList_Destroy(list);
    return FALSE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    // Returns the index of the first image added, or -1 on failure; a bitmap several images wide
    // adds them all.
    return ImageList_Add(m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, BitmapOf(pbmImage), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC ? ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle) : FALSE;
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle)
{
    if (!pDC)
        return FALSE;
    return ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
}

BOOL CImageList::DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin, UINT fStyle, DWORD dwRop,
                              COLORREF rgbBack, COLORREF rgbFore)
{
    if (!pDC)
        return FALSE;
    // Filled by position, so the values must follow the order of the structure's fields. ptOrigin
    // is the offset inside the image where drawing starts, and the three zeros leave state, frame
    // and effect colour unused.
    IMAGELISTDRAWPARAMS p { sizeof(IMAGELISTDRAWPARAMS), m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx,
        sz.cy, ptOrigin.x, ptOrigin.y, rgbBack, rgbFore, fStyle, dwRop, 0, 0, 0 };
    return ImageList_DrawIndirect(&p);
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    // Without a window the point is taken in screen coordinates; with one, it is relative to that
    // window's upper left corner, borders included.
    return ImageList_DragEnter(pWndLock ? pWndLock->GetSafeHwnd() : nullptr, point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* pWndLock)
{
    return ImageList_DragLeave(pWndLock ? pWndLock->GetSafeHwnd() : nullptr);
}
