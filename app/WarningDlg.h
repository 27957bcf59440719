// Warning: two lines the caller sets, confirmed with OK or refused with Cancel.
#pragma once

#include "afx/Dialog.h"

class CWarningDlg : public CDialog {
public:
    enum { IDD = 163 };
    static constexpr UINT IDC_LINE1 = 1044;
    static constexpr UINT IDC_LINE2 = 1045;

    explicit CWarningDlg(CWnd* pParent = nullptr);

    CString m_strLine1;
    CString m_strLine2;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
