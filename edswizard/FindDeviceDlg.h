// CFindDeviceDlg: the modeless Find Device dialog of the uninstall and change-icon pages. It holds the keyword and
// the direction; the search and its position belong to the host page.
#pragma once

#include "afx/Dialog.h"

class CEdsWizardPage;

class CFindDeviceDlg : public CDialog {
public:
    explicit CFindDeviceDlg(CEdsWizardPage* pHost);

    // 1 the uninstall page, 2 the change-icon page; the dialog searches only for one of them.
    void SetHostKind(int kind) { m_nHostKind = kind; }
    // 0 down, 1 up, shown in the radio buttons.
    void SetDirection(int direction);

    CString m_strKeyword;
    int m_nDirection = -1;
    int m_nHostKind = -1;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDown();
    afx_msg void OnUp();
    afx_msg void OnFindNext();
    DECLARE_MESSAGE_MAP()

private:
    // The host named by m_nHostKind, null for any other kind.
    CEdsWizardPage* Host() const;
    void DirectionClicked(UINT nIDText);

    CEdsWizardPage* m_pHost;
};
