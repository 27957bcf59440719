// The Node Configuration dialog: one node's identity (shown), its name, its I/O connections with their sizes and
// timings, and which identity fields count as key parameters. The caller fills the members from a node record,
// runs the dialog and reads them back after OK.
#pragma once

#include "afx/Button.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
#include "afx/Static.h"

class CNodeConfigDlg : public CDialog {
public:
    enum { IDD = 132 };
    static constexpr UINT IDC_ADDRESS = 1000;
    static constexpr UINT IDC_VENDOR_ID = 1001;
    static constexpr UINT IDC_DEVICE_TYPE = 1002;
    static constexpr UINT IDC_PRODUCT_CODE = 1003;
    static constexpr UINT IDC_MAJOR_REV = 1004;
    static constexpr UINT IDC_MINOR_REV = 1005;
    static constexpr UINT IDC_POLL_IN_SIZE = 1007;
    static constexpr UINT IDC_POLL_OUT_SIZE = 1009;
    static constexpr UINT IDC_NAME = 1010;
    static constexpr UINT IDC_STROBE_IN_SIZE = 1011;
    static constexpr UINT IDC_STROBED = 1057;
    static constexpr UINT IDC_POLLED = 1058;
    static constexpr UINT IDC_COS_CYCLIC = 1060;
    static constexpr UINT IDC_COS = 1061;
    static constexpr UINT IDC_CYCLIC = 1062;
    static constexpr UINT IDC_COS_IN_SIZE = 1063;
    static constexpr UINT IDC_COS_OUT_SIZE = 1064;
    static constexpr UINT IDC_HEARTBEAT = 1065;
    static constexpr UINT IDC_ACK_TIMEOUT = 1066;
    static constexpr UINT IDC_INHIBIT_TIME = 1067;
    static constexpr UINT IDC_TIMING_LABEL = 1068;
    static constexpr UINT IDC_IO_CONFIGURE = 1101;
    static constexpr UINT IDC_KEY_VENDOR = 1154;
    static constexpr UINT IDC_KEY_DEVICE_TYPE = 1155;
    static constexpr UINT IDC_KEY_PRODUCT_CODE = 1156;
    static constexpr UINT IDC_KEY_MAJOR_REV = 1157;
    static constexpr UINT IDC_KEY_MINOR_REV = 1158;
    static constexpr UINT IDS_COS_OUT_SIZE_INVALID = 61601;

    // Bits of the key mask; a set bit leaves that field out of the key comparison.
    static constexpr BYTE kKeyVendor = 0x01;
    static constexpr BYTE kKeyDeviceType = 0x02;
    static constexpr BYTE kKeyProductCode = 0x04;
    static constexpr BYTE kKeyMajorRev = 0x08;
    static constexpr BYTE kKeyMinorRev = 0x10;

    explicit CNodeConfigDlg(CWnd* pParent = nullptr);

    int m_nCosOutSize = 0; // kept outside the data exchange: edit 1064 follows it through its change handler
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

    // The leading decimal number of a text (an optional sign, then digits), 0 when there is none; a number past
    // the range of int gives the nearest end of it.
    static int LeadingNumber(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCosOutputChange();
    DECLARE_MESSAGE_MAP()
};
