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

    BYTE m_nSpecialModules = 0;
    BYTE m_nDiagInterval = 0; // seconds, 1-65
    int m_nErrorTreatment = -1;
    UINT m_nInputLength = 0;
    int m_nOfflineTreatment = -1;
    UINT m_nOutputLength = 0;
    UINT m_nDiPoints = 0;
    UINT m_nDoPoints = 0;
    int m_bControlStatusWords = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
