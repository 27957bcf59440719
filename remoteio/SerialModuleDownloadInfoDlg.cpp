#include "afx/afx.h"

#include "remoteio/SerialModuleDownloadInfoDlg.h"

CSerialModuleDownloadInfoDlg::CSerialModuleDownloadInfoDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
