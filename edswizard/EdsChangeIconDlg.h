// CEdsChangeIconDlg: the installed devices with their icons, Find Device to search them and a new icon for a device
// by a double click on its icon; Next goes to the confirmation. The rows' identities and icons are kept in the work
// table SYS\changeIconTable.ini.
#pragma once

#include "edswizard/EdsIconGrid.h"
#include "edswizard/EdsWizardPage.h"

class CEdsChangeIconDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsChangeIconDlg)
public:
    CEdsChangeIconDlg();

    CEdsIconGrid m_grid;

    static CString WorkTablePath();
    // Lists every installed EDS file with its recorded icon, the work table made anew; the rows listed.
    int FillFromInstalled();
    // The row's vendor and product and the icon of the number (white when there is none or it does not load).
    void AddDeviceRow(int row, const CString& vendor, const CString& product, const CString& number);
    // Returns every red-marked row of the list to black.
    void ResetMarkedRows();
    // A double click on a row's icon: the row turns red and the picker runs; a choice becomes the row's icon and
    // marks the row changed. Without a choice the row is as it was before.
    void OnIconDoubleClick(int row);

    // 0: the list is built afresh when the page is shown; 1: it is kept.
    int m_bLoaded = 0;

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // The choices of this run are forgotten.
    void OnCancel() override;
};
