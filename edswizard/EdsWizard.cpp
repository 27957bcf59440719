/*
 * Builds the wizard's sheet from its nine pages and defines the global values they pass to each
 * other. In the row tables -1 marks a row that is not chosen.
 */
#include "afx/afx.h"

#include "edswizard/EdsWizard.h"

#include <algorithm>

CString g_edsSourcePath;
CString g_iconSourceFileName;
CString g_iconSourcePath;
int g_iconFromLibrary = 0;
std::vector<int> g_changedIconRows;
std::vector<int> g_uninstallRows;

void ClearRowTable(std::vector<int>& rows) { std::fill(rows.begin(), rows.end(), -1); }

// Rows already there keep their values, and a negative count empties the table.
void SizeRowTable(std::vector<int>& rows, int nRows) { rows.resize(static_cast<size_t>(std::max(nRows, 0)), -1); }

IMPLEMENT_DYNAMIC(CEdsWizard, CPropertySheet)

CEdsWizard::CEdsWizard()
    : CPropertySheet("Test", nullptr, 0)
{
    // Has to come first, because OnInitDialog starts each run on page 0.
    AddPage(&m_selOperDlg);
    AddPage(&m_uninstallDlg);
    AddPage(&m_uninstallConfirmDlg);
    AddPage(&m_selFileDlg);
    AddPage(&m_selMultiIconDlg);
    AddPage(&m_selIconDlg);
    AddPage(&m_fileIconConfirmDlg);
    AddPage(&m_changeIconDlg);
    AddPage(&m_changeIconConfirmDlg);
}

CEdsWizard::~CEdsWizard() = default;

// Every run starts on the operation page, and an icon chosen in an earlier run is not taken for this one.
BOOL CEdsWizard::OnInitDialog()
{
    g_iconSourceFileName.Empty();
    g_iconSourcePath.Empty();
    g_iconFromLibrary = 0;
    m_nStartPage = 0;
    return CPropertySheet::OnInitDialog();
}
