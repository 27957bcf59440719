/*
 * Copies four strings into the dialog's controls when it opens, so a caller fills the members
 * before showing the dialog.
 */
#include "afx/afx.h"

#include "app/ErrorMessageInfoDlg.h"

#include "afx/DataExchange.h"

CErrorMessageInfoDlg::CErrorMessageInfoDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CErrorMessageInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ACTION, m_strAction);
    DDX_Text(pDX, IDC_CODE, m_strCode);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_TIME, m_strTime);
}
