// CSerialPortSettingDlg: the "Serial Port Setting" dialog (160). Each combo's selection is stored as the port
// number, baud rate, data bits, parity and stop-bit code at once; no selection (or one outside a list) stores the
// list's first value.
#pragma once

#include "afx/Dialog.h"

class CSerialPortSettingDlg : public CDialog {
    DECLARE_DYNAMIC(CSerialPortSettingDlg)
public:
    explicit CSerialPortSettingDlg(CWnd* pParent = nullptr);

    int m_nPort = 1;
    int m_nBaudRate = 4800;
    int m_nDataBits = 7;
    int m_nParity = 0;
    int m_nStopBits = 0; // ONESTOPBIT 0, TWOSTOPBITS 2
    int m_nMode = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSelchangeComPort();
    afx_msg void OnSelchangeBaudRate();
    afx_msg void OnSelchangeDataBits();
    afx_msg void OnSelchangeParity();
    afx_msg void OnSelchangeStopBit();
    afx_msg void OnSelchangeMode();
    DECLARE_MESSAGE_MAP()

private:
    int Selection(int nId) const;
    void Select(int nId, int nIndex);
};
