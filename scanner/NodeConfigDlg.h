// The Node Configuration dialog: one node's identity (shown), its name, its I/O connections with their sizes and
// timings, and which identity fields count as key parameters. The caller fills the members from a node record,
// runs the dialog and reads them back after OK.
//
// For a remote-I/O or RTU adapter, "IO Configure..." opens the station editor or the RTU Configuration dialog on
// the node record of the selected network (the main frame's document) and writes their result into that record at
// once, whatever this dialog ends with; the Poll sizes they give reach the node only through the caller's write-back,
// except on the RTU path, which sets them in the node too.
#pragma once

#include "afx/Button.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
#include "afx/Static.h"
#include "resources/resource.h"

class CNetworkConfig;
class CNodeConfig;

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

    // Whether "IO Configure..." serves a node of this identity: the maker's adapters (home or alternate vendor,
    // device type 12, product codes 0x3000-0x30FF).
    static BOOL HasIoConfiguration(UINT nVendorId, UINT nDeviceType, UINT nProductCode);
    // The text that refuses moving a node to nMacId: "Device address #n" and " is invalid, ..." (above 63) or
    // " had used, ..." (taken), then the address again.
    static CString AddressRefusalText(BYTE nMacId);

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
    afx_msg void OnPolled();
    afx_msg void OnCos();
    afx_msg void OnCyclic();
    afx_msg void OnIoConfigure();
    DECLARE_MESSAGE_MAP()

private:
    // Edit 1064 follows Polled: "0" and grey while it is checked.
    void ShowPolledCosOutput();
    void EditStation(CNetworkConfig& network, CNodeConfig& node);
    void EditRtuBlock(CNodeConfig& node);
    // The project counts as changed: IO Configure writes into the node whatever this dialog ends with.
    static void MarkProjectModified();

    BYTE m_nOpenedMacId = 0; // the address the dialog was opened with
};
