// The station editor's owner-drawn lists: each reports its own row height and makes its in-place editors hidden
// once, to move them over the cell being edited.
#pragma once

#include "afx/ListCtrl.h"

class CStationListCtrl : public CListCtrl {
public:
    static constexpr int kDefaultRowHeight = 20;

    // The height every row is drawn with, in pixels.
    void SetRowHeight(int nHeight) { m_nRowHeight = nHeight; }
    int GetRowHeight() const { return m_nRowHeight; }
    // Makes the list's hidden in-place editors; a list without editable cells makes none.
    virtual void CreateEditors() {}

private:
    int m_nRowHeight = kDefaultRowHeight;
};
