/*
 * Moves the adapter's settings between the public members and the controls through DoDataExchange,
 * and lets OK close the dialog only once the diagnostic interval is in range.
 */
#include "afx/afx.h"

#include "rtu/RtuIoSetupDlg.h"

#include "afx/AfxResources.h"

namespace {

constexpr BYTE kMinDiagInterval = 1;
constexpr BYTE kMaxDiagInterval = 65;

} // namespace

CRtuIoSetupDlg::CRtuIoSetupDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CRtuIoSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RTU_SPECIAL_MODULES, m_nSpecialModules);
    DDX_Text(pDX, IDC_RTU_DIAG_INTERVAL, m_nDiagInterval);
    DDX_CBIndex(pDX, IDC_RTU_ERROR_TREATMENT, m_nErrorTreatment);
    DDX_Text(pDX, IDC_RTU_INPUT_IO_LENGTH, m_nInputLength);
    DDX_CBIndex(pDX, IDC_RTU_OFFLINE_TREATMENT, m_nOfflineTreatment);
    DDX_Text(pDX, IDC_RTU_OUTPUT_IO_LENGTH, m_nOutputLength);
    DDX_Text(pDX, IDC_RTU_DI_POINTS, m_nDiPoints);
    DDX_Text(pDX, IDC_RTU_DO_POINTS, m_nDoPoints);
    DDX_Check(pDX, IDC_RTU_CONTROL_STATUS_WORDS, m_bControlStatusWords);
}

void CRtuIoSetupDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The test reads the member, so it has to follow UpdateData. 1 and 65 pass; 0 and 66 bring the
    // message, and the dialog stays open with the focus on the interval.
    if (m_nDiagInterval < kMinDiagInterval || m_nDiagInterval > kMaxDiagInterval) {
        AfxMessageBox(IDS_RTU_DIAG_INTERVAL_RANGE);
        GotoDlgCtrl(GetDlgItem(IDC_RTU_DIAG_INTERVAL));
        return;
    }
    CDialog::OnOK();
}
