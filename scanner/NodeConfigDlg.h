// The Node Configuration dialog: one node's identity (shown), its name, its I/O connections with their sizes and
// timings, and which identity fields count as key parameters. The caller fills the members from a node record,
// runs the dialog and reads them back after OK.
#pragma once

#include "afx/Button.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
#include "afx/Static.h"
#include "resources/resource.h"

class CNodeConfigDlg : public CDialog {
public:
    enum { IDD = IDD_NODE_CONFIG };

    // Bits of the key mask; a set bit leaves that field out of the key comparison.
    static constexpr BYTE kKeyVendor = 0x01;
    static constexpr BYTE kKeyDeviceType = 0x02;
    static constexpr BYTE kKeyProductCode = 0x04;
    static constexpr BYTE kKeyMajorRev = 0x08;
    static constexpr BYTE kKeyMinorRev = 0x10;

    explicit CNodeConfigDlg(CWnd* pParent = nullptr);

    int m_nCosOutSize = 0; // kept outside the data exchange: its edit follows it through its change handler
    BYTE m_nKeyMask = 0;
    int m_bInScanList = 0;
    CButton m_btnIoConfigure;
    CStatic m_staticTiming;
    CEdit m_editCosOutSize;
    UINT m_nDeviceType = 0;
    BYTE m_nMajorRev = 0;
    BYTE m_nMinorRev = 0;
    UINT m_nProductCode = 0;
    UINT m_nVendorId = 0;
    BYTE m_nMacId = 0;
    UINT m_nPollInSize = 0;
    UINT m_nPollOutSize = 0;
    CString m_strName;
    UINT m_nStrobeInSize = 0;
    BOOL m_bStrobed = FALSE;
    BOOL m_bPolled = FALSE;
    BOOL m_bCosCyclic = FALSE;
    UINT m_nAckTimeout = 0;  // ms
    UINT m_nHeartbeat = 0;   // ms
    UINT m_nInhibitTime = 0; // ms
    BYTE m_nCosInSize = 0;
    int m_nCosOrCyclic = -1; // 0 COS, 1 Cyclic
    BOOL m_bKeyDeviceType = FALSE;
    BOOL m_bKeyMajorRev = FALSE;
    BOOL m_bKeyMinorRev = FALSE;
    BOOL m_bKeyProductCode = FALSE;
    BOOL m_bKeyVendor = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCosOutputChange();
    DECLARE_MESSAGE_MAP()
};
