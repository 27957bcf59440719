/*
 * Selects a bitmap into a memory DC and puts the DC's earlier one back before the bitmap is handed
 * on or destroyed.
 */
#include "uikit/skins/BitmapDC.h"

CBitmapDC::CBitmapDC(CDC* pCompatible, int cx, int cy)
    : m_bReady(CreateCompatibleDC(pCompatible) && m_bitmap.CreateCompatibleBitmap(pCompatible, cx, cy))
{
    m_pOldBitmap = SelectObject(&m_bitmap);
}

CBitmapDC::~CBitmapDC()
{
    TakeBitmap();
}

CBitmap& CBitmapDC::TakeBitmap()
{
    if (m_pOldBitmap != nullptr) {
        SelectObject(m_pOldBitmap);
        m_pOldBitmap = nullptr;
    }
    return m_bitmap;
}
