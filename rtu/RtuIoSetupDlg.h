// The RTU Setup dialog: shows what the adapter exchanges and edits its error control (diagnostic interval, the
// treatments of a special module going offline or failing, the control and status words). The opener takes back
// only the interval, the two treatments and the option; the other fields are shown only.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CRtuIoSetupDlg : public CDialog {
public:
    enum { IDD = IDD_RTU_IO_SETUP };

    explicit CRtuIoSetupDlg(CWnd* pParent = nullptr);

    BYTE m_nSpecialModules;
    BYTE m_nDiagInterval; // seconds, 1-65
    int m_nErrorTreatment;
    UINT m_nInputLength;
    int m_nOfflineTreatment;
    UINT m_nOutputLength;
    UINT m_nDiPoints;
    UINT m_nDoPoints;
    int m_bControlStatusWords;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
