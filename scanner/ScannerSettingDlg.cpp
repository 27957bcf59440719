#include "afx/afx.h"

#include "scanner/ScannerSettingDlg.h"

#include "afx/DataExchange.h"
#include "model/HostLaunchInfo.h"
#include "model/NetworkConfig.h"
#include "scanner/ScanIntervalDlg.h"
#include "model/SelectedNetwork.h"

BEGIN_MESSAGE_MAP(CScannerSettingDlg, CDialog)
    ON_BN_CLICKED(IDC_MASTER_MODE, &CScannerSettingDlg::OnMasterMode)
    ON_BN_CLICKED(IDC_SLAVE_MODE, &CScannerSettingDlg::OnSlaveMode)
    ON_BN_CLICKED(IDC_EXT_BAUD_ENABLE, &CScannerSettingDlg::OnExtBaudEnable)
    ON_BN_CLICKED(IDC_CALCULATE, &CScannerSettingDlg::OnCalculateTime)
END_MESSAGE_MAP()

namespace {

// The sizes and times are unsigned to the user (so a sign or a letter gets the framework's "positive integer"
// message) but int in the network; a refused value leaves the member as it was.
void ExchangeUnsigned(CDataExchange* pDX, int nIDC, int& value, UINT maxVal)
{
    UINT exchanged = static_cast<UINT>(value);
    DDX_Text(pDX, nIDC, exchanged);
    DDV_MinMaxUInt(pDX, exchanged, 0, maxVal);
    value = static_cast<int>(exchanged);
}

bool LaunchedByHost() { return HostLaunchInfo.launchedByHost != 0; }

} // namespace

CScannerSettingDlg::CScannerSettingDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CScannerSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLAVE_OUT_DEVICE, m_comboOutDevice);
    DDX_Control(pDX, IDC_SLAVE_IN_DEVICE, m_comboInDevice);
    DDX_Control(pDX, IDC_SLAVE_IN_START, m_editInStart);
    DDX_Control(pDX, IDC_SLAVE_OUT_START, m_editOutStart);
    DDX_Control(pDX, IDC_BAUDRATE, m_comboBaudrate);
    // The order decides which message comes first and where the focus goes.
    ExchangeUnsigned(pDX, IDC_PACKET_RATE, m_nExpectedPacketRate, 65535);
    ExchangeUnsigned(pDX, IDC_SCAN_INTERVAL, m_nScanInterval, 65535);
    ExchangeUnsigned(pDX, IDC_POLLED_OUTPUT_SIZE, m_nPolledOutputSize, 1000);
    ExchangeUnsigned(pDX, IDC_POLLED_INPUT_SIZE, m_nPolledInputSize, 1000);
    DDX_Radio(pDX, IDC_MASTER_MODE, m_nModeRadio);
    DDX_Check(pDX, IDC_EXT_BAUD_ENABLE, m_bEnableCheck);
    DDX_Text(pDX, IDC_SLAVE_OUT_START, m_nSlaveOutStart);
    DDX_Text(pDX, IDC_SLAVE_IN_START, m_nSlaveInStart);
}

BOOL CScannerSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_comboOutDevice.SetCurSel(0);
    m_comboInDevice.SetCurSel(0);
    if (m_nScannerMode == 1) {
        m_nModeRadio = 1;
        if (IsSmallFamily())
            EnableSlaveMapping(FALSE);
    } else {
        m_nModeRadio = 0;
        EnableSlaveMapping(FALSE);
    }
    m_bEnableCheck = m_bExtBaudEnable != 0;
    m_comboBaudrate.EnableWindow(m_bEnableCheck);
    if (LaunchedByHost()) {
        m_editInStart.EnableWindow(FALSE);
        m_editOutStart.EnableWindow(FALSE);
    }
    if (IsSmallFamily())
        ShowSmallFamilyMapping();
    // An index outside the list (a damaged file) selects nothing; OK then keeps it.
    m_comboBaudrate.SetCurSel(m_nExtBaudIndex);
    UpdateData(FALSE);
    return TRUE;
}

void CScannerSettingDlg::OnMasterMode()
{
    m_nScannerMode = 0;
    m_nModeRadio = 0;
    EnableSlaveMapping(FALSE);
    UpdateData(FALSE);
}

void CScannerSettingDlg::OnSlaveMode()
{
    m_nScannerMode = 1;
    m_nModeRadio = 1;
    if (IsSmallFamily()) {
        EnableSlaveMapping(FALSE);
        ShowSmallFamilyMapping();
    } else {
        EnableSlaveMapping(!LaunchedByHost());
    }
    UpdateData(FALSE);
}

void CScannerSettingDlg::OnExtBaudEnable()
{
    UpdateData(TRUE); // a refused value has had its message; the check box still decides
    m_bEnableCheck = IsDlgButtonChecked(IDC_EXT_BAUD_ENABLE) != 0;
    m_bExtBaudEnable = m_bEnableCheck ? 1 : 0;
    m_comboBaudrate.EnableWindow(m_bEnableCheck);
}

void CScannerSettingDlg::OnCalculateTime()
{
    // The calculation reads the stored network: values typed here and not yet confirmed take no part.
    CScanIntervalDlg dlg(this);
    dlg.DoModal();
}

void CScannerSettingDlg::OnOK()
{
    // The selection is stored while the combo is disabled too; with none (an index the list lacks) the index the
    // dialog was given stays, rather than -1 reaching the network.
    const int nSelected = m_comboBaudrate.GetCurSel();
    if (nSelected != CB_ERR)
        m_nExtBaudIndex = nSelected;
    CDialog::OnOK();
}

bool CScannerSettingDlg::IsSmallFamily() const
{
    const CNetworkConfig* pNetwork = SelectedNetwork();
    return pNetwork != nullptr && pNetwork->m_nModel == CNetworkConfig::kSmallFamilyModel;
}

int CScannerSettingDlg::Unit() const
{
    const CNetworkConfig* pNetwork = SelectedNetwork();
    return pNetwork != nullptr ? pNetwork->m_nSlot : 0;
}

void CScannerSettingDlg::EnableSlaveMapping(BOOL bEnable)
{
    m_comboOutDevice.EnableWindow(bEnable);
    m_comboInDevice.EnableWindow(bEnable);
    m_editOutStart.EnableWindow(bEnable);
    m_editInStart.EnableWindow(bEnable);
}

void CScannerSettingDlg::ShowSmallFamilyMapping()
{
    // Only shown: the view keeps the small family's stored starts.
    m_nSlaveOutStart = 500 * Unit() + 6000;
    m_nSlaveInStart = 500 * Unit() + 6250;
    UpdateData(FALSE);
}
