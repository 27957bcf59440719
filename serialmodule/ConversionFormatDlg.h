// Conversion Format: how the module converts the words of a read word operation, as one flag byte: signed,
// double word, byte swap, word swap, BCD to decimal (bit 4 with double word, bit 5 with word) and the high-word
// factors 1000 and 10000 (double word only).
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CConversionFormatDlg : public CDialog {
public:
    enum { IDD = IDD_CONVERSION_FORMAT };
    enum Flag : BYTE {
        Signed = 0x01,
        DoubleWord = 0x02,
        ByteSwap = 0x04,
        WordSwap = 0x08,
        BcdDoubleWord = 0x10,
        BcdWord = 0x20,
        HighWord1000 = 0x40,
        HighWord10000 = 0x80,
    };

    explicit CConversionFormatDlg(CWnd* pParent = nullptr);

    BYTE m_nFlags = 0;
    BOOL m_bByteSwap = FALSE;
    BOOL m_bWordSwap = FALSE;
    int m_nDataType = 0;   // 0 unsigned, 1 signed
    int m_nDataLength = 0; // 0 word, 1 double word
    BOOL m_bHighWord1000 = FALSE;
    BOOL m_bHighWord10000 = FALSE;
    BOOL m_bBcd = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDoubleWord();
    afx_msg void OnWord();
    afx_msg void OnHighWord1000();
    afx_msg void OnHighWord10000();
    DECLARE_MESSAGE_MAP()

private:
    void EnableHighWords(BOOL bEnable);
};
