// Warning: two lines the caller sets, confirmed with OK or refused with Cancel.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CWarningDlg : public CDialog {
public:
    enum { IDD = IDD_WARNING };

    explicit CWarningDlg(CWnd* pParent = nullptr);

    CString m_strLine1;
    CString m_strLine2;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
