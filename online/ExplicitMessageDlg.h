// Tools > Send Explicit Message: one request typed in hexadecimal, posted to the explicit-message mailbox, its
// response shown when the engine has carried it. The dialog polls the mailbox on its own timer; closing it
// withdraws a request still on its way.
#pragma once

#include "afx/Button.h"
#include "afx/Dialog.h"
#include "resources/resource.h"

class CExplicitMessageDlg : public CDialog {
public:
    enum { IDD = IDD_EXPLICIT_MESSAGE };
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollMs = 50;
    static constexpr int kMaxDataBytes = 50;

    explicit CExplicitMessageDlg(CWnd* pParent = nullptr);
    ~CExplicitMessageDlg() override;

    // The value of a hexadecimal field (blanks and tabs ignored) of at most nMaxDigits digits, or -1.
    static int ParseHexField(const CString& strText, int nMaxDigits);
    // Bytes of two hexadecimal digits at most, separated by single blanks, into pOut (at most 50); FALSE when the
    // text is empty or malformed. A trailing blank adds a last byte 0.
    static BOOL ParseServiceData(const CString& strText, BYTE* pOut);
    // The response's text: the error code, "Operation finished!", or the bytes in hexadecimal and as characters.
    static CString FormatResponse(BYTE nService, const BYTE* pData, int nLength);

    CString m_strClassId = "1";
    int m_nDataSize = 0;
    CString m_strInstanceId = "1";
    int m_nMacId = 0;
    CString m_strResponse;
    CString m_strServiceCode = "E";
    CString m_strServiceData;
    int m_bAttribute = TRUE;
    CString m_strAttributeId = "1";
    CButton m_btnSend;
    BYTE m_bDocOnline = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSendData();
    afx_msg void OnAttributeCheck();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowResponse(const CString& strText);

    // A request of this dialog is pending or taken.
    BOOL m_bWaiting = FALSE;
};
