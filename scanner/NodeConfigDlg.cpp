#include "afx/afx.h"

#include "scanner/NodeConfigDlg.h"

#include "afx/DataExchange.h"
#include "scanner/LeadingNumber.h"


BEGIN_MESSAGE_MAP(CNodeConfigDlg, CDialog)
    ON_EN_CHANGE(IDC_COS_OUT_SIZE, &CNodeConfigDlg::OnCosOutputChange)
END_MESSAGE_MAP()

CNodeConfigDlg::CNodeConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CNodeConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IO_CONFIGURE, m_btnIoConfigure);
    DDX_Control(pDX, IDC_TIMING_LABEL, m_staticTiming);
    DDX_Control(pDX, IDC_COS_OUT_SIZE, m_editCosOutSize);
    DDX_Text(pDX, IDC_DEVICE_TYPE, m_nDeviceType);
    DDX_Text(pDX, IDC_MAJOR_REV, m_nMajorRev);
    DDX_Text(pDX, IDC_MINOR_REV, m_nMinorRev);
    DDX_Text(pDX, IDC_PRODUCT_CODE, m_nProductCode);
    DDX_Text(pDX, IDC_VENDOR_ID, m_nVendorId);
    DDX_Text(pDX, IDC_ADDRESS, m_nMacId);
    DDX_Text(pDX, IDC_POLL_IN_SIZE, m_nPollInSize);
    DDV_MinMaxUInt(pDX, m_nPollInSize, 0, 1000);
    DDX_Text(pDX, IDC_POLL_OUT_SIZE, m_nPollOutSize);
    DDV_MinMaxUInt(pDX, m_nPollOutSize, 0, 1000);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_STROBE_IN_SIZE, m_nStrobeInSize);
    DDV_MinMaxUInt(pDX, m_nStrobeInSize, 0, 8);
    DDX_Check(pDX, IDC_STROBED, m_bStrobed);
    DDX_Check(pDX, IDC_POLLED, m_bPolled);
    DDX_Check(pDX, IDC_COS_CYCLIC, m_bCosCyclic);
    DDX_Text(pDX, IDC_ACK_TIMEOUT, m_nAckTimeout);
    DDV_MinMaxUInt(pDX, m_nAckTimeout, 0, 65535);
    DDX_Text(pDX, IDC_HEARTBEAT, m_nHeartbeat);
    DDV_MinMaxUInt(pDX, m_nHeartbeat, 0, 65535);
    DDX_Text(pDX, IDC_INHIBIT_TIME, m_nInhibitTime);
    DDV_MinMaxUInt(pDX, m_nInhibitTime, 0, 65535);
    DDX_Text(pDX, IDC_COS_IN_SIZE, m_nCosInSize);
    DDV_MinMaxByte(pDX, m_nCosInSize, 0, 255);
    DDX_Radio(pDX, IDC_COS, m_nCosOrCyclic);
    DDX_Check(pDX, IDC_KEY_DEVICE_TYPE, m_bKeyDeviceType);
    DDX_Check(pDX, IDC_KEY_MAJOR_REV, m_bKeyMajorRev);
    DDX_Check(pDX, IDC_KEY_MINOR_REV, m_bKeyMinorRev);
    DDX_Check(pDX, IDC_KEY_PRODUCT_CODE, m_bKeyProductCode);
    DDX_Check(pDX, IDC_KEY_VENDOR, m_bKeyVendor);
}

BOOL CNodeConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString text;
    text.Format("%d", m_nCosOutSize);
    m_editCosOutSize.SetWindowText(text);
    // A box is checked while its field counts as a key.
    m_bKeyVendor = (m_nKeyMask & kKeyVendor) == 0;
    m_bKeyDeviceType = (m_nKeyMask & kKeyDeviceType) == 0;
    m_bKeyProductCode = (m_nKeyMask & kKeyProductCode) == 0;
    m_bKeyMajorRev = (m_nKeyMask & kKeyMajorRev) == 0;
    m_bKeyMinorRev = (m_nKeyMask & kKeyMinorRev) == 0;
    UpdateData(FALSE);
    return TRUE;
}

void CNodeConfigDlg::OnOK()
{
    if (static_cast<unsigned>(m_nCosOutSize) > 255) {
        AfxMessageBox(IDS_COS_OUT_SIZE_INVALID);
        return;
    }
    // A value the data exchange refuses has been reported once; the framework's OK would report it again.
    if (!UpdateData(TRUE))
        return;
    m_nKeyMask = static_cast<BYTE>((m_bKeyVendor ? 0 : kKeyVendor) | (m_bKeyDeviceType ? 0 : kKeyDeviceType)
        | (m_bKeyProductCode ? 0 : kKeyProductCode) | (m_bKeyMajorRev ? 0 : kKeyMajorRev)
        | (m_bKeyMinorRev ? 0 : kKeyMinorRev));
    CDialog::OnOK();
}

void CNodeConfigDlg::OnCosOutputChange()
{
    CString text;
    GetDlgItemText(IDC_COS_OUT_SIZE, text);
    m_nCosOutSize = LeadingNumber(text);
}
