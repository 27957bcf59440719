// COffscreenDC: flicker-free drawing. On screen it draws into a memory bitmap of the area, mapped as the target is,
// and copies the picture to the target when it goes; when printing it draws on the printer's DC directly. A caller
// that paints often may lend a bitmap it keeps: it is made (again) only when it is missing or too small.
#pragma once

#include "afx/Dc.h"
#include "afx/GdiObject.h"

class COffscreenDC : public CDC {
public:
    // No area: the target's clip box.
    explicit COffscreenDC(CDC* pDC, const CRect* pRect = nullptr, CBitmap* pKept = nullptr);
    ~COffscreenDC() override;
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CDC* m_pDC = nullptr;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
};
