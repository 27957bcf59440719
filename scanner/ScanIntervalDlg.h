// The scan interval calculation: the bus time of one scan of the selected network's scan-list nodes at a chosen
// bit rate, with the total input and output data. It reads the stored network and stores nothing.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "resources/resource.h"

class CNetworkConfig;

class CScanIntervalDlg : public CDialog {
public:
    enum { IDD = IDD_SCAN_INTERVAL };

    explicit CScanIntervalDlg(CWnd* pParent = nullptr);

    struct ScanEstimate {
        float fTime = 0; // ms
        long long nInput = 0;  // bytes
        long long nOutput = 0; // bytes
    };
    // Bits on the bus of one connection carrying nBytes: one frame up to 8 bytes, else 7-byte fragments.
    static long long FrameBits(int nBytes);
    // The bit rate of a baud-rate index; 10 kbit/s for none or an index outside the list.
    static int BitRate(int nIndex);
    static ScanEstimate Estimate(const CNetworkConfig& network, int nBitRate);

    CComboBox m_comboBaudrate;
    CString m_strTotalInput;
    CString m_strScanTime;
    CString m_strTotalOutput;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCalculate();
    DECLARE_MESSAGE_MAP()
};
