// CEdsSelIconDlg: the single-file install's icon: one of the icon library (99999 unless another is clicked) or a
// file browsed for, which moves straight on to the confirmation. The choice goes to g_iconSourceFileName,
// g_iconSourcePath and g_iconFromLibrary.
#pragma once

#include "afx/ImageList.h"
#include "afx/ListCtrl.h"
#include "edswizard/EdsWizardPage.h"

class CEdsSelIconDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsSelIconDlg)
public:
    CEdsSelIconDlg();

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnIconItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    CImageList m_images;
};
