// CEdsSelMultiIconDlg: the folder install's last page: every EDS file of the folder with the icon it will get (the
// default icon, or the icon of a device already installed, until another is chosen by a double click, for one
// device or all); Finish installs them all, asking first about devices already installed. The list lives in the work
// table SYS\deviceIconTable.ini, made anew each time the page is shown.
#pragma once

#include "edswizard/EdsMultiIconGrid.h"
#include "edswizard/EdsWizardPage.h"

#include <vector>

class CEdsSelMultiIconDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsSelMultiIconDlg)
public:
    CEdsSelMultiIconDlg();

    CEdsMultiIconGrid m_grid;
    CString m_strCountLine;

    // The work table's path.
    static CString WorkTablePath();
    // Lists every "*.eds" file of the folder (folders of that name left out), one row each, and writes the rows'
    // values into the work table; returns the rows.
    int FillFromFolder(const CString& folder);
    // The row's texts and default icon; its table values are held for FillFromFolder to write.
    void AddDeviceRow(int row, const CString& path, const CString& vendor, const CString& product);
    void ShowInstallCount(int count);
    // A double click on a row's icon: the picker runs, then the choice goes to that row or to every row.
    void OnIconDoubleClick(int row);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // Installs every row that can be: a file without an identity or whose copy fails is left out, an icon that
    // cannot be copied gives the default icon; one box at the end names what went wrong. Devices already installed
    // are installed again only when the user says so (Cancel stays on the page). Returns TRUE so the catalogue is
    // rebuilt for what was installed.
    BOOL OnWizardFinish() override;

private:
    std::vector<CString> m_devicePaths, m_iconPaths; // the rows' table values while the list is filled
};
