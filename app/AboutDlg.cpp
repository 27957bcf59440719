/*
 * Shows the program version and turns the web label into a link; DoDataExchange ties both members
 * to their controls in the dialog.
 */
#include "afx/afx.h"

#include "app/AboutDlg.h"

#include "afx/DataExchange.h"

CAboutDlg::CAboutDlg()
    : CDialog(IDD)
    , m_strVersion(VELTRANE_VERSION)
{
    m_webLink.SetLinkAction(CLinkAction::actionOpen, kWebAddress, nullptr, nullptr, SW_SHOWNORMAL, 0, nullptr);
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WEB_LINK, m_webLink);
    DDX_Text(pDX, IDC_VERSION, m_strVersion);
}
