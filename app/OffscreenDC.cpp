/*
 * Collects drawing in a memory bitmap and copies it to the target when the object is destroyed, or
 * passes drawing straight through when printing. The constructor chooses the way, and the
 * destructor must follow the same choice.
 */
#include "afx/afx.h"

#include "app/OffscreenDC.h"

namespace {

bool Holds(const CBitmap& bitmap, int width, int height)
{
    BITMAP info {};
    return bitmap.GetSafeHandle() != nullptr && bitmap.GetBitmap(&info) != 0 && info.bmWidth >= width
        && info.bmHeight >= height;
}

} // namespace

COffscreenDC::COffscreenDC(CDC* pDC, const CRect* pRect, CBitmap* pKept)
    : m_pDC(pDC)
    , m_bMemDC(!pDC->IsPrinting())
{
    if (pRect != nullptr)
        m_rect = *pRect;
    else
        pDC->GetClipBox(&m_rect);
    if (m_bMemDC) {
        CreateCompatibleDC(pDC);
        // The bitmap is sized in pixels, so the area is in device units until the mapping has been
        // copied.
        pDC->LPtoDP(&m_rect);
        CBitmap* pBitmap = pKept != nullptr ? pKept : &m_bitmap;
        if (!Holds(*pBitmap, m_rect.Width(), m_rect.Height())) {
            pBitmap->DeleteObject();
            pBitmap->CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
        }
        m_pOldBitmap = SelectObject(pBitmap);
        // The mode goes first, because extents take effect only in the scalable modes.
        SetMapMode(pDC->GetMapMode());
        SetWindowExt(pDC->GetWindowExt());
        SetViewportExt(pDC->GetViewportExt());
        pDC->DPtoLP(&m_rect);
        // The area's corner now falls on the bitmap's pixel 0,0, so callers draw with the target's
        // coordinates.
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
    FillSolidRect(m_rect, pDC->GetBkColor());
}

COffscreenDC::~COffscreenDC()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
        // A bitmap cannot be deleted while it is selected, so the old one goes back first.
        SelectObject(m_pOldBitmap);
        return;
    }
    // The handles are the printer DC's: they are not ours to release.
    m_hDC = m_hAttribDC = nullptr;
}
