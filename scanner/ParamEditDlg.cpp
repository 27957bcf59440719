#include "afx/afx.h"

#include "scanner/ParamEditDlg.h"

CParamEditDlg::CParamEditDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}
