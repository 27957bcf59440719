#include "afx/afx.h"

#include "remoteio/IoMappingPage.h"

#include "afx/DataExchange.h"

#include <algorithm>
#include <iterator>

CIoMappingPage::CIoMappingPage(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CIoMappingPage::PlaceList(CWnd& page, CListCtrl& list)
{
    CWnd* pOwner = page.GetOwner();
    CRect rc;
    (pOwner != nullptr ? pOwner : &page)->GetWindowRect(&rc);
    list.MoveWindow(3, 5, rc.Width() - 7 - 3, rc.Height() - 30 - 5, TRUE);
}

void CIoMappingPage::ColumnWidths(int nListWidth, int (&widths)[kColumnCount])
{
    const int io = (nListWidth - 85) / 2;
    const int fixed[kColumnCount] = { 40, 40, io, io };
    std::copy(std::begin(fixed), std::end(fixed), widths);
}

void CIoMappingPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IO_MAPPING_LIST, m_list);
}

BOOL CIoMappingPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.SetRowHeight(CStationListCtrl::kDefaultRowHeight);
    m_list.CreateEditors();
    PlaceList(*this, m_list);
    CRect rc;
    m_list.GetWindowRect(&rc);
    int widths[kColumnCount];
    ColumnWidths(rc.Width(), widths);
    static constexpr UINT kTitles[kColumnCount] = { IDS_RACK, IDS_STATION_SLOT, IDS_INPUT, IDS_OUTPUT };
    for (int c = 0; c < kColumnCount; ++c)
        m_list.InsertColumn(c, CString(MAKEINTRESOURCE(kTitles[c])), LVCFMT_CENTER, widths[c], c);
    return TRUE;
}
