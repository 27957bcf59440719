#include "afx/afx.h"

#include "scanner/ScannerModuleConfigDlg.h"

BEGIN_MESSAGE_MAP(CScannerModuleConfigDlg, CDialog)
END_MESSAGE_MAP()

CScannerModuleConfigDlg::CScannerModuleConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
