#include "afx/afx.h"

#include "edswizard/EdsWizardPage.h"

#include "edswizard/EdsDeviceGrid.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsWizard.h"

IMPLEMENT_DYNAMIC(CEdsWizardPage, CPropertyPage)

CEdsWizardPage::CEdsWizardPage(UINT nIDTemplate, UINT nIDTitleText, UINT nIDTitleControl)
    : CPropertyPage(nIDTemplate)
    , m_title(0, 1, 1, 4)
    , m_nIDTitleText(nIDTitleText)
    , m_nIDTitleControl(nIDTitleControl)
{
}

// Every page's headline: black bold serif on white, left-aligned and centred vertically; only the last call draws.
BOOL CEdsWizardPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pDeviceGrid)
        m_pDeviceGrid->AttachToDialogItem(m_nIDGridPlaceholder, this);
    if (!m_title.SubclassDlgItem(m_nIDTitleControl, this))
        return TRUE;
    CString text;
    text.LoadString(m_nIDTitleText);
    m_title.SetText(text, FALSE);
    m_title.SetTextColor(RGB(0, 0, 0), FALSE);
    m_title.SetBkColor(RGB(0xFF, 0xFF, 0xFF), FALSE);
    LOGFONT logFont {};
    m_title.GetLogFont(&logFont);
    logFont.lfHeight = 15;
    logFont.lfWidth = 0;
    logFont.lfItalic = FALSE;
    logFont.lfWeight = 700;
    m_title.SetLogFont(logFont, FALSE);
    m_title.SetFaceName("Times New Roman", FALSE);
    m_title.SetHorzAlignment(0, FALSE);
    m_title.SetVertAlignment(4, FALSE);
    m_title.SetCharSet(ANSI_CHARSET, TRUE);
    return TRUE;
}

void CEdsWizardPage::SetWizardButtons(DWORD dwFlags)
{
    if (CPropertySheet* pSheet = GetSheet())
        pSheet->SetWizardButtons(dwFlags);
}

void CEdsWizardPage::ShowBackButton(BOOL bShow)
{
    CPropertySheet* pSheet = GetSheet();
    if (CWnd* pBack = pSheet ? pSheet->GetDlgItem(ID_WIZBACK) : nullptr)
        pBack->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

CEdsWizard* CEdsWizardPage::GetWizard() const { return DYNAMIC_DOWNCAST(CEdsWizard, GetSheet()); }

void CEdsWizardPage::SetDeviceGrid(CEdsDeviceGrid* pGrid, UINT nIDPlaceholder)
{
    m_pDeviceGrid = pGrid;
    m_nIDGridPlaceholder = nIDPlaceholder;
}
