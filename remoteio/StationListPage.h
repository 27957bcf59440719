// What the two list pages of the station editor's lower panel share: one station list laid over the page's owner,
// with grid lines, the station lists' row height and its in-place editors, and centred columns titled from the
// string table whose widths each page works out from the list's width.
#pragma once

#include "afx/Dialog.h"

#include <span>

class CStationListCtrl;

class CStationListPage : public CDialog {
public:
    using CDialog::CDialog;

protected:
    // Styles the list (grid lines and dwExtraStyle), gives it its row height and editors and lays it over the owner:
    // left 3, top 5, to 7 short of the owner's width and 30 of its height. Returns the list's width then.
    int SetUpList(CStationListCtrl& list, DWORD dwExtraStyle);
    // Column c: titled by string nTitles[c], centred, widths[c] pixels wide.
    static void AddColumns(CStationListCtrl& list, std::span<const UINT> titles, std::span<const int> widths);
};
