// CInstalledMultiDeviceDlg: asks whether an icon chosen on the folder page goes to the double-clicked device only (0)
// or to every device of the list (1). Closed without OK it answers 0.
#pragma once

#include "afx/Dialog.h"

class CInstalledMultiDeviceDlg : public CDialog {
public:
    explicit CInstalledMultiDeviceDlg(CWnd* pParent = nullptr);

    int GetApplyTo() const { return m_nApplyTo; }

    int m_nApplyTo = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
};
