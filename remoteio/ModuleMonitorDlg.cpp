#include "afx/afx.h"

#include "remoteio/ModuleMonitorDlg.h"

CModuleMonitorDlg::CModuleMonitorDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
