/*
 * Colours a static control by its flag: SetFlag stores the value and repaints, and the parent's
 * colour request, reflected back to the control, picks the matching brush.
 */
#include "appcontrols/FlagColorCtrl.h"

#include "afx/Dc.h"
#include "win/gdi.h"

BEGIN_MESSAGE_MAP(CFlagColorCtrl, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CFlagColorCtrl, CStatic)

namespace {

constexpr COLORREF kFlagColor = RGB(255, 0, 0);
constexpr COLORREF kPlainColor = RGB(255, 255, 255);

} // namespace

CFlagColorCtrl::~CFlagColorCtrl()
{
    if (m_hRedBrush)
        ::DeleteObject(m_hRedBrush);
    if (m_hWhiteBrush)
        ::DeleteObject(m_hWhiteBrush);
}

void CFlagColorCtrl::SetFlag(BOOL bFlag)
{
    m_bFlag = bFlag;
    if (m_hWnd)
        Invalidate();
}

HBRUSH CFlagColorCtrl::CtlColor(CDC* pDC, UINT)
{
    // A reference, so that a newly made brush lands in the member the destructor frees.
    HBRUSH& brush = m_bFlag ? m_hRedBrush : m_hWhiteBrush;
    const COLORREF color = m_bFlag ? kFlagColor : kPlainColor;
    if (!brush)
        brush = ::CreateSolidBrush(color);
    // Text cells are filled with this colour, not the brush, so the two must match.
    pDC->SetBkColor(color);
    return brush;
}
