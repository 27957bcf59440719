// Error Message Information: one line of the Message Output window, its time, code and description shown in
// read-only boxes.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CErrorMessageInfoDlg : public CDialog {
public:
    enum { IDD = IDD_ERROR_MESSAGE_INFO };

    explicit CErrorMessageInfoDlg(CWnd* pParent = nullptr);

    CString m_strAction;
    CString m_strCode;
    CString m_strDescription;
    CString m_strTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
