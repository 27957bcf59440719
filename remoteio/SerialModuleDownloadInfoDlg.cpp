/*
 * Shows, in three read-only lists, which parts of a serial-module download were configured and
 * which were downloaded. The caller sets the rack, slot and flag words first, because OnInitDialog
 * turns them into text once and nothing refreshes the lists later. Each row tests one pair of bits
 * through ConfiguredText and DownloadText, and the sign of a port word selects which rows that
 * port gets.
 */
#include "afx/afx.h"

#include "remoteio/SerialModuleDownloadInfoDlg.h"

namespace {

// One row: its text and the bit pair it shows.
void AddRow(CListCtrl& list, const CString& strText, int nFlags, int nConfigured, int nDownloaded)
{
    const int row = list.InsertItem(list.GetItemCount(), strText);
    list.SetItemText(row, 1, CSerialModuleDownloadInfoDlg::ConfiguredText(nFlags, nConfigured));
    list.SetItemText(row, 2, CSerialModuleDownloadInfoDlg::DownloadText(nFlags, nConfigured, nDownloaded));
}

void AddRow(CListCtrl& list, UINT nText, int nFlags, int nConfigured, int nDownloaded)
{
    AddRow(list, CString(MAKEINTRESOURCE(nText)), nFlags, nConfigured, nDownloaded);
}

} // namespace

CSerialModuleDownloadInfoDlg::CSerialModuleDownloadInfoDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

CString CSerialModuleDownloadInfoDlg::ConfiguredText(int nFlags, int nConfigured)
{
    return (nFlags & nConfigured) != 0 ? _T("Y") : _T("N");
}

CString CSerialModuleDownloadInfoDlg::DownloadText(int nFlags, int nConfigured, int nDownloaded)
{
    // The configured bit is tested first, so a stray downloaded bit cannot show as "Y". With flags
    // 0x14, the read-word pair 0x10/0x20 gives "N", and the write-word pair 0x100/0x200 gives
    // "N/A".
    if ((nFlags & nConfigured) == 0)
        return _T("N/A");
    return (nFlags & nDownloaded) != 0 ? _T("Y") : _T("N");
}

void CSerialModuleDownloadInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCM_INFO_COM1_LIST, m_listCom1);
    DDX_Control(pDX, IDC_SCM_INFO_COM2_LIST, m_listCom2);
    DDX_Control(pDX, IDC_SCM_INFO_GROUP_LIST, m_listGroup);
}

BOOL CSerialModuleDownloadInfoDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the three list controls; columns and rows
    // can be added only after it.
    CDialog::OnInitDialog();
    ShowTitle();
    ShowPortModes();
    for (CListCtrl* pList : { &m_listCom1, &m_listCom2, &m_listGroup })
        InsertColumns(*pList);
    FillPortList(m_listCom1, m_nCom1Flags);
    FillPortList(m_listCom2, m_nCom2Flags);
    FillGroupList(m_listGroup, m_nGroupFlags);
    return TRUE;
}

void CSerialModuleDownloadInfoDlg::ShowTitle()
{
    CString title;
    // The rack counts from 0 and is shown from 1, while the slot is shown as stored: rack 0, slot
    // 3 ends up as 1 and 3.
    title.Format(_T("%s:%d,%s:%d"), CString(MAKEINTRESOURCE(IDS_RACK)).GetString(), m_nRack + 1,
        CString(MAKEINTRESOURCE(IDS_SLOT)).GetString(), m_nSlot);
    SetDlgItemText(IDC_SCM_INFO_TITLE, title);
}

void CSerialModuleDownloadInfoDlg::ShowPortModes()
{
    SetDlgItemText(IDC_SCM_INFO_COM1_LABEL, m_nCom1Flags < 0 ? _T("COM1:ZELQORN") : _T("COM1:MODBUS"));
    SetDlgItemText(IDC_SCM_INFO_COM2_LABEL, m_nCom2Flags < 0 ? _T("COM2:ZELQORN") : _T("COM2:MODBUS"));
}

void CSerialModuleDownloadInfoDlg::InsertColumns(CListCtrl& list)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    CRect rc;
    list.GetClientRect(&rc);
    // Ten pixels of the client width stay free: a list 310 wide gets three columns of 100.
    const int width = (rc.Width() - 10) / 3;
    const UINT titles[] = { IDS_SCM_INFO_ITEM, IDS_SCM_INFO_CONFIGURED, IDS_SCM_INFO_DOWNLOAD };
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, CString(MAKEINTRESOURCE(titles[c])), LVCFMT_LEFT, width, c);
}

void CSerialModuleDownloadInfoDlg::FillPortList(CListCtrl& list, int nFlags)
{
    list.DeleteAllItems();
    // The sign bit leaves the low bits usable, so a sequence port reuses the read-bit pair for its
    // single row: 0x80000004 shows "Y" and "N".
    if (nFlags < 0) {
        AddRow(list, IDS_SCM_SEQUENCE, nFlags, kReadBitConfigured, kReadBitDownloaded);
        return;
    }
    AddRow(list, IDS_SCM_INFO_READ_BIT, nFlags, kReadBitConfigured, kReadBitDownloaded);
    AddRow(list, IDS_SCM_INFO_READ_WORD, nFlags, kReadWordConfigured, kReadWordDownloaded);
    AddRow(list, IDS_SCM_INFO_WRITE_BIT, nFlags, kWriteBitConfigured, kWriteBitDownloaded);
    AddRow(list, IDS_SCM_INFO_WRITE_WORD, nFlags, kWriteWordConfigured, kWriteWordDownloaded);
}

void CSerialModuleDownloadInfoDlg::FillGroupList(CListCtrl& list, int nFlags)
{
    list.DeleteAllItems();
    AddRow(list, CString(_T("GroupList")), nFlags, kGroupConfigured, kGroupDownloaded);
}
