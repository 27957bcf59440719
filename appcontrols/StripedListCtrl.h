// A report list whose rows are shaded in bands: every other row, or every other pair of rows. Only colours change;
// the owner fills the items.
#pragma once

#include "afx/ListCtrl.h"

class CDC;

class CStripedListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CStripedListCtrl)
public:
    enum StripeMode { kNoStripes = 0, kEveryOtherRow = 1, kEveryOtherPair = 2 };

    CStripedListCtrl();
    ~CStripedListCtrl() override;

    // The colour of a row in the current mode; in mode 0 the list's own text background.
    COLORREF RowColor(int nRow) const;

    COLORREF m_crStripe;
    COLORREF m_crBase;
    int m_nStripeMode; // set by the owner; a change shows at the next repaint

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
