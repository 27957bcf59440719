// CEdsWizard: the EDS installation wizard, one property sheet that lives as long as the network view and serves
// every run of the EDS operation. The caller puts it into wizard mode and runs DoModal: ID_WIZFINISH after Finish,
// another value after Cancel. Also the values the pages hand to later pages, which live for the whole process.
#pragma once

#include "afx/PropertySheet.h"
#include "edswizard/EdsChangeIconConfirmDlg.h"
#include "edswizard/EdsChangeIconDlg.h"
#include "edswizard/EdsFileIconConfirmDlg.h"
#include "edswizard/EdsSelFileDlg.h"
#include "edswizard/EdsSelIconDlg.h"
#include "edswizard/EdsSelMultiIconDlg.h"
#include "edswizard/EdsSelOperDlg.h"
#include "edswizard/EdsUninstallConfirmDlg.h"
#include "edswizard/EdsUninstallDlg.h"

#include <vector>

extern CString g_edsSourcePath;
extern CString g_iconSourceFileName;
extern CString g_iconSourcePath;
extern int g_iconFromLibrary;
// One entry per row of the change-icon and uninstall grids, -1 for a row not chosen; they grow with their grids.
extern std::vector<int> g_changedIconRows;
extern std::vector<int> g_uninstallRows;

// Every row of the table back to "not chosen".
void ClearRowTable(std::vector<int>& rows);
// The table sized to a grid of nRows rows, the new rows not chosen.
void SizeRowTable(std::vector<int>& rows, int nRows);

class CEdsWizard : public CPropertySheet {
    DECLARE_DYNAMIC(CEdsWizard)
public:
    CEdsWizard();
    ~CEdsWizard() override;
    CEdsWizard(const CEdsWizard&) = delete;
    CEdsWizard& operator=(const CEdsWizard&) = delete;

    // Constructed in this order, destroyed in the reverse; the sheet's order is another (see the constructor).
    CEdsSelOperDlg m_selOperDlg;
    CEdsSelFileDlg m_selFileDlg;
    CEdsSelIconDlg m_selIconDlg;
    CEdsSelMultiIconDlg m_selMultiIconDlg;
    CEdsFileIconConfirmDlg m_fileIconConfirmDlg;
    CEdsUninstallDlg m_uninstallDlg;
    CEdsUninstallConfirmDlg m_uninstallConfirmDlg;
    CEdsChangeIconDlg m_changeIconDlg;
    CEdsChangeIconConfirmDlg m_changeIconConfirmDlg;

protected:
    BOOL OnInitDialog() override;
};
