// The value list: the Rack Information page's list (1222): the slots of a rack with their modules and values. The list reports its own row height; its in-place editors are made hidden once and
// moved over the cell being edited.
#pragma once

#include "afx/ListCtrl.h"

class CValueListCtrl : public CListCtrl {
public:
    static constexpr int kDefaultRowHeight = 20;

    // The height every row is drawn with, in pixels.
    void SetRowHeight(int nHeight) { m_nRowHeight = nHeight; }
    int GetRowHeight() const { return m_nRowHeight; }
    // Makes the list's hidden in-place editors; a list without editable cells makes none.
    void CreateEditors();

private:
    int m_nRowHeight = kDefaultRowHeight;
};
