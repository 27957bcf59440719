#include "afx/afx.h"

#include "scanner/ScannerSettingDlg.h"

CScannerSettingDlg::CScannerSettingDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
