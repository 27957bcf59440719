/*
 * Lays a station list over its page and adds its columns. SetUpList returns the width measured
 * after the move, so call it before working out column widths.
 */
#include "afx/afx.h"

#include "remoteio/StationListPage.h"

#include "remoteio/StationListCtrl.h"

int CStationListPage::SetUpList(CStationListCtrl& list, DWORD dwExtraStyle)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | dwExtraStyle);
    list.SetRowHeight(CStationListCtrl::kDefaultRowHeight);
    list.CreateEditors();
    CWnd* pOwner = GetOwner();
    CRect rc;
    (pOwner != nullptr ? pOwner : this)->GetWindowRect(&rc);
    // An owner of 400 by 300 gives a list of 390 by 265.
    list.MoveWindow(3, 5, rc.Width() - 7 - 3, rc.Height() - 30 - 5, TRUE);
    list.GetWindowRect(&rc);
    return rc.Width();
}

void CStationListPage::AddColumns(CStationListCtrl& list, std::span<const UINT> titles, std::span<const int> widths)
{
    // Only titles bounds the loop, so widths must be at least as long.
    for (size_t c = 0; c < titles.size(); ++c) {
        const int column = static_cast<int>(c);
        list.InsertColumn(column, CString(MAKEINTRESOURCE(titles[c])), LVCFMT_CENTER, widths[c], column);
    }
}
