#include "uikit/skins/UIStatusBar.h"

#include "afx/Dc.h"
#include "win/sysparams.h"

IMPLEMENT_DYNAMIC(CUIStatusBar, CStatusBar)

BOOL CUIStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_paneColors.RemoveAll();
    for (int i = 0; i < nIDCount; ++i)
        m_paneColors.Add(::GetSysColor(COLOR_BTNTEXT));
    return CStatusBar::SetIndicators(lpIDArray, nIDCount);
}

BOOL CUIStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, COLORREF crText, BOOL bUpdate)
{
    if (!CStatusBar::SetPaneText(nIndex, lpszNewText, bUpdate))
        return FALSE;
    if (!HasColor(nIndex) || m_paneColors[nIndex] == crText)
        return TRUE;
    UINT nID = 0;
    UINT nStyle = 0;
    int cxWidth = 0;
    GetPaneInfo(nIndex, nID, nStyle, cxWidth);
    if (crText == ::GetSysColor(COLOR_BTNTEXT))
        nStyle &= ~static_cast<UINT>(SBPS_OWNERDRAW);
    else
        nStyle |= SBPS_OWNERDRAW;
    m_paneColors[nIndex] = crText;
    SetPaneInfo(nIndex, nID, nStyle, cxWidth);
    return TRUE;
}

COLORREF CUIStatusBar::GetPaneTextColor(int nIndex) const
{
    return HasColor(nIndex) ? static_cast<COLORREF>(m_paneColors[nIndex]) : CLR_INVALID;
}

void CUIStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (!HasColor(index))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    const HGDIOBJ oldFont = font != nullptr ? ::SelectObject(pDC->m_hDC, font) : nullptr;
    const COLORREF oldColor = pDC->SetTextColor(m_paneColors[index]);
    const CString text = GetPaneText(index);
    const CSize extent = pDC->GetTextExtent(text);
    pDC->TextOut(item.left + 2, item.top + (item.Height() - extent.cy) / 2, text);
    pDC->SetTextColor(oldColor);
    if (oldFont != nullptr)
        ::SelectObject(pDC->m_hDC, oldFont);
    pDC->SetBkMode(oldMode);
}
