/*
 * Moves the warning's two texts between members and controls.
 */
#include "afx/afx.h"

#include "appcontrols/WarningDlg.h"

#include "afx/DataExchange.h"

CWarningDlg::CWarningDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CWarningDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The direction follows pDX: members fill the controls or are read back.
    DDX_Text(pDX, IDC_LINE1, m_strLine1);
    DDX_Text(pDX, IDC_LINE2, m_strLine2);
}
