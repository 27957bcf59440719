// CBitmapDC: a memory DC with a bitmap of its own, compatible with another DC and of a given size, selected in for
// the object's life. A painter draws into it and copies the picture out, so the target only ever shows finished
// pictures. IsReady is false when the DC or the bitmap could not be made; drawing then goes nowhere.
#pragma once

#include "afx/Dc.h"
#include "afx/GdiObject.h"

class CBitmapDC : public CDC {
public:
    CBitmapDC(CDC* pCompatible, int cx, int cy);
    ~CBitmapDC() override;
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    bool IsReady() const { return m_bReady; }
    // The bitmap taken out of the DC, holding the picture drawn so far (to hand on, as to an image list).
    CBitmap& TakeBitmap();

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    bool m_bReady = false;
};
