/*
 * Runs the Find Device dialog, which asks its host page for the next match and holds no position
 * itself. Choosing a direction clears the host's end flag; Find Next reads keyword and direction
 * afresh and, once that flag is 1, shows a message in place of searching.
 */
#include "afx/afx.h"

#include "edswizard/FindDeviceDlg.h"

#include "afx/AfxResources.h"
#include "edswizard/EdsWizardPage.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CFindDeviceDlg, CDialog)
    ON_BN_CLICKED(IDC_FIND_DOWN, &CFindDeviceDlg::OnDown)
    ON_BN_CLICKED(IDC_FIND_UP, &CFindDeviceDlg::OnUp)
    ON_BN_CLICKED(IDC_FIND_NEXT, &CFindDeviceDlg::OnFindNext)
END_MESSAGE_MAP()

CFindDeviceDlg::CFindDeviceDlg(CEdsWizardPage* pHost) : CDialog(IDD_FIND_DEVICE), m_pHost(pHost) {}

BOOL CFindDeviceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDirection(0);
    if (CWnd* pEdit = GetDlgItem(IDC_FIND_KEYWORD))
        pEdit->SetFocus();
    return TRUE;
}

void CFindDeviceDlg::SetDirection(int direction)
{
    m_nDirection = direction;
    // Without a window only the member is set.
    if (m_hWnd)
        CheckRadioButton(IDC_FIND_DOWN, IDC_FIND_UP, direction == 1 ? IDC_FIND_UP : IDC_FIND_DOWN);
}

CEdsWizardPage* CFindDeviceDlg::Host() const
{
    return m_nHostKind == 1 || m_nHostKind == 2 ? m_pHost : nullptr;
}

void CFindDeviceDlg::DirectionClicked(UINT nIDText)
{
    if (m_pHost)
        m_pHost->m_bFindAtEnd = 0;
    CString text;
    text.LoadString(nIDText);
    SetDlgItemText(IDC_FIND_NEXT, text);
}

void CFindDeviceDlg::OnDown()
{
    DirectionClicked(IDS_FIND_NEXT);
}

void CFindDeviceDlg::OnUp()
{
    DirectionClicked(IDS_FIND_PREVIOUS);
}

void CFindDeviceDlg::OnFindNext()
{
    GetDlgItemText(IDC_FIND_KEYWORD, m_strKeyword);
    // The radio handlers change the button's text but not m_nDirection, so the direction is taken
    // from the radio buttons here.
    m_nDirection = IsDlgButtonChecked(IDC_FIND_UP) == BST_CHECKED ? 1 : 0;
    CEdsWizardPage* pHost = Host();
    if (!pHost)
        return;
    const int down = m_nDirection == 0;
    if (pHost->m_bFindAtEnd == 1) {
        CString text;
        text.LoadString(down ? IDS_FIND_LAST_MATCH : IDS_FIND_FIRST_MATCH);
        MessageBox(text, AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Must come before the search, which moves m_nFindRow on and so loses the row to restore.
    pHost->ClearFindHighlight();
    pHost->FindNextMatch(m_strKeyword, down);
}
