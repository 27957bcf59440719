#include "afx/afx.h"

#include "edswizard/InstalledMultiDeviceDlg.h"

#include "resources/resource.h"

CInstalledMultiDeviceDlg::CInstalledMultiDeviceDlg(CWnd* pParent) : CDialog(IDD_INSTALLED_MULTI_DEVICE, pParent) {}

void CInstalledMultiDeviceDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_APPLY_SINGLE, m_nApplyTo);
}

BOOL CInstalledMultiDeviceDlg::OnInitDialog()
{
    m_nApplyTo = 0;
    return CDialog::OnInitDialog();
}

// The close box: the radio buttons are not read, so the choice stays the single device.
void CInstalledMultiDeviceDlg::OnCancel()
{
    m_nApplyTo = 0;
    CDialog::OnCancel();
}
