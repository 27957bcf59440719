/*
 * Paints a list control with alternating background bands one or two rows deep. Erasing lays the
 * bands across the client width, and custom draw sets the matching colour behind the cell text.
 * Both ask RowColor, so the two agree.
 */
#include "afx/afx.h"

#include "appcontrols/StripedListCtrl.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"

IMPLEMENT_DYNAMIC(CStripedListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CStripedListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CStripedListCtrl::OnCustomDraw)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CStripedListCtrl::CStripedListCtrl()
    : m_crStripe(RGB(0xF8, 0xF8, 0xF8))
    , m_crBase(RGB(0xFF, 0xFF, 0xFF))
    , m_nStripeMode(kNoStripes)
{
}

CStripedListCtrl::~CStripedListCtrl() = default;

COLORREF CStripedListCtrl::RowColor(int nRow) const
{
    switch (m_nStripeMode) {
    // The index is absolute, so a row keeps its colour while scrolling.
    case kEveryOtherRow: return nRow % 2 == 0 ? m_crStripe : m_crBase;
    // Rows 0 and 1 get the stripe, 2 and 3 the base, 4 the stripe again.
    case kEveryOtherPair: return nRow % 4 < 2 ? m_crStripe : m_crBase;
    default: break;
    }
    return GetTextBkColor();
}

void CStripedListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (pDraw->nmcd.dwDrawStage) {
    // Each stage must request the next, or the subitem stage below never arrives.
    case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT:
        pDraw->clrText = RGB(0, 0, 0);
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (m_nStripeMode == kEveryOtherRow || m_nStripeMode == kEveryOtherPair)
            pDraw->clrTextBk = RowColor(static_cast<int>(pDraw->nmcd.dwItemSpec));
        break;
    default: break;
    }
}

BOOL CStripedListCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CBrush base(m_crBase);
    pDC->FillRect(&client, &base);
    if (m_nStripeMode != kEveryOtherRow && m_nStripeMode != kEveryOtherPair)
        return FALSE;
    // Bands only for rows that exist: the list reports no position past its last row, and the area below stays
    // the base colour.
    const int nLast = GetCountPerPage();
    const int nTop = GetTopIndex();
    // The page count covers only whole rows, so <= adds the partly visible one: top 3 with 10 per
    // page runs 3 to 13.
    for (int i = nTop; i <= nTop + nLast; ++i) {
        CRect row;
        if (!GetItemRect(i, &row, LVIR_BOUNDS))
            break;
        CBrush band(RowColor(i));
        pDC->FillRect(CRect(client.left, row.top, client.right, row.bottom), &band);
    }
    return FALSE;
}
