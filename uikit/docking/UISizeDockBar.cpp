#include "afx/afx.h"

#include "uikit/docking/UISizeDockBar.h"

#include "afx/Dc.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/SkinLookup.h"

IMPLEMENT_DYNAMIC(CUISizeDockBar, CDockBar)

CUISizeDockBar::CUISizeDockBar() = default;

CUISizeDockBar::~CUISizeDockBar()
{
    RemoveAllSplitters();
    delete m_pPrivateSkin;
}

CControlBar* CUISizeDockBar::GetSecondBar() const
{
    if (m_arrBars.GetSize() < 2)
        return nullptr;
    void* p = m_arrBars[1];
    return AfxIsPlaceHolder(p) ? nullptr : static_cast<CControlBar*>(p);
}

int CUISizeDockBar::CountBarsInRowAt(CControlBar* pBar, LPCRECT) const
{
    const int at = FindBar(pBar);
    if (at < 0)
        return 0;
    int start = at;
    while (start > 0 && m_arrBars[start - 1] != nullptr)
        --start;
    int count = 0;
    for (INT_PTR i = start; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; ++i) {
        CControlBar* other = GetDockedControlBar(static_cast<int>(i));
        if (other != nullptr && other != pBar && ::IsWindow(other->m_hWnd))
            ++count;
    }
    return count;
}

CCaptionSkin* CUISizeDockBar::GetCaptionSkin() { return LookupSkinPainter(&CSkin::GetCaptionSkin, m_pPrivateSkin); }

CDockSplitter* CUISizeDockBar::AddSplitter(const CRect& rect, BYTE nOrientation, int nIndex)
{
    auto* pSplitter = new CDockSplitter { rect, nOrientation, nIndex };
    m_arrSplitters.Add(pSplitter);
    return pSplitter;
}

void CUISizeDockBar::RemoveAllSplitters()
{
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); ++i)
        delete static_cast<CDockSplitter*>(m_arrSplitters[i]);
    m_arrSplitters.RemoveAll();
}

BOOL CUISizeDockBar::HoldsSizeBar() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (dynamic_cast<CUISizeControlBar*>(GetDockedControlBar(static_cast<int>(i))) != nullptr)
            return TRUE;
    return FALSE;
}

LRESULT CUISizeDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        for (INT_PTR i = m_arrSplitters.GetSize() - 1; i >= 0; --i)
            GetCaptionSkin()->DrawSplitter(&dc, static_cast<CDockSplitter*>(m_arrSplitters[i]), this);
        return 0;
    }
    case WM_ERASEBKGND:
        GetCaptionSkin()->EraseDockBarBackground(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this);
        return 0;
    case WM_NCPAINT: {
        const LRESULT result = CDockBar::WindowProc(message, wParam, lParam);
        GetCaptionSkin()->OnDockBarNcPaint(this);
        return result;
    }
    default:
        break;
    }
    return CDockBar::WindowProc(message, wParam, lParam);
}
