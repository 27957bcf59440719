// CEdsSelFileDlg: the EDS file to install, or the folder whose EDS files all are; Next hands the path on in
// g_edsSourcePath and goes to the icon page of the mode.
#pragma once

#include "edswizard/EdsWizardPage.h"

class CEdsSelFileDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsSelFileDlg)
public:
    CEdsSelFileDlg();

    // 0 one file, 1 folder.
    void SetInstallMode(int nMode);
    void ClearPath();

    CString m_strSourcePath;
    int m_nInstallMode = -1; // the radio group from 1078

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    afx_msg void OnSingleFile();
    afx_msg void OnFolder();
    afx_msg void OnChangeSourcePath();
    // A file (one-file mode) or a folder (folder mode) chosen in the platform's dialogs becomes the path.
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    // Next only with a path to go on with.
    void UpdateButtons();
};
