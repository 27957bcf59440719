#include "afx/afx.h"

#include "remoteio/ModuleConfigDlg.h"

CModuleConfigDlg::CModuleConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
