// CEdsUninstallDlg: The uninstall page: the installed devices in a grid, each with a box to tick it for removal, and
// Find Device to search them. The files listed are kept row by row in the work table SYS\delDeviceTable.ini.
#pragma once

#include "edswizard/EdsUninstallGrid.h"
#include "edswizard/EdsWizardPage.h"

class CEdsUninstallDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsUninstallDlg)
public:
    CEdsUninstallDlg();

    CEdsUninstallGrid m_grid;

    static CString WorkTablePath();
    // Lists every EDS file of the folder (its path ends in a separator), the work table made anew; the rows listed.
    int FillFromInstalled(const CString& folder);
    // The row's vendor, product, recorded icon (white when it has none or it does not load) and unticked box.
    void AddDeviceRow(int row, const CString& path, const CString& key, const CString& vendor, const CString& product);

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};
