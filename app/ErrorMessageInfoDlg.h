// Error Message Information: one line of the Message Output window, its time, code and description shown in
// read-only boxes.
#pragma once

#include "afx/Dialog.h"

class CErrorMessageInfoDlg : public CDialog {
public:
    enum { IDD = 351 };
    static constexpr UINT IDC_ACTION = 1169;
    static constexpr UINT IDC_CODE = 1080;
    static constexpr UINT IDC_DESCRIPTION = 1168;
    static constexpr UINT IDC_TIME = 1170;

    explicit CErrorMessageInfoDlg(CWnd* pParent = nullptr);

    CString m_strAction;
    CString m_strCode;
    CString m_strDescription;
    CString m_strTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
