#include "afx/afx.h"

#include "remoteio/RtuSetupDlg.h"

CRtuSetupDlg::CRtuSetupDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
