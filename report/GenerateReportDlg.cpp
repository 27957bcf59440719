#include "afx/afx.h"

#include "report/GenerateReportDlg.h"

CGenerateReportDlg::CGenerateReportDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
