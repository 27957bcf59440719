/*
 * Binds the bar to m_progress during data exchange and drives it and the text line from there.
 */
#include "afx/afx.h"

#include "appcontrols/ProgressBarDlg.h"

#include "afx/DataExchange.h"

CProgressBarDlg::CProgressBarDlg(UINT nIDTemplate, CWnd* pParent, int nBarId, int nTextId)
    : CDialog(nIDTemplate, pParent)
    , m_nBarId(nBarId)
    , m_nTextId(nTextId)
{
}

void CProgressBarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, m_nBarId, m_progress);
}

void CProgressBarDlg::SetUpBar(short nLower, short nUpper)
{
    // Unlike StepIt, this makes no window check: call it once CDialog::OnInitDialog has attached
    // the bar.
    m_progress.SetRange(nLower, nUpper);
    m_progress.SetStep(1);
}

void CProgressBarDlg::StepIt()
{
    if (m_progress.GetSafeHwnd() != nullptr)
        m_progress.StepIt();
}

void CProgressBarDlg::SetText(const CString& strText)
{
    if (GetSafeHwnd() != nullptr)
        SetDlgItemText(m_nTextId, strText);
}
