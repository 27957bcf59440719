/*
 * Shows the adapter's settings on a page inside a one-tab dialog and hands the choices back on OK.
 * OnInitDialog creates the page within the tab control, copies the settings from the station copy
 * into m_values and fills the controls from there. OK runs the other way: the controls go into
 * m_values, then into the station copy, then into the editor's station. The station copy, the
 * starts and the pointer to the editor's station must therefore be set before the dialog runs.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "remoteio/RtuSetupDlg.h"

#include "afx/DataExchange.h"

namespace {

// The page lies in the tab's client area less the tab row and the frame.
constexpr int kPageLeft = 1;
constexpr int kPageTop = 23;
constexpr int kPageRight = 3;
constexpr int kPageBottom = 3;

} // namespace

// ---- the setup page ----

BEGIN_MESSAGE_MAP(CRemoteIoSetupPage, CDialog)
    ON_BN_CLICKED(IDC_SOFTWARE_BAUDRATE, &CRemoteIoSetupPage::OnSoftwareBaudrate)
END_MESSAGE_MAP()

CRemoteIoSetupPage::CRemoteIoSetupPage(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

BOOL CRemoteIoSetupPage::BuildSetupInfo(CAdapterSetupValues& values, const CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return FALSE;
    values.nFirmwareVersion = pStation->nFirmwareVersion;
    values.bSoftwareBaudEnable = pStation->bSoftwareBaudEnable;
    values.nSoftwareBaud = pStation->nSoftwareBaud;
    values.nOfflineAction = pStation->nOfflineAction;
    values.nModuleErrorAction = pStation->nModuleErrorAction;
    return TRUE;
}

// The middle part prints in hex and the outer two in decimal: 0x1234 gives "1.23.4", while 0x123A
// gives "1.23.10".
CString CRemoteIoSetupPage::FormatFirmware(int nVersion)
{
    CString text;
    text.Format(_T("%d.%X.%d"), (nVersion >> 12) & 0xF, (nVersion >> 4) & 0xFF, nVersion & 0xF);
    return text;
}

void CRemoteIoSetupPage::FillControls(const CAdapterSetupValues& values, const CAdapterStarts& starts)
{
    SetDlgItemText(IDC_INPUT_START_DEVICE, starts.bPlaced ? AfxDecimalText(starts.nInputStart) : CString(_T("##")));
    SetDlgItemText(IDC_OUTPUT_START_DEVICE, starts.bPlaced ? AfxDecimalText(starts.nOutputStart) : CString(_T("##")));
    SetDlgItemText(IDC_ADAPTER_FIRMWARE, FormatFirmware(values.nFirmwareVersion));
    CheckDlgButton(IDC_SOFTWARE_BAUDRATE, values.bSoftwareBaudEnable != 0 ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_SOFTWARE_BAUD_RATE)->EnableWindow(values.bSoftwareBaudEnable != 0);
    // An index beyond the combo's entries clears its selection; ReadControls then sees no choice
    // and keeps the station's value.
    SendDlgItemMessage(IDC_SOFTWARE_BAUD_RATE, CB_SETCURSEL, values.nSoftwareBaud);
    SendDlgItemMessage(IDC_OFFLINE_ACTION, CB_SETCURSEL, values.nOfflineAction);
    SendDlgItemMessage(IDC_MODULE_ERROR_ACTION, CB_SETCURSEL, values.nModuleErrorAction);
}

void CRemoteIoSetupPage::ReadControls(CAdapterSetupValues& values)
{
    // A combo the station's value had no entry for shows nothing: the value stays as it was.
    auto selected = [this](int nID, BYTE nKept) {
        const auto index = static_cast<int>(SendDlgItemMessage(nID, CB_GETCURSEL));
        return index < 0 ? nKept : static_cast<BYTE>(index);
    };
    values.bSoftwareBaudEnable = IsDlgButtonChecked(IDC_SOFTWARE_BAUDRATE) == BST_CHECKED ? 1 : 0;
    // With the box unchecked the rate becomes 0 whatever the disabled combo still shows, so an
    // earlier rate is not kept.
    values.nSoftwareBaud = values.bSoftwareBaudEnable != 0 ? selected(IDC_SOFTWARE_BAUD_RATE, values.nSoftwareBaud) : 0;
    values.nOfflineAction = selected(IDC_OFFLINE_ACTION, values.nOfflineAction);
    values.nModuleErrorAction = selected(IDC_MODULE_ERROR_ACTION, values.nModuleErrorAction);
}

void CRemoteIoSetupPage::OnSoftwareBaudrate()
{
    GetDlgItem(IDC_SOFTWARE_BAUD_RATE)->EnableWindow(IsDlgButtonChecked(IDC_SOFTWARE_BAUDRATE) == BST_CHECKED);
}

CRtuExtRackPage::CRtuExtRackPage(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(CRtuSetupDlg, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_STATION_TABS, &CRtuSetupDlg::OnSelChangeTab)
END_MESSAGE_MAP()

CRtuSetupDlg::CRtuSetupDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CRtuSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATION_TABS, m_tab);
}

BOOL CRtuSetupDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_tab to its control; the tab cannot be
    // used before it.
    CDialog::OnInitDialog();
    m_tab.InsertItem(0, CString(MAKEINTRESOURCE(IDS_PARAMETERS_SETTING)));
    m_page.m_nMacId = m_nMacId;
    m_page.Create(CRemoteIoSetupPage::IDD, &m_tab);
    if (CRemoteIoSetupPage::BuildSetupInfo(m_values, &m_station))
        m_page.FillControls(m_values, m_starts);
    CRect rc;
    m_tab.GetClientRect(&rc);
    // The page is a child of the tab control, so these are the tab's client coordinates: a 400 by
    // 300 area gives a page at (1, 23), 396 wide and 274 high.
    m_page.MoveWindow(rc.left + kPageLeft, rc.top + kPageTop, rc.Width() - kPageLeft - kPageRight,
        rc.Height() - kPageTop - kPageBottom);
    m_tab.SetCurSel(0);
    m_page.ShowWindow(SW_SHOW);
    return TRUE;
}

void CRtuSetupDlg::OnSelChangeTab(NMHDR*, LRESULT* pResult)
{
    m_page.ShowWindow(SW_HIDE);
    m_page.ShowWindow(SW_SHOW);
    *pResult = 0;
}

// m_values still holds what OnInitDialog loaded, so a combo without a selection passes the
// station's old value through unchanged.
void CRtuSetupDlg::ReadPage()
{
    m_page.ReadControls(m_values);
    m_station.bSoftwareBaudEnable = m_values.bSoftwareBaudEnable;
    m_station.nSoftwareBaud = m_values.nSoftwareBaud;
    m_station.nOfflineAction = m_values.nOfflineAction;
    m_station.nModuleErrorAction = m_values.nModuleErrorAction;
}

BOOL CRtuSetupDlg::CopyAdapterSettings(CRemoteIoStation* pDest, const CRemoteIoStation* pSource)
{
    if (pSource == nullptr || pDest == nullptr)
        return FALSE;
    pDest->bSoftwareBaudEnable = pSource->bSoftwareBaudEnable;
    pDest->nSoftwareBaud = pSource->nSoftwareBaud;
    pDest->nOfflineAction = pSource->nOfflineAction;
    pDest->nModuleErrorAction = pSource->nModuleErrorAction;
    return TRUE;
}

void CRtuSetupDlg::OnOK()
{
    // The controls must be read first: CopyAdapterSettings takes its values from m_station, which
    // holds the user's choices only after ReadPage.
    ReadPage();
    CopyAdapterSettings(m_pEditorStation, &m_station);
    CDialog::OnOK();
}
