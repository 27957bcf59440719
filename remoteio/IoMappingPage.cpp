/*
 * Sets up an empty four-column list for rack, slot, input and output when the page opens, sizing
 * the columns from the width that SetUpList returns.
 */
#include "afx/afx.h"

#include "remoteio/IoMappingPage.h"

#include "afx/DataExchange.h"

#include <algorithm>
#include <iterator>

CIoMappingPage::CIoMappingPage(CWnd* pParent)
    : CStationListPage(IDD, pParent)
{
}

void CIoMappingPage::ColumnWidths(int nListWidth, int (&widths)[kColumnCount])
{
    // The two data columns share what the fixed ones leave: a width of 485 gives 200 each, 480 in
    // all.
    const int io = (nListWidth - 85) / 2;
    const int fixed[kColumnCount] = { 40, 40, io, io };
    std::copy(std::begin(fixed), std::end(fixed), widths);
}

void CIoMappingPage::DoDataExchange(CDataExchange* pDX)
{
    CStationListPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IO_MAPPING_LIST, m_list);
}

BOOL CIoMappingPage::OnInitDialog()
{
    CStationListPage::OnInitDialog();
    int widths[kColumnCount];
    ColumnWidths(SetUpList(m_list, LVS_EX_FULLROWSELECT), widths);
    static constexpr UINT kTitles[kColumnCount] = { IDS_RACK, IDS_STATION_SLOT, IDS_INPUT, IDS_OUTPUT };
    AddColumns(m_list, kTitles, widths);
    return TRUE;
}
